/*
 * Checks that CMLoadTimer charges the time between its construction and destruction to a step, and
 * that nested timers do not count the same time twice. The totals and the counting switch are
 * static, so the fixture resets them around each test.
 */
#include "core/load_timer.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace
{

void SleepMs(int ms)
{
    // Sleeps at least this long, perhaps longer, so the tests can rely on lower bounds only.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class LoadTimerTest : public ::testing::Test
{
protected:
    void SetUp() override { CMLoadTimer::Reset(); }
    void TearDown() override
    {
        // Other tests expect counting to be off when they start.
        CMLoadTimer::SetCounting(false);
        CMLoadTimer::Reset();
    }
};

TEST_F(LoadTimerTest, NothingIsCountedUnlessCountingIsOn)
{
    {
        const CMLoadTimer timer(CMLoadTimer::kHillModel);
        SleepMs(5);
    }
    EXPECT_EQ(CMLoadTimer::GetMilliseconds(CMLoadTimer::kHillModel), 0.0);
}

// The parts add up to the whole: a step timed inside another is counted
// only for itself, and the outer one goes on counting after it.
TEST_F(LoadTimerTest, AnInnerStepIsTakenOutOfTheOuterOne)
{
    CMLoadTimer::SetCounting(true);
    const auto start = std::chrono::steady_clock::now();
    {
        const CMLoadTimer outer(CMLoadTimer::kScenery);
        SleepMs(20);
        {
            const CMLoadTimer inner(CMLoadTimer::kTextures);
            SleepMs(40);
        }
        SleepMs(20);
    }
    const double whole =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double scenery = CMLoadTimer::GetMilliseconds(CMLoadTimer::kScenery);
    const double textures = CMLoadTimer::GetMilliseconds(CMLoadTimer::kTextures);
    EXPECT_GE(textures, 40.0);
    EXPECT_GE(scenery, 40.0);
    // For example, with whole at 81 ms and textures at 40.5, scenery is about 40.5, below the
    // limit of 42. Counting the inner step twice would give about 81.
    EXPECT_LT(scenery, whole - 39.0) << "the inner step's time stays out of the outer one";
    EXPECT_LE(scenery + textures, whole + 0.5);

    CMLoadTimer::Reset();
    EXPECT_EQ(CMLoadTimer::GetMilliseconds(CMLoadTimer::kScenery), 0.0);
    EXPECT_EQ(CMLoadTimer::GetMilliseconds(CMLoadTimer::kTextures), 0.0);
}

} // namespace
