#include "engine/graphics/hue_colour.h"

namespace
{

// One channel of the pure hue taken to the lightness and saturation, as a
// byte.
uint32_t Channel(float hueChannel, float saturation, float lightness)
{
    float c = hueChannel;
    if (lightness < 0.5f)
        c = 2.0f * lightness * c;
    else if (lightness > 0.5f)
        c = 2.0f * (lightness - 0.5f + (1.0f - lightness) * c);
    c = lightness * (1.0f - saturation) + saturation * c;
    // Inside the ranges c stays within 0 .. 1; outside them (or NaN) it is
    // held there instead of wrapping in the byte.
    if (!(c > 0.0f))
        return 0;
    if (c >= 1.0f)
        return 255;
    return static_cast<uint32_t>(c * 255.0f);
}

} // namespace

uint32_t HueToColour(float hue, float saturation, float lightness)
{
    // Sector bounds: the single-precision values of 1/6, 1/3, 1/2, 2/3, 5/6.
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    if (hue < 1.0f / 6.0f)
    {
        r = 1.0f;
        g = 6.0f * hue;
    }
    else if (hue < 1.0f / 3.0f)
    {
        r = (1.0f / 3.0f - hue) * 6.0f;
        g = 1.0f;
    }
    else if (hue < 0.5f)
    {
        g = 1.0f;
        b = (hue - 1.0f / 3.0f) * 6.0f;
    }
    else if (hue < 2.0f / 3.0f)
    {
        g = (2.0f / 3.0f - hue) * 6.0f;
        b = 1.0f;
    }
    else if (hue < 5.0f / 6.0f)
    {
        r = (hue - 2.0f / 3.0f) * 6.0f;
        b = 1.0f;
    }
    else
    {
        r = 1.0f;
        b = (1.0f - hue) * 6.0f;
    }
    return Channel(r, saturation, lightness) << 16 | Channel(g, saturation, lightness) << 8 |
           Channel(b, saturation, lightness);
}
