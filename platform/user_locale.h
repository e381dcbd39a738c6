#pragma once

#include <string>

namespace platform
{

// The territory of the user's locale as its two capital letters ("CH" for
// "de_CH.UTF-8"): from the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty. Empty when that name has no territory ("C", "POSIX") or
// none is set.
std::string GetUserTerritory();

} // namespace platform
