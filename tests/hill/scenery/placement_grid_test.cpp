// The placement grid: cell rule, refusals at the edges of the site, and the
// two-triangle scan with its first-row quirk.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hill/scenery/placement_grid.h"
#include "hill/terrain_mask.h"

namespace
{

// The centre of cell (i, k).
float Centre(int32_t index)
{
    return -1200.0f + 2.4f * (static_cast<float>(index) + 0.5f);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST(PlacementGrid, CellIndexRule)
{
    const struct
    {
        float v;
        int32_t index;
    } cases[] = {// 1200 x 0.41666666 rounds up to 500 in single precision.
                 {-1200.0f, 0},
                 {-1202.3f, 0},
                 {-1202.5f, -1},
                 {-1197.61f, 0},
                 {-1197.59f, 1},
                 {-0.01f, 499},
                 {0.0f, 500},
                 {1199.9f, 999},
                 {1200.0f, 1000},
                 {1e30f, 1000},
                 {-1e30f, -1},
                 {kNaN, -1},
                 {std::numeric_limits<float>::infinity(), 1000}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(CMPlacementGrid::CellIndex(c.v), c.index) << c.v;
        // The terrain masks use the same cells.
        EXPECT_EQ(CMTerrainMask::CellIndex(c.v), c.index) << c.v;
    }
}

TEST(PlacementGrid, EdgeCases)
{
    // The rectangle of cells i 10 .. 14, k 20 .. 24: its first triangle
    // starts at the corner (14, 20), its second covers row 20 from i 10 to
    // 13 only.
    const float x = -1170.0f;
    const float z = -1146.0f;
    const struct
    {
        const char* what;
        int32_t takenI;
        int32_t takenK;
        bool placed;
    } cases[] = {
        {"free", -1, -1, true},
        {"the first corner's own cell, touched by no row", 14, 20, true},
        {"a cell of the second triangle only", 10, 20, false},
        {"a cell of the first triangle's second row", 14, 21, false},
        {"a cell of the last row", 12, 24, false},
        {"a cell beside the rectangle", 15, 22, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMPlacementGrid grid;
        if (c.takenI >= 0)
            grid.ScanRow(c.takenI, c.takenI, c.takenK, false);
        EXPECT_EQ(grid.TryPlace(x, z, 0.0f, 10.0f, 10.0f, 0.0f), c.placed);
        // A refusal marks nothing, not even the first triangle.
        EXPECT_EQ(grid.IsOccupied(Centre(14), Centre(22)), c.placed);
        EXPECT_EQ(grid.IsOccupied(Centre(11), Centre(23)), c.placed);
    }
}

TEST(PlacementGrid, SiteEdgesAndRepeats)
{
    CMPlacementGrid grid;
    // A corner beyond +1200 or below -1202.4 in x or z: refused, unmarked.
    EXPECT_FALSE(grid.TryPlace(1196.0f, 0.0f, 0.0f, 10.0f, 2.0f, 0.0f));
    EXPECT_FALSE(grid.IsOccupied(1195.0f, 0.0f));
    EXPECT_FALSE(grid.TryPlace(0.0f, -1200.0f, 0.0f, 2.0f, 2.0f, 2.0f));
    EXPECT_FALSE(grid.TryPlace(kNaN, 0.0f, 0.0f, 2.0f, 2.0f, 0.0f));
    EXPECT_FALSE(grid.TryPlace(0.0f, 0.0f, kNaN, 2.0f, 2.0f, 0.0f));
    // Down to -1202.4 the cells are still the first ones.
    EXPECT_TRUE(grid.TryPlace(-1196.0f, -1196.0f, 0.0f, 12.0f, 12.0f, 0.0f));
    EXPECT_TRUE(grid.IsOccupied(-1196.0f, -1196.0f));
    // The same rectangle twice: the second one finds its cells taken.
    EXPECT_TRUE(grid.TryPlace(100.0f, 50.0f, 0.7f, 20.0f, 8.0f, 3.0f));
    EXPECT_FALSE(grid.TryPlace(100.0f, 50.0f, 0.7f, 20.0f, 8.0f, 3.0f));
    EXPECT_TRUE(grid.IsOccupied(100.0f, 50.0f));
    // Outside the site nothing is ever taken.
    EXPECT_FALSE(grid.IsOccupied(5000.0f, 0.0f));
    EXPECT_FALSE(grid.IsOccupied(kNaN, kNaN));
}
