/*
 * Plays a team jump frame by frame on a real screen, then checks where its score went: the run's
 * result entry, the hill's records, and the person's own statistics and record. Each jump needs
 * the same order: teams and settings make a run, the screen is shown, an input is attached to it,
 * and only then come the competition, the group, the wind and the jump itself. Frames run until
 * the screen reports the score handled, and the checks read the simulation and the run afterwards.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "competition/screens/individual_jump_screen.h"
#include "competition/screens/team_jump_screen.h"
#include "core/file_system.h"
#include "gui/label.h"
#include "hill/hill_records.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/wind.h"
#include "jumpers/hill_statistics.h"
#include "tests/competition/screens/team_screens_test_support.h"
#include "tools/jump_lab/bot_input.h"

// The team jump screen with the laboratory's bot: a person's member jumps
// while the replay cannot be written, and jumps that make no records.
using namespace screenstest;

namespace
{

class TeamBotJumpTest : public TeamScreensTest
{
protected:
    void SetUp() override
    {
        TeamScreensTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be asked for
        // here before the manager is used.
        if (IsSkipped())
            return;
        // Each reading of the clock is one higher than the last, so time depends on the number of
        // readings and not on the machine's speed.
        Manager()->GetClock()->SetTimeSource([this] { return m_now++; });
    }

    competitiontest::PinnedClockSeed m_seed;
};

TEST_F(TeamBotJumpTest, AFailedReplayWriteIsToldAndTheJumpCountsOnceWithItsStatistics)
{
    MakeTeams({u"FIN", u"GER"}, false, {{0, 0}});
    m_players.back()->SetName(u"Tester");
    const CMCompetitionSettings settings = TeamSettings(false, false);
    auto run = MakeTeamRun(settings, FullHill());
    run->Begin();
    // A fixed wind would make no records, and the record count of 1 expected below could not be
    // reached.
    ASSERT_TRUE(run->GetWind()->IsRandom());
    // A file where the replays folder should be.
    const std::filesystem::path replays(Native(GetDocumentsPath(u"Hovarin\\Replays", false)));
    // Whatever stands there, a folder with contents included, has to go first, or the file could
    // not take its name. The temporary stream closes at the end of its statement, so the file is
    // in place before the jump.
    std::filesystem::remove_all(replays);
    std::ofstream(replays) << "x";

    CMTeamJumpScreen& screen = Show(new CMTeamJumpScreen(Manager()));
    CMBotInput input(screen.GetSimulation(), 1600.0f, CMBotInput::kTelemarkLeft, true);
    input.SetSeed(6);
    screen.SetInputForTesting(&input);
    screen.SetCompetition(run.get());
    uint32_t position = 0;
    // The start order need not begin with this team: if the other one starts first, position ends
    // at 1. The loop has no bound and relies on the team being in the order.
    while (run->GetStartOrderEntry(position)->GetTeam() != m_teams[0].get())
        ++position;
    run->SetCurrentGroup(0);
    run->GetWind()->PrepareJump(77);
    screen.PrepareJump(position, 0);
    screen.ResetView();
    // The limit of 3600 frames ends a jump that is never scored, and the assertion after the loop
    // then reports it.
    for (int frame = 0; frame < 3600 && !screen.IsScoreHandled(); ++frame)
        Frame(screen, 17);
    ASSERT_TRUE(screen.IsScoreHandled());
    const CMJumpSimulation& simulation = *screen.GetSimulation();
    // Only a jump that could make records shows that the missing personal record below comes from
    // the failed replay.
    ASSERT_TRUE(CMIndividualJumpScreen::MakesRecords(simulation.HasFallen(), simulation.GetDistance(), true))
        << "the bot's jump stands: " << simulation.GetDistance() << " m, fallen " << simulation.HasFallen();
    const CMTeamResult& entry = *run->GetStartOrderEntry(position);
    EXPECT_TRUE(entry.HasJumped(1, 0));
    EXPECT_FLOAT_EQ(entry.GetDistance(1, 0), simulation.GetDistance());
    // The hill record does not depend on the replay and is kept.
    EXPECT_EQ(run->GetHillRecords()->GetCount(), 1u);
    EXPECT_NE(m_players.back()->FindStatistics(FullHill()->GetId()), nullptr);
    // The replay failed: the message says so and no personal record points
    // at a replay that does not exist.
    EXPECT_TRUE(screen.GetMessageLabel()->IsVisible());
    EXPECT_FALSE(screen.GetMessageLabel()->GetText().empty());
    EXPECT_EQ(m_players.back()->FindHillRecord(FullHill()->GetId()), nullptr);
    // Later frames record nothing again.
    const float points = entry.GetPoints(1, 0);
    // The score is already handled here; handling it again could change the points or raise the
    // count to 2.
    Frame(screen, 17);
    Frame(screen, 17);
    EXPECT_EQ(entry.GetPoints(1, 0), points);
    EXPECT_EQ(run->GetHillRecords()->GetCount(), 1u);
}

TEST_F(TeamBotJumpTest, AFallAJumpOfZeroMetresAndAFixedWindMakeNoRecordsButKeepTheStatistics)
{
    enum Kind
    {
        kFall,
        kZero,
        kFixedWind,
    };
    for (const Kind kind : {kFall, kZero, kFixedWind})
    {
        // The trace prints the enum as a number: 0 is the fall, 1 the zero jump, 2 the fixed wind.
        SCOPED_TRACE(kind);
        MakeTeams({u"FIN", u"GER"}, false, {{0, 0}});
        m_players.back()->SetName(u"Tester");
        CMCompetitionSettings settings = TeamSettings(false, false);
        if (kind == kFixedWind)
        {
            // An enabled wind counts as fixed even at speed 0, as the IsRandom check after Begin
            // confirms.
            settings.SetWindEnabled(true);
            settings.SetWindSpeed(0.0f);
        }
        auto run = MakeTeamRun(settings, FullHill());
        run->Begin();
        ASSERT_EQ(run->GetWind()->IsRandom(), kind != kFixedWind);
        CMTeamJumpScreen& screen = Show(new CMTeamJumpScreen(Manager()));
        // The bot without its landing command falls; no input at all lets
        // the start time run out, a jump of 0 m.
        CMBotInput bot(screen.GetSimulation(), 1600.0f, CMBotInput::kTelemarkLeft, kind != kFall);
        bot.SetSeed(6);
        CMCpuInput idle;
        // The two pointers have different types, so one is cast to the base class to give the
        // conditional a common type.
        screen.SetInputForTesting(kind == kZero ? static_cast<CMJumperInput*>(&idle) : &bot);
        screen.SetCompetition(run.get());
        uint32_t position = 0;
        while (run->GetStartOrderEntry(position)->GetTeam() != m_teams[0].get())
            ++position;
        run->SetCurrentGroup(0);
        run->GetWind()->PrepareJump(77);
        screen.PrepareJump(position, 0);
        screen.ResetView();
        for (int frame = 0; frame < 3600 && !screen.IsScoreHandled(); ++frame)
            Frame(screen, 17);
        ASSERT_TRUE(screen.IsScoreHandled());
        const CMJumpSimulation& simulation = *screen.GetSimulation();
        // Each pass first proves its own cause. With the fixed wind the jump must otherwise stand,
        // so that the wind alone explains the missing records.
        if (kind == kFall)
            ASSERT_TRUE(simulation.HasFallen());
        else if (kind == kZero)
            ASSERT_EQ(simulation.GetDistance(), 0.0f);
        else
            ASSERT_TRUE(!simulation.HasFallen() && simulation.GetDistance() > 0.0f)
                << "the bot's jump stands: " << simulation.GetDistance() << " m, fallen "
                << simulation.HasFallen();
        // The jump counts in the run, with the person's statistics ...
        const CMTeamResult& entry = *run->GetStartOrderEntry(position);
        EXPECT_TRUE(entry.HasJumped(1, 0));
        EXPECT_FLOAT_EQ(entry.GetDistance(1, 0), simulation.GetDistance());
        EXPECT_NE(m_players.back()->FindStatistics(FullHill()->GetId()), nullptr);
        // ... but makes no hill record, no personal record and no replay.
        EXPECT_EQ(run->GetHillRecords()->GetCount(), 0u);
        EXPECT_EQ(m_players.back()->FindHillRecord(FullHill()->GetId()), nullptr);
        const std::filesystem::path replays(Native(GetDocumentsPath(u"Hovarin\\Replays", false)));
        // The existence test comes first because is_empty throws on a missing path.
        EXPECT_TRUE(!std::filesystem::exists(replays) || std::filesystem::is_empty(replays));
        // The screen leaves the tree while the run and the inputs it was given, locals of this
        // pass, still exist.
        Root()->RemoveChild(&screen);
    }
}

} // namespace
