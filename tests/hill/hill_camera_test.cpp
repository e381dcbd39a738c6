/*
 * Checks how a hill camera turns its offsets and references into a position. ResolvePosition adds
 * the x reference to x and the lateral profile's value at that x to z, then puts the camera its
 * height above the terrain at that point. Until then the position is the origin. Most tests share
 * one hill built once for the suite and add their own cameras to it; the last test builds a
 * separate hill without terrain.
 */
#include "hill/hill_camera.h"

#include <gtest/gtest.h>

#include "core/exception.h"
#include "hill/hill.h"
#include "tests/hill/terrain_test_support.h"

namespace
{

// The test hill with its terrain and a lateral profile "side-line" (z = 0.5 x).
class HillCamera : public ::testing::Test
{
protected:
    // Building the hill and its terrain once serves all tests of the suite. They may add cameras
    // but must leave profiles and references alone, since later tests rely on them.
    static void SetUpTestSuite()
    {
        s_hill = new CMHill();
        BuildTerrainTestHill(*s_hill);
        CMHillProfile* side = s_hill->AddProfile(u"side-line", 3.0f, 0.5f, 1.0f);
        side->SetStart(-200.0f, -100.0f);
        side->AddLine(400.0f, 200.0f);
        s_hill->DefineRefX(u"judges", 90.0f);
        AttachTerrain(*s_hill, 300.0f);
    }
    static void TearDownTestSuite()
    {
        delete s_hill;
        s_hill = nullptr;
    }
    static CMHill* s_hill;
};

CMHill* HillCamera::s_hill = nullptr;

// Compares with EXPECT_FLOAT_EQ, which allows a few units in the last place, so expected values
// should be computed in float like the camera's.
void ExpectAt(const CMHillCamera& camera, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(camera.GetPosition().x, x);
    EXPECT_FLOAT_EQ(camera.GetPosition().y, y);
    EXPECT_FLOAT_EQ(camera.GetPosition().z, z);
}

} // namespace

TEST_F(HillCamera, HeightIsAlwaysAboveTheTerrain)
{
    CMHill& hill = *s_hill;
    // The numbers are x, height and z; the three names are the x, y and z references, where an
    // empty one adds nothing.
    CMHillCamera* camera = hill.AddCamera(u"audience", 120.0f, 2.0f, -45.0f, u"", u"dhill-top", u"");
    ExpectAt(*camera, 0.0f, 0.0f, 0.0f);
    camera->ResolvePosition();
    // refy takes no part: 2 m above the terrain at (x, z).
    ExpectAt(*camera, 120.0f, hill.GetTerrainHeight(120.0f, -45.0f) + 2.0f, -45.0f);
    EXPECT_EQ(camera->GetRefY(), u"dhill-top");
}

TEST_F(HillCamera, ReferencesMoveItAlongAndAcrossTheHill)
{
    CMHill& hill = *s_hill;
    // x from the x reference, z from the profile at that x.
    CMHillCamera* judge = hill.AddCamera(u"judge", 5.0f, 10.0f, 3.0f, u"judges", u"", u"side-line");
    judge->ResolvePosition();
    // The "judges" reference at 90 plus the camera's own 5. The profile is then read at 95, not at
    // 5, which gives z = 3 + 0.5 * 95 = 50.5.
    const float x = 95.0f;
    const float z = 3.0f + hill.GetProfile(u"side-line", true)->GetExactY(x);
    EXPECT_NEAR(z, 3.0f + 0.5f * x, 1e-3f);
    ExpectAt(*judge, x, hill.GetTerrainHeight(x, z) + 10.0f, z);
    // The construction's own references work too.
    CMHillCamera* takeoff = hill.AddCamera(u"takeoff", 1.0f, 1.5f, 0.0f, u"inrun", u"", u"");
    takeoff->ResolvePosition();
    EXPECT_FLOAT_EQ(takeoff->GetPosition().x, 1.0f + hill.GetRefX(u"inrun"));
}

TEST_F(HillCamera, LateralReferenceWithoutProfileAddsNothing)
{
    CMHill& hill = *s_hill;
    // Neither name is a profile of this hill. Unlike an unknown x reference, that is no error, and
    // z stays at the camera's 12.
    for (const char16_t* refz : {u"terrain", u"no-such-profile"})
    {
        CMHillCamera* camera = hill.AddCamera(u"startgate", -60.0f, 4.0f, 12.0f, u"", u"", refz);
        camera->ResolvePosition();
        ExpectAt(*camera, -60.0f, hill.GetTerrainHeight(-60.0f, 12.0f) + 4.0f, 12.0f);
    }
}

TEST_F(HillCamera, UndefinedXReferenceFails)
{
    CMHill& hill = *s_hill;
    CMHillCamera* camera = hill.AddCamera(u"startgate", 1.0f, 1.0f, 1.0f, u"nowhere", u"", u"");
    try
    {
        camera->ResolvePosition();
        ADD_FAILURE();
    }
    catch (const CMExceptionInvalidData& e)
    {
        EXPECT_EQ(e.GetMessage(), u"Referencing undefined refx: \"nowhere\".");
    }
    // The failed call leaves the position untouched, with no half-resolved x.
    ExpectAt(*camera, 0.0f, 0.0f, 0.0f);
}

// Uses its own hill because it needs one with no cameras yet and no terrain.
TEST(HillCameraMap, OnePerTypeResolvedTogether)
{
    CMHill hill;
    BuildTerrainTestHill(hill);
    EXPECT_EQ(hill.GetCamera(u"judge"), nullptr);
    CMHillCamera* first = hill.AddCamera(u"judge", 1.0f, 2.0f, 3.0f, u"", u"", u"");
    // A second camera of the same type takes the first one's place in the lookup. Types compare
    // exactly, so "Judge" finds nothing.
    CMHillCamera* second = hill.AddCamera(u"judge", 4.0f, 5.0f, 6.0f, u"", u"", u"");
    EXPECT_NE(first, second);
    EXPECT_EQ(hill.GetCamera(u"judge"), second);
    EXPECT_EQ(hill.GetCamera(u"Judge"), nullptr);
    hill.AddCamera(u"audience", 7.0f, 8.0f, 9.0f, u"dhill", u"", u"");
    // Without a terrain the terrain height is 0.
    hill.ResolveCameraPositions();
    ExpectAt(*hill.GetCamera(u"judge"), 4.0f, 5.0f, 6.0f);
    ExpectAt(*hill.GetCamera(u"audience"), 7.0f + hill.GetRefX(u"dhill"), 8.0f, 9.0f);
}
