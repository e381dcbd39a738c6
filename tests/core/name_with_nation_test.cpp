#include "core/name_with_nation.h"

#include <string>

#include <gtest/gtest.h>

#include "core/case_table.h"
#include "tests/support/ascii_upper_case_table.h"
#include "tests/support/temp_folder.h"

namespace
{

using hvr4test::U8;

// Installs an upper-case table of the ASCII letters and a-umlaut as the
// program's table for one test.
class NameWithNation : public ::testing::Test
{
protected:
    void SetUp() override { m_table.Install(); }
    void TearDown() override { m_table.Restore(); }

    hvr4test::AsciiUpperCaseTable m_table{"<t a=\"\xC3\xA4\" b=\"\xC3\x84\"/>"};
};

TEST_F(NameWithNation, SplitsAtTheLastDashBeforeThreeCharacters)
{
    struct Case
    {
        std::u16string text;
        std::u16string name;
        std::u16string nation;
    };
    const Case cases[] = {
        {u"Anna Berg-fin", u"Anna Berg", u"FIN"},
        {u"Jean-Luc Morel-FRA", u"Jean-Luc Morel", u"FRA"},
        {u"Anna-Lena", u"Anna-Lena", u""},
        {u"Bob", u"Bob", u""},
        {u"FIN", u"FIN", u""},
        {u"Bob-", u"Bob", u""},
        {u"-", u"", u""},
        {u"-abc", u"", u"ABC"},
        {u"Bob-ab", u"Bob-ab", u""},
        {u"Bob-abcd", u"Bob-abcd", u""},
        {u"Team-\u00e4x1", u"Team", u"\u00c4X1"},
        {u"", u"", u""},
        // Decoded before splitting: "~1" is "/", "~9" is "~"; "~a" marks a
        // reserved device name and is dropped.
        {u"Ski~1Jumper-aut", u"Ski/Jumper", u"AUT"},
        {u"A~9B-nor", u"A~B", u"NOR"},
        {u"CON~a", u"CON", u""},
        // The three characters are counted after decoding.
        {u"Name-a~1b", u"Name", u"A/B"},
    };
    for (const Case& c : cases)
    {
        const CMNameWithNation split(c.text);
        EXPECT_EQ(U8(split.GetName()), U8(c.name)) << U8(c.text);
        EXPECT_EQ(U8(split.GetNation()), U8(c.nation)) << U8(c.text);
        EXPECT_EQ(split.GetText(), c.text);
    }
}

TEST(NameWithNationWithoutTable, KeepsTheCodeAsWritten)
{
    CMCaseTable* old = gUpperCaseTable;
    gUpperCaseTable = nullptr;
    const CMNameWithNation split(u"Anna Berg-fin");
    gUpperCaseTable = old;
    EXPECT_EQ(split.GetName(), u"Anna Berg");
    EXPECT_EQ(split.GetNation(), u"fin");
}

} // namespace
