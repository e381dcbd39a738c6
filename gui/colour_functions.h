#pragma once

#include <cstdint>

// Colours derived from a 0xRRGGBB colour for rows and highlights. Both results
// have a top byte of 0.

// Each channel + 80, saturated at 255.
uint32_t MakeColourBrighter(uint32_t colour);

// Each channel x factor, truncated toward zero and kept within 0 .. 255 (a
// negative or not-a-number factor gives 0).
uint32_t ScaleColour(uint32_t colour, float factor);
