/*
 * Orders two strings by their first differing unit, or by length when one is a prefix of the
 * other; equal strings give false either way round.
 */
#include "gui/string_order.h"

#include <algorithm>
#include <cstdint>

bool WStringLess(std::u16string a, std::u16string b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
    {
        if (a[i] != b[i])
            return static_cast<uint16_t>(a[i]) < static_cast<uint16_t>(b[i]);
    }
    return a.size() < b.size();
}

bool StringLessNoCase(std::string a, std::string b)
{
    const auto fold = [](char c)
    {
        // Unsigned, since a signed char would put bytes above 0x7F before the letters.
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
    };
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
    {
        if (fold(a[i]) != fold(b[i]))
            return fold(a[i]) < fold(b[i]);
    }
    return a.size() < b.size();
}
