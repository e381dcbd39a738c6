#pragma once

#include <cstdint>
#include <vector>

// The game's own work on 32-bit ARGB pixels (alpha in the top byte, rows top
// first, no padding) between decoding an image and using it: colour keys,
// scaling and mip levels.

// One 8-bit channel of a pixel: shift 0 blue, 8 green, 16 red, 24 alpha.
inline uint32_t PixelChannel(uint32_t pixel, int shift)
{
    return (pixel >> shift) & 0xFF;
}

// Every pixel equal to the key (all four bytes) becomes transparent black;
// a key of 0 changes nothing.
void ApplyColourKey(std::vector<uint32_t>& pixels, uint32_t key);

// The pixels scaled to another size: each destination pixel takes the
// source's bilinear mix at its centre (Linear), or the source pixel under its
// centre (Point).
std::vector<uint32_t> ScaleLinear(const std::vector<uint32_t>& source, uint32_t width, uint32_t height,
                                  uint32_t newWidth, uint32_t newHeight);
std::vector<uint32_t> ScalePoint(const std::vector<uint32_t>& source, uint32_t width, uint32_t height,
                                 uint32_t newWidth, uint32_t newHeight);

// The next mip level: max(1, width / 2) x max(1, height / 2), each pixel the
// rounded mean of the (up to) 2 x 2 pixels it covers.
std::vector<uint32_t> HalveImage(const std::vector<uint32_t>& source, uint32_t width, uint32_t height);

// The smallest power of two that is at least the value (1 for 0).
uint32_t NextPowerOfTwo(uint32_t value);
