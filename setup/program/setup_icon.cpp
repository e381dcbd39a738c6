/*
 * Computes a small picture pixel by pixel from formulas instead of loading an image. Each pixel is
 * sampled at its centre, painted from back to front as sky, snow and figure, and then given an
 * alpha value that rounds the corners. Coordinates are in pixels with y growing downwards.
 */
#include "setup/program/setup_icon.h"

#include <algorithm>
#include <cmath>

namespace setup
{
namespace
{

constexpr uint32_t kSize = 48;

struct Colour
{
    float r, g, b;
};

Colour Mix(const Colour& a, const Colour& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// How much of the pixel lies inside a rounded square with corners of radius
// 9, softened over one pixel.
float Coverage(float x, float y)
{
    // Only the part of the offset beyond the straight edges counts, 15 pixels from the centre. At
    // the middle of the left edge (0.5, 24) the distance is 8.5 and the result 1; at the corner
    // (0.5, 0.5) it is about 12 and the result 0.
    const float radius = 9.0f;
    const float half = kSize * 0.5f;
    const float dx = std::max(std::fabs(x - half) - (half - radius), 0.0f);
    const float dy = std::max(std::fabs(y - half) - (half - radius), 0.0f);
    return std::clamp(radius + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
}

// The landing hill: steep under the jumper, flattening out at the right.
float HillTop(float x)
{
    // The height runs from 14 at the left edge through 36.5 in the middle to 44 at the right,
    // where the slope reaches zero.
    const float t = x / kSize;
    return 14.0f + 30.0f * (1.0f - (1.0f - t) * (1.0f - t));
}

// The jumper: a dark body leaning over skis held in a V.
bool IsJumper(float x, float y)
{
    const float bx = x - 17.0f;
    const float by = y - 13.0f;
    const bool body = std::fabs(by + bx * 0.35f) < 1.6f && bx > -5.0f && bx < 5.0f;
    const bool head = (x - 22.5f) * (x - 22.5f) + (y - 10.5f) * (y - 10.5f) < 4.0f;
    // Both skis start near (10, 16) and differ only in slope, so they spread apart to the right.
    const bool ski1 = std::fabs((y - 16.0f) - (x - 10.0f) * 0.15f) < 0.7f && x > 9.0f && x < 25.0f;
    const bool ski2 = std::fabs((y - 16.0f) - (x - 10.0f) * 0.45f) < 0.7f && x > 9.0f && x < 23.0f;
    return body || head || ski1 || ski2;
}

} // namespace

platform::gtk::Icon MakeSetupIcon()
{
    const Colour skyTop = {0.22f, 0.45f, 0.80f};
    const Colour skyBottom = {0.62f, 0.80f, 0.96f};
    const Colour snow = {0.95f, 0.97f, 1.0f};
    const Colour shade = {0.74f, 0.82f, 0.92f};
    const Colour jumper = {0.78f, 0.12f, 0.10f};

    platform::gtk::Icon icon;
    icon.width = kSize;
    icon.height = kSize;
    icon.rgba.resize(kSize * kSize * 4);
    for (uint32_t row = 0; row < kSize; ++row)
    {
        for (uint32_t column = 0; column < kSize; ++column)
        {
            const float x = column + 0.5f;
            const float y = row + 0.5f;
            Colour colour = Mix(skyTop, skyBottom, y / kSize);
            const float depth = y - HillTop(x);
            // Snow darkens evenly over the first 12 pixels below the surface and keeps the shade
            // colour from there on.
            if (depth > 0.0f)
                colour = Mix(snow, shade, std::clamp(depth / 12.0f, 0.0f, 1.0f));
            if (IsJumper(x, y))
                colour = jumper;
            // Rows are stored top first, four bytes a pixel; the colour is not multiplied by the
            // alpha.
            uint8_t* pixel = &icon.rgba[(row * kSize + column) * 4];
            pixel[0] = static_cast<uint8_t>(std::lround(colour.r * 255.0f));
            pixel[1] = static_cast<uint8_t>(std::lround(colour.g * 255.0f));
            pixel[2] = static_cast<uint8_t>(std::lround(colour.b * 255.0f));
            pixel[3] = static_cast<uint8_t>(std::lround(Coverage(x, y) * 255.0f));
        }
    }
    return icon;
}

} // namespace setup
