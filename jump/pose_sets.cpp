/*
 * SetPose records the stage, zeroes the stage clock and runs one Apply method, which writes
 * starting values into the body, its parts, joint motors and timed joint moves. Nothing here steps
 * the simulation. A set writes just what changes, so gains, limits and moves from earlier sets
 * stay in force until a later set replaces them, and the result depends on the order of stages.
 * Joints are placed directly in the start bar set; the later sets steer from the posture they
 * find. The snapshot members are measured at the switch, and some change meaning between stages.
 */
#include <utility>

#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/pose_math.h"
#include "jump/pose_sets.h"

#pragma clang fp contract(off)

// The nine pose sets: what each stage of the jump starts with (joint moves,
// motor gains and exponents, pulls, limits and the snapshots the pose
// controller works from). Each set starts where the previous one left the
// body.

namespace
{

using namespace pose;
using Body = CMJumperBody;
const CMQuaternion kIdentity = CMQuaternion::Identity();

// A speed profile of a joint move: start, cruise and end speed; end of
// acceleration, end of cruise, end time.
struct Move
{
    float s0;
    float s1;
    float s2;
    float t1;
    float t2;
    float t3;
};

} // namespace

double StartBarKneeAngle(double slope)
{
    // A steeper in-run gives a more bent knee. A slope of -0.6 gives 0.92 x -0.6 - 1.65 = -2.202,
    // and the start bar set then aims the motor at -2.252.
    return 0.92 * slope - 1.65;
}

CMVector3 CMJumpSimulation::LeftBindingPoint() const
{
    // The point is fixed in the foot's own frame and carried along by the foot's current pose, so
    // the result is good just for the moment of the call. Callers combine it with GetPosition, so
    // both must stay in the same frame.
    return Part(Body::kLeftFoot).GetRelativePointPosition(Body::kLeftBindingPoint);
}

CMVector3 CMJumpSimulation::RightBindingPoint() const
{
    return Part(Body::kRightFoot).GetRelativePointPosition(Body::kRightBindingPoint);
}

void CMJumpSimulation::SetPose(CMPoseSet set)
{
    // Stage and clock are set before the Apply method runs. A value without a case still changes
    // the stage and restarts the clock but leaves the body alone, and passing the current stage
    // again applies its set afresh.
    m_poseSet = set;
    m_poseTime = 0.0f;
    switch (set)
    {
    case kPoseStartBar:
        ApplyStartBarPose();
        break;
    case kPoseInrun:
        ApplyInrunPose();
        break;
    case kPoseTakeoff:
        ApplyTakeoffPose();
        break;
    case kPoseFlight:
        ApplyFlightPose();
        break;
    case kPoseLandingPreparation:
        ApplyLandingPreparationPose();
        break;
    case kPoseTouchdown:
        ApplyTouchdownPose();
        break;
    case kPoseStandUp:
        ApplyStandUpPose();
        break;
    case kPoseOutrun:
        ApplyOutrunPose();
        break;
    case kPoseFall:
        ApplyFallPose();
        break;
    default:
        break;
    }
}

void CMJumpSimulation::ApplyStartBarPose()
{
    // The jumper is placed limb by limb from the pelvis outwards: each
    // placement needs its parent in place.
    const CMVector3 seat = m_hill->GetGatePosition(static_cast<int32_t>(m_gate)) + m_hill->GetStartOffset();
    // The pelvis is the root of the placement and is set directly from the gate position plus the
    // start offset. Everything placed below hangs on it, so it has to come first.
    Part(Body::kPelvis).SetState(seat, Rz(-0.2f) * Ry(-kPi / 2.0f), 0.0f, 0.0f, 0.0f, 0.0f);
    // The frozen pelvis holds the seated jumper in place until ApplyInrunPose releases it.
    Part(Body::kPelvis).SetFrozen(true);
    // This reduced scale lasts through the in-run; ApplyTakeoffPose puts it back to 1.
    m_body->SetAirScale(0.75f);
    // Track contact stays on until ApplyFlightPose or ApplyFallPose turns it off.
    m_body->SetInrunTrackContact(true);

    const double knee = StartBarKneeAngle(m_hill->GetGateSlopeAngle(static_cast<int32_t>(m_gate)));
    struct Placement
    {
        int joint;
        CMQuaternion placed;
        float stiffness;
        float damping;
        bool hasTarget;
        CMQuaternion target;
    };
    // The loop below places the joints in table order, so a parent row must stay above its
    // children: shoulder, elbow, wrist on the arms, and hip, knee, ankle, binding, hinges on the
    // legs. Right-hand rows mirror the left by negating the second and third numbers, as
    // reflecting a rotation axis across the body's middle plane does.
    const Placement placements[] = {
        {Body::kWaist, Rx(-0.16f), 1000, 20, true, Rx(-0.13f)},
        {Body::kLowerNeck, Rx(-0.025f), 100, 20, true, Rx(0.0f)},
        {Body::kUpperNeck, Rx(0.13f), 100, 20, true, Rx(0.15f)},
        {Body::kLeftShoulder, R(-0.445845f, 0.404308f, -0.79856f, 1.30951f), 80, 8, false, {}},
        {Body::kRightShoulder, R(-0.445845f, -0.404308f, 0.79856f, 1.30951f), 80, 8, false, {}},
        {Body::kLeftElbow, R(-0.357255f, 0.924435f, 0.13374f, 0.767756f), 30, 5, false, {}},
        {Body::kRightElbow, R(-0.357255f, -0.924435f, -0.13374f, 0.767756f), 30, 5, false, {}},
        {Body::kLeftWrist, R(-0.0182512f, 0.0557222f, 0.998279f, 0.633533f), 5, 0.5f, false, {}},
        {Body::kRightWrist, R(-0.0182512f, -0.0557222f, -0.998279f, 0.633533f), 5, 0.5f, false, {}},
        {Body::kLeftHip, Rx(1.66f), 200, 20, false, {}},
        {Body::kRightHip, Rx(1.66f), 200, 20, false, {}},
        {Body::kLeftKnee, Rx(static_cast<float>(knee)), 200, 20, true, Rx(static_cast<float>(knee - 0.05))},
        {Body::kRightKnee, Rx(static_cast<float>(knee)), 200, 20, true, Rx(static_cast<float>(knee - 0.05))},
        {Body::kLeftAnkle, Rx(kPi / 36.0f), 100, 20, true, Rx(kPi / 36.0f)},
        {Body::kRightAnkle, Rx(kPi / 36.0f), 100, 20, true, Rx(kPi / 36.0f)},
        {Body::kLeftBinding, Rx(kPi / 30.0f), 0, 2, false, {}},
        {Body::kRightBinding, Rx(kPi / 30.0f), 0, 2, false, {}},
        {Body::kLeftFrontHinge, Rx(-0.013f), 520, 3, true, Rx(0.0f)},
        {Body::kRightFrontHinge, Rx(-0.013f), 520, 3, true, Rx(0.0f)},
        {Body::kLeftTailHinge, Rx(0.0f), 468, 3, true, Rx(0.0f)},
        {Body::kRightTailHinge, Rx(0.0f), 468, 3, true, Rx(0.0f)},
    };
    for (const Placement& placement : placements)
    {
        CMPoseMotor& motor = Motor(placement.joint);
        motor.Place(placement.placed, placement.stiffness, placement.damping, 1.0f, 1.0f);
        // Where a target differs from the placed angle, the motor starts out loaded: the waist is
        // placed at -0.16 and aimed at -0.13. Rows without a target carry an empty one that is not
        // used.
        if (placement.hasTarget)
            motor.SetTarget(placement.target);
    }

    CMPhysicsBody& chest = Part(Body::kChest);
    CMPhysicsBody& pelvis = Part(Body::kPelvis);
    // The two trunk parts split the pull: the chest has just the second pair of gains and the
    // pelvis just the first. Swapping or merging them would change what holds the seated body.
    chest.SetPullGains(0.0f, 0.0f, 20000.0f, 20.0f);
    chest.SetPullExponents(1.0f, 1.0f, 1.0f, 1.0f);
    pelvis.SetPullGains(20000.0f, 500.0f, 0.0f, 0.0f);
    pelvis.SetPullExponents(1.0f, 1.0f, 1.0f, 1.0f);
    pelvis.SetMaxPullForce(2500.0f);
    pelvis.SetMaxPullTorque(200.0f);
    chest.SetMaxPullForce(2500.0f);
    chest.SetMaxPullTorque(3000.0f);
    for (const int foot : {Body::kLeftFoot, Body::kRightFoot})
    {
        Part(foot).SetMaxPullForce(1250.0f);
        Part(foot).SetMaxPullTorque(120.0f);
    }
    for (const int thigh : {Body::kLeftThigh, Body::kRightThigh})
    {
        Part(thigh).SetMaxPullForce(1000.0f);
        Part(thigh).SetMaxPullTorque(200.0f);
    }
    for (const int hand : {Body::kLeftHand, Body::kRightHand})
    {
        Part(hand).RestartPull();
        Part(hand).SetMaxPullForce(150.0f);
    }
    // The grip points are where the hands ended up after the whole arm chain was placed, so they
    // must be read after the loop above.
    m_leftGripPoint = Part(Body::kLeftHand).GetPosition();
    m_rightGripPoint = Part(Body::kRightHand).GetPosition();
    // This has to follow the last placement, since the center of mass depends on where the parts
    // now are.
    m_body->ComputeCenterOfMass();
}

void CMJumpSimulation::ApplyInrunPose()
{
    // Undoes the freeze from the start bar set; without it the jumper could not leave the bar.
    Part(Body::kPelvis).SetFrozen(false);
    Target(Body::kWaist).Start(Rx(-0.6f), 0, 1, 0, 0.5f, 0.8f, 1.0f, false);
    // Keeps the stored waist angle equal to the target of the move just started. Change both
    // together.
    m_waistAngle = -0.6f;
    // The end of acceleration and the end of cruise coincide at 0.4, so the speed rises to 1 and
    // falls straight back to 0 at 0.6, with no cruise between.
    const Move arms{0, 1, 0, 0.4f, 0.4f, 0.6f};
    const std::pair<int, CMQuaternion> moves[] = {
        {Body::kLeftShoulder, kIdentity},           {Body::kRightShoulder, kIdentity},
        {Body::kLeftElbow, Ry(0.01f) * Rx(-0.7f)},  {Body::kRightElbow, Ry(-0.01f) * Rx(-0.7f)},
        {Body::kLeftWrist, Rz(0.05f) * Rx(-0.25f)}, {Body::kRightWrist, Rz(-0.05f) * Rx(-0.25f)},
    };
    for (const auto& [joint, q] : moves)
        Target(joint).Start(q, arms.s0, arms.s1, arms.s2, arms.t1, arms.t2, arms.t3, false);
    for (const int part : {Body::kLeftFoot, Body::kRightFoot, Body::kLeftThigh, Body::kRightThigh})
        Part(part).RestartPull();
    // Offset from the midpoint between the bindings to the pelvis, so one foot ahead of the other
    // does not bias it. With the bindings at heights 10.0 and 10.2 and the pelvis at 10.6, the
    // vertical part is 10.6 - 10.1 = 0.5.
    m_inrunPelvisOffset =
        Part(Body::kPelvis).GetPosition() - (LeftBindingPoint() + RightBindingPoint()) * 0.5f;
    // The chest orientation at this moment becomes the reference; ApplyLandingPreparationPose
    // takes it again.
    m_chestReference = Part(Body::kChest).GetQuaternion();
    Part(Body::kChest).RestartPull();
    Part(Body::kPelvis).RestartPull();
}

void CMJumpSimulation::ApplyTakeoffPose()
{
    // Ends the reduced scale set on the start bar.
    m_body->SetAirScale(1.0f);
    // These moves begin at speed 1, so the arms swing at once, while the elbows and wrists below
    // build up from 0.
    Target(Body::kLeftShoulder).Start(Rx(-0.7f) * Rz(-1.7f) * Rx(-0.65f), 1, 1, 0, 0.1f, 0.15f, 0.25f, false);
    Target(Body::kRightShoulder).Start(Rx(-0.7f) * Rz(1.7f) * Rx(-0.65f), 1, 1, 0, 0.1f, 0.15f, 0.25f, false);
    const std::pair<int, CMQuaternion> moves[] = {
        {Body::kLeftElbow, Rx(-0.7f) * Ry(0.35f)},
        {Body::kRightElbow, Rx(-0.7f) * Ry(-0.35f)},
        {Body::kLeftWrist, Rz(0.5f)},
        {Body::kRightWrist, Rz(-0.5f)},
    };
    for (const auto& [joint, q] : moves)
        Target(joint).Start(q, 0, 1, 0, 0.4f, 0.6f, 1.0f, false);
    // With acceleration ending at 0 and cruise ending with the move, the knees run at full speed
    // for the whole 0.2. Bent knees have negative angles here, so the +0.5 target lies past zero
    // and the move is still driving when the knee gets there.
    for (const int knee : {Body::kLeftKnee, Body::kRightKnee})
        Target(knee).Start(Rx(0.5f), 0, 1, 1, 0.0f, 0.2f, 0.2f, true);
    // Zero gains take the spring and damping of the hip motors away, and the ankles below get the
    // same. Both stay that way until a later set writes new gains.
    for (const int hip : {Body::kLeftHip, Body::kRightHip})
        Motor(hip).SetGains(0.0f, 0.0f);
    for (const int knee : {Body::kLeftKnee, Body::kRightKnee})
        Motor(knee).SetGains(10.0f, 0.0f);
    for (const int ankle : {Body::kLeftAnkle, Body::kRightAnkle})
        Motor(ankle).SetGains(0.0f, 0.0f);
    for (const int shoulder : {Body::kLeftShoulder, Body::kRightShoulder})
        Motor(shoulder).SetGains(100.0f, 3.0f);
    // Vector from the middle of the ankles to the middle of the knees at the start of the
    // take-off. Averaging both legs leaves one shin direction even if they are not quite level.
    m_takeoffShinVector = (Motor(Body::kLeftKnee).GetAnchor() + Motor(Body::kRightKnee).GetAnchor()) * 0.5f -
                          (Motor(Body::kLeftAnkle).GetAnchor() + Motor(Body::kRightAnkle).GetAnchor()) * 0.5f;
}

void CMJumpSimulation::ApplyFlightPose()
{
    // Replaces the shoulder moves started at take-off, finished or not, with a shorter one that
    // ends at 0.15.
    for (const int shoulder : {Body::kLeftShoulder, Body::kRightShoulder})
        Target(shoulder).Start(kIdentity, 1, 1, 0, 0.05f, 0.1f, 0.15f, false);
    // Each pair is stiffness, then damping. The hips get damping alone, which slows them without
    // drawing them to an angle. The ankles are not listed, so they keep the zero gains from
    // take-off.
    const std::pair<int, std::pair<float, float>> gains[] = {
        {Body::kWaist, {2000.0f, 10.0f}},      {Body::kLeftShoulder, {30.0f, 0.5f}},
        {Body::kRightShoulder, {30.0f, 0.5f}}, {Body::kLeftElbow, {15.0f, 0.5f}},
        {Body::kRightElbow, {15.0f, 0.5f}},    {Body::kLeftWrist, {4.0f, 0.5f}},
        {Body::kRightWrist, {4.0f, 0.5f}},     {Body::kLeftHip, {0.0f, 50.0f}},
        {Body::kRightHip, {0.0f, 50.0f}},      {Body::kLeftKnee, {20.0f, 20.0f}},
        {Body::kRightKnee, {20.0f, 20.0f}},
    };
    for (const auto& [joint, gain] : gains)
        Motor(joint).SetGains(gain.first, gain.second);
    m_body->SetInrunTrackContact(false);
    for (const int thigh : {Body::kLeftThigh, Body::kRightThigh})
        Part(thigh).SetPullGains(0.0f, 0.0f, 0.0f, 0.0f);
    CMPhysicsBody& pelvis = Part(Body::kPelvis);
    // Here the foot points are binding points in the pelvis frame, so they turn with the pelvis.
    // ApplyLandingPreparationPose stores something else in the same members, so code reading them
    // must know the stage.
    m_leftFootPoint = pelvis.GetPointInBodyFrame(LeftBindingPoint());
    m_rightFootPoint = pelvis.GetPointInBodyFrame(RightBindingPoint());
    // Builds the wanted foot orientation from the stored relative one and the pelvis as it is now.
    // The relative orientations must therefore be set before this set is applied.
    m_leftFootOrientation = m_leftFootRelOrientation * pelvis.GetQuaternion();
    m_rightFootOrientation = m_rightFootRelOrientation * pelvis.GetQuaternion();
    for (const int part : {Body::kPelvis, Body::kLeftFoot, Body::kRightFoot})
        Part(part).RestartPull();
    m_headAngle = 0.6f;
}

void CMJumpSimulation::ApplyLandingPreparationPose()
{
    // The waist may bend from -30 to 60 degrees, the neck 20 degrees either way and the head 40.
    // ApplyFallPose repeats all three, as it can follow a stage that has not set them.
    m_body->SetWaistLimits(-kPi / 6.0f, kPi / 3.0f);
    m_body->SetNeckLimits(-kPi / 9.0f, kPi / 9.0f);
    m_body->SetHeadLimits(-2.0f * kPi / 9.0f, 2.0f * kPi / 9.0f);
    Motor(Body::kLeftFrontHinge).SetTarget(kIdentity);
    Motor(Body::kRightFrontHinge).SetTarget(kIdentity);
    for (const int foot : {Body::kLeftFoot, Body::kRightFoot})
        Part(foot).SetPullExponents(1.0f, 1.0f, 1.0f, 1.0f);
    Target(Body::kWaist).Start(kIdentity, 0, 1, 0, 0.3f, 0.7f, 1.0f, false);
    Target(Body::kLowerNeck).Start(kIdentity, 0, 1, 0, 0.5f, 1.0f, 1.5f, false);
    Target(Body::kUpperNeck).Start(kIdentity, 0, 1, 0, 0.5f, 1.0f, 1.5f, false);
    Target(Body::kLeftWrist).Start(R(0.0f, 0.8f, 1.0f, 0.9f), 0, 1, 0, 0.3f, 0.6f, 0.9f, false);
    // Mirrors the left wrist by negating the last number. The first is zero, so this equals
    // negating the second and third, as the start bar table does.
    Target(Body::kRightWrist).Start(R(0.0f, 0.8f, 1.0f, -0.9f), 0, 1, 0, 0.3f, 0.6f, 0.9f, false);
    // Hips and ankles keep damping but no stiffness, so their motors resist motion without pulling
    // toward an angle.
    for (const int joint : {Body::kLeftHip, Body::kRightHip, Body::kLeftAnkle, Body::kRightAnkle})
        Motor(joint).SetGains(0.0f, 1.0f);
    for (const int knee : {Body::kLeftKnee, Body::kRightKnee})
    {
        Target(knee).Start(Rx(-1.0f), 0, 0.5f, 1, 0.01f, 0.01f, 0.02f, false);
        Motor(knee).SetGains(0.0f, 2.0f);
    }
    for (const int shoulder : {Body::kLeftShoulder, Body::kRightShoulder})
        Motor(shoulder).SetDamping(2.0f);
    for (const int part : {Body::kLeftFoot, Body::kRightFoot, Body::kLeftThigh, Body::kRightThigh,
                           Body::kChest, Body::kLeftSkiFront, Body::kRightSkiFront})
        Part(part).RestartPull();

    const CMVector3 pelvis = Part(Body::kPelvis).GetPosition();
    // From here on the foot points hold pelvis minus landing point along the shared axes, no
    // longer a point in the pelvis frame. Both feet use the one pelvis position read above.
    m_leftFootPoint = pelvis - Part(Body::kLeftFoot).GetRelativePointPosition(Body::kLeftLandingPoint);
    m_rightFootPoint = pelvis - Part(Body::kRightFoot).GetRelativePointPosition(Body::kRightLandingPoint);
    m_chestReference = Part(Body::kChest).GetQuaternion();
    // The orientations computed at the start of flight are carried over as they stand, so these
    // members no longer hold values relative to the pelvis.
    m_leftFootRelOrientation = m_leftFootOrientation;
    m_rightFootRelOrientation = m_rightFootOrientation;
    // The order fixes the meaning of m_armReference: left shoulder, right shoulder, left elbow,
    // right elbow. Readers of that array must use the same order.
    const int arms[4] = {Body::kLeftShoulder, Body::kRightShoulder, Body::kLeftElbow, Body::kRightElbow};
    for (int i = 0; i < 4; ++i)
        m_armReference[i] = Motor(arms[i]).GetRelativeOrientation();
    m_chestSideOffset = 0.0f;
    m_chestSlopeOffset = 0.0f;
    // Pelvis height above the hill at the same x, less 0.8. A pelvis at 51.3 over ground at 50.0
    // gives 0.5; a pelvis closer than 0.8 gives a negative value.
    m_landingPelvisHeight = (pelvis.y - 0.8f) - m_hill->GetHeightProfileAt(pelvis.x)->GetExactY(pelvis.x);
}

// Writes the same leg gains and hinge targets as the landing preparation and starts no moves, so
// moves already under way carry on.
void CMJumpSimulation::ApplyTouchdownPose()
{
    for (const int joint : {Body::kLeftHip, Body::kRightHip})
        Motor(joint).SetGains(0.0f, 1.0f);
    for (const int joint : {Body::kLeftKnee, Body::kRightKnee})
        Motor(joint).SetGains(0.0f, 2.0f);
    for (const int joint : {Body::kLeftAnkle, Body::kRightAnkle})
        Motor(joint).SetGains(0.0f, 1.0f);
    Motor(Body::kLeftFrontHinge).SetTarget(kIdentity);
    Motor(Body::kRightFrontHinge).SetTarget(kIdentity);
}

// Moves just the arms. The end times of 1.8, 3 and 4 let the shoulders settle first, then the
// elbows, then the wrists.
void CMJumpSimulation::ApplyStandUpPose()
{
    for (const int shoulder : {Body::kLeftShoulder, Body::kRightShoulder})
        Target(shoulder).Start(kIdentity, 0, 1, 0, 1.0f, 1.3f, 1.8f, false);
    for (const int elbow : {Body::kLeftElbow, Body::kRightElbow})
        Target(elbow).Start(kIdentity, 0, 1, 0, 1.0f, 2.0f, 3.0f, false);
    Target(Body::kLeftWrist).Start(R(0.0f, 0.4f, 1.0f, 0.1f), 0, 1, 0.5f, 1.2f, 2.5f, 4.0f, false);
    Target(Body::kRightWrist).Start(R(0.0f, 0.4f, 1.0f, -0.1f), 0, 1, 0.5f, 1.2f, 2.5f, 4.0f, false);
}

void CMJumpSimulation::ApplyOutrunPose()
{
    Part(Body::kLeftSkiFront).RestartPull();
    Part(Body::kRightSkiFront).RestartPull();
    m_body->SetWaistLimits(-kPi / 6.0f, kPi / 3.0f);
    // A slight lean of -0.1, inside the waist limits set above.
    Target(Body::kWaist).Start(Rx(-0.1f), 0, 1, 0, 0.5f, 1.0f, 1.5f, false);
}

// A fall may follow different stages, so this set writes out the contact, scales and limits
// instead of relying on what the previous stage left.
void CMJumpSimulation::ApplyFallPose()
{
    m_body->SetInrunTrackContact(false);
    m_body->SetReleaseScale(0.75f);
    m_body->SetSkiLiftFactor(0.0f);
    m_body->SetAirScale(1.0f);
    m_body->SetWaistLimits(-kPi / 6.0f, kPi / 3.0f);
    m_body->SetNeckLimits(-kPi / 9.0f, kPi / 9.0f);
    m_body->SetHeadLimits(-2.0f * kPi / 9.0f, 2.0f * kPi / 9.0f);
    // Zero gains switch off the pulls on these parts, so the pose controller no longer steers them
    // and the joint motors below shape the fall.
    for (const int part :
         {Body::kChest, Body::kPelvis, Body::kLeftSkiMiddle, Body::kRightSkiMiddle, Body::kLeftSkiFront,
          Body::kRightSkiFront, Body::kLeftFoot, Body::kRightFoot, Body::kLeftThigh, Body::kRightThigh})
        Part(part).SetPullGains(0.0f, 0.0f, 0.0f, 0.0f);

    // The body goes limp from where it is, so a twisted body is not snapped back.
    const std::pair<int, CMQuaternion> moves[] = {
        {Body::kLowerNeck, kIdentity},    {Body::kUpperNeck, kIdentity},    {Body::kWaist, kIdentity},
        {Body::kLeftShoulder, Rz(-0.8f)}, {Body::kRightShoulder, Rz(0.8f)}, {Body::kLeftElbow, kIdentity},
        {Body::kRightElbow, kIdentity},   {Body::kLeftWrist, kIdentity},    {Body::kRightWrist, kIdentity},
        {Body::kLeftHip, kIdentity},      {Body::kRightHip, kIdentity},     {Body::kLeftKnee, Rx(-0.5f)},
        {Body::kRightKnee, Rx(-0.5f)},    {Body::kLeftAnkle, kIdentity},    {Body::kRightAnkle, kIdentity},
    };
    for (const auto& [joint, q] : moves)
        Target(joint).Start(q, 0, 1, 0, 0.5f, 1.5f, 2.0f, true);

    struct Gains
    {
        int joint;
        float stiffness;
        float damping;
        float stiffnessExponent;
    };
    // An exponent of 2 makes the spring weak near its target and stronger further off. For a
    // shoulder 0.5 away, 7 x 0.5 squared is 1.75, where a linear spring would give 3.5.
    const Gains gains[] = {
        {Body::kLowerNeck, 60, 5, 1},   {Body::kUpperNeck, 60, 5, 1},    {Body::kWaist, 75, 2, 1},
        {Body::kLeftShoulder, 7, 1, 2}, {Body::kRightShoulder, 7, 1, 2}, {Body::kLeftElbow, 5, 1, 2},
        {Body::kRightElbow, 5, 1, 2},   {Body::kLeftWrist, 2, 1, 1},     {Body::kRightWrist, 2, 1, 1},
        {Body::kLeftAnkle, 10, 1, 1},   {Body::kRightAnkle, 10, 1, 1},
    };
    for (const Gains& gain : gains)
    {
        Motor(gain.joint).SetGains(gain.stiffness, gain.damping);
        Motor(gain.joint).SetExponents(gain.stiffnessExponent, 1.0f);
    }
    // Hips and knees keep their gains, with a quadratic spring.
    for (const int joint : {Body::kLeftHip, Body::kRightHip, Body::kLeftKnee, Body::kRightKnee})
        Motor(joint).SetExponents(2.0f, 1.0f);
    Motor(Body::kLeftFrontHinge).SetTarget(kIdentity);
    Motor(Body::kRightFrontHinge).SetTarget(kIdentity);
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
