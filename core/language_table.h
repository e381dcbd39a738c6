#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/file_reader.h"

// Interface texts of one language by key ("MMTIT", "WC013", "CC-FIN" ...).
// The window manager owns the table of the chosen language; the bib renderer
// keeps a second one with the country names.
//
// Code names a key as a u"..." literal that is the whole argument of
// GetText, HasText or LanguageKey; the language-key test finds every such
// literal in the sources and requires a text for it in
// data/languages/English.txt. Keys built from parts at run time (a prefix and
// a nation code, a prefix and a number) are invisible to it: their texts are
// added by hand.
class CMLanguageTable
{
public:
    CMLanguageTable();
    virtual ~CMLanguageTable();

    // Reads a language document ("language" root whose "version" must equal
    // `version`, "string" children with "id" and "content") through `reader`.
    // A file that cannot be read or parsed throws and keeps the old texts;
    // another root throws CMExceptionInvalidFile, another version
    // CMExceptionInvalidVersion, both leaving the table empty. In "content"
    // "|" becomes a line break and "¤" a literal "|"; a repeated id takes the
    // later text.
    void Load(CMFileReader& reader, const std::u16string& path, const std::u16string& version);

    // The text of the key, or "!" when there is none. The reference stays
    // valid until the table is loaded again or cleared.
    const std::u16string& GetText(std::u16string_view key) const;
    bool HasText(std::u16string_view key) const;
    void Clear();

    // The display name of the language from the file.
    const std::u16string& GetName() const { return m_name; }

private:
    std::map<std::u16string, std::u16string, std::less<>> m_texts;
    std::u16string m_name;
};

// Marks a key that code keeps before asking for its text (in a table of
// buttons, say), so that the language-key test sees it. Returns the key.
constexpr const char16_t* LanguageKey(const char16_t* key)
{
    return key;
}
