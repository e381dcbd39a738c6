#pragma once

#include <cstdint>

// The colour of the widgets' text, 0xRRGGBB.
inline constexpr uint32_t kTextColour = 0xFFFF77u;
