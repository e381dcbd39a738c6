// The air of a jump: density and wind along the hill, and the patch forces
// on boxes and capsules.
#include "jump/air_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "jump/geom_data.h"
#include "jump/physics_world.h"
#include "jump/wind.h"
#include "tests/jump/jump_test_support.h"

namespace
{

using jumptest::MakeBoxBody;

class AirModel : public ::testing::Test
{
protected:
    // A body with one box geom of the given coefficients, moving at velocity.
    dGeomID MovingBox(const CMVector3& size, const CMVector3& velocity, const float (&coefficients)[6],
                      float lift = 0.0f)
    {
        const dBodyID body = MakeBoxBody(m_world.GetWorld(), 1.0f, size, CMVector3(0, 10, 0));
        dBodySetLinearVel(body, velocity.x, velocity.y, velocity.z);
        const dGeomID geom = dCreateBox(m_world.GetSpace(), size.x, size.y, size.z);
        dGeomSetBody(geom, body);
        m_data.Reset(new CMGeomData(kMaterialBody, kGeomBodyPart, coefficients));
        m_data->SetLiftFactor(lift);
        dGeomSetData(geom, m_data.Get());
        return geom;
    }

    CMPhysicsWorld m_world;
    CMCountedPtr<CMGeomData> m_data;
};

} // namespace

TEST(Atmosphere, DensityFollowsTheAltitudeAndTheAcrossCoordinate)
{
    CMHill& hill = jumptest::SmallHill();
    CMWind wind(false);
    const CMAtmosphere air(&hill, &wind, 500.0f, 273.15f, 101325.0f);
    EXPECT_NEAR(air.GetDensityAtZero(), 1.2922f, 1e-4f);
    EXPECT_NEAR(air.GetDensityGradient(), -1.21e-4f, 0.005e-4f);
    const float atHill = 500.0f * air.GetDensityGradient() + air.GetDensityAtZero();
    // The third coordinate takes the place of the height.
    EXPECT_EQ(air.GetDensity(0.0f, 0.0f, 0.0f), atHill);
    EXPECT_EQ(air.GetDensity(50.0f, 300.0f, 0.0f), atHill);
    EXPECT_EQ(air.GetDensity(0.0f, 0.0f, 100.0f), 600.0f * air.GetDensityGradient() + air.GetDensityAtZero());
}

// The wind turned along the slope (less 0.03 rad), at half strength more
// than 5 m before the take-off edge, full from the edge on.
TEST(Atmosphere, WindFollowsTheSlopeAndFadesOnTheInrun)
{
    CMHill& hill = jumptest::SmallHill();
    CMWind wind(false);
    wind.SetCurrentWind(CMVector3(-2.0f, 0.0f, 0.5f));
    const CMAtmosphere air(&hill, &wind, 0.0f, 273.15f, 101325.0f);
    struct Case
    {
        float x;
        float fade;
    };
    for (const Case& c : {Case{-10.0f, 0.5f}, Case{-2.5f, 0.75f}, Case{0.0f, 1.0f}, Case{20.0f, 1.0f}})
    {
        SCOPED_TRACE(c.x);
        const float a = hill.GetHeightProfileAt(c.x)->GetExactAngle(c.x) - 0.03f;
        const CMVector3 w = air.GetWind(c.x, 123.0f, 45.0f);
        EXPECT_NEAR(w.x, -2.0f * std::cos(a) * c.fade, 1e-5f);
        EXPECT_NEAR(w.y, -2.0f * std::sin(a) * c.fade, 1e-5f);
        EXPECT_NEAR(w.z, 0.5f * c.fade, 1e-6f);
    }
    // Down the in-run the slope is negative: a head wind blows up the hill.
    EXPECT_GT(air.GetWind(-10.0f, 0, 0).y, 0.0f);
}

// Both +-y faces of a falling box brake it: 0.5 rho v^2 lx lz (c2 + c3).
TEST_F(AirModel, AFallingBoxFeelsBothFlatFaces)
{
    const float v = 12.0f;
    const float density = 1.1f;
    const dGeomID box =
        MovingBox(CMVector3(0.4f, 0.1f, 0.6f), CMVector3(0, -v, 0), {0.3f, 0.3f, 0.7f, 0.5f, 0.2f, 0.2f});
    const CMAirModel air(CMVector3(), density);
    const CMVector3 force = air.ComputeSurfaceAerodynamics(box, 1.0f);
    const float expected = 0.5f * density * v * v * 0.4f * 0.6f * (0.7f + 0.5f);
    EXPECT_NEAR(force.y, expected, expected * 1e-5f);
    EXPECT_NEAR(force.x, 0.0f, 1e-4f);
    EXPECT_NEAR(force.z, 0.0f, 1e-4f);
    EXPECT_NEAR(VectorFromOde(dBodyGetForce(dGeomGetBody(box))).y, expected, expected * 1e-5f);
    // The scale multiplies the density.
    EXPECT_NEAR(air.ComputeSurfaceAerodynamics(box, 0.5f).y, expected / 2.0f, expected * 1e-5f);
}

TEST_F(AirModel, NoForceMovingWithTheAirOrEdgeOn)
{
    const float all[6] = {1, 1, 1, 1, 1, 1};
    const dGeomID withAir = MovingBox(CMVector3(0.4f, 0.1f, 0.6f), CMVector3(3, 0, 1), all, 0.5f);
    const CMAirModel air(CMVector3(3, 0, 1), 1.2f);
    EXPECT_TRUE(air.ComputeSurfaceAerodynamics(withAir, 1.0f).IsZero());
    // Flying along x, only the +-x faces meet the air.
    const float sides[6] = {0, 0, 1, 1, 1, 1};
    const dGeomID edgeOn = MovingBox(CMVector3(0.4f, 0.1f, 0.6f), CMVector3(5, 0, 0), sides);
    const CMAirModel still(CMVector3(), 1.2f);
    EXPECT_TRUE(still.ComputeSurfaceAerodynamics(edgeOn, 1.0f).IsZero());
}

// The lift turns the drag about the world z axis.
TEST_F(AirModel, LiftTurnsTheDragAboutZ)
{
    const float front[6] = {1, 1, 0, 0, 0, 0};
    const dGeomID box = MovingBox(CMVector3(0.2f, 0.2f, 0.2f), CMVector3(10, -10, 0), front, 0.5f);
    const CMAirModel air(CMVector3(), 1.0f);
    // Each of the two faces: 0.5 x (n . u = 10) x |u| x area 0.04.
    const CMVector3 drag = CMVector3(-0.5f * 10.0f * std::sqrt(200.0f) * 0.04f * 2.0f, 0, 0);
    const CMVector3 force = air.ComputeSurfaceAerodynamics(box, 1.0f);
    EXPECT_NEAR(force.Length(), drag.Length(), drag.Length() * 1e-5f);
    EXPECT_GT(std::fabs(force.y), 1.0f);
}

TEST_F(AirModel, SpacesSumTheirGeomsAndStaticGeomsGetNothing)
{
    const float all[6] = {1, 1, 1, 1, 1, 1};
    const dGeomID box = MovingBox(CMVector3(0.2f, 0.2f, 0.2f), CMVector3(0, -5, 0), all);
    const CMAirModel air(CMVector3(), 1.0f);
    const CMVector3 alone = air.ComputeSurfaceAerodynamics(box, 1.0f);
    const dGeomID still = dCreateBox(m_world.GetSpace(), 1.0, 1.0, 1.0);
    dGeomSetData(still, m_data.Get());
    EXPECT_TRUE(air.ComputeSurfaceAerodynamics(still, 1.0f).IsZero());
    const dSpaceID inner = dSimpleSpaceCreate(m_world.GetSpace());
    const dGeomID capsule = dCreateCapsule(inner, 0.1, 0.5);
    dGeomSetBody(capsule, dGeomGetBody(box));
    dGeomSetData(capsule, m_data.Get());
    const CMVector3 capsuleForce = air.ComputeSurfaceAerodynamics(capsule, 1.0f);
    EXPECT_GT(capsuleForce.Length(), 0.0f);
    const CMVector3 sum = air.ComputeSurfaceAerodynamics(reinterpret_cast<dGeomID>(m_world.GetSpace()), 1.0f);
    EXPECT_NEAR(sum.y, alone.y + capsuleForce.y, 1e-3f);
}
