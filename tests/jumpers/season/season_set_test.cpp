// The roster the build writes into <build>/season-set with the game's own
// classes: every file reads back with the season's readers, every
// individual competition lets the whole start list jump, and each hill
// class has leaders of its own ahead of a pack of favourites.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text_conversion.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/cup.h"
#include "jumpers/season/offline_game_settings.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"
#include "tests/jumpers/season/season_test_support.h"

namespace
{

std::u16string SetPath(const std::string& name)
{
    const char* build = std::getenv("HVR4_BUILD_DIR");
    return Utf8ToWide((std::filesystem::path(build != nullptr ? build : ".") / "season-set" / name).string());
}

// The fixture gives the readers an upper-case table of their own.
class SeasonSet : public seasontest::SeasonFilesTest
{
};

TEST_F(SeasonSet, ReadsBackWithTheSeasonsReaders)
{
    CMIndividualStartList jumpers;
    jumpers.Load(SetPath("Individual Start List.xml"));
    ASSERT_EQ(jumpers.GetCount(), 64u);
    std::set<std::u16string> nations;
    uint32_t unknownBirth = 0;
    for (uint32_t i = 0; i < jumpers.GetCount(); ++i)
    {
        CMSkiJumper jumper;
        jumper.Load(SetPath("Ski Jumpers/" + WideToUtf8(jumpers.Get(i)) + ".xml"));
        nations.insert(jumper.GetNation());
        unknownBirth += jumper.GetYearOfBirth() == 0 ? 1 : 0;
        for (uint32_t s = 0; s < CMSkiJumper::kSkillCount; ++s)
            EXPECT_TRUE(jumper.GetSkill(s) >= 600.0f && jumper.GetSkill(s) <= 1600.0f);
    }
    EXPECT_EQ(nations.size(), 16u);
    EXPECT_GT(unknownBirth, 0u);

    for (const bool superTeam : {false, true})
    {
        CMTeamStartList teams;
        teams.Load(SetPath(superTeam ? "Super Team Start List.xml" : "Team Start List.xml"));
        ASSERT_EQ(teams.GetCount(), 16u);
        CMTeam team(superTeam);
        team.Load(SetPath(std::string(superTeam ? "Super Teams/" : "Teams/") + WideToUtf8(teams.Get(0)) + ".xml"));
        for (uint32_t m = 0; m < team.GetMemberCount(); ++m)
            EXPECT_FALSE(team.GetMember(m).empty());
    }

    CMCalendar calendar;
    calendar.Load(SetPath("Calendar.xml"));
    ASSERT_EQ(calendar.GetCount(), 32u);
    uint32_t types[3] = {};
    std::set<uint32_t> orders;
    std::set<std::u16string> cups;
    bool knockout = false;
    bool prequalified = false;
    bool withoutQualification = false;
    uint32_t resultsOrders[3] = {};
    for (uint32_t i = 0; i < calendar.GetCount(); ++i)
    {
        const CMCompetitionSettings& s = calendar.GetEntry(i)->GetSettings();
        ++types[s.GetType()];
        orders.insert(s.GetStartOrder());
        for (uint32_t c = 0; c < s.GetCupCount(); ++c)
            cups.insert(s.GetCup(c));
        // A results order names an earlier competition of its own kind: the
        // history of the other kind holds no rank of its entrants.
        if (s.GetStartOrder() == CMCompetitionSettings::kStartResults)
        {
            const uint32_t named = s.GetStartOrderCompetition();
            ASSERT_TRUE(named >= 1 && named <= i) << "competition " << i + 1 << " names " << named;
            EXPECT_EQ(calendar.GetEntry(named - 1)->GetSettings().GetType(), s.GetType())
                << "competition " << i + 1 << " names " << named;
            ++resultsOrders[s.GetType()];
        }
        knockout |= s.IsKnockoutRound(1);
        prequalified |= s.GetPrequalifiedCount() > 0;
        withoutQualification |= !s.HasQualificationRound();
    }
    EXPECT_EQ(types[1], 4u);
    EXPECT_EQ(types[2], 2u);
    EXPECT_EQ(orders.size(), 4u);
    // Both kinds of results order are shown: the individual's and the team
    // event's.
    EXPECT_GT(resultsOrders[0], 0u);
    EXPECT_GT(resultsOrders[1], 0u);
    EXPECT_TRUE(knockout && prequalified && withoutQualification);
    ASSERT_EQ(cups.size(), 2u);
    for (const std::u16string& id : cups)
    {
        CMCup cup;
        cup.Load(SetPath("Cups/" + WideToUtf8(id) + ".xml"));
    }

    CMOfflineGameSettings settings;
    settings.Load(SetPath("Settings.xml"));
    EXPECT_EQ(settings.GetStartDate(), u"2026-11-28");
    EXPECT_EQ(settings.GetFinishDate(), u"2027-03-28");
}

// Every individual competition of the shipped season lets every jumper of
// the start list jump. Without a qualification the first round admits by
// start key (a knockout exactly its places, none beyond them), so one of 50
// places leaves 14 of the 64 out without a jump, leaders among them under a
// custom, random or results order: such a competition admits everybody. A
// results order leaves out every jumper without a place in the competition
// it names, and a competition places only those who reached its first
// round: it names one that admitted the whole start list to it.
TEST_F(SeasonSet, EveryIndividualCompetitionLetsTheWholeStartListJump)
{
    CMIndividualStartList jumpers;
    jumpers.Load(SetPath("Individual Start List.xml"));
    const uint32_t count = jumpers.GetCount();
    ASSERT_EQ(count, 64u);
    CMCalendar calendar;
    calendar.Load(SetPath("Calendar.xml"));
    ASSERT_EQ(calendar.GetCount(), 32u);
    // Competition i placed every jumper of the start list.
    std::vector<bool> placedAll(calendar.GetCount(), false);
    uint32_t individual = 0;
    uint32_t admittingAll = 0;
    std::set<uint32_t> ordersWithoutQualification;
    for (uint32_t i = 0; i < calendar.GetCount(); ++i)
    {
        const CMCompetitionSettings& s = calendar.GetEntry(i)->GetSettings();
        if (s.GetType() != CMCompetitionSettings::kIndividual)
            continue;
        ++individual;
        const std::string what = "competition " + std::to_string(i + 1);
        // Who enters: the start list, or those placed in the named competition.
        bool wholeList = true;
        if (s.GetStartOrder() == CMCompetitionSettings::kStartResults)
        {
            const uint32_t named = s.GetStartOrderCompetition();
            wholeList = named >= 1 && named <= i && placedAll[named - 1];
            EXPECT_TRUE(wholeList) << what << " is ordered by competition " << named
                                   << ", which left jumpers of the start list without a place";
        }
        // -1 admits everybody; a count is compared as the run does, unsigned.
        const uint32_t admitted = static_cast<uint32_t>(s.GetRoundEntrants(0));
        EXPECT_TRUE(s.HasQualificationRound() || admitted >= count)
            << what << " has no qualification and admits " << s.GetRoundEntrants(0) << " of " << count;
        if (!s.HasQualificationRound())
        {
            ++admittingAll;
            ordersWithoutQualification.insert(s.GetStartOrder());
            // A knockout of the whole list: its pairs' winners alone go on,
            // so the second round must hold them all.
            if (s.IsKnockoutRound(1))
                EXPECT_LE(count / 2, static_cast<uint32_t>(s.GetRoundEntrants(1))) << what;
        }
        placedAll[i] = wholeList && !s.HasQualificationRound() && admitted >= count;
    }
    EXPECT_EQ(individual, 26u);
    // Both ways of letting everybody jump are shown, the second under more
    // than one start order.
    EXPECT_GT(admittingAll, 0u);
    EXPECT_LT(admittingAll, individual);
    EXPECT_GE(ordersWithoutQualification.size(), 2u);
}

// On each hill class a group of four leaders close together from 1600 (whom
// the tables land just short of HS), any of whom may win, stands ahead of a
// pack: the next 12 fall off evenly, no place more than 45 below the one
// above, to at least 100 below the last leader, and the middle of the field
// lies far below. The pack is the same 16 favourites on every class, in orders
// of their own, and each class's leaders are its own: no jumper leads two
// classes, so no handful of jumpers owns the season's wins and podiums.
TEST_F(SeasonSet, EachHillClassHasItsOwnLeadersAheadOfAPack)
{
    CMIndividualStartList jumpers;
    jumpers.Load(SetPath("Individual Start List.xml"));
    std::vector<CMSkiJumper> roster(jumpers.GetCount());
    for (uint32_t i = 0; i < jumpers.GetCount(); ++i)
        roster[i].Load(SetPath("Ski Jumpers/" + WideToUtf8(jumpers.Get(i)) + ".xml"));
    constexpr size_t kLeaders = 4;
    constexpr size_t kPack = 16;
    ASSERT_GT(roster.size(), 2 * kPack);
    std::set<std::u16string> leaders;
    std::vector<std::set<std::u16string>> packs;
    for (uint32_t s = 0; s < CMSkiJumper::kSkillCount; ++s)
    {
        std::vector<const CMSkiJumper*> order;
        for (const CMSkiJumper& jumper : roster)
            order.push_back(&jumper);
        std::stable_sort(order.begin(), order.end(),
                         [s](const CMSkiJumper* a, const CMSkiJumper* b)
                         { return a->GetSkill(s) > b->GetSkill(s); });
        EXPECT_EQ(order[0]->GetSkill(s), 1600.0f) << s;
        EXPECT_LT(order[1]->GetSkill(s), 1600.0f) << s;
        EXPECT_LE(order[0]->GetSkill(s) - order[kLeaders - 1]->GetSkill(s), 70.0f) << s;
        for (size_t n = kLeaders; n < kPack; ++n)
            EXPECT_LE(order[n - 1]->GetSkill(s) - order[n]->GetSkill(s), 45.0f) << s << " " << n;
        EXPECT_GE(order[kLeaders - 1]->GetSkill(s) - order[kPack - 1]->GetSkill(s), 100.0f) << s;
        EXPECT_LT(order[order.size() / 2]->GetSkill(s), 1300.0f) << s;
        for (size_t n = 0; n < kLeaders; ++n)
            leaders.insert(order[n]->GetId());
        packs.emplace_back();
        for (size_t n = 0; n < kPack; ++n)
            packs.back().insert(order[n]->GetId());
    }
    EXPECT_EQ(leaders.size(), kLeaders * CMSkiJumper::kSkillCount);
    for (const std::set<std::u16string>& pack : packs)
        EXPECT_EQ(pack, packs[0]);
}

} // namespace
