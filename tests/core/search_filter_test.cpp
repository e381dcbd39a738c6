/*
 * Checks which rows of texts a typed filter lets through. A filter is cut at spaces into words,
 * and a row matches when each of them is found at the start of a word in one of its texts, or
 * anywhere inside a word after a leading "*". Comparison ignores case through the process-wide
 * gLowerCaseTable, so the fixture loads a table and installs it before a test body runs. The last
 * test works without a table.
 */
#include "core/search_filter.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/case_table.h"
#include "tests/core/language_test_support.h"
#include "tests/core/xml_test_support.h"

namespace
{

using xmltest::U8;

// Runs with the committed lower-case table as the process-wide one.
class SearchFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        langtest::MemoryReader reader;
        // The file from the source tree is served under its archive name, so the table loads
        // through a reader as it would from an archive.
        reader.Add(u"Case\\lowercase.xml", langtest::ReadSourceFile("data/archive/Case/lowercase.xml"));
        m_lower.Load(reader, u"Case\\lowercase.xml");
        m_previous = gLowerCaseTable;
        gLowerCaseTable = &m_lower;
    }
    // Without this the global would keep pointing at m_lower, which is destroyed together with the
    // fixture.
    void TearDown() override { gLowerCaseTable = m_previous; }

private:
    CMCaseTable m_lower;
    CMCaseTable* m_previous = nullptr;
};

TEST_F(SearchFilterTest, EmptyFilterMatchesEveryRow)
{
    for (const char16_t* filter : {u"", u" ", u"    "})
    {
        const CMSearchFilter search(filter);
        // No filter words means nothing left to fail, so even a row with no text matches.
        EXPECT_TRUE(search.Matches(nullptr)) << U8(filter);
        EXPECT_TRUE(search.Matches(u"")) << U8(filter);
        EXPECT_TRUE(search.Matches(u"Lahti", u"FIN")) << U8(filter);
    }
}

TEST_F(SearchFilterTest, RowsAgainstFilters)
{
    const struct
    {
        const char16_t* filter;
        // Slots a case leaves out are null, so most rows also check that null texts are skipped.
        const char16_t* texts[5];
        bool matches;
    } cases[] = {
        // A plain word matches the beginning of a word, case ignored.
        {u"fly", {u"Flying"}, true},
        {u"FLY", {u"flying"}, true},
        {u"ing", {u"Flying"}, false},
        {u"*ing", {u"Flying"}, true},
        {u"*LYI", {u"Flying"}, true},
        {u"*", {u"Flying"}, true},
        {u"*", {u""}, false}, // no text word at all
        {u"*", {nullptr}, false},
        {u"flying", {u"Flying"}, true},
        {u"flyingx", {u"Flying"}, false},
        {u"*flyingx", {u"Flying"}, false},
        // Every filter word must match; words may share a text word.
        {u"lah ti", {u"Lahti", u"Finland"}, false},
        {u"lah fin", {u"Lahti", u"Finland"}, true},
        {u"lah *ti", {u"Lahti", u"Finland"}, true},
        {u"la lah", {u"Lahti"}, true},
        {u"fin lah", {u"Lahti Finland"}, true},
        // Words come from every given text; null texts are skipped.
        {u"nor", {nullptr, u"Oslo", nullptr, u"x", u"NOR"}, true},
        {u"hs140", {u"Oslo", nullptr, nullptr, nullptr, u"HS140"}, true},
        {u"osl", {nullptr, nullptr, nullptr, nullptr, nullptr}, false},
        // Only spaces cut words; runs of spaces count as one.
        {u"  vi   ka  ", {u"Vikersund  Kaiser"}, true},
        {u"und", {u"Vikers\tund"}, false},
        {u"vikers\tu", {u"Vikers\tund"}, true},
        {u"-hs", {u"Planica-HS240"}, false},
        {u"*-hs", {u"Planica-HS240"}, true},
        // Letters outside ASCII follow the lower-case table.
        {u"\u00C4\u00C4N", {u"\u00E4\u00E4nekoski"}, true},
        {u"\u03A3\u03A3", {u"\u03C3\u03C3\u03C3"}, true},
        {u"*\u00F6", {u"Schl\u00D6ss"}, true},
    };
    for (const auto& c : cases)
    {
        const CMSearchFilter search(c.filter);
        EXPECT_EQ(search.Matches(c.texts[0], c.texts[1], c.texts[2], c.texts[3], c.texts[4]), c.matches)
            << "filter \"" << U8(c.filter) << "\"";
    }
}

TEST_F(SearchFilterTest, TextOrderDoesNotMatter)
{
    const CMSearchFilter search(u"fin *hti");
    // "fin" begins "FIN" and "*hti" lies inside "Lahti", whichever text comes first.
    EXPECT_TRUE(search.Matches(u"Lahti", u"FIN"));
    EXPECT_TRUE(search.Matches(u"FIN", u"Lahti"));
    EXPECT_TRUE(search.Matches(nullptr, nullptr, nullptr, u"FIN", u"Lahti"));
}

TEST(SearchFilterWithoutCaseTable, ComparesTextsAsTheyAre)
{
    CMCaseTable* previous = gLowerCaseTable;
    // A null table means no folding, so "Fly" and "fly" differ. The expectations don't end the
    // test when they fail, so the old table is still put back below.
    gLowerCaseTable = nullptr;
    EXPECT_TRUE(CMSearchFilter(u"Fly").Matches(u"Flying"));
    EXPECT_FALSE(CMSearchFilter(u"fly").Matches(u"Flying"));
    EXPECT_FALSE(CMSearchFilter(u"Fly").Matches(u"flying"));
    gLowerCaseTable = previous;
}

} // namespace
