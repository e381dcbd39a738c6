#pragma once

#include <cstdint>

// The text colours of the offline competition screens.

// A jumper or a team a player controls.
inline constexpr uint32_t kPlayerColour = 0xCCFFFFu;
// A jumper the computer controls.
inline constexpr uint32_t kCpuColour = 0xFFFF77u;
// A team's line on the team sheets.
inline constexpr uint32_t kTeamColour = 0xFFFFB2u; // ScaleColour(0xFFFF77, 1.5)
