/*
 * Drives CMTeamJumpScreen through team runs and checks what its info bar, view, gate keys and bib
 * choice give back. A test that simulates a jump sets the run's current group, prepares the wind,
 * calls the screen's PrepareJump and ResetView, then steps frames until the score is handled.
 * Group writes results straight into the run instead, so a test reaches a later member or round
 * without simulating it. Screen and test look at the same run, so the labels are checked against
 * the entry's own getters, not against fixed numbers.
 */
#include <gtest/gtest.h>

#include "competition/screens/team_jump_screen.h"
#include "core/date.h"
#include "core/text_conversion.h"
#include "gui/label.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/screen/jump_view.h"
#include "jump/screen/jumper_panels.h"
#include "jump/weather.h"
#include "jumpers/hill_statistics.h"
#include "tests/competition/screens/team_screens_test_support.h"

using namespace screenstest;

namespace
{

using BibTry = CMTeamJumpScreen::BibTry;

class TeamJumpScreenTest : public TeamScreensTest
{
protected:
    // The time source returns a higher number at each reading, so time moves with the number of
    // readings and not with the machine's speed.
    void SetUp() override
    {
        TeamScreensTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for
        // again before Manager() is used.
        if (IsSkipped())
            return;
        // The screen waits for the clock to move before it steps a restarted
        // attempt: every reading is a millisecond later.
        Manager()->GetClock()->SetTimeSource([this] { return m_now++; });
    }

    // Each call makes a new screen, so a test calls this once per run and keeps the reference.
    CMTeamJumpScreen& Screen() { return Show(new CMTeamJumpScreen(Manager())); }

    // Every team's member group jumps with the same result.
    static void Group(CMTeamCompetition& run, uint32_t member)
    {
        // Start place p records 100 + p and 110 - p: with two teams the first gets 100 and 110,
        // the second 101 and 109. The figures depend on the place alone, not on the member.
        run.SetCurrentGroup(member);
        for (uint32_t p = 0; p < run.GetStartOrderCount(); ++p)
            run.RecordJump(run.GetStartOrderEntry(p), member, 100.0f + static_cast<float>(p),
                           110.0f - static_cast<float>(p), false);
        run.FinishGroup();
    }

    void JumpToTheEnd(CMTeamJumpScreen& screen)
    {
        // The limit of 3600 frames turns a jump that never ends into a failure instead of a hang.
        for (int frame = 0; frame < 3600 && !screen.IsScoreHandled(); ++frame)
            Frame(screen, 17);
        // A fatal assertion leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(screen.IsScoreHandled());
    }

    // The screen is given this object's address, so it is a fixture member and not a local of a
    // helper.
    CMCpuInput m_input;
    competitiontest::PinnedClockSeed m_seed;
};

std::u16string Text(const CMLabel* label)
{
    return label->GetText();
}

TEST_F(TeamJumpScreenTest, TheTrialShowsOneColumnAndAfterTheJumpItsPointsAndTrialRank)
{
    // Member 1 of both teams gets a player, because either team may stand at place 0, and the
    // statistics check at the end goes through that member's player.
    MakeTeams({u"FIN", u"GER"}, false, {{0, 1}, {1, 1}});
    const CMCompetitionSettings settings = TeamSettings(false, true);
    auto run = MakeTeamRun(settings, FullHill());
    run->Begin();
    // Member 0's jumps are recorded first, so the team already has trial points and a rank when
    // member 1 is prepared.
    Group(*run, 0);
    CMTeamJumpScreen& screen = Screen();
    screen.SetInputForTesting(&m_input);
    screen.SetCompetition(run.get());
    run->SetCurrentGroup(1);
    run->GetWind()->PrepareJump(77);
    // The arguments are the start place and the member, both counted from zero.
    screen.PrepareJump(0, 1);
    screen.ResetView();
    const CMTeamResult& entry = *screen.GetEntry();
    CMJumperInfoBar& bar = *screen.GetInfoBar();
    EXPECT_TRUE(bar.GetColumn(0)->IsVisible());
    EXPECT_FALSE(bar.GetColumn(1)->IsVisible());
    // Members are shown counted from one: member 1 of start number 5 would read "5-2".
    EXPECT_EQ(Text(bar.GetLabel(CMJumperInfoBar::kBib)),
              UnsignedToText(entry.GetQualificationStartNumber()) + u"-2");
    EXPECT_EQ(Text(bar.GetLabel(CMJumperInfoBar::kName)),
              entry.GetTeam()->GetName() + u": " + entry.GetTeam()->GetName() + u"2");
    // Member 1 sees the team's trial points and its place after member 0.
    EXPECT_EQ(Text(bar.GetLabel(CMJumperInfoBar::kPoints)), FloatToText(entry.GetTrialPoints(), 1));
    // Before the jump the bar shows the previous rank; after it, the qualification rank that
    // includes this jump.
    EXPECT_EQ(Text(bar.GetLabel(CMJumperInfoBar::kRank)), UnsignedToText(entry.GetPreviousRank()));
    EXPECT_EQ(Text(bar.GetColumn(0)), u"");
    JumpToTheEnd(screen);
    // Round 0 is the trial; the competition rounds count from 1.
    EXPECT_TRUE(entry.HasJumped(0, 1));
    EXPECT_EQ(Text(bar.GetColumn(0)), FormatDistance(entry.GetDistance(0, 1)));
    EXPECT_EQ(Text(bar.GetLabel(CMJumperInfoBar::kPoints)), FloatToText(entry.GetTrialPoints(), 1));
    EXPECT_EQ(Text(bar.GetLabel(CMJumperInfoBar::kRank)), UnsignedToText(entry.GetQualificationRank()));
    // Recorded once: later frames change nothing; the person's statistics are kept.
    const float points = entry.GetPoints(0, 1);
    Frame(screen, 17);
    EXPECT_EQ(entry.GetPoints(0, 1), points);
    EXPECT_NE(entry.GetTeam()->GetMemberJumper(1)->GetPlayer()->FindStatistics(FullHill()->GetId()), nullptr);
}

TEST_F(TeamJumpScreenTest, TheSceneHasTheSnowOfTheDayOrTheFixedSnowiness)
{
    MakeTeams({u"FIN", u"GER"}, false, {{0, 1}, {1, 1}});
    const CMHill& hill = *FullHill();
    // Two winter dates and a July date use the day's weather; the last case repeats the July date
    // with fixed snowiness, which must bring snow all the same.
    const struct
    {
        CMDate date;
        bool fixed;
        bool winter;
    } cases[] = {{CMDate(2026, 12, 7), false, true},
                 {CMDate(2027, 1, 20), false, true},
                 {CMDate(2026, 7, 15), false, false},
                 {CMDate(2026, 7, 15), true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.date.GetMonth() << "-" << c.date.GetDay() << " fixed " << c.fixed);
        CMCompetitionSettings settings = TeamSettings(false, true);
        // The value is set in every case but enabled only in the fixed one, so the other cases
        // also show that a value not enabled is ignored.
        settings.SetSnowiness(1.0f);
        settings.SetSnowinessEnabled(c.fixed);
        auto run = MakeTeamRun(settings, FullHill());
        run->SetDate(c.date);
        run->Begin();
        CMTeamJumpScreen& screen = Screen();
        screen.SetCompetition(run.get());
        const float snowiness = screen.GetView()->GetSnowiness();
        // Built from the run's seed, the day and the hill's own figures, so the floats can be
        // compared exactly.
        const CMWeather weather(
            run->GetSeed(), c.date.GetDayOfYear(), static_cast<uint32_t>(hill.GetFirstSnowDay()),
            static_cast<uint32_t>(hill.GetLastSnowDay()), hill.GetMaxSnow(), hill.GetPollution(),
            hill.GetPrecipitationProbability(), hill.GetFogProbability());
        EXPECT_EQ(snowiness, c.fixed ? 1.0f : weather.GetSnowiness());
        // Checked apart from the comparison above, which would also pass if both sides were zero
        // in winter.
        EXPECT_EQ(snowiness > 0.0f, c.winter) << snowiness;
    }
}

TEST_F(TeamJumpScreenTest, RoundTwoShowsTheFirstRoundsDistanceAndMemberZeroOfRoundOneShowsNoTotal)
{
    MakeTeams({u"FIN", u"GER"}, false, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    const CMCompetitionSettings settings = TeamSettings(false, false);
    auto run = MakeTeamRun(settings, FullHill());
    run->Begin();
    CMTeamJumpScreen& screen = Screen();
    screen.SetInputForTesting(&m_input);
    screen.SetCompetition(run.get());
    run->SetCurrentGroup(0);
    // Nobody has jumped yet, so points and rank must be empty rather than zero.
    screen.PrepareJump(1, 0);
    CMJumperInfoBar& bar = *screen.GetInfoBar();
    EXPECT_TRUE(bar.GetColumn(1)->IsVisible());
    EXPECT_FALSE(bar.GetColumn(2)->IsVisible());
    EXPECT_EQ(Text(bar.GetLabel(CMJumperInfoBar::kPoints)), u"");
    EXPECT_EQ(Text(bar.GetLabel(CMJumperInfoBar::kRank)), u"");
    // All four member groups have to be recorded before the run moves on to round two.
    for (uint32_t m = 0; m < 4; ++m)
        Group(*run, m);
    run->NextRound();
    run->SetCurrentGroup(1);
    run->GetWind()->PrepareJump(78);
    screen.PrepareJump(0, 1);
    screen.ResetView();
    const CMTeamResult& entry = *screen.GetEntry();
    // Column c belongs to round c + 1: column 0 keeps round one's distance while column 1 stays
    // empty until the jump ends.
    EXPECT_EQ(Text(bar.GetColumn(0)), FormatDistance(entry.GetDistance(1, 1)));
    EXPECT_EQ(Text(bar.GetColumn(1)), u"");
    EXPECT_EQ(Text(bar.GetLabel(CMJumperInfoBar::kPoints)), FloatToText(entry.GetTotalPoints(), 1));
    JumpToTheEnd(screen);
    EXPECT_EQ(Text(bar.GetColumn(1)), FormatDistance(entry.GetDistance(2, 1)));
    EXPECT_EQ(Text(bar.GetLabel(CMJumperInfoBar::kRank)), UnsignedToText(entry.GetRank()));
}

TEST_F(TeamJumpScreenTest, GateKeysStayWithinTheJuryGateAndFiveBelow)
{
    MakeTeams({u"FIN", u"GER"}, false, {{0, 0}, {1, 0}});
    const CMCompetitionSettings settings = TeamSettings(false, false);
    auto run = MakeTeamRun(settings, FullHill());
    run->Begin();
    CMTeamJumpScreen& screen = Screen();
    screen.SetInputForTesting(&m_input);
    screen.SetCompetition(run.get());
    run->SetCurrentGroup(0);
    screen.PrepareJump(0, 0);
    const int32_t jury = screen.GetJuryGate();
    // With a jury gate of 7, five steps down end at gate 2.
    ASSERT_GE(jury, 7) << "the hill's computed gate leaves room for five steps down";
    EXPECT_EQ(screen.GetRequestedGate(), jury);
    struct Step
    {
        uint32_t key;
        uint16_t repeat;
        int32_t below;
    };
    // Key 0x22 lowers the gate and 0x21 raises it, by the repeat count. Five single steps reach 5
    // below, where a sixth and a repeat of 60000 change nothing; going up, 5 - 1 = 4, then 4 - 3 =
    // 1, then 0, where the jury gate holds.
    const Step steps[] = {{0x22, 1, 1}, {0x22, 1, 2}, {0x22, 1, 3}, {0x22, 1, 4}, {0x22, 1, 5}, {0x22, 1, 5},
                          {0x22, 60000, 5}, {0x21, 1, 4}, {0x21, 3, 1}, {0x21, 1, 0}, {0x21, 60000, 0}};
    for (const Step& step : steps)
    {
        EXPECT_TRUE(screen.OnKeyDown(step.key, step.repeat, 0, 0));
        EXPECT_EQ(screen.GetRequestedGate(), jury - step.below) << step.key << " x" << step.repeat;
    }
    // The key changes only the requested gate; the simulation is checked after the next frame.
    EXPECT_TRUE(screen.OnKeyDown(0x22, 1, 0, 0));
    Frame(screen, 17);
    EXPECT_EQ(screen.GetSimulation()->GetGate(), static_cast<uint32_t>(jury - 1));
    // Without gate compensation the keys are taken and change nothing.
    run->SetGateCompensation(false);
    EXPECT_TRUE(screen.OnKeyDown(0x22, 1, 0, 0));
    EXPECT_EQ(screen.GetRequestedGate(), jury - 1);
}

TEST_F(TeamJumpScreenTest, BibChainsTryTheTeamAndLeaderVariantsInOrder)
{
    // The chain runs from the most specific design to the most general; member 1 gives the suffix
    // "-2". The flag is passed on to the cup's own tries and is false for the "Default" fallback.
    EXPECT_EQ(CMTeamJumpScreen::TeamBibChain(u"WC", true, 1),
              (std::vector<BibTry>{{u"WC", u"Team-2", true, {}},
                                   {u"WC", u"Team", true, {}},
                                   {u"WC", u"Default", true, {}},
                                   {u"Default", u"Team-2", false, {}}}));
    EXPECT_EQ(CMTeamJumpScreen::LeaderBibChain(u"WC", false, 0),
              (std::vector<BibTry>{{u"WC", u"Team-Leader-1", false, {}},
                                   {u"WC", u"Team-Leader", false, {}},
                                   {u"WC", u"Team-1", false, {}},
                                   {u"WC", u"Team", false, {}},
                                   {u"WC", u"Default", false, {}},
                                   {u"Default", u"Team-Leader-1", false, {}}}));
    // The named variant is tried first with both designs, then the same two without it.
    EXPECT_EQ(CMTeamJumpScreen::CustomLeaderBibChain(u"WC", true, 3, u"Gold"),
              (std::vector<BibTry>{{u"WC", u"Team-Leader-X-4", true, u"Gold"},
                                   {u"WC", u"Team-Leader-X", true, u"Gold"},
                                   {u"WC", u"Team-Leader-X-4", true, {}},
                                   {u"WC", u"Team-Leader-X", true, {}},
                                   {u"Default", u"Team-Leader-X-4", false, {}}}));
    // The variant ":Default" counts as none, so the pair of named tries drops out and three are
    // left.
    EXPECT_EQ(CMTeamJumpScreen::CustomLeaderBibChain(u"WC", true, 0, u":Default"),
              (std::vector<BibTry>{{u"WC", u"Team-Leader-X-1", true, {}},
                                   {u"WC", u"Team-Leader-X", true, {}},
                                   {u"Default", u"Team-Leader-X-1", false, {}}}));
    // Nothing loadable: the bib is left empty.
    CMBib bib;
    EXPECT_FALSE(CMTeamJumpScreen::LoadFirst(bib, {{u"No Such Design", u"Team", false, {}}}));
}

TEST_F(TeamJumpScreenTest, ANationsCupLeaderJumpsInTheLeaderBibOfItsMember)
{
    MakeTeams({u"FIN", u"GER"}, false, {{0, 2}, {1, 2}});
    const CMCompetitionSettings settings = TeamSettings(false, false);
    // Built by hand because MakeTeamRun gives every team the same leader value, 0; the keys 2 and
    // 1 are those it would give two teams.
    auto run = std::make_unique<CMTeamCompetition>(
        FullHill(), competitiontest::FlatCpuTable(*FullHill(), 100.0f, 18.0f), &settings);
    run->AddTeam(m_teams[0].get(), 2, CMCompetitionEntry::kNationsLeader, 0);
    run->AddTeam(m_teams[1].get(), 1, CMCompetitionEntry::kNoLeaderBib, 1);
    run->Begin();
    CMTeamJumpScreen& screen = Screen();
    screen.SetInputForTesting(&m_input);
    screen.SetCompetition(run.get());
    for (uint32_t p = 0; p < 2; ++p)
    {
        screen.PrepareJump(p, 2);
        // The leader is found by team and not by place, so the check does not depend on the start
        // order.
        const bool leader = screen.GetEntry()->GetTeam() == m_teams[0].get();
        // Addresses are compared: it must be the very bib held for member 2, not one that looks
        // alike.
        EXPECT_EQ(&screen.GetJumpBib(), leader ? &screen.GetLeaderBib(2) : &screen.GetTeamBib(2)) << p;
    }
}

} // namespace
