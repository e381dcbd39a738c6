/*
 * Runs one table of player names through FindPeerNameFault and compares the fault returned with
 * the one expected for each row. The rows share no state and the function gets nothing but the
 * name, so their order does not matter and a new case needs only a new row. Accepted and refused
 * names stand side by side, so a change that makes the check stricter or looser shows up as a
 * failure in one group or the other.
 */
#include "online/peer_names.h"

#include <gtest/gtest.h>

#include <string>


namespace
{

// Names that would look like another name are refused, wherever the odd
// character or the run of blanks stands; names of other scripts, emoji and combining marks are
// taken (the font draws what it lacks as codes in boxes); a name too long is
// told apart.
TEST(PeerNames, NamesThatWouldLookLikeAnotherAreRefused)
{
    // The result for a name that is taken. The empty name gives it too, so this check alone does
    // not keep empty names out.
    constexpr PeerNameFault kNone = PeerNameFault::kNone;
    // One fault stands for several causes: a space at either end or doubled, a blank other than
    // U+0020, an invisible or control character, and half of a surrogate pair without its partner.
    constexpr PeerNameFault kAlike = PeerNameFault::kLooksLikeAnother;
    const struct
    {
        // Printed when the row fails; many of these names differ only in characters that cannot be
        // seen in the output.
        const char* what;
        std::u16string name;
        // Compared exactly, so a refusal for the wrong reason fails as well. No row has both
        // faults at once, so which of them would win is not fixed here.
        PeerNameFault fault;
    } cases[] = {
        {"a plain name", u"Bob", kNone},
        {"a space inside", u"Bob Smith", kNone},
        {"spaces apart inside", u"Ann Lee Smith", kNone},
        // "Ann  Lee" and "Ann   Lee" draw as "Ann Lee" does, a little wider.
        {"two spaces inside", u"Ann  Lee", kAlike},
        {"three spaces inside", u"Ann   Lee", kAlike},
        {"Latin letters with marks", u"Åsa Öberg-Łukasz", kNone},
        {"emoji (pairs)", u"\U0001F600\U0001F3BF", kNone},
        {"combining marks", u"\u0301\u0308\u0327", kNone},
        {"Arabic letters", u"\u0645\u062D\u0645\u062F", kNone},
        {"Chinese letters", u"\u674E\u5C0F\u9F99", kNone},
        {"the empty name", u"", kNone},
        {"the longest name", std::u16string(64, u'L'), kNone},
        {"a name too long", std::u16string(65, u'L'), PeerNameFault::kTooLong},
        {"a space at the end", u"Bob ", kAlike},
        {"a space at the start", u" Bob", kAlike},
        {"only a space", u" ", kAlike},
        {"a no-break space at the end", u"Bob\u00A0", kAlike},
        {"a no-break space inside", u"Bob\u00A0Smith", kAlike},
        {"an ideographic space", u"\u3000Bob", kAlike},
        {"an em space", u"Bob\u2003", kAlike},
        {"a narrow no-break space", u"Bob\u202F", kAlike},
        {"an Ogham space mark", u"Bob\u1680", kAlike},
        {"a zero-width space", u"Bo\u200Bb", kAlike},
        {"a zero-width non-joiner", u"Bob\u200C", kAlike},
        {"a zero-width joiner", u"\U0001F600\u200D\U0001F3BF", kAlike},
        {"a word joiner", u"Bob\u2060", kAlike},
        {"a byte-order mark", u"\uFEFFBob", kAlike},
        {"a soft hyphen", u"Bo\u00ADb", kAlike},
        {"a left-to-right mark", u"Bob\u200E", kAlike},
        {"a right-to-left mark", u"Bob\u200F", kAlike},
        {"an Arabic letter mark", u"Bob\u061C", kAlike},
        {"a right-to-left override", u"\u202Ebob", kAlike},
        {"a left-to-right embedding", u"\u202ABob", kAlike},
        {"a pop directional format", u"Bob\u202C", kAlike},
        {"a first-strong isolate", u"\u2068Bob\u2069", kAlike},
        {"an interlinear annotation", u"Bob\uFFF9", kAlike},
        {"a Mongolian vowel separator", u"Bob\u180E", kAlike},
        {"a line separator", u"Bob\u2028", kAlike},
        {"a paragraph separator", u"Bob\u2029", kAlike},
        {"a tab", u"Bob\t", kAlike},
        {"a line break", u"Bo\nb", kAlike},
        {"a C1 control", u"Bob\u0085", kAlike},
        {"delete", u"Bob\u007F", kAlike},
        {"a tag character (pair)", u"Bob\U000E0041", kAlike},
        {"a language tag (pair)", u"Bob\U000E0001", kAlike},
        {"a musical format character (pair)", u"Bob\U0001D173", kAlike},
        {"a shorthand format control (pair)", u"Bob\U0001BCA0", kAlike},
        {"a lone first half", std::u16string{u'B', char16_t(0xD83D)}, kAlike},
        {"a lone second half", std::u16string{char16_t(0xDE00), u'B'}, kAlike},
        {"halves the wrong way round", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, kAlike},
    };
    // EXPECT_EQ does not end the test, so one run reports every row that fails.
    for (const auto& c : cases)
        EXPECT_EQ(FindPeerNameFault(c.name), c.fault) << c.what;
}

} // namespace
