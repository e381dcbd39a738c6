/*
 * Turns raw millisecond readings into a game time that holds still when the source steps back.
 * GetTime adds each forward step to m_time, and Tick measures a frame from the last stamp to that
 * time. The constructor takes its base reading before the first stamp, since GetTime compares the
 * reading with m_lastRawTime.
 */
#include "engine/app/clock.h"

#include <utility>

#include "platform/timing.h"

CMClock::CMClock() : CMClock(CMTimeSource(&ReadMonotonicMilliseconds)) {}

CMClock::CMClock(CMTimeSource source) : m_source(std::move(source))
{
    m_lastRawTime = GetRawTime();
    ResetFrame();
}

CMClock::~CMClock() = default;

void CMClock::SetTimeSource(CMTimeSource source)
{
    m_source = std::move(source);
    // Re-basing here keeps the gap between the two sources out of m_time.
    m_lastRawTime = GetRawTime();
}

uint32_t CMClock::GetRawTime()
{
    return m_source();
}

uint32_t CMClock::GetTime()
{
    const uint32_t raw = GetRawTime();
    if (raw > m_lastRawTime)
    {
        m_time += raw - m_lastRawTime;
        m_lastRawTime = raw;
    }
    // A raw clock that went back by more than a second is taken as a new base;
    // a smaller step back just holds the game time until it has caught up.
    if (raw + 1000u < m_lastRawTime)
    {
        // A source going from 5000 to 3000 adds nothing now, and 3010 then adds 10.
        m_lastRawTime = raw;
    }
    return m_time;
}

void CMClock::ResetFrame()
{
    m_frameTime = GetTime();
}

void CMClock::Restart()
{
    m_time = 0;
    m_frameDelta = 0;
    m_lastRawTime = GetRawTime();
    ResetFrame();
}

uint32_t CMClock::Tick()
{
    const uint32_t now = GetTime();
    m_frameDelta = TimeDiff(m_frameTime, now);
    if (m_frameDelta != 0)
    {
        m_frameTime = now;
    }
    return m_frameDelta;
}

uint32_t CMClock::GetElapsed(uint32_t time) const
{
    return TimeDiff(time, m_frameTime);
}

uint32_t CMClock::GetElapsedNow(uint32_t time)
{
    return TimeDiff(time, GetTime());
}

uint32_t TimeDiff(uint32_t earlier, uint32_t later)
{
    const uint32_t difference = later - earlier;
    // With earlier 105 and later 100 the subtraction wraps to 0xFFFFFFFB, so the result is 0.
    return difference >= 0x7FFFFFFFu ? 0u : difference;
}

void PreciseSleep(uint32_t milliseconds)
{
    SleepMilliseconds(milliseconds);
}

uint32_t PreciseTime()
{
    return ReadMonotonicMilliseconds();
}
