#include "online/peer_number_bounds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "online/lobby_screen.h"

namespace
{

std::string Refusal(const std::u16string& text, const std::function<void(CMLobbyLines&)>& read)
{
    CMLobbyLines lines(text, u"Room message");
    try
    {
        read(lines);
    }
    catch (const CMExceptionInvalidData& error)
    {
        return WideToUtf8(error.GetMessage());
    }
    return std::string();
}

// Each bound of the table: its highest value and zero are taken, what lies
// beyond it, below zero, -0 and numbers that are no numbers are refused
// with words that name the message and the number.
TEST(PeerNumberBounds, EachBoundTakesItsEdgesAndRefusesWhatLiesBeyond)
{
    struct Case
    {
        const CMPeerNumberBound& bound;
        bool real; // read as a float, else as an unsigned number
        std::u16string highest;
        std::u16string beyond;
    };
    const Case cases[] = {
        {PeerNumbers::kDistance, true, u"999.99", u"1000"},
        {PeerNumbers::kJumpPoints, true, u"999.9", u"999.95"},
        {PeerNumbers::kCupJumpPoints, true, u"7991200", u"8000000"},
        {PeerNumbers::kPlacings, false, u"999", u"1000"},
        {PeerNumbers::kCompetitions, false, u"999", u"1000"},
        {PeerNumbers::kCupPoints, false, u"399600", u"399601"},
        {PeerNumbers::kRating, false, u"9999", u"10000"},
    };
    for (const Case& c : cases)
    {
        const std::string what = WideToUtf8(c.bound.what);
        SCOPED_TRACE(what);
        const auto read = [&c](CMLobbyLines& lines)
        {
            if (c.real)
                lines.NextFloat(c.bound);
            else
                lines.NextNumber(c.bound);
        };
        for (const std::u16string& good : {c.highest, std::u16string(u"0")})
            EXPECT_EQ(Refusal(good, read), "") << WideToUtf8(good);
        std::vector<std::u16string> bad = {c.beyond, u"-1", u"4294967295", std::u16string(600000, u'9')};
        if (c.real)
            bad.insert(bad.end(), {u"-0", u"-0.00", u"3.4e38", u"-3.4e38", u"1e30", u"-1e-30"});
        else
            bad.push_back(u"0x7fffffff");
        for (const std::u16string& text : bad)
        {
            const std::string refusal = Refusal(text, read);
            // Numbers beyond a float or no numbers at all have the parser's
            // words; the rest those of the bound.
            if (refusal.rfind("Invalid ", 0) == 0)
                continue;
            const std::string quoted = WideToUtf8(text.substr(0, 24)) + (text.size() > 24 ? "..." : "");
            EXPECT_EQ(refusal, "Room message with an impossible " + what + ": \"" + quoted + "\".")
                << WideToUtf8(text.substr(0, 30));
        }
        for (const char16_t* text : {u"inf", u"nan", u"-inf", u""})
            EXPECT_NE(Refusal(text, read), "") << WideToUtf8(text);
    }
    // A rating keeps its text.
    CMLobbyLines ratings(u"9999\n10000\n-5", u"Room snapshot");
    EXPECT_EQ(ratings.NextRating(), u"9999");
    EXPECT_THROW(ratings.NextRating(), CMExceptionInvalidData);
    EXPECT_THROW(ratings.NextRating(), CMExceptionInvalidData);
}

// A count beyond the lines left is refused in words that name the message
// whose count it was.
TEST(PeerNumberBounds, ACountBeyondTheLinesNamesItsMessage)
{
    for (const char16_t* message : {u"Lobby snapshot", u"Lobby message", u"Cup server message", u"Room snapshot",
                                    u"Room message"})
    {
        CMLobbyLines lines(u"4294967295\na\nb", message);
        try
        {
            lines.NextCount(1);
            ADD_FAILURE() << WideToUtf8(message);
        }
        catch (const CMExceptionInvalidData& error)
        {
            EXPECT_EQ(error.GetMessage(),
                      std::u16string(message) + u" with a count of 4294967295 records but fewer lines.");
        }
    }
}

} // namespace
