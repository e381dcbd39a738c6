#pragma once

#include <string>
#include <vector>

// Decides whether a list row matches what the player typed into a filter box.
// The filter text is cut at spaces into words; a row matches when every
// filter word matches a word of one of the row's texts: a plain filter word
// the beginning of a text word, a word starting with "*" the rest of it
// anywhere inside a text word. Case is ignored through gLowerCaseTable (with
// no table loaded, texts are compared as they are).
class CMSearchFilter
{
public:
    explicit CMSearchFilter(const std::u16string& filterText);
    virtual ~CMSearchFilter();

    // Up to five texts of a row; absent ones are null. An empty filter
    // matches every row.
    bool Matches(const char16_t* text1, const char16_t* text2 = nullptr, const char16_t* text3 = nullptr,
                 const char16_t* text4 = nullptr, const char16_t* text5 = nullptr) const;

private:
    std::vector<std::u16string> m_words; // lower-cased, in the order typed
};
