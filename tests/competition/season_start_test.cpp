/*
 * Checks how a ski jumping season dates its competitions and starts the next one. The first two
 * tests call static date functions on settings built in memory. The others use a fixture that
 * prepares a season on disk, edit its XML files, call StartCompetition and then inspect the run
 * held by the state, the calls recorded by the view, or both. The files are the shared state:
 * calendar, settings, cups and player map have to be saved before the start that should use them,
 * and cups also need LoadCups.
 */
#include <gtest/gtest.h>

#include "competition/season_file_error.h"
#include "competition/season_state.h"
#include "core/exception.h"
#include "core/xml_parser.h"
#include "jumpers/player.h"
#include "jumpers/player_map.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/offline_game_settings.h"
#include "jumpers/season/start_lists.h"
#include "tests/competition/season_test_support.h"

using namespace seasonstatetest;
namespace fs = std::filesystem;

namespace
{

// The span from start to finish is divided into count - 1 equal steps, and fractions of a day are
// dropped. From 2009-01-01 to 2009-03-31 is 89 days, so with five competitions the one after 3
// competed lies 89 * 3 / 4 = 66.75, cut to 66 days after the start, on 2009-03-08.
TEST(SeasonDates, CompetitionsAreSpreadOverTheSeason)
{
    struct Case
    {
        const char16_t* start;
        const char16_t* finish;
        const char16_t* own;
        uint32_t competed;
        uint32_t count;
        const char16_t* date;
    };
    // The later rows cover the edges. A single competition would make the divisor zero and gets
    // the start date. A finish before the start is still where the last competition falls. With
    // one end empty the other is used, and a competition's own date wins even outside the season.
    // The last row multiplies 3,652,058 days by 1000, which is more than a signed 32-bit integer
    // holds.
    const Case cases[] = {
        {u"2009-01-01", u"2009-03-31", u"", 0, 5, u"2009-01-01"},
        {u"2009-01-01", u"2009-03-31", u"", 1, 5, u"2009-01-23"},
        {u"2009-01-01", u"2009-03-31", u"", 2, 5, u"2009-02-14"},
        {u"2009-01-01", u"2009-03-31", u"", 3, 5, u"2009-03-08"},
        {u"2009-01-01", u"2009-03-31", u"", 4, 5, u"2009-03-31"},
        {u"2009-01-01", u"2009-03-31", u"", 0, 1, u"2009-01-01"},
        {u"2009-03-31", u"2009-01-01", u"", 1, 2, u"2009-01-01"},
        {u"", u"2009-03-31", u"", 3, 5, u"2009-03-31"},
        {u"2009-01-01", u"", u"", 3, 5, u"2009-01-01"},
        {u"2009-01-01", u"2009-03-31", u"2010-07-04", 3, 5, u"2010-07-04"},
        // Days times competitions beyond 32 bits.
        {u"0001-01-01", u"9999-12-31", u"", 1000, 1001, u"9999-12-31"},
    };
    for (const Case& c : cases)
    {
        CMCompetitionSettings settings;
        settings.SetDate(c.own);
        CMOfflineGameSettings season;
        season.SetStartDate(c.start);
        season.SetFinishDate(c.finish);
        EXPECT_EQ(CMSeasonState::GetCompetitionDate(settings, season, c.competed, c.count).ToText(),
                  std::u16string(c.date))
            << c.competed;
    }
    // With neither an own date nor season dates, the result falls back to today.
    CMOfflineGameSettings none;
    EXPECT_EQ(CMSeasonState::GetCompetitionDate(CMCompetitionSettings(), none, 0, 1).ToText(), GetTodayText());
}

// The order of precedence is finish date, then calendar, then today's year. A start date alone
// doesn't count: 2001 is ignored in the last case.
TEST(SeasonDates, TheSeasonYearComesFromTheFinishDateOrTheCalendar)
{
    CMCalendar calendar;
    CMCompetitionSettings dated;
    dated.SetDate(u"2011-02-03");
    CMCompetitionSettings other;
    other.SetDate(u"2010-12-01");
    // The 2011 competition is both the last added and the latest, so the expected 2011 shows that
    // the year isn't taken from the first entry.
    calendar.AddHill(u"A-HS100-NOR", false, &other);
    calendar.AddHill(u"A-HS100-NOR", false, &dated);
    CMOfflineGameSettings season;
    EXPECT_EQ(CMSeasonState::GetSeasonYear(calendar, season), 2011u);
    season.SetFinishDate(u"2009-03-31");
    EXPECT_EQ(CMSeasonState::GetSeasonYear(calendar, season), 2009u);
    CMOfflineGameSettings startOnly;
    startOnly.SetStartDate(u"2001-01-01");
    EXPECT_EQ(CMSeasonState::GetSeasonYear(CMCalendar(), startOnly), CMDate::Parse(GetTodayText()).GetYear());
}

// Gives each test a freshly prepared season whose start list, settings and calendar can then be
// overwritten. The base SetUp has to run first, and the roster is installed before the season is
// prepared from it.
class SeasonStartTest : public SeasonTest
{
protected:
    void SetUp() override
    {
        SeasonTest::SetUp();
        InstallRoster();
        m_state->PrepareNewSeason();
    }

    // A calendar of one competition on the small hill.
    void OneCompetition(const CMCompetitionSettings& settings, const char16_t* hill = hvr4test::kBuiltinHillNames[0])
    {
        CMCalendar calendar;
        calendar.AddHill(hill, false, &settings);
        calendar.Save(RuntimePath(u"Calendar.xml"));
    }

    // Needs a started run, as the handle is dereferenced unchecked. Another StartCompetition can
    // replace the run, so don't keep the reference across it.
    CMIndividualCompetition& Run() { return *m_state->GetIndividualRun(); }

    // Returns null when the jumper isn't in the current run. Callers dereference the result
    // directly, so they must ask for ids they expect to be entered.
    const CMIndividualResult* Find(const std::u16string& id)
    {
        for (uint32_t i = 0; i < Run().GetEntrantCount(); ++i)
            if (Run().GetEntrant(i)->GetSkiJumper()->GetId() == id)
                return Run().GetEntrant(i);
        return nullptr;
    }

    // The list stores ids in their file name form, so the entry is decoded to compare equal to a
    // jumper's GetId. The file is read again on each call.
    std::u16string StartListId(uint32_t i)
    {
        CMIndividualStartList list;
        list.Load(RuntimePath(u"Individual Start List.xml"));
        return DecodeFileName(list.Get(i));
    }

    ProgramFiles m_program;
};

TEST_F(SeasonStartTest, NothingStartsWithoutACalendarOrAfterTheLastCompetition)
{
    // Both starts must end at the season screen with no run: first with no calendar at all, then
    // with a calendar of one competition and standings that already count one as competed.
    fs::remove(Runtime() / "Calendar.xml");
    m_state->StartCompetition();
    OneCompetition(CMCompetitionSettings());
    WriteFile(Runtime() / "Standings.xml", "<standings version=\"HVR4-1.12.0\" competed=\"1\"/>");
    WriteFile(Runtime() / "Individual Results.xml",
              "<ranking-history version=\"HVR4-1.13.0\"><entrant name=\"A\" nation=\"NOR\" rankings=\"1:1\"/>"
              "</ranking-history>");
    m_state->LoadRuntimeState();
    m_state->StartCompetition();
    EXPECT_EQ(std::count(m_view.calls.begin(), m_view.calls.end(), "season-screen"), 2);
    EXPECT_TRUE(m_state->GetIndividualRun().IsEmpty());
}

TEST_F(SeasonStartTest, ACustomStartOrderKeysTheListAndNumbersAreAPermutation)
{
    CMCompetitionSettings settings;
    settings.SetStartOrder(CMCompetitionSettings::kStartCustom);
    settings.SetTime(u"23:00");
    OneCompetition(settings);
    m_state->StartCompetition();
    ASSERT_FALSE(m_state->GetIndividualRun().IsEmpty());
    EXPECT_EQ(Run().GetEntrantCount(), 64u);
    // Marks each entry number as it is met. 64 entrants can fill all 64 slots only if no number
    // repeats, and at() throws on a number above 63.
    std::vector<bool> seen(64, false);
    for (uint32_t i = 0; i < 64; ++i)
    {
        // Custom keys run against the list: the first entrant gets 64 and the last gets 1.
        EXPECT_EQ(Run().GetEntrant(i)->GetStartKey(), 64 - i);
        seen.at(Run().GetEntrant(i)->GetEntryNumber()) = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 64);
    // 23:00 on a hill whose latest hour is earlier.
    EXPECT_FLOAT_EQ(Run().GetTimeOfDay(), Run().GetHill()->GetMaxHour());
    // The competition has no date of its own, so this one comes from the prepared season's
    // settings.
    EXPECT_EQ(Run().GetDate()->ToText(), u"2026-11-28");
    EXPECT_EQ(m_view.calls.back(), "individual");
    EXPECT_EQ(m_view.cpuDelay, 50u);
    EXPECT_EQ(m_view.loadingHill, u"Lindvika HS104");
}

// The season the game seeds for a new player (the roster's own calendar):
// the first of the start list, the player's jumper, jumps in the first
// competition's first round.
TEST_F(SeasonStartTest, TheSeededSeasonsFirstCompetitionLetsThePlayerJump)
{
    m_state->StartCompetition();
    ASSERT_FALSE(m_state->GetIndividualRun().IsEmpty());
    EXPECT_EQ(Run().GetEntrantCount(), 64u);
    // The controller begins the run when the competition's screen shows.
    Run().Begin();
    // Being entered isn't enough, since the start order may hold fewer than the 64 entrants. The
    // player's jumper is therefore looked up in the start order, which is read after Begin.
    const std::u16string player = StartListId(0);
    bool jumps = false;
    for (uint32_t i = 0; i < Run().GetStartOrderCount(); ++i)
        jumps = jumps || Run().GetStartOrderEntry(i)->GetSkiJumper()->GetId() == player;
    EXPECT_TRUE(jumps) << Run().GetStartOrderCount() << " of 64 start";
}

TEST_F(SeasonStartTest, TheSkillOffsetIsClampedToTheTablesRange)
{
    for (const int32_t offset : {1000, -1000})
    {
        // The settings are loaded before the change so that the season's other values survive the
        // save.
        CMOfflineGameSettings season;
        season.Load(RuntimePath(u"Settings.xml"));
        season.SetCpuSkill(offset);
        season.Save(RuntimePath(u"Settings.xml"));
        OneCompetition(CMCompetitionSettings());
        m_state->StartCompetition();
        // Offsets of 1000 either way push every jumper past an end of the range, so all must land
        // exactly on 1600 or 600 whatever their own skill.
        for (uint32_t i = 0; i < Run().GetEntrantCount(); ++i)
            EXPECT_EQ(Run().GetEntrant(i)->GetSkiJumper()->GetSkill(1), offset > 0 ? 1600.0f : 600.0f);
    }
}

TEST_F(SeasonStartTest, LeaderBibsFollowPrioritiesAndPrequalifiedNeedPoints)
{
    const std::u16string leader = StartListId(0);
    const std::u16string second = StartListId(1);
    const std::u16string zero = StartListId(2);
    CMIndividualCupStandings& world = m_state->GetWorldCupStandings();
    // Splits an id at its last dash, so a name may contain dashes itself: "Ann-Lee-NOR" gives
    // "Ann-Lee" and "NOR".
    auto add = [](CMIndividualCupStandings& standings, const std::u16string& id, uint32_t points) {
        const size_t dash = id.rfind(u'-');
        standings.AddEntrant(id.substr(0, dash), id.substr(dash + 1))->SetCupPoints(points);
    };
    // After sorting, the three hold world cup places 1, 2 and 3. The third has no points, which
    // separates having a place from having earned one.
    add(world, leader, 300);
    add(world, second, 200);
    add(world, zero, 0);
    world.Sort();
    add(m_state->GetUnder23CupStandings(), second, 10);
    m_state->GetUnder23CupStandings().Sort();

    struct Case
    {
        int32_t priority;
        int32_t leaderKind;
    };
    // The same jumper leads both the world cup and the custom cup. Priority 2 lets the custom bib
    // win, while -1 leaves the world cup's.
    for (const Case& c : {Case{2, CMCompetitionEntry::kCustomCupLeader}, Case{-1, CMCompetitionEntry::kWorldCupLeader}})
    {
        CMCup cup;
        cup.SetLeaderBib(u"Gold");
        cup.SetLeaderBibPriority(c.priority);
        cup.Save(RuntimePath(u"Cups\\Mine.xml"));
        CMCompetitionSettings settings;
        settings.AddCup(u"Mine");
        settings.SetPrequalifiedCount(3);
        settings.SetPrequalifiedCup(u":WC");
        settings.SetStartOrderCup(u":WC");
        OneCompetition(settings);
        // The cup file must be saved and loaded before its standings are fetched, because at()
        // throws for an unknown cup. The cast relies on this cup's standings being individual
        // ones.
        m_state->LoadCups();
        CMIndividualCupStandings& mine =
            static_cast<CMIndividualCupStandings&>(*m_state->GetCustomStandings().at(u"Mine"));
        add(mine, leader, 5);
        mine.Sort();
        m_state->StartCompetition();

        EXPECT_EQ(Find(leader)->GetLeaderBibKind(), c.leaderKind);
        if (c.leaderKind == CMCompetitionEntry::kCustomCupLeader)
        {
            EXPECT_EQ(Find(leader)->GetLeaderBibName(), u"Gold");
            EXPECT_EQ(Find(leader)->GetLeaderBibCup(), u"Mine");
        }
        // Not the world cup's leader, but the under-23 cup's.
        EXPECT_EQ(Find(second)->GetLeaderBibKind(), CMCompetitionEntry::kUnder23Leader);
        EXPECT_TRUE(Find(leader)->IsPrequalified());
        EXPECT_TRUE(Find(second)->IsPrequalified());
        EXPECT_FALSE(Find(zero)->IsPrequalified()); // ranked 3rd with no points
        // Ranking keys: their world cup places, others none.
        EXPECT_EQ(Find(leader)->GetStartKey(), 1u);
        // Points matter for prequalifying but not for the key: the jumper without points still
        // gets place 3.
        EXPECT_EQ(Find(zero)->GetStartKey(), 3u);
        EXPECT_EQ(Find(StartListId(5))->GetStartKey(), CMCompetitionEntry::kNoRank);
    }
}

TEST_F(SeasonStartTest, AResultsStartOrderTakesOnlyThoseWithAPlace)
{
    // Places are given in the opposite order to the start list. The later checks show that the key
    // is the place, 2 for the first of them, while the entrants stay in start list order.
    m_state->GetIndividualHistory().AddRanking(1, StartListId(3), 2);
    m_state->GetIndividualHistory().AddRanking(1, StartListId(7), 1);
    CMCompetitionSettings settings;
    settings.SetStartOrder(CMCompetitionSettings::kStartResults);
    settings.SetStartOrderCompetition(1);
    OneCompetition(settings);
    m_state->StartCompetition();
    ASSERT_EQ(Run().GetEntrantCount(), 2u);
    EXPECT_EQ(Find(StartListId(3))->GetStartKey(), 2u);
    EXPECT_EQ(m_state->GetIndividualRun()->GetEntrant(0)->GetSkiJumper()->GetId(), StartListId(3));
}

TEST_F(SeasonStartTest, OnePlayerControllingTwoJumpersIsLoadedOnce)
{
    CMPlayer player;
    player.SetName(u"Me");
    fs::create_directories(Hovarin() / "Players");
    player.SaveAs(GetDocumentsPath(u"Hovarin\\Players\\Me.plr", false));
    CMIndividualStartList list;
    list.Load(RuntimePath(u"Individual Start List.xml"));
    CMPlayerMap map;
    // The map is keyed by the stored form of the id, so these entries are passed on undecoded.
    map.Set(list.Get(0), u"Me");
    map.Set(list.Get(1), u"Me");
    map.Save(RuntimePath(u"Player Map.xml"));
    OneCompetition(CMCompetitionSettings());
    m_state->StartCompetition();
    const CMPlayer* first = Find(StartListId(0))->GetSkiJumper()->GetPlayer();
    // Has to come before the comparison, because two null players would also be equal.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, Find(StartListId(1))->GetSkiJumper()->GetPlayer());
    EXPECT_EQ(Find(StartListId(2))->GetSkiJumper()->GetPlayer(), nullptr);
}

TEST_F(SeasonStartTest, AFailingStartKeepsTheSeasonAsItWas)
{
    OneCompetition(CMCompetitionSettings());
    m_state->StartCompetition();
    // A plain pointer doesn't keep the run alive, so reading through it at the end depends on the
    // state still holding that run.
    const CMIndividualCompetition* before = m_state->GetIndividualRun().Get();
    // Removes the file of a jumper well down the list, so the second start fails while loading
    // entrants. The id is encoded again to get the file's name.
    fs::remove(Runtime() / "Ski Jumpers" / (WideToUtf8(EncodeFileName(StartListId(10))) + ".xml"));
    // Drops the calls of the first, successful start, so an empty list later proves that the
    // failed one never reached the view.
    m_view.calls.clear();
    try
    {
        m_state->StartCompetition();
        // Without this, a start that doesn't throw would skip the checks in the handler unnoticed.
        ADD_FAILURE() << "started";
    }
    catch (const CMSeasonFileError& error)
    {
        // The error names the jumper's file and that it is away.
        EXPECT_EQ(error.GetFile(), SeasonFile::kSkiJumper);
        EXPECT_EQ(error.GetId(), StartListId(10));
        EXPECT_EQ(error.GetFault(), SeasonFileFault::kAway);
    }
    EXPECT_EQ(m_state->GetIndividualRun().Get(), before);
    EXPECT_TRUE(m_view.calls.empty());
    // Its jumpers are still whole: the old run can still be read.
    EXPECT_EQ(before->GetEntrant(10)->GetSkiJumper()->GetId(), StartListId(10));
}

} // namespace
