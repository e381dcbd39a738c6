#pragma once

#include "core/quaternion.h"

class CMPoseMotor;

// Moves a pose motor's target from one orientation to another along a
// trapezoidal speed profile: the speed goes from the start speed to the
// cruise speed until the end of acceleration, stays until the end of cruise
// and goes to the end speed at the end time. The speeds are normalised so
// that the whole move covers the interpolation from 0 to 1.
class CMJointTarget
{
public:
    // The motor is borrowed and must outlive the target.
    explicit CMJointTarget(CMPoseMotor* motor);
    virtual ~CMJointTarget() = default;

    // A move to q that starts from the motor's target, or from the joint's
    // actual relative orientation when fromActual is set. A profile of no
    // area ends at the next update.
    void Start(const CMQuaternion& q, float startSpeed, float cruiseSpeed, float endSpeed,
               float endOfAcceleration, float endOfCruise, float endTime, bool fromActual);
    // A new end orientation for the running move; start, time and profile stay.
    void Retarget(const CMQuaternion& q);
    // Advances the move and sets the motor's target; after the end time every
    // update sets the end orientation.
    void Update(float dt);

    CMPoseMotor* GetMotor() const { return m_motor; }
    const CMQuaternion& GetStartOrientation() const { return m_start; }
    const CMQuaternion& GetEndOrientation() const { return m_end; }
    float GetElapsed() const { return m_elapsed; }
    bool IsActive() const { return m_active; }
    // The interpolation parameter the profile gives at time t, before the
    // end time.
    float GetProgress(float t) const;

private:
    CMPoseMotor* m_motor;
    CMQuaternion m_start;
    CMQuaternion m_end;
    float m_startSpeed = 0.0f;
    float m_cruiseSpeed = 0.0f;
    float m_endSpeed = 0.0f;
    float m_endOfAcceleration = 0.0f;
    float m_endOfCruise = 0.0f;
    float m_endTime = 0.0f;
    float m_elapsed = 0.0f;
    bool m_active = false;
};
