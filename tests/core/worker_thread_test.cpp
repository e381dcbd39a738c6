/*
 * Checks the life of a CMWorkerThread: Start runs a body on the thread, and Stop raises the signal
 * which that body polls and returns once the body has ended. Destruction does the same for a
 * worker still running.
 */
#include "core/worker_thread.h"

#include <atomic>

#include <gtest/gtest.h>

namespace
{

TEST(WorkerThread, StopRaisesTheSignalTheBodyWaitsOnAndJoins)
{
    CMWorkerThread worker;
    ASSERT_TRUE(worker.IsValid());
    EXPECT_FALSE(worker.IsRunning());
    worker.Stop(); // nothing runs: returns at once

    std::atomic<int> rounds{0};
    for (int round = 0; round < 2; ++round)
    {
        // A second start finds the signal cleared again.
        std::atomic<bool> sawRaised{false};
        // The body writes to sawRaised by reference, and Stop waits for it before the variable
        // leaves its scope at the end of the round.
        ASSERT_TRUE(worker.Start(
            [&]
            {
                while (!worker.StopSignal().IsRaised())
                    std::this_thread::yield();
                sawRaised = true;
                ++rounds;
            }));
        EXPECT_TRUE(worker.IsRunning());
        worker.Stop();
        EXPECT_FALSE(worker.IsRunning());
        EXPECT_TRUE(sawRaised);
        EXPECT_TRUE(worker.StopSignal().IsRaised());
    }
    EXPECT_EQ(rounds, 2);
}

TEST(WorkerThread, DestructionEndsARunningWorker)
{
    // Declared outside the block so that it outlives the worker, whose destructor runs at the
    // closing brace.
    std::atomic<bool> ended{false};
    {
        CMWorkerThread worker;
        ASSERT_TRUE(worker.Start(
            [&]
            {
                while (!worker.StopSignal().IsRaised())
                    std::this_thread::yield();
                ended = true;
            }));
    }
    EXPECT_TRUE(ended);
}

} // namespace
