/*
 * Collects time-weighted samples of a jump and turns them into one judge's mark. Samples from the
 * take-off, flight, landing preparation and landing go into running statistics and timers;
 * Evaluate then takes a flight, a landing and a fall deduction from 20. Reset must come before
 * each new jump, since it clears the sums and seeds the random noise. A separate function picks
 * the highest and lowest of the judges' marks.
 */
#include "jump/judge.h"

#include <cfloat>
#include <cmath>

#include "core/text_conversion.h"

#pragma clang fp contract(off)

namespace
{

// The constants the marks were tuned with, as doubles of their float values.
constexpr double k3_33 = 3.3333332008785725;
constexpr double k5 = 4.999999925494195;
constexpr double k6_67 = 6.666666401757145;

double Clamp01(double value)
{
    // NaN becomes 0, so an undefined measurement costs nothing instead of spoiling the whole mark.
    return value < 0.0 || std::isnan(value) ? 0.0 : value > 1.0 ? 1.0 : value;
}

double ClampTo(double low, double high, double value)
{
    return value < low || std::isnan(value) ? low : value > high ? high : value;
}

// A deduction with the judge's own noise, to half points within [0, 5].
double Rounded(double deduction, float noise)
{
    // Adding 0.25 before the floor rounds to the nearest half: 1.3 without noise gives floor(3.1)
    // / 2 = 1.5. The noise can shift a deduction by at most 2 points.
    return ClampTo(0.0, 5.0, std::floor((deduction + ClampTo(-2.0, 2.0, 0.2 * noise) + 0.25) * 2.0) / 2.0);
}

} // namespace

CMRunningStats::CMRunningStats()
{
    Reset();
}

void CMRunningStats::Reset()
{
    m_totalWeight = 0.0f;
    m_weightedSum = 0.0f;
    m_weightedAbsSum = 0.0f;
    // The extremes start at the opposite ends of the float range so that the first sample replaces
    // both. With no samples they keep these values, and the deductions that use them clamp to 0.
    m_maximum = -FLT_MAX;
    m_minimum = FLT_MAX;
    m_weightedAbsRateSum = 0.0f;
    m_lastValue = 0.0f;
}

void CMRunningStats::Add(float weight, float value)
{
    m_totalWeight += weight;
    m_weightedSum += weight * value;
    m_weightedAbsSum += weight * std::fabs(value);
    m_maximum = Max(m_maximum, value);
    m_minimum = Min(m_minimum, value);
    // The weight is a time step and must not be zero. The first sample is compared with 0, so a
    // value that starts at 0.2 already counts as a change of 0.2.
    const float rate = (value - m_lastValue) / weight;
    m_weightedAbsRateSum += weight * std::fabs(rate);
    m_lastValue = value;
}

float CMRunningStats::Mean() const
{
    return m_totalWeight > 0.0f ? m_weightedSum / m_totalWeight : 0.0f;
}

float CMRunningStats::MeanAbs() const
{
    return m_totalWeight > 0.0f ? m_weightedAbsSum / m_totalWeight : 0.0f;
}

float CMRunningStats::MeanAbsRate() const
{
    return m_totalWeight > 0.0f ? m_weightedAbsRateSum / m_totalWeight : 0.0f;
}

CMJudge::CMJudge() : m_random(false)
{
    Reset(0);
}

void CMJudge::Reset(uint32_t seed)
{
    m_evaluated = false;
    m_counted = false;
    m_fallSeen = false;
    m_invalid = false;
    m_fallTime = 0.0f;
    m_flightTime = 0.0f;
    m_landingPreparationTime = 0.0f;
    m_landingTime = 0.0f;
    m_landingPreparationValue = 0.0f;
    m_takeoffLeftTime = 0.0f;
    m_takeoffRightTime = 0.0f;
    m_lastTimeToEdge = 0.0f;
    m_lastPushRate = 0.0f;
    m_mark = 0.0f;
    m_random.Seed(seed);
    for (CMRunningStats* stats : {&m_smoothedLean, &m_yaw, &m_roll, &m_skiPitch, &m_spread, &m_leftFootAngle,
                                  &m_rightFootAngle, &m_lateral})
        stats->Reset();
}

void CMJudge::AddTakeoffSample(float dt, bool left, bool right, float timeToEdge, float pushRate)
{
    if (left)
        m_takeoffLeftTime += dt;
    if (right)
        m_takeoffRightTime += dt;
    m_lastTimeToEdge = timeToEdge;
    m_lastPushRate = pushRate;
}

void CMJudge::AddFlightSample(float dt, float smoothedLean, float yaw, float roll, float skiPitch)
{
    m_flightTime += dt;
    m_smoothedLean.Add(dt, smoothedLean);
    m_yaw.Add(dt, yaw);
    m_roll.Add(dt, roll);
    m_skiPitch.Add(dt, skiPitch);
}

void CMJudge::AddLandingPreparationSample(float dt, float yaw, float roll, float skiPitch)
{
    // Yaw, roll and ski pitch go on in the flight's statistics, but the lean and m_flightTime do
    // not, so preparation samples alone do not count as a flight.
    m_landingPreparationTime += dt;
    m_yaw.Add(dt, yaw);
    m_roll.Add(dt, roll);
    m_skiPitch.Add(dt, skiPitch);
}

void CMJudge::AddLandingSample(float dt, float spread, float lateral, float leftFootAngle,
                               float rightFootAngle)
{
    m_landingTime += dt;
    // The spread only counts in the first second of the landing.
    if (m_landingTime <= 1.0f)
        m_spread.Add(dt, spread);
    m_lateral.Add(dt, lateral);
    m_leftFootAngle.Add(dt, leftFootAngle);
    m_rightFootAngle.Add(dt, rightFootAngle);
}

double CMJudge::FlightDeduction()
{
    // Without a flight the deduction is the full 5 and no noise is drawn. Past this point the
    // lean's total weight is above zero, which the division below needs.
    if (!(m_flightTime > 0.0f))
        return 5.0;
    double a = 0.0;
    // The take-off: both legs together, a strong push, and its end at the edge.
    a += 2.0 * std::min(1.0, std::fabs(m_takeoffLeftTime - m_takeoffRightTime) * k3_33);
    // A push rate of 9 or more costs nothing; 4.5 costs 1.5 points.
    a += 3.0 * std::max(0.0, 1.0 - m_lastPushRate * 0.11111111f);
    // An end between -0.05 and 0 is free. Outside that band the cost reaches 3 points after
    // another 0.2: -0.15 costs 1.5.
    if (m_lastTimeToEdge < -0.05f)
        a += 3.0 * Clamp01(std::fabs(m_lastTimeToEdge + 0.05f) * k5);
    if (m_lastTimeToEdge > 0.0f)
        a += 3.0 * Clamp01(m_lastTimeToEdge * k5);
    // The flight: yaw and roll, steadiness of the lean and the skis' pitch.
    a += Clamp01((m_yaw.MeanAbs() - 0.05f) * 2.0f);
    a += Clamp01((m_roll.MeanAbs() - 0.05f) * 2.0f);
    a += Clamp01(-2.0f * (m_yaw.GetMinimum() + 0.1f));
    a += Clamp01(-2.0f * (m_roll.GetMinimum() + 0.05f));
    a += Clamp01(2.0f * (m_yaw.GetMaximum() - 0.1f));
    a += Clamp01(2.0f * (m_roll.GetMaximum() - 0.05f));
    a += Clamp01(m_yaw.MeanAbsRate() - 0.2f);
    a += Clamp01(m_roll.MeanAbsRate() - 0.1f);
    // The lean's rate includes its first rise from 0, which adds maximum / time to the mean.
    // Subtracting that, up to a lean of 0.6, leaves the unsteadiness: a smooth rise to 0.5 over 4
    // seconds gives 0.125 - 0.125 = 0.
    a += 3.0 * Clamp01((m_smoothedLean.MeanAbsRate() -
                        Min(0.6f, m_smoothedLean.GetMaximum()) / m_smoothedLean.GetTotalWeight() - 0.13f) *
                       2.857142925);
    a += 3.0 * Clamp01((std::fabs(m_smoothedLean.Mean() - 0.45f) - 0.03f) * k6_67);
    a += 3.0 * Clamp01((m_skiPitch.MeanAbs() - 0.2f) * k3_33);
    // The landing command: not too late, not too early.
    const float b = Max(m_landingPreparationValue, m_landingPreparationTime);
    // The larger of the two values counts: 0.25 costs 1 point, and 0.5 or more nothing here.
    if (b < 0.5f)
        a += 2.0 * std::min(1.0, (0.5 - b) * 2.0);
    if (m_landingPreparationValue > 0.8f)
        a += 3.0 * std::min(1.0, (b - 0.8) * 0.6666667f);
    return Rounded(a, m_random.Gaussian());
}

double CMJudge::LandingDeduction()
{
    // A mean spread from 0.4 to 0.5 is free, and a minimum below 0.3 adds up to half a point. A
    // landing without samples has a mean of 0 and so pays the full 2 points.
    double l = 2.0 * Clamp01((std::fabs(m_spread.Mean() - 0.45f) - 0.05f) * k3_33) +
               0.5 * Clamp01(1.0f - 3.3333333f * m_spread.GetMinimum());
    // The three spread terms could reach 3.5 together; the clamp holds them to 2 before the other
    // faults are added.
    l = ClampTo(0.0, 2.0, l + Clamp01((m_spread.GetMaximum() - 0.5f) * 6.6666665f));
    l += 0.5 * Clamp01((m_lateral.GetMaximum() - 0.25f) * 2.0f);
    l += 0.5 * Clamp01((std::fabs(m_lateral.Mean() - 0.2f) - 0.05f) * 2.0f);
    l += 0.5 * Clamp01((0.15f - m_lateral.GetMinimum()) * 2.0f);
    // Each foot pays separately for turning either way beyond 0.05, up to 1 point per direction,
    // reached at 0.55.
    l += Clamp01((m_leftFootAngle.GetMaximum() - 0.05f) * 2.0f);
    l += Clamp01((m_rightFootAngle.GetMaximum() - 0.05f) * 2.0f);
    l += Clamp01((-m_leftFootAngle.GetMinimum() - 0.05f) * 2.0f);
    l += Clamp01((-m_rightFootAngle.GetMinimum() - 0.05f) * 2.0f);
    return Rounded(l, m_random.Gaussian());
}

void CMJudge::Evaluate()
{
    // An invalid jump gets 0 without any random draw, and here any fall time at all marks the fall
    // as seen.
    if (m_invalid)
    {
        m_mark = 0.0f;
        if (m_fallTime > 0.0f)
            m_fallSeen = true;
        m_evaluated = true;
        return;
    }
    // The draws: the flight's noise (only after a flight), the landing's,
    // then the fall.
    const double flight = FlightDeduction();
    // Kept as a statement of its own: inside one expression the two calls could run in either
    // order and swap their noise for the same seed.
    const double landing = LandingDeduction();
    const float u = m_random.Uniform(0.0f, 0.5f);
    double fall = 0.0;
    // The fall time sets the chance that this judge sees the fall: 0.2 gives 40 percent, and
    // anything above 0.5 is certain.
    if (u < m_fallTime)
    {
        m_fallSeen = true;
        fall = 7.0;
    }
    // The fall is already 0 or 7, and the rounding keeps both. With all deductions at their limit
    // the mark is 20 - 5 - 5 - 7 = 3.
    m_mark = static_cast<float>((20.0 - flight - landing) -
                                ClampTo(0.0, 7.0, std::floor((fall + 0.25) * 2.0) / 2.0));
    m_evaluated = true;
}

void FindDroppedMarks(const float (&marks)[kJudgeCount], int& highest, int& lowest)
{
    highest = 0;
    lowest = 0;
    for (int i = 1; i < kJudgeCount; ++i)
    {
        // The strict comparisons keep the earliest index among equal marks.
        if (marks[i] > marks[highest])
            highest = i;
        if (marks[i] < marks[lowest])
            lowest = i;
    }
    // The indices agree only when all marks are equal; two different ones are then chosen so that
    // two marks are still dropped.
    if (highest == lowest)
    {
        lowest = 0;
        highest = 1;
    }
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
