#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CMLanguageTable;

// The texts a bib label's macros ("{number}", "{last-name@upper}" ...) stand
// for, by macro name, for one print of a bib.
using BibMacroTable = std::map<std::u16string, std::u16string>;

// A jumper's name as the bib prints it: spaces (U+0020 only) around it
// dropped, the words in between split at runs of spaces; the last word is the
// last name, the others are first names.
struct CMBibName
{
    std::vector<std::u16string> firstNames;
    std::u16string lastName;
    std::u16string fullName;
};
CMBibName SplitBibName(const std::u16string& name);

// The table for one jumper: "number" ("V1" for 0), "member" (empty for 0),
// "nation", "nation-full" (the country table's "CC-" + nation text, else the
// nation itself; no table counts as no text), "cup", "location", the braces
// and the name macros.
BibMacroTable MakeBibMacroTable(uint32_t number, uint32_t member, const std::u16string& name,
                                const std::u16string& nation, const std::u16string& location,
                                const std::u16string& cup, const CMLanguageTable* countryNames);

// Replaces every "{name}" or "{name@case}" by its text: "?" for a name the
// table lacks, the case word "upper" or "lower" converting the text with the
// game's case tables, any other case word appending "@?". Inserted texts are
// not expanded again; a "{" without a later "}" leaves the rest as it is.
std::u16string ExpandBibMacros(const std::u16string& text, const BibMacroTable& table);
