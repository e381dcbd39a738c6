// The physics world of a jump: its parameters, the contact handler table by
// material pair, the near callback's filters and the contact joints of a step.
#include "jump/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "jump/geom_data.h"
#include "tests/jump/jump_test_support.h"
#include "tests/support/ode_environment.h"

// Exercises the jump's physics world with real ODE bodies and geoms and a contact handler that
// counts its calls. PairScene builds one overlapping pair whose geom data carry the materials 0
// and 1, and registers the handler for that pair. Collide asks the handler about each contact
// point and makes joints for the accepted ones, and Advance then uses up those joints. The tests
// therefore look at the counters, the joints and the bodies between the two calls, or use Step,
// which also runs a collision pass.
HVR4_ODE_TEST_ENVIRONMENT

namespace
{

using jumptest::MakeBoxBody;

// Counts the calls and makes a frictionless contact for every point unless
// told to refuse; can throw from Decide.
class CountingHandler : public CMContactHandler
{
public:
    // The call is counted before the throw, so a failing pass still shows how many points were
    // asked. The contact geometry has to be copied into the result because an ODE contact joint
    // takes its position, normal and depth from there.
    bool Decide(const dContactGeom& contact, dContact& out) override
    {
        ++decided;
        if (throwing)
            throw std::runtime_error("handler failed");
        out.surface.mode = 0;
        out.surface.mu = 0.0;
        out.geom = contact;
        return accept;
    }
    void AfterJoint(dJointID joint, const dContactGeom& /*contact*/) override
    {
        // Reached for accepted points only. The stored joint may be read only until the next
        // Advance, which removes the step's contact joints.
        ++joined;
        lastJoint = joint;
    }

    int decided = 0;
    int joined = 0;
    bool accept = true;
    bool throwing = false;
    dJointID lastJoint = nullptr;
};

// Two overlapping unit boxes of material 0 and 1.
class PairScene
{
public:
    // The centres lie 0.9 apart along y, so boxes of side 1 overlap by 0.1 and touch without any
    // simulation step.
    PairScene()
    {
        m_handler.Reset(new CountingHandler);
        m_world.SetContactHandler(0, 1, m_handler);
        m_first = MakeBoxBody(m_world.GetWorld(), 1.0f, CMVector3(1, 1, 1), CMVector3(0, 0, 0));
        m_second = MakeBoxBody(m_world.GetWorld(), 1.0f, CMVector3(1, 1, 1), CMVector3(0, 0.9f, 0));
        m_a = Geom(m_first, m_dataA);
        m_b = Geom(m_second, m_dataB);
    }

    dGeomID Geom(dBodyID body, const CMCountedPtr<CMGeomData>& data)
    {
        const dGeomID geom = dCreateBox(m_world.GetSpace(), 1.0, 1.0, 1.0);
        dGeomSetBody(geom, body);
        // ODE keeps just the raw pointer and takes no reference, so the scene's own counted
        // pointers must keep the data alive while the geoms can collide.
        dGeomSetData(geom, data.Get());
        return geom;
    }

    // The cast holds because the constructor puts a CountingHandler into the pointer and nothing
    // replaces it.
    CountingHandler& Handler() { return static_cast<CountingHandler&>(*m_handler); }

    CMPhysicsWorld m_world;
    CMCountedPtr<CMContactHandler> m_handler;
    CMCountedPtr<CMGeomData> m_dataA{new CMGeomData(0, kGeomBodyPart)};
    CMCountedPtr<CMGeomData> m_dataB{new CMGeomData(1, kGeomBodyPart)};
    dBodyID m_first = nullptr;
    dBodyID m_second = nullptr;
    dGeomID m_a = nullptr;
    dGeomID m_b = nullptr;
};

// Gives each TEST_F its own scene, while the table test below builds a plain PairScene for every
// case.
class PairWorld : public ::testing::Test, public PairScene
{
};

} // namespace

TEST(MaterialPairKey, OrdersThePairAndMeetsBothWays)
{
    struct Case
    {
        uint32_t a;
        uint32_t b;
        uint64_t key;
    };
    // The smaller id goes into the high 32 bits: 7 and 2 give 2 << 32 | 7. The last row needs an
    // unsigned comparison, since as a signed number 0xFFFFFFFF would sort before 1.
    const Case cases[] = {
        {0, 3, 3},
        {3, 0, 3},
        {2, 7, (uint64_t{2} << 32) | 7},
        {7, 2, (uint64_t{2} << 32) | 7},
        {10, 10, (uint64_t{10} << 32) | 10},
        {0xFFFFFFFFu, 1, (uint64_t{1} << 32) | 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeMaterialPairKey(c.a, c.b), c.key) << c.a << ", " << c.b;
}

TEST(PhysicsWorld, SetsItsParametersBeforeAnyBody)
{
    CMPhysicsWorld world;
    dVector3 gravity;
    dWorldGetGravity(world.GetWorld(), gravity);
    EXPECT_DOUBLE_EQ(gravity[0], 0.0);
    // Comparing this closely with a double literal needs an ODE built with double precision; a
    // float -9.81 would miss the tolerance.
    EXPECT_DOUBLE_EQ(gravity[1], -9.81);
    EXPECT_DOUBLE_EQ(gravity[2], 0.0);
    EXPECT_DOUBLE_EQ(dWorldGetERP(world.GetWorld()), 0.1);
    EXPECT_DOUBLE_EQ(dWorldGetCFM(world.GetWorld()), 0.0001);
    EXPECT_EQ(dWorldGetQuickStepNumIterations(world.GetWorld()), 40);
    EXPECT_DOUBLE_EQ(dWorldGetContactSurfaceLayer(world.GetWorld()), 0.001);
    EXPECT_DOUBLE_EQ(dWorldGetContactMaxCorrectingVel(world.GetWorld()), 10.0);
    // The maximum angular speed reaches the bodies made afterwards.
    const dBodyID body = dBodyCreate(world.GetWorld());
    // ODE copies the world's limit into a body when the body is created, so a limit set later
    // would miss existing bodies. 20 pi rad/s is ten turns a second.
    EXPECT_NEAR(dBodyGetMaxAngularSpeed(body), 20.0 * M_PI, 1e-12);
    EXPECT_EQ(dSpaceGetClass(world.GetSpace()), dSimpleSpaceClass);
}

TEST(PhysicsWorld, KeepsTheFirstHandlerOfAPairAndFindsItEitherWay)
{
    CMPhysicsWorld world;
    CMCountedPtr<CMContactHandler> first(new CountingHandler);
    CMCountedPtr<CMContactHandler> second(new CountingHandler);
    world.SetContactHandler(0, 3, first);
    // Both orders give the key 3, so this call meets the entry made above and leaves it in place.
    world.SetContactHandler(3, 0, second);
    EXPECT_EQ(world.FindContactHandler(3, 0), first.Get());
    EXPECT_EQ(world.FindContactHandler(0, 3), first.Get());
    // The refused handler is released again by the world.
    EXPECT_EQ(second.GetCount(), 1);
    EXPECT_EQ(world.FindContactHandler(0, 4), nullptr);
    world.RemoveContactHandler(3, 0);
    EXPECT_EQ(world.FindContactHandler(0, 3), nullptr);
    // The pair is already gone here; removing it once more must be harmless.
    world.RemoveContactHandler(3, 0);
}

TEST(PhysicsWorldPairs, FiltersPairsBeforeAskingTheHandler)
{
    struct Case
    {
        const char* name;
        void (*arrange)(PairScene&);
        bool decided;
    };
    // Each arrange function changes one thing in a fresh, touching scene. The geoms still overlap
    // in the refused cases: attached to the first body, the second box coincides with the first,
    // and a geom taken off its body stays where the body was.
    const Case cases[] = {
        {"touching pair", [](PairScene&) {}, true},
        {"category and collide bits apart",
         [](PairScene& w)
         {
             dGeomSetCategoryBits(w.m_a, 1);
             // Neither side accepts the other: 1 & ~1 and 2 & ~2 are both 0. One match would be
             // enough for the pair to collide.
             dGeomSetCollideBits(w.m_a, ~2UL);
             dGeomSetCategoryBits(w.m_b, 2);
             dGeomSetCollideBits(w.m_b, ~1UL);
         },
         false},
        {"bits apart one way only",
         [](PairScene& w)
         {
             dGeomSetCategoryBits(w.m_a, 1);
             // Only the first geom's category is refused. The second geom's category and the
             // first's collide bits keep ODE's default of all ones, so that direction still
             // matches.
             dGeomSetCollideBits(w.m_b, ~1UL);
         },
         true},
        {"one body", [](PairScene& w) { dGeomSetBody(w.m_b, w.m_first); }, false},
        {"two static geoms",
         [](PairScene& w)
         {
             dGeomSetBody(w.m_a, nullptr);
             dGeomSetBody(w.m_b, nullptr);
         },
         false},
        {"joined bodies",
         [](PairScene& w)
         {
             const dJointID joint = dJointCreateBall(w.m_world.GetWorld(), nullptr);
             dJointAttach(joint, w.m_first, w.m_second);
         },
         false},
        {"joined bodies, collide connected",
         [](PairScene& w)
         {
             const dJointID joint = dJointCreateBall(w.m_world.GetWorld(), nullptr);
             dJointAttach(joint, w.m_first, w.m_second);
             // Set on one geom of the two, which is enough to let the joined bodies collide.
             w.m_dataB->SetCollideConnected(true);
         },
         true},
        {"no handler", [](PairScene& w) { w.m_world.RemoveContactHandler(1, 0); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PairScene scene;
        c.arrange(scene);
        scene.m_world.Collide();
        // Only whether the handler was asked matters, as the number of contact points is up to
        // ODE's box collider.
        EXPECT_EQ(scene.Handler().decided > 0, c.decided);
        EXPECT_EQ(scene.Handler().joined, scene.Handler().decided);
        scene.m_world.Advance(1.0f / 150.0f);
    }
}

TEST_F(PairWorld, RefusedPointsMakeNoJointAndNoAfterCall)
{
    Handler().accept = false;
    m_world.Collide();
    EXPECT_GT(Handler().decided, 0);
    EXPECT_EQ(Handler().joined, 0);
    EXPECT_EQ(dBodyGetNumJoints(m_first), 0);
}

TEST_F(PairWorld, ContactJointsLiveForOneStep)
{
    m_world.Collide();
    ASSERT_GT(Handler().joined, 0);
    // The bodies have no other joints, so the count equals the accepted points, one joint for
    // each.
    EXPECT_EQ(dBodyGetNumJoints(m_first), Handler().joined);
    EXPECT_EQ(dJointGetType(Handler().lastJoint), dJointTypeContact);
    m_world.Advance(1.0f / 150.0f);
    EXPECT_EQ(dBodyGetNumJoints(m_first), 0);
    EXPECT_EQ(dBodyGetNumJoints(m_second), 0);
}

TEST_F(PairWorld, AHillGeomGivesAJointOnTheBodyAlone)
{
    // Without a body the geom is static and keeps its place, so the boxes still overlap.
    dGeomSetBody(m_a, nullptr);
    m_world.Collide();
    ASSERT_GT(Handler().joined, 0);
    // True only if exactly one side has no body; which side that is does not matter.
    EXPECT_EQ(dJointGetBody(Handler().lastJoint, 0) == nullptr,
              dJointGetBody(Handler().lastJoint, 1) != nullptr);
    EXPECT_EQ(dBodyGetNumJoints(m_second), Handler().joined);
    m_world.Step(1.0f / 150.0f);
}

// A failing handler ends the pass; the exception arrives after ODE returned,
// and the world collides normally afterwards (its space is not left locked).
TEST_F(PairWorld, AHandlerFailureIsRethrownAfterThePass)
{
    Handler().throwing = true;
    EXPECT_THROW(m_world.Step(1.0f / 150.0f), std::runtime_error);
    // After the first failure no further point is put to the handler.
    EXPECT_EQ(Handler().decided, 1);
    EXPECT_EQ(dBodyGetNumJoints(m_first), 0);
    Handler().throwing = false;
    m_world.Step(1.0f / 150.0f);
    EXPECT_GT(Handler().joined, 0);
    // A new geom may join the space again.
    const dGeomID extra = dCreateSphere(m_world.GetSpace(), 0.1);
    EXPECT_EQ(dGeomGetSpace(extra), m_world.GetSpace());
}

// Spaces inside spaces are collided first, then the pairs across them.
TEST_F(PairWorld, CollidesInnerSpacesAndAcrossThem)
{
    const dSpaceID inner = dSimpleSpaceCreate(m_world.GetSpace());
    // ODE lets a geom be in one space at a time, so it must leave the outer space before it joins
    // the inner one.
    dSpaceRemove(m_world.GetSpace(), m_b);
    dSpaceAdd(inner, m_b);
    m_world.Collide();
    // The inner space holds a single geom and has no pair of its own, so these joints can come
    // only from the pass across the spaces.
    EXPECT_GT(Handler().joined, 0);
    m_world.Advance(1.0f / 150.0f);
}
