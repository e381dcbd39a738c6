#include "jump/rate_limited_value.h"

#include "core/text_conversion.h"

#pragma clang fp contract(off)

void CMRateLimitedValue::Reset()
{
    m_value = 0.0f;
    m_rate = 0.0f;
}

void CMRateLimitedValue::Update(float target, float minRate, float maxRate, float maxChange, float dt)
{
    // No time passed: no rate to want, and no division by it.
    if (!(dt > 0.0f))
        return;
    const float desired = Clamp(minRate, maxRate, (target - m_value) / dt);
    if (desired > m_rate)
        m_rate = Min(desired, m_rate + maxChange * dt);
    else
        m_rate = Max(desired, m_rate - maxChange * dt);
    m_value = Clamp(0.0f, 1.0f, m_value + m_rate * dt);
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
