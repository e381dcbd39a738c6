/*
 * Drives the terrain mask through its public calls: polygons are added in order, Build rasterises
 * them into 1000 x 1000 cells over a site from -1200 to 1200 m, and Contains and GetRandomPoint
 * answer from that raster. Build also seeds the random points with its argument, so equal polygons
 * and seeds must give equal points. Until Build has run, and again after Release, the raster is
 * empty and both queries find nothing. The expected cell counts and points are worked out from the
 * grid's own rounding, so a change to that rounding shows up here.
 */
#include "hill/terrain_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/random.h"

namespace
{

// The corners go round the square in turn, since swapping two of them would make the outline cross
// itself. The order of the calls matters: a later square overrides an earlier one where they
// overlap.
void AddSquare(CMTerrainMask& mask, bool include, float x0, float z0, float x1, float z1)
{
    CMTerrainPolygon* polygon = mask.AddPolygon();
    polygon->SetInclude(include);
    polygon->AddPoint(x0, z0);
    polygon->AddPoint(x1, z0);
    polygon->AddPoint(x1, z1);
    polygon->AddPoint(x0, z1);
}

// Asks at cell centres because a position on a cell border could round into either neighbour,
// while the centre is 1.2 m from both. Each allowed cell adds 1, so a full site gives 1000000.
int CountAllowed(const CMTerrainMask& mask)
{
    int count = 0;
    for (int row = 0; row < CMTerrainMask::kCells; ++row)
    {
        for (int column = 0; column < CMTerrainMask::kCells; ++column)
        {
            // The centre of cell (column, row) in the 2.4 m layout.
            const float x = -1200.0f + 2.4f * static_cast<float>(column) + 1.2f;
            const float z = -1200.0f + 2.4f * static_cast<float>(row) + 1.2f;
            count += mask.Contains(x, z);
        }
    }
    return count;
}

} // namespace

TEST(TerrainMask, CellIndexAndCoordinate)
{
    struct Case
    {
        float v;
        int32_t cell;
    };
    // The index behaves as (v + 1200) / 2.4 truncated towards zero, so cell 0 reaches a little
    // below the border: -1202 gives -0.83 and cell 0, -1202.5 gives -1.04 and cell -1. Outside the
    // grid the result stays at -1 or 1000, and NaN counts as the low side.
    const Case cases[] = {
        {-1200.0f, 0},  {-1202.0f, 0},   {-1202.5f, -1}, {0.0f, 500},   {1.0f, 500},         {1197.5f, 998},
        {1199.9f, 999}, {1200.1f, 1000}, {-1e30f, -1},   {1e30f, 1000}, {std::nanf(""), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMTerrainMask::CellIndex(c.v), c.cell) << c.v;
    // 1000 coordinates span the site with 999 gaps, a step of about 2.4024 instead of 2.4.
    // CellCoordinate is therefore no exact inverse of CellIndex: coordinate 500 is 1.2012, while
    // cell 500 begins at 0.
    EXPECT_FLOAT_EQ(CMTerrainMask::CellCoordinate(0), -1200.0f);
    EXPECT_NEAR(CMTerrainMask::CellCoordinate(999), 1200.0f, 1e-3f);
    EXPECT_NEAR(CMTerrainMask::CellCoordinate(500), -1200.0f + 2400.0f * 500.0f / 999.0f, 1e-3f);
}

TEST(TerrainMask, FirstIncludeAllowsOnlyItsInside)
{
    // x and z from -12 to 12: scan rows 495 ... 504 (z -10.81 ... 10.81)
    // cross at columns 495 (x -12, the float product 494.99998 rounds up) and
    // 505 (x 12): 10 rows of 11 cells.
    CMTerrainMask mask;
    mask.SetFirstInclude(true);
    AddSquare(mask, true, -12.0f, -12.0f, 12.0f, 12.0f);
    EXPECT_TRUE(mask.IsEmpty());
    mask.Build(5);
    EXPECT_FALSE(mask.IsEmpty());
    EXPECT_EQ(CountAllowed(mask), 110);
    EXPECT_TRUE(mask.Contains(0.0f, 0.0f));
    // Column 1189 / 2.4 = 495 and row 1210 / 2.4 = 504 are the outermost allowed ones on their
    // sides.
    EXPECT_TRUE(mask.Contains(-11.0f, 10.0f));
    EXPECT_FALSE(mask.Contains(20.0f, 0.0f));
    EXPECT_FALSE(mask.Contains(0.0f, -14.0f));
}

TEST(TerrainMask, ExcludeFirstOrNoFlagStartsFromAFullSite)
{
    CMTerrainMask excluded;
    excluded.SetFirstInclude(false);
    AddSquare(excluded, false, -12.0f, -12.0f, 12.0f, 12.0f);
    excluded.Build(5);
    EXPECT_EQ(CountAllowed(excluded), 1000000 - 110);
    EXPECT_FALSE(excluded.Contains(0.0f, 0.0f));
    EXPECT_TRUE(excluded.Contains(500.0f, -700.0f));

    // An include polygon without the flag: the site stays full.
    CMTerrainMask unflagged;
    AddSquare(unflagged, true, -12.0f, -12.0f, 12.0f, 12.0f);
    unflagged.Build(5);
    EXPECT_EQ(CountAllowed(unflagged), 1000000);
}

TEST(TerrainMask, LaterPolygonsWinWhereTheyOverlap)
{
    CMTerrainMask mask;
    mask.SetFirstInclude(true);
    AddSquare(mask, true, -100.0f, -100.0f, 100.0f, 100.0f);
    AddSquare(mask, false, -50.0f, -50.0f, 50.0f, 50.0f);
    AddSquare(mask, true, -10.0f, -10.0f, 10.0f, 10.0f);
    mask.Build(1);
    // This point is only in the first square, the next one also in the excluded square, the third
    // in all three, and the last in none.
    EXPECT_TRUE(mask.Contains(-80.0f, 0.0f));
    EXPECT_FALSE(mask.Contains(-30.0f, 0.0f));
    EXPECT_TRUE(mask.Contains(0.0f, 0.0f));
    EXPECT_FALSE(mask.Contains(150.0f, 0.0f));
}

TEST(TerrainMask, PolygonsOutsideTheSiteAreClipped)
{
    // Wholly beyond +1200 in z: nothing.
    CMTerrainMask outside;
    outside.SetFirstInclude(true);
    AddSquare(outside, true, -50.0f, 1300.0f, 50.0f, 1400.0f);
    outside.Build(1);
    EXPECT_TRUE(outside.IsEmpty());
    EXPECT_EQ(CountAllowed(outside), 0);

    // Partly outside: the rest of the site up to its border.
    CMTerrainMask partly;
    partly.SetFirstInclude(true);
    AddSquare(partly, true, 1000.0f, -3000.0f, 5000.0f, 3000.0f);
    partly.Build(1);
    EXPECT_TRUE(partly.Contains(1199.0f, -1199.0f));
    EXPECT_TRUE(partly.Contains(1199.0f, 1199.0f));
    EXPECT_FALSE(partly.Contains(1201.0f, 0.0f));
    EXPECT_FALSE(partly.Contains(990.0f, 0.0f));
    // Just below -1200 still falls into cell 0.
    EXPECT_TRUE(partly.Contains(1100.0f, -1201.0f));
    EXPECT_FALSE(partly.Contains(1100.0f, -1203.0f));

    // Points of any size and NaN rasterise without harm.
    CMTerrainMask wild;
    wild.SetFirstInclude(true);
    CMTerrainPolygon* polygon = wild.AddPolygon();
    polygon->AddPoint(-3e38f, -3e38f);
    polygon->AddPoint(3e38f, -1e30f);
    polygon->AddPoint(std::nanf(""), 0.0f);
    polygon->AddPoint(0.0f, 3e38f);
    // A polygon without points must not upset Build either.
    wild.AddPolygon();
    wild.Build(1);
    EXPECT_FALSE(wild.Contains(std::nanf(""), 0.0f));
}

TEST(TerrainMask, RandomPointsComeFromAllowedCellsInDrawOrder)
{
    // One allowed cell (column 500, row 500): the cell draw, then x, then z.
    // (Row 500 is scanned at z 1.2012, column 500 begins at x 0.)
    CMTerrainMask mask;
    mask.SetFirstInclude(true);
    // Both sides, 1.0 and 1.5, fall into column 500, and of the scan rows at z -1.2012, 1.2012 and
    // 3.6036 only the middle one meets the square.
    AddSquare(mask, true, 1.0f, 1.0f, 1.5f, 2.0f);
    mask.Build(77);
    ASSERT_FALSE(mask.IsEmpty());
    CMRandom reference(false);
    reference.Seed(77);
    for (int i = 0; i < 3; ++i)
    {
        const std::optional<CMVector2> point = mask.GetRandomPoint();
        ASSERT_TRUE(point.has_value());
        // The cell draw is consumed even with a single cell to choose from; skipping it would
        // shift x and z by one word.
        reference.Next();
        const float x = CMTerrainMask::CellCoordinate(500) + reference.Uniform(0.0f, 2.4f);
        const float z = CMTerrainMask::CellCoordinate(500) + reference.Uniform(0.0f, 2.4f);
        EXPECT_EQ(point->x, x);
        EXPECT_EQ(point->y, z);
    }

    // A larger area: every point lies within a cell of it; the same seed
    // gives the same points.
    CMTerrainMask area;
    area.SetFirstInclude(true);
    AddSquare(area, true, -300.0f, 100.0f, -200.0f, 400.0f);
    area.Build(9);
    CMTerrainMask twin;
    twin.SetFirstInclude(true);
    AddSquare(twin, true, -300.0f, 100.0f, -200.0f, 400.0f);
    twin.Build(9);
    for (int i = 0; i < 200; ++i)
    {
        const CMVector2 p = *area.GetRandomPoint();
        const CMVector2 q = *twin.GetRandomPoint();
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.y, q.y);
        EXPECT_GT(p.x, -304.0f);
        // The last column is 416, with its coordinate at about -200.6; adding at most 2.4 keeps x
        // below -198, so the bound leaves some slack.
        EXPECT_LT(p.x, -195.0f);
        EXPECT_GT(p.y, 96.0f);
        EXPECT_LT(p.y, 405.0f);
    }
}

TEST(TerrainMask, EmptyUnbuiltAndReleasedMasksGiveNoPoint)
{
    CMTerrainMask none;
    // A mask with no polygons at all stays empty, unlike one that has a polygon but no
    // first-include flag, which starts full.
    none.Build(3);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(none.GetRandomPoint().has_value());
    EXPECT_FALSE(none.Contains(0.0f, 0.0f));

    CMTerrainMask empty;
    empty.SetFirstInclude(true);
    AddSquare(empty, true, 5000.0f, 5000.0f, 5100.0f, 5100.0f);
    empty.Build(3);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.GetRandomPoint().has_value());

    CMTerrainMask mask;
    mask.SetFirstInclude(true);
    AddSquare(mask, true, -12.0f, -12.0f, 12.0f, 12.0f);
    EXPECT_FALSE(mask.GetRandomPoint().has_value());
    mask.Build(3);
    const CMVector2 first = *mask.GetRandomPoint();
    mask.Release();
    EXPECT_TRUE(mask.IsEmpty());
    EXPECT_FALSE(mask.Contains(0.0f, 0.0f));
    EXPECT_FALSE(mask.GetRandomPoint().has_value());
    // Release drops the raster but keeps the polygons, which is what allows the second Build
    // below.
    EXPECT_EQ(mask.GetPolygonCount(), 1u);
    // Built again, the same raster and the same draws.
    mask.Build(3);
    EXPECT_EQ(CountAllowed(mask), 110);
    const CMVector2 again = *mask.GetRandomPoint();
    EXPECT_EQ(first.x, again.x);
    EXPECT_EQ(first.y, again.y);
}
