/*
 * Runs the jumper's motor control for one simulation step. ControlPose sets the breathing offsets
 * and the grip, hands over to a control method chosen by m_poseSet and updates the joint targets
 * last, so goals set by that method are picked up in the same step. The methods steer through
 * motor gains, joint limits, target rotations and pulls on body parts; several pulls are balanced
 * by opposite forces so that the figure changes its shape without pushing itself along. In-run and
 * take-off share the crouch offset and the chest's side offset, which ControlInrun writes and
 * ControlTakeoff carries on from.
 */
#include <cmath>

#include "core/matrix.h"
#include "core/text_conversion.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/pose_math.h"

#pragma clang fp contract(off)

// The jumper's per-step motor control: its frame (breathing, the grip on the
// bar, the trunk lean of the shown figure, the joint targets), the in-run,
// the take-off and the fall, and the operations the flight and landing
// control share.

namespace
{

using Body = CMJumperBody;
using namespace pose;

} // namespace

void CMJumpSimulation::ControlPose(float dt)
{
    const float s = std::sin(1.5f * m_time);
    // One breath takes 2 pi / 1.5, about 4.2 s. The two neck joints turn against the waist, so the
    // neck takes up the trunk's sway.
    Motor(Body::kWaist).SetOffset(Rx(0.03f * s));
    Motor(Body::kLowerNeck).SetOffset(Rx(-0.02f * s));
    Motor(Body::kUpperNeck).SetOffset(Rx(-0.02f * s));
    ControlGrip(dt);
    switch (m_poseSet)
    {
    case 0:
        m_trunkLean = -0.2f;
        break;
    case 1:
    case 2:
        ControlInrunAndTakeoff(dt);
        break;
    case 3:
        // At 0.5 rad a second the way from the -0.2 of pose set 0 to 0.3 takes one second.
        MoveTrunkLean(0.3f, 0.5f * dt);
        ControlFlight(dt);
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        // Landing preparation keeps the lean it was entered with; the other sets of this group
        // bring it back to 0 at 1 rad a second.
        if (m_poseSet != kPoseLandingPreparation)
            MoveTrunkLean(0.0f, dt);
        ControlLanding(dt);
        break;
    case 8:
        MoveTrunkLean(0.0f, dt);
        ControlFall(dt);
        break;
    default:
        break;
    }
    for (CMCountedPtr<CMJointTarget>& target : m_jointTargets)
        target->Update(dt);
}

void CMJumpSimulation::ControlGrip(float dt)
{
    const float t = m_poseTime;
    if (!(m_poseSet == kPoseStartBar || (m_poseSet == kPoseInrun && t < 0.5f)))
        return;
    // Full for 0.3 s after the start, gone by 0.5 s.
    const float g = m_poseSet == kPoseStartBar ? 1.0f : Clamp(0.0f, 1.0f, 1.0f - 5.0f * (t - 0.3f));
    for (const auto& [hand, grip] : {std::make_pair(Body::kLeftHand, m_leftGripPoint),
                                     std::make_pair(Body::kRightHand, m_rightGripPoint)})
    {
        // Stiffness and damping fade together: 0.4 s into the in-run g is 0.5, which gives 1250
        // and 25, so the hands let go without a jerk.
        Part(hand).SetPullGains(2500.0f * g, 50.0f * g, 0.0f, 0.0f);
        Part(hand).PullToPoint(grip, dt, true);
    }
}

CMQuaternion CMJumpSimulation::InrunChestOrientation(float slopeAngle) const
{
    // The yaw works against the chest's sideways drift: an offset of 0.01 m already gives the full
    // 0.05 rad. ControlTakeoff starts its chest turn from this same orientation, so a change here
    // moves both phases.
    return Rz(0.95f * slopeAngle - 1.72f) * Ry(Clamp(-0.05f, 0.05f, -5.0f * m_chestSideOffset) - kPi / 2.0f);
}

void CMJumpSimulation::ControlInrunAndTakeoff(float dt)
{
    const float t = m_poseTime;
    // Falls from 1 to 0 in 0.3 s and hands the legs over from the joint springs to the foot pulls.
    // At t = 0.15 s w is about 0.5: hip and knee stiffness 100, foot pull gain 10000.
    const float w = 1.0f - Min(1.0f, 3.333f * t);
    if (m_poseSet == kPoseInrun)
    {
        // The seated posture of the bar is released.
        for (const int joint : {Body::kLeftHip, Body::kRightHip, Body::kLeftKnee, Body::kRightKnee})
            Motor(joint).SetStiffness(200.0f * w);
        for (const int joint : {Body::kLeftAnkle, Body::kRightAnkle})
            Motor(joint).SetStiffness(100.0f * w);
    }
    const CMVector3 reference = m_body->GetReferencePosition();
    const float alpha = m_hill->GetInrunProfile()->GetExactAngle(reference.x);

    // The head's forward direction in the x-y plane: the shown trunk leans
    // with the slope.
    const CMMatrix4 eyes = m_body->GetEyesMatrix();
    const float psi = std::atan2(-eyes(2, 1), -eyes(2, 0));
    const float u = m_poseSet == kPoseInrun ? Ease(Min(1.0f, 0.5f * m_phaseTime)) : 1.0f;
    // The blend starts at -0.2, the lean ControlPose sets in pose set 0, and reaches the
    // slope-dependent value after 2 s of m_phaseTime. The step of 1.2 dt limits the speed of the
    // change.
    MoveTrunkLean((alpha - psi - 0.3f) * u - 0.2f * (1.0f - u), 1.2f * dt);

    // Both track goals take x and y from the midpoint of the bindings, so the pulls also bring the
    // feet level with one another.
    const CMVector3 bindings = (LeftBindingPoint() + RightBindingPoint()) * 0.5f;
    const float z0 = m_hill->GetInrunZ0();
    // The tracks are 0.29 m apart.
    const CMVector3 leftTrack(bindings.x, bindings.y, z0 + 0.145f);
    const CMVector3 rightTrack(bindings.x, bindings.y, z0 - 0.145f);
    float gamma = alpha - kPi / 36.0f;
    if (m_phase == kPhaseTakeoff)
    {
        // The second half of the push raises the feet from 5 degrees below the slope to 5 degrees
        // above the horizontal. With a slope of -10 degrees gamma is -15 degrees up to a progress
        // of 0.5, -5 at 0.75 and 5 at 1.
        const float p = Clamp(0.0f, 1.0f, 2.0f * (m_pushProgress - 0.5f));
        gamma = (1.0f - p) * gamma + p * kPi / 36.0f;
    }
    const CMQuaternion feet = Rz(gamma) * Ry(-kPi / 2.0f);
    // With the inverse on the right, this rotation times the pelvis orientation gives the feet's
    // orientation back. It is stored anew each step, as the pelvis moves.
    m_leftFootRelOrientation = feet * Part(Body::kPelvis).GetQuaternion().Inverse();
    m_rightFootRelOrientation = m_leftFootRelOrientation;
    for (const int foot : {Body::kLeftFoot, Body::kRightFoot})
    {
        Part(foot).SetPullGains(20000.0f * (1.0f - w), 10.0f, 1000.0f * (1.0f - w), 1.5f);
        Part(foot).SetPullExponents(1.0f, 1.0f, 2.0f, 1.0f);
    }
    for (const int thigh : {Body::kLeftThigh, Body::kRightThigh})
        Part(thigh).SetPullGains(20000.0f, 10.0f, 0.0f, 0.0f);
    // The two track pulls are internal to the body.
    Part(Body::kLeftFoot).TurnToOrientation(feet, dt, true);
    const CMVector3 leftPull = Part(Body::kLeftFoot).PullToPoint(leftTrack, dt, true);
    Part(Body::kRightFoot).TurnToOrientation(feet, dt, true);
    const CMVector3 rightPull = Part(Body::kRightFoot).PullToPoint(rightTrack, dt, true);
    // Each foot takes the reverse of the other foot's pull. Put on the same foot, the reverse
    // would cancel the pull it answers.
    Part(Body::kLeftFoot).AddForce(-rightPull);
    Part(Body::kRightFoot).AddForce(-leftPull);

    if (m_poseSet == kPoseInrun)
    {
        // The head and neck lift on the in-run, within a narrowing band.
        const float c1 = Clamp(0.0f, 1.0f, t / 1.2f);
        const float c2 = Clamp(0.0f, 1.0f, 5.0f * t);
        m_neckAngle = 0.3f * c1;
        m_headAngle = 0.15f * (1.0f - c1) + 0.6f * c1;
        Target(Body::kLowerNeck).Retarget(Rx(m_neckAngle));
        Target(Body::kUpperNeck).Retarget(Rx(m_headAngle));
        // The limits are in the negated target angle and enclose it: the half width shrinks from
        // 0.05 to 0.01 in 0.2 s. At t = 1.2 s the neck is held between -0.31 and -0.29, where
        // ControlTakeoff begins.
        m_body->SetNeckLimits(0.04f * c2 - m_neckAngle - 0.05f, 0.05f - m_neckAngle - 0.04f * c2);
        m_body->SetHeadLimits(0.04f * c2 - m_headAngle - 0.05f, 0.05f - m_headAngle - 0.04f * c2);
    }

    // The thighs are kept over the skis sideways.
    const float pelvisZ = Part(Body::kPelvis).GetPosition().z;
    const float feetZ[2] = {Part(Body::kLeftFoot).GetPosition().z, Part(Body::kRightFoot).GetPosition().z};
    const int thighs[2] = {Body::kLeftThigh, Body::kRightThigh};
    for (int side = 0; side < 2; ++side)
    {
        CMPhysicsBody& thigh = Part(thighs[side]);
        CMVector3 target = thigh.GetPosition();
        // A place between hip and foot, nearer the hip. With the pelvis at z = 0 and the left foot
        // at 0.145 the goal is 0.063 + 0.0435 = 0.1065. The other two coordinates stay the thigh's
        // own, and just the z part of the pull is applied.
        target.z = 0.7f * (pelvisZ + (side == 0 ? 0.09f : -0.09f)) + 0.3f * feetZ[side];
        const CMVector3 pull = thigh.PullToPoint(target, dt, false);
        thigh.AddForce(CMVector3(0.0f, 0.0f, pull.z));
    }

    if (m_poseSet == kPoseInrun)
        ControlInrun(dt, alpha, bindings);
    else
        ControlTakeoff(dt, alpha, bindings);
}

void CMJumpSimulation::ControlInrun(float dt, float alpha, const CMVector3& bindings)
{
    const float t = m_poseTime;
    const float m = Min(1.0f, t);
    for (const int shoulder : {Body::kLeftShoulder, Body::kRightShoulder})
        Motor(shoulder).SetGains(80.0f, 8.0f * (1.0f - m) + 3.0f * m);

    // The jumper straightens after leaving the bar and sinks into the crouch.
    const float c6 = Clamp(0.0f, 1.0f, 0.57f * t);
    const CMVector3 normal(-std::sin(alpha), std::cos(alpha), 0.0f);
    const CMVector3 lift = normal * (0.25f * static_cast<float>(StartLift(c6)));
    // The crouch is a polar offset from the bindings. At alpha = 0 it is 0.44 m long and points
    // about 0.27 m back and 0.35 m up.
    const float theta = (kPi + alpha) / 2.0f + 0.65f;
    const float r = 0.39f + 0.05f * std::cos(alpha);
    const CMVector3 crouch = CMVector3(std::cos(theta), std::sin(theta), 0.0f) * r;
    // ControlTakeoff extends the body from this offset, so it has to be up to date when the push
    // starts. The lift in it peaks near 0.24 m and is almost gone once c6 reaches 1, after about
    // 1.75 s.
    m_crouchOffset = crouch + lift;
    // Runs from about 0.01 at t = 0 towards 1 and passes one half near 0.41 s. The offset kept in
    // m_inrunPelvisOffset fades out as the crouch fades in, which avoids a jump at the start.
    const float k1 = 0.46f + 0.54f * std::tanh(3.1f * t - 1.2f);
    const CMVector3 target = bindings + lift + m_inrunPelvisOffset * (1.0f - k1) + crouch * k1;

    const CMVector3 d = Part(Body::kChest).GetPosition() - target;
    const CMVector3 across = d - normal * d.Dot(normal);
    // A running mean over roughly 100 steps. The weights do not depend on dt, so another step
    // length changes the smoothing time in seconds.
    m_chestSideOffset = 0.99f * m_chestSideOffset + 0.01f * across.z;
    const float s = Clamp(-0.05f, 0.05f, 5.0f * m_chestSideOffset);
    Target(Body::kLeftShoulder).Retarget(R(0.0f, 0.1f + s, 1.0f, -1.55f) * Rx(-0.7f));
    Target(Body::kRightShoulder).Retarget(R(0.0f, 0.1f - s, 1.0f, 1.55f) * Rx(-0.7f));

    // Slower than k1: one half is passed near 0.64 s, so the chest turns after the pelvis has
    // begun to move.
    const float k2 = 0.46f + 0.54f * std::tanh(2.0f * t - 1.2f);
    const CMQuaternion chest = CMQuaternion::Slerp(m_chestReference, InrunChestOrientation(alpha), k2);
    ApplyPelvisPull(target, chest, dt);
}

void CMJumpSimulation::ControlTakeoff(float dt, float alpha, const CMVector3& bindings)
{
    const float p = m_pushProgress;
    // The power makes the body lead the push progress: p = 0.5 gives e of about 0.62. Both run
    // from 0 to 1 together.
    const float e = Power(p, 0.7);
    const float b = m_takeoffBalance;

    const float neck = 0.3f * (1.0f - p) - 0.4f * p;
    m_body->SetNeckLimits(-neck - 0.01f, 0.01f - neck);
    m_body->SetHeadLimits(-0.61f, -0.59f);
    Target(Body::kLowerNeck).Retarget(Rx(neck));
    Target(Body::kUpperNeck).Retarget(Rx(0.6f));

    // The ankles are damped by 51 up to p = 0.3, by 1 at p = 0.6 and by 6 at the end; both
    // branches give 1 at 0.6, so the value does not jump. Knees and hips stay undamped until p =
    // 0.9, then c3 brakes the end of the extension.
    const float c3 = Clamp(0.0f, 1.0f, 10.0f * (p - 0.9f));
    const float c4 = Clamp(0.0f, 1.0f, 3.333f * (0.6f - p));
    for (const int ankle : {Body::kLeftAnkle, Body::kRightAnkle})
        Motor(ankle).SetDamping(p < 0.6f ? 50.0f * c4 + 1.0f : 5.0f * c3 + 1.0f);
    for (const int knee : {Body::kLeftKnee, Body::kRightKnee})
        Motor(knee).SetDamping(2.0f * c3);
    for (const int hip : {Body::kLeftHip, Body::kRightHip})
        Motor(hip).SetDamping(5.0f * c3);

    m_waistAngle = 0.3f * e - 0.6f;
    // The limits follow the moving target with 0.01 rad to either side. They must be set from the
    // same angle as the target, or the joint stop would work against the motor.
    m_body->SetWaistLimits(-m_waistAngle - 0.01f, 0.01f - m_waistAngle);
    Target(Body::kWaist).Retarget(Rx(m_waistAngle));

    // The extended leg: a metre from the bindings along the slope's normal
    // turned 0.1 rad down the hill, moved sideways by the balance.
    const float lambda = kPi / 2.0f + alpha - 0.1f;
    const CMVector3 leg(std::cos(lambda), std::sin(lambda), 0.5f * e * b);
    const CMQuaternion push = Rz(alpha - 1.05f) * Ry(0.3f * b - kPi / 2.0f) * Rz(-0.3f * b);
    const CMQuaternion chest = CMQuaternion::Slerp(InrunChestOrientation(alpha), push, e);

    // How far the mean shin, from ankles to knees, has moved away from the vector kept in
    // m_takeoffShinVector.
    const CMVector3 shin =
        (Motor(Body::kLeftKnee).GetAnchor() + Motor(Body::kRightKnee).GetAnchor()) * 0.5f -
        (Motor(Body::kLeftAnkle).GetAnchor() + Motor(Body::kRightAnkle).GetAnchor()) * 0.5f -
        m_takeoffShinVector;
    // Square to the straight path from crouch to extended leg in the x-y plane. Just this part of
    // the shin's drift is corrected, so the correction does not speed up or slow down the push.
    const CMVector3 pushNormal =
        CMVector3(m_crouchOffset.y - leg.y, leg.x - m_crouchOffset.x, 0.0f).Normalized();
    const CMVector3 projection = pushNormal * shin.Dot(pushNormal);
    // Full up to e = 0.55, gone at e = 0.7. While it is full, a drift of 0.01 m moves the goal
    // 0.05 m the other way.
    const float c5 = Clamp(0.0f, 1.0f, 1.0f - 6.6667f * (e - 0.55f));
    const CMVector3 target = bindings + m_crouchOffset * (1.0f - e) + leg * e - projection * (5.0f * c5);
    ApplyPelvisPull(target, chest, dt);
}

void CMJumpSimulation::ControlFall(float dt)
{
    const float t = m_poseTime;
    if (t < 2.0f)
    {
        // Forward and down at 0.8 rad. Two hands with 75 and the chest with -150 add up to no net
        // force, so the body is turned and not driven along.
        const CMVector3 v(std::cos(-0.8f), std::sin(-0.8f), 0.0f);
        Part(Body::kLeftHand).AddForce(v * 75.0f);
        Part(Body::kRightHand).AddForce(v * 75.0f);
        Part(Body::kChest).AddForceAtRelativePoint(v * -150.0f, CMVector3(0.0f, 0.15f, 0.0f));
    }
    const float c = Clamp(0.0f, 1.0f, t * 2.0f / 3.0f);
    for (const int knee : {Body::kLeftKnee, Body::kRightKnee})
        Motor(knee).SetGains(30.0f * c, c);
    // The neck stiffens with speed, from 5 at rest to 50 at 10 m/s and above.
    const float speed = m_body->GetVelocity().Length();
    for (const int joint : {Body::kLowerNeck, Body::kUpperNeck})
        Motor(joint).SetGains(5.0f + 45.0f * Min(1.0f, 0.1f * speed), 5.0f);
    // The head lifts when the back faces the slope.
    const float x = m_body->GetReferencePosition().x;
    const CMVector2 n = m_hill->GetHeightProfileAt(x)->GetExactNormal(x);
    const CMMatrix3 chest(Part(Body::kChest).GetQuaternion());
    Target(Body::kLowerNeck).Retarget(Rx(0.5f * (n.x * chest(2, 0) + n.y * chest(2, 1))));
    for (const int hip : {Body::kLeftHip, Body::kRightHip})
        Motor(hip).SetGains(25.0f * (1.0f + Min(1.0f, t / 2.0f)), 1.0f);
    (void)dt;
}

void CMJumpSimulation::ApplyPelvisPull(const CMVector3& target, const CMQuaternion& chest, float dt)
{
    CMPhysicsBody& pelvis = Part(Body::kPelvis);
    // Computed for the pelvis but not applied by this call; the shares below add up to it. Four
    // quarters go to pelvis and chest, two reversed halves to the feet. The pull gains are not set
    // here, so they must already stand on the parts.
    const CMVector3 force = pelvis.PullToPoint(target, dt, false);
    // The pull is internal: the trunk moves against the feet.
    for (const int part : {Body::kPelvis, Body::kChest})
    {
        Part(part).AddForceAtRelativePoint(force * 0.25f, CMVector3(-0.1f, 0.0f, 0.0f));
        Part(part).AddForceAtRelativePoint(force * 0.25f, CMVector3(0.1f, 0.0f, 0.0f));
    }
    Part(Body::kLeftFoot).AddForceAtRelativePoint(force * -0.5f, Body::kLeftBindingPoint);
    Part(Body::kRightFoot).AddForceAtRelativePoint(force * -0.5f, Body::kRightBindingPoint);
    Part(Body::kChest).TurnToOrientation(chest, dt, true);
}

void CMJumpSimulation::ApplyTrunkTorque(const CMVector3& torque, const CMVector3& /*point*/)
{
    const CMVector3 c = m_body->GetCenterOfMass();
    // The torque must not be parallel to the world x axis, since u comes from their cross product.
    // With u a unit vector square to the torque, the opposite forces at c + u and c - u form a
    // couple on each part; both together give -torque and no net force.
    const CMVector3 u = torque.Cross(CMVector3(1.0f, 0.0f, 0.0f)).Normalized();
    const CMVector3 h = torque.Cross(u) * 0.5f;
    for (const int part : {Body::kPelvis, Body::kChest})
    {
        Part(part).AddForceAtPoint(h * -0.5f, c + u);
        Part(part).AddForceAtPoint(h * 0.5f, c - u);
    }
}

CMQuaternion CMJumpSimulation::GetChestTurn(const CMQuaternion& goal) const
{
    const CMQuaternion chest = Part(Body::kChest).GetQuaternion();
    // q and -q are the same rotation; taking the sign nearer to the chest's quaternion gives the
    // shorter turn. The result is in the chest's own frame: chest times it is the goal.
    const CMQuaternion q = CMQuaternion::Dot(chest, goal) < 0.0f ? goal.Negate() : goal;
    return chest.Inverse() * q;
}

void CMJumpSimulation::MoveTrunkLean(float target, float step)
{
    // Max and Min stop the lean at the target, so a step longer than the distance left does not
    // overshoot. The step must not be negative.
    if (m_trunkLean >= target)
        m_trunkLean = Max(m_trunkLean - step, target);
    else
        m_trunkLean = Min(m_trunkLean + step, target);
}

float CMJumpSimulation::GetPelvisHeight() const
{
    const CMVector3 pelvis = Part(Body::kPelvis).GetPosition();
    // Measured straight down, with 0.8 m taken off for the legs: a pelvis 3 m above the profile
    // gives 2.2, and one closer than 0.8 m gives 0.
    return Max(0.0f, (pelvis.y - 0.8f) - m_hill->GetHeightProfileAt(pelvis.x)->GetExactY(pelvis.x));
}

float CMJumpSimulation::GetTimeToLanding() const
{
    const float h = GetPelvisHeight();
    if (m_poseSet != kPoseLandingPreparation || !(h > 0.0f))
        return 0.0f;
    CMVector3 v = m_body->GetVelocity();
    v.x *= 0.95f;
    // Flying back or straight down: no approach to estimate.
    if (!(v.x > 0.0f))
        return 5.0f;
    const float x = Part(Body::kPelvis).GetPosition().x;
    const float s = m_hill->GetHeightProfileAt(x)->GetExactSlope(x);
    // Height over closing speed. With h = 2, v.x = 20, v.y = -15 and a slope of -0.5 this is 2 /
    // 0.25 / 20 = 0.4 s. Moving away from the slope gives a negative time, which is reported as
    // the 5 s ceiling.
    const float r = Min(5.0f, h / (s - v.y / v.x) / v.x);
    return r >= 0.0f ? r : 5.0f;
}

float CMJumpSimulation::GetSkiPitch() const
{
    const CMVector3 tipLeft = Part(Body::kLeftSkiFront).GetRelativePointPosition(0.0f, 0.0f, -0.65f);
    const CMVector3 tipRight = Part(Body::kRightSkiFront).GetRelativePointPosition(0.0f, 0.0f, -0.65f);
    // Runs from the left foot to the midpoint between the ski tips. Its z part is ignored, so the
    // skis' spread does not enter the pitch.
    const CMVector3 d = (tipLeft + tipRight) * 0.5f - Part(Body::kLeftFoot).GetPosition();
    return std::atan2(d.y, d.x);
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
