/*
 * Turns the second body of a joint towards a goal orientation with a spring and a speed-dependent
 * brake. The constructor adds an angular motor beside the joint, Place sets the starting pose and
 * gains, and Update then sets the motor's force limit and adds the spring torque. ODE clears added
 * torques after a world step, so Update has to run before each step.
 */
#include "jump/pose_motor.h"

#include <algorithm>
#include <cmath>

#include "jump/ode_conversion.h"

#pragma clang fp contract(off)

namespace
{

CMQuaternion BodyOrientation(dBodyID body)
{
    return QuaternionFromOde(dBodyGetQuaternion(body));
}

// The joint's anchors on its first and second body, in world coordinates.
void GetAnchors(dJointID joint, dVector3 first, dVector3 second)
{
    switch (dJointGetType(joint))
    {
    case dJointTypeBall:
        dJointGetBallAnchor(joint, first);
        dJointGetBallAnchor2(joint, second);
        return;
    case dJointTypeHinge:
        dJointGetHingeAnchor(joint, first);
        dJointGetHingeAnchor2(joint, second);
        return;
    case dJointTypeUniversal:
        dJointGetUniversalAnchor(joint, first);
        dJointGetUniversalAnchor2(joint, second);
        return;
    default:
        // Other joint types yield zero anchors, so a caller always reads defined values.
        for (int i = 0; i < 3; ++i)
            first[i] = second[i] = 0.0;
        return;
    }
}

} // namespace

CMVector3 RotateVector(const CMQuaternion& q, const CMVector3& v)
{
    const CMQuaternion rotated = q * CMQuaternion(v.x, v.y, v.z, 0.0f) * q.Inverse();
    return CMVector3(rotated.x, rotated.y, rotated.z);
}

CMPoseMotor::CMPoseMotor(dJointID joint, float maxTorque, float maxDampingForce)
    : m_joint(joint), m_maxTorque(maxTorque), m_maxDampingForce(maxDampingForce)
{
    const dBodyID first = dJointGetBody(joint, 0);
    const dBodyID second = dJointGetBody(joint, 1);
    // Without a joint group the motor lives until DestroyMotor or the end of the world; ODE's
    // dJointDestroy has no effect on grouped joints. The target velocities stay at ODE's default
    // of 0, which makes the motor a pure brake.
    m_motor = dJointCreateAMotor(dBodyGetWorld(first), nullptr);
    dJointAttach(m_motor, first, second);
    dJointSetAMotorMode(m_motor, dAMotorUser);
    dJointSetAMotorNumAxes(m_motor, 3);
    dJointSetAMotorAxis(m_motor, 0, 0, 1.0, 0.0, 0.0);
    dJointSetAMotorAxis(m_motor, 1, 0, 0.0, 1.0, 0.0);
    dJointSetAMotorAxis(m_motor, 2, 0, 0.0, 0.0, 1.0);
}

void CMPoseMotor::Place(const CMQuaternion& q, float stiffness, float damping, float stiffnessExponent,
                        float dampingExponent)
{
    PlaceChild(q);
    SetTarget(q);
    SetGains(stiffness, damping);
    SetExponents(stiffnessExponent, dampingExponent);
}

void CMPoseMotor::SetGains(float stiffness, float damping)
{
    m_stiffness = stiffness;
    m_damping = damping;
}

void CMPoseMotor::SetExponents(float stiffnessExponent, float dampingExponent)
{
    m_stiffnessExponent = stiffnessExponent;
    m_dampingExponent = dampingExponent;
}

CMVector3 CMPoseMotor::GetAnchor() const
{
    dVector3 first;
    dVector3 second;
    GetAnchors(m_joint, first, second);
    return VectorFromOde(first);
}

CMQuaternion CMPoseMotor::GetRelativeOrientation() const
{
    return BodyOrientation(dJointGetBody(m_joint, 0)).Inverse() * BodyOrientation(dJointGetBody(m_joint, 1));
}

void CMPoseMotor::PlaceChild(const CMQuaternion& q)
{
    const dBodyID first = dJointGetBody(m_joint, 0);
    const dBodyID second = dJointGetBody(m_joint, 1);
    dVector3 a1;
    dVector3 a2;
    GetAnchors(m_joint, a1, a2);
    dVector3 offset;
    // For a body not yet rotated this is its centre minus the anchor: centre (0, 1, 0) and anchor
    // (0, 1.2, 0) give (0, -0.2, 0). Turned by n and added to the parent's anchor, it places the
    // centre so that both anchors meet.
    dBodyGetRelPointPos(second, -a2[0], -a2[1], -a2[2], offset);
    const CMQuaternion n = BodyOrientation(first) * q;
    const CMVector3 position = VectorFromOde(a1) + RotateVector(n, VectorFromOde(offset));
    dBodySetPosition(second, position.x, position.y, position.z);
    dQuaternion orientation;
    QuaternionToOde(n, orientation);
    dBodySetQuaternion(second, orientation);
}

void CMPoseMotor::Update(float /*dt*/)
{
    const dBodyID first = dJointGetBody(m_joint, 0);
    const dBodyID second = dJointGetBody(m_joint, 1);
    // A detached joint has no bodies to read or to turn.
    if (first == nullptr || second == nullptr)
        return;
    if (m_motor != nullptr)
    {
        const float rate =
            (VectorFromOde(dBodyGetAngularVel(second)) - VectorFromOde(dBodyGetAngularVel(first))).Length();
        // The brake grows with the relative speed up to the cap: damping 5, exponent 1 and a rate
        // of 2 give 10. It is set anew each step because the rate changes.
        const float limit = std::min(m_maxDampingForce, std::pow(rate, m_dampingExponent) * m_damping);
        dJointSetAMotorParam(m_motor, dParamFMax, limit);
        dJointSetAMotorParam(m_motor, dParamFMax2, limit);
        dJointSetAMotorParam(m_motor, dParamFMax3, limit);
    }
    // The world-frame rotation that takes the second body to its goal, so its axis can be used
    // directly as the torque direction.
    const CMQuaternion e = BodyOrientation(first) * m_target * m_offset * BodyOrientation(second).Inverse();
    CMVector3 torque = e.Axis() * m_stiffness * std::pow(e.Angle(), m_stiffnessExponent);
    if (torque.IsZero())
        return;
    if (torque.LengthSquared() > m_maxTorque * m_maxTorque)
        torque = torque.Normalized() * m_maxTorque;
    // Equal and opposite torques leave the figure's total angular momentum unchanged.
    dBodyAddTorque(first, -torque.x, -torque.y, -torque.z);
    dBodyAddTorque(second, torque.x, torque.y, torque.z);
}

void CMPoseMotor::DestroyMotor()
{
    if (m_motor == nullptr)
        return;
    dJointDestroy(m_motor);
    // Clearing the handle makes a second call harmless and lets Update skip the brake; the spring
    // still acts while the joint has both bodies.
    m_motor = nullptr;
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
