#pragma once

#include <cstdint>

// One step of the game's generator (CMRandom) takes its state s to
// kRandomMultiplier x s + 1 (mod 2^32).
inline constexpr uint32_t kRandomMultiplier = 134775813u;
