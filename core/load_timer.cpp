/*
 * Splits elapsed time among the parts with a stack of running timers, linked through m_outer and
 * topped by gInnermostLoadTimer. Only the top timer gathers time: starting one books the outer
 * timer's time so far, and ending one restarts the outer clock. Timers must therefore end in the
 * reverse order of their start, as scoped objects do.
 */
#include "core/load_timer.h"

namespace
{

bool gLoadTimersCounting = false;
CMLoadTimer* gInnermostLoadTimer = nullptr;
double gLoadPartMilliseconds[CMLoadTimer::kPartCount] = {};

} // namespace

// The switch is copied into m_counting, so a timer that joined the stack also leaves it if
// counting is turned off in between.
CMLoadTimer::CMLoadTimer(Part part) : m_part(part), m_counting(gLoadTimersCounting)
{
    if (!m_counting)
        return;
    m_since = std::chrono::steady_clock::now();
    // The step around this one stops counting until this one ends.
    m_outer = gInnermostLoadTimer;
    if (m_outer != nullptr)
        m_outer->Count(m_since);
    gInnermostLoadTimer = this;
}

CMLoadTimer::~CMLoadTimer()
{
    if (!m_counting)
        return;
    const auto now = std::chrono::steady_clock::now();
    Count(now);
    gInnermostLoadTimer = m_outer;
    // Skips the inner step's time. An outer step from 0 to 10 ms with an inner one from 3 to 7
    // books 3 + 3 ms, the inner one 4.
    if (m_outer != nullptr)
        m_outer->m_since = now;
}

void CMLoadTimer::Count(std::chrono::steady_clock::time_point now)
{
    // Adds to the total, so repeated steps of one part sum up until Reset.
    gLoadPartMilliseconds[m_part] += std::chrono::duration<double, std::milli>(now - m_since).count();
    m_since = now;
}

void CMLoadTimer::SetCounting(bool on)
{
    gLoadTimersCounting = on;
}

void CMLoadTimer::Reset()
{
    for (double& ms : gLoadPartMilliseconds)
        ms = 0.0;
}

double CMLoadTimer::GetMilliseconds(Part part)
{
    return part < kPartCount ? gLoadPartMilliseconds[part] : 0.0;
}
