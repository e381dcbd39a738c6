/*
 * Reads the monotonic clock, the thread's CPU clock and its scheduler statistics, and sleeps
 * against that same monotonic clock, so setting the wall clock does not disturb readings or
 * sleeps.
 */
#include "platform/timing.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

uint32_t ReadMonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t milliseconds =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // Keeps the low 32 bits, which start over after about 49.7 days; the unsigned difference of
    // two readings stays right across one wrap.
    return static_cast<uint32_t>(milliseconds);
}

void SleepMilliseconds(uint32_t milliseconds)
{
    if (milliseconds == 0)
    {
        return;
    }
    // An absolute deadline keeps the total right when a signal interrupts.
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(milliseconds / 1000u);
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000u) * 1000000L;
    // Both parts are below one second, so one carry is enough: 0.7 s plus 1500 ms makes 1 s and
    // 1200000000 ns, then 2 s and 200000000 ns.
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    // The error number is the return value here, not errno; only an interruption repeats the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
    {
    }
}

double ReadThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool ReadThreadSchedule(ThreadSchedule& schedule)
{
    schedule = ThreadSchedule();
    // Nanoseconds on a processor, then waiting on a run queue.
    std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
    if (file == nullptr)
        return false;
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    const bool read = std::fscanf(file, "%llu %llu", &running, &waiting) == 2;
    std::fclose(file);
    if (!read)
        return false;
    schedule.running = static_cast<double>(running) * 1e-9;
    schedule.waiting = static_cast<double>(waiting) * 1e-9;
    return true;
}
