#pragma once

#include <string>

// The ordering rules of sorted tables, sets and maps.

// Ordinal: code units compared as unsigned 16-bit numbers, the first
// difference decides, a shorter string that is a prefix of the other first.
// No case folding, no locale.
bool WStringLess(std::u16string a, std::u16string b);
// Case-insensitive for the letters A-Z only; other bytes compare unsigned.
bool StringLessNoCase(std::string a, std::string b);

// The comparator of ordered containers keyed by wide text.
struct CMWStringLess
{
    bool operator()(const std::u16string& a, const std::u16string& b) const { return WStringLess(a, b); }
};
