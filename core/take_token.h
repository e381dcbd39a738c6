#pragma once

#include <cstdint>
#include <string>

// Cuts the next token out of `text` at `position`: the text up to the next
// `separator`, or all the rest when none follows (or the separator is
// empty). Moves `position` past that separator, or to the end.
template <typename Char>
std::basic_string<Char> TakeToken(const std::basic_string<Char>& text, uint32_t& position,
                                  const std::basic_string<Char>& separator)
{
    const size_t found = separator.empty() ? std::basic_string<Char>::npos : text.find(separator, position);
    if (found == std::basic_string<Char>::npos)
    {
        std::basic_string<Char> rest = text.substr(position);
        position = static_cast<uint32_t>(text.size());
        return rest;
    }
    std::basic_string<Char> token = text.substr(position, found - position);
    position = static_cast<uint32_t>(found + separator.size());
    return token;
}
