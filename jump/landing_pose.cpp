/*
 * Steers the body toward a computed stance in one long pass per physics step. The pass measures
 * the slope and the skis, turns height and times into ramps, builds the stance from these, and
 * then sets motor targets and applies forces and torques. Smoothed members such as the ski speed,
 * the readiness and the chest offsets carry over between steps, so the place where each is updated
 * decides whether a later line sees the old or the new value. Pulls on the feet and thighs are
 * matched by opposite forces on the trunk, so they do not push the jumper as a whole.
 */
#include <cmath>

#include "core/matrix.h"
#include "core/text_conversion.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/pose_math.h"

#pragma clang fp contract(off)

// The landing and the out-run (pose sets 4 to 7): the feet are planted under
// the trunk in a stance that follows the height above the slope, the time to
// touchdown, the skis' speed, the telemark side and the times since
// touchdown and stand-up; the landing readiness measures how well the body is
// placed and limits the legs' and the chest's forces; in the out-run the
// jumper brakes.

namespace
{

using Body = CMJumperBody;
using namespace pose;

// The part of v along the slope (without its component along the normal).
CMVector3 AlongSlope(const CMVector3& v, const CMVector3& normal)
{
    // The normal must have unit length, or the wrong share is removed.
    return v - normal * v.Dot(normal);
}

// h / H as the ramps see it: a landing command given less than 0.8 m above
// the slope (H of 0 or less) counts as already down.
float HeightRatio(float h, float full)
{
    return full > 0.0f ? h / full : 0.0f;
}

// |a| beyond a threshold, scaled, as a factor from 1 down to 0.
float Factor(float excess, float scale)
{
    // An excess of 0 or less costs nothing. With a scale of 2 the factor is 0.8 at an excess of
    // 0.1 and reaches 0 at 0.5.
    return Clamp(0.0f, 1.0f, 1.0f - scale * Max(0.0f, excess));
}

} // namespace

void CMJumpSimulation::ControlLanding(float dt)
{
    const float t = m_poseTime;
    const float sinceCommand = m_time - m_landingCommandTime;
    // A time of 0 stands for an event that has not happened. The time since touchdown has meaning
    // only while this is true, and the time since stand-up only while m_standUpTime is above 0.
    const bool down = m_touchdownTime > 0.0f;
    const float sinceTouchdown = m_time - m_touchdownTime;
    const float sinceStandUp = m_time - m_standUpTime;
    CMPhysicsBody& pelvis = Part(Body::kPelvis);
    CMPhysicsBody& chest = Part(Body::kChest);
    CMPhysicsBody& leftFoot = Part(Body::kLeftFoot);
    CMPhysicsBody& rightFoot = Part(Body::kRightFoot);
    const CMVector3 p3 = pelvis.GetPosition();
    const CMVector3 p2 = chest.GetPosition();
    const CMVector3 p12 = leftFoot.GetPosition();
    const CMVector3 p15 = rightFoot.GetPosition();
    const CMVector3 leftLanding = leftFoot.GetRelativePointPosition(Body::kLeftLandingPoint);
    const CMVector3 rightLanding = rightFoot.GetRelativePointPosition(Body::kRightLandingPoint);

    // Measurements.
    const CMVector3 r = m_body->GetReferencePosition();
    // Negative where the hill falls away in the direction of x. For a = -0.5 the unit vectors
    // below are about (0.88, -0.48) along the slope and (0.48, 0.88) along its normal.
    const float a = m_hill->GetHeightProfileAt(r.x)->GetExactAngle(r.x);
    const CMVector3 along(std::cos(a), std::sin(a), 0.0f);
    const CMVector3 normal(-std::sin(a), std::cos(a), 0.0f);
    const CMVector3 skiVelocity =
        AlongSlope((m_body->GetLeftSkiVelocity() + m_body->GetRightSkiVelocity()) * 0.5f, normal);
    const float speed = std::sqrt(skiVelocity.x * skiVelocity.x + skiVelocity.y * skiVelocity.y);
    // A negative value marks that nothing has been measured yet, so the first speed is taken
    // whole. Later ones enter at 10%: an average of 20 and a new speed of 10 give 19.
    m_skiSpeed = m_skiSpeed < 0.0f ? speed : 0.9f * m_skiSpeed + 0.1f * speed;
    const CMVector3 skiAcceleration =
        AlongSlope((m_body->GetLeftSkiAcceleration() + m_body->GetRightSkiAcceleration()) * 0.5f, normal);
    const float acceleration =
        std::sqrt(skiAcceleration.x * skiAcceleration.x + skiAcceleration.y * skiAcceleration.y);
    m_skiAcceleration =
        m_skiAcceleration < 0.0f ? acceleration : 0.9f * m_skiAcceleration + 0.1f * acceleration;
    const CMVector3 velocity = m_body->GetVelocity();
    // Damps sideways drift: a velocity of 0.1 across the hill is answered with -0.15, and the
    // clamp limits the answer to 0.3 either way.
    if (m_poseSet == kPoseOutrun)
        m_body->ApplyAccelerationToAll(CMVector3(0.0f, 0.0f, -1.5f * Clamp(-0.2f, 0.2f, velocity.z)));
    if (m_poseSet == kPoseLandingPreparation)
    {
        // The drag of the opened posture, growing in over 0.5 s.
        m_body->ApplyAccelerationToAll(
            CMVector3(-0.017f * velocity.x * velocity.x * Min(1.0f, 2.0f * t), 0.0f, 0.0f));
        // The knee stiffens as it nears straight: nothing at 0.2 rad or more, 10 at 0.1 rad and 20
        // when fully stretched.
        Motor(Body::kLeftKnee).SetStiffness(Max(0.0f, 100.0f * (0.2f - m_body->GetLeftKneeAngle())));
        Motor(Body::kRightKnee).SetStiffness(Max(0.0f, 100.0f * (0.2f - m_body->GetRightKneeAngle())));
    }
    // Gains fade in so that the pulls do not jerk the body: over a quarter and a third of a second
    // after the command, and over 0.02 s after touchdown.
    const float q4 = Min(1.0f, 4.0f * sinceCommand);
    const float q3 = Min(1.0f, 3.0f * sinceCommand);
    const float q50 = down ? Min(1.0f, 50.0f * sinceTouchdown) : 0.0f;
    // 1 for skis at rest, falling to 0 at 3 m/s.
    const float still = Clamp(0.0f, 1.0f, 1.0f - m_skiSpeed / 3.0f);

    const float h = GetPelvisHeight();
    // This value can only fall, so an estimate that rises again does not take back the leg
    // movement derived from it below.
    m_minTimeToLanding = Min(m_minTimeToLanding, GetTimeToLanding());
    const float ratio = HeightRatio(h, m_landingPelvisHeight);
    // The exponents stagger the ramps' goals. At a quarter of the command height the arms aim at
    // 0.875, trunk and feet at 0.75 and the telemark at 0.5, so the arms lead and the telemark
    // comes last.
    m_armRamp.Update(Clamp(0.0f, 1.0f, 1.0f - Power(ratio, 1.5)), 0.1f, 3.0f, 50.0f, dt);
    m_trunkRamp.Update(Clamp(0.0f, 1.0f, 1.0f - ratio), 0.5f, 10.0f, 50.0f, dt);
    m_footRamp.Update(Clamp(0.0f, 1.0f, 1.0f - ratio), 0.7f, 10.0f, 50.0f, dt);
    m_telemarkRamp.Update(Clamp(0.0f, 1.0f, 1.0f - Power(ratio, 0.5)), 0.1f, 10.0f, 50.0f, dt);
    const float ra = m_armRamp.GetValue();
    const float rt = m_trunkRamp.GetValue();
    const float rf = m_footRamp.GetValue();
    const float rk = m_telemarkRamp.GetValue();
    // Two fades after touchdown: sh runs from 1 to 0 between 0.3 and 0.6 s, se between 1.3 and 3.3
    // s. In the air both are 1.
    const float sh = down ? Clamp(0.0f, 1.0f, 1.0f - 3.333f * (sinceTouchdown - 0.3f)) : 1.0f;
    const float se = down ? Clamp(0.0f, 1.0f, 1.0f - 0.5f * (sinceTouchdown - 1.3f)) : 1.0f;

    // Gains.
    for (const int shoulder : {Body::kLeftShoulder, Body::kRightShoulder})
        Motor(shoulder).SetGains(40.0f + 80.0f * se * ra, 1.0f + ra * (6.0f * sh + 4.0f * still));
    for (const int elbow : {Body::kLeftElbow, Body::kRightElbow})
        Motor(elbow).SetGains(10.0f + 5.0f * se * ra, 1.0f + 2.0f * ra * (sh + still));
    for (const int wrist : {Body::kLeftWrist, Body::kRightWrist})
        Motor(wrist).SetGains(2.0f + 3.0f * se * ra, 1.0f + 2.0f * ra * sh);
    chest.SetPullGains(0.0f, 0.0f, 10.0f + 350.0f * q4, 30.0f + 50.0f * q4);
    chest.SetPullExponents(1.0f, 1.0f, 1.0f, 1.0f);
    for (CMPhysicsBody* foot : {&leftFoot, &rightFoot})
    {
        // The first gain climbs from 250 to 1750 after the command. The second gets its extra 200
        // at touchdown and loses it again by 0.6 s after.
        foot->SetPullGains(250.0f + 1500.0f * q3, 150.0f + 200.0f * sh * q50, 1000.0f,
                           m_fixedLanding ? 3.0f : 1.0f);
        foot->SetPullExponents(1.0f, 1.0f, 1.5f, 1.0f);
    }

    // The stance: telemark TS, distance K of the pelvis from the feet,
    // direction D, chest angle C, waist W, half width F, speed factor V,
    // stop approach Zt, out-run pose P, arm swing B.
    float telemark = rk * m_telemarkSide;
    // From 1.5 s after touchdown the telemark closes along a half cosine: half of it is left at
    // 2.5 s and none at 3.5 s.
    if (down && sinceTouchdown > 1.5f)
        telemark *= 0.5f * (1.0f + std::cos(kPi * Min(1.0f, 0.5f * (sinceTouchdown - 1.5f))));
    // On a slope of -0.6 rad k starts at about 1.15, and a full telemark lowers it to about 1.01.
    // The first quarter second after touchdown takes off up to 0.08 more.
    float k = 1.07f - 0.15f * std::sin(a) +
              (a < 0.0f ? -0.45f * std::sin(a) * std::sin(a) * std::fabs(telemark) : 0.0f) +
              (down ? -0.08f * std::sin(kPi / 2.0f * Min(1.0f, 4.0f * sinceTouchdown)) : 0.0f);
    // The legs bend while the landing approaches and stretch for the last 0.2 s.
    if (m_minTimeToLanding < 5.3f)
    {
        // The bend is complete 0.3 s before landing, at 0.225 without a telemark and 0.075 with a
        // full one. The double literals make this a double calculation that is rounded once at the
        // end.
        k = static_cast<float>(k - 0.15 * Clamp(0.0f, 1.0f, 0.2f * (5.3f - m_minTimeToLanding)) *
                                       (1.5 - std::fabs(telemark)));
    }
    // Grows to 0.325 without a telemark and 0.175 with a full one as the time reaches 0, which
    // leaves the legs 0.1 longer than before the bend in both cases.
    if (m_minTimeToLanding < 0.2f)
        k += (0.1f + 0.15f * (1.5f - std::fabs(telemark))) * 5.0f * (0.2f - m_minTimeToLanding);
    // At 20 m/s this is about 0.73, and from about 28 m/s on it is 1.
    const float v = Clamp(0.0f, 1.0f, 0.05f * Power(Max(0.0f, m_skiSpeed), 0.9) - 0.01f);
    // The angle of the line from the feet up to the pelvis. On flat ground it leans 0.35 rad back
    // from the vertical, and on a slope of -0.5 rad it is upright.
    float direction = kPi / 2.0f + 0.35f + (a < 0.0f ? 0.7f * a : 0.0f);
    float chestAngle = (a < 0.0f ? a : 0.0f) - 0.5f;
    float width = 0.15f;
    // Blends from the stored waist angle to -0.3 as the trunk ramp rises.
    float waist = (1.0f - rt) * m_waistAngle - 0.3f * rt;
    float approach = 0.0f;
    float outrun = 0.0f;
    float swing = 0.0f;

    // Without snow the jumper stops 18 m beyond the F point.
    if ((m_poseSet == kPoseStandUp || m_poseSet == kPoseOutrun) && m_snowiness == 0.0f)
    {
        // A zero acceleration never starts the timed stop.
        if (m_stopTime == 0.0f && m_skiSpeed < 1.3f * m_skiAcceleration)
            m_stopTime = m_time;
        // The seconds left at the present speed; the 0.1 keeps the division defined when the skis
        // stand still. With 30.3 m left at 10 m/s this is 3 s.
        const float toStop = (m_hill->GetFPointX() - r.x + 18.0f) / (m_skiSpeed + 0.1f);
        // Taken once and kept as the scale of the approach. With a base of 1.25 s, 0.5 s left
        // gives 1 - 0.4 = 0.6 before easing.
        if (m_stopTimeBase == 0.0f)
            m_stopTimeBase = Min(1.25f, toStop);
        const float stopped = m_time - m_stopTime;
        // Both stay 0 until the timed stop has begun, then reach 1 after 1.5 s and 1.4 s.
        const float s1 = m_stopTime > 0.0f ? Min(1.0f, stopped * 2.0f / 3.0f) : 0.0f;
        const float s2 = m_stopTime > 0.0f ? Min(1.0f, stopped * 0.7142857f) : 0.0f;
        const float z1 = Ease(1.0f - s1);
        const float z2 = Ease(1.0f - s2);
        // A base of 0 (the stop already reached when first measured) is a
        // full approach.
        approach = m_stopTimeBase != 0.0f ? Ease(Clamp(0.0f, 1.0f, 1.0f - toStop / m_stopTimeBase)) : 1.0f;
        const float z2Power = Power(z2, 1.5);
        // While z2Power is 1, a full approach shortens the legs by 0.27. As it falls to 0 they
        // come back up and gain 0.01.
        k += 0.01f * (1.0f - z2Power) - 0.27f * z2Power * approach;
        direction += 0.4f * z1 * approach - 0.07f * approach;
        chestAngle += (0.28f * z1 + 0.05f) * approach;
        // Has to precede the uses of the telemark below, so that chest, waist and feet all close
        // it together. The leg length above still used the unreduced value.
        telemark *= 1.0f - approach;
    }
    chestAngle -= 0.1f * std::fabs(telemark);
    waist -= 0.2f * rt * std::fabs(telemark);
    if (down && sinceTouchdown > 1.5f)
    {
        // Straightening up takes 2 s from here. The larger of the two counts, so a stop already
        // under way is not held back by the clock.
        const float m = Max(approach, Ease(Min(1.0f, 0.5f * (sinceTouchdown - 1.5f))));
        k += 0.05f * m;
        direction -= 0.15f * (1.0f - v) * m;
        waist += 0.15f * rt * m;
        chestAngle += (0.02f * v + 0.2f) * m;
    }
    // The waist is final here: the stand-up and out-run changes below alter the other stance
    // values but not this one.
    Target(Body::kWaist).Retarget(Rx(waist));
    if (m_standUpTime > 0.0f)
    {
        const float u = Ease(Min(1.0f, sinceStandUp / 1.2f));
        direction += 0.07f * u;
        chestAngle += (0.05f * v + 0.1f) * u;
    }
    if (m_poseSet == kPoseOutrun && m_snowiness > 0.0f)
    {
        // The snowplough of the out-run.
        const float q1 = Ease(Min(1.0f, t * 2.0f / 3.0f));
        const float q2 = Ease(Min(1.0f, t / 1.2f));
        // Within 1.5 s the half width grows from 0.15 to 0.58 and each foot turns by 0.28 rad, the
        // left one positive and the right one negative.
        width = 0.15f + 0.43f * q1;
        outrun = 0.28f * q1;
        m_outrunPoseAmount = outrun;
        swing = 0.05f * q1;
        k = k - 0.07f * q1 * v - 0.11f * q1;
        direction += 0.25f * q1 * v;
        chestAngle += 0.05f * v * q2 + 0.05f * q1;
        // At 0.5 m/s or less the ski fronts are no longer pulled together.
        if (m_skiSpeed > 0.5f)
        {
            const float sides[2] = {0.22f, -0.22f};
            const int fronts[2] = {Body::kLeftSkiFront, Body::kRightSkiFront};
            for (int side = 0; side < 2; ++side)
            {
                CMPhysicsBody& front = Part(fronts[side]);
                CMVector3 target = front.GetPosition();
                // The target differs from the front's own position in z alone. The fronts aim at
                // points 0.44 m apart while the feet spread wider, which forms the plough.
                target.z = p3.z + sides[side];
                front.SetPullGains(60.0f, 25.0f, 0.0f, 0.0f);
                front.PullToPoint(target, dt, true);
            }
            if (m_fixedLanding)
                m_body->ApplyAccelerationToAll(m_smoothedVelocity.Normalized() * -std::cos(outrun));
        }
    }

    // Foot placement: the stance widens while the chest is off to the side
    // or the landing has not been steady, and turns toward the centre of
    // mass until a second after the stand-up.
    const float halfWidth = width + Min(0.1f, std::fabs(m_chestSideOffset) + 0.1f * (1.0f - m_readinessMean));
    const CMVector3 overFeet = GetCenterOfMassOverFeet();
    // How far the centre of mass leans from the wanted direction, as seen from the feet.
    const float phi = std::atan2(overFeet.y, overFeet.x) - direction;
    const float g = m_standUpTime > 0.0f ? 1.0f - Min(1.0f, sinceStandUp) : 1.0f;
    // A quarter of the lean is taken off the direction, at most 0.5 rad: a lean of 0.4 turns the
    // stance by 0.1. The share fades to nothing within a second of the stand-up.
    const float turned = direction - Clamp(-0.5f, 0.5f, 0.25f * g * phi);
    const CMVector3 way(std::cos(turned), std::sin(turned), 0.0f);
    // The telemark: the leading foot forward, the other back.
    const Telemark stance = TelemarkStance(telemark, halfWidth);
    const float zl = stance.leftAcross;
    const float zr = stance.rightAcross;
    // Adding the landing point minus the foot's centre makes the landing point, not the centre of
    // the foot, end up at its place in the stance.
    const CMVector3 leftOffset = way * k + CMVector3(0.0f, 0.0f, zl) + leftLanding - p12;
    const CMVector3 rightOffset = way * k + CMVector3(0.0f, 0.0f, zr) + rightLanding - p15;
    const float fl = stance.leftAlong;
    const float fr = stance.rightAlong;
    // The foot ramp moves the offset from the stored foot point to the stance, so the feet do not
    // jump when the landing begins.
    const CMVector3 leftTarget = p3 - InterpolatePlanar(m_leftFootPoint, leftOffset, rf) - along * fl;
    const CMVector3 rightTarget = p3 - InterpolatePlanar(m_rightFootPoint, rightOffset, rf) - along * fr;

    // Chest, head and neck.
    const CMQuaternion chestGoal =
        Rz(chestAngle) * Ry(-kPi / 2.0f) * Rz(Clamp(-0.3f, 0.3f, 1.5f * m_chestSideOffset));
    // The Min keeps the blend from turning past the goal.
    const CMQuaternion chestTarget = CMQuaternion::Slerp(m_chestReference, chestGoal, Min(1.0f, rt));
    const float m = Min(1.0f, sinceCommand * 2.0f / 3.0f);
    const float head = (1.0f - m) * m_headAngle + 0.1f * m;
    Target(Body::kUpperNeck).Retarget(Rx(head));
    // Takes back most of the chest's tilt so that the head stays steady while the chest moves. The
    // blend away from the stored angle lasts 1.5 s from the command.
    const float neck = (Min(0.0f, 0.7f * a) - (0.8f * chestAngle + 0.3f)) * m + (1.0f - m) * m_neckAngle;
    Target(Body::kLowerNeck).Retarget(Rx(neck) * Rz(Clamp(-0.3f, 0.3f, -2.0f * m_chestSideOffset)));
    // The limits leave a window 0.02 rad wide around the negated target, so a neck angle of 0.3
    // allows -0.31 to -0.29. They must be set again whenever the target changes.
    m_body->SetNeckLimits(-neck - 0.01f, 0.01f - neck);
    m_body->SetHeadLimits(-head - 0.01f, 0.01f - head);

    // The feet's orientation goals: parallel to the slope high in the air,
    // else turned toward their yaw goals about the slope's normal.
    CMQuaternion leftGoal = Ry(-kPi / 2.0f) * Rx(a);
    CMQuaternion rightGoal = leftGoal;
    float leftError = 0.0f;
    float rightError = 0.0f;
    if (!(m_poseSet == kPoseLandingPreparation && h > 0.8f))
    {
        float yaws[2];
        const CMPhysicsBody* feet[2] = {&leftFoot, &rightFoot};
        for (int side = 0; side < 2; ++side)
        {
            // Undoing the slope's angle first makes the yaw a turn about the slope's normal and
            // not about the vertical.
            const CMMatrix3 foot(Rz(-a) * feet[side]->GetQuaternion());
            yaws[side] = std::atan2(foot(2, 2), -foot(2, 0));
        }
        const float c = down ? Max(0.0f, 1.0f - sinceTouchdown) : 1.0f;
        // Goal minus current yaw, with opposite signs for the two feet. The extra 0.05 rad is full
        // until touchdown and fades during the second after it.
        leftError = outrun - yaws[0] - (m_fixedLanding ? 0.05f * c : 0.0f);
        rightError = -outrun - yaws[1] + (m_fixedLanding ? 0.05f * c : 0.0f);
        const CMMatrix3 leftSki(Part(Body::kLeftSkiMiddle).GetQuaternion());
        const CMMatrix3 rightSki(Part(Body::kRightSkiMiddle).GetQuaternion());
        const CMVector3 kl(leftSki(2, 0), leftSki(2, 1), leftSki(2, 2));
        const CMVector3 kr(rightSki(2, 0), rightSki(2, 1), rightSki(2, 2));
        const CMQuaternion flat = Ry(-kPi / 2.0f) * Rx(a - kPi / 36.0f);
        // The goal lies at most 0.25 rad from the current yaw: a yaw of 0.1 with an error of 0.5
        // aims at 0.35. This keeps a badly turned foot from being wrenched round.
        leftGoal = R(kl, 2.0f * outrun) * R(normal, Clamp(-0.25f, 0.25f, leftError) + yaws[0]) * flat;
        rightGoal = R(kr, -2.0f * outrun) * R(normal, Clamp(-0.25f, 0.25f, rightError) + yaws[1]) * flat;
    }

    // Chest offset and landing readiness.
    const float turn = GetChestTurn(chestGoal).Angle();
    // The foot placement turned round: where the pelvis belongs over the foot as it stands now.
    // The chest's distance from the mean of both places is then split along and across the stance
    // direction.
    const CMVector3 leftPlace = p12 + leftOffset + along * fl;
    const CMVector3 rightPlace = p15 + rightOffset + along * fr;
    const CMVector3 delta = p2 - (leftPlace + rightPlace) * 0.5f;
    const CMVector3 deltaAlong = way * delta.Dot(way);
    const CMVector3 deltaAcross = delta - deltaAlong;
    const CMVector3 w = r - (p12 + p15) * 0.5f;
    // With 1% of the new value per step this follows slow drift and ignores single jolts. The neck
    // and the stance width above have used the value of the previous step.
    m_chestSideOffset = 0.99f * m_chestSideOffset + 0.01f * deltaAcross.z;
    const float sideways = std::sqrt(deltaAcross.x * deltaAcross.x + deltaAcross.y * deltaAcross.y);
    m_chestSlopeOffset = 0.99f * m_chestSlopeOffset + 0.01f * sideways;
    float readiness = 1.0f;
    // Before touchdown the raw readiness stays 1.
    if (m_poseSet >= kPoseTouchdown)
    {
        const float wLength = w.Length();
        // The factors multiply, so one bad measure is enough to bring the result to 0. Without a
        // telemark, 0.5 m along the stance direction is 0.15 over the free 0.35 and halves it.
        readiness = Factor(deltaAlong.Length() - 0.35f + 0.1f * std::fabs(telemark), 3.333f) *
                    Factor(std::fabs(std::atan2(std::fabs(deltaAcross.z), wLength)) - 0.2f, 2.0f) *
                    Factor(std::atan2(sideways, wLength) - 0.3f, 2.0f) * Factor(turn - 0.5f, 2.0f);
        // Foot direction and foot spacing count up to the stand-up and no longer in the out-run,
        // where the plough moves the feet on purpose.
        if (m_poseSet <= kPoseStandUp)
        {
            readiness *=
                Factor(std::fabs(rightError) - 0.05f, 3.333f) * Factor(std::fabs(leftError) - 0.05f, 3.333f);
            const float dl = (leftLanding.z + zl) - p2.z;
            const float dr = (rightLanding.z + zr) - p2.z;
            // The first 5 cm are free, and beyond them a foot on the wrong side of the chest costs
            // twice as much. The left foot 0.25 m out on its own side gives 0.5, and as far over
            // on the other side 0.
            const float el = Max(0.0f, std::fabs(dl) - 0.05f) * (dl > 0.0f ? 2.5f : 5.0f);
            const float er = Max(0.0f, std::fabs(dr) - 0.05f) * (dr < 0.0f ? 2.5f : 5.0f);
            readiness *= Clamp(0.0f, 1.0f, 1.0f - el) * Clamp(0.0f, 1.0f, 1.0f - er);
            if (m_fixedLanding)
            {
                const float loads = m_body->GetLeftLegLoad().Length() + m_body->GetRightLegLoad().Length();
                // Combined leg loads are free up to 750 and bring the readiness to 0 at 1250.
                readiness *= Clamp(0.0f, 1.0f, 1.0f - Max(0.0f, 0.002f * (loads - 750.0f)));
            }
        }
    }

    // The arms, from the value of the mean readiness before this step.
    if (m_poseSet <= kPoseTouchdown)
    {
        const float cs = Clamp(-0.25f, 0.25f, m_chestSlopeOffset);
        const float ss = Clamp(-0.5f, 0.5f, -10.0f * m_chestSideOffset);
        // The less steady the landing, the further the arms go out for balance: a mean readiness
        // of 0.5 adds 0.6 rad.
        const float unready = 1.2f * (1.0f - m_readinessMean);
        Target(Body::kLeftShoulder)
            .Retarget(CMQuaternion::Slerp(
                m_armReference[0],
                Ry(-cs) * R(1.0f, 0.0f, 1.0f, ss) * Ry(0.2f) * Rz(-0.1f - unready) * Rx(1.2f), ra));
        Target(Body::kRightShoulder)
            .Retarget(CMQuaternion::Slerp(
                m_armReference[1],
                Ry(cs) * R(-1.0f, 0.0f, 1.0f, ss) * Ry(-0.2f) * Rz(0.1f + unready) * Rx(1.2f), ra));
        Target(Body::kLeftElbow)
            .Retarget(CMQuaternion::Slerp(m_armReference[2], R(1.0f, 1.0f, 0.0f, 1.2f), ra));
        Target(Body::kRightElbow)
            .Retarget(CMQuaternion::Slerp(m_armReference[3], R(-1.0f, 1.0f, 0.0f, -1.2f), ra));
    }
    else
    {
        // From the stand-up on the targets are set outright, without a blend from the stored arm
        // pose, and follow the chest angle and the speed.
        const float cs = Clamp(-0.25f, 0.25f, 3.0f * m_chestSlopeOffset);
        const float beta = -0.5f * chestAngle - (0.2f * approach + 0.15f) * v - 0.1f;
        Target(Body::kLeftShoulder)
            .Retarget(Ry(-cs) * Rz(Clamp(-0.1f, 0.5f, -5.0f * m_chestSideOffset)) * Rx(beta) *
                      Rz(0.1f * v + swing - 1.4f) * Rx(0.05f * v));
        Target(Body::kRightShoulder)
            .Retarget(Ry(cs) * Rz(Clamp(-0.5f, 0.1f, -5.0f * m_chestSideOffset)) * Rx(beta) *
                      Rz(1.4f - swing - 0.1f * v) * Rx(0.05f * v));
        Target(Body::kLeftElbow).Retarget(Ry(0.25f + 0.1f * v) * Rx(-0.25f));
        Target(Body::kRightElbow).Retarget(Ry(-0.25f - 0.1f * v) * Rx(-0.25f));
    }

    m_landingReadiness = NextReadiness(m_landingReadiness, readiness, dt);
    // Updated after the arms and the stance width have read it, while the force limits below
    // already use the new readiness.
    m_readinessMean = 0.99f * m_readinessMean + 0.01f * m_landingReadiness;

    // The chest's attitude limits the forces.
    const Attitude chestAttitude = LevelAttitude(chest.GetQuaternion());
    const float chestPitch = chestAttitude.pitch;
    const float chestYaw = chestAttitude.yaw;
    const float chestRoll = chestAttitude.roll;
    const float skiPitch = GetSkiPitch();
    m_lastYaw = chestYaw;
    m_lastRoll = chestRoll;
    // Full for yaw and roll within 0.1 rad, a chest pitch between -1.9 and -1.1 and a ski pitch
    // between -0.8 and 0.7. A yaw of 0.3 alone halves it.
    const float placed = Max(0.025f, Clamp(0.0f, 1.0f, 1.0f - 2.5f * (std::fabs(chestYaw) - 0.1f)) *
                                         Clamp(0.0f, 1.0f, 1.0f - 2.5f * (std::fabs(chestRoll) - 0.1f)) *
                                         Clamp(0.0f, 1.0f, 1.0f - (chestPitch + 1.1f) / 0.7f) *
                                         Clamp(0.0f, 1.0f, 1.0f - 2.0f * (skiPitch - 0.7f)) *
                                         Clamp(0.0f, 1.0f, 1.0f - 2.0f * (-0.8f - skiPitch)) *
                                         Clamp(0.0f, 1.0f, 1.0f - (-1.9f - chestPitch) / 0.7f));
    // Fades the chest torque out as the chest turns away from its goal, down to nothing at 1.5
    // rad.
    const float chestTurn = Clamp(0.0f, 1.0f, 1.0f - turn * 2.0f / 3.0f);
    if (m_poseSet == kPoseLandingPreparation)
    {
        // Badly placed in the air, the legs are weak for the touchdown.
        for (CMPhysicsBody* foot : {&leftFoot, &rightFoot})
        {
            foot->SetMaxPullForce(250.0f * Max(0.1f, placed));
            foot->SetMaxPullTorque(150.0f * Max(0.1f, placed));
        }
        // The chest keeps at least half its torque, 200 of 400, while the feet may drop to a tenth
        // of their limits.
        chest.SetMaxPullTorque(400.0f * Max(0.5f, placed));
    }
    else
    {
        float force = 0.0f;
        float torque = 0.0f;
        FootPullMaxima(m_landingReadiness, telemark, m_fixedLanding, force, torque);
        for (CMPhysicsBody* foot : {&leftFoot, &rightFoot})
        {
            foot->SetMaxPullForce(force);
            foot->SetMaxPullTorque(torque);
        }
        // A readiness of 1 gives a torque of 1000 and one of 0.3 gives 500, both before the
        // chestTurn factor. Below 0.3 it goes on falling to about 286, unless m_fixedLanding holds
        // it at 500.
        const float ready = (m_landingReadiness - 0.3f) / 0.7f;
        chest.SetMaxPullTorque(500.0f * ((m_fixedLanding ? Max(0.0f, ready) : ready) + 1.0f) * chestTurn);
    }

    // The pulls, with extra damping of the feet's motion along the slope.
    const CMVector3 vl = AlongSlope(leftFoot.GetVelocityRelativeToTarget(leftTarget, dt), normal);
    const CMVector3 vr = AlongSlope(rightFoot.GetVelocityRelativeToTarget(rightTarget, dt), normal);
    // Called with false, as the returned pulls are damped, limited and applied by hand further
    // down.
    const CMVector3 pullLeft = leftFoot.PullToPoint(leftTarget, dt, false);
    const CMVector3 pullRight = rightFoot.PullToPoint(rightTarget, dt, false);
    // Once faded in, the damping runs from 75 at a readiness of 0 to 150 at 1.
    const float k2 = 150.0f * 0.5f * (m_landingReadiness + 1.0f) * Min(1.0f, 3.0f * sinceCommand);
    const CMVector3 dampedLeft = pullLeft - CMVector3(vl.x, vl.y, 0.0f) * k2;
    const CMVector3 dampedRight = pullRight - CMVector3(vr.x, vr.y, 0.0f) * k2;
    const CMVector3 chestTorque = chest.TurnToOrientation(chestTarget, dt, false);
    leftFoot.AddTorque(
        leftFoot.TurnToOrientation(CMQuaternion::Slerp(m_leftFootRelOrientation, leftGoal, rf), dt, false));
    rightFoot.AddTorque(rightFoot.TurnToOrientation(
        CMQuaternion::Slerp(m_rightFootRelOrientation, rightGoal, rf), dt, false));
    // Holds the feet's sideways distance.
    const float e =
        2500.0f * 0.5f * (m_landingReadiness + 1.0f) * ((leftTarget.z - rightTarget.z) - (p12.z - p15.z));
    // The clamp covers the sideways pull but not the spacing force e, which pushes the feet in
    // opposite directions. At full readiness, feet 0.1 m too close together get an e of 250.
    CMVector3 leftForce(dampedLeft.x, dampedLeft.y, Clamp(-300.0f, 300.0f, dampedLeft.z) + e);
    CMVector3 rightForce(dampedRight.x, dampedRight.y, Clamp(-300.0f, 300.0f, dampedRight.z) - e);
    // Damping and spacing can lift the sum above the foot's limit, so the whole vector is scaled
    // back, which keeps its direction.
    if (leftForce.Length() > leftFoot.GetMaxPullForce())
        leftForce = leftForce.Normalized() * leftFoot.GetMaxPullForce();
    if (rightForce.Length() > rightFoot.GetMaxPullForce())
        rightForce = rightForce.Normalized() * rightFoot.GetMaxPullForce();
    // The stance forces are internal: the trunk takes their reaction.
    leftFoot.AddForceAtRelativePoint(leftForce, Body::kLeftLandingPoint);
    rightFoot.AddForceAtRelativePoint(rightForce, Body::kRightLandingPoint);
    // Pelvis and chest each take half: foot forces of -400 and -300 in y give +350 on both, and
    // the four forces add up to zero.
    const CMVector3 reaction = (leftForce + rightForce) * -0.5f;
    pelvis.AddForce(reaction);
    chest.AddForce(reaction);
    chest.AddTorque(chestTorque);

    // The knees held apart over the skis.
    const float thighZ[2] = {0.8f * (p3.z + 0.1f) + 0.2f * p12.z, 0.8f * (p3.z - 0.1f) + 0.2f * p15.z};
    const int thighs[2] = {Body::kLeftThigh, Body::kRightThigh};
    float sideways2 = 0.0f;
    for (int side = 0; side < 2; ++side)
    {
        CMPhysicsBody& thigh = Part(thighs[side]);
        // Gains and exponents are set on every step because the first gain fades in over a third
        // of a second. The target differs from the thigh's position in z alone, and just the z
        // part of the pull is used.
        thigh.SetPullGains(2000.0f * Min(1.0f, 3.0f * sinceCommand), 2.0f, 0.0f, 0.0f);
        thigh.SetPullExponents(1.0f, 1.0f, 1.0f, 1.0f);
        CMVector3 target = thigh.GetPosition();
        target.z = thighZ[side];
        const float pull = thigh.PullToPoint(target, dt, false).z;
        thigh.AddForce(CMVector3(0.0f, 0.0f, pull));
        sideways2 += pull;
    }
    // The pelvis takes the opposite of both thigh pulls, so holding the knees apart does not push
    // the jumper sideways.
    pelvis.AddForce(CMVector3(0.0f, 0.0f, -sideways2));
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
