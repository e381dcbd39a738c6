#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/bitmap_font.h"
#include "gui/label.h"

// Where texts and the controls beside them lie, for the tests that catch a
// text cut off or covered by its neighbour at the sizes the screens are
// drawn at.
namespace hvr4test
{

// The sizes the screen tests draw at: the virtual screen's own 4:3, a
// smaller 4:3 display, whose letters round to other pixels, and a wide
// display.
struct DisplaySize
{
    uint32_t width;
    uint32_t height;
};
constexpr DisplaySize kDisplaySizes[] = {{1280, 960}, {1024, 768}, {1920, 1080}};

// Where a one-line label's text starts and ends across, in its parent's
// units, whatever its alignment: the caret before the first and after the
// last character.
inline std::pair<float, float> TextSpan(const CMLabel& label)
{
    const auto length = static_cast<uint32_t>(label.GetText().size());
    return {label.GetX() - label.MeasureText(0, 0).first, label.GetX() - label.MeasureText(length, 0).first};
}

// The least room, in units, between what is drawn of a text and a flag
// beside it (a nation code and its flag, a flag and a hill's size) that reads
// as a gap and not as touching.
constexpr float kFlagGap = 6.0f;

// Where a one-line label's glyph pictures are drawn across, in its parent's
// units: from the left edge of the first picture to the right edge of the
// last. Some letters' pictures reach to the caret after them ("R") or past it
// ("/"), so a neighbour that only clears the caret can still touch the ink.
inline std::pair<float, float> InkSpan(const CMLabel& label)
{
    const CMBitmapFont& font = *label.GetFont();
    const float k = label.GetTextSize() / font.GetSize();
    const float u = label.GetWindowManager()->GetRenderDevice()->GetHalfwayUiScale();
    const std::u16string& text = label.GetText();
    float left = label.GetX();
    float right = label.GetX();
    bool any = false;
    for (uint32_t i = 0; i < text.size(); ++i)
    {
        const CMFontGlyph* glyph = font.GetDrawnGlyph(text, i);
        if (glyph == nullptr)
            continue;
        const float caret = label.GetX() - label.MeasureText(i, 0).first;
        for (const auto& sprite : glyph->sprites)
        {
            // A blank's picture is empty.
            if (sprite->u2 <= sprite->u1)
                continue;
            const float start = caret - k * sprite->hx / u;
            const float end = start + (sprite->u2 - sprite->u1) * k / u;
            left = any ? std::min(left, start) : start;
            right = any ? std::max(right, end) : end;
            any = true;
        }
    }
    return {left, right};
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
