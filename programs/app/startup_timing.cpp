#include "programs/app/startup_timing.h"

#include <chrono>
#include <cstdio>

#include "platform/process.h"

namespace
{

bool gStartupTiming = false;
// The process age is counted in clock ticks (10 ms); the steps are timed
// from the steady clock against the age taken once at the entry.
double gAgeAtEnable = 0.0;
std::chrono::steady_clock::time_point gEnabledAt;

} // namespace

void EnableStartupTiming()
{
    gStartupTiming = true;
    gEnabledAt = std::chrono::steady_clock::now();
    gAgeAtEnable = platform::GetProcessAgeMilliseconds();
    std::printf("step-ms entry %.1f\n", gAgeAtEnable);
    std::fflush(stdout);
}

bool IsStartupTimingEnabled()
{
    return gStartupTiming;
}

void MarkStartupStep(const char* name)
{
    if (!gStartupTiming)
        return;
    const double ms =
        gAgeAtEnable +
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gEnabledAt).count();
    std::printf("step-ms %s %.1f\n", name, ms);
    std::fflush(stdout);
}
