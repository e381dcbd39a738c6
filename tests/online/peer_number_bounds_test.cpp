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
    // A rating is read as the number it is, as the columns show numbers: a
    // rating of 24 characters with its zeros shows as its value.
    CMLobbyLines ratings(u"9999\n10000\n-5\n000000000000000000009999\n0000\n0042", u"Room snapshot");
    EXPECT_EQ(ratings.NextRating(), u"9999");
    EXPECT_THROW(ratings.NextRating(), CMExceptionInvalidData);
    EXPECT_THROW(ratings.NextRating(), CMExceptionInvalidData);
    EXPECT_EQ(ratings.NextRating(), u"9999");
    EXPECT_EQ(ratings.NextRating(), u"0");
    EXPECT_EQ(ratings.NextNumberText(PeerNumbers::kVotes), u"42");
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
    CMLobbyLines values(u"0x1p9\n010\n-2147483646\n4294967296", u"Room message PL RESULT");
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
    EXPECT_EQ(values.NextInteger(PeerNumbers::kStepNumber), -2147483646);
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
        // Places below the third give their own points or none: 47 and 49
        // are no place's, but two places' together.
        {"a fifth place's points", u"0\n0\n0\n1\n45\n0", 1, true},
        {"a thirtieth place's points", u"0\n0\n0\n1\n1\n0", 1, true},
        {"47 points from one competition", u"0\n0\n0\n1\n47\n0", 1, false},
        {"49 points from one competition", u"0\n0\n0\n1\n49\n0", 1, false},
        {"47 points from two", u"0\n0\n0\n2\n47\n0", 2, true},
        {"99 points from two", u"0\n0\n0\n2\n99\n0", 2, false},
        {"99 points from three", u"0\n0\n0\n3\n99\n0", 3, true},
        {"a win and 49 more from one more", u"1\n0\n0\n2\n149\n0", 2, false},
        {"the most of lower places", u"0\n0\n0\n999\n49950\n0", 999, true},
        {"one more than lower places give", u"0\n0\n0\n999\n49951\n0", 999, false},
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
    // A team's places give a team cup's points; a team placed 4th to 8th
    // gains 250 to 50, a multiple of 50.
    CMLobbyLines team(u"1\n0\n0\n2\n650\n0", u"Room snapshot");
    EXPECT_EQ(PeerNumbers::ReadCupStandings(team, kTeamCupPoints, PeerNumbers::kTeamJumpsEach, 2).cupPoints, 650u);
    for (const char16_t* points : {u"0\n0\n0\n1\n75\n0", u"0\n0\n0\n1\n300\n0", u"1\n0\n0\n2\n425\n0"})
    {
        CMLobbyLines lines(points, u"Room snapshot");
        EXPECT_THROW(PeerNumbers::ReadCupStandings(lines, kTeamCupPoints, PeerNumbers::kTeamJumpsEach, 2),
                     CMExceptionInvalidData)
            << WideToUtf8(points);
    }
}

// How few competitions give so many places of the first three, ties as
// places are shared: one competition has a winner, a second and any thirds,
// or a winner and any tied seconds, or two tied winners and any thirds, or
// any tied winners; entries that left may be missing from the standings.
TEST(PeerNumberBounds, TiedPlacesLeaveTheNextOnesEmpty)
{
    const struct
    {
        uint64_t wins, seconds, thirds;
        uint32_t fewest;
    } cases[] = {
        {0, 0, 0, 0}, {1, 0, 0, 1}, {5, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 4, 1},       {1, 3, 0, 1},
        {2, 0, 3, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {2, 1, 0, 2}, {5, 1, 0, 2},       {3, 0, 1, 2},
        {1, 2, 1, 2}, {2, 2, 2, 2}, {3, 2, 1, 2}, {4, 2, 1, 3}, {999, 999, 999, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PeerNumbers::FewestCompetitionsForPlacings(c.wins, c.seconds, c.thirds), c.fewest)
            << c.wins << " " << c.seconds << " " << c.thirds;
}

// Standings whose entries are each possible alone are refused when they
// contradict each other: more places of the first three than the held
// competitions give together, and, when one competition is held, a place
// shared on jump points that do not agree. Ties whose points agree stand.
TEST(PeerNumberBounds, CupStandingsAreCheckedAsAWhole)
{
    using Figures = PeerNumbers::CMCupStandingsFigures;
    const auto winner = [](float points) { return Figures{1, 0, 0, 1, 100, points}; };
    const auto second = [](float points) { return Figures{0, 1, 0, 1, 80, points}; };
    const auto third = [](float points) { return Figures{0, 0, 1, 1, 60, points}; };
    const Figures none{0, 0, 0, 1, 0, 20.0f};
    const struct
    {
        const char* what;
        std::vector<Figures> entries;
        uint32_t held;
        bool taken;
    } cases[] = {
        {"a winner, a second and a third", {winner(250.5f), second(240.0f), third(230.0f), none}, 1, true},
        {"four tied winners", {winner(250.0f), winner(250.0f), winner(250.0f), winner(250.0f)}, 1, true},
        {"two tied winners and a third", {winner(250.0f), winner(250.0f), third(240.0f)}, 1, true},
        {"tied within the tie's tolerance", {winner(250.05f), winner(250.0f), winner(249.9f)}, 1, true},
        {"tied seconds", {winner(260.0f), second(250.0f), second(250.0f)}, 1, true},
        {"a second whose winner left", {second(250.0f), third(240.0f)}, 1, true},
        {"two winners on other points", {winner(250.5f), winner(210.0f)}, 1, false},
        {"five winners on other points",
         {winner(250.0f), winner(250.0f), winner(250.0f), winner(250.0f), winner(251.0f)},
         1,
         false},
        {"two winners and a second above both", {winner(250.0f), winner(250.0f), second(260.0f)}, 1, false},
        {"a winner, a second and two thirds on other points",
         {winner(260.0f), second(250.0f), third(240.0f), third(230.0f)},
         1,
         false},
        {"tied seconds and a third",
         {winner(260.0f), second(250.0f), second(250.0f), third(240.0f)},
         1,
         false},
        // Two competitions: winners on other points may each have won one.
        {"two winners of two", {Figures{1, 0, 0, 2, 150, 400.0f}, Figures{1, 0, 0, 2, 150, 300.0f}}, 2, true},
        {"four winners, two seconds and a third of two",
         {winner(1.0f), winner(1.0f), winner(1.0f), winner(1.0f), second(1.0f), second(2.0f), third(3.0f)},
         2,
         false},
        {"the same of three",
         {winner(1.0f), winner(1.0f), winner(1.0f), winner(1.0f), second(1.0f), second(2.0f), third(3.0f)},
         3,
         true},
        {"no places of none held", {Figures{}}, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMLobbyLines lines(u"", u"Room snapshot");
        bool taken = true;
        try
        {
            PeerNumbers::CheckCupStandings(lines, c.entries, c.held);
        }
        catch (const CMExceptionInvalidData& error)
        {
            taken = false;
            EXPECT_EQ(WideToUtf8(error.GetMessage()).rfind("Room snapshot with ", 0), 0u);
        }
        EXPECT_EQ(taken, c.taken);
    }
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
