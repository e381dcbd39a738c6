/*
 * Plays individual competitions through their controller the way a player would: a run is handed
 * over, continue is clicked, time is fed in as frames, and the tests check which child is up, who
 * has jumped and which events came out. The fixture builds the controller, and its click helper
 * calls the handler of the sheet on screen and then runs the manager's deferred calls. The CPU
 * delay is set before the run is handed over, so it holds from the first continue. Progress is
 * read from the run, the page and mode from the controller.
 */
#include <gtest/gtest.h>

#include "competition/individual_competition.h"
#include "competition/screens/individual_competition_controller.h"
#include "competition/screens/individual_competition_sheet.h"
#include "competition/screens/individual_jump_screen.h"
#include "competition/screens/individual_qualification_sheet.h"
#include "gui/buttons.h"
#include "gui/label.h"
#include "jump/jumper_input.h"
#include "jump/screen/hill_panels.h"
#include "jumpers/hill_statistics.h"
#include "tests/competition/screens/screens_test_support.h"
#include "tests/support/ode_environment.h"

HVR4_ODE_TEST_ENVIRONMENT

using namespace screenstest;

namespace
{

class ControllerTest : public ScreensTest
{
protected:
    CMIndividualCompetitionController& Controller(uint32_t delay)
    {
        auto& controller = Show(new CMIndividualCompetitionController(Manager()));
        controller.SetCpuJumpDelay(delay);
        // Only the finished event is watched, so an empty log means the competition has not ended;
        // it does not mean that no event was sent.
        m_events.Watch(&controller, {CMCompetitionController::kFinishedEvent});
        return controller;
    }

    // The one child the controller shows.
    static CMUiElement* Shown(CMIndividualCompetitionController& controller)
    {
        CMUiElement* shown = nullptr;
        uint32_t count = 0;
        // The getters return their object whether or not it is on screen, so the parent decides: a
        // child counts as shown while its parent is the controller. The result is null when
        // nothing is up.
        for (CMUiElement* child : {static_cast<CMUiElement*>(controller.GetCompetitionSheet()),
                                   static_cast<CMUiElement*>(controller.GetQualificationSheet()),
                                   static_cast<CMUiElement*>(controller.GetJumpScreen())})
        {
            if (child->GetParent() == &controller)
            {
                shown = child;
                ++count;
            }
        }
        EXPECT_LE(count, 1u);
        return shown;
    }

    static uint32_t Jumped(const CMIndividualCompetition& run, uint32_t round)
    {
        uint32_t count = 0;
        // Counts over the entrants and not over the start order, which may hold fewer jumpers in a
        // later round.
        for (uint32_t i = 0; i < run.GetEntrantCount(); ++i)
            count += run.GetEntrant(i)->HasJumped(round) ? 1 : 0;
        return count;
    }

    // The continue button as the player clicks it.
    void Continue(CMIndividualCompetitionController& controller)
    {
        // With the jump screen or nothing on show there is no button to click, and only the
        // deferred calls run.
        CMUiElement* shown = Shown(controller);
        if (shown == controller.GetCompetitionSheet())
            controller.GetCompetitionSheet()->OnContinue(0);
        else if (shown == controller.GetQualificationSheet())
            controller.GetQualificationSheet()->OnContinue(0);
        // A click takes effect through a deferred call, so without this line the checks after it
        // would still see the old page.
        Manager()->RunDeferredCalls();
    }

    guitest::EventLog m_events;
    competitiontest::PinnedClockSeed m_seed;
};

// A round takes two continues: the first runs the jumps and leaves the result up, the second
// leaves the round. After round 1 the second continue leads to round 2, after round 2 it ends the
// competition. All six start again in round 2 because -1 sets no limit on either round.
TEST_F(ControllerTest, WithoutDelayOneContinueRunsTheWholeRoundAndTheLastEndsTheCompetition)
{
    MakeJumpers(6);
    const CMCompetitionSettings settings = competitiontest::Individual(false, 2, {-1, -1});
    auto run = MakeRun(settings, FullHill());
    CMIndividualCompetitionController& controller = Controller(0);
    controller.SetCompetition(run.get());
    EXPECT_EQ(Shown(controller), controller.GetCompetitionSheet());
    EXPECT_EQ(controller.GetSheetMode(), kSheetStartList);
    for (uint32_t round = 1; round <= 2; ++round)
    {
        Continue(controller);
        EXPECT_EQ(Jumped(*run, round), 6u) << round;
        EXPECT_TRUE(controller.IsRoundFinished());
        EXPECT_EQ(controller.GetSheetMode(), kSheetRoundResult);
        EXPECT_FALSE(controller.GetCompetitionSheet()->IsWaiting());
        EXPECT_EQ(Shown(controller), controller.GetCompetitionSheet());
        // In the second pass this also covers the continue that left round 1, which must not
        // report the end.
        EXPECT_TRUE(m_events.Take().empty());
        Continue(controller);
    }
    // The last continue ends it: kFinishedEvent, nothing shown.
    EXPECT_EQ(m_events.Take(), std::vector<int32_t>{CMCompetitionController::kFinishedEvent});
    EXPECT_EQ(Shown(controller), nullptr);
}

TEST_F(ControllerTest, CpuJumpsArePacedFromTheStartOfThePreviousJump)
{
    MakeJumpers(4);
    const CMCompetitionSettings settings = competitiontest::Individual(false, 1, {-1});
    auto run = MakeRun(settings, FullHill());
    CMIndividualCompetitionController& controller = Controller(100);
    controller.SetCompetition(run.get());
    Continue(controller);
    // The first jump comes with the click itself; the delay only spaces the jumps after it.
    EXPECT_EQ(Jumped(*run, 1), 1u);
    EXPECT_TRUE(controller.IsCpuRunning());
    EXPECT_TRUE(controller.GetCompetitionSheet()->IsWaiting());
    EXPECT_EQ(controller.GetCompetitionSheet()->GetContinueButton()->GetCaption()->GetText(), u"Wait");
    // Continue while waiting does nothing.
    controller.GetCompetitionSheet()->OnContinue(0);
    Manager()->RunDeferredCalls();
    EXPECT_EQ(Jumped(*run, 1), 1u);
    // 100 ms are not more than 100 ms; the next frame is.
    struct Step
    {
        uint32_t ms;
        // Jumps recorded in total once the frame is over, not the jumps of that frame.
        uint32_t jumped;
    };
    // The time since the last jump adds up over the frames and goes back to zero at a jump: 60 and
    // 40 make 100, which is too little, and 1 more makes 101 and the second jump. The 1 ms beyond
    // the limit is dropped, because otherwise the next 100 would already give the third jump; that
    // comes with the 5 after it, at 105.
    const Step steps[] = {{60, 1}, {40, 1}, {1, 2}, {100, 2}, {5, 3}, {101, 4}};
    for (const Step& step : steps)
    {
        Frame(controller, step.ms);
        EXPECT_EQ(Jumped(*run, 1), step.jumped) << step.ms;
    }
    // No frame is needed after the fourth jump: the frame that records it also ends the CPU run
    // and frees the button.
    EXPECT_FALSE(controller.IsCpuRunning());
    EXPECT_TRUE(controller.IsRoundFinished());
    EXPECT_FALSE(controller.GetCompetitionSheet()->IsWaiting());
}

TEST_F(ControllerTest, AKnockoutRunStopsBeforeAPlayersDuelJump)
{
    // J1 starts last; his opponent jumps right before him.
    MakeJumpers(6, {0});
    const CMCompetitionSettings settings = competitiontest::Individual(false, 2, {-1, -1}, {1});
    auto run = MakeRun(settings, FullHill());
    CMIndividualCompetitionController& controller = Controller(0);
    controller.SetCompetition(run.get());
    // The player's place is looked up in the start order, since the position checked below is an
    // index into that order and not the jumper's number.
    uint32_t humanAt = 0;
    for (uint32_t p = 0; p < run->GetStartOrderCount(); ++p)
        if (run->GetStartOrderEntry(p)->GetSkiJumper()->GetPlayer() != nullptr)
            humanAt = p;
    const CMIndividualResult* human = run->GetStartOrderEntry(humanAt);
    // An assert, because the opponent is dereferenced below.
    ASSERT_NE(human->GetOpponent(), nullptr);
    const CMIndividualResult* opponent = human->GetOpponent();
    Continue(controller);
    // The run stops after the opponent's jump, with the sheet up.
    EXPECT_TRUE(opponent->HasJumped(1));
    EXPECT_FALSE(human->HasJumped(1));
    EXPECT_EQ(Shown(controller), controller.GetCompetitionSheet());
    // The position already points at the player who is to jump next, not at the opponent who has
    // just jumped.
    EXPECT_EQ(controller.GetPosition(), humanAt);
    EXPECT_FALSE(controller.GetCompetitionSheet()->IsWaiting());
    // The next continue opens the jump screen for the player.
    Continue(controller);
    EXPECT_EQ(Shown(controller), controller.GetJumpScreen());
    EXPECT_EQ(controller.GetJumpScreen()->GetEntry(), human);
    EXPECT_TRUE(controller.GetJumpScreen()->IsDuelMode());
    // Close takes everything down.
    controller.Close();
    EXPECT_EQ(Shown(controller), nullptr);
}

// Round 0 is the qualification. All five jump in it, and the limit of 4 leaves four rows on the
// start list of round 1.
TEST_F(ControllerTest, AfterTheQualificationTheNextContinueShowsTheFirstRoundsStartList)
{
    MakeJumpers(5);
    const CMCompetitionSettings settings = competitiontest::Individual(true, 1, {4});
    auto run = MakeRun(settings, FullHill());
    CMIndividualCompetitionController& controller = Controller(0);
    controller.SetCompetition(run.get());
    EXPECT_EQ(run->GetRound(), 0u);
    EXPECT_EQ(Shown(controller), controller.GetQualificationSheet());
    // INFO on one sheet turns both to the hill page, STATS back.
    controller.GetQualificationSheet()->OnInfo(0);
    Manager()->RunDeferredCalls();
    EXPECT_TRUE(controller.GetCompetitionSheet()->IsShowingHillInfo());
    EXPECT_TRUE(controller.GetQualificationSheet()->IsShowingHillInfo());
    controller.GetQualificationSheet()->OnStats(0);
    Manager()->RunDeferredCalls();
    EXPECT_FALSE(controller.GetCompetitionSheet()->IsShowingHillInfo());
    Continue(controller);
    EXPECT_EQ(Jumped(*run, 0), 5u);
    EXPECT_EQ(controller.GetSheetMode(), kSheetRoundResult);
    // This continue only moves the run on to round 1 and puts up the other sheet; a further one
    // would start the jumps.
    Continue(controller);
    EXPECT_EQ(run->GetRound(), 1u);
    EXPECT_EQ(controller.GetSheetMode(), kSheetStartList);
    EXPECT_EQ(Shown(controller), controller.GetCompetitionSheet());
    EXPECT_EQ(controller.GetCompetitionSheet()->GetRows().size(), 4u);
}

TEST_F(ControllerTest, APlayersJumpIsRecordedOnceAndTheSheetFollows)
{
    MakeJumpers(3, {0});
    m_players[0]->SetName(u"Tester");
    const CMCompetitionSettings settings = competitiontest::Individual(false, 1, {-1});
    auto run = MakeRun(settings, FullHill());
    CMIndividualCompetitionController& controller = Controller(0);
    CMCpuInput input;
    // The CPU input takes the place of the keys, so the player's jump runs to its end without
    // anyone pressing one. It is set before the jump screen opens.
    controller.GetJumpScreen()->SetInputForTesting(&input);
    controller.SetCompetition(run.get());
    Continue(controller);
    ASSERT_EQ(Shown(controller), controller.GetJumpScreen());
    CMIndividualJumpScreen& screen = *controller.GetJumpScreen();
    // The limit keeps a jump that never ends from hanging the test: 3600 frames of 17 ms are about
    // 61 seconds of jump time.
    for (int frame = 0; frame < 3600 && !screen.IsScoreHandled(); ++frame)
        Frame(screen, 17);
    ASSERT_TRUE(screen.IsScoreHandled());
    const CMIndividualResult* entry = screen.GetEntry();
    EXPECT_TRUE(entry->HasJumped(1));
    const float points = entry->GetPoints(1);
    // More frames record nothing more.
    Frame(screen, 17);
    EXPECT_EQ(entry->GetPoints(1), points);
    // The player's jump also has to leave statistics for this hill in his profile, found by the
    // hill's id.
    const CMHillStatistics* statistics = m_players[0]->FindStatistics(FullHill()->GetId());
    ASSERT_NE(statistics, nullptr);
    // J1 starts first: the sheet between jumps, then the CPU jumpers.
    controller.OnJumpFinished(0);
    EXPECT_EQ(Shown(controller), controller.GetCompetitionSheet());
    EXPECT_EQ(controller.GetSheetMode(), kSheetRoundRunning);
    EXPECT_FALSE(controller.IsRoundFinished());
    EXPECT_FALSE(controller.GetCompetitionSheet()->IsWaiting());
    // Both jumpers left are CPU jumpers and the delay is 0, so one continue finishes the round: 1
    // jump plus 2 makes the 3 below.
    Continue(controller);
    EXPECT_TRUE(controller.IsRoundFinished());
    EXPECT_EQ(controller.GetSheetMode(), kSheetRoundResult);
    EXPECT_EQ(Jumped(*run, 1), 3u);
}

} // namespace
