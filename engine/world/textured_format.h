#pragma once

#include <cstdint>

// The vertex format of the textured batches of the sky and the clouds:
// position, diffuse colour and one texture set.
inline constexpr uint32_t kTexturedFormat = 0x142;
