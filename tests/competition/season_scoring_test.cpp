#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "competition/play_cpu_competition.h"
#include "competition/season_file_error.h"
#include "competition/season_state.h"
#include "core/file_changes.h"
#include "core/text_conversion.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team.h"
#include "platform/file_system.h"
#include "tests/competition/season_test_support.h"
#include "tests/support/temp_folder.h"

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
        // A season that has held competitions has both results files.
        for (const char* file : {"Individual Results.xml", "Team Results.xml"})
            if (!fs::exists(Runtime() / file))
                WriteFile(Runtime() / file, kEmptyHistory);
        m_state->LoadRuntimeState();
    }

    // A cup renamed: the files the season changes for it, written.
    void RenameCup(const std::u16string& from, const std::u16string& to, bool runtime)
    {
        CMFileChanges changes;
        m_state->OnCupRenamed(from, to, runtime, changes);
        changes.Commit();
    }

    static constexpr const char* kEmptyHistory = "<ranking-history version=\"HVR4-1.13.0\"/>";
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

    // A cup file deleted: its standings go from those shown and scored.
    fs::remove(Runtime() / "Cups" / "Mine.xml");
    m_state->LoadCups();
    EXPECT_TRUE(m_state->GetCustomStandings().empty());
    EXPECT_EQ(m_state->GetAwayStandings().count(u"Mine"), 1u);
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

    RenameCup(u"A", u"B", false);
    EXPECT_NE(ReadFile(Hovarin() / "Offline Game" / "Calendar.xml").find("\"B\""), std::string::npos);
    EXPECT_EQ(ReadFile(Runtime() / "Calendar.xml").find("\"B\""), std::string::npos);
    EXPECT_EQ(m_state->GetCustomStandings().count(u"A"), 1u);

    RenameCup(u"A", u"B~1C", true);
    EXPECT_EQ(m_state->GetCustomStandings().count(u"A"), 0u);
    const CMCupStandings& renamed = *m_state->GetCustomStandings().at(u"B~1C");
    EXPECT_EQ(renamed.GetCup()->GetName(), u"B/C");
    EXPECT_EQ(static_cast<const CMIndividualCupStandings&>(renamed).GetEntrantCount(), 1u);
    EXPECT_NE(ReadFile(Runtime() / "Standings.xml").find("name=\"B~1C\" custom=\"true\""), std::string::npos);
    EXPECT_THROW(RenameCup(u"B~1C", u"..", true), CMExceptionInvalidFile);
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
        WriteFile(Runtime() / "Team Results.xml", kEmptyHistory);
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
        EXPECT_THROW(RenameCup(u"Mine", u"Other", true), CMException);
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

// The season's files of ski jumpers and teams beside the standings and
// results of SeasonReadTest: "A-NOR" on the start list, in the NOR team and
// super team, and with 100 nations cup points for NOR.
class SeasonRenameTest : public SeasonReadTest
{
protected:
    void SetUp() override
    {
        SeasonReadTest::SetUp();
        try
        {
            WriteSeason();
        }
        catch (const CMException& error)
        {
            FAIL() << WideToUtf8(error.GetMessage());
        }
    }

    void WriteSeason()
    {
        const auto entrant = [](const std::string& identity, int points)
        {
            return "<entrant " + identity + " cup-points=\"" + std::to_string(points) +
                   "\" jump-points=\"500\" gold=\"1\" silver=\"1\" bronze=\"0\"/>";
        };
        const std::string a = entrant("name=\"A\" nation=\"NOR\"", 180);
        WriteFile(
            Runtime() / "Standings.xml",
            "<standings version=\"HVR4-1.12.0\" competed=\"2\"><cup type=\"individual\" name=\"WC\" "
            "custom=\"false\">" +
                a + entrant("name=\"C\" nation=\"SWE\"", 100) +
                "</cup><cup type=\"nations\" name=\"NC\" custom=\"false\">" + entrant("nation=\"NOR\"", 100) +
                "</cup><cup type=\"individual\" name=\"Mine\" custom=\"true\">" + a + "</cup></standings>");
        WriteFile(Runtime() / "Individual Results.xml",
                  "<ranking-history version=\"HVR4-1.13.0\"><entrant name=\"A\" nation=\"NOR\" "
                  "rankings=\"1:1 2:2\"/><entrant name=\"C\" nation=\"SWE\" rankings=\"1:2 2:1\"/>"
                  "</ranking-history>");
        WriteFile(Runtime() / "Team Results.xml",
                  "<ranking-history version=\"HVR4-1.13.0\"><entrant nation=\"NOR\" rankings=\"1:1\"/>"
                  "</ranking-history>");
        WriteStartList({u"C-SWE", u"A-NOR"});
        WriteTeam(false, u"NOR", {u"A-NOR", u"D-NOR", u"", u""});
        WriteTeam(false, u"SWE", {u"C-SWE", u"", u"", u""});
        WriteTeam(true, u"NOR", {u"D-NOR", u"A-NOR"});
        CMTeamStartList teams;
        teams.Add(u"NOR");
        teams.Save(RuntimePath(u"Team Start List.xml"));
        m_state->LoadRuntimeState();
    }

    void WriteStartList(std::initializer_list<const char16_t*> ids)
    {
        CMIndividualStartList list;
        for (const char16_t* id : ids)
            list.Add(id);
        list.Save(RuntimePath(u"Individual Start List.xml"));
    }

    void WriteTeam(bool superTeam, const std::u16string& id, const std::vector<std::u16string>& members)
    {
        fs::create_directories(Runtime() / (superTeam ? "Super Teams" : "Teams"));
        CMTeam team(superTeam);
        for (uint32_t i = 0; i < members.size(); ++i)
            team.SetMember(i, members[i]);
        team.Save(RuntimePath((superTeam ? u"Super Teams\\" : u"Teams\\") + id + u".xml"));
    }

    std::vector<std::u16string> Members(bool superTeam, const std::u16string& id)
    {
        CMTeam team(superTeam);
        team.Load(RuntimePath((superTeam ? u"Super Teams\\" : u"Teams\\") + id + u".xml"));
        std::vector<std::u16string> members;
        for (uint32_t i = 0; i < team.GetMemberCount(); ++i)
            members.push_back(team.GetMember(i));
        return members;
    }

    // Every file below Runtime with its bytes.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(Runtime()))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), Runtime()).string()] = ReadFile(entry.path());
        return files;
    }

    // The cup points of the id in the world cup and the custom cup, -1 for
    // none.
    static std::pair<int64_t, int64_t> Points(CMSeasonState& state, const std::u16string& id)
    {
        const auto points = [&id](const CMIndividualCupStandings& standings)
        {
            const CMIndividualCupEntrant* entrant = standings.FindEntrant(id);
            return entrant != nullptr ? static_cast<int64_t>(entrant->GetCupPoints()) : -1;
        };
        return {points(state.GetWorldCupStandings()), points(static_cast<const CMIndividualCupStandings&>(
                                                          *state.GetCustomStandings().at(u"Mine")))};
    }
};

// A ski jumper of the season renamed: the start list and the teams that name
// his file, the standings of every individual cup and the results that name
// his id change with him once the change is made (nothing before), and the
// season holds his points and places under his new name, as it reads them
// back. A new nation takes him out of his nation's teams; the nations cup's
// points stay with the nation and the team results name teams. Files that do
// not name him stay as they were.
TEST_F(SeasonRenameTest, ARenamedSkiJumperTakesAlongEverythingTheSeasonHoldsUnderHisName)
{
    struct Case
    {
        const char* name;
        std::u16string key;
        std::u16string id;
        std::u16string member;
    };
    const Case cases[] = {{"a new name", u"B~1C-NOR", u"B/C-NOR", u"B~1C-NOR"},
                          {"a new nation", u"A-FIN", u"A-FIN", u""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteSeason();
        const auto before = Snapshot();
        CMFileChanges changes;
        ASSERT_EQ(m_state->OnSkiJumperRenamed(u"A-NOR", c.key, changes),
                  CMSeasonState::SkiJumperRename::kJoined);
        EXPECT_EQ(Snapshot(), before);
        changes.Commit();

        const auto after = Snapshot();
        for (const char* same : {"Team Results.xml", "Teams/SWE.xml", "Calendar.xml", "Cups/Mine.xml"})
            EXPECT_EQ(after.at(same), before.at(same)) << same;
        CMIndividualStartList list;
        list.Load(RuntimePath(u"Individual Start List.xml"));
        ASSERT_EQ(list.GetCount(), 2u);
        EXPECT_EQ(list.Get(0), u"C-SWE");
        EXPECT_EQ(list.Get(1), c.key);
        EXPECT_EQ(Members(false, u"NOR"), (std::vector<std::u16string>{c.member, u"D-NOR", u"", u""}));
        EXPECT_EQ(Members(true, u"NOR"), (std::vector<std::u16string>{u"D-NOR", c.member}));

        CMSeasonState read(u"W", u"F", u"N", u"U");
        read.LoadRuntimeState();
        for (CMSeasonState* state : {m_state.get(), &read})
        {
            EXPECT_EQ(Points(*state, u"A-NOR"), (std::pair<int64_t, int64_t>{-1, -1}));
            EXPECT_EQ(Points(*state, c.id), (std::pair<int64_t, int64_t>{180, 180}));
            EXPECT_EQ(Points(*state, u"C-SWE").first, 100);
            CMNationsCupStandings& nations = state->GetNationsCupStandings();
            ASSERT_NE(nations.FindEntrant(u"NOR"), nullptr);
            EXPECT_EQ(nations.FindEntrant(u"NOR")->GetCupPoints(), 100u);
            EXPECT_EQ(nations.GetEntrantCount(), 1u);
            EXPECT_EQ(state->GetIndividualHistory().GetRank(2, c.id), 2);
            EXPECT_EQ(state->GetIndividualHistory().GetRank(1, u"A-NOR"), -1);
            EXPECT_EQ(state->GetIndividualHistory().GetRank(1, u"C-SWE"), 2);
            EXPECT_EQ(state->GetTeamHistory().GetRank(1, u"NOR"), 1);
        }
        EXPECT_EQ(m_state->GetWorldCupStandings().FindEntrant(c.id)->GetRank(), 1u);
    }
}

// What stops a rename stops it before anything joins the change, with the
// season as it was: another ski jumper of the season under the new name (in
// the standings or the results, or on the start list or in a team with his
// file away), a file that may name him and cannot be read (the start list,
// a team a start list names), a finished competition kept aside. A team
// that cannot be read and that no start list names is left as it is.
TEST_F(SeasonRenameTest, ARenameThatWouldMergeTwoJumpersOrPassOverAFileChangesNothing)
{
    using Outcome = CMSeasonState::SkiJumperRename;
    const std::string damaged = "<team version=";
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        std::optional<Outcome> outcome; // none: throws
        std::optional<SeasonFile> file;
    };
    const Case cases[] = {
        {"in the standings",
         [&] { m_state->GetWorldCupStandings().AddEntrant(u"B", u"NOR"); },
         Outcome::kNameTaken,
         {}},
        {"in the results",
         [&] { m_state->GetIndividualHistory().AddRanking(1, u"B-NOR", 5); },
         Outcome::kNameTaken,
         {}},
        {"on the start list",
         [&] {
             WriteStartList({u"A-NOR", u"B-NOR"});
         },
         Outcome::kNameTaken,
         {}},
        {"in a team",
         [&] {
             WriteTeam(false, u"SWE", {u"C-SWE", u"B-NOR", u"", u""});
         },
         Outcome::kNameTaken,
         {}},
        {"a competition kept aside",
         [&] { WriteFile(Hovarin() / "Unsaved Competition.xml", "<unsaved-competition/>"); },
         Outcome::kCompetitionUnsaved,
         {}},
        {"a damaged start list",
         [&] { WriteFile(Runtime() / "Individual Start List.xml", "<startlist"); },
         {},
         SeasonFile::kIndividualStartList},
        {"a damaged team on the start list",
         [&] { WriteFile(Runtime() / "Teams" / "NOR.xml", damaged); },
         {},
         SeasonFile::kTeam},
        {"a damaged team of no start list",
         [&] { WriteFile(Runtime() / "Teams" / "SWE.xml", damaged); },
         Outcome::kJoined,
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteSeason();
        c.prepare();
        const auto before = Snapshot();
        CMFileChanges changes;
        if (c.outcome)
            EXPECT_EQ(m_state->OnSkiJumperRenamed(u"A-NOR", u"B-NOR", changes), *c.outcome);
        else
        {
            try
            {
                m_state->OnSkiJumperRenamed(u"A-NOR", u"B-NOR", changes);
                ADD_FAILURE() << "not refused";
            }
            catch (const CMSeasonFileError& error)
            {
                EXPECT_EQ(error.GetFile(), *c.file);
                EXPECT_EQ(error.GetFault(), SeasonFileFault::kDamaged);
            }
        }
        changes.Commit();
        if (c.outcome != Outcome::kJoined)
        {
            EXPECT_EQ(Snapshot(), before);
            EXPECT_EQ(Points(*m_state, u"A-NOR"), (std::pair<int64_t, int64_t>{180, 180}));
            EXPECT_EQ(m_state->GetIndividualHistory().GetRank(2, u"A-NOR"), 2);
        }
        else
        {
            EXPECT_EQ(ReadFile(Runtime() / "Teams" / "SWE.xml"), damaged);
            EXPECT_EQ(Members(false, u"NOR"), (std::vector<std::u16string>{u"B-NOR", u"D-NOR", u"", u""}));
            EXPECT_EQ(Points(*m_state, u"B-NOR"), (std::pair<int64_t, int64_t>{180, 180}));
        }
        fs::remove(Hovarin() / "Unsaved Competition.xml");
    }
}

// Standings or a results file of a season that has held competitions gone
// (deleted with the game closed): the season is told what is missing, not
// taken for one that never started, and nothing starts or is written until
// the file is back.
TEST_F(SeasonReadTest, AStartedSeasonWithoutItsStandingsOrAResultsFileIsToldMissingUntilItIsBack)
{
    for (const char* file : {"Standings.xml", "Individual Results.xml", "Team Results.xml"})
    {
        SCOPED_TRACE(file);
        const fs::path path = Runtime() / file;
        const fs::path aside = Hovarin() / "aside.xml";
        fs::rename(path, aside);
        try
        {
            m_state->LoadRuntimeState();
            ADD_FAILURE() << "read without " << file;
        }
        catch (const CMSeasonFileError& error)
        {
            EXPECT_EQ(error.GetFault(), SeasonFileFault::kAway);
            SeasonFile named = SeasonFile::kCalendar;
            std::u16string id;
            ASSERT_TRUE(FindSeasonFile(Utf8ToWide(file), named, id));
            EXPECT_EQ(error.GetFile(), named);
        }
        EXPECT_FALSE(m_state->HoldsRuntimeState());
        EXPECT_TRUE(m_view.seasonUnread);
        m_view.calls.clear();
        EXPECT_THROW(m_state->StartCompetition(), CMSeasonFileError);
        EXPECT_TRUE(m_view.calls.empty());
        EXPECT_FALSE(fs::exists(path));

        fs::rename(aside, path);
        m_state->EnsureRuntimeState();
        EXPECT_TRUE(m_state->HoldsRuntimeState());
        ExpectHeld();
    }
}

// "Cups/Mine.xml" away for a moment: its standings are neither shown nor
// scored meanwhile, but every write keeps them, and they come back whole
// with the file. A competition for the cup does not start without it.
TEST_F(SeasonReadTest, ACupFileAwayForAMomentKeepsItsStandings)
{
    const fs::path cup = Runtime() / "Cups" / "Mine.xml";
    const fs::path aside = Hovarin() / "Mine.xml";
    fs::rename(cup, aside);
    m_state->LoadCups();
    EXPECT_EQ(m_state->GetCustomStandings().count(u"Mine"), 0u);
    EXPECT_EQ(m_state->GetAwayStandings().count(u"Mine"), 1u);
    // The next finished competition writes the standings: the cup's go too.
    m_state->WriteStandings(RuntimePath(u"Standings.xml"));
    const std::string written = ReadFile(Runtime() / "Standings.xml");
    m_standings = written;
    EXPECT_NE(written.find("name=\"Mine\" custom=\"true\""), std::string::npos) << written;
    EXPECT_NE(written.find("cup-points=\"180\""), std::string::npos) << written;
    // Read back while the file is away: kept aside the same way.
    m_state->LoadRuntimeState();
    EXPECT_EQ(m_state->GetAwayStandings().count(u"Mine"), 1u);
    try
    {
        m_state->StartCompetition();
        ADD_FAILURE() << "started without the cup";
    }
    catch (const CMSeasonFileError& error)
    {
        EXPECT_EQ(error.GetFault(), SeasonFileFault::kAway);
        EXPECT_EQ(error.GetFile(), SeasonFile::kCup);
        EXPECT_EQ(error.GetId(), u"Mine");
    }

    fs::rename(aside, cup);
    m_state->LoadCups();
    m_state->RecountCompetitions();
    EXPECT_TRUE(m_state->GetAwayStandings().empty());
    ExpectHeld();
    EXPECT_EQ(m_state->GetCustomStandings().at(u"Mine")->GetHeldCount(), 2u);
    const auto& mine = static_cast<const CMIndividualCupStandings&>(*m_state->GetCustomStandings().at(u"Mine"));
    ASSERT_NE(mine.FindEntrant(u"A-NOR"), nullptr);
    EXPECT_EQ(mine.FindEntrant(u"A-NOR")->GetCupPoints(), 180u);
    EXPECT_EQ(mine.FindEntrant(u"A-NOR")->GetRank(), 1u);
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

    // The first of two individual competitions played by the computer,
    // not scored yet.
    void PlayFirstOfTwo()
    {
        SaveCalendar({{hvr4test::kBuiltinHillNames[0], Settings(CMCompetitionSettings::kIndividual)},
                      {hvr4test::kBuiltinHillNames[0], Settings(CMCompetitionSettings::kIndividual)}});
        m_state->LoadRuntimeState();
        m_state->StartCompetition();
        PlayCpuCompetition(*m_state->GetIndividualRun());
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

// What the competition writes when it ends is checked before it starts: a
// folder or a pipe in the place of the standings or of the results file
// stops the start, told as a file that cannot be written; so does a
// settings file that is missing (the season would play with values it does
// not hold).
TEST_F(SeasonPlayTest, NothingStartsThatCouldNotBeKeptOrWithSettingsTheSeasonDoesNotHold)
{
    SaveCalendar({{hvr4test::kBuiltinHillNames[0], Settings(CMCompetitionSettings::kIndividual)}});
    struct Case
    {
        const char* file;
        bool pipe;
        SeasonFileFault fault;
    };
    const Case cases[] = {
        {"Standings.xml", false, SeasonFileFault::kFolder},
        {"Standings.xml", true, SeasonFileFault::kNotAFile},
        {"Individual Results.xml", false, SeasonFileFault::kFolder},
        {"Settings.xml", false, SeasonFileFault::kAway},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + (c.pipe ? " pipe" : ""));
        const fs::path path = Runtime() / c.file;
        const fs::path aside = Hovarin() / "aside.xml";
        fs::rename(path, aside);
        if (c.fault == SeasonFileFault::kFolder)
            fs::create_directory(path);
        else if (c.pipe)
            ASSERT_TRUE(hvr4test::MakePipe(path));
        m_view.calls.clear();
        try
        {
            m_state->StartCompetition();
            ADD_FAILURE() << "started";
        }
        catch (const CMSeasonFileError& error)
        {
            EXPECT_EQ(error.GetFault(), c.fault);
            SeasonFile named = SeasonFile::kCalendar;
            std::u16string id;
            ASSERT_TRUE(FindSeasonFile(Utf8ToWide(c.file), named, id));
            EXPECT_EQ(error.GetFile(), named);
        }
        EXPECT_TRUE(m_view.calls.empty());
        EXPECT_TRUE(m_state->GetIndividualRun().IsEmpty());
        fs::remove(path);
        fs::rename(aside, path);
    }
    m_state->StartCompetition();
    EXPECT_EQ(m_view.calls, std::vector<std::string>{"individual"});
}

// A finished competition whose files cannot be written (a folder put in the
// standings' place while it ran, a full disk) stays counted and scored until
// they can; a write is told as a write, and the try that succeeds commits
// it and shows the standings.
TEST_F(SeasonPlayTest, AFinishedCompetitionIsKeptUntilItsFilesCanBeWritten)
{
    PlayFirstOfTwo();
    const std::string standings = ReadFile(Runtime() / "Standings.xml");
    fs::rename(Runtime() / "Standings.xml", Hovarin() / "aside.xml");
    fs::create_directory(Runtime() / "Standings.xml");
    m_view.calls.clear();
    try
    {
        m_state->OnIndividualCompetitionFinished();
        ADD_FAILURE() << "saved into a folder";
    }
    catch (const CMSeasonFileError& error)
    {
        EXPECT_EQ(error.GetFault(), SeasonFileFault::kFolder);
        EXPECT_EQ(error.GetFile(), SeasonFile::kStandings);
        EXPECT_TRUE(error.IsWrite());
    }
    EXPECT_TRUE(m_state->HasUnsavedCompetition());
    EXPECT_EQ(m_state->GetCompetedCount(), 1u);
    EXPECT_EQ(m_state->GetWorldCupStandings().GetHeldCount(), 1u);
    EXPECT_EQ(std::count(m_view.calls.begin(), m_view.calls.end(), "standings"), 0);

    // Mended, but the disk is full: told as a write, still kept.
    fs::remove(Runtime() / "Standings.xml");
    fs::rename(Hovarin() / "aside.xml", Runtime() / "Standings.xml");
    platform::FailNextWriteForTesting(10);
    try
    {
        m_state->SaveUnsavedCompetition();
        ADD_FAILURE() << "saved on a full disk";
    }
    catch (const CMSeasonFileError& error)
    {
        EXPECT_EQ(error.GetFault(), SeasonFileFault::kUnwritable);
    }
    EXPECT_TRUE(m_state->HasUnsavedCompetition());
    EXPECT_EQ(ReadFile(Runtime() / "Standings.xml"), standings);

    m_state->SaveUnsavedCompetition();
    EXPECT_FALSE(m_state->HasUnsavedCompetition());
    EXPECT_TRUE(m_state->HoldsRuntimeState());
    EXPECT_EQ(m_view.calls.back(), "standings");
    EXPECT_EQ(m_view.firstPage, &m_state->GetWorldCupStandings());
    CMSeasonState again(u"W", u"F", u"N", u"U");
    again.LoadRuntimeState();
    EXPECT_EQ(again.GetCompetedCount(), 1u);
    EXPECT_EQ(again.GetIndividualHistory().GetRankings(), m_state->GetIndividualHistory().GetRankings());
    EXPECT_FALSE(again.GetIndividualHistory().GetRankings().empty());
}

// A finished competition whose files cannot be written (a folder in the
// results' place) is kept aside on disk. A later game over the same season
// takes it up as the competition still to save, once, and saves it; the
// kept file found again afterwards (a game ended between the standings and
// its removal) adds nothing, and neither does one met by a season that has
// moved on.
TEST_F(SeasonPlayTest, AFinishedCompetitionKeptAsideIsTakenUpByALaterGameOnce)
{
    PlayFirstOfTwo();
    const fs::path results = Runtime() / "Individual Results.xml";
    const fs::path kept = Hovarin() / "Unsaved Competition.xml";
    fs::remove(results);
    fs::create_directory(results);
    EXPECT_THROW(m_state->OnIndividualCompetitionFinished(), CMSeasonFileError);
    EXPECT_TRUE(m_view.competitionUnsaved);
    ASSERT_TRUE(m_state->IsUnsavedCompetitionKept());
    ASSERT_TRUE(fs::exists(kept));
    const CMRankingHistory::Rankings held = m_state->GetIndividualHistory().GetRankings();
    ASSERT_FALSE(held.empty());
    const std::string keptBytes = ReadFile(kept);

    // A later game, once the folder is gone: the season as it was, then
    // the kept competition taken up.
    fs::remove(results);
    m_state->LoadRuntimeState();
    EXPECT_FALSE(m_view.competitionUnsaved);
    EXPECT_EQ(m_state->GetCompetedCount(), 0u);
    EXPECT_EQ(m_state->TakeKeptCompetition(), CMSeasonState::KeptCompetition::kTaken);
    EXPECT_TRUE(m_state->HasUnsavedCompetition());
    EXPECT_TRUE(m_state->IsUnsavedCompetitionKept());
    EXPECT_FALSE(m_state->HoldsRuntimeState());
    EXPECT_TRUE(m_view.competitionUnsaved);
    EXPECT_EQ(m_state->GetCompetedCount(), 1u);
    EXPECT_EQ(m_view.competitionIndex, 1u);
    EXPECT_EQ(m_state->GetWorldCupStandings().GetHeldCount(), 1u);
    EXPECT_EQ(m_state->GetIndividualHistory().GetRankings(), held);
    // Held now: it is not taken a second time.
    EXPECT_EQ(m_state->TakeKeptCompetition(), CMSeasonState::KeptCompetition::kNone);
    m_state->SaveUnsavedCompetition();
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_FALSE(m_view.competitionUnsaved);

    // Found again after it was saved: removed, nothing counted twice.
    WriteFile(kept, keptBytes);
    m_state->LoadRuntimeState();
    EXPECT_EQ(m_state->TakeKeptCompetition(), CMSeasonState::KeptCompetition::kSaved);
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_EQ(m_state->GetCompetedCount(), 1u);
    EXPECT_TRUE(m_state->HoldsRuntimeState());

    // A season that has gone on does not take it; it is left to the caller.
    m_state->StartCompetition();
    PlayCpuCompetition(*m_state->GetIndividualRun());
    m_state->OnIndividualCompetitionFinished();
    WriteFile(kept, keptBytes);
    m_state->LoadRuntimeState();
    EXPECT_EQ(m_state->TakeKeptCompetition(), CMSeasonState::KeptCompetition::kOtherSeason);
    EXPECT_EQ(m_state->GetCompetedCount(), 2u);
    EXPECT_FALSE(m_state->HasUnsavedCompetition());
    CMSeasonState again(u"W", u"F", u"N", u"U");
    again.LoadRuntimeState();
    EXPECT_EQ(again.GetCompetedCount(), 2u);
    for (const auto& [id, places] : held)
        EXPECT_EQ(again.GetIndividualHistory().GetRank(1, id), places.at(1)) << WideToUtf8(id);
}

// A finished competition is kept aside whatever blocks the season's own
// files: with a folder in the standings' place it goes on from the
// standings and calendar as it started, and a later game takes it up once
// the standings are back as they were. Only a kept file that cannot be
// written keeps nothing aside; the competition is held as before, and a
// damaged kept file is refused without changing the season. Standings that
// cannot be read as it starts (what it would be kept aside on) stop the
// start.
TEST_F(SeasonPlayTest, AFinishedCompetitionIsKeptAsideWhateverBlocksTheSeasonsFiles)
{
    SaveCalendar({{hvr4test::kBuiltinHillNames[0], Settings(CMCompetitionSettings::kIndividual)}});
    const fs::path kept = Hovarin() / "Unsaved Competition.xml";
    struct Case
    {
        const char* what;
        std::vector<fs::path> folders;
        bool keptAside;
    };
    const Case cases[] = {
        {"standings a folder", {Runtime() / "Standings.xml"}, true},
        {"kept file a folder", {Runtime() / "Individual Results.xml", kept}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_state->LoadRuntimeState();
        m_state->StartCompetition();
        PlayCpuCompetition(*m_state->GetIndividualRun());
        std::map<fs::path, std::string> aside;
        for (const fs::path& folder : c.folders)
        {
            if (fs::exists(folder))
                aside[folder] = ReadFile(folder);
            fs::remove(folder);
            fs::create_directory(folder);
        }
        EXPECT_THROW(m_state->OnIndividualCompetitionFinished(), CMSeasonFileError);
        EXPECT_TRUE(m_state->HasUnsavedCompetition());
        EXPECT_EQ(m_state->IsUnsavedCompetitionKept(), c.keptAside);
        EXPECT_EQ(fs::is_regular_file(kept), c.keptAside);
        const CMRankingHistory::Rankings held = m_state->GetIndividualHistory().GetRankings();
        for (const fs::path& folder : c.folders)
        {
            fs::remove(folder);
            if (aside.count(folder) != 0)
                WriteFile(folder, aside[folder]);
        }
        if (!c.keptAside)
            continue;
        // A later game over the season as it was: the competition kept
        // aside is taken up and saved.
        m_state->LoadRuntimeState();
        ASSERT_EQ(m_state->TakeKeptCompetition(), CMSeasonState::KeptCompetition::kTaken);
        m_state->SaveUnsavedCompetition();
        EXPECT_FALSE(fs::exists(kept));
        CMSeasonState again(u"W", u"F", u"N", u"U");
        again.LoadRuntimeState();
        EXPECT_EQ(again.GetCompetedCount(), 1u);
        EXPECT_EQ(again.GetIndividualHistory().GetRankings(), held);
        // The next case plays the same competition again.
        m_state->PrepareNewSeason();
        SaveCalendar({{hvr4test::kBuiltinHillNames[0], Settings(CMCompetitionSettings::kIndividual)}});
    }

    // Standings the game may write but not read: the start stops on them.
    m_state->PrepareNewSeason();
    SaveCalendar({{hvr4test::kBuiltinHillNames[0], Settings(CMCompetitionSettings::kIndividual)}});
    m_state->LoadRuntimeState();
    fs::permissions(Runtime() / "Standings.xml", fs::perms::owner_write);
    // Not for root, who reads anyway.
    if (!std::ifstream(Runtime() / "Standings.xml").is_open())
    {
        const size_t calls = m_view.calls.size();
        try
        {
            m_state->StartCompetition();
            ADD_FAILURE() << "started";
        }
        catch (const CMSeasonFileError& error)
        {
            EXPECT_EQ(error.GetFile(), SeasonFile::kStandings);
            EXPECT_FALSE(error.IsWrite());
        }
        EXPECT_EQ(std::count(m_view.calls.begin() + static_cast<std::ptrdiff_t>(calls), m_view.calls.end(),
                             "individual"),
                  0);
    }
    fs::permissions(Runtime() / "Standings.xml", fs::perms::owner_read | fs::perms::owner_write);

    WriteFile(kept, "<unsaved-competition version=\"HVR4-1.13.0\" team=\"maybe\"/>");
    m_state->LoadRuntimeState();
    EXPECT_THROW(m_state->TakeKeptCompetition(), CMException);
    EXPECT_TRUE(m_state->HoldsRuntimeState());
    EXPECT_FALSE(m_state->HasUnsavedCompetition());
    EXPECT_EQ(m_state->GetCompetedCount(), 0u);
    EXPECT_TRUE(fs::exists(kept));
}

} // namespace
