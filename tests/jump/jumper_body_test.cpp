// The jumper body as built: its inventory of bodies, joints, motors, handles
// and geom data, its stops and contact table, and the records its contact
// handlers make.
#include "jump/jumper_body.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <set>

#include "jump/contact_handler.h"
#include "jump/physics_world.h"
#include "tests/jump/jump_test_support.h"

namespace
{

using Body = CMJumperBody;
using jumptest::BodyPosition;
using jumptest::kDegree;

double Mass(dBodyID body)
{
    dMass mass;
    dBodyGetMass(body, &mass);
    return mass.mass;
}

const CMGeomData& DataOf(dGeomID geom)
{
    return *static_cast<const CMGeomData*>(dGeomGetData(geom));
}

// Whether the world's near callback would pass the pair to a handler: the
// category and collide bits, and the joint between the two bodies.
bool MayCollide(dGeomID a, dGeomID b)
{
    if ((dGeomGetCategoryBits(a) & dGeomGetCollideBits(b)) == 0 &&
        (dGeomGetCollideBits(a) & dGeomGetCategoryBits(b)) == 0)
        return false;
    const dBodyID ba = dGeomGetBody(a);
    const dBodyID bb = dGeomGetBody(b);
    if (ba == bb)
        return false;
    return !dAreConnectedExcluding(ba, bb, dJointTypeContact) || DataOf(a).IsCollideConnected() ||
           DataOf(b).IsCollideConnected();
}

class JumperBody : public ::testing::Test
{
protected:
    CMPhysicsWorld m_world;
};

} // namespace

TEST_F(JumperBody, HasItsInventory)
{
    const CMJumperBody body(&m_world, nullptr, true);
    std::set<dBodyID> bodies;
    double jumper = 0.0;
    double leftSki = 0.0;
    double rightSki = 0.0;
    for (int part = 0; part < Body::kPartCount; ++part)
    {
        const dBodyID b = body.GetPartBody(part);
        ASSERT_NE(b, nullptr);
        bodies.insert(b);
        (part < Body::kBodyPartCount ? jumper : part < Body::kRightSkiTail ? leftSki : rightSki) += Mass(b);
    }
    EXPECT_EQ(bodies.size(), 22u);
    EXPECT_NEAR(jumper, 63.4, 1e-9);
    EXPECT_NEAR(leftSki, 2.6, 1e-9);
    EXPECT_NEAR(rightSki, 2.6, 1e-9);

    for (int slot = 0; slot < Body::kLimitMotorCount; ++slot)
    {
        ASSERT_NE(body.GetLimitMotor(slot), nullptr);
        EXPECT_EQ(dJointGetAMotorMode(body.GetLimitMotor(slot)), dAMotorEuler);
    }
    EXPECT_EQ(body.GetPoseMotorCount(), 21u);
    for (int joint = 0; joint < Body::kJointCount; ++joint)
        EXPECT_EQ(body.GetPoseMotor(joint)->GetJoint(), body.GetJoint(joint));
    EXPECT_EQ(body.GetBodyPartHandleCount(), 14u);
    for (const int part : {2, 3, 6, 9, 10, 12, 13, 15, 16, 17, 18, 19, 20, 21})
        EXPECT_NE(body.GetBodyPart(part), nullptr) << part;
    EXPECT_EQ(body.GetBodyPart(Body::kHead), nullptr);
    EXPECT_EQ(body.GetGeomDataCount(), 27u);
    // Every geom carries data; the left tip plate is 0.11 wide, the right 0.10.
    dVector3 lengths;
    dGeomBoxGetLengths(body.GetSkiGeom(0, Body::kTipPlateGeom), lengths);
    EXPECT_DOUBLE_EQ(lengths[0], 0.11);
    dGeomBoxGetLengths(body.GetSkiGeom(1, Body::kTipPlateGeom), lengths);
    EXPECT_DOUBLE_EQ(lengths[0], 0.10);
    EXPECT_EQ(dSpaceGetNumGeoms(body.GetBodySpace()), 16);
    EXPECT_EQ(dSpaceGetNumGeoms(body.GetLeftSkiSpace()), 6);
    EXPECT_EQ(dSpaceGetNumGeoms(body.GetRightSkiSpace()), 6);
    EXPECT_EQ(DataOf(body.GetLeftSensorGeom()).GetKind(), kGeomSensor);
    EXPECT_EQ(&DataOf(body.GetLeftSensorGeom()), &DataOf(body.GetRightSensorGeom()));
    EXPECT_EQ(DataOf(body.GetBodyGeom(Body::kLeftFootGeom)).GetMaterial(), kMaterialBoot);
    EXPECT_EQ(DataOf(body.GetSkiGeom(1, Body::kSkiMiddleGeom)).GetKind(), kGeomRightSki);
    EXPECT_STREQ(Body::GetFigureJointName(Body::kLeftUpperArm), "lshoulder");
    EXPECT_STREQ(Body::GetFigureJointName(Body::kRightSkiFront), "rski-head");
}

// The landing model sets the ankles' side stop and the skis' across
// friction on the landing hill; nothing else differs.
TEST_F(JumperBody, LandingModelChoosesAnkleStopAndAcrossFriction)
{
    for (const bool fixed : {true, false})
    {
        CMPhysicsWorld world;
        const CMJumperBody body(&world, nullptr, fixed);
        for (const int slot : {6, 7})
        {
            EXPECT_NEAR(dJointGetAMotorParam(body.GetLimitMotor(slot), dParamLoStop2),
                        (fixed ? -10 : -25) * kDegree, 1e-12);
            EXPECT_NEAR(dJointGetAMotorParam(body.GetLimitMotor(slot), dParamHiStop2), 10 * kDegree, 1e-12);
        }
        // A ski lying flat across the contact normal feels the across friction.
        const dGeomID ski = body.GetSkiGeom(0, Body::kSkiMiddleGeom);
        dContactGeom contact{};
        contact.normal[1] = 1.0;
        contact.g1 = ski;
        for (const int32_t landing : {kMaterialLandingHill, kMaterialLandingNear})
        {
            dContact out{};
            ASSERT_TRUE(world.FindContactHandler(kMaterialSki, landing)->Decide(contact, out));
            EXPECT_NEAR(out.surface.mu, fixed ? 0.5 : 0.7, 1e-6);
        }
    }
}

TEST_F(JumperBody, StopsAreInPlace)
{
    const CMJumperBody body(&m_world, nullptr, true);
    // The waist's limit motor: stops and stop CFM per axis.
    const dJointID waist = body.GetLimitMotor(0);
    EXPECT_NEAR(dJointGetAMotorParam(waist, dParamLoStop), -30 * kDegree, 1e-12);
    EXPECT_NEAR(dJointGetAMotorParam(waist, dParamHiStop3), 45 * kDegree, 1e-12);
    EXPECT_DOUBLE_EQ(dJointGetAMotorParam(waist, dParamStopCFM), 0.00001);
    EXPECT_DOUBLE_EQ(dJointGetAMotorParam(waist, dParamFudgeFactor2), 0.0);
    // The left hip has bounce where the right hip has its stop CFM.
    EXPECT_DOUBLE_EQ(dJointGetAMotorParam(body.GetLimitMotor(4), dParamBounce), 0.005);
    EXPECT_DOUBLE_EQ(dJointGetAMotorParam(body.GetLimitMotor(5), dParamStopCFM), 0.005);
    EXPECT_DOUBLE_EQ(dJointGetAMotorParam(body.GetLimitMotor(5), dParamBounce), 0.0);
    // A knee and a binding.
    EXPECT_NEAR(dJointGetUniversalParam(body.GetJoint(Body::kLeftKnee), dParamHiStop), 140 * kDegree, 1e-12);
    EXPECT_DOUBLE_EQ(dJointGetUniversalParam(body.GetJoint(Body::kLeftKnee), dParamStopCFM), 0.005);
    EXPECT_NEAR(dJointGetHingeParam(body.GetJoint(Body::kLeftBinding), dParamLoStop), 5 * kDegree, 1e-12);
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(body.GetJoint(Body::kLeftBinding), dParamStopCFM), 0.005);
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(body.GetJoint(Body::kRightTailHinge), dParamCFM), 0.00001);
    // The bindings start at angle 0, below their lower stop.
    EXPECT_NEAR(dJointGetHingeAngle(body.GetJoint(Body::kRightBinding)), 0.0, 1e-12);
    // The elbows' universal axes as listed.
    dVector3 axis;
    dJointGetUniversalAxis1(body.GetJoint(Body::kLeftElbow), axis);
    EXPECT_NEAR(axis[1], -1.0, 1e-12);
    dJointGetUniversalAxis2(body.GetJoint(Body::kLeftElbow), axis);
    EXPECT_NEAR(axis[0], -1.0, 1e-12);
    EXPECT_NEAR(dJointGetUniversalAngle1(body.GetJoint(Body::kLeftElbow)), 0.0, 1e-12);
}

TEST_F(JumperBody, LimitSettersMoveTheirStops)
{
    CMJumperBody body(&m_world, nullptr, true);
    body.SetWaistLimits(-0.5f, 0.25f);
    body.SetNeckLimits(-0.1f, 0.2f);
    body.SetHeadLimits(-0.3f, 0.4f);
    EXPECT_FLOAT_EQ(static_cast<float>(dJointGetAMotorParam(body.GetLimitMotor(0), dParamLoStop)), -0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(dJointGetAMotorParam(body.GetLimitMotor(0), dParamHiStop)), 0.25f);
    EXPECT_FLOAT_EQ(static_cast<float>(dJointGetAMotorParam(body.GetLimitMotor(1), dParamHiStop)), 0.2f);
    EXPECT_FLOAT_EQ(
        static_cast<float>(dJointGetUniversalParam(body.GetJoint(Body::kUpperNeck), dParamLoStop)), -0.3f);
    // Only axis 0 of the motors and axis 1 of the upper neck move.
    EXPECT_NEAR(dJointGetAMotorParam(body.GetLimitMotor(0), dParamLoStop2), -30 * kDegree, 1e-12);
}

TEST_F(JumperBody, PairsThatCollide)
{
    const CMJumperBody body(&m_world, nullptr, true);
    const dGeomID head = body.GetBodyGeom(Body::kHeadGeom);
    const dGeomID chest = body.GetBodyGeom(Body::kChestGeom);
    const dGeomID upperChest = body.GetBodyGeom(Body::kUpperChestGeom);
    const dGeomID leftThigh = body.GetBodyGeom(Body::kLeftThighGeom);
    const dGeomID leftFoot = body.GetBodyGeom(Body::kLeftFootGeom);
    const dGeomID pelvis = body.GetBodyGeom(Body::kPelvisGeom);
    struct Case
    {
        const char* name;
        dGeomID a;
        dGeomID b;
        bool collide;
    };
    const Case cases[] = {
        {"head, chest", head, chest, false},
        {"head, upper chest", head, upperChest, false},
        {"chest, thigh", chest, leftThigh, false},
        {"upper chest, thigh", upperChest, leftThigh, true},
        {"foot, own binding plate", leftFoot, body.GetSkiGeom(0, Body::kBindingPlateGeom), true},
        {"foot, own ski middle", leftFoot, body.GetSkiGeom(0, Body::kSkiMiddleGeom), false},
        {"foot, own ski front", leftFoot, body.GetSkiGeom(0, Body::kSkiFrontGeom), true},
        {"foot, own ski tail", leftFoot, body.GetSkiGeom(0, Body::kSkiTailGeom), true},
        {"pelvis, thigh", pelvis, leftThigh, false},
        {"head, pelvis", head, pelvis, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MayCollide(c.a, c.b), c.collide) << c.name;
    // Body parts never meet the in-run track walls; only skis do, while the
    // track contact is on.
    EXPECT_EQ(m_world.FindContactHandler(kMaterialBody, kMaterialInrunTrack), nullptr);
    EXPECT_EQ(m_world.FindContactHandler(kMaterialBoot, kMaterialInrunTrack), nullptr);
    EXPECT_EQ(m_world.FindContactHandler(kMaterialTouchSensor, kMaterialGuard), nullptr);
}

// The contact table: every listed pair has its handler, the others none.
TEST_F(JumperBody, RegistersTheContactTable)
{
    CMJumperBody body(&m_world, nullptr, true);
    int handled = 0;
    for (uint32_t a = 0; a <= 10; ++a)
        for (uint32_t b = a; b <= 10; ++b)
            handled += m_world.FindContactHandler(a, b) != nullptr;
    EXPECT_EQ(handled, 28);
    EXPECT_NE(dynamic_cast<CMTouchdownSensorContact*>(
                  m_world.FindContactHandler(kMaterialInrun, kMaterialTouchSensor)),
              nullptr);
    EXPECT_NE(dynamic_cast<CMSkiContact*>(m_world.FindContactHandler(kMaterialStartBar, kMaterialSki)),
              nullptr);
    EXPECT_NE(dynamic_cast<CMBodyPartContact*>(m_world.FindContactHandler(kMaterialGuard, kMaterialBoot)),
              nullptr);
    body.SetInrunTrackContact(true);
    EXPECT_NE(m_world.FindContactHandler(kMaterialInrunTrack, kMaterialSki), nullptr);
    body.SetInrunTrackContact(false);
    EXPECT_EQ(m_world.FindContactHandler(kMaterialInrunTrack, kMaterialSki), nullptr);
}

TEST_F(JumperBody, StartsAtRestWithItsStateOfMotion)
{
    CMJumperBody body(&m_world, nullptr, true);
    EXPECT_EQ(body.GetFirstTouchdownX(), FLT_MAX);
    EXPECT_FALSE(body.HasTouchedGround());
    EXPECT_FALSE(body.IsBodyTouched());
    EXPECT_TRUE(body.HasLeftSki());
    EXPECT_TRUE(body.HasRightSki());
    EXPECT_EQ(body.GetContactCount(), 0u);
    EXPECT_EQ(body.GetReleaseScale(), 1.0f);
    EXPECT_EQ(body.GetAirScale(), 1.0f);
    EXPECT_EQ(body.GetReferencePosition(), BodyPosition(body.GetPartBody(Body::kPelvis)) * 0.7f +
                                               BodyPosition(body.GetPartBody(Body::kChest)) * 0.3f);
    EXPECT_TRUE(body.GetVelocity().IsZero());
    // The rest transform of a part is its position; parts start unrotated.
    const CMMatrix4 chest = CMJumperBody::GetBodyTransform(body.GetPartBody(Body::kChest));
    const CMMatrix4 expected = CMMatrix4::Translation(0.0f, 0.225f, 0.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(chest.m[i], expected.m[i]) << i;
    body.ComputeCenterOfMass();
    const CMVector3 center = body.GetCenterOfMass();
    EXPECT_GT(center.y, -0.4f);
    EXPECT_LT(center.y, 0.0f);
    EXPECT_NEAR(center.x, 0.0f, 1e-5f);
    EXPECT_TRUE(body.GetCenterOfMassVelocity().IsZero());
    // The lift factors of the skis: all but the binding plates.
    body.SetSkiLiftFactor(0.25f);
    EXPECT_EQ(DataOf(body.GetSkiGeom(0, Body::kSkiTailGeom)).GetLiftFactor(), 0.25f);
    EXPECT_EQ(DataOf(body.GetSkiGeom(1, Body::kTipPlateGeom)).GetLiftFactor(), 0.25f);
    EXPECT_EQ(DataOf(body.GetSkiGeom(1, Body::kBindingPlateGeom)).GetLiftFactor(), 0.0f);
    EXPECT_EQ(DataOf(body.GetBodyGeom(Body::kChestGeom)).GetLiftFactor(), 0.1f);
}

// Trails come from every geom but the shins and feet on a bound ski.
TEST_F(JumperBody, TrailGeoms)
{
    const CMJumperBody body(&m_world, nullptr, true);
    for (int geom = 0; geom < Body::kBodyGeomCount; ++geom)
    {
        const bool boundLeg = geom == Body::kLeftShinGeom || geom == Body::kLeftFootGeom ||
                              geom == Body::kRightShinGeom || geom == Body::kRightFootGeom;
        EXPECT_EQ(body.IsTrailGeom(body.GetBodyGeom(geom)), !boundLeg) << geom;
    }
    EXPECT_TRUE(body.IsTrailGeom(body.GetSkiGeom(0, Body::kSkiFrontGeom)));
}

// Touches on the snow: a boot on a bound ski does not count; hands,
// forearms and the pelvis touch softly, the back hard; a sensor on the in-run
// leaves the touchdown x alone.
TEST_F(JumperBody, RecordsTouches)
{
    CMCountedPtr<CMGeomData> inrun(new CMGeomData(kMaterialInrun, kGeomHill));
    CMCountedPtr<CMGeomData> landing(new CMGeomData(kMaterialLandingHill, kGeomHill));
    const dGeomID inrunGeom = dCreatePlane(m_world.GetSpace(), 0, 1, 0, 0);
    dGeomSetData(inrunGeom, inrun.Get());
    const dGeomID landingGeom = dCreatePlane(m_world.GetSpace(), 0, 1, 0, 0);
    dGeomSetData(landingGeom, landing.Get());
    auto contact = [](dGeomID first, dGeomID second, float x)
    {
        dContactGeom c{};
        c.pos[0] = x;
        c.normal[1] = 1.0;
        c.g1 = first;
        c.g2 = second;
        return c;
    };
    CMJumperBody body(&m_world, nullptr, true);
    body.RecordBodyTouch(contact(landingGeom, body.GetBodyGeom(Body::kLeftFootGeom), 5.0f));
    EXPECT_FALSE(body.IsBodyTouched());
    body.RecordBodyTouch(contact(body.GetBodyGeom(Body::kRightHandGeom), landingGeom, 7.0f));
    EXPECT_TRUE(body.IsBodyTouched());
    EXPECT_FALSE(body.IsBodyHardTouched());
    EXPECT_EQ(body.GetFirstTouchdownX(), 7.0f);
    body.RecordBodyTouch(contact(landingGeom, body.GetBodyGeom(Body::kPelvisGeom), 6.0f));
    EXPECT_FALSE(body.IsBodyHardTouched());
    body.RecordBodyTouch(contact(landingGeom, body.GetBodyGeom(Body::kChestGeom), 9.0f));
    EXPECT_TRUE(body.IsBodyHardTouched());
    EXPECT_EQ(body.GetFirstTouchdownX(), 6.0f);

    CMJumperBody sensing(&m_world, nullptr, true);
    sensing.RecordSensorTouch(contact(sensing.GetLeftSensorGeom(), inrunGeom, 3.0f));
    EXPECT_TRUE(sensing.HasTouchedGround());
    EXPECT_EQ(sensing.GetFirstTouchdownX(), FLT_MAX);
    sensing.RecordSensorTouch(contact(landingGeom, sensing.GetRightSensorGeom(), 3.0f));
    const float feet = (BodyPosition(sensing.GetPartBody(Body::kLeftFoot)).x +
                        BodyPosition(sensing.GetPartBody(Body::kRightFoot)).x) /
                       2.0f;
    EXPECT_EQ(sensing.GetFirstTouchdownX(), feet);
}

// A contact record keeps the geoms, the relative velocity at the point and
// the feedback ODE fills during the step.
TEST_F(JumperBody, RecordsContactsWithTheirForces)
{
    CMCountedPtr<CMGeomData> landing(new CMGeomData(kMaterialLandingHill, kGeomHill));
    // 3 mm into the ski tails and fronts.
    const dGeomID ground = dCreatePlane(m_world.GetSpace(), 0, 1, 0, -1.105);
    dGeomSetData(ground, landing.Get());
    CMJumperBody body(&m_world, nullptr, true);
    dBodySetLinearVel(body.GetPartBody(Body::kLeftSkiTail), 2.0, 0.0, 0.0);
    m_world.Step(1.0f / 150.0f);
    ASSERT_GT(body.GetContactCount(), 0u);
    bool pushed = false;
    int onGround = 0;
    for (uint32_t i = 0; i < body.GetContactCount(); ++i)
    {
        // The jumper's parts touching each other are recorded as well.
        const CMContactRecord& record = body.GetContact(i);
        if (record.firstGeom != ground && record.secondGeom != ground)
            continue;
        ++onGround;
        const dGeomID tail = body.GetSkiGeom(0, Body::kSkiTailGeom);
        if (record.firstGeom == tail)
            EXPECT_NEAR(record.relativeVelocity.x, 2.0f, 0.5f);
        if (record.secondGeom == tail)
            EXPECT_NEAR(record.relativeVelocity.x, -2.0f, 0.5f);
        pushed = pushed || std::fabs(record.feedback.f1[1]) + std::fabs(record.feedback.f2[1]) > 0.0;
    }
    EXPECT_GT(onGround, 0);
    EXPECT_TRUE(pushed);
}
