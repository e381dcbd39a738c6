#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/pixel_colour.h"

namespace hvr4test
{

// Pixels 0xAARRGGBB, rows top to bottom, as the devices read them back.
using PixelImage = std::vector<uint32_t>;

// Writes the image as a PNG file, making its folder.
void WritePngImage(const std::filesystem::path& path, const PixelImage& pixels, uint32_t width,
                   uint32_t height);

// Compares a read-back image with <source>/<folder>/<name>.png, colour
// channels only, each within `tolerance`. With HVR4_BLESS=1 it writes the
// reference instead. A mismatch writes the actual, expected and difference
// images into <build>/test-output/pixels/ and says where.
::testing::AssertionResult MatchesReferenceImage(const std::string& folder, const std::string& name,
                                                 const PixelImage& actual, uint32_t width, uint32_t height,
                                                 uint32_t tolerance = 2);

} // namespace hvr4test
