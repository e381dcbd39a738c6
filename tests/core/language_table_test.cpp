/*
 * Checks how CMLanguageTable loads a language file and answers lookups. The loading tests register
 * XML bytes under a path in a MemoryReader, have the table load that path, then read back through
 * GetText, HasText and GetName. The tests for refused or broken files first load a known text,
 * which shows whether a failure empties the table or leaves it as it was. The last test loads the
 * country list from the source tree instead of a document written here.
 */
#include "core/language_table.h"

#include <gtest/gtest.h>

#include "tests/core/language_test_support.h"
#include "tests/core/xml_test_support.h"

namespace
{

using langtest::MemoryReader;
using xmltest::MessageOf;
using xmltest::U16;
using xmltest::U8;

const std::u16string kPath = u"Data Files\\Languages\\Test.lan";
// Has to equal the default version of Document, or the loads meant to succeed are refused.
const std::u16string kLanguageVersion = u"HVR4-1.13.0";

// Puts the given entries in a root element, after a UTF-8 byte order mark that the loader must
// accept. Nothing is escaped here, so callers write the entries as finished XML, with &amp; for an
// ampersand.
std::string Document(const std::string& strings, const std::string& version = "HVR4-1.13.0")
{
    return "\xEF\xBB\xBF<language version=\"" + version + "\" name=\"Testish\">\n" + strings +
           "</language>\n";
}

class LanguageTableTest : public ::testing::Test
{
protected:
    void Load(const std::string& bytes)
    {
        // Tests call this more than once with the same path and rely on the later bytes taking the
        // place of the earlier ones.
        reader.Add(kPath, bytes);
        table.Load(reader, kPath, kLanguageVersion);
    }

    // A table holding one text, to see what a failed load leaves.
    void LoadPrevious()
    {
        Load(Document("<string id=\"OLD\" content=\"old\"/>"));
        ASSERT_TRUE(table.HasText(u"OLD"));
    }

    MemoryReader reader;
    CMLanguageTable table;
};

TEST_F(LanguageTableTest, KnownKeysGiveTheirTextsAndOthersAnExclamationMark)
{
    // The bytes C3 A4 are UTF-8 for U+00E4, so the second entry also checks the conversion to
    // UTF-16.
    Load(Document("\t<string id=\"MMTIT\" content=\"Main menu\"/>\n"
                  "\t<string id=\"WC013\" content=\"Hill \xC3\xA4\"/>\n"));
    EXPECT_EQ(table.GetName(), u"Testish");
    EXPECT_EQ(table.GetText(u"MMTIT"), u"Main menu");
    EXPECT_EQ(table.GetText(u"WC013"), u"Hill \u00E4");
    EXPECT_TRUE(table.HasText(u"MMTIT"));
    // Keys match exactly, letter case included.
    EXPECT_EQ(table.GetText(u"mmtit"), u"!");
    EXPECT_FALSE(table.HasText(u"mmtit"));
    // A missing key gives the same result as a text that is really "!", so only HasText can tell
    // them apart.
    EXPECT_EQ(table.GetText(u"NONE"), u"!");
    EXPECT_EQ(table.GetText(u""), u"!");
}

TEST_F(LanguageTableTest, BarIsALineBreakAndCurrencySignABar)
{
    // C2 A4 is the currency sign in UTF-8. It followed by a bar must give a bar and one line
    // break: turning currency signs into bars first and then bars into breaks would give two
    // breaks. One literal is split before its b because a hex escape would take that letter in as
    // another digit.
    const struct
    {
        const char* content; // as written in the file
        const char16_t* text;
    } cases[] = {
        {"one|two", u"one\ntwo"},
        {"a\xC2\xA4"
         "b",
         u"a|b"},
        {"\xC2\xA4|", u"|\n"},
        {"||", u"\n\n"},
        {"&amp;&quot;&lt;", u"&\"<"},
        {"", u""},
    };
    std::string strings;
    for (size_t i = 0; i < std::size(cases); ++i)
        strings += "<string id=\"K" + std::to_string(i) + "\" content=\"" + cases[i].content + "\"/>\n";
    Load(Document(strings));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(table.GetText(U16("K" + std::to_string(i))), cases[i].text) << cases[i].content;
    // K5 is the entry with empty content: it counts as present, although its text is empty.
    EXPECT_TRUE(table.HasText(u"K5"));
}

TEST_F(LanguageTableTest, LaterEntryOfAnIdWins)
{
    Load(Document("<string id=\"OK\" content=\"first\"/><string id=\"OK\" content=\"second\"/>"));
    EXPECT_EQ(table.GetText(u"OK"), u"second");
}

TEST_F(LanguageTableTest, OtherChildrenAreIgnored)
{
    // The element name must match as a whole, so "strings" is passed over. Only direct children of
    // the root count: B is read, the entry nested in it is not.
    Load(Document("<!-- note --> words <strings id=\"A\" content=\"no\"/>"
                  "<string id=\"B\" content=\"yes\"><string id=\"C\" content=\"nested\"/></string>"));
    EXPECT_FALSE(table.HasText(u"A"));
    EXPECT_EQ(table.GetText(u"B"), u"yes");
    EXPECT_FALSE(table.HasText(u"C"));
}

TEST_F(LanguageTableTest, LoadReplacesEarlierTexts)
{
    LoadPrevious();
    Load(Document("<string id=\"NEW\" content=\"new\"/>"));
    EXPECT_FALSE(table.HasText(u"OLD"));
    EXPECT_EQ(table.GetText(u"NEW"), u"new");
}

TEST_F(LanguageTableTest, OtherVersionIsRefusedAndLeavesTheTableEmpty)
{
    LoadPrevious();
    reader.Add(kPath, Document("<string id=\"A\" content=\"a\"/>", "HVR4-1.12.3"));
    // The version is checked before any entry is read, but the earlier texts and the name are
    // already gone when the exception arrives.
    EXPECT_EQ(MessageOf<CMExceptionInvalidVersion>([&] { table.Load(reader, kPath, kLanguageVersion); }),
              "Invalid version: " + U8(kPath));
    EXPECT_FALSE(table.HasText(u"OLD"));
    EXPECT_FALSE(table.HasText(u"A"));
    EXPECT_EQ(table.GetName(), u"");
}

TEST_F(LanguageTableTest, OtherRootIsRefusedAndLeavesTheTableEmpty)
{
    LoadPrevious();
    // Version and name are valid here, so the root's element name is the only ground for refusal.
    reader.Add(kPath, "<case version=\"HVR4-1.13.0\" name=\"x\"><string id=\"A\" content=\"a\"/></case>");
    EXPECT_EQ(MessageOf<CMExceptionInvalidFile>([&] { table.Load(reader, kPath, kLanguageVersion); }),
              "Invalid file: " + U8(kPath));
    EXPECT_FALSE(table.HasText(u"OLD"));
    EXPECT_FALSE(table.HasText(u"A"));
}

TEST_F(LanguageTableTest, UnreadableOrBrokenFileKeepsThePreviousTexts)
{
    // Reading and parsing come before the table is cleared. A failure in either leaves the old
    // texts and name, unlike a wrong version or root.
    LoadPrevious();
    EXPECT_EQ(
        MessageOf<CMExceptionFileNotFound>([&] { table.Load(reader, u"missing.lan", kLanguageVersion); }),
        "File not found:\nmissing.lan");
    EXPECT_TRUE(table.HasText(u"OLD"));

    reader.Add(u"broken.lan", "<language version=\"HVR4-1.13.0\" name=\"x\"><string id=\"A\"");
    const std::string message =
        MessageOf<CMExceptionInvalidFile>([&] { table.Load(reader, u"broken.lan", kLanguageVersion); });
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // detail after the line break is left open.
    EXPECT_EQ(message.rfind("Invalid file: broken.lan\n", 0), 0u) << message;
    EXPECT_TRUE(table.HasText(u"OLD"));
    EXPECT_EQ(table.GetName(), u"Testish");
}

TEST_F(LanguageTableTest, MissingAttributeThrowsAndKeepsTheTextsReadBefore)
{
    // Entries are stored as they are met. B has no content and stops the load, so A stays and C is
    // never reached.
    reader.Add(
        kPath,
        Document("<string id=\"A\" content=\"a\"/><string id=\"B\"/><string id=\"C\" content=\"c\"/>"));
    EXPECT_NE(MessageOf<CMExceptionXMLMissingAttribute>([&] { table.Load(reader, kPath, kLanguageVersion); }),
              "<no exception>");
    EXPECT_EQ(table.GetText(u"A"), u"a");
    EXPECT_FALSE(table.HasText(u"B"));
    EXPECT_FALSE(table.HasText(u"C"));

    // These lack, in turn, the root's name, the root's version and an entry's id.
    for (const char* document :
         {"<language version=\"HVR4-1.13.0\"/>", "<language name=\"x\"/>",
          "<language version=\"HVR4-1.13.0\" name=\"x\"><string content=\"c\"/></language>"})
    {
        reader.Add(kPath, document);
        EXPECT_NE(
            MessageOf<CMExceptionXMLMissingAttribute>([&] { table.Load(reader, kPath, kLanguageVersion); }),
            "<no exception>")
            << document;
    }
}

TEST_F(LanguageTableTest, ClearRemovesEverything)
{
    LoadPrevious();
    table.Clear();
    EXPECT_FALSE(table.HasText(u"OLD"));
    EXPECT_EQ(table.GetText(u"OLD"), u"!");
    EXPECT_EQ(table.GetName(), u"");
}

TEST_F(LanguageTableTest, LanguageKeyReturnsTheKeyItself)
{
    // The constexpr variable makes the compiler prove that LanguageKey works in a constant
    // expression.
    static constexpr const char16_t* key = LanguageKey(u"MMTIT");
    EXPECT_EQ(std::u16string(key), u"MMTIT");
}

TEST(CountryTable, ArchiveEntryLoadsWithItsVersion)
{
    MemoryReader reader;
    // The table asks for the archive path with a backslash, while the file on disk is found with
    // slashes.
    reader.Add(u"Language\\countries.xml", langtest::ReadSourceFile("data/archive/Language/countries.xml"));
    CMLanguageTable countries;
    // The country list has a version of its own, older than that of the language files. The same
    // bytes are refused below when the language version is asked for.
    countries.Load(reader, u"Language\\countries.xml", u"HVR4-1.12.3");
    EXPECT_EQ(countries.GetText(u"CC-FIN"), u"Finland");
    EXPECT_EQ(countries.GetText(u"CC-SUI"), u"Switzerland");
    EXPECT_EQ(countries.GetText(u"CC-GER"), u"Germany");
    EXPECT_EQ(countries.GetText(u"CC-fin"), u"!");
    EXPECT_THROW(countries.Load(reader, u"Language\\countries.xml", u"HVR4-1.13.0"),
                 CMExceptionInvalidVersion);
}

} // namespace
