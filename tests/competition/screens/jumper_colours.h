#pragma once

#include <cstdint>

namespace screenstest
{

// The colours the screens show jumpers' names in: a computer's jumper and a
// person's.
inline constexpr uint32_t kCpu = 0xFFFF77u;
inline constexpr uint32_t kPerson = 0xCCFFFFu;

} // namespace screenstest
