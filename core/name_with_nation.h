#pragma once

#include <string>

// A name and a three-letter nation code taken from one text, the way ski
// jumpers and teams are named by their files: "Anna Berg-FIN". The text is a
// file-name stem, so it is decoded first (DecodeFileName); the code is the
// part after the last "-" when exactly three characters follow it.
class CMNameWithNation
{
public:
    // Splits at once:
    // - "name-abc" gives the name "name" and the code "ABC" (upper-cased with
    //   the upper-case table when one is loaded);
    // - "name-" gives the name "name" and no code;
    // - anything else (no "-", or not three characters after the last one)
    //   is all name and no code.
    explicit CMNameWithNation(const std::u16string& text);
    virtual ~CMNameWithNation() = default;

    // The decoded name.
    const std::u16string& GetName() const { return m_name; }
    // Empty or exactly three characters.
    const std::u16string& GetNation() const { return m_nation; }
    // The text as given, still in file-name form: the item's identifier.
    const std::u16string& GetText() const { return m_text; }

private:
    std::u16string m_name;
    std::u16string m_nation;
    std::u16string m_text;
};
