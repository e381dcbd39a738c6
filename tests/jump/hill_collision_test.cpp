// The hill's collision geometry on a fixture hill: the profile and guard
// geoms' colliders, the walls, tracks, take-off and start bar, the split
// landing, the mends for hill values ODE would refuse, and the trail points.
#include "jump/hill_collision.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/world/trails.h"
#include "hill/hill.h"
#include "jump/hill_profile_geom.h"
#include "jump/hill_trails.h"
#include "jump/jumper_body.h"
#include "jump/physics_callback_failure.h"
#include "jump/physics_world.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/scene_test_support.h"
#include "tests/jump/jump_test_support.h"
#include "tests/support/expect_message.h"

namespace
{

using jumptest::SmallHill;

constexpr int kMaxContacts = 16;

class HillCollision : public ::testing::Test
{
protected:
    HillCollision() : m_hill(SmallHill()), m_collision(&m_world, &m_hill, false, 10) {}

    // A loose box geom at a position, turned about z by an angle.
    dGeomID Box(const CMVector3& size, const CMVector3& position, float angle = 0.0f)
    {
        const dGeomID box = dCreateBox(nullptr, size.x, size.y, size.z);
        m_loose.push_back(box);
        Place(box, position, angle);
        return box;
    }

    dGeomID Capsule(float radius, float length, const CMVector3& position)
    {
        const dGeomID capsule = dCreateCapsule(nullptr, radius, length);
        m_loose.push_back(capsule);
        Place(capsule, position, 0.0f);
        return capsule;
    }

    static void Place(dGeomID geom, const CMVector3& position, float angle)
    {
        dGeomSetPosition(geom, position.x, position.y, position.z);
        dMatrix3 rotation;
        dRFromAxisAndAngle(rotation, 0.0, 0.0, 1.0, angle);
        dGeomSetRotation(geom, rotation);
    }

    static int Collide(dGeomID hillGeom, dGeomID other, std::vector<dContactGeom>& contacts,
                       int max = kMaxContacts)
    {
        contacts.assign(kMaxContacts, dContactGeom{});
        contacts.resize(
            static_cast<size_t>(dCollide(hillGeom, other, max, contacts.data(), sizeof(dContactGeom))));
        return static_cast<int>(contacts.size());
    }

    // The in-run's surface height at x (the profile less its offset).
    float InrunSurface(float x) const
    {
        const CMHillProfile& inrun = *m_hill.GetInrunProfile();
        const float s = inrun.GetExactSlope(x);
        return inrun.GetExactY(x) - 0.005f * std::sqrt(1.0f + s * s);
    }

    // The guard geom of a profile id among the hill space's geoms.
    dGeomID GuardOf(const CMHillProfile* profile) const
    {
        for (int i = 0; i < dSpaceGetNumGeoms(m_collision.GetSpace()); ++i)
        {
            const dGeomID geom = dSpaceGetGeom(m_collision.GetSpace(), i);
            if (CMGuardProfileGeom::IsGuardGeom(geom) && CMGuardProfileGeom::GetProfile(geom) == profile)
                return geom;
        }
        return nullptr;
    }

    ~HillCollision() override
    {
        for (const dGeomID geom : m_loose)
            dGeomDestroy(geom);
    }

    CMHill& m_hill;
    CMPhysicsWorld m_world;
    CMHillCollision m_collision;
    std::vector<dGeomID> m_loose;
};

} // namespace

TEST_F(HillCollision, BuildsTheHillsGeomsInAHashSpace)
{
    EXPECT_EQ(dSpaceGetClass(m_collision.GetSpace()), dHashSpaceClass);
    EXPECT_EQ(dGeomGetSpace(reinterpret_cast<dGeomID>(m_collision.GetSpace())), m_world.GetSpace());
    // In-run, edge, face, two guards, back wall, bar, landing, two guards,
    // end wall, two track planes and the slab.
    EXPECT_EQ(dSpaceGetNumGeoms(m_collision.GetSpace()), 14);
    for (int i = 0; i < dSpaceGetNumGeoms(m_collision.GetSpace()); ++i)
    {
        const auto* data =
            static_cast<const CMGeomData*>(dGeomGetData(dSpaceGetGeom(m_collision.GetSpace(), i)));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetKind(), kGeomHill);
    }
    const dGeomID inrun = m_collision.GetInrunGeom();
    EXPECT_EQ(CMHillProfileGeom::GetProfile(inrun), m_hill.GetInrunProfile());
    EXPECT_EQ(CMHillProfileGeom::GetStartX(inrun), m_hill.GetInrunProfile()->GetFirstX());
    EXPECT_FLOAT_EQ(CMHillProfileGeom::GetOffset(inrun), 0.005f);
    EXPECT_FLOAT_EQ(CMHillProfileGeom::GetMaxDepth(inrun), 0.2f);
    EXPECT_FLOAT_EQ(CMHillProfileGeom::GetRippleAmplitude(m_collision.GetLandingGeom()), 0.006f);
    EXPECT_EQ(CMHillProfileGeom::GetMaxDepth(m_collision.GetLandingGeom()), FLT_MAX);
    EXPECT_EQ(m_collision.GetLandingFarGeom(), nullptr);
    // The start bar spans the guard rail at the gate.
    dReal radius = 0.0;
    dReal length = 0.0;
    dGeomCapsuleGetParams(m_collision.GetStartBarGeom(), &radius, &length);
    EXPECT_DOUBLE_EQ(radius, 0.055);
    EXPECT_FLOAT_EQ(static_cast<float>(length), 3.2f);
    EXPECT_FLOAT_EQ(static_cast<float>(dGeomGetPosition(m_collision.GetStartBarGeom())[0]),
                    m_hill.GetGatePosition(10).x);
}

// A box resting in the in-run gives one contact per corner below the
// surface, at most eight; a capsule at most two.
TEST_F(HillCollision, BoxesTouchByCornersAndCapsulesByCapCentres)
{
    const float x = -30.0f;
    const float angle = m_hill.GetInrunProfile()->GetExactAngle(x);
    std::vector<dContactGeom> contacts;
    // Bottom corners 2 cm into the snow (the ripples move it by at most
    // 5 x 1.5 mm).
    const dGeomID resting =
        Box(CMVector3(0.4f, 0.1f, 0.2f), CMVector3(x, InrunSurface(x) + 0.03f, 0.0f), angle);
    EXPECT_EQ(Collide(m_collision.GetInrunGeom(), resting, contacts), 4);
    for (const dContactGeom& contact : contacts)
    {
        EXPECT_EQ(contact.g1, m_collision.GetInrunGeom());
        EXPECT_EQ(contact.g2, resting);
        EXPECT_EQ(contact.side1, -1);
        EXPECT_EQ(contact.side2, -1);
        EXPECT_GT(contact.depth, 0.0);
        EXPECT_LT(contact.normal[1], -0.7);
    }
    const dGeomID sunk = Box(CMVector3(0.4f, 0.1f, 0.2f), CMVector3(x, InrunSurface(x) - 0.1f, 0.0f), angle);
    EXPECT_EQ(Collide(m_collision.GetInrunGeom(), sunk, contacts), 8);
    EXPECT_EQ(Collide(m_collision.GetInrunGeom(), sunk, contacts, 3), 3);
    const dGeomID capsule = Capsule(0.1f, 0.5f, CMVector3(x, InrunSurface(x) + 0.05f, 0.0f));
    EXPECT_EQ(Collide(m_collision.GetInrunGeom(), capsule, contacts), 2);
    // Spheres never touch a profile or a guard.
    const dGeomID sphere = dCreateSphere(nullptr, 0.5);
    m_loose.push_back(sphere);
    dGeomSetPosition(sphere, x, InrunSurface(x), 0.0);
    EXPECT_EQ(Collide(m_collision.GetInrunGeom(), sphere, contacts), 0);
    EXPECT_EQ(Collide(GuardOf(m_hill.GetProfile(u"inrun-left-guard", true)), sphere, contacts), 0);
    // Asked the other way round, ODE turns the contacts: the box comes first.
    contacts.assign(kMaxContacts, dContactGeom{});
    EXPECT_EQ(dCollide(sunk, m_collision.GetInrunGeom(), kMaxContacts, contacts.data(), sizeof(dContactGeom)),
              8);
    EXPECT_EQ(contacts[0].g1, sunk);
    EXPECT_GT(contacts[0].normal[1], 0.7);
}

// In-run points deeper than 0.2 m are ignored; the landing hill pushes out
// at any depth.
TEST_F(HillCollision, MaximumDepths)
{
    std::vector<dContactGeom> contacts;
    const float x = -30.0f;
    const float angle = m_hill.GetInrunProfile()->GetExactAngle(x);
    EXPECT_EQ(Collide(m_collision.GetInrunGeom(),
                      Box(CMVector3(0.02f, 0.02f, 0.02f), CMVector3(x, InrunSurface(x) - 0.3f, 0.0f), angle),
                      contacts),
              0);
    const CMHillProfile& landing = *m_hill.GetLandingProfile();
    const float lx = 40.0f;
    EXPECT_EQ(Collide(m_collision.GetLandingGeom(),
                      Box(CMVector3(0.02f, 0.02f, 0.02f), CMVector3(lx, landing.GetExactY(lx) - 5.0f, 0.0f),
                          landing.GetExactAngle(lx)),
                      contacts),
              8);
    const float s = landing.GetExactSlope(lx);
    EXPECT_NEAR(contacts[0].depth, 5.0f / std::sqrt(1.0f + s * s) + 0.02f, 0.05f);
}

// A capsule lying along a guard: each cap centre that touches gives two
// equal contacts.
TEST_F(HillCollision, GuardsKeepGeomsInsideWithDoubledCapContacts)
{
    const CMHillProfile* left = m_hill.GetProfile(u"inrun-left-guard", true);
    const dGeomID guard = GuardOf(left);
    ASSERT_NE(guard, nullptr);
    const float x = -30.0f;
    const float z = left->GetY(x);
    const dGeomID capsule = Capsule(0.1f, 0.6f, CMVector3(x, InrunSurface(x) + 0.3f, z - 0.05f));
    // Along x: turn its axis (z) onto x.
    dMatrix3 rotation;
    dRFromAxisAndAngle(rotation, 0.0, 1.0, 0.0, M_PI / 2.0);
    dGeomSetRotation(capsule, rotation);
    std::vector<dContactGeom> contacts;
    ASSERT_EQ(Collide(guard, capsule, contacts), 4);
    for (int pass = 0; pass < 2; ++pass)
    {
        const dContactGeom& a = contacts[static_cast<size_t>(2 * pass)];
        EXPECT_GT(a.normal[2], 0.99);
        EXPECT_NEAR(a.depth, 0.05, 1e-4);
    }
    EXPECT_EQ(contacts[0].pos[0], contacts[2].pos[0]);
    EXPECT_EQ(contacts[1].pos[0], contacts[3].pos[0]);
    EXPECT_NE(contacts[0].pos[0], contacts[1].pos[0]);
    EXPECT_EQ(Collide(guard, capsule, contacts, 3), 3);
    // Well inside the guard nothing touches.
    const dGeomID inside = Box(CMVector3(0.2f, 0.2f, 0.2f), CMVector3(x, InrunSurface(x) + 0.3f, z - 0.5f));
    EXPECT_EQ(Collide(guard, inside, contacts), 0);
}

// A ski running straight in a track (0.11 wide in 0.12) touches neither the
// track's side plane nor the middle slab.
TEST_F(HillCollision, ASkiRunsFreeInItsTrack)
{
    const float z0 = m_hill.GetInrunZ0();
    std::vector<dGeomID> tracks;
    for (int i = 0; i < dSpaceGetNumGeoms(m_collision.GetSpace()); ++i)
    {
        const dGeomID geom = dSpaceGetGeom(m_collision.GetSpace(), i);
        if (static_cast<const CMGeomData*>(dGeomGetData(geom))->GetMaterial() == kMaterialInrunTrack)
            tracks.push_back(geom);
    }
    ASSERT_EQ(tracks.size(), 3u);
    std::vector<dContactGeom> contacts;
    for (const float side : {1.0f, -1.0f})
    {
        const dGeomID ski =
            Box(CMVector3(1.0f, 0.012f, 0.11f), CMVector3(-20.0f, InrunSurface(-20.0f), z0 + side * 0.15f));
        for (const dGeomID track : tracks)
            EXPECT_EQ(Collide(track, ski, contacts), 0);
        const dGeomID astray =
            Box(CMVector3(1.0f, 0.012f, 0.11f), CMVector3(-20.0f, InrunSurface(-20.0f), z0 + side * 0.17f));
        int touching = 0;
        for (const dGeomID track : tracks)
            touching += Collide(track, astray, contacts) > 0;
        EXPECT_EQ(touching, 1);
    }
}

// On a day without snow the landing is two surfaces, changing material at
// F + 20 m; the view gets the near part.
TEST_F(HillCollision, SplitLandingChangesMaterialAtFPlus20)
{
    CMPhysicsWorld world;
    const CMHillCollision split(&world, &m_hill, true, 10);
    const dGeomID near = split.GetLandingGeom();
    const dGeomID far = split.GetLandingFarGeom();
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(static_cast<const CMGeomData*>(dGeomGetData(near))->GetMaterial(), kMaterialLandingNear);
    EXPECT_EQ(static_cast<const CMGeomData*>(dGeomGetData(far))->GetMaterial(), kMaterialLandingFar);
    const float at = m_hill.GetFPointX() + 20.0f;
    EXPECT_EQ(CMHillProfileGeom::GetEndX(near), at);
    EXPECT_EQ(CMHillProfileGeom::GetStartX(far), at);
    const CMHillProfile& landing = *m_hill.GetLandingProfile();
    std::vector<dContactGeom> contacts;
    for (const float x : {at - 0.2f, at + 0.2f})
    {
        const dGeomID box = Box(CMVector3(0.1f, 0.1f, 0.1f), CMVector3(x, landing.GetExactY(x) - 0.05f, 0.0f),
                                landing.GetExactAngle(x));
        EXPECT_EQ(Collide(near, box, contacts) > 0, x < at);
        EXPECT_EQ(Collide(far, box, contacts) > 0, x > at);
    }
    // A surface whose range is empty (a split beyond the landing's end)
    // touches nothing.
    const dGeomID empty = CMHillProfileGeom::Create(world.GetSpace(), &landing, landing.GetLastX() + 5.0f,
                                                    landing.GetLastX(), 0.02f, FLT_MAX, 0.006f);
    const float last = landing.GetLastX() - 1.0f;
    EXPECT_EQ(Collide(empty,
                      Box(CMVector3(0.1f, 0.1f, 0.1f), CMVector3(last, landing.GetExactY(last) - 1.0f, 0.0f)),
                      contacts),
              0);
}

TEST_F(HillCollision, CollidersAskedForNoContactsGiveNone)
{
    const float x = -30.0f;
    const dGeomID sunk = Box(CMVector3(0.4f, 0.1f, 0.2f), CMVector3(x, InrunSurface(x) - 0.1f, 0.0f));
    dContactGeom contact{};
    for (dColliderFn* collider :
         {CMHillProfileGeom::GetColliderFn(dBoxClass), CMGuardProfileGeom::GetColliderFn(dBoxClass)})
        EXPECT_EQ(collider(m_collision.GetInrunGeom(), sunk, 0, &contact, sizeof(dContactGeom)), 0);
    EXPECT_EQ(CMHillProfileGeom::GetColliderFn(dSphereClass), nullptr);
    EXPECT_EQ(CMGuardProfileGeom::GetColliderFn(dPlaneClass), nullptr);
    EXPECT_NE(CMGuardProfileGeom::GetColliderFn(dCapsuleClass), nullptr);
}

// Hill values ODE would refuse are refused with the hill's error, or kept in
// range.
TEST(HillCollisionMends, TakeOffAndStartBarValues)
{
    using jumptest::Replaced;
    const std::string text = jumptest::kSmallHill;
    CMPhysicsWorld world;
    // A table lower than the take-off face's 0.105 m (a full load refuses
    // such a hill itself).
    const std::unique_ptr<CMHill> low = jumptest::LoadHillTextPartly(Replaced(text, "s=\"3\"", "s=\"0.05\""));
    hvr4test::ExpectThrowWithMessage<CMExceptionInvalidData>(
        [&] { CMHillCollision(&world, low.get(), false, 10); }, u"Invalid take-off geometry.");
    // Bar ends given right to left.
    const std::unique_ptr<CMHill> turned = jumptest::LoadHillText(
        Replaced(text, "<guardrail x=\"3\" z1=\"-1.6\" z2=\"1.6\"/>",
                 "<guardrail x=\"3\" z1=\"-1.6\" z2=\"1.6\" legacy-z1=\"1.2\" legacy-z2=\"-0.8\"/>"));
    const CMHillCollision collision(&world, turned.get(), false, 10);
    dReal radius = 0.0;
    dReal length = 0.0;
    dGeomCapsuleGetParams(collision.GetStartBarGeom(), &radius, &length);
    EXPECT_FLOAT_EQ(static_cast<float>(length), 2.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(dGeomGetPosition(collision.GetStartBarGeom())[2]), 0.2f);
}

// A profile read that fails inside a collider ends the collision pass; the
// world rethrows it once ODE has returned, and collides again afterwards.
TEST(HillCollisionMends, AColliderFailureReachesTheStep)
{
    CMPhysicsWorld world;
    // A profile without pieces: every exact read fails.
    CMHillProfile profile(u"unfinished", 1.0f, 1.0f, 1.0f);
    profile.SetStart(0.0f, 0.0f);
    CMCountedPtr<CMGeomData> data(new CMGeomData(kMaterialLandingHill, kGeomHill));
    const dGeomID surface =
        CMHillProfileGeom::Create(world.GetSpace(), &profile, 10.0f, 20.0f, 0.0f, FLT_MAX, 0.0f);
    dGeomSetData(surface, data.Get());
    CMJumperBody body(&world, nullptr, true);
    const dBodyID pelvis = body.GetPartBody(CMJumperBody::kPelvis);
    dBodySetPosition(pelvis, 15.0, -1.0, 0.0);
    EXPECT_THROW(world.Step(1.0f / 150.0f), CMException);
    EXPECT_FALSE(HasParkedPhysicsException());
    dBodySetPosition(pelvis, 30.0, -0.05, 0.0);
    world.Step(1.0f / 150.0f);
}

namespace
{

// A scene on a recording device with the trail texture, for CMTrails.
class HillTrails : public HillCollision, public scenetest::SceneFixture
{
protected:
    HillTrails()
        : m_archive({{u"Textures\\trail.png", gfxtest::Png(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu))}}),
          m_body(&m_world, nullptr, true)
    {
    }

    gfxtest::ArchiveScope m_archive;
    CMJumperBody m_body;
};

} // namespace

// A flat box just above the landing hill leaves points along its two lower
// edges; one more than 5 cm above leaves none.
TEST_F(HillTrails, EdgesCloseToTheSnowLeaveTrailPoints)
{
    CMTrails trail(scene.get(), 0, 8.0f, 24.0f, 50.0f, 150.0f, 0, 0);
    const CMHillProfile& landing = *m_hill.GetLandingProfile();
    const float x = 50.0f;
    const float angle = landing.GetExactAngle(x);
    const dSpaceID space = dSimpleSpaceCreate(nullptr);
    // Edges along x (the box's own z axis turned onto the hill's x).
    auto box = [&](float height)
    {
        const dGeomID geom = dCreateBox(space, 0.2, 0.2, 1.0);
        dGeomSetPosition(geom, x, landing.GetExactY(x) + height, 0.0);
        dMatrix3 along;
        dRFromAxisAndAngle(along, 0.0, 1.0, 0.0, M_PI / 2.0);
        dMatrix3 pitch;
        dRFromAxisAndAngle(pitch, 0.0, 0.0, 1.0, angle);
        dMatrix3 rotation;
        dMultiply0(rotation, pitch, along, 3, 3, 3);
        dGeomSetRotation(geom, rotation);
        return geom;
    };
    const dGeomID high = box(0.4f);
    trail.Reset(CMVector3(20.0f, 0.0f, 0.0f));
    SampleBodyHillContacts(space, m_collision.GetLandingGeom(), m_body, trail);
    EXPECT_FALSE(trail.HasTrackedPoints());
    EXPECT_EQ(trail.GetLoadSum(), 0.0f);
    dGeomDestroy(high);
    // The lower edges 4.5 cm above the profile (less the surface's 2 cm and
    // the ripples' 3 cm at most), the upper ones 20 cm higher.
    box(0.045f + 0.1f);
    trail.Reset(CMVector3(20.0f, 0.0f, 0.0f));
    SampleBodyHillContacts(space, m_collision.GetLandingGeom(), m_body, trail);
    ASSERT_TRUE(trail.HasTrackedPoints());
    // The outermost points across the way are the two lower edges.
    EXPECT_NEAR(std::fabs(trail.GetLeft().z - trail.GetRight().z), 0.2f, 1e-4f);
    EXPECT_NEAR(trail.GetLeft().y, landing.GetY(trail.GetLeft().x), 0.05f);
    dSpaceDestroy(space);
}
