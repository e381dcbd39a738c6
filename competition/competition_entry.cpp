/*
 * Stores an entry's leader bib texts and its marks for going on after rounds 0 to 3; a mark for a
 * later round is dropped silently.
 */
#include "competition/competition_entry.h"

CMCompetitionEntry::CMCompetitionEntry(uint32_t entryNumber, uint32_t startKey, int32_t leaderBibKind)
    : m_entryNumber(entryNumber), m_startKey(startKey), m_leaderBibKind(leaderBibKind)
{
}

void CMCompetitionEntry::SetLeaderBib(const std::u16string& name, const std::u16string& cup)
{
    m_leaderBibName = name;
    m_leaderBibCup = cup;
}

void CMCompetitionEntry::SetAdvanced(uint32_t round, bool on)
{
    if (round < kAdvanceRounds)
        m_advanced[round] = on;
}
