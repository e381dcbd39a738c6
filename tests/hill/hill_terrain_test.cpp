/*
 * Checks the ground built around a hill: a height field that can be queried at any x and z, and a
 * triangle mesh cut out around the landing hill. The hill's profiles must exist before the terrain
 * is built, since its constructor reads them to lay the grid, blend the heights and place the cut
 * edges. Most tests read one shared terrain; those that change a hill or its terrain build their
 * own. The others pin the exact result for a given seed, the refusals for unusable input, and the
 * way CMHill blends inrun, landing hill and terrain into one ground height.
 */
#include "hill/hill_terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "hill/hill.h"
#include "tests/hill/hill_test_access.h"
#include "tests/hill/terrain_test_support.h"

namespace
{

// Distance from the landing area, in metres, up to which the shared terrain has a mesh.
constexpr float kReach = 300.0f;

// One terrain of the test hill, shared by the tests that only read it.
class HillTerrain : public ::testing::Test
{
protected:
    // Runs once for the whole suite, as building a terrain is far more work than reading it. The
    // profiles have to be in place before the terrain is attached.
    static void SetUpTestSuite()
    {
        s_hill = new CMHill();
        BuildTerrainTestHill(*s_hill);
        s_terrain = AttachTerrain(*s_hill, kReach);
    }
    static void TearDownTestSuite()
    {
        // The terrain goes with the hill that holds it, so its pointer is only cleared and must
        // not be deleted as well.
        delete s_hill;
        s_hill = nullptr;
        s_terrain = nullptr;
    }

    // Both accessors return const references, which keeps a test from altering what the next one
    // reads.
    static const CMHill& Hill() { return *s_hill; }
    static const CMHillTerrain& Terrain() { return *s_terrain; }
    // The first vertex of the landing hill's edge rows (they come after the
    // grid's vertices and have fixed normals and no edge flag).
    static uint32_t FirstSewingVertex()
    {
        const CMHillTerrain& terrain = Terrain();
        for (uint32_t i = 0; i < terrain.GetVertexCount(); ++i)
        {
            const CMTerrainVertex& v = terrain.GetVertex(i);
            if (v.HasFixedNormal() && v.GetEdgeFlag() == CMTerrainVertex::kEdgeNone)
                return i;
        }
        // With no such vertex the count itself comes back, which is no valid index, so callers
        // have to check it.
        return terrain.GetVertexCount();
    }

    static CMHill* s_hill;
    static CMHillTerrain* s_terrain;
};

CMHill* HillTerrain::s_hill = nullptr;
CMHillTerrain* HillTerrain::s_terrain = nullptr;

// Twice the signed area of the triangle seen in the x, z plane; the sign tells which way it turns.
// For (0, 0), (1, 0), (0, 1) it is 1 * 1 - 0 * 0 = 1, and with two corners swapped it is -1.
float CrossXZ(const CMVector3& a, const CMVector3& b, const CMVector3& c)
{
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

// Folds the heights of 76 by 74 sample points into one number. The order of the points matters,
// and the whole-number steps keep the loop values exact, so each run samples the same places.
uint64_t HeightChecksum(const CMHillTerrain& terrain)
{
    uint64_t hash = 14695981039346656037ull;
    for (float x = -1400.0f; x <= 1400.0f; x += 37.0f)
    {
        for (float z = -1500.0f; z <= 1500.0f; z += 41.0f)
        {
            // The bit pattern goes in and not a rounded value, so a change in the last bit of a
            // single height already shows.
            const uint32_t bits = FloatBits(terrain.GetHeight(x, z));
            hash = (hash ^ bits) * 1099511628211ull;
        }
    }
    return hash;
}

// Passes if the call throws the invalid data exception with exactly this text. A missing exception
// is recorded without ending the test, so the refusals after it are still tried; an exception of
// another type is not caught here.
void ExpectRefused(const std::function<void()>& build, const std::u16string& text)
{
    try
    {
        build();
        ADD_FAILURE() << "not refused";
    }
    catch (const CMExceptionInvalidData& e)
    {
        EXPECT_EQ(e.GetMessage(), text);
    }
}

} // namespace

TEST(HillTerrainBuild, SameHillSameTerrainOnEveryRun)
{
    CMHill first;
    BuildTerrainTestHill(first);
    const CMHillTerrain& a = *AttachTerrain(first, kReach);
    // A second hill in the same process also reveals state left over from building the first, such
    // as a random generator that is not seeded anew.
    CMHill second;
    BuildTerrainTestHill(second);
    const CMHillTerrain& b = *AttachTerrain(second, kReach);
    EXPECT_EQ(a.GetVertexCount(), b.GetVertexCount());
    EXPECT_EQ(a.GetTriangleCount(), b.GetTriangleCount());
    EXPECT_EQ(MeshChecksum(a), MeshChecksum(b));
    EXPECT_EQ(HeightChecksum(a), HeightChecksum(b));
    // Golden values: a change here changes every hill's ground.
    EXPECT_EQ(a.GetNodeCount(), 54366u);
    EXPECT_EQ(a.GetVertexCount(), 9228u);
    EXPECT_EQ(a.GetTriangleCount(), 18003u);
    EXPECT_EQ(MeshChecksum(a), 0x529bc8a3a95f4918ull);
    EXPECT_EQ(HeightChecksum(a), 0xe850d41993f2b00full);

    // Another seed, another landscape with the same grid.
    CMHill third;
    BuildTerrainTestHill(third);
    const CMHillTerrain& c = *AttachTerrain(third, kReach, 4321);
    EXPECT_NE(HeightChecksum(a), HeightChecksum(c));
}

TEST_F(HillTerrain, GridAndDomain)
{
    const CMHillTerrain& terrain = Terrain();
    const float length = Hill().GetLandingEndX() - Hill().GetLandingProfileStartX();
    // The cell is fitted so that a whole number of cells covers the landing hill, which puts both
    // of its ends on grid lines. A length of 250 m gives ceil(83.3) = 84 cells of about 2.976 m,
    // so a cell is never longer than 3 m.
    EXPECT_FLOAT_EQ(terrain.GetStepX(), length / std::ceil(length / 3.0f));
    EXPECT_LE(terrain.GetStepX(), 3.0f);
    // The grid has 512 cells on either side of x = 0, so its extent in x shrinks with the cell,
    // while the extent in z is fixed.
    EXPECT_FLOAT_EQ(terrain.GetMinX(), -512.0f * terrain.GetStepX());
    EXPECT_FLOAT_EQ(terrain.GetMaxX(), 512.0f * terrain.GetStepX());
    EXPECT_EQ(terrain.GetMinZ(), -1536.0f);
    EXPECT_EQ(terrain.GetMaxZ(), 1536.0f);
    EXPECT_EQ(terrain.GetTerrainStartX(), Hill().GetInrunStartX());
    EXPECT_EQ(terrain.GetVisibility(), kReach);
    EXPECT_EQ(terrain.GetColour1(), 0x4B4111u);
    EXPECT_EQ(terrain.GetColour2(), 0x6E7745u);
    const float span = Hill().GetLandingEndX() - terrain.GetTerrainStartX();
    // One entry for each cell from the terrain's start to the landing end, with a last partial
    // cell counted as a full one.
    EXPECT_EQ(terrain.GetSmoothingEntryCount(), static_cast<uint32_t>(std::ceil(span / terrain.GetStepX())));
}

TEST_F(HillTerrain, FollowsTheLandingHillOnItsFootprint)
{
    // Inside the landing area the blend weight is 0: the ground is the
    // landing profile, at every grid corner and between them.
    const CMHillTerrain& terrain = Terrain();
    const CMHillProfile& top = *Hill().GetLandingProfile();
    const float cell = terrain.GetStepX();
    for (int i = 2; i * cell < 230.0f; ++i)
    {
        const float x = i * cell;
        // The 123 stands for a fractal height far from the profile; with a blend weight of 0
        // nothing of it may come through.
        EXPECT_NEAR(terrain.GetBlendedHeight(x, 123.0f, 0.0f), top.GetExactY(x), 1e-3f) << x;
        // The tolerances widen from the formula to the mesh of planes: at a grid corner 2 cm are
        // allowed, and between corners 5 cm, since a flat piece only approximates the curved
        // profile.
        EXPECT_NEAR(terrain.GetHeight(x, 0.0f), top.GetExactY(x), 0.02f) << x;
        EXPECT_NEAR(terrain.GetHeight(x + 0.5f * cell, 0.3f), top.GetExactY(x + 0.5f * cell), 0.05f) << x;
    }
    // Far from the hill the fractal height comes through unchanged.
    EXPECT_EQ(terrain.GetBlendedHeight(900.0f, 12.5f, 900.0f), 12.5f);
}

TEST_F(HillTerrain, CutEdgesLieBesideTheLandingHillAtItsHeight)
{
    const CMHillTerrain& terrain = Terrain();
    const CMHill& hill = Hill();
    const CMHillProfile& top = *hill.GetLandingProfile();
    const float cell = terrain.GetStepX();
    // From this x on, the landing area is bounded by the outrun's circle and no longer by the side
    // profiles.
    const float centre = hill.GetOutrunCentreX();
    int left = 0;
    int right = 0;
    for (uint32_t i = 0; i < terrain.GetVertexCount(); ++i)
    {
        const CMTerrainVertex& v = terrain.GetVertex(i);
        const CMVector3& p = v.GetPosition();
        if (v.GetEdgeFlag() == CMTerrainVertex::kEdgeNone)
            continue;
        // The flag is tested bit by bit, and each comparison adds 0 or 1 to the count.
        left += (v.GetEdgeFlag() & CMTerrainVertex::kEdgeLeft) != 0;
        right += (v.GetEdgeFlag() & CMTerrainVertex::kEdgeRight) != 0;
        // Left is the side of positive z. A flagged vertex at z of 0.01 or less has to belong to
        // the right edge, so corners on the axis have a definite side.
        EXPECT_EQ(v.GetEdgeFlag() == CMTerrainVertex::kEdgeLeft, p.z > 0.01f) << p.x << " " << p.z;
        // Pushed 1.5 m out of the landing area, at about the landing height.
        if (p.x > cell && p.x < centre)
            EXPECT_NEAR(hill.GetDistanceToLandingArea(p.x, p.z), 1.5f, 0.05f) << p.x << " " << p.z;
        // Here the distance from the centre gives the margin directly, so the tolerance can be
        // much tighter than beside the curved side profiles.
        if (p.x >= centre)
            EXPECT_NEAR(std::hypot(p.x - centre, p.z), hill.GetOutrunRadius() + 1.5f, 1e-3f);
        if (p.x > 2.0f)
            EXPECT_NEAR(p.y, top.GetExactY(p.x), 1.0f) << p.x << " " << p.z;
    }
    // Without these counts the test would also pass on a terrain that has no cut edges, because
    // the loop would check nothing.
    EXPECT_GT(left, 80);
    EXPECT_GT(right, 80);
}

TEST_F(HillTerrain, NoGroundVertexInsideTheLandingArea)
{
    // Corners in the landing area, those on the axis included, all go to one
    // of the two cut edges; only the landing hill's own edge rows stand on it.
    const CMHillTerrain& terrain = Terrain();
    // Vertices are stored with the grid's first and the landing hill's rows after them, so this
    // index separates the two groups.
    const uint32_t sewing = FirstSewingVertex();
    ASSERT_LT(sewing, terrain.GetVertexCount());
    for (uint32_t i = 0; i < sewing; ++i)
    {
        const CMVector3& p = terrain.GetVertex(i).GetPosition();
        // Corners are pushed out to 1.5 m; the limit of 1.4 leaves room for the inaccuracy along
        // the curved sides.
        if (p.x > 0.0f && p.x < Hill().GetLandingEndX())
            EXPECT_GT(Hill().GetDistanceToLandingArea(p.x, p.z), 1.4f) << p.x << " " << p.z;
    }
}

TEST_F(HillTerrain, LandingEdgeRowsFollowTheProfileSamples)
{
    const CMHillTerrain& terrain = Terrain();
    const CMHill& hill = Hill();
    const CMHillProfile& top = *hill.GetLandingProfile();
    const uint32_t count = top.GetPointCount();
    // The first and last samples are left out; the last, where the two rows meet, is looked up
    // after the loop.
    for (uint32_t i = 1; i + 1 < count; ++i)
    {
        const CMVector2 sample = top.GetPoint(i);
        for (const CMHillProfile* side : {hill.GetLandingLeftProfile(), hill.GetLandingRightProfile()})
        {
            // The search needs the x and z of a vertex, so z is computed from the side profile in
            // the same way as a row on the edge would be.
            const CMTerrainVertex* v = terrain.FindVertex(sample.x, side->GetExactY(sample.x));
            // The pointer is used right below, so the test has to stop here when the vertex is
            // missing.
            ASSERT_NE(v, nullptr) << sample.x;
            // The height is that of the profile sample itself and not an interpolated one, hence
            // the exact comparison. It keeps the ground and the landing hill from showing a gap at
            // the shared edge.
            EXPECT_EQ(v->GetPosition().y, sample.y);
            EXPECT_TRUE(v->HasFixedNormal());
            // The normal comes from the profile, which knows only x and y, so its z part is
            // exactly 0 and does not lean towards the neighbouring ground.
            const CMVector2 normal = top.GetExactNormal(sample.x);
            EXPECT_NEAR(v->GetNormal().x, normal.x, 1e-5f);
            EXPECT_NEAR(v->GetNormal().y, normal.y, 1e-5f);
            EXPECT_EQ(v->GetNormal().z, 0.0f);
        }
    }
    // Both rows close on the axis at the outrun's end.
    ASSERT_NE(terrain.FindVertex(top.GetPoint(count - 1).x, 0.0f), nullptr);
    // A place without a vertex gives a null pointer and not the nearest vertex.
    EXPECT_EQ(terrain.FindVertex(1.0f, 1234.5f), nullptr);
}

TEST_F(HillTerrain, MeshIsABandAroundTheLandingAreaFacingUp)
{
    const CMHillTerrain& terrain = Terrain();
    // Marks the vertices that at least one triangle uses, since the others have no meaningful
    // normal to check.
    std::vector<bool> used(terrain.GetVertexCount(), false);
    for (uint32_t i = 0; i < terrain.GetTriangleCount(); ++i)
    {
        for (int corner = 0; corner < 3; ++corner)
            used[terrain.GetTriangle(i).GetVertex(corner)] = true;
    }
    float farthest = 0.0f;
    for (uint32_t i = 0; i < terrain.GetVertexCount(); ++i)
    {
        const CMTerrainVertex& v = terrain.GetVertex(i);
        const CMVector3& p = v.GetPosition();
        const float distance = Hill().GetDistanceToLandingArea(p.x, p.z);
        farthest = std::max(farthest, distance);
        // Each vertex knows its own place in the list, so removing or reordering vertices means
        // renumbering them.
        EXPECT_EQ(v.GetIndex(), i);
        // Vertices of no triangle keep a zero normal; at the band's edge,
        // where corners are pulled in, a few triangles turn over.
        if (used[i] && distance < kReach - 1.0f)
        {
            // The band's last metre is left out of this check because of the turned triangles
            // there.
            EXPECT_NEAR(v.GetNormal().Length(), 1.0f, 1e-4f);
            EXPECT_GT(v.GetNormal().y, 0.2f);
        }
        else if (!used[i])
        {
            EXPECT_EQ(v.GetNormal().Length(), 0.0f);
        }
    }
    // The two limits together say that the outer corners are pulled in to the reach itself: none
    // lies beyond it, and the mesh does not end a cell short of it.
    EXPECT_LE(farthest, kReach + 0.01f);
    EXPECT_GE(farthest, kReach - 0.01f);
    // Inside the band every triangle is counter-clockwise seen from above
    // (negative in x, z with z to the left) or degenerate.
    int turned = 0;
    for (uint32_t i = 0; i < terrain.GetTriangleCount(); ++i)
    {
        const CMTerrainTriangle& t = terrain.GetTriangle(i);
        const CMVector3& a = terrain.GetVertex(t.GetVertex(0)).GetPosition();
        const CMVector3& b = terrain.GetVertex(t.GetVertex(1)).GetPosition();
        const CMVector3& c = terrain.GetVertex(t.GetVertex(2)).GetPosition();
        const float area = CrossXZ(a, b, c);
        // The farthest corner decides, so a triangle with a single corner in the outer metre is
        // already judged by the looser rule.
        const float distance =
            std::max({Hill().GetDistanceToLandingArea(a.x, a.z), Hill().GetDistanceToLandingArea(b.x, b.z),
                      Hill().GetDistanceToLandingArea(c.x, c.z)});
        // An area of up to 0.001 counts as degenerate; a larger positive one inside the band would
        // be a triangle seen from its back.
        if (distance < kReach - 1.0f)
            EXPECT_LE(area, 1e-3f) << i;
        else
            turned += area > 1e-3f;
    }
    // Turned triangles are tolerated at the rim, but their number is bounded so that a general
    // change of direction cannot hide there.
    EXPECT_LT(turned, 40);
}

TEST_F(HillTerrain, QueriesAnywhereGiveNumbers)
{
    const CMHillTerrain& terrain = Terrain();
    // Covers the middle, places just inside and outside the border, values near the largest float,
    // and one that is not a number. Converting such extremes straight to a cell index is undefined
    // in C++, so a query has to limit them first.
    const float points[][2] = {{0.0f, 0.0f}, {5000.0f, 0.0f},       {-1e30f, 1e30f},     {3e38f, -3e38f},
                               {1e7f, 2e7f}, {std::nanf(""), 0.0f}, {-1535.9f, 1535.9f}, {1520.0f, -1535.0f}};
    for (const auto& point : points)
    {
        EXPECT_TRUE(std::isfinite(terrain.GetHeight(point[0], point[1])));
        EXPECT_TRUE(std::isfinite(terrain.GetAttribute3(point[0], point[1])));
        // A unit normal is also required where the position itself means nothing, as callers may
        // light or place things by it without a test.
        EXPECT_NEAR(terrain.GetNormalAt(point[0], point[1]).Length(), 1.0f, 1e-5f);
    }
    // Outside the domain the border leaf's plane goes on.
    const float h1 = terrain.GetHeight(1600.0f, 0.0f);
    const float h2 = terrain.GetHeight(1700.0f, 0.0f);
    const float h3 = terrain.GetHeight(1800.0f, 0.0f);
    // Three points 100 m apart on one plane have equal height differences. At 1600 m they are
    // outside for any cell size, because the border lies at 512 * 3 = 1536 m at most.
    EXPECT_NEAR(h3 - h2, h2 - h1, 1e-2f);
    // Attributes lie in 0 ... 1 on the site.
    for (float x = -1000.0f; x <= 1000.0f; x += 97.0f)
    {
        for (float z = -1000.0f; z <= 1000.0f; z += 89.0f)
        {
            for (float a :
                 {terrain.GetAttribute1(x, z), terrain.GetAttribute2(x, z), terrain.GetAttribute3(x, z)})
            {
                EXPECT_GE(a, 0.0f);
                EXPECT_LE(a, 1.0f);
            }
        }
    }
}

TEST_F(HillTerrain, SmoothingTableIsNeverReadPastItsEnd)
{
    const CMHillTerrain& terrain = Terrain();
    const float end = Hill().GetLandingEndX();
    // A place far behind the landing end takes the last entry, which serves as the reference for
    // the two places near the end.
    const float last = terrain.GetSmoothing(end + 500.0f);
    EXPECT_EQ(terrain.GetSmoothing(end - 1.4f), last);
    EXPECT_EQ(terrain.GetSmoothing(end), last);
    // Before the terrain's start the index would be negative, so the first entry is used.
    EXPECT_EQ(terrain.GetSmoothing(-5000.0f), terrain.GetSmoothing(terrain.GetTerrainStartX()));
    // Something that is not a number must still select an entry inside the table.
    EXPECT_TRUE(std::isfinite(terrain.GetSmoothing(std::nanf(""))));
}

TEST(HillTerrainBuild, EmptySmoothingTableSmoothsNothing)
{
    // A terrain that starts after the landing end has no smoothing entries.
    CMHill hill;
    BuildTerrainTestHill(hill);
    CMHillProfile* late = hill.AddProfile(u"late-inrun", 3.0f, 0.5f, 0.0f);
    // With a start at 300 the span to the landing end is negative, so no entries are made.
    late->SetStart(300.0f, -80.0f);
    late->AddLine(310.0f, -80.0f);
    // The profile is chosen by name and so has to be added first. The terrain then takes its start
    // from this profile.
    CMHillTestAccess::SetInrunProfile(hill, u"late-inrun");
    const CMHillTerrain& terrain = *AttachTerrain(hill, 100.0f);
    EXPECT_EQ(terrain.GetSmoothingEntryCount(), 0u);
    // With an empty table there is no last entry to fall back on, so the answer is a plain 0.
    EXPECT_EQ(terrain.GetSmoothing(100.0f), 0.0f);
    // The missing table affects only the smoothing; the mesh is still built.
    EXPECT_GT(terrain.GetTriangleCount(), 0u);
}

TEST_F(HillTerrain, SurfaceWeights)
{
    // Works on its own terrain, because computing the weights writes to the vertices and would
    // change the one shared with other tests.
    CMHill hill;
    BuildTerrainTestHill(hill);
    CMHillTerrain& terrain = *AttachTerrain(hill, 150.0f);
    const uint32_t count = terrain.GetVertexCount();
    // With no snow the snow weight must be exactly 0, while rock depends on the ground and still
    // appears.
    terrain.ComputeSurfaceWeights(0.0f);
    float rock = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        EXPECT_EQ(terrain.GetVertex(i).GetSnowWeight(), 0.0f);
        EXPECT_GE(terrain.GetVertex(i).GetRockWeight(), 0.0f);
        EXPECT_LE(terrain.GetVertex(i).GetRockWeight(), 1.0f);
        rock += terrain.GetVertex(i).GetRockWeight();
    }
    // The range check alone would accept rock weights that are all 0.
    EXPECT_GT(rock, 0.0f);
    // The weights can be computed again on the same terrain; the new values replace those of the
    // first call.
    terrain.ComputeSurfaceWeights(1.0f);
    for (uint32_t i = 0; i < count; ++i)
    {
        const CMTerrainVertex& v = terrain.GetVertex(i);
        EXPECT_GE(v.GetSnowWeight(), 0.0f);
        EXPECT_LE(v.GetSnowWeight(), 1.0f);
        // Beside the landing hill the snow lies thick.
        if (v.GetEdgeFlag() != CMTerrainVertex::kEdgeNone)
            EXPECT_GE(v.GetSnowWeight(), 0.85f);
    }
    // These amounts are refused outright, since a value that is not finite would spread into the
    // weights of the vertices.
    for (float snow : {std::nanf(""), std::numeric_limits<float>::infinity(), 1001.0f})
        ExpectRefused([&] { terrain.ComputeSurfaceWeights(snow); }, u"Invalid terrain: snow amount.");
    // A negative amount is no error and counts as no snow.
    terrain.ComputeSurfaceWeights(-3.0f);
    EXPECT_EQ(terrain.GetVertex(0).GetSnowWeight(), 0.0f);
}

TEST(HillTerrainBuild, RaisedLandingTerrainStaysOnTheEdges)
{
    // A "dhill-terrain" raising the landing hill's first 60 m by 2 m: without
    // fillraised the cut there keeps its corners on the edges.
    for (bool fill : {false, true})
    {
        CMHill hill;
        BuildTerrainTestHill(hill);
        // The terrain looks this profile up by its name while it is being built, so it has to be
        // added before that.
        CMHillProfile* raise = hill.AddProfile(u"dhill-terrain", 3.0f, 0.5f, 0.0f);
        raise->SetStart(0.0f, 2.0f);
        raise->AddLine(60.0f, 2.0f);
        // The last argument is the fillraised switch under test; everything else is the same in
        // both rounds.
        CMCountedPtr<CMHillTerrain> terrain(new CMHillTerrain(hill, 0.8f, hill.GetInrunStartX(), -20.0f,
                                                              10.0f, 300.0f, 0.1f, 0.5f, 0, 0, 0.008f, 0.4f,
                                                              77, 100.0f, fill));
        const CMHillProfile& left = *hill.GetLandingLeftProfile();
        int onEdge = 0;
        for (uint32_t i = 0; i < terrain->GetVertexCount(); ++i)
        {
            const CMVector3& p = terrain->GetVertex(i).GetPosition();
            // Counts ground corners lying on the left edge within the raised stretch. The landing
            // hill's own rows stand there too, so vertices with a fixed normal are left out.
            if (p.x > 3.0f && p.x < 55.0f && p.z > 0.0f && std::fabs(p.z - left.GetExactY(p.x)) < 1e-4f &&
                !terrain->GetVertex(i).HasFixedNormal())
                ++onEdge;
        }
        // With filling, the corners are pushed away from the edge as usual, so none may remain on
        // it; without it a whole row of them stays.
        if (fill)
            EXPECT_EQ(onEdge, 0);
        else
            EXPECT_GT(onEdge, 10);
    }
}

TEST(HillTerrainBuild, SunkenLandingTerrainIsNotCut)
{
    // A "dhill-terrain" ending below -1: the ground is not cut at all.
    CMHill hill;
    BuildTerrainTestHill(hill);
    CMHillProfile* sink = hill.AddProfile(u"dhill-terrain", 3.0f, 0.5f, 0.0f);
    sink->SetStart(0.0f, 0.0f);
    // The height change runs from 0 down to -5, so it passes the limit of -1 before the end of the
    // line.
    sink->AddLine(60.0f, -5.0f);
    const CMHillTerrain& terrain = *AttachTerrain(hill, 100.0f);
    for (uint32_t i = 0; i < terrain.GetVertexCount(); ++i)
        EXPECT_EQ(terrain.GetVertex(i).GetEdgeFlag(), CMTerrainVertex::kEdgeNone);
}

TEST(HillTerrainBuild, RefusesWhatWouldBreakIt)
{
    CMHill hill;
    BuildTerrainTestHill(hill);
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // The refusals below start from values that work and spoil one at a time, so the message can
    // be traced to that parameter.
    const auto build = [&hill](float in, float y0, float sd, float fd, float sc, float reach)
    {
        CMHillTerrain terrain(hill, in, hill.GetInrunStartX(), y0, sd, fd, sc, 0.5f, 0, 0, 0.008f, 0.4f, 1,
                              reach, true);
    };
    ExpectRefused([&] { build(0.8f, -20.0f, 0.0f, 300.0f, 0.1f, 200.0f); },
                  u"Invalid terrain: parameter sd is 0.");
    ExpectRefused([&] { build(0.8f, -20.0f, 10.0f, 0.0f, 0.1f, 200.0f); },
                  u"Invalid terrain: parameter fd is 0.");
    ExpectRefused([&] { build(0.8f, nan, 10.0f, 300.0f, 0.1f, 200.0f); },
                  u"Invalid terrain: parameter y0 is not a finite number.");
    ExpectRefused([&] { build(0.8f, -20.0f, 10.0f, 300.0f, inf, 200.0f); },
                  u"Invalid terrain: parameter sc is not a finite number.");
    ExpectRefused([&] { build(0.8f, -20.0f, 10.0f, 300.0f, 0.1f, nan); },
                  u"Invalid terrain: parameter reach is not a finite number.");
    // A height of 5000 km is finite and passes the parameter tests, so it has to be caught by the
    // limit on the resulting heights.
    ExpectRefused([&] { build(0.8f, 5e6f, 10.0f, 300.0f, 0.1f, 200.0f); },
                  u"Invalid terrain: a height beyond 1000 km.");
    // The factor is finite as well; it only becomes too large once it has been applied to the
    // heights.
    ExpectRefused([&] { build(3e37f, -20.0f, 10.0f, 300.0f, 0.1f, 200.0f); },
                  u"Invalid terrain: a height beyond 1000 km.");

    // A hill without profiles is refused by the profile lookup, whose message names the first one
    // the terrain asks for.
    CMHill empty;
    try
    {
        CMHillTerrain terrain(empty, 0.8f, 0.0f, 0.0f, 10.0f, 300.0f, 0.1f, 0.5f, 0, 0, 0.008f, 0.4f, 1,
                              200.0f, true);
        ADD_FAILURE();
    }
    catch (const CMExceptionInvalidData& e)
    {
        EXPECT_EQ(e.GetMessage(), u"Referencing undefined profile: \"inrun-top\".");
    }
}

TEST(HillTerrainBuild, RefusesDegenerateOrUnboundedGrids)
{
    // Takes the hill as an argument, since here the parameters are fine and it is the hill's
    // geometry that makes the grid impossible.
    const auto build = [](CMHill& hill)
    {
        CMHillTerrain terrain(hill, 0.8f, hill.GetInrunStartX(), -20.0f, 10.0f, 300.0f, 0.1f, 0.5f, 0, 0,
                              0.008f, 0.4f, 1, 200.0f, true);
    };
    {
        CMHill hill;
        BuildTerrainTestHill(hill);
        // Leaves a landing hill of half a metre, too little to derive a cell size from.
        CMHillTestAccess::SetLandingProfileStartX(hill, hill.GetLandingEndX() - 0.5f);
        ExpectRefused([&] { build(hill); }, u"Invalid terrain: the landing hill is too short.");
        // This start also lies behind the landing end, which would make the length negative, but
        // the distance from the table is reported first.
        CMHillTestAccess::SetLandingProfileStartX(hill, 2e4f);
        ExpectRefused([&] { build(hill); },
                      u"Invalid terrain: the landing hill starts too far from the table.");
    }
    {
        // A terrain profile far up the inrun would need a huge smoothing table.
        CMHill hill;
        BuildTerrainTestHill(hill);
        CMHillProfile* inrunTerrain = hill.AddProfile(u"inrun-terrain", 1000.0f, 1.0f, 0.0f);
        // With cells of at most 3 m, 20000 m would take more than 6600 smoothing entries.
        inrunTerrain->SetStart(-20000.0f, 0.0f);
        inrunTerrain->AddLine(0.0f, 0.0f);
        ExpectRefused([&] { build(hill); },
                      u"Invalid terrain: the terrain starts too far before the landing end.");
    }
    {
        // A landing area as wide as the site: the fine levels would cover it.
        CMHill hill;
        BuildTerrainTestHill(hill);
        for (const char16_t* id : {u"wide-left", u"wide-right"})
        {
            // The character after "wide-" tells left from right; the left side gets the positive
            // z.
            const float z = id[5] == u'l' ? 1500.0f : -1500.0f;
            CMHillProfile* side = hill.AddProfile(id, 1000.0f, 1.0f, z > 0.0f ? 1.0f : -1.0f);
            side->SetStart(0.0f, z);
            side->AddLine(hill.GetLandingEndX(), z);
        }
        // The side profiles are set by name, so both have to exist by now. At 1500 m on each side
        // they nearly fill the site, which ends at 1536 m.
        CMHillTestAccess::SetLandingSideProfiles(hill, u"wide-left", u"wide-right");
        ExpectRefused([&] { build(hill); }, u"Invalid terrain: the landing area is too wide.");
    }
}

TEST(HillGroundHeights, BlendInrunLandingHillAndTerrain)
{
    CMHill hill;
    BuildTerrainTestHill(hill);
    // Without a terrain the terrain height is 0.
    EXPECT_EQ(hill.GetTerrainHeight(10.0f, 50.0f), 0.0f);
    const CMHillTerrain& terrain = *AttachTerrain(hill, 200.0f);
    const CMHillProfile& inrun = *hill.GetInrunProfile();
    const CMHillProfile& landing = *hill.GetLandingProfile();
    EXPECT_EQ(hill.GetTerrainHeight(10.0f, 50.0f), terrain.GetHeight(10.0f, 50.0f));

    // On the inrun, and 0.1 m beside it, the inrun's height.
    EXPECT_FLOAT_EQ(hill.GetGroundHeight(-50.0f, 0.0f), inrun.GetExactY(-50.0f));
    // The inrun's side lies at z = 2, so 2.1 is just outside it and still takes the inrun's height
    // in full.
    EXPECT_FLOAT_EQ(hill.GetGroundHeight(-50.0f, 2.1f), inrun.GetExactY(-50.0f));
    // On the landing hill, and 0.1 m beside it, the landing hill's height.
    EXPECT_FLOAT_EQ(hill.GetGroundHeight(100.0f, 0.0f), landing.GetExactY(100.0f));
    // The landing hill's width changes along x, so its edge has to be read from the side profile
    // at this place.
    const float edge = hill.GetLandingLeftProfile()->GetExactY(100.0f);
    EXPECT_FLOAT_EQ(hill.GetGroundHeight(100.0f, edge + 0.1f), landing.GetExactY(100.0f));
    // 2.1 m and more beside both, the terrain.
    EXPECT_FLOAT_EQ(hill.GetGroundHeight(100.0f, edge + 2.1f), terrain.GetHeight(100.0f, edge + 2.1f));
    EXPECT_FLOAT_EQ(hill.GetGroundHeight(-50.0f, 30.0f), terrain.GetHeight(-50.0f, 30.0f));
    // In between it moves without jumps.
    float previous = hill.GetGroundHeight(100.0f, edge);
    // Walks outwards in steps of 5 cm through the whole blend, from the landing hill's edge to 3
    // m, where the terrain has taken over.
    for (float d = 0.05f; d < 3.0f; d += 0.05f)
    {
        const float h = hill.GetGroundHeight(100.0f, edge + d);
        // Allows half a metre per step, which leaves room for a steep blend but not for a switch
        // between two surfaces at different heights.
        EXPECT_LT(std::fabs(h - previous), 0.5f) << d;
        previous = h;
    }

    // The surface: the inrun strictly between its sides, else the terrain.
    EXPECT_EQ(hill.GetSurfaceHeight(-50.0f, 1.9f), inrun.GetExactY(-50.0f));
    EXPECT_EQ(hill.GetSurfaceHeight(-50.0f, 2.0f), terrain.GetHeight(-50.0f, 2.0f));
    // On the landing hill the surface height is the terrain's as well, where GetGroundHeight would
    // give the landing profile.
    EXPECT_EQ(hill.GetSurfaceHeight(50.0f, 0.0f), terrain.GetHeight(50.0f, 0.0f));
}
