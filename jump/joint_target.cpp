/*
 * Drives a motor's target through a timed turn. Start fixes the end points and scales the speeds,
 * each Update adds to the elapsed time, and GetProgress integrates the speed profile into the
 * Slerp parameter. Until Start or Retarget is called, Update leaves the motor alone.
 */
#include "jump/joint_target.h"

#include "jump/pose_motor.h"

#pragma clang fp contract(off)

CMJointTarget::CMJointTarget(CMPoseMotor* motor) : m_motor(motor) {}

void CMJointTarget::Start(const CMQuaternion& q, float startSpeed, float cruiseSpeed, float endSpeed,
                          float endOfAcceleration, float endOfCruise, float endTime, bool fromActual)
{
    m_start = fromActual ? m_motor->GetRelativeOrientation() : m_motor->GetTarget();
    m_elapsed = 0.0f;
    m_active = true;
    m_end = q;
    // The distance covered by the unscaled profile: two trapezoids and the cruise. Speeds 0, 1, 0
    // with times 0.2, 0.8, 1 give 0.8, so the cruise speed becomes 1.25.
    const float area = ((cruiseSpeed + endSpeed) * (endTime - endOfCruise) +
                        (cruiseSpeed + startSpeed) * endOfAcceleration) /
                           2.0f +
                       cruiseSpeed * (endOfCruise - endOfAcceleration);
    if (area > 0.0f)
    {
        m_startSpeed = startSpeed / area;
        m_cruiseSpeed = cruiseSpeed / area;
        m_endSpeed = endSpeed / area;
    }
    else
    {
        m_startSpeed = m_cruiseSpeed = m_endSpeed = 0.0f;
        m_elapsed = endTime;
    }
    m_endOfAcceleration = endOfAcceleration;
    m_endOfCruise = endOfCruise;
    m_endTime = endTime;
}

// Without an earlier Start the end time is 0, so the next update goes straight to q.
void CMJointTarget::Retarget(const CMQuaternion& q)
{
    m_active = true;
    m_end = q;
}

float CMJointTarget::GetProgress(float t) const
{
    const float a = m_startSpeed;
    const float c = m_cruiseSpeed;
    const float e = m_endSpeed;
    const float ta = m_endOfAcceleration;
    const float tc = m_endOfCruise;
    if (t < ta)
        return t * (t * (c - a) / ta + 2.0f * a) / 2.0f;
    if (t < tc)
        return (a + c) * ta / 2.0f + c * (t - ta);
    // Update asks only for times before m_endTime, so the divisor is above zero here.
    const float u = t - tc;
    return (u * (u * (e - c) / (m_endTime - tc) + 2.0f * c) + (c + a) * ta) / 2.0f + c * (tc - ta);
}

void CMJointTarget::Update(float dt)
{
    if (!m_active)
        return;
    m_elapsed += dt;
    if (m_elapsed >= m_endTime)
        m_motor->SetTarget(m_end);
    else
        m_motor->SetTarget(CMQuaternion::Slerp(m_start, m_end, GetProgress(m_elapsed)));
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
