#pragma once

#include <string>
#include <string_view>

// The text in double quotes, as messages about files show names and values.
inline std::u16string Quoted(std::u16string_view text)
{
    std::u16string result = u"\"";
    result += text;
    result += u'"';
    return result;
}
