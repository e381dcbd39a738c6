#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "core/math_constants.h"
#include "core/vector.h"
#include "tests/engine/pixel_test_support.h"
#include "tests/support/reference_image.h"

// Helpers shared by the tests of the world objects.
namespace worldtest
{

// One step of the simulation, 1/150 s.
inline constexpr float kStep = 1.0f / 150.0f;

inline float Radians(float degrees)
{
    return degrees * kPi / 180.0f;
}

inline void ExpectNear(const CMVector3& actual, const CMVector3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The back buffer of the pixel tests of the world objects.
inline constexpr uint32_t kWidth = 160;
inline constexpr uint32_t kHeight = 120;

// Compares with tests/engine/references/<name>.png, or writes it when blessing.
inline ::testing::AssertionResult MatchesReference(const std::string& name,
                                                   const hvr4test::PixelImage& actual)
{
    return hvr4test::MatchesReferenceImage("tests/engine/references", name, actual, kWidth, kHeight,
                                           gfxtest::kTolerance);
}

} // namespace worldtest
