/*
 * Records a jumper's distances and derives his total and his state in a round from per-round
 * arrays, where index 0 is the qualification.
 */
#include "competition/individual_result.h"

CMIndividualResult::CMIndividualResult(CMSkiJumper* jumper, uint32_t startKey, int32_t leaderBibKind,
                                       bool prequalified, uint32_t entryNumber)
    : CMCompetitionEntry(entryNumber, startKey, leaderBibKind), m_jumper(jumper), m_prequalified(prequalified)
{
    SetAdvanced(0, prequalified);
}

void CMIndividualResult::SetDistance(uint32_t round, float distance)
{
    if (round >= kRounds)
        return;
    m_distance[round] = distance;
    // A distance of 0 also counts as jumped, but HasStarted stays false for it.
    m_jumped[round] = true;
}

float CMIndividualResult::GetTotalPoints() const
{
    return m_points[1] + m_points[2] + m_points[3] + m_points[4];
}

bool CMIndividualResult::HasStartedInRounds() const
{
    return HasStarted(1) || HasStarted(2) || HasStarted(3) || HasStarted(4);
}

bool CMIndividualResult::IsInContention(uint32_t round) const
{
    // In a pair, the first starter stays in contention until his opponent has jumped, since the
    // pair is open until then.
    const bool decided = HasJumped(round) && !HasAdvanced(round) && !m_luckyLoser &&
                         (m_opponent == nullptr || m_opponent->HasJumped(round));
    return !decided;
}
