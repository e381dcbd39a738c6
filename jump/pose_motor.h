#pragma once

#include <ode/ode.h>

#include "core/quaternion.h"
#include "core/vector.h"

// Drives the child part of a ball, hinge or universal joint toward a target
// orientation relative to its parent: a spring torque pair on the two bodies,
// and an angular motor with zero velocities whose force limit damps their
// relative rotation.
class CMPoseMotor
{
public:
    // Creates the angular motor in the world of the joint's first body: user
    // mode, three axes along the world x, y and z, attached to the joint's
    // two bodies.
    CMPoseMotor(dJointID joint, float maxTorque, float maxDampingForce);
    virtual ~CMPoseMotor() = default;

    // PlaceChild (q), then the target and the four gains.
    void Place(const CMQuaternion& q, float stiffness, float damping, float stiffnessExponent,
               float dampingExponent);
    void SetTarget(const CMQuaternion& q) { m_target = q; }
    const CMQuaternion& GetTarget() const { return m_target; }
    // An extra rotation on top of the target.
    void SetOffset(const CMQuaternion& q) { m_offset = q; }
    const CMQuaternion& GetOffset() const { return m_offset; }
    void SetGains(float stiffness, float damping);
    void SetStiffness(float stiffness) { m_stiffness = stiffness; }
    void SetDamping(float damping) { m_damping = damping; }
    void SetExponents(float stiffnessExponent, float dampingExponent);
    float GetStiffness() const { return m_stiffness; }
    float GetDamping() const { return m_damping; }
    float GetStiffnessExponent() const { return m_stiffnessExponent; }
    float GetDampingExponent() const { return m_dampingExponent; }

    dJointID GetJoint() const { return m_joint; }
    dJointID GetMotor() const { return m_motor; }
    // The joint's anchor on its first body in world coordinates; zero for a
    // joint type without one.
    CMVector3 GetAnchor() const;
    // inverse(first body's orientation) x second body's orientation.
    CMQuaternion GetRelativeOrientation() const;
    // Puts the second body into orientation q relative to the first, with the
    // joint's anchors made to coincide. Expects the second body still in its
    // pose at construction (its anchor point and centre as built), which
    // holds when a figure is placed from the root outwards.
    void PlaceChild(const CMQuaternion& q);
    // Once per step: the damping limit and the spring torques. dt is not used.
    void Update(float dt);
    // Destroys the angular motor (a released ski's binding).
    void DestroyMotor();

private:
    dJointID m_joint;
    dJointID m_motor = nullptr;
    CMQuaternion m_target = CMQuaternion::Identity();
    CMQuaternion m_offset = CMQuaternion::Identity();
    float m_stiffness = 0.0f;
    float m_damping = 0.0f;
    float m_stiffnessExponent = 1.0f;
    float m_dampingExponent = 1.0f;
    float m_maxTorque;
    float m_maxDampingForce;
};

// q v q^-1 for a unit q.
CMVector3 RotateVector(const CMQuaternion& q, const CMVector3& v);
