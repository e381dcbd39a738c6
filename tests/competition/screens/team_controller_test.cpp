/*
 * Steps a team competition controller by calling its sheets' button handlers directly, and checks
 * which child it shows, which mode its sheet is in and who has jumped. A test makes the teams
 * first, then the settings and the run, hands the run to the controller and moves it on with
 * Continue. The CPU jump delay decides the path: at zero a whole member group jumps within one
 * continue, with a delay the jumps come one by one as Frame feeds in time. A person in the team
 * breaks the group up, because his jump needs the jump screen. The event log is shared by all
 * steps of a test and shows that the finished event comes once, at the very end.
 */
#include <gtest/gtest.h>

#include "competition/screens/team_competition_controller.h"
#include "competition/screens/team_competition_sheet.h"
#include "competition/screens/team_jump_screen.h"
#include "competition/screens/team_qualification_sheet.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"
#include "gui/buttons.h"
#include "gui/label.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jumpers/hill_statistics.h"
#include "tests/competition/screens/team_screens_test_support.h"

using namespace screenstest;

namespace
{

class TeamControllerTest : public TeamScreensTest
{
protected:
    // The delay is in the same milliseconds that Frame passes on. It is set before a run is handed
    // over, since the first continue may already start the pacing. Only the finished event is
    // watched, so an empty log says nothing about other events.
    CMTeamCompetitionController& Controller(uint32_t delay)
    {
        auto& controller = Show(new CMTeamCompetitionController(Manager()));
        controller.SetCpuJumpDelay(delay);
        m_events.Watch(&controller, {CMCompetitionController::kFinishedEvent});
        return controller;
    }

    // The one child the controller shows.
    static CMUiElement* Shown(CMTeamCompetitionController& controller)
    {
        // Stays null when the controller has no child, which is the expected state once the
        // competition has ended. With several children the last one would be returned, and the
        // count check reports that.
        CMUiElement* shown = nullptr;
        uint32_t count = 0;
        for (CMUiElement* child : controller.GetChildren())
        {
            shown = child;
            ++count;
        }
        EXPECT_LE(count, 1u);
        return shown;
    }

    // Jumps of a member in a round over all entrants.
    static uint32_t Jumped(const CMTeamCompetition& run, uint32_t round, uint32_t member)
    {
        // A count rather than a yes or no lets a test see a group half done, such as 1 of 3 after
        // the first paced jump.
        uint32_t count = 0;
        for (uint32_t i = 0; i < run.GetEntrantCount(); ++i)
            count += run.GetEntrant(i)->HasJumped(round, member) ? 1 : 0;
        return count;
    }

    // Picks the sheet by what is on show, because the trial round uses the other one, then runs
    // the deferred calls so that the outcome is in place before the caller looks. When neither
    // sheet is up, as during a person's jump, it records a failure instead of passing over the
    // step.
    void Continue(CMTeamCompetitionController& controller)
    {
        CMUiElement* shown = Shown(controller);
        if (shown == controller.GetCompetitionSheet())
            controller.GetCompetitionSheet()->OnContinue(0);
        else if (shown == controller.GetQualificationSheet())
            controller.GetQualificationSheet()->OnContinue(0);
        else
            ADD_FAILURE() << "no sheet to continue on";
        Manager()->RunDeferredCalls();
    }

    bool CursorShown() { return Manager()->GetRenderDevice()->GetCursor()->IsVisible(); }

    // Take empties the log, so each check sees only what came since the one before.
    guitest::EventLog m_events;
    competitiontest::PinnedClockSeed m_seed;
};

// Each continue runs one member group, and one more leaves the round's result. Two rounds of four
// members therefore take 2 * (4 + 1) = 10 continues, and three rounds of two members take 3 * (2 +
// 1) = 9.
TEST_F(TeamControllerTest, WithoutDelayEachMemberGroupRunsInOneGoAndTheLastContinueEndsOnce)
{
    struct Case
    {
        bool superTeam;
        uint32_t members;
        uint32_t rounds;
    };
    for (const Case& c : {Case{false, 4, 2}, Case{true, 2, 3}})
    {
        MakeTeams({u"FIN", u"GER", u"NOR"}, c.superTeam);
        const CMCompetitionSettings settings = TeamSettings(c.superTeam, false);
        auto run = MakeTeamRun(settings, FullHill());
        CMTeamCompetitionController& controller = Controller(0);
        controller.SetCompetition(run.get());
        EXPECT_EQ(Shown(controller), controller.GetCompetitionSheet());
        EXPECT_EQ(controller.GetSheetMode(), kSheetStartList);
        for (uint32_t round = 1; round <= c.rounds; ++round)
        {
            for (uint32_t member = 0; member < c.members; ++member)
            {
                Continue(controller);
                EXPECT_EQ(Jumped(*run, round, member), run->GetStartOrderCount()) << round << " " << member;
                // After the last group this index lies one past the team's members, and HasJumped
                // has to answer no for it as well.
                EXPECT_EQ(Jumped(*run, round, member + 1), 0u);
                EXPECT_FALSE(controller.GetCompetitionSheet()->IsWaiting());
                EXPECT_EQ(Shown(controller), controller.GetCompetitionSheet());
                const bool last = member + 1 == c.members;
                EXPECT_EQ(controller.IsRoundFinished(), last);
                EXPECT_EQ(controller.GetSheetMode(), last ? kSheetRoundResult : kSheetRoundRunning);
            }
            // Holds in the last round too: the result of the final group does not end the
            // competition, only the continue after it does.
            EXPECT_TRUE(m_events.Take().empty());
            Continue(controller);
            if (round < c.rounds)
            {
                EXPECT_EQ(run->GetRound(), round + 1);
                EXPECT_EQ(controller.GetSheetMode(), kSheetStartList);
            }
        }
        EXPECT_EQ(m_events.Take(), std::vector<int32_t>{CMCompetitionController::kFinishedEvent});
        EXPECT_EQ(Shown(controller), nullptr);
        // The log was emptied just above, so closing a run that has already ended would show up
        // here if it sent the event again.
        controller.Close();
        EXPECT_TRUE(controller.GetChildren().empty());
        EXPECT_TRUE(m_events.Take().empty());
    }
}

// With a trial round the run begins at round 0. Five continues lead to round 1: one for each of
// the four members and one to leave the result. Two teams make two jumps per member.
TEST_F(TeamControllerTest, ATrialRoundShowsTheTrialSheetAndLeadsToRoundOne)
{
    MakeTeams({u"FIN", u"GER"}, false);
    const CMCompetitionSettings settings = TeamSettings(false, true);
    auto run = MakeTeamRun(settings, FullHill());
    CMTeamCompetitionController& controller = Controller(0);
    controller.SetCompetition(run.get());
    EXPECT_EQ(run->GetRound(), 0u);
    EXPECT_EQ(Shown(controller), controller.GetQualificationSheet());
    // INFO on one sheet turns both to the hill page, STATS back.
    controller.GetQualificationSheet()->OnInfo(0);
    // The handler was called directly and not through Continue, so the deferred calls have to be
    // run by hand before looking.
    Manager()->RunDeferredCalls();
    EXPECT_TRUE(controller.GetCompetitionSheet()->IsShowingHillInfo());
    EXPECT_TRUE(controller.GetQualificationSheet()->IsShowingHillInfo());
    controller.GetQualificationSheet()->OnStats(0);
    Manager()->RunDeferredCalls();
    EXPECT_FALSE(controller.GetQualificationSheet()->IsShowingHillInfo());
    for (uint32_t member = 0; member < 4; ++member)
        Continue(controller);
    EXPECT_EQ(Jumped(*run, 0, 3), 2u);
    EXPECT_EQ(controller.GetSheetMode(), kSheetRoundResult);
    Continue(controller);
    EXPECT_TRUE(m_events.Take().empty());
    EXPECT_EQ(run->GetRound(), 1u);
    EXPECT_EQ(controller.GetSheetMode(), kSheetStartList);
    EXPECT_EQ(Shown(controller), controller.GetCompetitionSheet());
}

// The first CPU jump comes with the continue itself and the others follow by the clock, with the
// sheet waiting until the group is over.
TEST_F(TeamControllerTest, CpuJumpsArePacedAndTheGroupKeepsItsFirstGate)
{
    MakeTeams({u"FIN", u"GER", u"NOR"}, false);
    const CMCompetitionSettings settings = TeamSettings(false, false);
    auto run = MakeTeamRun(settings, FullHill());
    CMTeamCompetitionController& controller = Controller(500);
    controller.SetCompetition(run.get());
    Continue(controller);
    EXPECT_EQ(Jumped(*run, 1, 0), 1u);
    EXPECT_TRUE(controller.IsCpuRunning());
    EXPECT_TRUE(controller.GetCompetitionSheet()->IsWaiting());
    EXPECT_EQ(controller.GetCompetitionSheet()->GetContinueButton()->GetCaption()->GetText(), u"Wait");
    // Read after the group's first jump and compared after each step, and once more when the
    // second group has begun.
    const int32_t gate = run->GetGroupGate(1, 0);
    EXPECT_GT(gate, 0);
    // Continue while waiting does nothing.
    controller.GetCompetitionSheet()->OnContinue(0);
    Manager()->RunDeferredCalls();
    EXPECT_EQ(Jumped(*run, 1, 0), 1u);
    struct Step
    {
        uint32_t ms;
        uint32_t jumped;
    };
    // At 499 and 500 ms after the first jump nothing has changed; at 501 the second comes. Another
    // 500 ms still leaves two, and one more brings the third. A jump is thus due only when more
    // than the delay has passed, and the count starts afresh with each jump.
    for (const Step& step : {Step{499, 1}, Step{1, 1}, Step{1, 2}, Step{500, 2}, Step{1, 3}})
    {
        Frame(controller, step.ms);
        EXPECT_EQ(Jumped(*run, 1, 0), step.jumped) << step.ms;
        EXPECT_EQ(run->GetGroupGate(1, 0), gate);
    }
    // The group is over: the sheet waits for the player.
    EXPECT_FALSE(controller.IsCpuRunning());
    EXPECT_FALSE(controller.GetCompetitionSheet()->IsWaiting());
    // Twice the delay goes by without a jump, because a new group starts only on continue.
    Frame(controller, 1000);
    EXPECT_EQ(Jumped(*run, 1, 1), 0u);
    Continue(controller);
    EXPECT_EQ(Jumped(*run, 1, 1), 1u);
    EXPECT_EQ(run->GetCurrentGroup(), 1u);
    EXPECT_EQ(run->GetGroupGate(1, 0), gate);
}

TEST_F(TeamControllerTest, APersonMidGroupJumpsOnTheJumpScreenAndTheSheetComesBack)
{
    // Three teams; the person is member 0 of the team starting second.
    MakeTeams({u"FIN", u"GER", u"NOR"}, false);
    const CMCompetitionSettings settings = TeamSettings(false, false);
    // A throwaway run reveals the start order, so that the person can be put into the team
    // starting second. This relies on the real run below drawing the same order from the same
    // teams.
    auto probe = MakeTeamRun(settings, FullHill());
    probe->Begin();
    const CMTeam* second = probe->GetStartOrderEntry(1)->GetTeam();
    uint32_t index = 0;
    // Compares addresses, so the run must refer to the very team objects held in m_teams.
    while (m_teams[index].get() != second)
        ++index;
    probe.reset();
    m_players.push_back(std::make_unique<CMPlayer>());
    m_players.back()->SetName(u"Tester");
    m_teams[index]->GetMemberJumper(0)->SetPlayer(m_players.back().get());

    auto run = MakeTeamRun(settings, FullHill());
    CMTeamCompetitionController& controller = Controller(0);
    CMCpuInput input;
    // Steers the person's jump in place of a player, so that frames alone bring it to its end.
    controller.GetJumpScreen()->SetInputForTesting(&input);
    controller.SetCompetition(run.get());
    Continue(controller);
    // The CPU team before him jumped; the sheet stops before his turn and the
    // next continue opens the jump screen, the cursor hidden.
    EXPECT_EQ(Jumped(*run, 1, 0), 1u);
    EXPECT_EQ(Shown(controller), controller.GetCompetitionSheet());
    EXPECT_FALSE(controller.GetCompetitionSheet()->IsWaiting());
    Continue(controller);
    EXPECT_EQ(Jumped(*run, 1, 0), 1u);
    ASSERT_EQ(Shown(controller), controller.GetJumpScreen());
    EXPECT_EQ(controller.GetCurrentView(), controller.GetJumpScreen());
    EXPECT_FALSE(CursorShown());
    CMTeamJumpScreen& screen = *controller.GetJumpScreen();
    EXPECT_EQ(screen.GetEntry()->GetTeam(), m_teams[index].get());
    EXPECT_EQ(screen.GetMember(), 0u);
    // 3600 frames of 17 ms are about 61 seconds of jump time. The cap turns a jump that is never
    // scored into a failed assertion instead of an endless loop.
    for (int frame = 0; frame < 3600 && !screen.IsScoreHandled(); ++frame)
        Frame(screen, 17);
    ASSERT_TRUE(screen.IsScoreHandled());
    const CMTeamResult* entry = screen.GetEntry();
    EXPECT_TRUE(entry->HasJumped(1, 0));
    const float points = entry->GetPoints(1, 0);
    // A further frame after the score was handled must leave the points as they are: a jump is
    // scored once.
    Frame(screen, 17);
    EXPECT_EQ(entry->GetPoints(1, 0), points);
    EXPECT_NE(m_players.back()->FindStatistics(FullHill()->GetId()), nullptr);

    controller.OnJumpFinished(0);
    EXPECT_TRUE(CursorShown());
    EXPECT_EQ(Shown(controller), controller.GetCompetitionSheet());
    EXPECT_FALSE(controller.GetCompetitionSheet()->IsWaiting());
    EXPECT_EQ(controller.GetSheetMode(), kSheetRoundRunning);
    // The CPU team after him waits for continue.
    EXPECT_EQ(Jumped(*run, 1, 0), 2u);
    Continue(controller);
    EXPECT_EQ(Jumped(*run, 1, 0), 3u);
    controller.Close();
    EXPECT_TRUE(controller.GetChildren().empty());
}

// With nobody to jump, each of the two rounds takes one continue to run and one to leave its empty
// result, so four continues give exactly one finished event.
TEST_F(TeamControllerTest, ARoundWithoutTeamsEndsAtOnce)
{
    MakeTeams({}, false);
    const CMCompetitionSettings settings = TeamSettings(false, false);
    auto run = MakeTeamRun(settings, FullHill());
    CMTeamCompetitionController& controller = Controller(0);
    controller.SetCompetition(run.get());
    EXPECT_EQ(run->GetStartOrderCount(), 0u);
    Continue(controller);
    EXPECT_TRUE(controller.IsRoundFinished());
    EXPECT_EQ(controller.GetSheetMode(), kSheetRoundResult);
    EXPECT_TRUE(controller.GetCompetitionSheet()->GetBlocks().empty());
    Continue(controller);
    Continue(controller);
    Continue(controller);
    EXPECT_EQ(m_events.Take(), std::vector<int32_t>{CMCompetitionController::kFinishedEvent});
}

} // namespace
