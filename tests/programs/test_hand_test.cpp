// The process tests' hand: its plan read, its motion given in whole counts
// as time goes on, its button changes in order and after the motion made
// before them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "programs/app/test_hand.h"

namespace
{

struct Report
{
    int32_t dx;
    int32_t dy;
    uint32_t buttons;
    uint32_t at;
    bool operator==(const Report& other) const
    {
        return dx == other.dx && dy == other.dy && buttons == other.buttons && at == other.at;
    }
};

std::vector<Report> AdvanceTo(CMTestHand& hand, uint32_t to)
{
    std::vector<Report> reports;
    hand.Advance(to,
                 [&](int32_t dx, int32_t dy, uint32_t buttons, uint32_t at) {
                     reports.push_back({dx, dy, buttons, at});
                 });
    return reports;
}

TEST(TestHand, SpreadsAMoveEvenlyInWholeCounts)
{
    CMTestHand hand;
    std::string error;
    ASSERT_TRUE(hand.Parse("100 move 3 -10 1000", error)) << error;
    EXPECT_TRUE(AdvanceTo(hand, 99).empty());
    int32_t x = 0;
    int32_t y = 0;
    for (uint32_t t = 100; t <= 1100; t += 7)
    {
        for (const Report& report : AdvanceTo(hand, t))
        {
            x += report.dx;
            y += report.dy;
            EXPECT_LE(report.dy, 0);
        }
        // Never ahead of the even spread, never a count behind it.
        const double part = (t - 100) / 1000.0;
        EXPECT_NEAR(y, -10.0 * part, 0.5 + 1e-9) << t;
    }
    for (const Report& report : AdvanceTo(hand, 1100))
        y += report.dy, x += report.dx;
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -10);
    EXPECT_TRUE(hand.IsDone());
}

TEST(TestHand, ButtonsChangeInOrderAfterTheMotionBeforeThem)
{
    CMTestHand hand;
    std::string error;
    ASSERT_TRUE(hand.Parse("0 move 0 10 100, 50 press, 60 release", error)) << error;
    // One late look: the motion up to the press, the press, the motion
    // while held, the release, then the rest of the motion, each at its
    // own time.
    const std::vector<Report> reports = AdvanceTo(hand, 200);
    const std::vector<Report> expected = {
        {0, 5, 0, 50}, {0, 0, 1, 50}, {0, 1, 1, 60}, {0, 0, 0, 60}, {0, 4, 0, 200}};
    EXPECT_EQ(reports, expected);
    EXPECT_TRUE(hand.IsDone());
    EXPECT_EQ(hand.GetButtons(), 0u);
}

TEST(TestHand, BothButtonsHeldTogether)
{
    CMTestHand hand;
    std::string error;
    ASSERT_TRUE(hand.Parse("0 press, 0 press right, 20 release, 30 release right", error)) << error;
    const std::vector<Report> expected = {{0, 0, 1, 0}, {0, 0, 3, 0}, {0, 0, 2, 20}, {0, 0, 0, 30}};
    EXPECT_EQ(AdvanceTo(hand, 100), expected);
    EXPECT_TRUE(hand.IsDone());
}

TEST(TestHand, OverlappingMovesAddUp)
{
    CMTestHand hand;
    std::string error;
    ASSERT_TRUE(hand.Parse("0 move 0 4 0, 0 move 2 6 0", error)) << error;
    const std::vector<Report> expected = {{2, 10, 0, 0}};
    EXPECT_EQ(AdvanceTo(hand, 0), expected);
}

TEST(TestHand, AnActionItCannotReadLeavesNoPlan)
{
    for (const char* plan : {"10 jump", "10 move 1 2", "x press", "10 press now", "10 press right now",
                             "10 move 1 2 3 4", "-5 press", "edge press", "gate 10 press", "touchdown -650",
                             "10 lean 1.5 100", "10 lean 0.5", "10 lean -0.1 10"})
    {
        CMTestHand hand;
        std::string error;
        EXPECT_FALSE(hand.Parse(std::string("0 press, ") + plan, error)) << plan;
        EXPECT_EQ(error, std::string(" ") + plan);
        EXPECT_TRUE(hand.IsDone());
        EXPECT_TRUE(AdvanceTo(hand, 1000).empty());
    }
}

CMJumpCue Cue(int32_t phase, float toEdge, float toTouchdown)
{
    CMJumpCue cue;
    cue.serial = 1;
    cue.phase = phase;
    cue.secondsToEdge = toEdge;
    cue.secondsToTouchdown = toTouchdown;
    return cue;
}

// Actions counted from the edge wait for a picture that shows it coming;
// each newer picture foresees it again until the hand acts on it, and then
// the moment stays.
TEST(TestHand, TheEdgeIsForeseenAgainUntilTheHandActs)
{
    CMTestHand hand;
    std::string error;
    ASSERT_TRUE(
        hand.Parse("0 press, 100 release, edge -224 press, edge 40 release, edge 0 move 0 8 50", error))
        << error;
    EXPECT_EQ(AdvanceTo(hand, 900).size(), 2u);
    EXPECT_FALSE(hand.IsDone());
    // Still standing at the gate: nothing shown.
    hand.See(Cue(0, 10.0f, 10.0f), 900, 905);
    EXPECT_TRUE(AdvanceTo(hand, 5000).empty());
    hand.See(Cue(1, 0.8f, 10.0f), 5000, 5005);
    EXPECT_TRUE(AdvanceTo(hand, 5500).empty());
    // Faster than foreseen: the edge at 5800 rather than 5800 + 0.3 s.
    hand.See(Cue(1, 0.3f, 10.0f), 5500, 5505);
    hand.See(Cue(1, 0.2f, 10.0f), 5600, 5605);
    const std::vector<Report> pressed = {{0, 0, 1, 5576}};
    EXPECT_EQ(AdvanceTo(hand, 5600), pressed);
    // Acted on: a later picture no longer moves the rest.
    hand.See(Cue(1, 0.5f, 10.0f), 5700, 5705);
    const std::vector<Report> rest = {{0, 6, 1, 5840}, {0, 0, 0, 5840}, {0, 2, 0, 6000}};
    EXPECT_EQ(AdvanceTo(hand, 6000), rest);
    EXPECT_TRUE(hand.IsDone());
    EXPECT_EQ(hand.TakeSeen(), std::vector<std::string>{"hand sees the edge at 5800 ms"});
    EXPECT_TRUE(hand.TakeSeen().empty());
}

// A moment the hand only learns of once it has passed (the flight ended
// before the slope was foreseen) is taken as now: the actions follow at once
// in their order.
TEST(TestHand, AMomentSeenOnlyOncePassedIsTakenAsNow)
{
    CMTestHand hand;
    std::string error;
    ASSERT_TRUE(hand.Parse("touchdown -650 press, touchdown -550 release", error)) << error;
    hand.See(Cue(3, 10.0f, 10.0f), 7000, 7001);
    EXPECT_TRUE(AdvanceTo(hand, 7100).empty());
    hand.See(Cue(4, 10.0f, 10.0f), 7100, 7110);
    const std::vector<Report> expected = {{0, 0, 1, 7110}, {0, 0, 0, 7210}};
    EXPECT_EQ(AdvanceTo(hand, 7300), expected);
    EXPECT_TRUE(hand.IsDone());
}

CMJumpCue FlightCue(uint32_t serial, int32_t phase, float lean)
{
    CMJumpCue cue = Cue(phase, 10.0f, 10.0f);
    cue.serial = serial;
    cue.flightLean = lean;
    return cue;
}

// While its lean actions last, each new picture of the flight gets the
// counts that make up what it shows short of the wanted lean, less those
// already given that the picture cannot show yet; a picture seen again, one
// of another phase and one past the last lean action get nothing.
TEST(TestHand, TheHandCorrectsTheLeanThePictureShows)
{
    CMTestHand hand;
    std::string error;
    ASSERT_TRUE(hand.Parse("100 lean 0.2 0, 100 lean 0.44 1000", error)) << error;
    hand.See(FlightCue(1, 3, 0.2f), 100, 101);
    EXPECT_TRUE(AdvanceTo(hand, 150).empty());
    // Halfway up the ramp (0.32) the picture still shows 0.2: 5 counts.
    hand.See(FlightCue(2, 3, 0.2f), 600, 601);
    EXPECT_EQ(AdvanceTo(hand, 610), (std::vector<Report>{{0, 5, 0, 610}}));
    // A picture from before those counts: nothing more.
    hand.See(FlightCue(3, 3, 0.2f), 605, 611);
    hand.See(FlightCue(3, 3, 0.0f), 605, 612);
    hand.See(FlightCue(4, 4, 0.0f), 605, 613);
    EXPECT_TRUE(AdvanceTo(hand, 620).empty());
    // Past what is wanted (0.344): pushed back.
    hand.See(FlightCue(5, 3, 0.38f), 700, 701);
    EXPECT_EQ(AdvanceTo(hand, 710), (std::vector<Report>{{0, -2, 0, 710}}));
    EXPECT_FALSE(hand.IsDone());
    hand.See(FlightCue(6, 3, 0.1f), 1200, 1201);
    EXPECT_TRUE(AdvanceTo(hand, 1300).empty());
    EXPECT_TRUE(hand.IsDone());
}

} // namespace
