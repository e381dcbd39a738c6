/*
 * Copies text onto the end of out character by character, swapping those found in the list; the
 * first matching entry wins, and inserted replacements are not scanned again.
 */
#include "core/append_replacing.h"

void AppendReplacing(std::u16string& out, std::u16string_view text,
                     std::initializer_list<CMCharacterReplacement> replacements)
{
    for (char16_t c : text)
    {
        const CMCharacterReplacement* found = nullptr;
        for (const CMCharacterReplacement& replacement : replacements)
        {
            if (replacement.character == c)
            {
                found = &replacement;
                break;
            }
        }
        if (found != nullptr)
            out += found->replacement;
        else
            out += c;
    }
}
