#pragma once

#include <cstdint>

// The start countdown: half a second of waiting, then the limit in whole
// seconds to leave the gate.
class CMCountdown
{
public:
    enum State
    {
        kWaiting = 0,
        kRunning = 1,
        kExpired = 2,
        kStopped = 3,
    };

    CMCountdown() = default;
    virtual ~CMCountdown() = default;

    // Waiting, nothing elapsed, the whole limit remaining.
    void Reset();
    void Update(float dt);
    void Stop() { m_state = kStopped; }
    bool IsRunning() const { return m_state == kRunning; }
    bool IsExpired() const { return m_state == kExpired; }
    void SetLimit(uint32_t seconds) { m_limit = seconds; }
    uint32_t GetLimit() const { return m_limit; }
    float GetRemaining() const { return m_remaining; }
    float GetElapsed() const { return m_elapsed; }
    int32_t GetState() const { return m_state; }

private:
    int32_t m_state = kWaiting;
    float m_elapsed = 0.0f;
    float m_remaining = 0.0f;
    uint32_t m_limit = 10;
};
