#include "core/take_token.h"

#include <gtest/gtest.h>

namespace
{

TEST(TakeToken, CutsUpToTheSeparatorAndMovesPastIt)
{
    struct Case
    {
        std::string text;
        uint32_t position;
        std::string separator;
        std::string token;
        uint32_t after;
    };
    const Case cases[] = {
        {"a, b, c", 0, ", ", "a", 3}, // from the start
        {"a, b, c", 3, ", ", "b", 6}, // from the middle
        {"a, b, c", 6, ", ", "c", 7}, // no separator follows: the rest
        {"a,,b", 2, ",", "", 3},      // an empty token between two separators
        {"a,b", 0, "", "a,b", 3},     // an empty separator never matches
        {"a,b", 3, ",", "", 3},       // at the end: nothing, and it stays there
        {"abab", 0, "ab", "", 2},
    };
    for (const Case& c : cases)
    {
        uint32_t position = c.position;
        EXPECT_EQ(TakeToken(c.text, position, c.separator), c.token) << c.text << " at " << c.position;
        EXPECT_EQ(position, c.after) << c.text << " at " << c.position;
    }
}

TEST(TakeToken, WorksOnWideText)
{
    const std::u16string text = u"ä;ö";
    uint32_t position = 0;
    EXPECT_EQ(TakeToken(text, position, std::u16string(u";")), u"ä");
    EXPECT_EQ(TakeToken(text, position, std::u16string(u";")), u"ö");
    EXPECT_EQ(position, 3u);
}

} // namespace
