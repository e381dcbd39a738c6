// The pose controller: the grip on the bar, the lift after the start, the
// take-off balance, the trunk torque, the time to landing, the flight's goals
// and reflexes, and the landing's stance, readiness and force limits.
#include <gtest/gtest.h>

#include <cmath>

#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/pose_math.h"
#include "jump/wind.h"
#include "tests/jump/jump_simulation_test_access.h"
#include "tests/jump/jump_test_support.h"
#include "tests/support/builtin_hills.h"

namespace
{

using Body = CMJumperBody;
using namespace pose;
using jumptest::kDt;

void ExpectSameRotation(const CMQuaternion& a, const CMQuaternion& b)
{
    EXPECT_NEAR(std::fabs(CMQuaternion::Dot(a, b)), 1.0f, 1e-5f);
}

class PoseController : public ::testing::Test
{
protected:
    void Prepare(CMHill& hill, uint32_t gate) { jumptest::PrepareJump(m_simulation, hill, m_wind, gate, 21); }

    CMWind m_wind{false};
    CMJumpSimulation m_simulation;
};

} // namespace

// The hands hold the bar with full gains 0.3 s into the in-run, half at
// 0.4 s, and are let go at 0.5 s.
TEST_F(PoseController, TheGripFadesOut)
{
    Prepare(jumptest::SmallHill(), 10);
    // Wait for the countdown, then the start click.
    while (!m_simulation.GetCountdown()->IsRunning())
        m_simulation.Step(kDt, 0, 0, false, false);
    m_simulation.Step(kDt, 0, 0, true, false);
    ASSERT_EQ(m_simulation.GetPoseSet(), 1);
    const CMPhysicsBody& hand = *m_simulation.GetJumperBody()->GetBodyPart(Body::kLeftHand);
    struct Expected
    {
        float time;
        float spring;
    };
    float last = 0.0f;
    for (const Expected expected : {Expected{0.3f, 2500.0f}, Expected{0.4f, 1250.0f}})
    {
        while (m_simulation.GetPoseTime() + 0.5f * kDt < expected.time)
            m_simulation.Step(kDt, 0, 0, false, false);
        EXPECT_NEAR(hand.GetLinearSpring(), expected.spring, 2500.0f * 0.01f) << expected.time;
        last = hand.GetLinearSpring();
    }
    while (m_simulation.GetPoseTime() < 0.6f)
        m_simulation.Step(kDt, 0, 0, false, false);
    EXPECT_LT(hand.GetLinearSpring(), 0.02f * 2500.0f);
    EXPECT_LT(hand.GetLinearSpring(), last);
}

// The lift after the start rises to about 0.24 m near 0.51 s and is almost
// gone once c reaches 1 (1.754 s).
TEST(StartLift, PeaksHalfASecondIn)
{
    float peak = 0.0f;
    float peakTime = 0.0f;
    for (int step = 0; step < 300; ++step)
    {
        const float t = static_cast<float>(step) * kDt;
        const float lift = 0.25f * static_cast<float>(StartLift(std::min(1.0f, 0.57f * t)));
        if (lift > peak)
        {
            peak = lift;
            peakTime = t;
        }
    }
    EXPECT_NEAR(peak, 0.24f, 0.01f);
    EXPECT_NEAR(peakTime, 0.51f, 0.03f);
    EXPECT_NEAR(0.25 * StartLift(1.0), 0.0004, 0.0001);
}

// The take-off balance stays within +-0.5.
TEST_F(PoseController, TheTakeoffBalanceStaysWithinItsBounds)
{
    Prepare(jumptest::SmallHill(), 10);
    for (const auto& [balance, left, right, expected] :
         {std::make_tuple(0.499f, false, true, 0.5f), std::make_tuple(-0.499f, true, false, -0.5f)})
    {
        CMJumpSimulationTestAccess::SetTakeoff(m_simulation, balance, 0.1f);
        m_simulation.Step(kDt, 0, 0, left, right);
        EXPECT_EQ(m_simulation.GetTakeoffBalance(), expected);
    }
}

// A torque along the world x axis has no effect; any other is a pure couple.
TEST_F(PoseController, TrunkTorqueIsACouple)
{
    Prepare(jumptest::SmallHill(), 10);
    CMJumperBody& body = *m_simulation.GetJumperBody();
    const dBodyID pelvis = body.GetPartBody(Body::kPelvis);
    const dBodyID chest = body.GetPartBody(Body::kChest);
    const CMVector3 before = VectorFromOde(dBodyGetForce(pelvis)) + VectorFromOde(dBodyGetForce(chest));
    const CMVector3 torqueBefore = VectorFromOde(dBodyGetTorque(pelvis));
    m_simulation.ApplyTrunkTorque(CMVector3(5.0f, 0.0f, 0.0f), CMVector3(1, 2, 3));
    EXPECT_EQ(VectorFromOde(dBodyGetForce(pelvis)) + VectorFromOde(dBodyGetForce(chest)), before);
    EXPECT_EQ(VectorFromOde(dBodyGetTorque(pelvis)), torqueBefore);
    m_simulation.ApplyTrunkTorque(CMVector3(1.0f, 4.0f, -2.0f), CMVector3());
    const CMVector3 after = VectorFromOde(dBodyGetForce(pelvis)) + VectorFromOde(dBodyGetForce(chest));
    EXPECT_NEAR((after - before).Length(), 0.0f, 1e-4f);
    EXPECT_GT((VectorFromOde(dBodyGetTorque(pelvis)) - torqueBefore).Length(), 0.1f);
}

// In landing preparation, flying parallel to the slope or away from it
// gives 5 s; outside it, 0.
TEST_F(PoseController, TimeToLandingAwayFromTheSlope)
{
    Prepare(jumptest::SmallHill(), 10);
    EXPECT_EQ(m_simulation.GetTimeToLanding(), 0.0f);
    CMJumperBody& body = *m_simulation.GetJumperBody();
    for (int part = 0; part < Body::kPartCount; ++part)
    {
        const dReal* p = dBodyGetPosition(body.GetPartBody(part));
        dBodySetPosition(body.GetPartBody(part), p[0], p[1] + 5.0, p[2]);
    }
    m_simulation.SetPose(kPoseLandingPreparation);
    ASSERT_GT(m_simulation.GetPelvisHeight(), 0.0f);
    const dBodyID pelvis = body.GetPartBody(Body::kPelvis);
    for (const CMVector3& velocity : {CMVector3(-3, 0, 0), CMVector3(20, 5, 0), CMVector3(0, -5, 0)})
    {
        dBodySetLinearVel(pelvis, velocity.x, velocity.y, velocity.z);
        EXPECT_EQ(m_simulation.GetTimeToLanding(), 5.0f) << velocity.x << " " << velocity.y;
    }
    dBodySetLinearVel(pelvis, 20.0, -30.0, 0.0);
    EXPECT_GT(m_simulation.GetTimeToLanding(), 0.0f);
    EXPECT_LT(m_simulation.GetTimeToLanding(), 5.0f);
}

// With lean 0 and no yaw the feet's goals lie 0.987 m along the pelvis's
// -y axis, 0.158 m along its -z axis and 0.145 + 0.2 s to either side.
TEST(FlightPose, LegGoalsAtLeanZero)
{
    for (const float t : {0.0f, 0.2f, 1.0f})
    {
        CMVector3 left;
        CMVector3 right;
        FlightLegGoals(0.0f, 0.0f, t, left, right);
        const float s = std::pow(std::sin(kPi / 2.0f * std::min(1.0f, 1.25f * t + 0.01f)), 0.7f);
        EXPECT_NEAR(left.x, 0.145f + 0.2f * s, 1e-5f);
        EXPECT_NEAR(right.x, -0.145f - 0.2f * s, 1e-5f);
        EXPECT_NEAR(left.y, -0.987f, 0.001f);
        EXPECT_NEAR(left.z, -0.158f, 0.001f);
        EXPECT_EQ(left.y, right.y);
    }
}

// At the pelvis's target orientation (its present pitch, no yaw or roll)
// yaw and roll read 0.
TEST(FlightPose, YawAndRollVanishUpright)
{
    for (const float pitch : {-1.4f, -0.6f, 0.0f, 0.5f})
    {
        const Attitude attitude = LevelAttitude(Rz(pitch) * Ry(-kPi / 2.0f));
        EXPECT_NEAR(attitude.pitch, pitch, 1e-5f);
        EXPECT_NEAR(attitude.yaw, 0.0f, 1e-5f);
        EXPECT_NEAR(attitude.roll, 0.0f, 1e-5f);
    }
    const Attitude yawed = LevelAttitude(Rz(-0.6f) * Ry(-kPi / 2.0f) * Ry(0.1f));
    EXPECT_NEAR(std::fabs(yawed.yaw), 0.1f, 1e-4f);
}

// Without yaw and roll signals and with the ski pitch signal within -0.2 to
// 0.6 the shoulders follow the pitch only; a yaw signal of 0.35 or more holds
// the elbows at their limits.
TEST(FlightPose, ArmTargets)
{
    for (const float ps : {-0.2f, 0.0f, 0.6f})
    {
        CMQuaternion targets[6];
        FlightArmTargets(0.0f, 0.0f, ps, targets);
        ExpectSameRotation(targets[0], Rx(-0.5f * ps) * Rz(-1.25f) * Rx(-0.65f));
        ExpectSameRotation(targets[1], Rx(-0.5f * ps) * Rz(1.25f) * Rx(-0.65f));
    }
    CMQuaternion targets[6];
    FlightArmTargets(0.35f, 0.0f, 0.0f, targets);
    ExpectSameRotation(targets[2], Ry(0.6f) * Rx(-0.4f));
    ExpectSameRotation(targets[3], Rx(-0.4f));
}

// A scripted flight: the head's target changes by at most 3 rad/s.
TEST_F(PoseController, TheHeadFollowsItsGoalSlowly)
{
    Prepare(hvr4test::SharedBuiltinHill(u"Wolkenried-HS137-AUT"), 14);
    jumptest::ScriptedInput input(&m_simulation);
    input.StartJump();
    float last = m_simulation.GetHeadAngle();
    int flightSteps = 0;
    for (int step = 0; step < 12 * 150 && m_simulation.GetPhase() <= 3; ++step)
    {
        input.Sample(kDt);
        m_simulation.Step(kDt, input.GetVerticalDelta(), 0, input.GetLeftButton(), input.GetRightButton());
        if (m_simulation.GetPoseSet() == 3 && m_simulation.GetPoseTime() > kDt)
        {
            EXPECT_LE(std::fabs(m_simulation.GetHeadAngle() - last), 3.0f * kDt + 1e-5f);
            ++flightSteps;
        }
        last = m_simulation.GetHeadAngle();
    }
    EXPECT_GT(flightSteps, 150);
}

// The telemark: with TS = +-1 the feet are staggered by 0.55 m along the
// slope and one side is 0.03 m narrower; with 0 they stand side by side.
TEST(LandingPose, TelemarkStance)
{
    const Telemark left = TelemarkStance(1.0f, 0.15f);
    EXPECT_NEAR(left.rightAlong - left.leftAlong, 0.55f, 1e-6f);
    EXPECT_NEAR(left.leftAlong, -0.15f, 1e-6f);
    EXPECT_NEAR(left.leftAcross, 0.03f - 0.15f, 1e-6f);
    EXPECT_NEAR(left.rightAcross, 0.15f, 1e-6f);
    const Telemark right = TelemarkStance(-1.0f, 0.15f);
    EXPECT_NEAR(right.leftAlong - right.rightAlong, 0.55f, 1e-6f);
    EXPECT_NEAR(right.rightAcross, 0.15f - 0.03f, 1e-6f);
    const Telemark even = TelemarkStance(0.0f, 0.2f);
    EXPECT_EQ(even.leftAlong, 0.0f);
    EXPECT_EQ(even.rightAlong, 0.0f);
    EXPECT_EQ(even.leftAcross, -0.2f);
    EXPECT_EQ(even.rightAcross, 0.2f);
}

// The readiness falls to a worse factor at once and rises by at most 0.2 a
// second.
TEST(LandingPose, ReadinessFallsAtOnceAndRisesSlowly)
{
    EXPECT_EQ(NextReadiness(1.0f, 0.2f, kDt), 0.2f);
    EXPECT_NEAR(NextReadiness(0.2f, 1.0f, kDt), 0.2f + 0.2f * kDt, 1e-7f);
    float readiness = 0.0f;
    for (int i = 0; i < 150; ++i)
        readiness = NextReadiness(readiness, 1.0f, kDt);
    EXPECT_NEAR(readiness, 0.2f, 1e-4f);
}

// Below a readiness of 0.3 the old landing model's limits are negative; the
// current one's are 0.
TEST(LandingPose, FootLimitsBelowTheReadiness)
{
    float force = 0.0f;
    float torque = 0.0f;
    FootPullMaxima(0.2f, 0.0f, false, force, torque);
    EXPECT_LT(force, 0.0f);
    EXPECT_LT(torque, 0.0f);
    FootPullMaxima(0.2f, 0.0f, true, force, torque);
    EXPECT_EQ(force, 0.0f);
    EXPECT_EQ(torque, 0.0f);
    FootPullMaxima(1.0f, 1.0f, true, force, torque);
    EXPECT_FLOAT_EQ(force, 2000.0f);
    EXPECT_FLOAT_EQ(torque, 200.0f);
}

// On snow the out-run pose grows over 1.5 s to 0.28; without snow it stays 0.
TEST_F(PoseController, TheOutrunPoseOnSnow)
{
    for (const float snowiness : {0.8f, 0.0f})
    {
        CMWind wind(false);
        CMJumpSimulation simulation;
        simulation.SetSnowiness(snowiness);
        jumptest::PrepareJump(simulation, hvr4test::SharedBuiltinHill(u"Wolkenried-HS137-AUT"), wind, 14, 21);
        jumptest::ScriptedInput input(&simulation);
        input.StartJump();
        for (int step = 0;
             step < 20 * 150 && !(simulation.GetPoseSet() == 7 && simulation.GetPoseTime() > 1.6f); ++step)
        {
            input.Sample(kDt);
            simulation.Step(kDt, input.GetVerticalDelta(), 0, input.GetLeftButton(), input.GetRightButton());
        }
        ASSERT_EQ(simulation.GetPoseSet(), 7);
        EXPECT_FLOAT_EQ(simulation.GetOutrunPoseAmount(), snowiness > 0.0f ? 0.28f : 0.0f);
    }
}
