#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// A character and the text that stands for it.
struct CMCharacterReplacement
{
    char16_t character;
    std::u16string_view replacement;
};

// Appends `text` to `out` with every character that has a replacement
// written as that replacement: the one-pass form of escaping and unescaping
// by character, which stays correct when a replacement holds another
// replaced character.
void AppendReplacing(std::u16string& out, std::u16string_view text,
                     std::initializer_list<CMCharacterReplacement> replacements);
