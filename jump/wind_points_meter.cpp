/*
 * Averages the wind along the landing slope, weighted by position, and turns the average into
 * points. Integrate adds to the running sums as the jumper moves and ComputePoints evaluates them,
 * while EstimatePoints walks the whole hill in steps of one metre with sums of its own. Both end
 * in PointsFor, so they share sign and rounding.
 */
#include "jump/wind_points_meter.h"

#include <cmath>

#include "core/text_conversion.h"
#include "hill/hill.h"

#pragma clang fp contract(off)

CMWindPointsMeter::CMWindPointsMeter(const CMHill* hill) : m_lastX(hill->GetTakeoffX()), m_hill(hill) {}

float CMWindPointsMeter::GetWeight(float s) const
{
    // With K 120 the weight changes at 45, 81 and 117 m.
    const float k = static_cast<float>(m_hill->GetK());
    if (s < 0.375f * k)
        return 0.1f;
    if (s < 0.675f * k)
        return 0.2f;
    if (s < 0.975f * k)
        return 0.15f;
    return 0.1f;
}

float CMWindPointsMeter::GetAdjustedWind(float x, float s, const CMVector3& wind) const
{
    // The two branches near the table meet at a = -1, where both give 1; a = -1.5 gives 0.5.
    const float a = wind.x * std::cos(m_hill->GetLandingProfile()->GetExactAngle(x));
    // Near the table a wind up the hill counts the other way.
    if (s < 0.2f * static_cast<float>(m_hill->GetK()))
        return a >= -1.0f ? -a : a + 2.0f;
    return a;
}

void CMWindPointsMeter::Integrate(float x, float dt, const CMVector3& wind)
{
    const CMHillProfile& landing = *m_hill->GetLandingProfile();
    // GetArcLength gets the smaller x first, and a move back up the hill lowers the position.
    if (x >= m_lastX)
        m_position += landing.GetArcLength(m_lastX, x);
    else
        m_position -= landing.GetArcLength(x, m_lastX);
    m_lastX = x;
    const float weight = GetWeight(m_position);
    m_weightedWindSum += GetAdjustedWind(x, m_position, wind) * weight * dt;
    m_weightSum += weight * dt;
}

void CMWindPointsMeter::PointsFor(float weightedSum, float weightSum, float& average, float& points) const
{
    // Needs a weight sum above 0. The points come from the rounded average: 0.5 with a factor of
    // 10 gives -5.
    average = RoundToStep(-(weightedSum / weightSum), 0.01f);
    const float factor = average > 0.0f ? m_hill->GetHeadWindFactor() : m_hill->GetTailWindFactor();
    points = RoundToStep(-average * factor, 0.1f);
}

void CMWindPointsMeter::ComputePoints()
{
    // Without weight the earlier average and points stay.
    if (m_weightSum > 0.0f)
        PointsFor(m_weightedWindSum, m_weightSum, m_averageWind, m_points);
}

float CMWindPointsMeter::EstimatePoints(const CMVector3& wind) const
{
    const uint32_t n = m_hill->GetHs();
    // A hill without size has no flight to estimate.
    if (n == 0)
        return 0.0f;
    const CMHillProfile& landing = *m_hill->GetLandingProfile();
    const float count = static_cast<float>(n);
    float x = m_hill->GetTakeoffX();
    float sum = 0.0f;
    float weightSum = 0.0f;
    for (uint32_t i = 1; i <= n; ++i)
    {
        x = landing.GetXAtDistance(x, 1.0f);
        const float s = static_cast<float>(i);
        const float weight = GetWeight(s);
        // The division by count cancels out in the average.
        sum += weight * GetAdjustedWind(x, s, wind) / count;
        weightSum += weight / count;
    }
    float average = 0.0f;
    float points = 0.0f;
    PointsFor(sum, weightSum, average, points);
    return points;
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
