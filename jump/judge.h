#pragma once

#include <cstdint>

#include "core/random.h"

// Time-weighted statistics of one sampled value: mean, mean of the absolute
// value, mean absolute rate of change, extremes.
class CMRunningStats
{
public:
    CMRunningStats();
    virtual ~CMRunningStats() = default;

    void Reset();
    // The rate is the change since the last sample (0 after a reset) divided
    // by the weight.
    void Add(float weight, float value);
    // Each 0 while the total weight is not positive.
    float Mean() const;
    float MeanAbs() const;
    float MeanAbsRate() const;
    float GetTotalWeight() const { return m_totalWeight; }
    float GetMaximum() const { return m_maximum; }
    float GetMinimum() const { return m_minimum; }

private:
    float m_totalWeight;
    float m_weightedSum;
    float m_weightedAbsSum;
    float m_maximum;
    float m_minimum;
    float m_weightedAbsRateSum;
    float m_lastValue;
};

// The judges who mark every jump.
constexpr int kJudgeCount = 5;

// One of the five judges: keeps what it saw of the take-off, the flight and
// the landing, and gives a style mark out of 20 (half points), with a little
// randomness from its own generator.
class CMJudge
{
public:
    CMJudge();
    virtual ~CMJudge() = default;

    // Forgets the jump and seeds the generator.
    void Reset(uint32_t seed);
    void AddTakeoffSample(float dt, bool left, bool right, float timeToEdge, float pushRate);
    void AddFlightSample(float dt, float smoothedLean, float yaw, float roll, float skiPitch);
    void AddLandingPreparationSample(float dt, float yaw, float roll, float skiPitch);
    void AddLandingSample(float dt, float spread, float lateral, float leftFootAngle, float rightFootAngle);
    void SetLandingPreparationValue(float value) { m_landingPreparationValue = value; }
    void AddFallTime(float dt) { m_fallTime += dt; }
    // The jump does not count: the mark is 0.
    void MarkInvalid() { m_invalid = true; }
    void SetCounted(bool counted) { m_counted = counted; }
    // Computes the mark.
    void Evaluate();

    bool HasMark() const { return m_evaluated; }
    bool IsCounted() const { return m_counted; }
    bool HasSeenFall() const { return m_fallSeen; }
    float GetMark() const { return m_mark; }
    bool IsInvalid() const { return m_invalid; }
    float GetFallTime() const { return m_fallTime; }
    float GetLandingPreparationValue() const { return m_landingPreparationValue; }
    float GetFlightTime() const { return m_flightTime; }

private:
    double FlightDeduction();
    double LandingDeduction();

    bool m_evaluated = false;
    bool m_counted = false;
    bool m_fallSeen = false;
    float m_fallTime = 0.0f;
    float m_mark = 0.0f;
    float m_flightTime = 0.0f;
    float m_landingPreparationTime = 0.0f;
    float m_landingTime = 0.0f;
    float m_landingPreparationValue = 0.0f;
    float m_takeoffLeftTime = 0.0f;
    float m_takeoffRightTime = 0.0f;
    float m_lastTimeToEdge = 0.0f;
    float m_lastPushRate = 0.0f;
    CMRunningStats m_smoothedLean;
    CMRunningStats m_yaw;
    CMRunningStats m_roll;
    CMRunningStats m_skiPitch;
    CMRunningStats m_spread;
    CMRunningStats m_leftFootAngle;
    CMRunningStats m_rightFootAngle;
    CMRunningStats m_lateral;
    bool m_invalid = false;
    CMRandom m_random;
};

// Which two of five marks are dropped: the highest is the first strictly
// greater than all before it, the lowest the first strictly smaller; when
// they are the same judge (all marks equal) judge 0 counts as the lowest and
// judge 1 as the highest.
void FindDroppedMarks(const float (&marks)[kJudgeCount], int& highest, int& lowest);
