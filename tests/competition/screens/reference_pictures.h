#pragma once

#include <cstdint>

namespace screenstest
{

// The colour difference a pixel may have from its reference picture in
// tests/competition/screens/references.
inline constexpr uint32_t kPictureTolerance = 4;

} // namespace screenstest
