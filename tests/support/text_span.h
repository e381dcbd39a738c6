#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

#include "gui/label.h"

// Where texts and the controls beside them lie, for the tests that catch a
// text cut off or covered by its neighbour at the sizes the screens are
// drawn at.
namespace hvr4test
{

// The sizes the screen tests draw at: the virtual screen's own 4:3 and a
// wide display.
struct DisplaySize
{
    uint32_t width;
    uint32_t height;
};
constexpr DisplaySize kDisplaySizes[] = {{1280, 960}, {1920, 1080}};

// Where a one-line label's text starts and ends across, in its parent's
// units, whatever its alignment: the caret before the first and after the
// last character.
inline std::pair<float, float> TextSpan(const CMLabel& label)
{
    const auto length = static_cast<uint32_t>(label.GetText().size());
    return {label.GetX() - label.MeasureText(0, 0).first, label.GetX() - label.MeasureText(length, 0).first};
}

// WCAG's relative luminance of a pixel 0x..RRGGBB.
inline float Luminance(uint32_t pixel)
{
    const auto linear = [](uint32_t channel)
    {
        const float c = static_cast<float>(channel & 0xFFu) / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(pixel >> 16) + 0.7152f * linear(pixel >> 8) + 0.0722f * linear(pixel);
}

// The contrast ratio of two pixels, 1 (none) to 21 (black on white); a text
// reads well from 4.5 on.
inline float Contrast(uint32_t a, uint32_t b)
{
    const float la = Luminance(a);
    const float lb = Luminance(b);
    return la > lb ? (la + 0.05f) / (lb + 0.05f) : (lb + 0.05f) / (la + 0.05f);
}

} // namespace hvr4test
