/*
 * Checks CMCaseTable, which converts text by replacing single UTF-16 units with strings read from
 * an XML entry. Load merges the entries of a file into the table, either through a given reader or
 * from the pack in gResourcePack, and Convert then looks up each unit. The tests start with small
 * files in memory, go on to the committed tables, and end with the byte layout of the committed
 * data files. gResourcePack is global, so tests that change it put the former pointer back.
 */
#include "core/case_table.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/file_globals.h"
#include "core/resource_pack.h"
#include "core/xml_file.h"
#include "tests/core/language_test_support.h"
#include "tests/core/xml_test_support.h"

namespace
{

using langtest::MemoryReader;
using xmltest::MessageOf;

const std::u16string kEntry = u"Case\\test.xml";

// Wraps the entries in a root element behind a UTF-8 byte order mark. The default version is the
// one whose entries are loaded; with another version the file is still well formed but adds
// nothing.
std::string CaseFile(const std::string& entries, const std::string& version = "HVR4-1.11.0")
{
    return "\xEF\xBB\xBF<case version=\"" + version + "\">\n" + entries + "</case>\n";
}

// Each test gets a fresh fixture and so an empty table. A second Load within one test replaces the
// bytes of the entry in the reader, while the table keeps what it already holds.
class CaseTableTest : public ::testing::Test
{
protected:
    void Load(const std::string& bytes)
    {
        reader.Add(kEntry, bytes);
        table.Load(reader, kEntry);
    }

    MemoryReader reader;
    CMCaseTable table;
};

TEST_F(CaseTableTest, ConvertReplacesListedUnitsAndKeepsTheRest)
{
    Load(CaseFile("<t a=\"a\" b=\"A\"/><t a=\"\xC3\xA4\" b=\"\xC3\x84\"/>"));
    EXPECT_EQ(table.Convert(u"ab\u00E4c a"), u"Ab\u00C4c A");
    EXPECT_EQ(table.Convert(u""), u"");
    // A unit of a surrogate pair is looked up on its own, and has no entry.
    EXPECT_EQ(table.Convert(u"\U0001F600a"), u"\U0001F600A");
}

TEST_F(CaseTableTest, EmptyReplacementRemovesAndLongerOneGrows)
{
    Load(CaseFile("<t a=\"-\" b=\"\"/><t a=\"\xC3\x9F\" b=\"SS\"/>"));
    EXPECT_EQ(table.Convert(u"a-b--c"), u"abc");
    // The result can be longer than the input: six units become seven here, so the output cannot
    // be sized from the text.
    EXPECT_EQ(table.Convert(u"Stra\u00DFe"), u"StraSSe");
    EXPECT_EQ(table.Convert(u"\u00DF\u00DF"), u"SSSS");
}

TEST_F(CaseTableTest, OnlySingleUnitCharactersCount)
{
    // Two letters, an empty "a" and a character outside the basic plane (two
    // units) are skipped; their missing "b" does not matter.
    Load(CaseFile("<t a=\"ab\" b=\"X\"/><t a=\"\" b=\"Y\"/><t a=\"\xF0\x9F\x98\x80\" b=\"Z\"/><t a=\"cd\"/>"
                  "<t a=\"&amp;\" b=\"and\"/>"));
    // "&amp;" takes five characters in the file but is one unit after parsing. The length rule
    // applies to the decoded value, so this entry counts.
    EXPECT_EQ(table.Convert(u"ab cd \U0001F600 &"), u"ab cd \U0001F600 and");
}

TEST_F(CaseTableTest, OtherVersionOrRootLoadsNothingSilently)
{
    // Two versions that do not match, a wrong root name, a comment without any element and plain
    // text. The table is shared by all rounds, so an entry that slipped in would also show in the
    // later ones.
    for (const std::string& bytes :
         {CaseFile("<t a=\"a\" b=\"A\"/>", "HVR4-1.12.3"), CaseFile("<t a=\"a\" b=\"A\"/>", ""),
          std::string("<cases version=\"HVR4-1.11.0\"><t a=\"a\" b=\"A\"/></cases>"),
          std::string("<!-- a -->"), std::string("just words")})
    {
        ASSERT_NO_THROW(Load(bytes)) << bytes;
        EXPECT_EQ(table.Convert(u"abc"), u"abc") << bytes;
    }
}

TEST_F(CaseTableTest, LoadingAddsAndLaterEntriesReplace)
{
    Load(CaseFile("<t a=\"a\" b=\"1\"/><t a=\"b\" b=\"2\"/><t a=\"a\" b=\"3\"/>"));
    // "a" is listed twice and the later "3" wins over "1"; "b" keeps "2".
    EXPECT_EQ(table.Convert(u"ab"), u"32");
    Load(CaseFile("<t a=\"b\" b=\"4\"/><t a=\"c\" b=\"5\"/>"));
    // After the second file "a" still gives "3" from the first one, "b" has changed from "2" to
    // "4", and "c" is new.
    EXPECT_EQ(table.Convert(u"abc"), u"345");
    // Another version adds nothing but takes nothing away either.
    Load(CaseFile("<t a=\"a\" b=\"6\"/>", "HVR4-1.13.0"));
    EXPECT_EQ(table.Convert(u"abc"), u"345");
}

TEST_F(CaseTableTest, OtherChildrenAreIgnored)
{
    // Only direct children named "t" count. The entry for "c" sits inside another "t", so "c"
    // stays as it is although its parent is used.
    Load(CaseFile("<!-- c --> text <u a=\"a\" b=\"A\"/><t a=\"b\" b=\"B\"><t a=\"c\" b=\"C\"/></t>"));
    EXPECT_EQ(table.Convert(u"abc"), u"aBc");
}

TEST_F(CaseTableTest, SyntaxErrorNamesTheEntry)
{
    reader.Add(kEntry, "<case version=\"HVR4-1.11.0\"><t a=\"a\" b=\"A\"/>");
    const std::string message = MessageOf<CMExceptionInvalidFile>([&] { table.Load(reader, kEntry); });
    EXPECT_EQ(message, "Invalid file: Case\\test.xml\nNo end tag found for <case> at line 1.");
    // The whole file is parsed before an entry is added, so even the complete "t" ahead of the
    // error has no effect.
    EXPECT_EQ(table.Convert(u"a"), u"a");
}

TEST_F(CaseTableTest, MissingEntryOrEmptyFileThrows)
{
    EXPECT_EQ(MessageOf<CMExceptionFileNotFound>([&] { table.Load(reader, u"Case\\none.xml"); }),
              "File not found:\nCase\\none.xml");
    // An entry without bytes is an error, unlike text without an element, which loads nothing and
    // does not throw.
    reader.Add(kEntry, "");
    EXPECT_EQ(MessageOf<CMExceptionInvalidFile>([&] { table.Load(reader, kEntry); }),
              "Invalid file: The file is not UTF8 encoded.");
}

TEST_F(CaseTableTest, MissingAttributesThrowAndKeepWhatWasAdded)
{
    // A root without a version attribute throws, whereas an empty version is merely one that does
    // not match.
    for (const std::string& bytes :
         {std::string("<case><t a=\"a\" b=\"A\"/></case>"), CaseFile("<t a=\"x\" b=\"X\"/><t b=\"A\"/>"),
          CaseFile("<t a=\"y\" b=\"Y\"/><t a=\"a\"/><t a=\"z\" b=\"Z\"/>")})
    {
        reader.Add(kEntry, bytes);
        EXPECT_NE(MessageOf<CMExceptionXMLMissingAttribute>([&] { table.Load(reader, kEntry); }),
                  "<no exception>")
            << bytes;
    }
    // Entries are added one by one and are not rolled back: "x" and "y" precede the faulty entry
    // and stay, "z" follows it and is never reached, and "a" never had a complete entry.
    EXPECT_EQ(table.Convert(u"axyz"), u"aXYz");
}

// Serves an archive of the two committed case tables as gResourcePack.
class ArchiveCaseTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The archive's own version, used in the index, at the head of the data and for the pack.
        // It is separate from the version inside a case file, where this value would load nothing.
        const std::string version = "HVR4-1.12.3";
        std::string data;
        // The data file begins with the version as little-endian UTF-16 with its terminator: 12
        // units, 24 bytes. Offsets count from the start of the file, so the first entry lies at
        // 24.
        for (char c : version + '\0')
            data += std::string{c, '\0'};
        std::string index = "<resourcelist version=\"" + version + "\" file=\"Resource.001\">\n";
        for (const char* name : {"uppercase", "lowercase"})
        {
            const std::string bytes =
                langtest::ReadSourceFile(std::string("data/archive/Case/") + name + ".xml");
            // The size of the data so far is the offset of this entry, so the index line has to be
            // built before the bytes are appended.
            index += std::string("<file id=\"Case\\") + name + ".xml\" offset=\"" +
                     std::to_string(data.size()) + "\" size=\"" + std::to_string(bytes.size()) + "\"/>\n";
            data += bytes;
        }
        index += "</resourcelist>\n";
        // This reader is gone when SetUp returns, while the pack is used later in the test, so the
        // pack must not need it after construction.
        MemoryReader reader;
        reader.Add(u"Resource.000", index);
        reader.Add(u"Resource.001", data);
        m_pack = std::make_unique<CMResourcePack>(u"Resource.000", u"HVR4-1.12.3", reader);
        m_previous = gResourcePack;
        gResourcePack = m_pack.get();
    }
    // Runs before the members of the fixture are destroyed, so the global never points to a
    // deleted pack.
    void TearDown() override { gResourcePack = m_previous; }

private:
    std::unique_ptr<CMResourcePack> m_pack;
    CMResourcePack* m_previous = nullptr;
};

TEST_F(ArchiveCaseTables, LoadFromTheResourceArchive)
{
    CMCaseTable upper;
    upper.Load(u"Case\\uppercase.xml");
    CMCaseTable lower;
    lower.Load(u"Case\\lowercase.xml");
    EXPECT_EQ(upper.Convert(u"Stra\u00DFe"), u"STRASSE");
    EXPECT_EQ(lower.Convert(u"\u00C4Bc"), u"\u00E4bc");
    EXPECT_EQ(MessageOf<CMExceptionFileNotFound>([&] { upper.Load(u"Case\\other.xml"); }),
              "File not found:\nCase\\other.xml");
}

TEST(CaseTableWithoutArchive, LoadByNameThrows)
{
    CMResourcePack* previous = gResourcePack;
    gResourcePack = nullptr;
    CMCaseTable table;
    // EXPECT_THROW catches whatever is thrown and lets the test go on, so the line that restores
    // the pointer is reached even when the check fails.
    EXPECT_THROW(table.Load(u"Case\\uppercase.xml"), CMExceptionNullPointer);
    gResourcePack = previous;
}

// The committed tables made by tools/gen_case_tables.py.
class GeneratedCaseTables : public ::testing::Test
{
protected:
    // Loads both tables once for the whole suite. The tests share them and should only call
    // Convert, since a further Load would change the tables for the tests after it.
    static void SetUpTestSuite()
    {
        upper = std::make_unique<CMCaseTable>();
        lower = std::make_unique<CMCaseTable>();
        MemoryReader reader;
        reader.Add(u"Case\\uppercase.xml", langtest::ReadSourceFile("data/archive/Case/uppercase.xml"));
        reader.Add(u"Case\\lowercase.xml", langtest::ReadSourceFile("data/archive/Case/lowercase.xml"));
        upper->Load(reader, u"Case\\uppercase.xml");
        lower->Load(reader, u"Case\\lowercase.xml");
    }
    static void TearDownTestSuite()
    {
        upper.reset();
        lower.reset();
    }

    static std::unique_ptr<CMCaseTable> upper;
    static std::unique_ptr<CMCaseTable> lower;
};

std::unique_ptr<CMCaseTable> GeneratedCaseTables::upper;
std::unique_ptr<CMCaseTable> GeneratedCaseTables::lower;

// Both tables convert the original text, not each other's result, because the mappings are not
// inverses. Both small sigmas become the same capital, which always goes back to the ordinary one:
// units are replaced without regard to their place in a word.
TEST_F(GeneratedCaseTables, FollowTheUnicodeMappingsOfSingleCharacters)
{
    const struct
    {
        const char16_t* text;
        const char16_t* upper;
        const char16_t* lower;
    } cases[] = {
        {u"Aa", u"AA", u"aa"},
        {u"Zz", u"ZZ", u"zz"},
        {u"\u00C4\u00E4", u"\u00C4\u00C4", u"\u00E4\u00E4"}, // Ä ä
        {u"\u00D6\u00F6\u00C5\u00E5", u"\u00D6\u00D6\u00C5\u00C5", u"\u00F6\u00F6\u00E5\u00E5"},
        {u"\u00DF", u"SS", u"\u00DF"},                                         // sharp s
        {u"\u1E9E", u"\u1E9E", u"\u00DF"},                                     // capital sharp s
        {u"\u03A3\u03C3\u03C2", u"\u03A3\u03A3\u03A3", u"\u03C3\u03C3\u03C2"}, // sigma, final sigma
        {u"\u0131", u"I", u"\u0131"},                                          // dotless i
        {u"I", u"I", u"i"},
        {u"i", u"I", u"i"},
        {u"\u0130", u"\u0130", u"i\u0307"},                           // capital I with dot
        {u"\u01C5", u"\u01C4", u"\u01C6"},                            // Dz with caron, title case
        {u"\u0149", u"\u02BCN", u"\u0149"},                           // n preceded by apostrophe
        {u"\u0416\u0436", u"\u0416\u0416", u"\u0436\u0436"},          // Cyrillic zhe
        {u"\uFF41\uFF21", u"\uFF21\uFF21", u"\uFF41\uFF41"},          // fullwidth a, A
        {u"0123 -_.,!?\t\n", u"0123 -_.,!?\t\n", u"0123 -_.,!?\t\n"}, // nothing to map
        {u"\u4E2D\u00AA", u"\u4E2D\u00AA", u"\u4E2D\u00AA"},          // no case
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(upper->Convert(c.text), c.upper) << xmltest::U8(c.text);
        EXPECT_EQ(lower->Convert(c.text), c.lower) << xmltest::U8(c.text);
    }
}

// Writes to memory only.
class CaptureWriter : public CMFileWriter
{
public:
    CMByteBuffer image;
    // Copies the bytes, as the buffer belongs to the caller, and reports the full size as written.
    // A further call replaces the image, so it holds the last write only.
    uint32_t Write(const std::u16string&, const uint8_t* bytes, uint32_t size, CMByteBuffer*) override
    {
        image.assign(bytes, bytes + size);
        return size;
    }
};

// The data files are exactly what the game's own writer makes of their trees,
// so tools and game agree on the layout.
TEST(GeneratedDataFiles, AreWrittenAsTheXmlWriterWritesThem)
{
    for (const char* file : {"data/archive/Case/uppercase.xml", "data/archive/Case/lowercase.xml",
                             "data/archive/Language/countries.xml"})
    {
        const std::string bytes = langtest::ReadSourceFile(file);
        MemoryReader reader;
        reader.Add(u"file", bytes);
        const std::unique_ptr<CMXmlElement> root = LoadXmlFile(reader, u"file");
        CaptureWriter writer;
        SaveXmlFile(writer, *root, u"file");
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole files; the file
        // name is shown instead.
        EXPECT_TRUE(std::string(writer.image.begin(), writer.image.end()) == bytes) << file;
    }
}

} // namespace
