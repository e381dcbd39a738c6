/*
 * Checks that CMSpatialGrid::TryOccupy refuses a position whose cell is, or touches, the cell of
 * an earlier accepted position, corners included. Cells are 0.4 units wide: the index is
 * floor(coordinate x 2.5). An accepted call changes the grid, so the order of calls within a test
 * matters. Small tests pin borders and signs; a longer one compares the grid with a plain list.
 */
#include "engine/world/spatial_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

TEST(SpatialGrid, SameAndNeighbourCellsAreRefused)
{
    struct Step
    {
        float a;
        float b;
        bool accepted;
    };
    // The rows share one grid, so each result depends on the rows before it. -0.41 x 2.5 = -1.025
    // floors to cell -2 and is accepted; truncation would give -1, next to occupied cell 0.
    const Step steps[] = {
        {0.0f, 0.0f, true},      {0.39f, 0.0f, false}, {0.41f, 0.0f, false}, {0.81f, 0.0f, true},
        {-0.1f, 0.0f, false},    {0.0f, 0.41f, false}, {0.0f, 0.81f, true},  {-0.41f, 0.0f, true},
        {-0.39f, -0.39f, false}, {-0.5f, -0.5f, true},
    };
    CMSpatialGrid grid;
    for (const Step& step : steps)
    {
        EXPECT_EQ(grid.TryOccupy(step.a, step.b), step.accepted) << step.a << ", " << step.b;
    }
}

TEST(SpatialGrid, RefusedPositionsClaimNothing)
{
    CMSpatialGrid grid;
    EXPECT_TRUE(grid.TryOccupy(0.0f, 0.0f));
    EXPECT_FALSE(grid.TryOccupy(0.41f, 0.0f));
    EXPECT_TRUE(grid.TryOccupy(1.21f, 0.0f));
}

TEST(SpatialGrid, DiagonalNeighboursOnBothSides)
{
    // The position lies in cell (10, 10); each of the eight around it is refused.
    for (int da = -1; da <= 1; ++da)
    {
        for (int db = -1; db <= 1; ++db)
        {
            // A new grid per offset keeps the neighbours apart. The check two cells away also
            // needs the refusal to claim nothing: a claim on cell 11 would block cell 12.
            CMSpatialGrid grid;
            EXPECT_TRUE(grid.TryOccupy(4.1f, 4.1f));
            EXPECT_FALSE(grid.TryOccupy(4.1f + 0.4f * da, 4.1f + 0.4f * db)) << da << ", " << db;
            if (da != 0 || db != 0)
            {
                // Two cells away is free again.
                EXPECT_TRUE(grid.TryOccupy(4.1f + 0.8f * da, 4.1f + 0.8f * db)) << da << ", " << db;
            }
        }
    }
}

TEST(SpatialGrid, AgreesWithABruteForceReference)
{
    // Positions well inside the grid's range: a position is refused exactly
    // when both cell indices lie within 1 of an accepted position's cell.
    CMSpatialGrid grid;
    std::vector<std::pair<long, long>> accepted;
    uint32_t state = 1;
    auto nextCoordinate = [&state]()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f * 40.0f - 20.0f;
    };
    int acceptedCount = 0;
    for (int i = 0; i < 3000; ++i)
    {
        float a = nextCoordinate();
        float b = nextCoordinate();
        // A float times 2.5 is exact in double, so rounding cannot move the reference across a
        // cell border.
        long ca = static_cast<long>(std::floor(static_cast<double>(a) * 2.5));
        long cb = static_cast<long>(std::floor(static_cast<double>(b) * 2.5));
        bool expected = true;
        for (const auto& [pa, pb] : accepted)
        {
            if (std::labs(pa - ca) <= 1 && std::labs(pb - cb) <= 1)
            {
                expected = false;
                break;
            }
        }
        ASSERT_EQ(grid.TryOccupy(a, b), expected) << i << ": " << a << ", " << b;
        if (expected)
        {
            accepted.emplace_back(ca, cb);
            ++acceptedCount;
        }
    }
    // Guards against a run in which nearly everything is refused and the comparison proves little.
    EXPECT_GT(acceptedCount, 100);
}

TEST(SpatialGrid, PositionsOutsideTheRangeAreSafe)
{
    CMSpatialGrid grid;
    // With b at 0, these results need NaN, infinity and 1e30 to fall into the same or adjacent
    // cells.
    EXPECT_TRUE(grid.TryOccupy(std::numeric_limits<float>::quiet_NaN(), 0.0f));
    EXPECT_FALSE(grid.TryOccupy(std::numeric_limits<float>::infinity(), 0.0f));
    EXPECT_FALSE(grid.TryOccupy(1e30f, 0.0f));
    EXPECT_TRUE(grid.TryOccupy(1e30f, -1e30f));
    // The key keeps the low 16 bits: 65536 cells further is the same cell.
    CMSpatialGrid wrapped;
    EXPECT_TRUE(wrapped.TryOccupy(0.0f, 0.0f));
    EXPECT_FALSE(wrapped.TryOccupy(65536.0f / 2.5f, 0.0f));
}
