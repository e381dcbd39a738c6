#include <algorithm>

#include <gtest/gtest.h>

#include "competition/play_cpu_competition.h"
#include "competition/season_state.h"
#include "jumpers/season/calendar.h"
#include "tests/competition/season_test_support.h"

using namespace seasonstatetest;
namespace fs = std::filesystem;

namespace
{

class SeasonScoringTest : public SeasonTest
{
protected:
    void SetUp() override
    {
        SeasonTest::SetUp();
        fs::create_directories(Runtime() / "Cups");
    }

    void SaveCup(const std::u16string& id, uint32_t type, uint32_t scoring = CMCup::kCupPoints)
    {
        CMCup cup;
        cup.SetType(type);
        cup.SetScoring(scoring);
        cup.Save(RuntimePath(u"Cups\\" + id + u".xml"));
    }

    void SaveCalendar(const std::vector<std::pair<std::u16string, CMCompetitionSettings>>& entries, bool custom = false)
    {
        CMCalendar calendar;
        for (const auto& [hill, settings] : entries)
            calendar.AddHill(hill, custom, &settings);
        calendar.Save(RuntimePath(u"Calendar.xml"));
    }

    static CMCompetitionSettings Settings(uint32_t type, std::vector<std::u16string> cups = {}, bool defaults = true)
    {
        CMCompetitionSettings settings;
        settings.SetType(type);
        settings.ResetRoundsForType(false);
        settings.SetUsesDefaultCups(defaults);
        for (const std::u16string& cup : cups)
            settings.AddCup(cup);
        return settings;
    }

    void Competed(uint32_t count)
    {
        WriteFile(Runtime() / "Standings.xml",
                  "<standings version=\"HVR4-1.12.0\" competed=\"" + std::to_string(count) + "\"/>");
        m_state->LoadRuntimeState();
    }
};

TEST_F(SeasonScoringTest, TheRecountReadsTheSkiFlyingCupFromTheHillsName)
{
    // The name's size decides (HS from 200, K from 180), whatever the hill's
    // file holds.
    SaveCalendar({{u"Testberg-K180-NOR", Settings(CMCompetitionSettings::kIndividual)},
                  {u"Testberg-HS185-NOR", Settings(CMCompetitionSettings::kIndividual)},
                  {u"Testberg-HS200-NOR", Settings(CMCompetitionSettings::kIndividual)},
                  {u"Testberg-HS240-NOR", Settings(CMCompetitionSettings::kTeam)}},
                 true);
    Competed(1);
    EXPECT_EQ(m_state->GetSkiFlyingCupStandings().GetScheduledCount(), 2u);
    EXPECT_EQ(m_state->GetSkiFlyingCupStandings().GetHeldCount(), 1u);
    EXPECT_EQ(m_state->GetWorldCupStandings().GetScheduledCount(), 3u);
    EXPECT_EQ(m_state->GetWorldCupStandings().GetHeldCount(), 1u);
    EXPECT_EQ(m_state->GetUnder23CupStandings().GetScheduledCount(), 3u);
    EXPECT_EQ(m_state->GetNationsCupStandings().GetScheduledCount(), 4u);
    EXPECT_EQ(m_state->GetNationsCupStandings().GetHeldCount(), 1u);
}

TEST_F(SeasonScoringTest, ACustomCupCountsTheCompetitionsOfItsKind)
{
    struct Case
    {
        uint32_t type;
        uint32_t scheduled;
    };
    for (const Case& c : {Case{CMCup::kIndividualCup, 2}, Case{CMCup::kNationsCup, 3}})
    {
        SaveCup(u"Mine", c.type);
        SaveCalendar({{u"A-HS100-NOR", Settings(CMCompetitionSettings::kIndividual, {u"Mine"})},
                      {u"A-HS100-NOR", Settings(CMCompetitionSettings::kTeam, {u"Mine"})},
                      {u"A-HS100-NOR", Settings(CMCompetitionSettings::kIndividual, {u"Mine", u"Mine"})}});
        Competed(2);
        const CMCupStandings& standings = *m_state->GetCustomStandings().at(u"Mine");
        EXPECT_EQ(standings.GetScheduledCount(), c.scheduled);
        EXPECT_EQ(standings.GetHeldCount(), c.type == CMCup::kIndividualCup ? 1u : 2u);
    }
}

TEST_F(SeasonScoringTest, ACupThatChangesItsTypeStartsAgainAndOtherChangesKeepThePoints)
{
    SaveCup(u"Mine", CMCup::kIndividualCup);
    SaveCalendar({{u"A-HS100-NOR", Settings(CMCompetitionSettings::kIndividual, {u"Mine"})}});
    m_state->LoadCups();
    auto& mine = static_cast<CMIndividualCupStandings&>(*m_state->GetCustomStandings().at(u"Mine"));
    mine.AddEntrant(u"A", u"NOR")->SetCupPoints(50);

    SaveCup(u"Mine", CMCup::kIndividualCup, CMCup::kMedals);
    m_state->LoadCups();
    EXPECT_EQ(m_state->GetCustomStandings().at(u"Mine").Get(), &mine);
    EXPECT_EQ(mine.GetCup()->GetScoring(), CMCup::kMedals);
    EXPECT_EQ(mine.GetEntrantCount(), 1u);

    m_view.standingsShown = true;
    m_view.shownPage = &mine;
    SaveCup(u"Mine", CMCup::kNationsCup);
    m_state->LoadCups();
    EXPECT_EQ(m_state->GetCustomStandings().at(u"Mine")->GetCupType(), 1u);
    EXPECT_EQ(m_view.shownPage, nullptr);

    // A cup file deleted: its standings go.
    fs::remove(Runtime() / "Cups" / "Mine.xml");
    m_state->LoadCups();
    EXPECT_TRUE(m_state->GetCustomStandings().empty());
}

TEST_F(SeasonScoringTest, ARenamedCupKeepsItsPointsOnlyInsideASeason)
{
    SaveCup(u"A", CMCup::kIndividualCup);
    SaveCalendar({{u"A-HS100-NOR", Settings(CMCompetitionSettings::kIndividual, {u"A"})}});
    fs::create_directories(Hovarin() / "Offline Game");
    fs::copy_file(Runtime() / "Calendar.xml", Hovarin() / "Offline Game" / "Calendar.xml");
    // The season as read from Runtime (which reads its cups), then a point
    // scored: the rename writes the standings the season holds.
    m_state->LoadRuntimeState();
    static_cast<CMIndividualCupStandings&>(*m_state->GetCustomStandings().at(u"A")).AddEntrant(u"X", u"NOR");

    m_state->OnCupRenamed(u"A", u"B", false);
    EXPECT_NE(ReadFile(Hovarin() / "Offline Game" / "Calendar.xml").find("\"B\""), std::string::npos);
    EXPECT_EQ(ReadFile(Runtime() / "Calendar.xml").find("\"B\""), std::string::npos);
    EXPECT_EQ(m_state->GetCustomStandings().count(u"A"), 1u);

    m_state->OnCupRenamed(u"A", u"B~1C", true);
    EXPECT_EQ(m_state->GetCustomStandings().count(u"A"), 0u);
    const CMCupStandings& renamed = *m_state->GetCustomStandings().at(u"B~1C");
    EXPECT_EQ(renamed.GetCup()->GetName(), u"B/C");
    EXPECT_EQ(static_cast<const CMIndividualCupStandings&>(renamed).GetEntrantCount(), 1u);
    EXPECT_NE(ReadFile(Runtime() / "Standings.xml").find("name=\"B~1C\" custom=\"true\""), std::string::npos);
    EXPECT_THROW(m_state->OnCupRenamed(u"B~1C", u"..", true), CMExceptionInvalidFile);
}

// A season of three competitions with two held: the world cup, a custom cup
// and a place in the history, all on file and read.
class SeasonReadTest : public SeasonScoringTest
{
protected:
    void SetUp() override
    {
        SeasonScoringTest::SetUp();
        SaveCup(u"Mine", CMCup::kIndividualCup);
        SaveCup(u"Gone", CMCup::kIndividualCup);
        SaveCalendar({{u"A-HS100-NOR", Settings(CMCompetitionSettings::kIndividual, {u"Mine", u"Gone"})},
                      {u"A-HS100-NOR", Settings(CMCompetitionSettings::kIndividual, {u"Mine"})},
                      {u"A-HS100-NOR", Settings(CMCompetitionSettings::kIndividual, {u"Mine"})}});
        const std::string entrant =
            "<entrant name=\"A\" nation=\"NOR\" cup-points=\"180\" jump-points=\"500\" gold=\"1\" "
            "silver=\"1\" bronze=\"0\"/>";
        WriteFile(Runtime() / "Standings.xml",
                  "<standings version=\"HVR4-1.12.0\" competed=\"2\"><cup type=\"individual\" name=\"WC\" "
                  "custom=\"false\">" + entrant + "</cup><cup type=\"individual\" name=\"Mine\" custom=\"true\">" +
                      entrant + "</cup></standings>");
        WriteFile(Runtime() / "Individual Results.xml",
                  "<ranking-history version=\"HVR4-1.13.0\"><entrant name=\"A\" nation=\"NOR\" "
                  "rankings=\"1:1 2:2\"/></ranking-history>");
        m_state->LoadRuntimeState();
        m_standings = ReadFile(Runtime() / "Standings.xml");
    }

    // What the season holds is the season of two held competitions.
    void ExpectHeld()
    {
        EXPECT_EQ(m_state->GetCompetedCount(), 2u);
        ASSERT_NE(m_state->GetWorldCupStandings().FindEntrant(u"A-NOR"), nullptr);
        EXPECT_EQ(m_state->GetWorldCupStandings().FindEntrant(u"A-NOR")->GetCupPoints(), 180u);
        EXPECT_EQ(m_state->GetWorldCupStandings().GetHeldCount(), 2u);
        ASSERT_EQ(m_state->GetCustomStandings().count(u"Mine"), 1u);
        EXPECT_EQ(static_cast<const CMIndividualCupStandings&>(*m_state->GetCustomStandings().at(u"Mine"))
                      .GetEntrantCount(),
                  1u);
        EXPECT_EQ(m_state->GetIndividualHistory().GetRank(2, u"A-NOR"), 2);
        EXPECT_EQ(m_view.competitionIndex, 2u);
        EXPECT_EQ(m_view.lockedCount, 2u);
        EXPECT_EQ(ReadFile(Runtime() / "Standings.xml"), m_standings);
    }

    static void CutInHalf(const fs::path& path)
    {
        const std::string bytes = ReadFile(path);
        WriteFile(path, bytes.substr(0, bytes.size() / 2));
    }

    std::string m_standings;
};

TEST_F(SeasonReadTest, AFileThatCannotBeReadChangesNothingHeldAndTheMendedSeasonGoesOn)
{
    for (const char* file : {"Cups/Mine.xml", "Calendar.xml", "Individual Results.xml", "Standings.xml"})
    {
        SCOPED_TRACE(file);
        const fs::path path = Runtime() / file;
        const std::string good = ReadFile(path);
        CutInHalf(path);
        if (std::string(file) == "Standings.xml")
            m_standings = ReadFile(path);
        EXPECT_THROW(m_state->LoadRuntimeState(), CMException);
        EXPECT_FALSE(m_state->HoldsRuntimeState());
        EXPECT_TRUE(m_view.seasonUnread);
        ExpectHeld();
        // Nothing starts, and nothing is written, from a season not read.
        m_view.calls.clear();
        EXPECT_THROW(m_state->StartCompetition(), CMException);
        EXPECT_TRUE(m_view.calls.empty());
        EXPECT_THROW(m_state->OnCupRenamed(u"Mine", u"Other", true), CMException);
        EXPECT_TRUE(fs::exists(Runtime() / "Cups" / "Mine.xml"));
        ExpectHeld();

        WriteFile(path, good);
        m_standings = ReadFile(Runtime() / "Standings.xml");
        m_state->EnsureRuntimeState();
        EXPECT_TRUE(m_state->HoldsRuntimeState());
        EXPECT_FALSE(m_view.seasonUnread);
        ExpectHeld();
    }
}

TEST_F(SeasonReadTest, TheCupsUpkeepReadsEveryCupBeforeItChangesAnyStandings)
{
    // One cup gone (its standings would go) and one cut in half: nothing
    // changes, and the standings screen keeps its pages.
    SaveCalendar({{u"A-HS100-NOR", Settings(CMCompetitionSettings::kIndividual, {u"Other", u"Mine"})},
                  {u"A-HS100-NOR", Settings(CMCompetitionSettings::kIndividual, {u"Mine"})},
                  {u"A-HS100-NOR", Settings(CMCompetitionSettings::kIndividual, {u"Mine"})}});
    SaveCup(u"Other", CMCup::kIndividualCup);
    m_state->LoadCups();
    const size_t held = m_state->GetCustomStandings().size();
    ASSERT_EQ(m_state->GetCustomStandings().count(u"Other"), 1u);
    const CMCupStandings* mine = m_state->GetCustomStandings().at(u"Mine").Get();
    m_view.standingsShown = true;
    m_view.filledPages.clear();
    fs::remove(Runtime() / "Cups" / "Other.xml");
    CutInHalf(Runtime() / "Cups" / "Mine.xml");
    EXPECT_THROW(m_state->LoadCups(), CMException);
    EXPECT_EQ(m_state->GetCustomStandings().size(), held);
    EXPECT_EQ(m_state->GetCustomStandings().count(u"Other"), 1u);
    EXPECT_EQ(m_state->GetCustomStandings().at(u"Mine").Get(), mine);
    EXPECT_TRUE(m_view.filledPages.empty());
    EXPECT_TRUE(m_state->HoldsRuntimeState());
}

TEST_F(SeasonReadTest, AReadTakenOverRefillsTheStandingsScreenWithTheSameCupsPage)
{
    m_view.standingsShown = true;
    m_view.shownPage = m_state->GetCustomStandings().at(u"Mine").Get();
    m_state->LoadRuntimeState();
    const CMCupStandings* mine = m_state->GetCustomStandings().at(u"Mine").Get();
    EXPECT_EQ(m_view.shownPage, mine);
    EXPECT_NE(std::find(m_view.filledPages.begin(), m_view.filledPages.end(), mine), m_view.filledPages.end());
    ExpectHeld();
}

class SeasonPlayTest : public SeasonScoringTest
{
protected:
    void SetUp() override
    {
        SeasonScoringTest::SetUp();
        InstallRoster();
        m_state->PrepareNewSeason();
    }

    ProgramFiles m_program;
};

TEST_F(SeasonPlayTest, AnIndividualCompetitionOnAFlyingHillScoresFourCupsAndCommitsLast)
{
    CMCompetitionSettings settings = Settings(CMCompetitionSettings::kIndividual);
    settings.SetQualificationRound(false);
    settings.SetRoundEntrants(0, 10); // 54 jumpers stay without a rank
    SaveCalendar({{hvr4test::kBuiltinHillNames[2], settings}});
    m_state->LoadCups();
    m_state->RecountCompetitions();
    m_state->StartCompetition();
    PlayCpuCompetition(*m_state->GetIndividualRun());
    m_state->OnIndividualCompetitionFinished();

    for (CMCupStandings* standings :
         std::initializer_list<CMCupStandings*>{&m_state->GetWorldCupStandings(), &m_state->GetSkiFlyingCupStandings(),
                                                &m_state->GetNationsCupStandings(),
                                                &m_state->GetUnder23CupStandings()})
        EXPECT_EQ(standings->GetHeldCount(), 1u);
    EXPECT_EQ(m_view.firstPage, &m_state->GetWorldCupStandings());
    EXPECT_TRUE(m_view.continueShown);
    EXPECT_EQ(m_view.filledPages.size(), 4u);
    EXPECT_EQ(m_view.lockedCount, 1u);
    EXPECT_EQ(m_state->GetIndividualHistory().GetRankings().size(), 10u);
    EXPECT_NE(ReadFile(Runtime() / "Standings.xml").find("competed=\"1\""), std::string::npos);

    // What was committed reads back the same.
    std::u16string before;
    m_state->GetWorldCupStandings().WriteXml()->Write(before, 0);
    CMSeasonState again(u"W", u"F", u"N", u"U");
    again.LoadRuntimeState();
    std::u16string after;
    again.GetWorldCupStandings().WriteXml()->Write(after, 0);
    EXPECT_EQ(before, after);
    EXPECT_EQ(again.GetIndividualHistory().GetRankings(), m_state->GetIndividualHistory().GetRankings());
}

TEST_F(SeasonPlayTest, TeamCompetitionsScoreOnlyNationsCups)
{
    SaveCup(u"Solo", CMCup::kIndividualCup);
    struct Case
    {
        bool defaults;
        std::vector<std::u16string> cups;
        bool nationsScored;
    };
    for (const Case& c : {Case{true, {}, true}, Case{false, {u"Solo"}, false}})
    {
        m_state->PrepareNewSeason();
        SaveCup(u"Solo", CMCup::kIndividualCup);
        SaveCalendar({{hvr4test::kBuiltinHillNames[0], Settings(CMCompetitionSettings::kTeam, c.cups, c.defaults)}});
        m_state->LoadRuntimeState();
        m_state->StartCompetition();
        PlayCpuCompetition(*m_state->GetTeamRun());
        m_state->OnTeamCompetitionFinished();
        EXPECT_EQ(m_state->GetNationsCupStandings().GetHeldCount(), c.nationsScored ? 1u : 0u);
        EXPECT_EQ(m_state->GetWorldCupStandings().GetHeldCount(), 0u);
        if (c.nationsScored)
        {
            EXPECT_EQ(m_view.firstPage, &m_state->GetNationsCupStandings());
            EXPECT_EQ(m_state->GetNationsCupStandings().GetEntrantCount(), 16u);
        }
        else
        {
            EXPECT_EQ(m_view.firstPage, m_state->GetCustomStandings().at(u"Solo").Get());
            EXPECT_EQ(static_cast<const CMIndividualCupStandings&>(*m_view.firstPage).GetEntrantCount(), 0u);
        }
        EXPECT_EQ(m_state->GetTeamHistory().GetRankings().size(), 16u);
    }
}

} // namespace
