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
    m_jumped[round] = true;
}

void CMIndividualResult::SetCompensatedDistance(uint32_t round, float distance)
{
    if (round < kRounds)
        m_compensated[round] = distance;
}

void CMIndividualResult::SetPoints(uint32_t round, float points)
{
    if (round < kRounds)
        m_points[round] = points;
}

float CMIndividualResult::GetTotalPoints() const
{
    return m_points[1] + m_points[2] + m_points[3] + m_points[4];
}

bool CMIndividualResult::HasStartedInRounds() const
{
    return HasStarted(1) || HasStarted(2) || HasStarted(3) || HasStarted(4);
}

void CMIndividualResult::SetFallen(uint32_t round, bool fallen)
{
    if (round < kRounds)
        m_fallen[round] = fallen;
}

void CMIndividualResult::SetAdvancedByFallRule(uint32_t round, bool on)
{
    if (round < kAdvanceRounds)
        m_byFallRule[round] = on;
}

bool CMIndividualResult::IsInContention(uint32_t round) const
{
    const bool decided = HasJumped(round) && !HasAdvanced(round) && !m_luckyLoser &&
                         (m_opponent == nullptr || m_opponent->HasJumped(round));
    return !decided;
}
