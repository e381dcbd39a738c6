#pragma once

// A value in [0, 1] that follows a target with a limited rate and a limited
// change of rate.
class CMRateLimitedValue
{
public:
    CMRateLimitedValue() = default;
    virtual ~CMRateLimitedValue() = default;

    // Value and rate 0.
    void Reset();
    // The wanted rate (target - value) / dt clamped to [minRate, maxRate]; the
    // rate moves toward it by at most maxChange x dt; the value advances by
    // rate x dt and stays in [0, 1]. A dt of 0 or less changes nothing.
    void Update(float target, float minRate, float maxRate, float maxChange, float dt);

    float GetValue() const { return m_value; }
    float GetRate() const { return m_rate; }

private:
    float m_value = 0.0f;
    float m_rate = 0.0f;
};
