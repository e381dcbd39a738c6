/*
 * Checks that CMHillName splits a hill name into place, size, nation and suffix, and that
 * IsFlyingHillSize judges a size text by its marker and number. Both tests run a table of inputs
 * through EXPECT checks, which do not stop the test, so one failing row does not hide the next.
 * The parsing table gives the whole expected result of a name, so a new rule needs one new row.
 * The flying hill test ends with single checks of the error case and of the class's own
 * IsFlyingHill.
 */
#include "hill/hill_name.h"

#include <gtest/gtest.h>

#include <string>

#include "core/exception.h"

namespace
{

// One row of the parsing table: the two constructor arguments, then what the getters must return.
// Rows are filled by position and nearly all fields are strings, so two swapped values still
// compile and show up as a failing test.
struct NameCase
{
    std::u16string name;
    // False lets the size corrections apply: Lillehammer-HS138-NOR gives HS140 when this is false
    // and HS138 when it is true.
    bool custom;
    std::u16string place;
    // The suffix follows the place in parentheses. They appear even if stripping leaves the suffix
    // empty, whereas the display name then drops them.
    std::u16string placeWithSuffix;
    std::u16string nation;
    // Marker and digits together. Empty, like nation and suffix, when the name does not follow the
    // convention; the place then holds the whole name.
    std::u16string size;
    std::u16string suffix;
    std::u16string display;
};

TEST(HillName, Parsing)
{
    const NameCase cases[] = {
        // The built-in hills' size corrections; custom hills keep their names.
        {u"Lillehammer-HS138-NOR", false, u"Lillehammer", u"Lillehammer", u"NOR", u"HS140", u"",
         u"Lillehammer HS140"},
        {u"Lillehammer-HS138-NOR", true, u"Lillehammer", u"Lillehammer", u"NOR", u"HS138", u"",
         u"Lillehammer HS138"},
        {u"Willingen-HS145-GER", false, u"Willingen", u"Willingen", u"GER", u"HS147", u"",
         u"Willingen HS147"},
        {u"Garmisch-Partenkirchen-HS140-GER", false, u"Garmisch-Partenkirchen", u"Garmisch-Partenkirchen",
         u"GER", u"HS142", u"", u"Garmisch-Partenkirchen HS142"},
        {u"Val di Fiemme-HS106-ITA", false, u"Val di Fiemme", u"Val di Fiemme", u"ITA", u"HS104", u"",
         u"Val di Fiemme HS104"},
        {u"Val di Fiemme-HS134-ITA", false, u"Val di Fiemme", u"Val di Fiemme", u"ITA", u"HS135", u"",
         u"Val di Fiemme HS135"},
        {u"Bischofshofen-HS140-AUT", false, u"Bischofshofen", u"Bischofshofen", u"AUT", u"HS142", u"",
         u"Bischofshofen HS142"},
        // Only an exact row applies.
        {u"Bischofshofen-HS140-GER", false, u"Bischofshofen", u"Bischofshofen", u"GER", u"HS140", u"",
         u"Bischofshofen HS140"},
        {u"Oberhof-K120-GER", false, u"Oberhof", u"Oberhof", u"GER", u"K120", u"", u"Oberhof K120"},
        // Suffixes lose their leading blanks, hyphens and en dashes.
        {u"Lillehammer-HS138-NOR - night", false, u"Lillehammer", u"Lillehammer (night)", u"NOR", u"HS140",
         u"night", u"Lillehammer HS140 (night)"},
        {u"Planica-HS240-SLO\u2013 -old", true, u"Planica", u"Planica (old)", u"SLO", u"HS240", u"old",
         u"Planica HS240 (old)"},
        // A suffix of nothing but those: empty parentheses in the place only.
        {u"Planica-HS240-SLO - ", true, u"Planica", u"Planica ()", u"SLO", u"HS240", u"", u"Planica HS240"},
        // The nation is any three characters.
        {u"Sapporo-K120-J P", true, u"Sapporo", u"Sapporo", u"J P", u"K120", u"", u"Sapporo K120"},
        // A marker without digits is skipped.
        {u"Bad-K-HS100-GER", true, u"Bad-K", u"Bad-K", u"GER", u"HS100", u"", u"Bad-K HS100"},
        // The earlier marker is tried first.
        {u"Place-K90-GER-HS100-GER", true, u"Place", u"Place (HS100-GER)", u"GER", u"K90", u"HS100-GER",
         u"Place K90 (HS100-GER)"},
        // Escapes are decoded before parsing.
        {u"Oslo~1Holmenkollen-HS134-NOR", true, u"Oslo/Holmenkollen", u"Oslo/Holmenkollen", u"NOR", u"HS134",
         u"", u"Oslo/Holmenkollen HS134"},
        // Names that do not follow the convention are shown as they are.
        {u"Lillehammer-HS138", false, u"Lillehammer-HS138", u"Lillehammer-HS138", u"", u"", u"",
         u"Lillehammer-HS138"},
        {u"Lillehammer-HS138-NO", false, u"Lillehammer-HS138-NO", u"Lillehammer-HS138-NO", u"", u"", u"",
         u"Lillehammer-HS138-NO"},
        {u"-HS138-NOR", false, u"-HS138-NOR", u"-HS138-NOR", u"", u"", u"", u"-HS138-NOR"},
        {u"Lillehammer-HSX-NOR", false, u"Lillehammer-HSX-NOR", u"Lillehammer-HSX-NOR", u"", u"", u"",
         u"Lillehammer-HSX-NOR"},
        {u"Place-hs140-NOR", false, u"Place-hs140-NOR", u"Place-hs140-NOR", u"", u"", u"",
         u"Place-hs140-NOR"},
        {u"Place-HS140-", true, u"Place-HS140-", u"Place-HS140-", u"", u"", u"", u"Place-HS140-"},
        {u"", false, u"", u"", u"", u"", u"", u""},
    };
    for (const NameCase& c : cases)
    {
        const CMHillName name(c.name, c.custom);
        // Narrowed unit by unit, which loses the en dash of one Planica row, so the label serves
        // for failure messages and is not compared.
        const std::string label(c.name.begin(), c.name.end());
        EXPECT_EQ(name.GetPlace(), c.place) << label;
        EXPECT_EQ(name.GetPlaceWithSuffix(), c.placeWithSuffix) << label;
        EXPECT_EQ(name.GetNation(), c.nation) << label;
        EXPECT_EQ(name.GetSize(), c.size) << label;
        EXPECT_EQ(name.GetSuffix(), c.suffix) << label;
        EXPECT_EQ(name.GetDisplayName(), c.display) << label;
    }
}

TEST(HillName, FlyingHills)
{
    struct Case
    {
        std::u16string size;
        bool flying;
    };
    // The limit depends on the marker: K counts from 180 and HS from 200, so K185 is flying and
    // HS185 is not. A bare marker gives false without an error, text behind the digits is ignored,
    // and HS0310 is octal 200, just enough.
    const Case cases[] = {
        {u"K120", false},  {u"K179", false}, {u"K180", true},  {u"K185", true},   {u"HS185", false},
        {u"HS199", false}, {u"HS200", true}, {u"HS240", true}, {u"", false},      {u"H200", false},
        {u"HS", false},    {u"K", false},    {u"X200", false}, {u"HS250m", true}, {u"HS0310", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFlyingHillSize(c.size), c.flying) << std::string(c.size.begin(), c.size.end());
    // The number is read as TextToUnsigned reads it: a leading 0 is octal.
    EXPECT_FALSE(IsFlyingHillSize(u"HS0300"));
    // Text given directly that is no number.
    try
    {
        IsFlyingHillSize(u"HSabc");
        // Reached when nothing was thrown. FAIL returns from the test, so the checks below are
        // then skipped.
        FAIL();
    }
    catch (const CMExceptionInvalidData& e)
    {
        // The message quotes abc without HS, so the marker is cut off before the number is read.
        EXPECT_EQ(e.GetMessage(), u"Invalid unsigned integer value: \"abc\".");
    }
    EXPECT_TRUE(CMHillName(u"Planica-HS240-SLO", false).IsFlyingHill());
    EXPECT_FALSE(CMHillName(u"Oberhof-K120-GER", false).IsFlyingHill());
    // A name outside the convention has an empty size, which counts as not flying.
    EXPECT_FALSE(CMHillName(u"Oberhof", false).IsFlyingHill());
}

} // namespace
