#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "competition/competition_run.h"
#include "competition/team_result.h"

class CMTeam;

// The run of one team or super team competition: an optional trial round that
// eliminates nobody and the competition rounds, in which every team sends its
// members one after the other in member groups. The controller calls Begin;
// for each round and member group SetCurrentGroup, one jump per team in start
// order and FinishGroup; NextRound between rounds.
class CMTeamCompetition : public CMCompetitionRun
{
public:
    CMTeamCompetition(const std::u16string& hillFile, bool custom, const CMCompetitionSettings* settings);
    CMTeamCompetition(const CMCountedPtr<CMHill>& hill, const CMCountedPtr<CMCpuAi>& cpuAi,
                      const CMCompetitionSettings* settings);
    ~CMTeamCompetition() override;

    CMTeamResult* AddTeam(CMTeam* team, uint32_t startKey, int32_t leaderBibKind, uint32_t entryNumber);

    void SetCurrentGroup(uint32_t member) { m_currentGroup = member; }
    uint32_t GetCurrentGroup() const { return m_currentGroup; }
    // Rounds 0 to 3, members 0 to 3; others are ignored and read 0.
    void SetGroupGate(uint32_t round, uint32_t member, int32_t gate);
    int32_t GetGroupGate(uint32_t round, uint32_t member) const;
    // 4 for a team competition, 2 for a super team.
    uint32_t GetMemberCount() const;

    uint32_t GetEntrantCount() const override { return static_cast<uint32_t>(m_entrants.size()); }
    CMTeamResult* GetEntrant(uint32_t index) const { return m_entrants.at(index).Get(); }
    uint32_t GetStartOrderCount() const override { return static_cast<uint32_t>(m_startOrder.size()); }
    CMTeamResult* GetStartOrderEntry(uint32_t index) const { return m_startOrder.at(index); }

    void Begin();
    void RecordJump(CMTeamResult* entry, uint32_t member, float distance, float points, bool fallen);
    void SimulateCpuJump(CMTeamResult* entry, uint32_t member);
    void FinishGroup();
    void NextRound();

    // The points of the jump screen's target lines for the entry: behind
    // the leader, and to advance; CMJumpScreen::kNoTarget (no line) when
    // nobody is there to compare with.
    float GetPointsBehindLeader(const CMTeamResult* entry) const;
    float GetPointsToAdvance(const CMTeamResult* entry) const;

    // Best first.
    static bool CompareTotal(const CMTeamResult* a, const CMTeamResult* b);
    static bool CompareTrial(const CMTeamResult* a, const CMTeamResult* b);
    // Rank descending, then start key, then entry number: the leader last.
    static bool CompareFinalOrder(const CMTeamResult* a, const CMTeamResult* b);

private:
    void PrepareRound(uint32_t round);
    void RankRound(uint32_t round);
    void RankTrial();
    void RankMembers();
    bool IsLastRound() const { return GetRound() >= GetSettings().GetRoundCount(); }

    std::vector<CMCountedPtr<CMTeamResult>> m_entrants;
    std::vector<CMTeamResult*> m_startOrder;
    uint32_t m_currentGroup = 0;
    std::array<std::array<int32_t, CMTeamResult::kMembers>, 4> m_groupGates = {};
};
