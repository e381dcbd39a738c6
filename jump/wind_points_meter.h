#pragma once

#include "core/vector.h"

class CMHill;

// Wind compensation: the wind along the landing slope that the jumper meets
// from the take-off push to the touchdown, weighted by where on the landing
// hill it blows, averaged and turned into points by the hill's head- and
// tail-wind factors. A head wind (average above 0) costs points.
class CMWindPointsMeter
{
public:
    // The hill is borrowed.
    explicit CMWindPointsMeter(const CMHill* hill);
    virtual ~CMWindPointsMeter() = default;

    // Adds the wind at the jumper's x over dt.
    void Integrate(float x, float dt, const CMVector3& wind);
    // The average and the points of what was integrated (nothing without weight).
    void ComputePoints();
    // The points a flight over the whole hill size in this constant wind
    // would get; the meter's own values do not change. 0 on a hill of HS 0.
    float EstimatePoints(const CMVector3& wind) const;

    float GetPoints() const { return m_points; }
    float GetAverageWind() const { return m_averageWind; }
    float GetPosition() const { return m_position; }

    // The weight of the wind at s metres along the landing hill.
    float GetWeight(float s) const;
    // The wind along the slope at x, adjusted for the position s.
    float GetAdjustedWind(float x, float s, const CMVector3& wind) const;

private:
    // The average wind and its points for a weighted sum.
    void PointsFor(float weightedSum, float weightSum, float& average, float& points) const;

    float m_lastX;
    float m_position = 0.0f;
    float m_weightedWindSum = 0.0f;
    float m_weightSum = 0.0f;
    float m_averageWind = 0.0f;
    float m_points = 0.0f;
    const CMHill* m_hill;
};
