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

namespace
{

// One form for every number a peer sends: decimal digits, a real number with
// digits after its point; nothing else, whatever the bound.
TEST(PeerNumberBounds, EveryNumberHasOnePlainDecimalForm)
{
    struct Case
    {
        const char16_t* text;
        bool whole;  // taken as an unsigned number
        bool real;   // taken as a real number
        bool signedWhole; // taken as a signed number
    };
    const Case cases[] = {
        {u"0", true, true, true},
        {u"95", true, true, true},
        {u"010", true, true, true}, // ten: no octal
        {u"95.50", false, true, false},
        {u"000000000000000000000095", true, true, true}, // 24 characters
        {u"0000000000000000000000095", false, false, false}, // 25
        {u"-5", false, false, true},
        {u"-0", false, false, false},
        {u"-0.0", false, false, false},
        {u"+5", false, false, false},
        {u"0x10", false, false, false},
        {u"0x1p9", false, false, false},
        {u"1e2", false, false, false},
        {u"95.", false, false, false},
        {u".5", false, false, false},
        {u" 5", false, false, false},
        {u"5 ", false, false, false},
        {u"5m", false, false, false},
        {u"inf", false, false, false},
        {u"nan", false, false, false},
        {u"", false, false, false},
        {u"-", false, false, false},
        {u"\u0665", false, false, false}, // an Arabic-Indic five
    };
    const CMPeerNumberBound wide{u"number", 1e30};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.text));
        CMLobbyLines lines(std::u16string(c.text) + u"\n" + c.text + u"\n" + c.text, u"Room message");
        // Refused for the number, in the words of its bound.
        const auto taken = [](const CMPeerNumberBound& bound, const std::function<void()>& read)
        {
            try
            {
                read();
                return true;
            }
            catch (const CMExceptionPeerNumber& error)
            {
                EXPECT_EQ(std::u16string(error.GetWhat()), bound.what);
                return false;
            }
        };
        EXPECT_EQ(taken(PeerNumbers::kSeed, [&] { lines.NextNumber(PeerNumbers::kSeed); }), c.whole);
        EXPECT_EQ(taken(wide, [&] { lines.NextFloat(wide); }), c.real);
        EXPECT_EQ(taken(PeerNumbers::kStepNumber, [&] { lines.NextInteger(PeerNumbers::kStepNumber); }),
                  c.signedWhole);
    }
    CMLobbyLines values(u"0x1p9\n010\n-2147483647\n4294967296", u"Room message PL RESULT");
    try
    {
        values.NextFloat(PeerNumbers::kDistance);
        ADD_FAILURE() << "a hexadecimal float is taken";
    }
    catch (const CMExceptionInvalidData& error)
    {
        EXPECT_EQ(WideToUtf8(error.GetMessage()),
                  "Room message PL RESULT with an impossible distance: \"0x1p9\".");
    }
    EXPECT_EQ(values.NextNumber(PeerNumbers::kSeed), 10u);
    EXPECT_EQ(values.NextInteger(PeerNumbers::kStepNumber), -2147483647);
    EXPECT_THROW(values.NextNumber(PeerNumbers::kSeed), CMExceptionPeerNumber);
}

// The cup standings of an entry hold to what the held competitions give:
// no more competitions than were held, one place of the first three at
// most in each, and exactly the cup points of its places.
TEST(PeerNumberBounds, CupStandingsFollowFromTheHeldCompetitions)
{
    struct Case
    {
        const char* what;
        std::u16string figures; // wins, seconds, thirds, competitions, cup points, jump points
        uint32_t held;
        bool taken;
    };
    const Case cases[] = {
        {"nothing held, nothing counted", u"0\n0\n0\n0\n0\n0", 0, true},
        {"a competition beyond those held", u"0\n0\n0\n1\n0\n0", 0, false},
        {"a winner of the one held", u"1\n0\n0\n1\n100\n250.5", 1, true},
        {"a winner on 0 points", u"1\n0\n0\n1\n0\n250.5", 1, false},
        {"a winner on a second place's points", u"1\n0\n0\n1\n80\n0", 1, false},
        {"a fourth place at most", u"0\n0\n0\n1\n50\n0", 1, true},
        {"more than a fourth place gives", u"0\n0\n0\n1\n51\n0", 1, false},
        {"a win and a second place in one", u"1\n1\n0\n1\n180\n0", 1, false},
        {"a win, a second and a third of three", u"1\n1\n1\n3\n240\n0", 3, true},
        {"the same with a fourth place's points", u"1\n1\n1\n4\n290\n0", 4, true},
        {"four competitions of three held", u"1\n1\n1\n4\n290\n0", 3, false},
        {"two jumps' points of one", u"0\n0\n0\n1\n0\n1999.8", 1, true},
        {"more than two jumps give", u"0\n0\n0\n1\n0\n1999.9", 1, false},
        {"the most there can be", u"999\n0\n0\n999\n99900\n1997800", 999, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMLobbyLines lines(c.figures, u"Room snapshot");
        bool taken = true;
        try
        {
            PeerNumbers::ReadCupStandings(lines, kIndividualCupPoints, PeerNumbers::kIndividualJumpsEach, c.held);
        }
        catch (const CMExceptionInvalidData& error)
        {
            taken = false;
            EXPECT_EQ(WideToUtf8(error.GetMessage()).rfind("Room snapshot with ", 0), 0u);
        }
        EXPECT_EQ(taken, c.taken);
    }
    // A team's places give a team cup's points.
    CMLobbyLines team(u"1\n0\n0\n2\n650\n0", u"Room snapshot");
    EXPECT_EQ(PeerNumbers::ReadCupStandings(team, kTeamCupPoints, PeerNumbers::kTeamJumpsEach, 2).cupPoints, 650u);
}

// A jump's points are at most what its distance gives on the hill, with
// the judges' marks and the wind and gate points.
TEST(PeerNumberBounds, AJumpsPointsFollowFromItsDistance)
{
    struct Case
    {
        float distance;
        uint32_t k;
        float meterValue;
        bool flying;
        double highest;
    };
    const Case cases[] = {
        {95.0f, 95, 2.0f, false, 60.0 + PeerNumbers::kMaxMarksAndCompensation},
        {50.0f, 95, 2.0f, false, 60.0 - 90.0 + PeerNumbers::kMaxMarksAndCompensation},
        {50.4f, 95, 2.0f, false, 60.0 - 90.0 + PeerNumbers::kMaxMarksAndCompensation},   // half a metre below
        {50.5f, 95, 2.0f, false, 60.0 - 89.0 + PeerNumbers::kMaxMarksAndCompensation},
        {200.0f, 200, 1.2f, true, 120.0 + PeerNumbers::kMaxMarksAndCompensation},
        {0.0f, 400, 1.2f, true, 0.0}, // never below 0
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PeerNumbers::MaxPointsForDistance(c.distance, c.k, c.meterValue, c.flying), c.highest, 1e-3)
            << c.distance;
    // 50 m on a hill of K 95 never gives 300 points.
    EXPECT_LT(PeerNumbers::MaxPointsForDistance(50.0f, 95, 2.0f, false), 300.0);
}

} // namespace
