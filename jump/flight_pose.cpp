#include <cmath>

#include "core/matrix.h"
#include "core/text_conversion.h"
#include "jump/jump_simulation.h"
#include "jump/pose_math.h"

#pragma clang fp contract(off)

// The flight pose: the lean from the mouse bends the waist, sets the
// legs' direction, the V of the skis and the feet's pitch; the pelvis is kept
// from yawing and rolling, and arms, waist, neck and head balance against
// its measured yaw and roll.

namespace
{

using Body = CMJumperBody;
using namespace pose;

// A low-pass with a rate term: 0.9 old + 0.1 (x + 0.3 (x - last) / dt).
float Signal(float old, float x, float last, float dt)
{
    return 0.9f * old + 0.1f * (x + 0.3f * (x - last) / dt);
}

} // namespace

void CMJumpSimulation::ControlFlight(float dt)
{
    const float t = m_poseTime;
    const float lean = m_flightLean;
    const float m2 = Min(1.0f, 2.0f * t);
    const float c7 = Clamp(0.0f, 1.0f, 20.0f * (t - 0.05f));
    const float r100 = Ramp(100.0f, t);
    const float r6 = Ramp(6.6666665f, t);
    const float r5 = Ramp(5.0f, t);
    const float r2 = Ramp(2.0f, t);
    const float r067 = Ramp(0.6666667f, t);

    // Hips and ankles have no stiffness in flight.
    for (const int shoulder : {Body::kLeftShoulder, Body::kRightShoulder})
        Motor(shoulder).SetDamping(2.0f * m2 + 8.0f * (1.0f - m2));
    for (const int elbow : {Body::kLeftElbow, Body::kRightElbow})
        Motor(elbow).SetDamping(0.5f * m2 + 5.0f * (1.0f - m2));
    for (const int ankle : {Body::kLeftAnkle, Body::kRightAnkle})
        Motor(ankle).SetGains(0.0f, 10.0f - 9.0f * c7);
    for (const int hip : {Body::kLeftHip, Body::kRightHip})
        Motor(hip).SetGains(0.0f, 5.0f - 4.0f * c7);
    const CMVector3 center = m_body->GetCenterOfMass();
    for (const int foot : {Body::kLeftFoot, Body::kRightFoot})
    {
        Part(foot).SetPullGains(3500.0f, 2.5f, 2000.0f, 1.0f);
        Part(foot).SetPullExponents(2.0f, 1.5f, 1.5f, 1.0f);
    }

    CMPhysicsBody& pelvis = Part(Body::kPelvis);
    const CMQuaternion pelvisOrientation = pelvis.GetQuaternion();
    const CMMatrix3 pelvisMatrix(pelvisOrientation);
    const Attitude attitude = LevelAttitude(pelvisOrientation);
    const float theta = attitude.pitch;
    const float skiPitch = GetSkiPitch();

    // The head's target follows its goal at no more than 3 rad/s.
    m_headAngle = Clamp(m_headAngle - 3.0f * dt, m_headAngle + 3.0f * dt,
                        0.6f + r2 * (0.4f - Clamp(-0.8f, 0.8f, (theta + 1.4f) / 2.0f)));
    m_neckAngle = -0.4f;
    const float waist = -0.3f * (1.0f - r5) - (0.25f - 0.077f * lean) * r5;
    m_body->SetWaistLimits(-waist - 0.1f, 0.1f - waist);
    m_body->SetNeckLimits(0.39f, 0.41f);
    m_body->SetHeadLimits(-m_headAngle - 0.01f, 0.01f - m_headAngle);
    m_waistAngle = waist;

    const float yaw = attitude.yaw;
    const float roll = attitude.roll;
    m_yawMean = 0.99f * m_yawMean + 0.01f * yaw;
    m_rollMean = 0.99f * m_rollMean + 0.01f * roll;
    m_yawSignal = Signal(m_yawSignal, yaw, m_lastYaw, dt);
    m_rollSignal = Signal(m_rollSignal, roll, m_lastRoll, dt);
    m_skiPitchSignal = Signal(m_skiPitchSignal, skiPitch, m_lastSkiPitch, dt);
    m_lastYaw = yaw;
    m_lastRoll = roll;
    m_lastSkiPitch = skiPitch;

    // The pelvis upright at its present pitch; its turns about its own y and
    // z axes damped, the pitch left free.
    pelvis.SetPullGains(0.0f, 0.0f, 40.0f, 0.0f);
    pelvis.SetPullExponents(1.0f, 1.0f, 1.5f, 2.0f);
    CMQuaternion upright = Rz(theta) * Ry(-kPi / 2.0f);
    if (CMQuaternion::Dot(pelvisOrientation, upright) < 0.0f)
        upright = upright.Negate();
    pelvis.TurnToOrientation(upright, dt, true);
    const CMVector3 spin = pelvis.GetAngularVelocity();
    const CMVector3 y(pelvisMatrix(1, 0), pelvisMatrix(1, 1), pelvisMatrix(1, 2));
    const CMVector3 z(pelvisMatrix(2, 0), pelvisMatrix(2, 1), pelvisMatrix(2, 2));
    pelvis.AddTorque(y * (-15.0f * spin.Dot(y)));
    pelvis.AddTorque(z * (-10.0f * spin.Dot(z)));

    // Trunk and head reflex.
    Target(Body::kWaist)
        .Retarget(Rx(waist) * Rz(Clamp(-0.5f, 0.5f, 0.4f * m_rollMean)) *
                  Ry(Clamp(-0.3f, 0.3f, -0.5f * m_yawMean)));
    Target(Body::kLowerNeck).Retarget(Rx(-0.4f) * Rz(Clamp(-0.3f, 0.3f, 0.3f * m_rollMean)));
    Target(Body::kUpperNeck).Retarget(Rx(m_headAngle) * Rz(Clamp(-0.3f, 0.3f, 0.3f * m_rollMean)));

    // The arms balance against yaw, roll and the skis' pitch.
    CMQuaternion arms[6];
    FlightArmTargets(m_yawSignal, m_rollSignal, m_skiPitchSignal, arms);
    const int armJoints[6] = {Body::kLeftShoulder, Body::kRightShoulder, Body::kLeftElbow,
                              Body::kRightElbow,   Body::kLeftWrist,     Body::kRightWrist};
    for (int i = 0; i < 6; ++i)
        Target(armJoints[i]).Retarget(arms[i]);

    // The legs' direction and the V of the skis, in the pelvis frame.
    CMVector3 leftPoint;
    CMVector3 rightPoint;
    FlightLegGoals(lean, m_yawMean, t, leftPoint, rightPoint);
    const CMVector3 leftGoal = pelvis.GetRelativePointPosition(leftPoint);
    const CMVector3 rightGoal = pelvis.GetRelativePointPosition(rightPoint);

    // Each foot's binding point is led within 0.15 s from just outside its
    // take-off place to its goal.
    CMPhysicsBody& leftFoot = Part(Body::kLeftFoot);
    CMPhysicsBody& rightFoot = Part(Body::kRightFoot);
    const CMVector3 p12 = leftFoot.GetPosition();
    const CMVector3 p15 = rightFoot.GetPosition();
    const CMVector3 p3 = pelvis.GetPosition();
    const CMVector3 bl = LeftBindingPoint();
    const CMVector3 br = RightBindingPoint();
    const CMVector3 tl =
        (p12 - bl) + pelvis.GetRelativePointPosition(m_leftFootPoint * 1.02f) * (1.0f - r6) + leftGoal * r6;
    const CMVector3 tr =
        (p15 - br) + pelvis.GetRelativePointPosition(m_rightFootPoint * 1.02f) * (1.0f - r6) + rightGoal * r6;
    const CMVector3 vl = leftFoot.GetVelocityRelativeToTarget(tl, dt);
    const CMVector3 vr = rightFoot.GetVelocityRelativeToTarget(tr, dt);
    const CMVector3 fl = leftFoot.PullToPoint(tl, dt, false);
    const CMVector3 fr = rightFoot.PullToPoint(tr, dt, false);
    const float k = 30.0f * Clamp(0.0f, 1.0f, 2.5f - t) + 5.0f;
    // Keeps the feet as far apart sideways as their targets.
    const float e = 1000.0f * r067 * ((tl.z - tr.z) - (p12.z - p15.z));
    const CMVector3 leftForce(fl.x, fl.y, fl.z - k * vl.z + e);
    const CMVector3 rightForce(fr.x, fr.y, fr.z - k * vr.z - e);
    leftFoot.AddForceAtPoint(leftForce, bl);
    pelvis.AddForce(-leftForce);
    rightFoot.AddForceAtPoint(rightForce, br);
    pelvis.AddForce(-rightForce);
    // The leg pulls change the posture without turning the body as a whole.
    const CMVector3 torque = (bl - center).Cross(leftForce) + (p3 - center).Cross(-leftForce) +
                             (br - center).Cross(rightForce) + (p3 - center).Cross(-rightForce);
    ApplyTrunkTorque(torque, center);

    // The feet's pitch and the V; only the left foot flutters.
    const float g = Power(std::sin(kPi / 2.0f * Min(1.0f, t + 0.01f)), 0.7);
    const float a = 0.825f * lean + 0.55f;
    const float j = Clamp(-0.1f, 0.1f, 0.15f * m_yawMean - 0.075f * m_rollMean);
    const CMQuaternion leftGoalOrientation = pelvisOrientation *
                                             Rx(2.0f * j + 0.005f * std::sin(2.0f * m_time) + a) *
                                             Ry(-0.38f * g) * Rz(0.3f * g);
    const CMQuaternion rightGoalOrientation =
        pelvisOrientation * Rx(a - 2.0f * j) * Ry(0.38f * g) * Rz(-0.3f * g);
    m_leftFootOrientation =
        CMQuaternion::Slerp(m_leftFootRelOrientation * pelvisOrientation, leftGoalOrientation, r100);
    m_rightFootOrientation =
        CMQuaternion::Slerp(m_rightFootRelOrientation * pelvisOrientation, rightGoalOrientation, r100);
    // The trunk takes the reaction of the feet's turning torques.
    const CMVector3 leftTurn = leftFoot.TurnToOrientation(m_leftFootOrientation, dt, true);
    const CMVector3 rightTurn = rightFoot.TurnToOrientation(m_rightFootOrientation, dt, true);
    ApplyTrunkTorque(leftTurn, p12);
    ApplyTrunkTorque(rightTurn, p15);
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
