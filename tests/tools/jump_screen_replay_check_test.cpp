// The jump screen's replay check: a computer player's live jump through the
// jump screen, written to memory, loaded and played on a new screen gives
// the same distance and points without one disagreeing step, also when the
// replay is restarted; one flipped checksum raises kReplayMismatchEvent at its step.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tests/jump/screen/jump_screen_test_support.h"
#include "tools/jump_lab/bot_input.h"

namespace
{

using jumpscreentest::EventCounter;
using jumpscreentest::JumpScreenTest;

TEST_F(JumpScreenTest, ALiveJumpReplaysBitForBitAndAFlippedChecksumRaisesSixteen)
{
    CMWind wind(false);
    CMJumpScreen& live = MakeScreen();
    live.SetupCompetition(CompetitionSetup(u"Lindvika-HS104-NOR", wind));
    CMBotInput bot(live.GetSimulation(), 1500.0f, CMBotInput::kTelemarkLeft, true);
    bot.SetSeed(99);
    Begin(live, &bot, 150.0f);
    EXPECT_TRUE(live.GetTargetCaption(0)->IsVisible());
    EventCounter continued;
    live.Connect(CMJumpScreen::kContinueEvent, &continued, &EventCounter::On, 0);
    RunUntilScored(live);
    Frame(live, 17);
    const CMJumpSimulation& played = *live.GetSimulation();
    EXPECT_TRUE(live.IsResultShown());
    EXPECT_TRUE(live.GetReplayHintLabel()->IsVisible());
    EXPECT_FALSE(live.GetTargetCaption(0)->IsVisible());
    EXPECT_EQ(live.GetReplay()->GetLength(), played.GetDistance());
    EXPECT_EQ(live.GetReplay()->GetPoints(), played.GetPoints());
    EXPECT_GT(played.GetDistance(), 50.0f);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_FALSE(live.GetJudgeBox(i)->GetLabel()->GetText().empty());
    const uint32_t recorded = live.GetReplay()->GetFrameCount();
    EXPECT_GT(recorded, 600u);
    EXPECT_LE(recorded, played.GetStepCount());
    // The click after the score continues.
    EXPECT_TRUE(live.OnLeftDown(10.0f, 10.0f, 1, 0));
    Manager()->RunDeferredCalls();
    EXPECT_EQ(continued.steps.size(), 1u);
    EXPECT_FALSE(live.IsJumpLive());

    CMByteBuffer copy;
    live.GetReplay()->Write(nullptr, &copy);
    CMReplay loaded;
    loaded.LoadFromMemory(copy.data(), static_cast<uint32_t>(copy.size()));

    // A new screen plays the loaded record: no kReplayMismatchEvent, the same result.
    CMWind replayWind(false);
    CMJumpScreen& player = MakeScreen();
    player.SetupCompetition(CompetitionSetup(u"Lindvika-HS104-NOR", replayWind));
    EventCounter disagreements;
    disagreements.simulation = player.GetSimulation();
    player.Connect(CMJumpScreen::kReplayMismatchEvent, &disagreements, &EventCounter::On, 0);
    player.BeginReplay(&loaded, true);
    player.OnPlayPressed();
    RunUntilScored(player);
    for (int i = 0; i < 60; ++i)
        Frame(player, 17);
    EXPECT_TRUE(disagreements.steps.empty());
    EXPECT_EQ(player.GetSimulation()->GetDistance(), played.GetDistance());
    EXPECT_EQ(player.GetSimulation()->GetPoints(), played.GetPoints());

    // Restarted on the same screen, the replay plays the same again.
    player.OnRestartPressed();
    RunUntilScored(player);
    EXPECT_TRUE(disagreements.steps.empty());
    EXPECT_EQ(player.GetSimulation()->GetDistance(), played.GetDistance());

    // One flipped checksum raises kReplayMismatchEvent at its step.
    CMReplay damaged;
    damaged.LoadFromMemory(copy.data(), static_cast<uint32_t>(copy.size()));
    std::vector<uint16_t> frames = damaged.GetFrames();
    const uint32_t k = 300;
    damaged.ClearFrames();
    for (uint32_t i = 0; i < frames.size(); ++i)
    {
        const uint16_t f = frames[i];
        damaged.AddFrame(static_cast<int8_t>(f >> 8), (f & 1) != 0, (f & 2) != 0,
                         i == k ? (((f >> 2) & 63u) ^ 1u) : ((f >> 2) & 63u));
    }
    CMWind checkWind(false);
    CMJumpScreen& checker = MakeScreen();
    checker.SetupCompetition(CompetitionSetup(u"Lindvika-HS104-NOR", checkWind));
    EventCounter flipped;
    flipped.simulation = checker.GetSimulation();
    checker.Connect(CMJumpScreen::kReplayMismatchEvent, &flipped, &EventCounter::On, 0);
    checker.BeginReplay(&damaged, false);
    checker.OnPlayPressed();
    for (uint32_t step = 0; step < 400; ++step)
    {
        checker.AdvanceTo(static_cast<float>(step + 1));
        Manager()->RunDeferredCalls();
    }
    ASSERT_EQ(flipped.steps.size(), 1u);
    EXPECT_EQ(flipped.steps[0], k + 1);
}

} // namespace
