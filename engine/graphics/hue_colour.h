#pragma once

#include <cstdint>

// The colour of the palette at a hue, saturation and lightness, each 0 .. 1:
// 0x00RRGGBB (no alpha byte). Lightness 0 is black, 0.5 the pure hue (at
// saturation 1), 1 white; saturation 0 gives the grey of that lightness.
// Values outside 0 .. 1 (and NaN) cannot carry a channel past 0 or 255.
uint32_t HueToColour(float hue, float saturation, float lightness);
