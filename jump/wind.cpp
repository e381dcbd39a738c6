/*
 * Models the wind in layers that feed one another: a mean kept near a base, a gust kept near the
 * mean, and a current wind that PrepareJump starts at the gust and Step then pulls slowly towards
 * the mean. The draws from m_generator must keep their number and order, or the same seed gives
 * another wind.
 */
#include "jump/wind.h"

#include <cmath>

#include "core/exception.h"

#pragma clang fp contract(off)

namespace
{

constexpr float kTwoPi = 6.28318530717958647692f;

CMVector3 Direction(float angle)
{
    return CMVector3(std::cos(angle), 0.0f, std::sin(angle));
}

void RequireFinite(const CMVector3& wind)
{
    if (!std::isfinite(wind.x) || !std::isfinite(wind.y) || !std::isfinite(wind.z))
        throw CMExceptionInvalidData(u"Invalid wind.");
}

} // namespace

CMWind::CMWind(bool shuffle) : m_generator(shuffle) {}

void CMWind::SetMeanWind(const CMVector3& wind)
{
    RequireFinite(wind);
    m_mean = wind;
    m_base = wind;
    m_random = false;
}

void CMWind::SetCurrentWind(const CMVector3& wind)
{
    RequireFinite(wind);
    m_current = wind;
    m_smoothed = wind;
    m_gust = wind;
    m_random = false;
}

void CMWind::Reseed(uint32_t seed)
{
    m_seed = seed;
    m_generator.Seed(seed);
    // These two draws match the ones DriftGust takes in PrepareJump, so Step goes on from the same
    // generator state as after PrepareJump with this seed. DriftMean does not matter here, as it
    // has a generator of its own.
    m_generator.Uniform(0.0f, 1.0f);
    m_generator.Gaussian();
    m_random = false;
}

void CMWind::Randomize(uint32_t seed)
{
    m_generator.Seed(seed);
    const float angle = m_generator.Uniform(0.0f, kTwoPi);
    const float strength = m_generator.Uniform(0.0f, 2.0f);
    const CMVector3 wind = Direction(angle) * strength;
    m_mean = wind;
    m_base = wind;
    m_gust = wind;
    m_random = true;
}

void CMWind::DriftMean(float x)
{
    CMRandom drift(true);
    drift.SeedFromClock();
    const float angle = drift.Uniform(0.0f, kTwoPi);
    const float a = drift.Gaussian() * x;
    const CMVector3 old = m_mean;
    m_mean += Direction(angle) * a;
    if (m_mean.Length() > 2.0f)
        m_mean = m_mean.Normalized() * 2.0f;
    if ((m_mean - m_base).Length() > 1.0f)
        m_mean = m_base + (m_mean - m_base).Normalized() * 1.0f;
    // The gust takes the change left after both limits, so its offset from the mean stays the
    // same.
    m_gust += m_mean - old;
}

void CMWind::DriftGust(float x)
{
    const float angle = m_generator.Uniform(0.0f, kTwoPi);
    const float b = m_generator.Gaussian();
    m_gust += Direction(angle) * (b * x);
    if ((m_gust - m_mean).Length() > 0.5f)
        m_gust = m_mean + (m_gust - m_mean).Normalized() * 0.5f;
}

void CMWind::NextJumper(uint32_t seed)
{
    m_generator.Seed(seed);
    if (m_variable)
        DriftMean(1.0f);
    DriftGust(1.0f);
}

void CMWind::PrepareJump(uint32_t seed)
{
    m_generator.Seed(seed);
    if (m_variable)
        DriftMean(0.2f);
    DriftGust(0.5f);
    m_seed = seed;
    m_current = m_gust;
    m_smoothed = m_gust;
}

void CMWind::Step(float dt)
{
    const float angle = m_generator.Uniform(0.0f, kTwoPi);
    const float g = 2.0f * m_generator.Gaussian() * dt;
    const float mean = m_mean.Length();
    // SetMeanWind accepts any finite strength, so the mean is limited here as well: a mean of 4
    // m/s is halved.
    if (mean > 2.0f)
        m_mean = m_mean * 2.0f / mean;
    const float current = m_current.Length();
    if (current > 2.5f)
        m_current = m_current * 2.5f / current;
    // These factors act per call and not per second, so another step length changes how fast the
    // wind returns to the mean.
    m_current = (m_current + Direction(angle) * g) * 0.999f + m_mean * 0.001f;
    m_smoothed = m_smoothed * 0.99f + m_current * 0.01f;
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
