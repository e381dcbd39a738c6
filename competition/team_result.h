#pragma once

#include <array>
#include <cstdint>

#include "competition/competition_entry.h"

class CMTeam;

// The result entry of one team in a team or super team run: every member's
// jumps of every round and the members' places among all team members.
class CMTeamResult : public CMCompetitionEntry
{
public:
    static constexpr uint32_t kMembers = 4; // a super team uses the first two

    // Every team goes on from the trial round.
    CMTeamResult(CMTeam* team, uint32_t startKey, int32_t leaderBibKind, uint32_t entryNumber);

    CMTeam* GetTeam() const { return m_team; }

    // Round 0 to 4, member 0 to 3; others read 0 or false and are not stored.
    bool HasJumped(uint32_t round, uint32_t member) const;
    bool HasFallen(uint32_t round, uint32_t member) const;
    // Also marks the jump.
    void SetDistance(uint32_t round, uint32_t member, float distance);
    void SetPoints(uint32_t round, uint32_t member, float points);
    void SetFallen(uint32_t round, uint32_t member, bool fallen);
    float GetDistance(uint32_t round, uint32_t member) const;
    float GetPoints(uint32_t round, uint32_t member) const;

    float GetMemberTrialPoints(uint32_t member) const { return GetPoints(0, member); }
    // Rounds 1 to 4.
    float GetMemberTotal(uint32_t member) const;
    // All four members; members a super team lacks count 0.
    float GetTrialPoints() const;
    float GetTotalPoints() const;

    uint32_t GetMemberRank(uint32_t member) const { return member < kMembers ? m_memberRank[member] : 0; }
    void SetMemberRank(uint32_t member, uint32_t rank);

private:
    static bool IsValid(uint32_t round, uint32_t member) { return round < kRounds && member < kMembers; }

    CMTeam* m_team;
    std::array<std::array<float, kMembers>, kRounds> m_distance = {};
    std::array<std::array<float, kMembers>, kRounds> m_points = {};
    std::array<std::array<bool, kMembers>, kRounds> m_jumped = {};
    std::array<std::array<bool, kMembers>, kRounds> m_fallen = {};
    std::array<uint32_t, kMembers> m_memberRank = {};
};
