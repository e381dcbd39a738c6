/*
 * Runs team competitions of made-up teams and checks ranks, finalists and start orders against
 * scores that can be worked out by hand. The fixture owns the jumpers and teams, and the
 * competition only gets pointers to them. Make builds a run, Begin opens it, JumpGroup plays one
 * member group through to FinishGroup, and NextRound moves on after the four groups of a team
 * round, or two for super teams. Index turns a result back into the team's number, so that scores
 * can be a function of that number whatever the start order is.
 */
#include "competition/team_competition.h"

#include <gtest/gtest.h>

#include "jump/wind.h"
#include "jumpers/season/team.h"
#include "tests/competition/competition_test_support.h"

using namespace competitiontest;

namespace
{

class TeamCompetitionTest : public ::testing::Test
{
protected:
    // The type comes before ResetRoundsForType, which sets the rounds for it, and the trial round
    // is switched last so that the reset cannot undo it.
    CMCompetitionSettings Settings(uint32_t type, bool trial) const
    {
        CMCompetitionSettings settings(false);
        settings.SetType(type);
        settings.ResetRoundsForType(false);
        settings.SetQualificationRound(trial);
        return settings;
    }

    // Builds a run that is not begun yet, so the caller still has to call Begin. It replaces the
    // fixture's jumpers and teams, so an earlier run must not be used after a second call.
    std::unique_ptr<CMTeamCompetition> Make(const CMCompetitionSettings& settings, uint32_t count)
    {
        const bool superTeam = settings.GetType() == CMCompetitionSettings::kSuperTeam;
        // Four jumpers are made per team even when a super team uses fewer, so team t always
        // starts at jumper t * 4.
        m_jumpers = MakeJumpers(count * 4);
        m_teams.clear();
        auto run = std::make_unique<CMTeamCompetition>(SmallHill(), CMCountedPtr<CMCpuAi>(), &settings);
        for (uint32_t t = 0; t < count; ++t)
        {
            auto team = std::make_unique<CMTeam>(superTeam);
            team->SetName(u"T" + UnsignedToText(t));
            for (uint32_t m = 0; m < team->GetMemberCount(); ++m)
                team->SetMemberJumper(m, m_jumpers[t * 4 + m].get());
            // The second argument falls as t rises: with ten teams, team 0 gets 10 and team 9 gets
            // 1.
            run->AddTeam(team.get(), count - t, 0, t);
            m_teams.push_back(std::move(team));
        }
        return run;
    }

    // Finds the team by its address, not its name. The 9999 for an unknown team matches no real
    // index, so a comparison with it fails visibly.
    uint32_t Index(const CMTeamResult* entry) const
    {
        for (uint32_t t = 0; t < m_teams.size(); ++t)
            if (m_teams[t].get() == entry->GetTeam())
                return t;
        return 9999;
    }

    // One member group: every team of the start order jumps with `points(team)`.
    template <typename Points> void JumpGroup(CMTeamCompetition& run, uint32_t member, const Points& points)
    {
        // The group has to be set before its jumps are recorded and finished after them. Each jump
        // has the same length of 100, so the groups differ by points alone.
        run.SetCurrentGroup(member);
        for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
        {
            CMTeamResult* entry = run.GetStartOrderEntry(p);
            run.RecordJump(entry, member, 100.0f, points(Index(entry), member), false);
        }
        run.FinishGroup();
    }

    PinnedClockSeed m_seed;
    std::vector<std::unique_ptr<CMSkiJumper>> m_jumpers;
    std::vector<std::unique_ptr<CMTeam>> m_teams;
};

// Over four groups team t totals 4 * (100 - t), so team 7 has 372 in eighth place. In the tie case
// team 8 also has 372, shares rank 8 and comes along as the ninth finalist.
TEST_F(TeamCompetitionTest, TheBestEightAndTheirTiesFormTheFinalRound)
{
    struct Case
    {
        bool tieAtEighth;
        uint32_t finalists;
    };
    for (const Case& c : {Case{false, 8}, Case{true, 9}})
    {
        auto run = Make(Settings(CMCompetitionSettings::kTeam, false), 10);
        run->Begin();
        ASSERT_EQ(run->GetRound(), 1u);
        for (uint32_t m = 0; m < 4; ++m)
            JumpGroup(*run, m, [&](uint32_t t, uint32_t) {
                // Team t scores 100 - t a jump; with the tie team 8 equals team 7.
                return 100.0f - static_cast<float>(c.tieAtEighth && t == 8 ? 7 : t);
            });
        run->NextRound();
        ASSERT_EQ(run->GetStartOrderCount(), c.finalists);
        // The leader jumps last.
        EXPECT_EQ(Index(run->GetStartOrderEntry(c.finalists - 1)), 0u);
        // Holds in both cases, since the two tied teams both have rank 8 and one of them opens the
        // round.
        EXPECT_EQ(run->GetStartOrderEntry(0)->GetRank(), 8u);
    }
}

// Team 7 enters the final with 372 points against the leader's 400. After the first final group it
// has 872 and the leader 500, so it must move to the end of the order before the next group
// starts.
TEST_F(TeamCompetitionTest, TheFinalOrderIsSortedAgainAfterEveryGroup)
{
    auto run = Make(Settings(CMCompetitionSettings::kTeam, false), 10);
    run->Begin();
    for (uint32_t m = 0; m < 4; ++m)
        JumpGroup(*run, m, [](uint32_t t, uint32_t) { return 100.0f - static_cast<float>(t); });
    run->NextRound();
    // Team 7 (last of the eight) wins the first final group by far.
    JumpGroup(*run, 0, [](uint32_t t, uint32_t) { return t == 7 ? 500.0f : 100.0f; });
    EXPECT_EQ(Index(run->GetStartOrderEntry(run->GetStartOrderCount() - 1)), 7u);
    EXPECT_EQ(run->GetStartOrderEntry(run->GetStartOrderCount() - 1)->GetPreviousRank(), 1u);
}

TEST_F(TeamCompetitionTest, ATeamIsMarkedOnlyOnceTheOthersCannotPushItOut)
{
    auto run = Make(Settings(CMCompetitionSettings::kTeam, false), 10);
    run->Begin();
    for (uint32_t m = 0; m < 3; ++m)
        JumpGroup(*run, m, [](uint32_t t, uint32_t) { return 100.0f - static_cast<float>(t); });
    // Before the last group all ten are open: nobody is sure.
    for (uint32_t t = 0; t < 10; ++t)
        EXPECT_FALSE(run->GetEntrant(t)->HasAdvanced(1));
    // The last group is played by hand instead of through JumpGroup, to stop with one team still
    // to jump and the group unfinished.
    run->SetCurrentGroup(3);
    for (uint32_t p = 0; p < 9; ++p)
    {
        CMTeamResult* entry = run->GetStartOrderEntry(p);
        run->RecordJump(entry, 3, 100.0f, 100.0f - static_cast<float>(Index(entry)), false);
    }
    // One team still to jump: ranks 1 to 7 are sure.
    EXPECT_TRUE(run->GetEntrant(0)->HasAdvanced(1));
    EXPECT_TRUE(run->GetEntrant(6)->HasAdvanced(1));
    // Eight places less one open team leave seven that nobody can take; the eighth could still be
    // lost.
    EXPECT_FALSE(run->GetEntrant(7)->HasAdvanced(1));
}

TEST_F(TeamCompetitionTest, TheTrialRoundEliminatesNobodyAndCountsForNothing)
{
    auto run = Make(Settings(CMCompetitionSettings::kTeam, true), 10);
    run->Begin();
    ASSERT_EQ(run->GetRound(), 0u);
    for (uint32_t m = 0; m < 4; ++m)
        JumpGroup(*run, m, [](uint32_t t, uint32_t) { return 50.0f + static_cast<float>(t); });
    for (uint32_t t = 0; t < 10; ++t)
    {
        // Scores rise with the team number here: team 9 is first and team 0 tenth. Trial points
        // run from 200 for team 0 to 236 for team 9, while the total stays at zero.
        EXPECT_EQ(run->GetEntrant(t)->GetQualificationRank(), 10 - t);
        EXPECT_EQ(run->GetEntrant(t)->GetTotalPoints(), 0.0f);
        EXPECT_FLOAT_EQ(run->GetEntrant(t)->GetTrialPoints(), 4.0f * (50.0f + t));
    }
    run->NextRound();
    EXPECT_EQ(run->GetStartOrderCount(), 10u);
}

TEST_F(TeamCompetitionTest, ASuperTeamsMissingMembersRankLastWithNoPoints)
{
    auto run = Make(Settings(CMCompetitionSettings::kSuperTeam, false), 3);
    run->Begin();
    // Only two members jump, yet ranks are kept for four places, as the checks on members 2 and 3
    // show.
    EXPECT_EQ(run->GetMemberCount(), 2u);
    for (uint32_t m = 0; m < 2; ++m)
        JumpGroup(*run, m, [](uint32_t t, uint32_t m) { return 100.0f - static_cast<float>(t * 2 + m); });
    for (uint32_t t = 0; t < 3; ++t)
    {
        // The six scores are 100, 99, 98, 97, 96 and 95, taken in turn by both members of each
        // team. Team 1 has 98 and 97 and so ranks 3 and 4.
        EXPECT_EQ(run->GetEntrant(t)->GetMemberRank(0), t * 2 + 1);
        EXPECT_EQ(run->GetEntrant(t)->GetMemberRank(1), t * 2 + 2);
        // Six jumpers ahead, then six members without jumps sharing place 7.
        EXPECT_EQ(run->GetEntrant(t)->GetMemberRank(2), 7u);
        EXPECT_EQ(run->GetEntrant(t)->GetMemberRank(3), 7u);
    }
}

TEST_F(TeamCompetitionTest, AMemberWhoseStartLightRanOutRanksBelowAJumpForNoPoints)
{
    auto run = Make(Settings(CMCompetitionSettings::kSuperTeam, false), 2);
    run->Begin();
    run->SetCurrentGroup(0);
    // The first starter jumps for no points; the second never leaves the gate.
    CMTeamResult* first = run->GetStartOrderEntry(0);
    CMTeamResult* second = run->GetStartOrderEntry(1);
    // Both entries end with 0 points, so points alone would make them share a place. What
    // separates them is that one has a jump with a length and the other has none.
    run->RecordJump(first, 0, 28.0f, 0.0f, true);
    run->RecordJump(second, 0, 0.0f, 0.0f, false);
    EXPECT_EQ(first->GetMemberRank(0), 1u);
    EXPECT_EQ(second->GetMemberRank(0), 2u);
    // Those still to jump share no place with the jump that was made.
    EXPECT_EQ(first->GetMemberRank(1), 2u);
}

TEST_F(TeamCompetitionTest, ACpuJumpInATailWindNeverGivesNegativePoints)
{
    // Two opposite wind directions with the same speed, so the check does not depend on which of
    // them blows from behind.
    for (const float direction : {0.0f, 180.0f})
    {
        CMCompetitionSettings settings = Settings(CMCompetitionSettings::kTeam, false);
        settings.SetWindEnabled(true);
        settings.SetWindSpeed(2.0f);
        settings.SetWindDirection(direction);
        m_jumpers = MakeJumpers(8);
        // Built directly because simulated jumps need a CPU table, while Make passes an empty
        // pointer for it.
        CMTeamCompetition run(SmallHill(), FlatCpuTable(*SmallHill(), 10.0f, 1.0f), &settings);
        CMTeam a(false);
        CMTeam b(false);
        for (uint32_t m = 0; m < 4; ++m)
        {
            a.SetMemberJumper(m, m_jumpers[m].get());
            b.SetMemberJumper(m, m_jumpers[4 + m].get());
        }
        run.AddTeam(&a, 1, 0, 0);
        run.AddTeam(&b, 2, 0, 1);
        run.Begin();
        for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
        {
            // The wind is prepared anew before each simulated jump. Only member 0 of both teams
            // jumps, and the points are read back for round 1.
            run.GetWind()->PrepareJump(GetClockSeed());
            run.SimulateCpuJump(run.GetStartOrderEntry(p), 0);
            EXPECT_GE(run.GetStartOrderEntry(p)->GetPoints(1, 0), 0.0f);
        }
    }
}

} // namespace
