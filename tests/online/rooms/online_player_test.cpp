/*
 * Checks the small value classes behind a room: the duration text, a player's rating and its
 * change, the slots that carry cup standings, and the result entries with the team sums built from
 * them. Each test builds its objects directly, without a cup or a competition. Slots and standings
 * collect points across competitions until they are reset, while a result entry holds the rounds
 * of one competition and a team adds up the entries it points to.
 */
#include "online/rooms/online_player.h"
#include "online/rooms/online_results.h"

#include <gtest/gtest.h>

#include "core/exception.h"

namespace
{

TEST(FormatDurationTest, Table)
{
    struct Case
    {
        uint32_t milliseconds;
        const char16_t* text;
    };
    // 900 ms are added before cutting to whole seconds, so 99 gives 999 ms and 0 while 100 gives
    // 1000 ms and 1. 59100 becomes a full minute, and 90061000 is one day, one hour, one minute
    // and one second. Leading units that are zero are left out.
    const Case cases[] = {
        {0, u"0"},           {99, u"0"},          {100, u"1"},          {1099, u"1"},
        {1100, u"2"},        {59099, u"59"},      {59100, u"1:00"},     {65432, u"1:06"},
        {3599099, u"59:59"}, {3599100, u"1:00:00"}, {86399100, u"1'00:00:00"}, {90061000, u"1'01:01:01"},
        {4294967295u, u"0"}, // + 900 wraps, as the unsigned sum does
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDuration(c.milliseconds), c.text) << c.milliseconds;
}

TEST(OnlinePlayerTest, RatingChangesAreCountedFromTheOldText)
{
    CMOnlinePlayer player(u"Anna", u"NOR", u"1488");
    // The escape takes exactly four hex digits, so this text is a plus-minus sign followed by 0.
    EXPECT_EQ(player.GetChangeText(), u"\u00B10");
    EXPECT_TRUE(player.IsPresent());
    EXPECT_TRUE(player.IsChatOn());
    EXPECT_FALSE(player.IsLocal() || player.IsReady() || player.IsFriend() || player.IsKickedOut());
    struct Case
    {
        const char16_t* rating;
        bool update;
        const char16_t* change;
        uint32_t value;
    };
    // The cases build on each other, as one player runs through them: 1488 to 1500 is +12, then
    // 1500 to 1480 is -20. Without the update flag the step from 1480 to 1600 changes the rating
    // but shows no change.
    const Case cases[] = {
        {u"1500", true, u"+12", 1500},
        {u"1480", true, u"-20", 1480},
        {u"1480", true, u"\u00B10", 1480},
        {u"1600", false, u"\u00B10", 1600},
    };
    for (const Case& c : cases)
    {
        player.SetRating(c.rating, c.update);
        // Narrows the first four characters for the failure message, so each rating in the table
        // needs at least four.
        EXPECT_EQ(player.GetChangeText(), c.change) << std::string(c.rating, c.rating + 4);
        EXPECT_EQ(player.GetRatingText(), c.rating);
        EXPECT_EQ(player.GetRating(), c.value);
    }
}

TEST(OnlinePlayerTest, ARatingThatIsNoNumberThrowsWithoutChanges)
{
    EXPECT_THROW(CMOnlinePlayer(u"A", u"AUT", u"x"), CMExceptionInvalidData);
    CMOnlinePlayer player(u"A", u"AUT", u"1500");
    EXPECT_THROW(player.SetRating(u"abc", true), CMExceptionInvalidData);
    // The text is parsed before anything is stored, so a failed call leaves both rating and change
    // as they were.
    EXPECT_EQ(player.GetRatingText(), u"1500");
    EXPECT_EQ(player.GetChangeText(), u"\u00B10");
}

TEST(OnlineSlotsTest, ResetClearsStandingsAndFlags)
{
    CMOnlineIndividualPlayerSlot slot(u"A", u"AUT", u"1500");
    slot.AddCupPoints(100);
    slot.AddJumpPoints(250.5f);
    slot.SetPlace(1);
    slot.SetWins(2);
    slot.SetInCompetition(true);
    slot.SetInCup(true);
    slot.Reset();
    EXPECT_EQ(slot.GetCupPoints(), 0);
    EXPECT_EQ(slot.GetJumpPoints(), 0.0f);
    // In a player slot 0 means no place, whereas result entries and team standings use
    // kNoOnlinePlace.
    EXPECT_EQ(slot.GetPlace(), 0);
    EXPECT_EQ(slot.GetWins(), 0);
    EXPECT_FALSE(slot.IsInCompetition() || slot.IsInCup());
    CMOnlineTeamPlayerSlot team(u"B", u"GER", u"1400");
    team.SetInCup(true);
    team.ClearFlags();
    EXPECT_FALSE(team.IsInCup());
}

TEST(OnlineResultsTest, NewEntriesAndTotals)
{
    CMCountedPtr<CMOnlineIndividualPlayerSlot> slot(new CMOnlineIndividualPlayerSlot(u"A", u"AUT", u"1500"));
    CMOnlineIndividualResult entry(slot, 999, false, 4);
    EXPECT_TRUE(entry.IsPresent());
    EXPECT_EQ(entry.GetCompetitionPlace(), kNoOnlinePlace);
    EXPECT_EQ(entry.GetQualificationPlace(), kNoOnlinePlace);
    EXPECT_EQ(entry.GetCupPlace(), 999u);
    for (uint32_t round = 0; round < 3; ++round)
        EXPECT_FALSE(entry.HasJumped(round) || entry.HasFallen(round) || entry.IsNoJump(round));
    entry.SetPoints(0, 120.5f);
    entry.SetPoints(1, 130.0f);
    entry.SetPoints(2, 125.5f);
    // Rounds 1 and 2 only: 130 + 125.5. The qualification's 120.5 stays out.
    EXPECT_FLOAT_EQ(entry.GetTotalPoints(), 255.5f);
    EXPECT_FALSE(entry.IsRoundDone(1));
    entry.SetPresent(false);
    // A jumper who has left counts as done without having jumped.
    EXPECT_TRUE(entry.IsRoundDone(1));
}

TEST(OnlineResultsTest, TeamSumsSkipEmptyMembersAndKeepTheResultFlag)
{
    CMOnlineTeamStanding standing(u"GER-2");
    CMOnlineTeam team(&standing);
    const CMCountedPtr<CMOnlineTeamPlayerSlot> slots[3] = {
        CMCountedPtr<CMOnlineTeamPlayerSlot>(new CMOnlineTeamPlayerSlot(u"A", u"GER", u"1")),
        CMCountedPtr<CMOnlineTeamPlayerSlot>(new CMOnlineTeamPlayerSlot(u"B", u"GER", u"1")),
        CMCountedPtr<CMOnlineTeamPlayerSlot>(new CMOnlineTeamPlayerSlot(u"C", u"GER", u"1"))};
    CMOnlineTeamResult members[3] = {{slots[0], 0}, {slots[1], 1}, {slots[2], 2}};
    // Index 2 stays empty, and the sum has to step over it: 100 + 101 + 102 = 303.
    const uint32_t indices[3] = {0, 1, 3};
    for (int i = 0; i < 3; ++i)
    {
        members[i].SetPoints(1, 100.0f + static_cast<float>(i));
        team.SetMember(indices[i], &members[i]);
    }
    team.ComputeRoundSum(1);
    EXPECT_FLOAT_EQ(team.GetRoundSum(1), 303.0f);
    EXPECT_FALSE(team.HasResult());
    // Points alone were no result; it takes a member marked as jumped. The team points to the
    // entries, so it sees this change when it sums again.
    members[2].SetJumped(1, true);
    team.ComputeRoundSum(1);
    // Summing round 1 again replaced the 303 instead of doubling it, and round 2, where nobody
    // jumped, must not clear the flag.
    team.ComputeRoundSum(2);
    EXPECT_TRUE(team.HasResult());
    EXPECT_FLOAT_EQ(team.GetTotal(), 303.0f);
    team.SetPlace(3);
    EXPECT_EQ(team.GetPlace(), 3u);
}

TEST(OnlineResultsTest, TeamStandingNames)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* nation;
        const char16_t* numeral;
    };
    // The name is split at its last hyphen, so A-B-7 is nation A-B with number 7. Roman numerals
    // reach 3999, and from 4000 on the digits are used as they are.
    const Case cases[] = {
        {u"GER-2", u"GER", u"II"},
        {u"NOR-12", u"NOR", u"XII"},
        {u"MIX-11", u"MIX", u"XI"},
        {u"AUT-3999", u"AUT", u"MMMCMXCIX"},
        {u"AUT-4000", u"AUT", u"4000"},
        {u"A-B-7", u"A-B", u"VII"},
    };
    for (const Case& c : cases)
    {
        CMOnlineTeamStanding standing(c.name);
        EXPECT_EQ(standing.GetNation(), c.nation);
        EXPECT_EQ(standing.GetNumeral(), c.numeral);
        EXPECT_EQ(standing.GetPlace(), kNoOnlinePlace);
    }
    // Without a hyphen there is no number to read.
    EXPECT_THROW(CMOnlineTeamStanding(u"NOR"), CMExceptionInvalidData);
    CMOnlineTeamStanding standing(u"NOR-12");
    standing.SetPlace(2);
    standing.AddCupPoints(400);
    standing.ResetStats();
    EXPECT_EQ(standing.GetPlace(), kNoOnlinePlace);
    EXPECT_EQ(standing.GetCupPoints(), 0u);
}

} // namespace
