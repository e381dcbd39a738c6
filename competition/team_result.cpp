/*
 * Keeps one team's jumps in tables indexed by round and member, and adds up points from them.
 * Setters ignore an index outside the tables and getters answer 0 or false for it. The sums are
 * worked out from the points table on every call, so they follow the latest SetPoints and need no
 * refresh.
 */
#include "competition/team_result.h"

CMTeamResult::CMTeamResult(CMTeam* team, uint32_t startKey, int32_t leaderBibKind, uint32_t entryNumber)
    : CMCompetitionEntry(entryNumber, startKey, leaderBibKind), m_team(team)
{
    SetAdvanced(0, true);
}

bool CMTeamResult::HasJumped(uint32_t round, uint32_t member) const
{
    return IsValid(round, member) && m_jumped[round][member];
}

bool CMTeamResult::HasFallen(uint32_t round, uint32_t member) const
{
    return IsValid(round, member) && m_fallen[round][member];
}

void CMTeamResult::SetDistance(uint32_t round, uint32_t member, float distance)
{
    if (!IsValid(round, member))
        return;
    m_distance[round][member] = distance;
    // The flag tells a stored distance of 0 from a jump not yet made, since GetDistance returns 0
    // for both.
    m_jumped[round][member] = true;
}

void CMTeamResult::SetPoints(uint32_t round, uint32_t member, float points)
{
    if (IsValid(round, member))
        m_points[round][member] = points;
}

void CMTeamResult::SetFallen(uint32_t round, uint32_t member, bool fallen)
{
    if (IsValid(round, member))
        m_fallen[round][member] = fallen;
}

float CMTeamResult::GetDistance(uint32_t round, uint32_t member) const
{
    return IsValid(round, member) ? m_distance[round][member] : 0.0f;
}

float CMTeamResult::GetPoints(uint32_t round, uint32_t member) const
{
    return IsValid(round, member) ? m_points[round][member] : 0.0f;
}

float CMTeamResult::GetMemberTotal(uint32_t member) const
{
    if (member >= kMembers)
        return 0.0f;
    // Round 0 stays out because GetTrialPoints sums it separately: points of 50, 60, 55, 58 and 61
    // for rounds 0 to 4 give 234.
    return m_points[1][member] + m_points[2][member] + m_points[3][member] + m_points[4][member];
}

float CMTeamResult::GetTrialPoints() const
{
    return m_points[0][0] + m_points[0][1] + m_points[0][2] + m_points[0][3];
}

float CMTeamResult::GetTotalPoints() const
{
    return GetMemberTotal(0) + GetMemberTotal(1) + GetMemberTotal(2) + GetMemberTotal(3);
}

void CMTeamResult::SetMemberRank(uint32_t member, uint32_t rank)
{
    if (member < kMembers)
        m_memberRank[member] = rank;
}
