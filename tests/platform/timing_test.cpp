#include "platform/timing.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/thread_affinity.h"

namespace
{

// Runs `work` on a thread of its own and returns what the schedule of that
// thread gained meanwhile.
template <typename Work>
void MeasureThread(Work work, ThreadSchedule& gained, bool& told)
{
    ThreadSchedule before;
    ThreadSchedule after;
    told = ReadThreadSchedule(before);
    work();
    told = ReadThreadSchedule(after) && told;
    gained.running = after.running - before.running;
    gained.waiting = after.waiting - before.waiting;
}

void Spin(std::chrono::milliseconds length)
{
    const auto end = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < end)
    {
    }
}

// A sleeping thread neither runs nor waits for a processor.
TEST(ThreadScheduleTest, ASleepIsNeitherRunningNorWaiting)
{
    ThreadSchedule gained;
    bool told = false;
    std::thread([&] { MeasureThread([] { SleepMilliseconds(300); }, gained, told); }).join();
    if (!told)
        GTEST_SKIP() << "the system does not tell how it schedules threads";
    EXPECT_LT(gained.running, 0.1);
    EXPECT_LT(gained.waiting, 0.15);
}

// Two threads that work on one processor at once each run about half the
// time and wait for the processor the other half: a busy machine shows as
// waiting, not as running.
TEST(ThreadScheduleTest, TwoThreadsWorkingOnOneProcessorWaitForEachOther)
{
    ThreadSchedule gained[2];
    bool told[2] = {false, false};
    bool pinned[2] = {false, false};
    std::thread threads[2];
    for (int i = 0; i < 2; ++i)
    {
        threads[i] = std::thread(
            [&, i]
            {
                pinned[i] = PinCurrentThreadToLowestProcessor();
                MeasureThread([] { Spin(std::chrono::milliseconds(600)); }, gained[i], told[i]);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    if (!told[0] || !told[1])
        GTEST_SKIP() << "the system does not tell how it schedules threads";
    ASSERT_TRUE(pinned[0] && pinned[1]);
    for (const ThreadSchedule& schedule : gained)
    {
        // Neither thread ever blocks: all of its 600 ms is running or waiting.
        EXPECT_GT(schedule.running + schedule.waiting, 0.5);
        EXPECT_GT(schedule.running, 0.0);
        EXPECT_GT(schedule.waiting, 0.1);
    }
}

} // namespace
