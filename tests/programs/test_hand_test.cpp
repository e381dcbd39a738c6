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
    for (const char* plan :
         {"10 jump", "10 move 1 2", "x press", "10 press now", "10 press right now", "10 move 1 2 3 4"})
    {
        CMTestHand hand;
        std::string error;
        EXPECT_FALSE(hand.Parse(std::string("0 press, ") + plan, error)) << plan;
        EXPECT_EQ(error, std::string(" ") + plan);
        EXPECT_TRUE(hand.IsDone());
        EXPECT_TRUE(AdvanceTo(hand, 1000).empty());
    }
}

} // namespace
