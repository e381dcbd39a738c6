#pragma once

#include <ode/ode.h>

#include "core/quaternion.h"
#include "core/vector.h"

// A controllable handle on one ODE body of the jumper: it pulls the body
// toward a point and turns it toward an orientation with spring-damper laws
// of adjustable exponent, and freezes it in place. Destroying the handle
// leaves the body alive (the world owns it).
class CMPhysicsBody
{
public:
    CMPhysicsBody(dBodyID body, float maxPullForce, float maxPullTorque);
    virtual ~CMPhysicsBody() = default;

    dBodyID GetBody() const { return m_body; }
    CMVector3 GetPosition() const;
    CMVector3 GetLinearVelocity() const;
    CMVector3 GetAngularVelocity() const;
    CMQuaternion GetQuaternion() const;
    // A point of the body's frame in world coordinates, and a world point in
    // the body's frame.
    CMVector3 GetRelativePointPosition(float x, float y, float z) const;
    CMVector3 GetPointInBodyFrame(float x, float y, float z) const;
    CMVector3 GetRelativePointPosition(const CMVector3& p) const
    {
        return GetRelativePointPosition(p.x, p.y, p.z);
    }
    CMVector3 GetPointInBodyFrame(const CMVector3& p) const { return GetPointInBodyFrame(p.x, p.y, p.z); }

    // Moves the body; the next pull starts afresh from there.
    void SetPosition(const CMVector3& position);
    void SetQuaternion(const CMQuaternion& orientation);
    // SetPosition, SetQuaternion, then SetPullGains.
    void SetState(const CMVector3& position, const CMQuaternion& orientation, float linearSpring,
                  float linearDamping, float angularSpring, float angularDamping);
    void SetPullGains(float linearSpring, float linearDamping, float angularSpring, float angularDamping);
    // The angular damping exponent is stored but read by nothing: the turn's
    // damping takes the linear damping exponent.
    void SetPullExponents(float linearSpring, float linearDamping, float angularSpring, float angularDamping);
    void SetMaxPullForce(float force) { m_maxPullForce = force; }
    void SetMaxPullTorque(float torque) { m_maxPullTorque = torque; }
    float GetLinearSpring() const { return m_linearSpring; }
    float GetLinearDamping() const { return m_linearDamping; }
    float GetMaxPullForce() const { return m_maxPullForce; }
    float GetMaxPullTorque() const { return m_maxPullTorque; }
    // The next pull has no previous target and so no target-velocity term.
    void RestartPull() { m_restart = true; }

    void AddForce(const CMVector3& force);
    void AddTorque(const CMVector3& torque);
    void AddForceAtPoint(const CMVector3& force, const CMVector3& worldPoint);
    void AddForceAtRelativePoint(const CMVector3& force, const CMVector3& bodyPoint);

    // The spring-damper force toward the point, capped at the maximum pull
    // force (a negative maximum reverses the capped force); applied when
    // `apply` is set and the force is not zero. Records the point as the
    // last target. A dt of 0 or less leaves out the target-velocity term.
    CMVector3 PullToPoint(const CMVector3& point, float dt, bool apply);
    // The spring-damper torque toward the orientation, capped likewise; dt is
    // not used.
    CMVector3 TurnToOrientation(const CMQuaternion& orientation, float dt, bool apply);
    // The linear velocity less the target's velocity since the last pull;
    // without that term when dt is 0 or less.
    CMVector3 GetVelocityRelativeToTarget(const CMVector3& point, float dt) const;

    // Fixes the body to the static world with a fixed joint, or removes it.
    void SetFrozen(bool frozen);
    bool IsFrozen() const { return m_freezeJoint != nullptr; }

    const CMVector3& GetLastTarget() const { return m_lastTarget; }
    bool IsRestarting() const { return m_restart; }

private:
    dBodyID m_body;
    CMVector3 m_lastTarget;
    float m_angularSpring = 0.0f;
    float m_angularDamping = 0.0f;
    float m_linearSpring = 0.0f;
    float m_linearDamping = 0.0f;
    float m_angularSpringExponent = 1.0f;
    float m_angularDampingExponent = 1.0f;
    float m_linearSpringExponent = 1.0f;
    float m_linearDampingExponent = 1.0f;
    float m_maxPullForce;
    float m_maxPullTorque;
    dJointID m_freezeJoint = nullptr;
    bool m_restart = true;
};
