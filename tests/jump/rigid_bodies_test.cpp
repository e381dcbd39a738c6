// The controllable layer over ODE: body pulls and turns, freezing, pose
// motors, joint targets and rate-limited values.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "jump/joint_target.h"
#include "jump/physics_body.h"
#include "jump/physics_world.h"
#include "jump/pose_motor.h"
#include "jump/rate_limited_value.h"
#include "tests/jump/jump_test_support.h"

namespace
{

using jumptest::kDt;
using jumptest::MakeBoxBody;

class RigidBodies : public ::testing::Test
{
protected:
    dBodyID Box(const CMVector3& position)
    {
        return MakeBoxBody(m_world.GetWorld(), 2.0f, CMVector3(0.2f, 0.2f, 0.2f), position);
    }

    // A box hanging half a metre below another on a ball joint.
    struct Pair
    {
        dBodyID parent;
        dBodyID child;
        dJointID joint;
    };
    Pair BallPair()
    {
        const Pair pair{Box(CMVector3(0, 0, 0)), Box(CMVector3(0, -0.5f, 0)),
                        dJointCreateBall(m_world.GetWorld(), nullptr)};
        dJointAttach(pair.joint, pair.parent, pair.child);
        return pair;
    }

    static CMVector3 Force(dBodyID body) { return VectorFromOde(dBodyGetForce(body)); }
    static CMVector3 Torque(dBodyID body) { return VectorFromOde(dBodyGetTorque(body)); }

    CMPhysicsWorld m_world;
};

} // namespace

TEST_F(RigidBodies, WithoutGainsAPullAppliesNothingButRecordsItsTarget)
{
    CMPhysicsBody body(Box(CMVector3(0, 0, 0)), FLT_MAX, FLT_MAX);
    EXPECT_TRUE(body.IsRestarting());
    const CMVector3 force = body.PullToPoint(CMVector3(1, 2, 3), kDt, true);
    EXPECT_TRUE(force.IsZero());
    EXPECT_TRUE(Force(body.GetBody()).IsZero());
    EXPECT_EQ(body.GetLastTarget(), CMVector3(1, 2, 3));
    EXPECT_FALSE(body.IsRestarting());
}

// A spring exponent of 1 is linear, 2 quadratic; no distance, no spring.
TEST_F(RigidBodies, PullSpringFollowsItsExponent)
{
    struct Case
    {
        float exponent;
        float distance;
        float force;
    };
    const Case cases[] = {
        {1.0f, 2.0f, 200.0f}, {2.0f, 2.0f, 400.0f}, {2.0f, 0.5f, 25.0f}, {1.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        CMPhysicsBody body(Box(CMVector3(0, 0, 0)), FLT_MAX, FLT_MAX);
        body.SetPullGains(100.0f, 0.0f, 0.0f, 0.0f);
        body.SetPullExponents(c.exponent, 1.0f, 1.0f, 1.0f);
        const CMVector3 force = body.PullToPoint(CMVector3(0, c.distance, 0), kDt, true);
        EXPECT_NEAR(force.y, c.force, 1e-3f) << c.exponent << " " << c.distance;
        EXPECT_NEAR(Force(body.GetBody()).y, c.force, 1e-3f);
    }
}

// The first pull after SetPosition or RestartPull has no damping term; the
// next one damps the velocity relative to the moving target.
TEST_F(RigidBodies, DampingStartsWithTheSecondPull)
{
    CMPhysicsBody body(Box(CMVector3(0, 0, 0)), FLT_MAX, FLT_MAX);
    dBodySetLinearVel(body.GetBody(), 3.0, 0.0, 0.0);
    body.SetPullGains(0.0f, 10.0f, 0.0f, 0.0f);
    body.SetPosition(CMVector3(0, 0, 0));
    EXPECT_TRUE(body.PullToPoint(CMVector3(0, 0, 0), kDt, false).IsZero());
    const CMVector3 damped = body.PullToPoint(CMVector3(0, 0, 0), kDt, false);
    EXPECT_NEAR(damped.x, -30.0f, 1e-4f);
    // A target moving with the body leaves nothing to damp.
    const CMVector3 moving = body.PullToPoint(CMVector3(3.0f * kDt, 0, 0), kDt, false);
    EXPECT_NEAR(moving.x, 0.0f, 1e-3f);
    body.RestartPull();
    EXPECT_TRUE(body.PullToPoint(CMVector3(0, 0, 0), kDt, false).IsZero());
    // A step of no length has no target velocity to divide by.
    const CMVector3 still = body.PullToPoint(CMVector3(5, 0, 0), 0.0f, false);
    EXPECT_NEAR(still.x, -30.0f, 1e-4f);
    EXPECT_EQ(body.GetVelocityRelativeToTarget(CMVector3(9, 9, 9), 0.0f), CMVector3(3, 0, 0));
}

// The cap keeps the direction; a negative maximum reverses it.
TEST_F(RigidBodies, PullIsCappedByItsMaximum)
{
    CMPhysicsBody body(Box(CMVector3(0, 0, 0)), 50.0f, FLT_MAX);
    body.SetPullGains(100.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(body.PullToPoint(CMVector3(0, 0, 2), kDt, false).z, 50.0f, 1e-4f);
    body.SetMaxPullForce(-20.0f);
    EXPECT_NEAR(body.PullToPoint(CMVector3(0, 0, 2), kDt, false).z, -20.0f, 1e-4f);
}

// The turn's damping takes the linear damping exponent.
TEST_F(RigidBodies, TurnDampingTakesTheLinearDampingExponent)
{
    CMPhysicsBody body(Box(CMVector3(0, 0, 0)), FLT_MAX, FLT_MAX);
    dBodySetAngularVel(body.GetBody(), 0.0, 2.0, 0.0);
    body.SetPullGains(0.0f, 0.0f, 10.0f, 3.0f);
    const CMQuaternion goal = CMQuaternion::FromAxisAngle(0.0f, 0.0f, 1.0f, 0.5f);
    const CMVector3 base = body.TurnToOrientation(goal, kDt, false);
    EXPECT_NEAR(base.z, 5.0f, 1e-4f);
    EXPECT_NEAR(base.y, -6.0f, 1e-4f);
    body.SetPullExponents(1.0f, 1.0f, 1.0f, 3.0f);
    EXPECT_EQ(body.TurnToOrientation(goal, kDt, false), base);
    body.SetPullExponents(1.0f, 2.0f, 1.0f, 1.0f);
    const CMVector3 changed = body.TurnToOrientation(goal, kDt, false);
    EXPECT_NEAR(changed.y, -12.0f, 1e-4f);
    // The same exponent changes the pull as well.
    body.SetPullGains(0.0f, 1.0f, 0.0f, 0.0f);
    dBodySetLinearVel(body.GetBody(), 2.0, 0.0, 0.0);
    body.PullToPoint(CMVector3(0, 0, 0), kDt, false);
    EXPECT_NEAR(body.PullToPoint(CMVector3(0, 0, 0), kDt, false).x, -4.0f, 1e-4f);
    // Applied, the torque reaches the body.
    body.SetPullGains(0.0f, 0.0f, 10.0f, 0.0f);
    body.TurnToOrientation(goal, kDt, true);
    EXPECT_NEAR(Torque(body.GetBody()).z, 5.0f, 1e-4f);
}

TEST_F(RigidBodies, FreezingMakesOneFixedJoint)
{
    CMPhysicsBody body(Box(CMVector3(0, 1, 0)), FLT_MAX, FLT_MAX);
    body.SetFrozen(false);
    EXPECT_EQ(dBodyGetNumJoints(body.GetBody()), 0);
    body.SetFrozen(true);
    body.SetFrozen(true);
    ASSERT_EQ(dBodyGetNumJoints(body.GetBody()), 1);
    EXPECT_EQ(dJointGetType(dBodyGetJoint(body.GetBody(), 0)), dJointTypeFixed);
    for (int i = 0; i < 30; ++i)
        m_world.Step(kDt);
    EXPECT_NEAR(body.GetPosition().y, 1.0f, 1e-3f);
    body.SetFrozen(false);
    EXPECT_EQ(dBodyGetNumJoints(body.GetBody()), 0);
    for (int i = 0; i < 30; ++i)
        m_world.Step(kDt);
    EXPECT_LT(body.GetPosition().y, 0.9f);
}

// A child placed by its pose motor sits at the orientation relative to its
// parent with the joint's two anchors in one place.
TEST_F(RigidBodies, PoseMotorPlacesTheChildAtItsAnchor)
{
    const auto [parent, child, joint] = BallPair();
    dJointSetBallAnchor(joint, 0.0, -0.25, 0.0);
    dQuaternion turned;
    QuaternionToOde(CMQuaternion::FromAxisAngle(0.0f, 0.0f, 1.0f, 0.3f), turned);
    dBodySetQuaternion(parent, turned);

    CMPoseMotor motor(joint, 100.0f, 50.0f);
    EXPECT_EQ(dJointGetType(motor.GetMotor()), dJointTypeAMotor);
    EXPECT_EQ(dJointGetAMotorMode(motor.GetMotor()), dAMotorUser);
    EXPECT_EQ(dJointGetAMotorNumAxes(motor.GetMotor()), 3);
    const CMQuaternion q = CMQuaternion::FromAxisAngle(1.0f, 0.0f, 0.0f, 0.5f);
    motor.Place(q, 40.0f, 2.0f, 1.0f, 1.0f);
    EXPECT_EQ(motor.GetTarget(), q);
    const CMQuaternion relative = motor.GetRelativeOrientation();
    EXPECT_NEAR(CMQuaternion::Dot(relative, q), 1.0f, 1e-5f);
    dVector3 a1;
    dVector3 a2;
    dJointGetBallAnchor(joint, a1);
    dJointGetBallAnchor2(joint, a2);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a1[i], a2[i], 1e-5);
    EXPECT_NEAR(motor.GetAnchor().y, static_cast<float>(a1[1]), 1e-6f);
}

// The spring torque pair is equal and opposite, capped at the maximum; the
// angular motor's force limit damps the relative rotation.
TEST_F(RigidBodies, PoseMotorUpdateTurnsTheChildTowardItsTarget)
{
    const dBodyID parent = Box(CMVector3(0, 0, 0));
    const dBodyID child = Box(CMVector3(0, -0.5f, 0));
    const dJointID joint = dJointCreateHinge(m_world.GetWorld(), nullptr);
    dJointAttach(joint, parent, child);
    dJointSetHingeAnchor(joint, 0.0, -0.25, 0.0);
    dJointSetHingeAxis(joint, 1.0, 0.0, 0.0);
    CMPoseMotor motor(joint, 3.0f, 50.0f);
    motor.SetGains(10.0f, 4.0f);
    motor.SetTarget(CMQuaternion::FromAxisAngle(1.0f, 0.0f, 0.0f, 0.2f));
    dBodySetAngularVel(child, 0.5, 0.0, 0.0);
    motor.Update(kDt);
    EXPECT_NEAR(Torque(child).x, 2.0f, 1e-4f);
    EXPECT_NEAR(Torque(parent).x, -2.0f, 1e-4f);
    EXPECT_NEAR(dJointGetAMotorParam(motor.GetMotor(), dParamFMax), 2.0, 1e-5);
    EXPECT_NEAR(dJointGetAMotorParam(motor.GetMotor(), dParamFMax3), 2.0, 1e-5);
    motor.SetTarget(CMQuaternion::FromAxisAngle(1.0f, 0.0f, 0.0f, 1.0f));
    motor.Update(kDt);
    EXPECT_NEAR(Torque(child).x, 2.0f + 3.0f, 1e-4f);
    motor.DestroyMotor();
    EXPECT_EQ(motor.GetMotor(), nullptr);
    motor.Update(kDt);
    motor.DestroyMotor();
}

// Start (q, A, C, E, ta, tc, te): the profile's area is normalised to 1.
TEST_F(RigidBodies, JointTargetFollowsItsSpeedProfile)
{
    const auto [parent, child, joint] = BallPair();
    CMPoseMotor motor(joint, 100.0f, 50.0f);
    CMJointTarget target(&motor);
    const CMQuaternion end = CMQuaternion::FromAxisAngle(0.0f, 1.0f, 0.0f, 1.0f);
    target.Start(end, 0.0f, 1.0f, 0.0f, 0.5f, 0.8f, 1.0f, false);
    const float area = 0.65f; // (1 x 0.2 + 1 x 0.5) / 2 + 1 x 0.3
    EXPECT_NEAR(target.GetProgress(0.5f), 0.5f / 2.0f / area, 1e-6f);
    EXPECT_NEAR(target.GetProgress(0.8f), (0.25f + 0.3f) / area, 1e-6f);
    EXPECT_NEAR(target.GetProgress(1.0f), 1.0f, 1e-6f);
    target.Update(0.5f);
    EXPECT_EQ(motor.GetTarget(),
              CMQuaternion::Slerp(CMQuaternion::Identity(), end, target.GetProgress(0.5f)));
    // Past the end time every update sets the end orientation.
    target.Update(0.6f);
    EXPECT_EQ(motor.GetTarget(), end);
    motor.SetTarget(CMQuaternion::Identity());
    target.Update(kDt);
    EXPECT_EQ(motor.GetTarget(), end);
    // Retargeting keeps start, time and profile.
    const CMQuaternion other = CMQuaternion::FromAxisAngle(0.0f, 0.0f, 1.0f, 1.0f);
    target.Retarget(other);
    target.Update(kDt);
    EXPECT_EQ(motor.GetTarget(), other);
}

TEST_F(RigidBodies, JointTargetWithoutSpeedsEndsAtTheFirstUpdate)
{
    const auto [parent, child, joint] = BallPair();
    CMPoseMotor motor(joint, 100.0f, 50.0f);
    CMJointTarget target(&motor);
    target.Update(kDt);
    EXPECT_EQ(motor.GetTarget(), CMQuaternion::Identity());
    const CMQuaternion end = CMQuaternion::FromAxisAngle(1.0f, 0.0f, 0.0f, 0.4f);
    target.Start(end, 0.0f, 0.0f, 0.0f, 0.3f, 0.5f, 0.8f, true);
    EXPECT_TRUE(target.IsActive());
    target.Update(kDt);
    EXPECT_EQ(motor.GetTarget(), end);
}

TEST(RateLimitedValue, StaysInItsRangeAndLimitsItsRate)
{
    CMRateLimitedValue value;
    EXPECT_EQ(value.GetValue(), 0.0f);
    EXPECT_EQ(value.GetRate(), 0.0f);
    // The rate grows by at most 50 per second per second.
    value.Update(1.0f, 0.1f, 10.0f, 50.0f, 0.01f);
    EXPECT_NEAR(value.GetRate(), 0.5f, 1e-6f);
    EXPECT_NEAR(value.GetValue(), 0.005f, 1e-6f);
    for (int i = 0; i < 1000; ++i)
    {
        value.Update(5.0f, -10.0f, 10.0f, 50.0f, 0.01f);
        ASSERT_GE(value.GetValue(), 0.0f);
        ASSERT_LE(value.GetValue(), 1.0f);
    }
    EXPECT_EQ(value.GetValue(), 1.0f);
    for (int i = 0; i < 1000; ++i)
    {
        value.Update(-5.0f, -10.0f, 10.0f, 50.0f, 0.01f);
        ASSERT_GE(value.GetValue(), 0.0f);
    }
    EXPECT_EQ(value.GetValue(), 0.0f);
    // A step of no length changes nothing.
    const float rate = value.GetRate();
    value.Update(1.0f, 0.1f, 10.0f, 50.0f, 0.0f);
    value.Update(1.0f, 0.1f, 10.0f, 50.0f, -1.0f);
    EXPECT_EQ(value.GetValue(), 0.0f);
    EXPECT_EQ(value.GetRate(), rate);
    value.Reset();
    EXPECT_EQ(value.GetRate(), 0.0f);
}
