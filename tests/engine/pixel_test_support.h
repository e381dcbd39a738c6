#pragma once

#include <cstdint>

// What the pixel tests of the engine, which draw with OpenGL and read the
// back buffer, have in common.
namespace gfxtest
{

// How far each colour channel of a read-back pixel may stray from the
// reference image's.
inline constexpr uint32_t kTolerance = 2;

// The colour the back buffer is cleared to behind the drawings.
inline constexpr uint32_t kBackground = 0xFF203040u;

} // namespace gfxtest
