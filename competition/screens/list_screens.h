#pragma once

#include <string>

#include "gui/label.h"
#include "gui/widget_sheet.h"

// What the season's list screens share.

// The pitch of the rows of their lists.
inline constexpr float kRowStep = 30.0f;

// A caption in 0xFFFF77 at size 24 of the default font, left-aligned at x
// (right-aligned when `right`).
inline CMLabel* YellowLabel(CMWindowManager* windowManager, float x, float y, const std::u16string& text,
                            bool right)
{
    return new CMLabel(windowManager, x, y, text, kDefaultFont, 24.0f, 0xFFFF77u, 1.0f, 1.0f, right ? 2u : 0u,
                       0, -1.0f, -1.0f);
}
