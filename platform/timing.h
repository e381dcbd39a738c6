#pragma once

#include <cstdint>

// The system's monotonic clock in milliseconds, wrapping at 2^32 like a 32-bit
// millisecond timer.
uint32_t ReadMonotonicMilliseconds();

// Sleeps at least that many milliseconds (as exact as the system allows);
// interruptions by signals do not shorten it.
void SleepMilliseconds(uint32_t milliseconds);

// Processor time the calling thread has used, in seconds (for benchmarks:
// what a frame costs the thread itself, apart from helper threads).
double ReadThreadCpuSeconds();

// How the system has run the calling thread since it started, in seconds:
// on a processor, and ready to run but kept waiting for one (the machine
// busy with other work). False, with both 0, when the system does not tell.
struct ThreadSchedule
{
    double running = 0.0;
    double waiting = 0.0;
};
bool ReadThreadSchedule(ThreadSchedule& schedule);
