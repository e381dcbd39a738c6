/*
 * Runs IsSafeHillName over a table of names: separators, two dots in a row and control characters,
 * U+0085 included, are refused, while an empty name, one leading dot, ~ and * pass.
 */
#include "hill/safe_hill_name.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace
{

TEST(SafeHillName, RefusesWhatCouldLeaveAFolder)
{
    const struct
    {
        // Holds its own length, so the row built with length 3 keeps its embedded null.
        std::u16string name;
        bool safe;
    } cases[] = {
        {u"Lillehammer-HS138-NOR", true},
        {u"0CC175B9C0F1B6A831C399E269772661", true},
        {u"Oslo~1Holmenkollen-HS134-NOR - night", true},
        {u"ABC*", true},
        {u"", true},
        {u".hidden", true},
        {u"\u00C5re", true},
        {u"..", false},
        {u"a..b", false},
        {u"..\\Settings", false},
        {u"a\\b", false},
        {u"a/b", false},
        {u"/etc", false},
        {std::u16string(u"a\0b", 3), false},
        {u"a\nb", false},
        {u"a\x1F", false},
        {u"a\x7F", false},
        {u"a\u0085", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSafeHillName(c.name), c.safe) << hvr4test::U8(c.name);
}

} // namespace
