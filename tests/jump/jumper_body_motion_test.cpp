// The jumper body while the jump runs: the hips' stops, the ski release by
// binding overload and by a ski landing alone in flight, the display angle
// of a released binding, accelerations and the figure's transforms.
#include "jump/jumper_body.h"

#include <gtest/gtest.h>

#include <cmath>

#include "jump/physics_world.h"
#include "tests/jump/jump_test_support.h"

// Puts a load on a binding as ODE's feedback would after a step.
struct CMJumperBodyTestAccess
{
    static void LoadBinding(CMJumperBody& body, int side, const CMVector3& torque, const CMVector3& force)
    {
        dJointFeedback& feedback = body.m_feedback[side];
        for (int i = 0; i < 3; ++i)
        {
            feedback.t2[i] = i == 0 ? torque.x : i == 1 ? torque.y : torque.z;
            feedback.f2[i] = i == 0 ? force.x : i == 1 ? force.y : force.z;
        }
    }
};

namespace
{

using Body = CMJumperBody;
using jumptest::kDegree;
using jumptest::kDt;

class JumperBodyMotion : public ::testing::Test
{
protected:
    CMPhysicsWorld m_world;
};

} // namespace

// A straight knee lets the hip bend to 60 degrees.
TEST_F(JumperBodyMotion, HipStopsFollowTheKnees)
{
    CMJumperBody body(&m_world, nullptr, true);
    body.Update(kDt);
    EXPECT_NEAR(dJointGetAMotorParam(body.GetLimitMotor(4), dParamHiStop), 60.0 * kDegree, 1e-6);
    EXPECT_NEAR(dJointGetAMotorParam(body.GetLimitMotor(5), dParamHiStop), 60.0 * kDegree, 1e-6);
    EXPECT_FLOAT_EQ(body.GetLeftKneeAngle(), 0.0f);
    EXPECT_FLOAT_EQ(body.GetLeftBindingDisplayAngle(), static_cast<float>(-3.0 * kDegree));
}

// Every release threshold, at release scale 1 and 1.5: a smoothed load a
// little beyond it releases the ski, a little below it does not.
TEST_F(JumperBodyMotion, BindingsReleaseAtTheirThresholdsTimesTheScale)
{
    struct Case
    {
        CMVector3 torque;
        CMVector3 force;
    };
    // The thresholds; one step of smoothing takes a tenth of the load.
    const Case cases[] = {
        {CMVector3(-375, 0, 0), CMVector3()},  {CMVector3(120, 0, 0), CMVector3()},
        {CMVector3(0, 135, 0), CMVector3()},   {CMVector3(0, -135, 0), CMVector3()},
        {CMVector3(0, 0, 52.5f), CMVector3()}, {CMVector3(), CMVector3(675, 0, 0)},
        {CMVector3(), CMVector3(0, -1800, 0)}, {CMVector3(), CMVector3(0, 0, -450)},
    };
    for (const float scale : {1.0f, 1.5f})
    {
        for (const Case& c : cases)
        {
            for (const float beyond : {0.99f, 1.01f})
            {
                CMPhysicsWorld world;
                CMJumperBody body(&world, nullptr, true);
                body.SetReleaseScale(scale);
                CMJumperBodyTestAccess::LoadBinding(body, 0, c.torque * (10.0f * scale * beyond),
                                                    c.force * (10.0f * scale * beyond));
                body.Update(kDt);
                body.AfterStep(false);
                EXPECT_EQ(body.HasLeftSki(), beyond < 1.0f) << scale << " " << c.torque.x << " " << c.force.y;
                EXPECT_TRUE(body.HasRightSki());
            }
        }
    }
}

// A ski turned away from its boot releases by the twist.
TEST_F(JumperBodyMotion, ATwistedSkiReleases)
{
    for (const float scale : {1.0f, 1.5f})
    {
        CMPhysicsWorld world;
        CMJumperBody body(&world, nullptr, true);
        body.SetReleaseScale(scale);
        // One step takes a tenth of the angle: 2 rad gives 0.2, beyond
        // 0.05 pi (0.157) but below 0.075 pi (0.236).
        dQuaternion q;
        QuaternionToOde(CMQuaternion::FromAxisAngle(0.0f, 1.0f, 0.0f, 2.0f), q);
        dBodySetQuaternion(body.GetPartBody(Body::kLeftSkiMiddle), q);
        body.Update(kDt);
        body.AfterStep(false);
        EXPECT_EQ(body.HasLeftSki(), scale > 1.0f);
    }
}

// Released: the binding, its pose motor and the sensor go, the lift goes;
// the drawn binding stays on the ski and the display angle opens to 90
// degrees at 180 degrees a second.
TEST_F(JumperBodyMotion, AReleasedSkiFliesOnWithoutItsBinding)
{
    CMJumperBody body(&m_world, nullptr, true);
    body.Update(kDt);
    const CMMatrix4 before = body.GetLeftBindingMatrix();
    body.ReleaseLeftSki();
    body.ReleaseLeftSki();
    EXPECT_FALSE(body.HasLeftSki());
    EXPECT_EQ(body.GetPoseMotor(Body::kLeftBinding), nullptr);
    EXPECT_NE(body.GetPoseMotor(Body::kRightBinding), nullptr);
    EXPECT_EQ(body.GetLeftSensorGeom(), nullptr);
    EXPECT_EQ(body.GetLeftBindingAngle(), 0.0f);
    EXPECT_EQ(static_cast<const CMGeomData*>(dGeomGetData(body.GetSkiGeom(0, Body::kSkiFrontGeom)))
                  ->GetLiftFactor(),
              0.0f);
    const CMMatrix4 after = body.GetLeftBindingMatrix();
    for (int i = 12; i < 15; ++i)
        EXPECT_NEAR(after.m[i], before.m[i], 1e-4f);
    // Its shin and foot now leave trails and count as the body.
    EXPECT_TRUE(body.IsTrailGeom(body.GetBodyGeom(Body::kLeftFootGeom)));
    EXPECT_FALSE(body.IsTrailGeom(body.GetBodyGeom(Body::kRightFootGeom)));
    const float start = body.GetLeftBindingDisplayAngle();
    body.Update(0.1f);
    EXPECT_NEAR(body.GetLeftBindingDisplayAngle(), start + static_cast<float>(18.0 * kDegree), 1e-5f);
    for (int i = 0; i < 20; ++i)
        body.Update(0.1f);
    EXPECT_FLOAT_EQ(body.GetLeftBindingDisplayAngle(), static_cast<float>(90.0 * kDegree));
}

// In flight, a ski that carries the load alone (more than 100 N smoothed)
// comes off and the landing fix is noted; outside the flight the loads stay.
TEST_F(JumperBodyMotion, ASkiLandingAloneInFlightComesOff)
{
    for (const bool inFlight : {false, true})
    {
        CMPhysicsWorld world;
        CMCountedPtr<CMGeomData> snow(new CMGeomData(kMaterialLandingHill, kGeomHill));
        // A slab under the left ski only.
        const dGeomID slab = dCreateBox(world.GetSpace(), 0.2, 1.0, 4.0);
        dGeomSetPosition(slab, 0.15, -1.106 - 0.5, -0.3);
        dGeomSetData(slab, snow.Get());
        CMJumperBody body(&world, nullptr, true);
        body.SetReleaseScale(100.0f);
        for (int step = 0; step < 60 && body.HasLeftSki(); ++step)
        {
            body.Update(kDt);
            world.Step(kDt);
            body.AfterStep(inFlight);
        }
        EXPECT_EQ(body.HasLeftSki(), !inFlight);
        EXPECT_EQ(body.IsLandingFixApplied(), inFlight);
        EXPECT_TRUE(body.HasRightSki());
        if (!inFlight)
        {
            EXPECT_EQ(body.GetLeftSkiLoad(), 0.0f);
            EXPECT_GT(body.GetSkiContactForce(), 0.0f);
        }
    }
}

TEST_F(JumperBodyMotion, AccelerationReachesEveryBoundPart)
{
    CMJumperBody body(&m_world, nullptr, true);
    body.ReleaseRightSki();
    body.ApplyAccelerationToAll(CMVector3(1.0f, -2.0f, 0.5f));
    const CMVector3 pelvis = VectorFromOde(dBodyGetForce(body.GetPartBody(Body::kPelvis)));
    EXPECT_NEAR(pelvis.x, 10.0f, 1e-5f);
    EXPECT_NEAR(pelvis.y, -20.0f, 1e-5f);
    EXPECT_NEAR(VectorFromOde(dBodyGetForce(body.GetPartBody(Body::kLeftSkiFront))).x, 0.72f, 1e-5f);
    EXPECT_TRUE(VectorFromOde(dBodyGetForce(body.GetPartBody(Body::kRightSkiFront))).IsZero());
}

TEST_F(JumperBodyMotion, FigureTransformsStartAtRest)
{
    CMJumperBody body(&m_world, nullptr, true);
    body.Update(kDt);
    const CMMatrix4 identity = CMMatrix4::Identity();
    for (int part = 0; part < Body::kPartCount; ++part)
    {
        const CMMatrix4 m = body.GetBodyPartMatrix(part);
        for (int i = 0; i < 16; ++i)
            ASSERT_NEAR(m.m[i], identity.m[i], 1e-6f) << part << " " << i;
    }
    const CMMatrix4 eyes = body.GetEyesMatrix();
    EXPECT_NEAR(eyes(3, 1), 0.59f + 0.03f, 1e-6f);
    EXPECT_NEAR(eyes(3, 2), -0.01f - 0.04f, 1e-6f);
    // The ski matrix turns the drawn binding by its display angle about the
    // ski's x axis.
    const CMMatrix4 ski = body.GetLeftSkiMatrix();
    EXPECT_NEAR(ski(1, 1), std::cos(body.GetLeftBindingDisplayAngle()), 1e-5f);
    // Moving a part moves its matrix.
    dBodySetPosition(body.GetPartBody(Body::kHead), 1.0, 0.59, -0.01);
    EXPECT_NEAR(body.GetBodyPartMatrix(Body::kHead)(3, 0), 1.0f, 1e-6f);
}
