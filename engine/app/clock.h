#pragma once

#include <cstdint>
#include <functional>

// A source of raw millisecond readings. The game reads the system's monotonic
// clock; tests hand in sequences of their own.
using CMTimeSource = std::function<uint32_t()>;

// The game clock: a millisecond time that never runs backwards, and a frame
// stamp with the length of the last frame. The window manager ticks it once a
// frame; screens and widgets measure durations against the frame stamp. All
// times are unsigned 32-bit milliseconds that wrap around; differences are
// taken with TimeDiff.
class CMClock
{
public:
    // Reads the system's monotonic clock.
    CMClock();
    explicit CMClock(CMTimeSource source);
    virtual ~CMClock();

    CMClock(const CMClock&) = delete;
    CMClock& operator=(const CMClock&) = delete;

    // Replaces the raw source and re-bases on its first reading; the game
    // time goes on from where it was. For tests.
    void SetTimeSource(CMTimeSource source);

    // One reading of the raw source.
    uint32_t GetRawTime();
    // Milliseconds since the clock was made; never goes back.
    uint32_t GetTime();

    // Frame stamp = now, so that the next delta does not include a long load.
    void ResetFrame();
    // Starts again as a new clock on the same source: game time 0 from the
    // source's current reading, no frame delta. For tests that run many cases
    // on one window manager, each from the same time.
    void Restart();
    // Once a frame: the new frame delta. A frame shorter than 1 ms leaves the
    // stamp where it was, so its time counts into the next delta.
    uint32_t Tick();

    uint32_t GetFrameTime() const { return m_frameTime; }
    uint32_t GetFrameDelta() const { return m_frameDelta; }

    // Milliseconds from a remembered time to the frame stamp, 0 when the time
    // lies after it.
    uint32_t GetElapsed(uint32_t time) const;
    // Milliseconds from a remembered time to now, 0 when the time lies after it.
    uint32_t GetElapsedNow(uint32_t time);

private:
    CMTimeSource m_source;
    uint32_t m_frameTime = 0;
    uint32_t m_frameDelta = 0;
    uint32_t m_lastRawTime = 0;
    uint32_t m_time = 0;
};

// later - earlier, unsigned; 0 when the difference is 0x7FFFFFFF or more (the
// "later" time lies in fact before the earlier one).
uint32_t TimeDiff(uint32_t earlier, uint32_t later);

// Sleeps that many milliseconds as exactly as the system allows. Any thread.
void PreciseSleep(uint32_t milliseconds);

// A millisecond time stamp of the system's monotonic clock. Any thread. Its
// base is not the game clock's.
uint32_t PreciseTime();
