/*
 * Works on 32-bit pixels stored row by row without padding: colour keying, scaling and halving,
 * plus a power-of-two helper. The colour key changes the caller's pixels in place, while the
 * scaling functions return a new image. That image has the requested size even when the source has
 * a zero side or too few pixels, and is then all zero. The filters treat the four bytes of a pixel
 * alike, so channel order does not matter and colour is not weighted by alpha.
 */
#include "engine/graphics/image_processing.h"

#include <algorithm>
#include <cmath>

void ApplyColourKey(std::vector<uint32_t>& pixels, uint32_t key)
{
    if (key == 0)
        return;
    for (uint32_t& pixel : pixels)
    {
        // All 32 bits must match, alpha included: key 0xFFFF00FF leaves a pixel of 0x00FF00FF
        // alone.
        if (pixel == key)
            pixel = 0;
    }
}

std::vector<uint32_t> ScaleLinear(const std::vector<uint32_t>& source, uint32_t width, uint32_t height,
                                  uint32_t newWidth, uint32_t newHeight)
{
    std::vector<uint32_t> result(static_cast<size_t>(newWidth) * newHeight, 0u);
    if (width == 0 || height == 0 || source.size() < static_cast<size_t>(width) * height)
        return result;
    const double stepX = static_cast<double>(width) / newWidth;
    const double stepY = static_cast<double>(height) / newHeight;
    for (uint32_t y = 0; y < newHeight; ++y)
    {
        // Maps pixel centres to pixel centres. From height 2 to 4 the step is 0.5: row 0 gives
        // -0.25, held at 0, row 1 gives 0.25, and row 3 gives 1.25, held at 1.
        const double sy = std::clamp((y + 0.5) * stepY - 0.5, 0.0, static_cast<double>(height - 1));
        const uint32_t y0 = static_cast<uint32_t>(sy);
        // On the last source row there is no row below, so it is blended with itself instead of
        // reading past the end.
        const uint32_t y1 = std::min(y0 + 1, height - 1);
        const double fy = sy - y0;
        for (uint32_t x = 0; x < newWidth; ++x)
        {
            const double sx = std::clamp((x + 0.5) * stepX - 0.5, 0.0, static_cast<double>(width - 1));
            const uint32_t x0 = static_cast<uint32_t>(sx);
            // Only two neighbours per axis are read, however large the reduction: from width 8 to
            // 2, the first pixel blends columns 1 and 2 and ignores 0 and 3.
            const uint32_t x1 = std::min(x0 + 1, width - 1);
            const double fx = sx - x0;
            const uint32_t p00 = source[static_cast<size_t>(y0) * width + x0];
            const uint32_t p10 = source[static_cast<size_t>(y0) * width + x1];
            const uint32_t p01 = source[static_cast<size_t>(y1) * width + x0];
            const uint32_t p11 = source[static_cast<size_t>(y1) * width + x1];
            uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                const double top = PixelChannel(p00, shift) * (1.0 - fx) + PixelChannel(p10, shift) * fx;
                const double bottom = PixelChannel(p01, shift) * (1.0 - fx) + PixelChannel(p11, shift) * fx;
                const double value = top * (1.0 - fy) + bottom * fy;
                // Adding 0.5 before the floor rounds to nearest, so 127.5 becomes 128.
                pixel |= static_cast<uint32_t>(std::clamp(std::floor(value + 0.5), 0.0, 255.0)) << shift;
            }
            result[static_cast<size_t>(y) * newWidth + x] = pixel;
        }
    }
    return result;
}

std::vector<uint32_t> ScalePoint(const std::vector<uint32_t>& source, uint32_t width, uint32_t height,
                                 uint32_t newWidth, uint32_t newHeight)
{
    std::vector<uint32_t> result(static_cast<size_t>(newWidth) * newHeight, 0u);
    if (width == 0 || height == 0 || source.size() < static_cast<size_t>(width) * height)
        return result;
    for (uint32_t y = 0; y < newHeight; ++y)
    {
        // The source row under the centre of the new row, in whole numbers: from height 4 to 2,
        // row 0 takes 1 * 4 / 4 = 1 and row 1 takes 3 * 4 / 4 = 3.
        const uint32_t sy =
            std::min(height - 1,
                     static_cast<uint32_t>((static_cast<uint64_t>(2 * y + 1) * height) / (2ull * newHeight)));
        for (uint32_t x = 0; x < newWidth; ++x)
        {
            const uint32_t sx =
                std::min(width - 1, static_cast<uint32_t>((static_cast<uint64_t>(2 * x + 1) * width) /
                                                          (2ull * newWidth)));
            result[static_cast<size_t>(y) * newWidth + x] = source[static_cast<size_t>(sy) * width + sx];
        }
    }
    return result;
}

std::vector<uint32_t> HalveImage(const std::vector<uint32_t>& source, uint32_t width, uint32_t height)
{
    // A side of 1 stays 1, so repeated halving ends at 1 x 1. An odd side loses its last row or
    // column: width 5 gives 2, made from columns 0 to 3.
    const uint32_t newWidth = std::max(1u, width / 2);
    const uint32_t newHeight = std::max(1u, height / 2);
    std::vector<uint32_t> result(static_cast<size_t>(newWidth) * newHeight, 0u);
    if (width == 0 || height == 0 || source.size() < static_cast<size_t>(width) * height)
        return result;
    for (uint32_t y = 0; y < newHeight; ++y)
    {
        // The limits matter for a side of 1, where both samples fall on the same row or column and
        // it counts twice.
        const uint32_t ya = std::min(2 * y, height - 1);
        const uint32_t yb = std::min(2 * y + 1, height - 1);
        for (uint32_t x = 0; x < newWidth; ++x)
        {
            const uint32_t xa = std::min(2 * x, width - 1);
            const uint32_t xb = std::min(2 * x + 1, width - 1);
            const uint32_t p[4] = {
                source[static_cast<size_t>(ya) * width + xa], source[static_cast<size_t>(ya) * width + xb],
                source[static_cast<size_t>(yb) * width + xa], source[static_cast<size_t>(yb) * width + xb]};
            uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                const uint32_t sum = PixelChannel(p[0], shift) + PixelChannel(p[1], shift) +
                                     PixelChannel(p[2], shift) + PixelChannel(p[3], shift);
                // Adding 2 rounds to nearest. Four channels of 255 give 1022 / 4 = 255, so no
                // channel spills into the next.
                pixel |= ((sum + 2) / 4) << shift;
            }
            result[static_cast<size_t>(y) * newWidth + x] = pixel;
        }
    }
    return result;
}

uint32_t NextPowerOfTwo(uint32_t value)
{
    // 0 and 1 give 1, 5 gives 8 and 8 stays 8. The second condition stops at the top bit, since
    // another shift would give 0 and loop forever; larger values therefore return 0x80000000,
    // which is below them.
    uint32_t power = 1;
    while (power < value && power < 0x80000000u)
        power <<= 1;
    return power;
}
