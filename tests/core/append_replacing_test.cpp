/*
 * Checks that AppendReplacing swaps the listed characters in a single pass and copies the others
 * unchanged.
 */
#include "core/append_replacing.h"

#include <gtest/gtest.h>

namespace
{

TEST(AppendReplacing, ReplacesEachCharacterOnceAndKeepsTheRest)
{
    struct Case
    {
        std::u16string text;
        std::u16string appended;
    };
    // A replacement that holds a replaced character is not replaced again.
    const Case cases[] = {
        {u"", u""},
        {u"plain ä", u"plain ä"},
        {u"a&b", u"a&amp;b"},
        {u"<&>", u"&lt;&amp;&gt;"},
        {u"&amp;", u"&amp;amp;"},
        {u"|\u00A4|", u"\n|\n"},
    };
    for (const Case& c : cases)
    {
        // The string starts with text of its own to show that the result is added behind it and
        // that the old content is neither replaced nor searched.
        std::u16string out = u"kept:";
        AppendReplacing(
            out, c.text,
            {{u'&', u"&amp;"}, {u'<', u"&lt;"}, {u'>', u"&gt;"}, {u'|', u"\n"}, {u'\u00A4', u"|"}});
        EXPECT_EQ(out, u"kept:" + c.appended);
    }
}

} // namespace
