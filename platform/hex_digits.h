#pragma once

#include <cstdint>
#include <string>

namespace platform
{

// The value of one hexadecimal digit of either case, or -1 for any other
// character, so that a reader can stop at the first character that is none.
inline int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Appends the low `digits` hexadecimal digits of the value, upper case and
// most significant first.
inline void AppendHexDigits(std::string& text, uint32_t value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        text.push_back(kDigits[(value >> shift) & 15]);
}

} // namespace platform
