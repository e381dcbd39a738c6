#pragma once

#include <limits>

// A float NaN, for the tests of what the code makes of one.
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
