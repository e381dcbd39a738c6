/*
 * Prepares the texts behind bib macros and puts them into a label's text. MakeBibMacroTable
 * gathers the values for one jumper, taking the name apart with SplitBibName, and ExpandBibMacros
 * scans a text once from left to right, looking each braced name up in that table. Expanding does
 * not change the table, so one table can serve several labels.
 */
#include "jumpers/bib_macros.h"

#include "core/case_table.h"
#include "core/language_table.h"
#include "core/text_conversion.h"

namespace
{

std::u16string JoinWithSpaces(const std::vector<std::u16string>& words)
{
    std::u16string joined;
    for (const std::u16string& word : words)
    {
        if (!joined.empty())
            joined += u' ';
        joined += word;
    }
    return joined;
}

std::u16string ConvertCase(const CMCaseTable* table, const std::u16string& text)
{
    // Without the game's tables the text stays as it is.
    return table != nullptr ? table->Convert(text) : text;
}

} // namespace

CMBibName SplitBibName(const std::u16string& name)
{
    CMBibName result;
    const size_t first = name.find_first_not_of(u' ');
    // An empty name, or one of spaces alone, leaves all the fields empty.
    if (first == std::u16string::npos)
        return result;
    const size_t last = name.find_last_not_of(u' ');
    result.fullName = name.substr(first, last - first + 1);
    std::vector<std::u16string> words;
    size_t start = 0;
    while (start < result.fullName.size())
    {
        size_t end = result.fullName.find(u' ', start);
        if (end == std::u16string::npos)
            end = result.fullName.size();
        // Two spaces in a row give an empty piece, which is skipped here, though fullName keeps
        // both spaces.
        if (end > start)
            words.push_back(result.fullName.substr(start, end - start));
        start = end + 1;
    }
    // The trimmed name starts with a non-space, so there is at least one word to take. A single
    // word becomes the last name and leaves no first names.
    result.lastName = words.back();
    words.pop_back();
    result.firstNames = std::move(words);
    return result;
}

BibMacroTable MakeBibMacroTable(uint32_t number, uint32_t member, const std::u16string& name,
                                const std::u16string& nation, const std::u16string& location,
                                const std::u16string& cup, const CMLanguageTable* countryNames)
{
    BibMacroTable table;
    table[u"number"] = number == 0 ? u"V1" : UnsignedToText(number);
    table[u"member"] = member == 0 ? u"" : UnsignedToText(member);
    table[u"nation"] = nation;
    const std::u16string countryKey = u"CC-" + nation;
    table[u"nation-full"] = countryNames != nullptr && countryNames->HasText(countryKey)
                                ? countryNames->GetText(countryKey)
                                : nation;
    table[u"cup"] = cup;
    table[u"location"] = location;
    // These let a label print real braces, which could not be written directly around a word
    // without being read as a macro.
    table[u"left-brace"] = u"{";
    table[u"right-brace"] = u"}";

    const CMBibName parts = SplitBibName(name);
    table[u"first-names"] = JoinWithSpaces(parts.firstNames);
    std::vector<std::u16string> initials;
    // A one-letter name gets no full stop: first names A and Bc give "A B.".
    for (const std::u16string& firstName : parts.firstNames)
        initials.push_back(firstName.substr(0, 1) + (firstName.size() > 1 ? u"." : u""));
    table[u"first-name-initials"] = JoinWithSpaces(initials);
    table[u"last-name"] = parts.lastName;
    table[u"full-name"] = parts.fullName;
    return table;
}

std::u16string ExpandBibMacros(const std::u16string& text, const BibMacroTable& table)
{
    // Built piece by piece: an inserted text is never looked at again.
    std::u16string result;
    size_t position = 0;
    for (;;)
    {
        // Without an opening brace close is npos as well, so the single test below covers both a
        // missing "{" and an unclosed one.
        const size_t open = text.find(u'{', position);
        const size_t close = open == std::u16string::npos ? open : text.find(u'}', open + 1);
        if (close == std::u16string::npos)
        {
            result.append(text, position, std::u16string::npos);
            return result;
        }
        result.append(text, position, open - position);
        const std::u16string inside = text.substr(open + 1, close - open - 1);
        // "{last-name@upper}" splits into "last-name" and "upper". Without "@" the macro is the
        // whole inside, and an empty case word leaves the value as it is.
        const size_t at = inside.find(u'@');
        const std::u16string macro = inside.substr(0, at);
        const std::u16string caseWord = at == std::u16string::npos ? u"" : inside.substr(at + 1);
        auto found = table.find(macro);
        // An unknown macro still goes through the case step, so "{x@y}" becomes "?@?" when the
        // table lacks x.
        std::u16string value = found != table.end() ? found->second : u"?";
        if (caseWord == u"upper")
            value = ConvertCase(gUpperCaseTable, value);
        else if (caseWord == u"lower")
            value = ConvertCase(gLowerCaseTable, value);
        else if (!caseWord.empty())
            value += u"@?";
        result += value;
        // The next search starts after the closing brace, so each round moves on and the loop
        // ends.
        position = close + 1;
    }
}
