/*
 * Checks the game clock against a raw counter that each test moves by hand. CMClock is given a
 * lambda that reads a local variable by reference, so assigning the variable moves time without
 * waiting. The clock takes its base from that source when it is built, which is why the variable
 * gets its start value first. The tests cover raw steps backwards, the per-frame times, a change
 * of source and a restart, and then the real system clock and the wrapping TimeDiff.
 */
#include "engine/app/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Reading
{
    uint32_t raw;
    uint32_t time; // the game time expected at this reading
};

// Feeds the raw readings one by one; the first is the clock's base.
void ExpectTimes(const std::vector<Reading>& readings)
{
    // Set before the clock is built so that the first reading becomes the base. The list must not
    // be empty, since front() needs an element.
    uint32_t raw = readings.front().raw;
    CMClock clock([&raw] { return raw; });
    for (const Reading& reading : readings)
    {
        raw = reading.raw;
        EXPECT_EQ(clock.GetTime(), reading.time) << "raw " << reading.raw;
    }
}

} // namespace

TEST(Clock, SmallStepBackHoldsTheTimeUntilTheRawClockCatchesUp)
{
    // 9500 + 1000 is not below 10000, so the old base stays and 10200 gives 200.
    ExpectTimes({{10000, 0}, {9500, 0}, {9800, 0}, {10000, 0}, {10200, 200}});
}

TEST(Clock, LargeStepBackIsTakenAsANewBase)
{
    // 8500 + 1000 is below 10000, so 8500 becomes the base and 9000 gives 500.
    ExpectTimes({{10000, 0}, {8500, 0}, {8510, 10}, {9000, 500}});
}

TEST(Clock, StepBackOfExactlyOneSecondStillWaits)
{
    // 9000 + 1000 is not below 10000: no re-base, the time waits for 10000.
    ExpectTimes({{10000, 0}, {9000, 0}, {9999, 0}, {10005, 5}});
}

// 0xFFFFFFFF gives 0xFF. Then 0x10 becomes the base for that time, so 0x20 gives 0xFF + 0x10 =
// 0x10F.
TEST(Clock, RawWrapIsAbsorbedAsANewBase)
{
    // The step over the wrap itself is lost; the time never goes back.
    ExpectTimes({{0xFFFFFF00u, 0}, {0xFFFFFFFFu, 0xFF}, {0x10, 0xFF}, {0x20, 0x10F}});
}

TEST(Clock, TicksWithinOneMillisecondCountIntoTheNextFrame)
{
    uint32_t raw = 500;
    CMClock clock([&raw] { return raw; });
    EXPECT_EQ(clock.GetFrameTime(), 0u);

    raw = 516;
    EXPECT_EQ(clock.Tick(), 16u);
    EXPECT_EQ(clock.GetFrameTime(), 16u);
    EXPECT_EQ(clock.GetFrameDelta(), 16u);

    // The raw clock has not moved since the last tick, so the delta falls to 0 while the frame
    // time stays.
    EXPECT_EQ(clock.Tick(), 0u);
    EXPECT_EQ(clock.GetFrameTime(), 16u);
    EXPECT_EQ(clock.GetFrameDelta(), 0u);

    raw = 519;
    EXPECT_EQ(clock.Tick(), 3u);
    EXPECT_EQ(clock.GetFrameTime(), 19u);
}

TEST(Clock, ResetFrameLeavesALongLoadOutOfTheNextDelta)
{
    uint32_t raw = 0;
    CMClock clock([&raw] { return raw; });
    raw = 20;
    clock.Tick();
    raw = 5020; // a long load
    // Takes the current time as the frame time, so the next tick measures 5036 - 5020 = 16 and not
    // 5016.
    clock.ResetFrame();
    EXPECT_EQ(clock.GetFrameTime(), 5020u);
    raw = 5036;
    EXPECT_EQ(clock.Tick(), 16u);
}

TEST(Clock, ElapsedTimesAreZeroForTimesAfterTheReference)
{
    uint32_t raw = 0;
    CMClock clock([&raw] { return raw; });
    raw = 100;
    clock.Tick();
    // No tick follows this step. GetElapsed still counts from the frame time, 100 - 40 = 60, while
    // GetElapsedNow reads the clock, 150 - 120 = 30.
    raw = 150;
    EXPECT_EQ(clock.GetElapsed(40), 60u);
    EXPECT_EQ(clock.GetElapsed(120), 0u);
    EXPECT_EQ(clock.GetElapsedNow(120), 30u);
    EXPECT_EQ(clock.GetElapsedNow(200), 0u);
}

TEST(Clock, NewSourceGoesOnFromTheCurrentTime)
{
    uint32_t raw = 1000;
    CMClock clock([&raw] { return raw; });
    raw = 1100;
    EXPECT_EQ(clock.GetTime(), 100u);
    uint32_t other = 7;
    // The 7 read from the new source stands for the 100 already counted, so 17 gives 100 + 10.
    clock.SetTimeSource([&other] { return other; });
    other = 17;
    EXPECT_EQ(clock.GetTime(), 110u);
}

TEST(Clock, ARestartedClockStandsAsANewOne)
{
    uint32_t raw = 1000;
    CMClock clock([&raw] { return raw; });
    raw = 1500;
    clock.Tick();
    raw = 1520;
    clock.Tick();
    raw = 4000;
    clock.Restart();
    EXPECT_EQ(clock.GetTime(), 0u);
    EXPECT_EQ(clock.GetFrameTime(), 0u);
    EXPECT_EQ(clock.GetFrameDelta(), 0u);
    raw = 4016;
    EXPECT_EQ(clock.Tick(), 16u);
    EXPECT_EQ(clock.GetFrameTime(), 16u);
}

TEST(Clock, SystemClockDoesNotRunBackwards)
{
    CMClock clock;
    const uint32_t first = clock.GetTime();
    const uint32_t second = clock.GetTime();
    EXPECT_LE(first, second);
    // The bound holds only if both calls come within a second of the clock's construction.
    EXPECT_LT(second, 1000u);
    const uint32_t before = PreciseTime();
    // The newer time is passed as the earlier one, so the result is 0 even if time passed between
    // the two calls.
    EXPECT_EQ(TimeDiff(PreciseTime(), before), 0u);
}

TEST(Clock, TimeDiff)
{
    struct Case
    {
        uint32_t earlier;
        uint32_t later;
        uint32_t difference;
    };
    // The difference is taken modulo 2^32: 0x10 - 0xFFFFFFF0 = 32. From 0x7FFFFFFF upwards it
    // counts as a step back and gives 0.
    const Case cases[] = {
        {100, 50, 0}, {0xFFFFFFF0u, 0x10, 32}, {5, 5, 0}, {0, 0x7FFFFFFEu, 0x7FFFFFFEu}, {0, 0x7FFFFFFFu, 0},
        {10, 9, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TimeDiff(c.earlier, c.later), c.difference) << c.earlier << " -> " << c.later;
    }
}
