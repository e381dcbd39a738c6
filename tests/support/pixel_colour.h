#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Pixel comparisons shared by the pixel tests and the benchmarks (no test
// framework needed). Pixels are 0xAARRGGBB.
namespace hvr4test
{

// The 8-bit channel at `shift` (0 blue, 8 green, 16 red, 24 alpha).
inline uint32_t Channel(uint32_t pixel, int shift)
{
    return (pixel >> shift) & 0xFF;
}

// Whether all four channels differ by at most `tolerance`.
inline bool NearPixel(uint32_t a, uint32_t b, uint32_t tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int difference = static_cast<int>(Channel(a, shift)) - static_cast<int>(Channel(b, shift));
        if (static_cast<uint32_t>(difference < 0 ? -difference : difference) > tolerance)
            return false;
    }
    return true;
}

// Whether a pixel of the rectangle [x0, x1) x [y0, y1) of an image `width`
// pixels wide (rows from the top) passes the test.
template <typename Test>
bool AnyPixel(const std::vector<uint32_t>& image, uint32_t width, uint32_t x0, uint32_t y0, uint32_t x1,
              uint32_t y1, Test test)
{
    for (uint32_t y = y0; y < y1; ++y)
    {
        for (uint32_t x = x0; x < x1; ++x)
        {
            if (test(image[static_cast<size_t>(y) * width + x]))
                return true;
        }
    }
    return false;
}

} // namespace hvr4test
