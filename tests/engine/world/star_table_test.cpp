/*
 * Checks the built-in star table as data: its order from bright to faint, the ranges of its angles
 * and its first two entries against known stars. A smaller magnitude means a brighter star, so the
 * values ascend.
 */
#include "engine/world/star_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
}

TEST(StarTable, SortedByMagnitudeUpToFive)
{
    ASSERT_GT(kStarCount, 1500u);
    for (size_t i = 1; i < kStarCount; ++i)
        EXPECT_LE(kStarTable[i - 1].magnitude, kStarTable[i].magnitude) << i;
    // Given the order checked above, the last entry is the faintest and bounds the whole table.
    EXPECT_LE(kStarTable[kStarCount - 1].magnitude, 5.0f);
    EXPECT_GT(kStarTable[kStarCount - 1].magnitude, 4.9f);
}

TEST(StarTable, PositionsInRadians)
{
    for (size_t i = 0; i < kStarCount; ++i)
    {
        const CMStarRecord& star = kStarTable[i];
        EXPECT_GE(star.rightAscension, 0.0f) << i;
        // A full turn is the same direction as 0, so it is excluded.
        EXPECT_LT(star.rightAscension, static_cast<float>(2.0 * std::numbers::pi)) << i;
        EXPECT_LE(std::fabs(star.declination), static_cast<float>(std::numbers::pi / 2.0)) << i;
    }
}

TEST(StarTable, BrightestStars)
{
    // Sirius and Canopus.
    EXPECT_NEAR(kStarTable[0].rightAscension, 1.7678f, 0.001f);
    EXPECT_NEAR(kStarTable[0].declination, -0.2917f, 0.001f);
    EXPECT_NEAR(kStarTable[0].magnitude, -1.44f, 0.05f);
    EXPECT_NEAR(kStarTable[1].rightAscension, 1.6753f, 0.001f);
    EXPECT_NEAR(kStarTable[1].declination, -0.9197f, 0.001f);
    EXPECT_NEAR(kStarTable[1].magnitude, -0.62f, 0.15f);
}
