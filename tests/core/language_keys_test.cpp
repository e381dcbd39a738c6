// Checks the English language source data/languages/English.txt and that it
// has a text for every language key the code names.
//
// The pattern code must use for a key: a u"..." literal that is the whole
// argument of GetText, HasText or LanguageKey, such as GetText ( u"BACK" )
// without the blanks. A literal followed by more than the closing parenthesis
// (a prefix joined to a code, say) is not a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/language_table.h"
#include "tests/core/language_test_support.h"
#include "tests/core/xml_test_support.h"

namespace
{

using langtest::MemoryReader;
using xmltest::U16;

// The folders of the game and setup sources.
const char* const kSourceFolders[] = {"core",     "engine",   "gui",         "hill",    "jumpers", "jump",
                                      "frontend", "practice", "competition", "records", "online",  "setup"};

struct KeyUse
{
    std::string key;
    std::string where; // file:line
};

// Plain ASCII ranges, so the result does not depend on the locale and bytes of multi-byte UTF-8
// characters do not count. IsKey builds on this and also allows "-".
bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Every key literal of a source text, with its line.
std::vector<std::pair<std::string, size_t>> FindKeys(const std::string& text)
{
    std::vector<std::pair<std::string, size_t>> keys;
    // Never moves pos beyond text.size(). Line breaks count as blanks, so a call may be spread
    // over several lines.
    auto skipBlanks = [&text](size_t& pos)
    {
        while (pos < text.size() &&
               (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
    };
    // The outer loop goes by function name, so the result is grouped by name and follows the text
    // only within a group.
    for (const std::string name : {"GetText", "HasText", "LanguageKey"})
    {
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
        {
            // The name must not be the tail of a longer identifier: MyGetText is passed over,
            // while table.GetText and table->GetText are taken.
            if (at > 0 && IsIdentifierChar(text[at - 1]))
                continue;
            size_t pos = at + name.size();
            skipBlanks(pos);
            // A longer name such as GetTextA stops here, because an "A" and not a parenthesis
            // follows.
            if (pos >= text.size() || text[pos] != '(')
                continue;
            ++pos;
            skipBlanks(pos);
            // At the end of the text pos equals text.size(), which compare still accepts and
            // answers with a mismatch; only a greater position would throw.
            if (text.compare(pos, 2, "u\"") != 0)
                continue;
            const size_t start = pos + 2;
            const size_t end = text.find('"', start);
            if (end == std::string::npos)
                continue;
            pos = end + 1;
            skipBlanks(pos);
            // Rejects a literal that is only part of the argument, such as u"CC-" + nation, since
            // the full key is not known from the source.
            if (pos >= text.size() || text[pos] != ')')
                continue;
            // The line is that of the function name. When the literal stands on a later line, the
            // report still points to the start of the call.
            const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + at, '\n'));
            keys.emplace_back(text.substr(start, end - start), line);
        }
    }
    return keys;
}

std::vector<KeyUse> KeysUsedInSources()
{
    namespace fs = std::filesystem;
    std::vector<KeyUse> uses;
    const fs::path root = langtest::SourceDir();
    for (const char* folder : kSourceFolders)
    {
        if (!fs::is_directory(root / folder))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder))
        {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() ||
                (extension != ".cpp" && extension != ".h" && extension != ".hpp" && extension != ".inl"))
                continue;
            // ReadSourceFile takes paths relative to the source folder, and the same short path
            // goes into the report.
            const std::string relative = fs::relative(entry.path(), root).string();
            for (const auto& [key, line] : FindKeys(langtest::ReadSourceFile(relative)))
                uses.push_back({key, relative + ":" + std::to_string(line)});
        }
    }
    return uses;
}

// The parsed English source: texts by key, and every problem found.
struct LanguageSource
{
    std::string name;
    std::map<std::string, std::string> texts;
    std::vector<std::string> countryKeys; // in file order
    std::vector<std::string> problems;
};

bool IsKey(const std::string& key)
{
    if (key.empty())
        return false;
    for (char c : key)
    {
        if (!IsIdentifierChar(c) && c != '-')
            return false;
    }
    return true;
}

// Converts to UTF-16 and back. Malformed bytes either make a conversion throw or do not come back
// the same, and both count as invalid.
bool IsValidUtf8(const std::string& text)
{
    try
    {
        return hvr4test::U8(U16(text)) == text;
    }
    catch (...)
    {
        return false;
    }
}

// Collects every problem instead of stopping at the first, so one test run shows all the lines to
// correct. Line numbers in the messages start at 1.
LanguageSource ParseLanguageSource(const std::string& bytes)
{
    LanguageSource source;
    std::vector<std::string> lines;
    std::stringstream stream(bytes);
    // A line feed at the end of the file gives no extra empty line. A carriage return stays in the
    // line, where the check below finds it.
    for (std::string line; std::getline(stream, line, '\n');)
        lines.push_back(line);
    // "@name" and the tab are 6 characters, so a first line of exactly 6 has no name.
    if (lines.empty() || lines[0].rfind("@name\t", 0) != 0 || lines[0].size() == 6)
        source.problems.push_back("line 1: must be \"@name\", a tab and the language's name");
    else
        source.name = lines[0].substr(6);
    for (size_t i = 1; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        // This problem and bad UTF-8 do not end the work on the line. Its key is still stored, so
        // it is not reported a second time as missing from the language.
        if (line.find('\r') != std::string::npos)
            source.problems.push_back(where + "carriage return (write plain line feeds)");
        if (!IsValidUtf8(line))
            source.problems.push_back(where + "not UTF-8");
        // The test for an empty line must come first, because the other one reads the first
        // character.
        if (line.empty() || line[0] == '#')
            continue;
        // A tab at the very start gives an empty key, which IsKey refuses.
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
        {
            source.problems.push_back(where + "no tab between key and text");
            continue;
        }
        const std::string key = line.substr(0, tab);
        if (!IsKey(key))
        {
            source.problems.push_back(where + "bad key \"" + key +
                                      "\" (letters, digits, \"-\" and \"_\" only)");
            continue;
        }
        // The text may be empty: "EMPTY" followed by a tab is a valid line with the text "".
        const std::string text = line.substr(tab + 1);
        if (text.find('\t') != std::string::npos)
            source.problems.push_back(where + "a second tab in the text of " + key);
        // emplace does not replace, so the first text of a key stands and a repeat is only
        // reported. The else keeps a repeated country key from entering countryKeys twice.
        if (!source.texts.emplace(key, text).second)
            source.problems.push_back(where + "duplicate key " + key);
        else if (key.rfind("CC-", 0) == 0)
            source.countryKeys.push_back(key);
    }
    return source;
}

LanguageSource EnglishSource()
{
    return ParseLanguageSource(langtest::ReadSourceFile("data/languages/English.txt"));
}

std::string Joined(const std::vector<std::string>& lines)
{
    // Each entry starts with a line break, so the list stands below the message it is appended to.
    std::string all;
    for (const std::string& line : lines)
        all += "\n  " + line;
    return all;
}

TEST(LanguageKeys, FinderTakesOnlyWholeLiteralArguments)
{
    const std::string code = "a = table.GetText(u\"MMTIT\");\n"
                             "b = table->HasText( u\"CC-FIN\" ) && GetText(\n"
                             "    u\"WC013\"\n"
                             ");\n"
                             "{LanguageKey(u\"BACK\"), 4},\n"
                             "GetText(u\"CC-\" + nation); GetText(key); label.GetText();\n"
                             "MyGetText(u\"NOPE1\"); SetText(u\"NOPE2\"); GetTextA(u\"NOPE3\");\n";
    const std::vector<std::pair<std::string, size_t>> expected = {
        {"MMTIT", 1}, {"WC013", 2}, {"CC-FIN", 2}, {"BACK", 5}};
    EXPECT_EQ(FindKeys(code), expected);
}

TEST(LanguageKeys, ParserReportsEveryMalformedLine)
{
    const LanguageSource source = ParseLanguageSource("@name\tTest\n"
                                                      "# comment\n"
                                                      "\n"
                                                      "OK\tOkay\n"
                                                      "EMPTY\t\n"
                                                      "NOTAB text\n"
                                                      "BAD KEY\ttext\n"
                                                      "\ttext\n"
                                                      "OK\tagain\n"
                                                      "CR\ttext\r\n"
                                                      "TABS\ta\tb\n"
                                                      "UTF\t\xC3\n");
    EXPECT_EQ(source.name, "Test");
    EXPECT_EQ(source.texts.at("OK"), "Okay");
    EXPECT_EQ(source.texts.at("EMPTY"), "");
    const std::vector<std::string> expected = {
        "line 6: no tab between key and text",
        "line 7: bad key \"BAD KEY\" (letters, digits, \"-\" and \"_\" only)",
        "line 8: bad key \"\" (letters, digits, \"-\" and \"_\" only)",
        "line 9: duplicate key OK",
        "line 10: carriage return (write plain line feeds)",
        "line 11: a second tab in the text of TABS",
        "line 12: not UTF-8",
    };
    EXPECT_EQ(source.problems, expected);
    // The only line is taken as the name line and refused there; it is not read as a key as well.
    EXPECT_FALSE(ParseLanguageSource("OK\tOkay\n").problems.empty());
}

TEST(LanguageKeys, EnglishSourceIsWellFormed)
{
    const LanguageSource english = EnglishSource();
    EXPECT_EQ(english.name, "English");
    EXPECT_TRUE(english.problems.empty()) << "data/languages/English.txt:" << Joined(english.problems);
}

TEST(LanguageKeys, EveryKeyUsedInTheCodeHasAnEnglishText)
{
    const LanguageSource english = EnglishSource();
    std::vector<std::string> missing;
    // Gathers all missing keys before the check, so that one failure lists every place that needs
    // a text.
    for (const KeyUse& use : KeysUsedInSources())
    {
        if (english.texts.count(use.key) == 0)
            missing.push_back(use.where + ": " + use.key);
    }
    EXPECT_TRUE(missing.empty())
        << "Keys without a text in data/languages/English.txt (add a line \"KEY<TAB>text\"):"
        << Joined(missing);
}

// Every nation code read through "CC-" keys: three capital letters, named alike
// in the language file and the archive's country table.
TEST(LanguageKeys, CountryTableHoldsTheEnglishCountryNames)
{
    const LanguageSource english = EnglishSource();
    // With no country keys the loops below would check nothing and pass.
    ASSERT_FALSE(english.countryKeys.empty());
    std::set<std::string> codes;
    for (const std::string& key : english.countryKeys)
    {
        // "CC-" and a code of three letters make 6 characters; the letters start at index 3.
        EXPECT_EQ(key.size(), 6u) << key;
        for (size_t i = 3; i < key.size(); ++i)
            EXPECT_TRUE(key[i] >= 'A' && key[i] <= 'Z') << key;
        EXPECT_FALSE(english.texts.at(key).empty()) << key;
        codes.insert(key.substr(3));
    }
    for (const char* code :
         {"FIN", "NOR", "AUT", "GER", "SUI", "SLO", "JPN", "POL", "USA", "NEP", "MIX", "HKG"})
        EXPECT_EQ(codes.count(code), 1u) << code;

    const std::string countriesFile = langtest::ReadSourceFile("data/archive/Language/countries.xml");
    MemoryReader reader;
    reader.Add(u"Language\\countries.xml", countriesFile);
    CMLanguageTable countries;
    countries.Load(reader, u"Language\\countries.xml", u"HVR4-1.12.3");
    EXPECT_EQ(countries.GetName(), U16(english.name));
    size_t entries = 0;
    // Counts the entries in the raw file, because the loop over the English keys below would not
    // notice a country that only the XML file has. The blank after "string" keeps longer tag names
    // out of the count.
    for (size_t at = countriesFile.find("<string "); at != std::string::npos;
         at = countriesFile.find("<string ", at + 1))
        ++entries;
    EXPECT_EQ(entries, english.countryKeys.size()) << "run tools/gen_countries.py";
    for (const std::string& key : english.countryKeys)
    {
        std::u16string text;
        for (char16_t c : U16(english.texts.at(key)))
            text += c == u'|' ? u'\n' : c == u'\u00A4' ? u'|' : c;
        EXPECT_EQ(countries.GetText(U16(key)), text) << key << ": run tools/gen_countries.py";
    }
}

} // namespace
