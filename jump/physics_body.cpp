/*
 * Drives one ODE body by forces and torques. The pose and velocities are read from ODE at each
 * call, while gains, exponents, caps and the last target are kept here. PullToPoint and
 * TurnToOrientation turn the two into a force and a torque, which ODE accumulates and clears at
 * each world step, so a lasting pull has to be applied again before every step. Placing the body
 * restarts the pull, which affects only the linear damping.
 */
#include "jump/physics_body.h"

#include <cmath>

#include "jump/ode_conversion.h"

#pragma clang fp contract(off)

CMPhysicsBody::CMPhysicsBody(dBodyID body, float maxPullForce, float maxPullTorque)
    : m_body(body), m_maxPullForce(maxPullForce), m_maxPullTorque(maxPullTorque)
{
}

CMVector3 CMPhysicsBody::GetPosition() const
{
    return VectorFromOde(dBodyGetPosition(m_body));
}

CMVector3 CMPhysicsBody::GetLinearVelocity() const
{
    return VectorFromOde(dBodyGetLinearVel(m_body));
}

CMVector3 CMPhysicsBody::GetAngularVelocity() const
{
    return VectorFromOde(dBodyGetAngularVel(m_body));
}

CMQuaternion CMPhysicsBody::GetQuaternion() const
{
    return QuaternionFromOde(dBodyGetQuaternion(m_body));
}

CMVector3 CMPhysicsBody::GetRelativePointPosition(float x, float y, float z) const
{
    dVector3 result;
    dBodyGetRelPointPos(m_body, x, y, z, result);
    return VectorFromOde(result);
}

CMVector3 CMPhysicsBody::GetPointInBodyFrame(float x, float y, float z) const
{
    dVector3 result;
    dBodyGetPosRelPoint(m_body, x, y, z, result);
    return VectorFromOde(result);
}

void CMPhysicsBody::SetPosition(const CMVector3& position)
{
    dBodySetPosition(m_body, position.x, position.y, position.z);
    // ODE keeps the body's velocity through the move; only the pull's history is reset.
    m_restart = true;
    m_lastTarget = position;
}

void CMPhysicsBody::SetQuaternion(const CMQuaternion& orientation)
{
    dQuaternion q;
    QuaternionToOde(orientation, q);
    dBodySetQuaternion(m_body, q);
}

void CMPhysicsBody::SetState(const CMVector3& position, const CMQuaternion& orientation, float linearSpring,
                             float linearDamping, float angularSpring, float angularDamping)
{
    SetPosition(position);
    SetQuaternion(orientation);
    SetPullGains(linearSpring, linearDamping, angularSpring, angularDamping);
}

void CMPhysicsBody::SetPullGains(float linearSpring, float linearDamping, float angularSpring,
                                 float angularDamping)
{
    m_linearSpring = linearSpring;
    m_linearDamping = linearDamping;
    m_angularSpring = angularSpring;
    m_angularDamping = angularDamping;
}

void CMPhysicsBody::SetPullExponents(float linearSpring, float linearDamping, float angularSpring,
                                     float angularDamping)
{
    m_linearSpringExponent = linearSpring;
    m_linearDampingExponent = linearDamping;
    m_angularSpringExponent = angularSpring;
    m_angularDampingExponent = angularDamping;
}

void CMPhysicsBody::AddForce(const CMVector3& force)
{
    dBodyAddForce(m_body, force.x, force.y, force.z);
}

void CMPhysicsBody::AddTorque(const CMVector3& torque)
{
    dBodyAddTorque(m_body, torque.x, torque.y, torque.z);
}

void CMPhysicsBody::AddForceAtPoint(const CMVector3& force, const CMVector3& worldPoint)
{
    dBodyAddForceAtPos(m_body, force.x, force.y, force.z, worldPoint.x, worldPoint.y, worldPoint.z);
}

void CMPhysicsBody::AddForceAtRelativePoint(const CMVector3& force, const CMVector3& bodyPoint)
{
    // The force is in world axes; only the point is in the body's frame.
    dBodyAddForceAtRelPos(m_body, force.x, force.y, force.z, bodyPoint.x, bodyPoint.y, bodyPoint.z);
}

CMVector3 CMPhysicsBody::PullToPoint(const CMVector3& point, float dt, bool apply)
{
    CMVector3 force;
    if (m_linearSpring > 0.0f || m_linearDamping > 0.0f)
    {
        const CMVector3 d = point - GetPosition();
        // Direction times gain times distance to the exponent: gain 100, distance 0.5 and exponent
        // 2 give 25.
        force = d.Normalized() * m_linearSpring * std::pow(d.Length(), m_linearSpringExponent);
        // A restarting pull skips the whole damping term, the body's own velocity included.
        if (!m_restart)
        {
            const CMVector3 dv = GetVelocityRelativeToTarget(point, dt);
            // Halving the exponent makes up for the squared length: speed 3 with exponent 2 gives
            // 9 to the power 1, which is 9.
            force -= dv.Normalized() * m_linearDamping *
                     std::pow(dv.LengthSquared(), m_linearDampingExponent / 2.0f);
        }
        // The cap acts on spring and damping together and keeps their direction.
        if (force.Length() > m_maxPullForce)
            force = force.Normalized() * m_maxPullForce;
    }
    if (apply && !force.IsZero())
        AddForce(force);
    // This happens even when nothing is applied or both gains are zero. A second call with the
    // same point before the next step would therefore see a target at rest.
    m_restart = false;
    m_lastTarget = point;
    return force;
}

CMVector3 CMPhysicsBody::TurnToOrientation(const CMQuaternion& orientation, float /*dt*/, bool apply)
{
    CMVector3 torque;
    if (m_angularSpring > 0.0f || m_angularDamping > 0.0f)
    {
        // The rotation still missing: e times the current orientation gives the wanted one.
        const CMQuaternion e = orientation * GetQuaternion().Inverse();
        const CMVector3 w = GetAngularVelocity();
        // The damping term takes the linear damping exponent (kept as the
        // jump's motion depends on it).
        torque =
            e.Axis() * m_angularSpring * std::pow(e.Angle(), m_angularSpringExponent) -
            w.Normalized() * m_angularDamping * std::pow(w.LengthSquared(), m_linearDampingExponent / 2.0f);
        if (torque.Length() > m_maxPullTorque)
            torque = torque.Normalized() * m_maxPullTorque;
    }
    // No history is kept here, so unlike the pull, damping acts from the first call and against
    // the full angular velocity.
    if (apply && !torque.IsZero())
        AddTorque(torque);
    return torque;
}

CMVector3 CMPhysicsBody::GetVelocityRelativeToTarget(const CMVector3& point, float dt) const
{
    const CMVector3 velocity = GetLinearVelocity();
    // A step of no length has no target velocity to compare with.
    if (!(dt > 0.0f))
        return velocity;
    // A target going from x = 1 to 1.2 in 0.1 s moves at 2, so a body already moving at 2 along x
    // is not damped.
    return velocity - (point - m_lastTarget) / dt;
}

void CMPhysicsBody::SetFrozen(bool frozen)
{
    if (frozen)
    {
        // Freezing twice keeps the first joint and pose; a second joint would overwrite the only
        // handle to the first.
        if (m_freezeJoint != nullptr)
            return;
        // Created outside any joint group, so emptying a group leaves it in place until it is
        // destroyed below.
        m_freezeJoint = dJointCreateFixed(dBodyGetWorld(m_body), nullptr);
        dJointAttach(m_freezeJoint, m_body, nullptr);
        // Must follow the attach, since it records the body's current pose as the one to hold.
        dJointSetFixed(m_freezeJoint);
        return;
    }
    if (m_freezeJoint != nullptr)
    {
        dJointDestroy(m_freezeJoint);
        // IsFrozen reads this pointer, and clearing it prevents a second destroy.
        m_freezeJoint = nullptr;
    }
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
