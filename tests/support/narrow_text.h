#pragma once

#include <string>

namespace hvr4test
{

// The text with each char16_t cut to a char: for texts known to be ASCII.
inline std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

} // namespace hvr4test
