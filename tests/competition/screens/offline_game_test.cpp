#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "competition/individual_competition.h"
#include "competition/individual_result.h"
#include "competition/screens/calendar_screen.h"
#include "competition/screens/participants_screen.h"
#include "competition/screens/season_screen_checks.h"
#include "competition/screens/sync_dialog.h"
#include "competition/screens/team_competition_controller.h"
#include "competition/screens/team_competition_sheet.h"
#include "competition/screens/team_qualification_sheet.h"
#include "competition/screens/team_selection_screen.h"
#include "competition/team_competition.h"
#include "core/exception.h"
#include "core/file_list.h"
#include "core/language_table.h"
#include "core/shown_path.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"
#include "frontend/front_end.h"
#include "gui/buttons.h"
#include "gui/folder_dialogs.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/panels.h"
#include "gui/team_rows.h"
#include "jump/jumper_input.h"
#include "jump/screen/hill_panels.h"
#include "jumpers/player.h"
#include "jumpers/player_map.h"
#include "jumpers/season/cup.h"
#include "jumpers/season/cup_standings.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team_database.h"
#include "jumpers/ski_jumper.h"
#include "platform/file_system.h"
#include "platform/input_messages.h"
#include "tests/competition/screens/season_screens_test_support.h"
#include "tests/support/spoiled_file.h"
#include "tests/support/temp_folder.h"

using namespace seasonscreenstest;

namespace
{

const std::u16string& Text(CMWindowManager* manager, const char16_t* key)
{
    return manager->GetLanguageTable()->GetText(key);
}

class OfflineGameTest : public SeasonScreensTest
{
protected:
    std::u16string BoxText()
    {
        CMMessageBox* box = SeasonScreen().GetMessageBox();
        return box->GetParent() != nullptr ? box->GetMessage()->GetText() : std::u16string();
    }
    void CloseBox()
    {
        if (SeasonScreen().GetMessageBox()->GetParent() != nullptr)
            SeasonScreen().GetMessageBox()->OnButton(0);
        if (SeasonScreen().GetFailureBox()->GetParent() != nullptr)
            SeasonScreen().GetFailureBox()->OnButton(0);
        Pump();
    }
    std::u16string T(const char16_t* key) { return Text(WindowManager(), key); }
    // What the season screen says of the next competition: its title, and
    // below it the reason where none is available.
    std::u16string ScreenSays()
    {
        const CMLabel& reason = *SeasonScreen().GetReason();
        return SeasonScreen().GetTitleText() +
               (reason.IsVisible() ? u"\n" + reason.GetText() : std::u16string());
    }
    // No next competition available, for the reason of `key`.
    std::u16string Unavailable(const char16_t* key)
    {
        return T(u"NEXTCOMP") + u" " + T(u"NEXTNA") + u"\n" + T(key);
    }
    // The text of `key` as told with no saved season to load, `way` its way
    // on.
    std::u16string NoSave(const char16_t* key, const char16_t* way) { return WithoutSave(T(key), T(way)); }
    // CONTINUE, the competition played by the computer and its standings
    // left: back on the season screen.
    void PlayFromTheSeasonScreen()
    {
        SeasonScreen().RequestNextCompetition(0);
        Pump();
        PlayCompetition();
        Standings().OnContinue(0);
        Pump();
    }
    // The save listed as `name` loaded through the season screen's dialog.
    void LoadSave(const std::u16string& name)
    {
        SeasonScreen().ShowLoadDialog();
        SeasonScreen().GetLoadDialog()->GetNameBox()->SetText(name, true);
        SeasonScreen().GetLoadDialog()->Accept();
        Pump();
    }
    // Every entry below `folder` with its bytes, a folder as "<folder>".
    static std::map<std::string, std::string> Files(const fs::path& folder)
    {
        std::map<std::string, std::string> bytes;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            bytes[entry.path().string()] = entry.is_directory() ? "<folder>" : ReadBytes(entry.path());
        return bytes;
    }
    // A saved season to load, for the ways on that name loading one.
    void KeepASave() { fs::create_directories(Hovarin() / "Save Game" / "Kept"); }
    // What a refused load of the save `save` tells, by the text of `key`:
    // the save, `what` of it, the file's place below the documents folder
    // (`entry` in the save, or none) and that the running season stays.
    std::u16string LoadRefused(const char16_t* key, const std::u16string& save, const std::u16string& what,
                               const std::u16string& entry)
    {
        const std::u16string told = ReplaceAll(ReplaceAll(T(key), u"%1", save), u"%2", what);
        const std::u16string path =
            entry.empty() ? std::u16string()
                          : WithoutDocumentsFolder(PathForMessage(CMSeasonState::GetSaveGameFolder() + save + u"\\" + entry));
        return told + (path.empty() ? u"" : u"\n" + path) + u"\n" + T(u"LDKEPT");
    }
    // A team as the season's messages name it: by its nation, with its id.
    std::u16string TeamNamed(const std::u16string& id)
    {
        const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
        return texts.HasText(u"CC-" + id) ? texts.GetText(u"CC-" + id) + u" (" + id + u")" : id;
    }

    // CONTINUE on the season screen as it reads the files now: `shown` in the
    // message box, no path in the season's folder, nothing started.
    void ExpectContinueRefused(const std::u16string& shown)
    {
        SeasonScreen().Refresh();
        SeasonScreen().RequestNextCompetition(0);
        Pump();
        EXPECT_EQ(WideToUtf8(BoxText()), WideToUtf8(shown));
        EXPECT_EQ(BoxText().find(u"Runtime"), std::u16string::npos);
        EXPECT_FALSE(m_season->IsCompetitionRunning());
        CloseBox();
    }

    // The next competition played to its end with a folder put in the
    // place of the Runtime folder's `file` while it ran: the box that holds
    // the competition and tries its files again.
    CMMessageBox& FinishWithAFolderIn(const char* file)
    {
        const fs::path path = Hovarin() / "Runtime" / file;
        SeasonScreen().RequestNextCompetition(0);
        Pump();
        EXPECT_TRUE(m_season->IsCompetitionRunning());
        fs::remove(path);
        fs::create_directory(path);
        PlayCompetition();
        return *m_season->GetSaveAgainBox();
    }

    static std::string ReadBytes(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    static void WriteBytes(const fs::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST_F(OfflineGameTest, ASeasonIsPlayedAndEachCompetitionEndsOnTheStandings)
{
    StartSeason();
    ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &SeasonScreen());
    EXPECT_EQ(m_frontEnd->GetParent(), m_season.Get());
    EXPECT_EQ(SeasonScreen().GetTitleText(), T(u"NEXTCOMP") + u" Lindvika HS104 / " + T(u"MODIND"));
    EXPECT_FALSE(SeasonScreen().GetButton(u"CONT")->IsEmphasised());
    EXPECT_TRUE(SeasonScreen().GetButton(u"WC002")->IsVisible());
    EXPECT_FALSE(SeasonScreen().GetButton(u"TC002")->IsVisible());
    // The calendar editor is registered: its button is active.
    EXPECT_FALSE(SeasonScreen().GetButton(u"WC003")->IsEmphasised());

    for (uint32_t competition = 1; competition <= 2; ++competition)
    {
        SeasonScreen().RequestNextCompetition(0);
        Pump();
        ASSERT_TRUE(m_season->IsCompetitionRunning()) << WideToUtf8(BoxText());
        EXPECT_EQ(m_frontEnd->GetParent(), nullptr);
        PlayCompetition();
        ASSERT_FALSE(m_season->IsCompetitionRunning());
        EXPECT_EQ(m_season->GetState().GetCompetedCount(), competition);
        // The standings come with the continue button on the world cup.
        ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &Standings());
        EXPECT_TRUE(Standings().IsContinueMode());
        EXPECT_EQ(Standings().GetCurrentPage(), &m_season->GetState().GetWorldCupStandings());
        EXPECT_EQ(Standings().GetRows().size(), 12u);
        EXPECT_EQ(Standings().GetTitleText(),
                  T(u"CUP-WC") + u" - " +
                      ReplaceAll(T(competition == 2 ? u"WCSTIT2" : u"WCSTIT1"), u"%1",
                                 UnsignedToText(competition) + u"/2"));
        // Pages of cups without a held competition are not offered; the
        // flying cup has none on this hill.
        EXPECT_EQ(Standings().GetPages().size(), 3u);
        Standings().OnContinue(0);
        Pump();
        ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &SeasonScreen());
        EXPECT_EQ(SeasonScreen().GetCompetitionIndex(), competition);
    }
    EXPECT_EQ(SeasonScreen().GetTitleText(), T(u"SEASONEND"));
    EXPECT_TRUE(SeasonScreen().GetButton(u"CONT")->IsEmphasised());
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_FALSE(m_season->IsCompetitionRunning());

    // The standings button opens them with the back button on the first page.
    SeasonScreen().OnStandings(0);
    Pump();
    ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &Standings());
    EXPECT_FALSE(Standings().IsContinueMode());
    EXPECT_EQ(Standings().GetCurrentPage(), Standings().GetPages().front());
}

// The season screen listens to the Runtime folder's watcher; the game leaves
// runtime mode before the front end pops its screens, and the screen must
// still stop listening where it started.
TEST_F(OfflineGameTest, TheSeasonScreenStopsListeningToTheWatcherItListenedTo)
{
    StartSeason();
    ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &SeasonScreen());
    CMFileWatcher& runtime = *m_frontEnd->GetFileWatcher();
    // The game's steps after a season: the season object goes, the mode
    // changes, the front end starts again with its screens popped.
    m_season->ResetSeason();
    m_season->RemoveFromParent();
    m_frontEnd->SetRuntimeMode(false);
    m_frontEnd->PopAllScreens();
    Pump();
    ASSERT_EQ(m_frontEnd->GetDepth(), 0u);
    ASSERT_FALSE(SeasonScreen().IsRefreshPending());
    runtime.NotifyListeners(u"Calendar", PreciseTime() + 1000);
    EXPECT_FALSE(SeasonScreen().IsRefreshPending());
}

TEST_F(OfflineGameTest, EscapeAsksOnTheSeasonScreenOnlyAndNoAnswersKeepTheCompetition)
{
    StartSeason();
    PressKey(27);
    ASSERT_NE(m_season->GetAbortBox()->GetParent(), nullptr);
    // A second Escape answers the open box with its last button, NO.
    PressKey(27);
    EXPECT_EQ(m_season->GetAbortBox()->GetParent(), nullptr);
    EXPECT_TRUE(m_events.Take().empty());
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &SeasonScreen());

    // Escape on the standings screen pops it.
    SeasonScreen().OnStandings(0);
    Pump();
    ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &Standings());
    PressKey(27);
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &SeasonScreen());
    EXPECT_EQ(m_season->GetAbortBox()->GetParent(), nullptr);

    // During a competition: input frozen while asking, NO goes on.
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    ASSERT_TRUE(m_season->IsCompetitionRunning());
    m_season->AskAbort();
    EXPECT_TRUE(IsInputFrozen());
    m_season->GetAbortBox()->OnButton(1);
    Pump();
    EXPECT_FALSE(IsInputFrozen());
    EXPECT_TRUE(m_season->IsCompetitionRunning());

    // YES ends the season view at once; nothing is scored.
    m_season->AskAbort();
    m_season->GetAbortBox()->OnButton(0);
    Pump();
    EXPECT_FALSE(IsInputFrozen());
    EXPECT_FALSE(m_season->IsCompetitionRunning());
    EXPECT_EQ(m_events.Take(), std::vector<int32_t>{CMOfflineGame::kLeftEvent});
    EXPECT_TRUE(WindowManager()->GetRenderDevice()->GetCursor()->IsVisible());
    CMSeasonState reread(u"a", u"b", u"c", u"d");
    reread.LoadRuntimeState();
    EXPECT_EQ(reread.GetCompetedCount(), 0u);
}

// Leaving in the middle of a competition keeps the competitions finished
// and nothing of the one running: the question says so, and on return that
// competition starts again from its start list, with no jump of it kept.
TEST_F(OfflineGameTest, LeavingInTheMiddleOfACompetitionKeepsTheFinishedOnesAndStartsItAgain)
{
    StartSeason();
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    PlayCompetition();
    ASSERT_EQ(m_season->GetState().GetCompetedCount(), 1u);
    Standings().OnContinue(0);
    Pump();

    // The second competition, left once jumps of it are made.
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    ASSERT_TRUE(m_season->IsCompetitionRunning()) << WideToUtf8(BoxText());
    const CMIndividualCompetition* left = m_season->GetState().GetIndividualRun().Get();
    const auto jumped = [](const CMIndividualCompetition& run)
    {
        uint32_t count = 0;
        for (uint32_t i = 0; i < run.GetEntrantCount(); ++i)
            count += run.GetEntrant(i)->HasJumped(1) ? 1 : 0;
        return count;
    };
    CMIndividualCompetitionController& controller = *m_season->GetController();
    for (int i = 0; i < 20 && jumped(*left) == 0; ++i)
    {
        if (controller.GetCompetitionSheet()->GetParent() != nullptr)
            controller.GetCompetitionSheet()->OnContinue(0);
        Pump(2);
    }
    ASSERT_GT(jumped(*left), 0u);
    ASSERT_TRUE(m_season->IsCompetitionRunning());
    m_season->AskAbort();
    ASSERT_NE(m_season->GetAbortBox()->GetParent(), nullptr);
    const std::u16string question = m_season->GetAbortBox()->GetMessage()->GetText();
    EXPECT_EQ(question, T(u"WCABORT"));
    // What is kept, and what starts again.
    EXPECT_NE(question.find(u"finished"), std::u16string::npos) << WideToUtf8(question);
    EXPECT_NE(question.find(u"starts again"), std::u16string::npos) << WideToUtf8(question);
    m_season->GetAbortBox()->OnButton(0);
    Pump();
    EXPECT_EQ(m_events.Take(), std::vector<int32_t>{CMOfflineGame::kLeftEvent});

    // The game's steps on leaving, then "Continue season".
    m_season->ResetSeason();
    m_season->RemoveFromParent();
    m_frontEnd->SetRuntimeMode(false);
    m_frontEnd->PopAllScreens();
    Pump();
    m_frontEnd->SetRuntimeMode(true);
    m_screen->root->AddChild(m_season.Get());
    m_season->Show();
    Pump();
    ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &SeasonScreen());
    const CMSeasonState& state = m_season->GetState();
    EXPECT_EQ(state.GetCompetedCount(), 1u);
    EXPECT_EQ(SeasonScreen().GetCompetitionIndex(), 1u);
    EXPECT_EQ(m_season->GetState().GetWorldCupStandings().GetHeldCount(), 1u);
    // Every jumper keeps his place in the first competition, and none has
    // one in the second.
    ASSERT_EQ(state.GetIndividualHistory().GetRankings().size(), 12u);
    for (const auto& [id, places] : state.GetIndividualHistory().GetRankings())
    {
        EXPECT_EQ(places.count(1), 1u) << WideToUtf8(id);
        EXPECT_EQ(places.count(2), 0u) << WideToUtf8(id);
    }

    SeasonScreen().RequestNextCompetition(0);
    Pump();
    ASSERT_TRUE(m_season->IsCompetitionRunning()) << WideToUtf8(BoxText());
    const CMIndividualCompetition& again = *state.GetIndividualRun();
    EXPECT_EQ(again.GetRound(), 1u);
    EXPECT_EQ(again.GetStartOrderCount(), 12u);
    EXPECT_EQ(jumped(again), 0u);
    PlayCompetition();
    EXPECT_EQ(state.GetCompetedCount(), 2u);
    for (const auto& [id, places] : state.GetIndividualHistory().GetRankings())
        EXPECT_EQ(places.size(), 2u) << WideToUtf8(id);
}

TEST_F(OfflineGameTest, TheContinueChecksNameWhatIsMissing)
{
    StartSeason();
    struct Case
    {
        const char* name;
        uint32_t order;
        uint32_t orderCompetition;
        bool emptyList;
        const char16_t* key;
    };
    const Case cases[] = {
        {"empty start list", 0, 0, true, u"WC006"},
        {"results order without a competition", CMCompetitionSettings::kStartResults, 0, false, u"NOQCOMP"},
        {"results order, nobody ranked", CMCompetitionSettings::kStartResults, 1, false, u"WC006X"},
    };
    const std::u16string list = Runtime(u"Individual Start List.xml");
    CMIndividualStartList kept;
    kept.Load(list);
    for (const Case& c : cases)
    {
        CMCompetitionSettings settings = Plain();
        settings.SetStartOrder(c.order);
        settings.SetStartOrderCompetition(c.orderCompetition);
        WriteCalendar(Runtime(u"Calendar.xml"), 2, settings);
        if (c.emptyList)
            CMIndividualStartList().Save(list);
        else
            kept.Save(list);
        SeasonScreen().Refresh();
        SeasonScreen().RequestNextCompetition(0);
        Pump();
        EXPECT_EQ(BoxText(), T(c.key)) << c.name;
        EXPECT_FALSE(m_season->IsCompetitionRunning()) << c.name;
        CloseBox();
    }
    // Teams whose members have no ski jumper file, or an empty place: TC009
    // names each team with those members.
    CMCompetitionSettings team = Plain();
    team.SetType(1);
    WriteCalendar(Runtime(u"Calendar.xml"), 1, team);
    fs::copy_file(Native(GetDocumentsPath(u"Hovarin\\Offline Game", true)) / "Team Start List.xml",
                  Native(Runtime(u"Team Start List.xml")), fs::copy_options::overwrite_existing);
    CMTeamStartList teams;
    teams.Load(Runtime(u"Team Start List.xml"));
    ASSERT_GT(teams.GetCount(), 2u);
    CMTeam first(false);
    first.Load(Runtime(u"Teams\\") + teams.Get(0) + u".xml");
    fs::remove(Native(Runtime(u"Ski Jumpers\\") + first.GetMember(0) + u".xml"));
    fs::remove(Native(Runtime(u"Ski Jumpers\\") + first.GetMember(2) + u".xml"));
    CMTeam third(false);
    third.Load(Runtime(u"Teams\\") + teams.Get(2) + u".xml");
    third.SetMember(1, u"");
    third.Save(Runtime(u"Teams\\") + teams.Get(2) + u".xml");
    SeasonScreen().Refresh();
    EXPECT_TRUE(SeasonScreen().GetButton(u"TC002")->IsVisible());
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_EQ(WideToUtf8(BoxText()),
              WideToUtf8(ReplaceAll(NoSave(u"TC009", u"TC009N"), u"%1",
                                    teams.Get(0) + u" (" + first.GetMember(0) + u", " + first.GetMember(2) +
                                        u"), " + teams.Get(2) + u" (" + T(u"TC009E") + u")")));
    EXPECT_FALSE(m_season->IsCompetitionRunning());
    CloseBox();

    // A damaged calendar: its message, continue inactive, nothing starts.
    fs::remove(Native(Runtime(u"Calendar.xml")));
    std::ofstream(Native(Runtime(u"Calendar.xml"))) << "<calendar";
    SeasonScreen().Refresh();
    EXPECT_FALSE(BoxText().empty());
    EXPECT_TRUE(SeasonScreen().GetButton(u"CONT")->IsEmphasised());
    CloseBox();
    // CONTINUE reads it again and tells it again, rather than nothing; with
    // no saved season to load, a new season is the way on.
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_EQ(BoxText(), NoSave(u"SFCAL", u"SFWNEW"));
    EXPECT_FALSE(m_season->IsCompetitionRunning());
}

// Start-list entries whose file is away (or is no file) stop CONTINUE with
// a message that names them, in start-list order, and says how to go on;
// it names no file of the season's own folder. Taken off the start list,
// the competition starts.
TEST_F(OfflineGameTest, StartListEntriesWhoseFileIsAwayAreNamedWithTheWayOn)
{
    StartSeason();
    CMIndividualStartList jumpers;
    jumpers.Load(Runtime(u"Individual Start List.xml"));
    ASSERT_EQ(jumpers.GetCount(), 12u);
    const fs::path aside = Hovarin() / "aside";
    fs::create_directories(aside);
    const auto jumperFile = [](const std::u16string& id) { return Native(Runtime(u"Ski Jumpers\\" + id + u".xml")); };
    const auto away = [&](const std::u16string& id) { fs::rename(jumperFile(id), aside / jumperFile(id).filename()); };
    const auto back = [&](const std::u16string& id) { fs::rename(aside / jumperFile(id).filename(), jumperFile(id)); };
    const auto joined = [](const std::vector<std::u16string>& ids)
    {
        std::u16string text;
        for (const std::u16string& id : ids)
            text += (text.empty() ? u"" : u", ") + id;
        return text;
    };
    const auto withTeam = [](const char16_t* file, const char16_t* id)
    {
        CMTeamStartList list;
        list.Load(Runtime(file));
        list.Add(id);
        list.Save(Runtime(file));
    };
    struct Case
    {
        const char* name;
        uint32_t type;
        std::function<void()> make;
        std::function<void()> mend;
        std::u16string shown;
    };
    std::vector<std::u16string> ten;
    for (uint32_t i = 0; i < 10; ++i)
        ten.push_back(jumpers.Get(i));
    const std::vector<std::u16string> firstEight(ten.begin(), ten.begin() + 8);
    const Case cases[] = {
        {"two jumpers' files away and a folder for a third's", 0,
         [&]
         {
             away(jumpers.Get(2));
             away(jumpers.Get(5));
             fs::rename(jumperFile(jumpers.Get(7)), aside / "kept.xml");
             fs::create_directories(jumperFile(jumpers.Get(7)));
         },
         [&]
         {
             back(jumpers.Get(2));
             back(jumpers.Get(5));
             fs::remove(jumperFile(jumpers.Get(7)));
             fs::rename(aside / "kept.xml", jumperFile(jumpers.Get(7)));
         },
         ReplaceAll(NoSave(u"WC006M", u"WC006MN"), u"%1", joined({jumpers.Get(2), jumpers.Get(5), jumpers.Get(7)}))},
        {"ten jumpers' files away", 0, [&] { std::for_each(ten.begin(), ten.end(), away); },
         [&] { std::for_each(ten.begin(), ten.end(), back); },
         ReplaceAll(NoSave(u"WC006M", u"WC006MN"), u"%1",
                    joined(firstEight) + u" " + ReplaceAll(T(u"MOREENTRIES"), u"%1", u"2"))},
        {"a team id without a file", 1, [&] { withTeam(u"Team Start List.xml", u"NOPE"); }, [] {},
         ReplaceAll(NoSave(u"TC006M", u"TC006MN"), u"%1", u"NOPE")},
        {"a super team's file away", 2,
         [&]
         {
             withTeam(u"Super Team Start List.xml", u"GONE");
             fs::rename(Native(Runtime(u"Super Teams\\NOR.xml")), aside / "NOR.xml");
         },
         [&] { fs::rename(aside / "NOR.xml", Native(Runtime(u"Super Teams\\NOR.xml"))); },
         ReplaceAll(NoSave(u"TC006BM", u"TC006BMN"), u"%1", u"NOR, GONE")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMCompetitionSettings settings = Plain();
        settings.SetType(c.type);
        WriteCalendar(Runtime(u"Calendar.xml"), 1, settings);
        // NOR leads the super team start list.
        CMTeamStartList superTeams;
        superTeams.Load(Runtime(u"Super Team Start List.xml"));
        ASSERT_EQ(superTeams.Get(0), u"NOR");
        const std::map<std::string, std::string> lists = {
            {"Team Start List.xml", ReadBytes(Hovarin() / "Runtime" / "Team Start List.xml")},
            {"Super Team Start List.xml", ReadBytes(Hovarin() / "Runtime" / "Super Team Start List.xml")}};
        c.make();
        ExpectContinueRefused(c.shown);
        c.mend();
        for (const auto& [file, bytes] : lists)
            WriteBytes(Hovarin() / "Runtime" / file, bytes);
    }

    // The way on: the entries taken off the start list, it starts.
    WriteCalendar(Runtime(u"Calendar.xml"), 1);
    away(jumpers.Get(2));
    CMIndividualStartList without;
    for (uint32_t i = 0; i < jumpers.GetCount(); ++i)
        if (i != 2)
            without.Add(jumpers.Get(i));
    without.Save(Runtime(u"Individual Start List.xml"));
    SeasonScreen().Refresh();
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_TRUE(m_season->IsCompetitionRunning()) << WideToUtf8(BoxText());
}

// A file of the running season that is away or cannot be read stops
// CONTINUE with a message that names what it is (never its path in the
// Runtime folder) and a way on; the way named is followed, and the season
// goes on at its next competition with nothing held lost.
TEST_F(OfflineGameTest, FilesOfTheSeasonAwayOrDamagedAreNamedWithAWayOnThatWorks)
{
    StartSeason();
    // The second competition counts for the cup "Four Hills" and the
    // season is saved after the first.
    const CMCompetitionSettings plain = Plain();
    CMCompetitionSettings cupped = Plain();
    cupped.AddCup(u"Four Hills");
    CMCalendar calendar;
    calendar.AddHill(kSmall, false, &plain);
    calendar.AddHill(kSmall, false, &cupped);
    calendar.Save(Runtime(u"Calendar.xml"));
    m_season->GetState().LoadRuntimeState();
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    PlayCompetition();
    Standings().OnContinue(0);
    Pump();
    ASSERT_EQ(m_season->GetState().GetCompetedCount(), 1u);
    m_season->GetState().SaveToFolder(CMSeasonState::GetSaveGameFolder() + u"Kept");
    m_frontEnd->GetSaveGameFiles()->Rescan();
    const std::string results = ReadBytes(Hovarin() / "Runtime" / "Individual Results.xml");

    CMIndividualStartList jumpers;
    jumpers.Load(Runtime(u"Individual Start List.xml"));
    const std::u16string jumper = jumpers.Get(3);
    const fs::path jumperFile = Native(Runtime(u"Ski Jumpers\\" + jumper + u".xml"));
    CMTeamStartList teams;
    teams.Load(Runtime(u"Team Start List.xml"));
    ASSERT_GT(teams.GetCount(), 0u);
    const std::u16string teamId = teams.Get(0);
    const fs::path teamFile = Native(Runtime(u"Teams\\" + teamId + u".xml"));
    CMTeam team(false);
    team.Load(Runtime(u"Teams\\" + teamId + u".xml"));
    const auto cut = [](const fs::path& path)
    {
        const std::string whole = ReadBytes(path);
        WriteBytes(path, whole.substr(0, whole.size() / 2));
    };
    // The next competition a team event.
    const auto teamEvent = [&]
    {
        CMCompetitionSettings teamSettings = Plain();
        teamSettings.SetType(1);
        CMCalendar teamCalendar;
        teamCalendar.AddHill(kSmall, false, &plain);
        teamCalendar.AddHill(kSmall, false, &teamSettings);
        teamCalendar.Save(Runtime(u"Calendar.xml"));
    };
    const auto loadKept = [&]
    {
        SeasonScreen().ShowLoadDialog();
        SeasonScreen().GetLoadDialog()->GetNameBox()->SetText(u"Kept", true);
        SeasonScreen().GetLoadDialog()->Accept();
        Pump();
    };
    const auto removeJumper = [&]
    {
        CMIndividualStartList without;
        for (uint32_t i = 0; i < jumpers.GetCount(); ++i)
            if (jumpers.Get(i) != jumper)
                without.Add(jumpers.Get(i));
        without.Save(Runtime(u"Individual Start List.xml"));
    };
    struct Case
    {
        const char* name;
        std::function<void()> make;
        std::u16string shown;
        std::function<void()> wayOn;
    };
    const Case cases[] = {
        {"a jumper's file away", [&] { fs::remove(jumperFile); }, ReplaceAll(T(u"WC006M"), u"%1", jumper),
         loadKept},
        {"a team member's file away",
         [&]
         {
             teamEvent();
             fs::remove(Native(Runtime(u"Ski Jumpers\\" + team.GetMember(1) + u".xml")));
         },
         ReplaceAll(T(u"TC009"), u"%1", teamId + u" (" + team.GetMember(1) + u")"), loadKept},
        {"a team's file away",
         [&]
         {
             teamEvent();
             fs::remove(teamFile);
         },
         ReplaceAll(T(u"TC006M"), u"%1", teamId), loadKept},
        {"a team's file damaged",
         [&]
         {
             teamEvent();
             cut(teamFile);
         },
         ReplaceAll(T(u"SFTEAM"), u"%1", TeamNamed(teamId)), loadKept},
        {"the cup's file damaged", [&] { cut(Hovarin() / "Runtime" / "Cups" / "Four Hills.xml"); },
         ReplaceAll(T(u"SFCUP"), u"%1", u"Four Hills"), loadKept},
        {"the calendar damaged", [&] { cut(Hovarin() / "Runtime" / "Calendar.xml"); }, T(u"SFCAL"), loadKept},
        {"a jumper's file damaged", [&] { cut(jumperFile); }, ReplaceAll(T(u"SFJUMPER"), u"%1", jumper),
         loadKept},
        // The other way: the jumper taken off the start list.
        {"a jumper's file damaged, taken off the start list", [&] { cut(jumperFile); },
         ReplaceAll(T(u"SFJUMPER"), u"%1", jumper), removeJumper},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.make();
        ExpectContinueRefused(c.shown);
        c.wayOn();
        EXPECT_EQ(BoxText(), u"");
        SeasonScreen().RequestNextCompetition(0);
        Pump();
        EXPECT_TRUE(m_season->IsCompetitionRunning()) << WideToUtf8(BoxText());
        EXPECT_EQ(m_season->GetState().GetCompetedCount(), 1u);
        EXPECT_EQ(ReadBytes(Hovarin() / "Runtime" / "Individual Results.xml"), results);
        m_season->CloseCompetition(false);
        Pump();
        CloseBox();
    }
}

// Every file of the season's folder is told as what it is; messages that
// name no file of it (a save's file, no file at all) stay as they are.
TEST_F(OfflineGameTest, ErrorsOnTheSeasonsFilesNameWhatTheFileIs)
{
    KeepASave();
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const auto other = [&](const char16_t* key) { return ReplaceAll(T(u"SFOTHER"), u"%1", T(key)); };
    const auto path = [](const std::u16string& file) { return PathForMessage(Runtime(file)); };
    const std::u16string save = PathForMessage(CMSeasonState::GetSaveGameFolder() + u"Week\\Calendar.xml");
    struct Case
    {
        std::u16string message;
        std::u16string told;
    };
    const Case cases[] = {
        {CMExceptionInvalidFile(path(u"Calendar.xml") + u"\nUnexpected end at line 3.").GetMessage(),
         T(u"SFCAL")},
        {CMExceptionInvalidVersion(path(u"Standings.xml")).GetMessage(), other(u"SFSTAND")},
        {CMExceptionFileLoad(path(u"Individual Results.xml"), u"Permission denied").GetMessage(),
         other(u"SFRESI")},
        {CMExceptionInvalidFile(path(u"Team Results.xml")).GetMessage(), other(u"SFREST")},
        {CMExceptionNotAFile(path(u"Settings.xml"), true).GetMessage(), other(u"SFSET")},
        {CMExceptionInvalidFile(path(u"Player Map.xml")).GetMessage(), other(u"SFMAP")},
        {CMExceptionInvalidFile(path(u"Individual Start List.xml")).GetMessage(), other(u"SFLISTI")},
        {CMExceptionInvalidFile(path(u"Team Start List.xml")).GetMessage(), other(u"SFLISTT")},
        {CMExceptionInvalidFile(path(u"Super Team Start List.xml")).GetMessage(), other(u"SFLISTS")},
        {CMExceptionInvalidFile(path(u"Ski Jumpers\\Anna Berg-FIN.xml") + u"\nbad").GetMessage(),
         ReplaceAll(T(u"SFJUMPER"), u"%1", u"Anna Berg-FIN")},
        {CMExceptionInvalidFile(path(u"Teams\\NOR.xml")).GetMessage(),
         ReplaceAll(T(u"SFTEAM"), u"%1", T(u"CC-NOR") + u" (NOR)")},
        {CMExceptionInvalidFile(path(u"Super Teams\\NOR.xml")).GetMessage(),
         ReplaceAll(T(u"SFSTEAM"), u"%1", T(u"CC-NOR") + u" (NOR)")},
        // An id with ".xml" inside is the whole name.
        {CMExceptionInvalidFile(path(u"Cups\\a.xml b.xml")).GetMessage(),
         ReplaceAll(T(u"SFCUP"), u"%1", u"a.xml b")},
        {CMExceptionInvalidFile(save).GetMessage(), CMExceptionInvalidFile(save).GetMessage()},
        {u"Invalid ski jumper id \"..\\x\"", u"Invalid ski jumper id \"..\\x\""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(WideToUtf8(DescribeSeasonError(texts, c.message)), WideToUtf8(c.told))
            << WideToUtf8(c.message);
        EXPECT_EQ(c.told.find(u"Runtime"), std::u16string::npos);
    }
}

// A team event of the season runs on the team controller's sheets and ends
// on the nations cup's standings.
TEST_F(OfflineGameTest, ATeamEventPlaysOnTheTeamSheetsAndEndsOnTheNationsCup)
{
    StartSeason();
    CMCompetitionSettings team = Plain();
    team.SetType(1);
    WriteCalendar(Runtime(u"Calendar.xml"), 1, team);
    fs::copy_file(Native(GetDocumentsPath(u"Hovarin\\Offline Game", true)) / "Team Start List.xml",
                  Native(Runtime(u"Team Start List.xml")), fs::copy_options::overwrite_existing);
    SeasonScreen().Refresh();
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    ASSERT_TRUE(m_season->IsCompetitionRunning()) << WideToUtf8(BoxText());
    CMTeamCompetitionController& controller = *m_season->GetTeamController();
    EXPECT_EQ(controller.GetParent(), m_season.Get());
    EXPECT_EQ(m_season->GetController()->GetParent(), nullptr);
    for (int i = 0; i < 40 && m_season->IsCompetitionRunning(); ++i)
    {
        if (controller.GetCompetitionSheet()->GetParent() != nullptr)
            controller.GetCompetitionSheet()->OnContinue(0);
        else if (controller.GetQualificationSheet()->GetParent() != nullptr)
            controller.GetQualificationSheet()->OnContinue(0);
        Pump(2);
    }
    ASSERT_FALSE(m_season->IsCompetitionRunning());
    EXPECT_EQ(controller.GetParent(), nullptr);
    EXPECT_EQ(m_season->GetState().GetCompetedCount(), 1u);
    ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &Standings());
    EXPECT_EQ(Standings().GetCurrentPage(), &m_season->GetState().GetNationsCupStandings());
    EXPECT_FALSE(Standings().GetRows().empty());
}

// Team files whose ids differ only in case are one team in the season's
// events: "nor.xml" (Norway's members reversed) beside "NOR.xml", both on
// the team start list, start Norway once, from "NOR.xml"; with only "nor"
// listed, the check finds Norway's file and the event plays it from there.
TEST_F(OfflineGameTest, TeamIdsThatDifferOnlyInCaseAreOneTeamInTheSeasonsEvents)
{
    StartSeason();
    CMCompetitionSettings team = Plain();
    team.SetType(1);
    WriteCalendar(Runtime(u"Calendar.xml"), 1, team);
    CMTeamStartList listed;
    listed.Load(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Team Start List.xml");
    ASSERT_GT(listed.GetCount(), 1u);
    CMTeam norway(false);
    norway.Load(Runtime(u"Teams\\NOR.xml"));
    CMTeam reversed(false);
    reversed.Load(Runtime(u"Teams\\NOR.xml"));
    for (uint32_t m = 0; m < norway.GetMemberCount(); ++m)
        reversed.SetMember(m, norway.GetMember(norway.GetMemberCount() - 1 - m));
    reversed.Save(Runtime(u"Teams\\nor.xml"));
    const auto start = [&](const CMTeamStartList& list) -> CMTeamCompetition*
    {
        list.Save(Runtime(u"Team Start List.xml"));
        SeasonScreen().Refresh();
        SeasonScreen().RequestNextCompetition(0);
        Pump();
        EXPECT_EQ(BoxText(), u"");
        if (!m_season->IsCompetitionRunning())
            return nullptr;
        return m_season->GetState().GetTeamRun().Get();
    };

    CMTeamStartList both;
    bool hasNorway = false;
    for (uint32_t i = 0; i < listed.GetCount(); ++i)
    {
        both.Add(listed.Get(i));
        hasNorway = hasNorway || listed.Get(i) == u"NOR";
    }
    if (!hasNorway)
        both.Add(u"NOR");
    both.Add(u"nor");
    CMTeamCompetition* run = start(both);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetEntrantCount(), both.GetCount() - 1);
    m_season->CloseCompetition(true);
    Pump();
    CloseBox();

    CMTeamStartList lower;
    lower.Add(u"nor");
    lower.Add(listed.Get(0) == u"NOR" ? listed.Get(1) : listed.Get(0));
    run = start(lower);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetEntrantCount(), 2u);
    m_season->CloseCompetition(true);
    Pump();
    CloseBox();
}

TEST_F(OfflineGameTest, TitlesForAnEmptyCalendarAndAMissingHill)
{
    StartSeason();
    CMCalendar().Save(Runtime(u"Calendar.xml"));
    SeasonScreen().Refresh();
    EXPECT_EQ(ScreenSays(), T(u"NEXTCOMP") + u" " + T(u"NOTSEL"));
    EXPECT_FALSE(SeasonScreen().GetHillPanel()->IsVisible());
    EXPECT_TRUE(SeasonScreen().GetButton(u"CONT")->IsEmphasised());
    CMCalendar missing;
    CMCompetitionSettings settings = Plain();
    missing.AddHill(u"Nowhere-HS100-NOR", true, &settings);
    missing.Save(Runtime(u"Calendar.xml"));
    SeasonScreen().Refresh();
    EXPECT_EQ(ScreenSays(), Unavailable(u"NEXTNOHILL"));
    EXPECT_FALSE(SeasonScreen().GetButton(u"WC002")->IsVisible());
    EXPECT_TRUE(SeasonScreen().GetButton(u"CONT")->IsEmphasised());
}

// Each file of the running season, away, empty, a folder in its place or
// damaged, read as the season reads it: the error carries which file and
// how, and the player reads the file as he knows it, how it failed and a way
// on, never the season's folder.
TEST_F(OfflineGameTest, ASeasonFileThatFailsIsToldByWhatItIsAndHowItFailed)
{
    StartSeason();
    KeepASave();
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    struct File
    {
        SeasonFile file;
        std::u16string id;
        std::u16string named;
        std::function<void(const std::u16string&)> read;
    };
    CMIndividualStartList jumpers;
    jumpers.Load(Runtime(u"Individual Start List.xml"));
    const std::u16string jumper = jumpers.Get(0);
    const File files[] = {
        {SeasonFile::kCalendar, {}, T(u"SFNCAL"), [](const std::u16string& path) { CMCalendar().Load(path); }},
        {SeasonFile::kSettings, {}, T(u"SFSET"),
         [](const std::u16string& path) { CMOfflineGameSettings().Load(path); }},
        {SeasonFile::kPlayerMap, {}, T(u"SFMAP"), [](const std::u16string& path) { CMPlayerMap().Load(path); }},
        {SeasonFile::kIndividualStartList, {}, T(u"SFLISTI"),
         [](const std::u16string& path) { CMIndividualStartList().Load(path); }},
        {SeasonFile::kTeamStartList, {}, T(u"SFLISTT"),
         [](const std::u16string& path) { CMTeamStartList().Load(path); }},
        {SeasonFile::kIndividualResults, {}, T(u"SFRESI"),
         [](const std::u16string& path) { CMRankingHistory(true).Load(path); }},
        {SeasonFile::kSkiJumper, jumper, ReplaceAll(T(u"SFNJUMPER"), u"%1", jumper),
         [](const std::u16string& path) { CMSkiJumper().Load(path); }},
        {SeasonFile::kTeam, u"NOR", ReplaceAll(T(u"SFNTEAM"), u"%1", T(u"CC-NOR") + u" (NOR)"),
         [](const std::u16string& path) { CMTeam(false).Load(path); }},
        {SeasonFile::kCup, u"Four Hills", ReplaceAll(T(u"SFNCUP"), u"%1", u"Four Hills"),
         [](const std::u16string& path) { CMCup().Load(path); }},
    };
    struct Fault
    {
        const char* name;
        SeasonFileFault fault;
        const char16_t* key;
        std::function<void(const fs::path&)> make;
    };
    const Fault faults[] = {
        {"away", SeasonFileFault::kAway, LanguageKey(u"SFAWAY"), [](const fs::path& path) { fs::remove(path); }},
        {"empty", SeasonFileFault::kEmpty, LanguageKey(u"SFEMPTY"),
         [](const fs::path& path) { WriteBytes(path, std::string()); }},
        {"a folder", SeasonFileFault::kFolder, LanguageKey(u"SFDIR"),
         [](const fs::path& path)
         {
             fs::remove(path);
             fs::create_directories(path);
         }},
        {"cut short", SeasonFileFault::kDamaged, LanguageKey(u"SFBAD"),
         [](const fs::path& path) { WriteBytes(path, "<?xml version=\"1.0\"?>\n<a b=\""); }},
    };
    for (const File& file : files)
    {
        const std::u16string path = Runtime(GetSeasonFileName(file.file, file.id));
        const fs::path native = Native(path);
        fs::create_directories(native.parent_path());
        const std::string kept = fs::is_regular_file(native) ? ReadBytes(native) : std::string();
        for (const Fault& fault : faults)
        {
            SCOPED_TRACE(WideToUtf8(path) + " " + fault.name);
            fault.make(native);
            try
            {
                ReadSeasonFile(file.file, file.id, [&] { file.read(path); });
                ADD_FAILURE() << "read";
            }
            catch (const CMSeasonFileError& error)
            {
                EXPECT_EQ(error.GetFile(), file.file);
                EXPECT_EQ(error.GetId(), file.id);
                EXPECT_EQ(error.GetFault(), fault.fault);
                const std::u16string told = DescribeSeasonError(texts, error);
                EXPECT_EQ(told.find(u"Runtime"), std::u16string::npos) << WideToUtf8(told);
                EXPECT_EQ(told.find(u"Invalid file"), std::u16string::npos) << WideToUtf8(told);
                // The damaged files keep the words the season always had. A
                // folder is moved away, never loaded over: a load would not
                // remove it.
                if (fault.fault == SeasonFileFault::kFolder)
                    EXPECT_EQ(WideToUtf8(told), WideToUtf8(ReplaceAll(T(fault.key), u"%1", file.named) +
                                                           u"\n" + T(u"SFWMOVEAWAY")));
                else if (fault.fault != SeasonFileFault::kDamaged)
                {
                    EXPECT_EQ(told.substr(0, told.find(u'\n')), ReplaceAll(T(fault.key), u"%1", file.named));
                    EXPECT_NE(told.find(u"(Load season)"), std::u16string::npos) << WideToUtf8(told);
                }
            }
            fs::remove_all(native);
        }
        if (!kept.empty())
            WriteBytes(native, kept);
    }

    // A write that fails, and the ways on that differ by file.
    struct Told
    {
        SeasonFile file;
        SeasonFileFault fault;
        const char16_t* way;
    };
    const Told ways[] = {
        {SeasonFile::kSettings, SeasonFileFault::kAway, LanguageKey(u"SFWSET")},
        {SeasonFile::kSettings, SeasonFileFault::kFolder, LanguageKey(u"SFWMOVEAWAY")},
        {SeasonFile::kPlayerMap, SeasonFileFault::kNotAFile, LanguageKey(u"SFWMOVEAWAY")},
        {SeasonFile::kCalendar, SeasonFileFault::kFolder, LanguageKey(u"SFWMOVEAWAY")},
        {SeasonFile::kSettings, SeasonFileFault::kUnwritable, LanguageKey(u"SFWWRITE")},
        {SeasonFile::kPlayerMap, SeasonFileFault::kAway, LanguageKey(u"SFWMAP")},
        {SeasonFile::kIndividualStartList, SeasonFileFault::kAway, LanguageKey(u"SFWLISTI")},
        {SeasonFile::kTeamStartList, SeasonFileFault::kAway, LanguageKey(u"SFWLISTT")},
        {SeasonFile::kSuperTeamStartList, SeasonFileFault::kEmpty, LanguageKey(u"SFWLOAD")},
        {SeasonFile::kStandings, SeasonFileFault::kNotAFile, LanguageKey(u"SFWMOVEAWAY")},
        {SeasonFile::kStandings, SeasonFileFault::kUnwritable, LanguageKey(u"SFWWRITE")},
        {SeasonFile::kTeam, SeasonFileFault::kEmpty, LanguageKey(u"SFWTEAM")},
        {SeasonFile::kSuperTeam, SeasonFileFault::kAway, LanguageKey(u"SFWSTEAM")},
        {SeasonFile::kSkiJumper, SeasonFileFault::kFolder, LanguageKey(u"SFWMOVEAWAY")},
        {SeasonFile::kSkiJumper, SeasonFileFault::kEmpty, LanguageKey(u"SFWJUMPER")},
    };
    const char16_t* const kFaultKeys[] = {LanguageKey(u"SFAWAY"), LanguageKey(u"SFEMPTY"),
                                          LanguageKey(u"SFDIR"),  LanguageKey(u"SFNOFILE"),
                                          LanguageKey(u"SFBAD"),  LanguageKey(u"SFNOWRITE")};
    for (const Told& c : ways)
    {
        const std::u16string id = c.file == SeasonFile::kTeam || c.file == SeasonFile::kSuperTeam ? u"NOR" : u"";
        const std::u16string told = DescribeSeasonError(texts, CMSeasonFileError(c.file, id, c.fault, u""));
        const std::u16string expected =
            ReplaceAll(T(kFaultKeys[static_cast<size_t>(c.fault)]), u"%1", DescribeSeasonFile(texts, c.file, id)) +
            u"\n" + T(c.way);
        EXPECT_EQ(WideToUtf8(told), WideToUtf8(expected));
    }
}

// A start list of the running season deleted: its screen tells that the
// season's list is gone (not an empty list to fill), left unchanged it
// writes nothing, and CONTINUE tells the same; filled there, the list is
// written and the season goes on.
TEST_F(OfflineGameTest, AStartListThatIsGoneIsToldOnItsScreenAndByContinue)
{
    StartSeason();
    CMCompetitionSettings team = Plain();
    team.SetType(CMCompetitionSettings::kTeam);
    CMCompetitionSettings superTeam = Plain();
    superTeam.SetType(CMCompetitionSettings::kSuperTeam);
    struct Case
    {
        const char* name;
        const char16_t* file;
        ScreenId screen;
        const char16_t* named;
        const char16_t* way;
        CMCompetitionSettings settings;
    };
    const Case cases[] = {
        {"individual", u"Individual Start List.xml", ScreenId::Participants, u"SFLISTI", u"SFWLISTIN", Plain()},
        {"team", u"Team Start List.xml", ScreenId::TeamSelection, u"SFLISTT", u"SFWLISTTN", team},
        {"super team", u"Super Team Start List.xml", ScreenId::SuperTeamSelection, u"SFLISTS", u"SFWLISTSN",
         superTeam},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteCalendar(Runtime(u"Calendar.xml"), 1, c.settings);
        const fs::path file = Native(Runtime(c.file));
        const std::string kept = ReadBytes(file);
        ASSERT_FALSE(kept.empty());
        fs::remove(file);
        SettleWatchers();
        const std::u16string told = ReplaceAll(T(u"SFAWAY"), u"%1", T(c.named)) + u"\n" + T(c.way);
        m_frontEnd->PushScreen(c.screen);
        Pump();
        ASSERT_EQ(m_frontEnd->GetCurrentScreen(), m_frontEnd->GetScreen(c.screen));
        EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(told));
        auto* screen = dynamic_cast<CMStartListScreen*>(m_frontEnd->GetScreen(c.screen));
        ASSERT_NE(screen, nullptr);
        // Gone, it may be filled anew: nothing is hidden.
        EXPECT_FALSE(screen->IsSeasonListUnread());
        m_frontEnd->CloseMessage();
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        EXPECT_FALSE(fs::exists(file)) << "left unchanged, the screen wrote the list";
        ExpectContinueRefused(told);
        WriteBytes(file, kept);
    }

    // Filled on the participants screen, it is written and the season goes
    // on with it.
    WriteCalendar(Runtime(u"Calendar.xml"), 1);
    const fs::path jumpers = Native(Runtime(u"Individual Start List.xml"));
    fs::remove(jumpers);
    SettleWatchers();
    m_frontEnd->PushScreen(ScreenId::Participants);
    Pump();
    m_frontEnd->CloseMessage();
    auto& participants = *dynamic_cast<CMParticipantsScreen*>(m_frontEnd->GetScreen(ScreenId::Participants));
    for (int i = 0; i < 3; ++i)
        participants.OnAddClicked(0);
    ASSERT_EQ(participants.GetStartListIds().size(), 3u);
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    CMIndividualStartList written;
    written.Load(Runtime(u"Individual Start List.xml"));
    EXPECT_EQ(written.GetCount(), 3u);
    SeasonScreen().Refresh();
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_TRUE(m_season->IsCompetitionRunning()) << WideToUtf8(BoxText());
    m_season->CloseCompetition(false);
    Pump();
    CloseBox();
}

// A team file of the running season cut short or emptied: the team start
// list tells it by the nation, with how it failed and a way on, once a
// visit, and leaves the file as it is; mended, nothing is told.
TEST_F(OfflineGameTest, ATeamOfTheSeasonThatCannotBeReadIsToldOnTheTeamStartList)
{
    StartSeason();
    const fs::path norway = Native(Runtime(u"Teams\\NOR.xml"));
    const std::string whole = ReadBytes(norway);
    ASSERT_FALSE(whole.empty());
    const std::u16string named = T(u"CC-NOR") + u" (NOR)";
    const struct
    {
        const char* name;
        std::string bytes;
        std::u16string told;
    } cases[] = {
        {"cut in half", whole.substr(0, whole.size() / 2), ReplaceAll(NoSave(u"SFTEAM", u"SFWTEAMN"), u"%1", named)},
        {"emptied", std::string(),
         ReplaceAll(T(u"SFEMPTY"), u"%1", ReplaceAll(T(u"SFNTEAM"), u"%1", named)) + u"\n" + T(u"SFWTEAMN")},
    };
    const auto show = [this]
    {
        SettleWatchers();
        m_frontEnd->RefreshTeams();
        Pump();
        m_frontEnd->PushScreen(ScreenId::TeamSelection);
        Pump();
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(norway, c.bytes);
        show();
        EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(c.told));
        EXPECT_EQ(MessageText().find(u"Runtime"), std::u16string::npos);
        m_frontEnd->CloseMessage();
        // Once a visit, not at every look at the folder.
        m_frontEnd->RefreshTeams();
        Pump();
        EXPECT_EQ(MessageText(), u"");
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        EXPECT_EQ(ReadBytes(norway), c.bytes);
    }
    WriteBytes(norway, whole);
    show();
    EXPECT_EQ(MessageText(), u"");
    m_frontEnd->PopScreen(kPopDone);
    Pump();
}

// The running season's player map cut short, emptied, a folder or a pipe in
// its place: the participants screen, the standings and CONTINUE each name
// the player map and how it failed, never its path or the reader's words;
// nothing starts. Away, the screens show every jumper as the computer's
// without a word, and CONTINUE tells it once before the start.
TEST_F(OfflineGameTest, APlayerMapThatCannotBeReadIsNamedOnEveryScreen)
{
    StartSeason();
    const fs::path map = Native(Runtime(u"Player Map.xml"));
    const std::string whole = ReadBytes(map);
    ASSERT_FALSE(whole.empty());
    const std::u16string named = T(u"SFMAP");
    // No saved season: the map is moved out of the way, and then made anew;
    // a folder or a pipe, which no save replaces, is moved out of the way.
    const auto faultOf = [&](const char16_t* key, const char16_t* way = LanguageKey(u"SFWMOVEOUT"))
    { return ReplaceAll(T(key), u"%1", named) + u"\n" + T(way); };
    const struct
    {
        const char* name;
        std::function<void()> make;
        std::u16string told;
    } cases[] = {
        {"cut in half", [&] { WriteBytes(map, whole.substr(0, whole.size() / 2)); },
         ReplaceAll(NoSave(u"SFOTHER", u"SFWMOVEOUT"), u"%1", named)},
        {"emptied", [&] { WriteBytes(map, std::string()); }, faultOf(u"SFEMPTY")},
        {"a folder",
         [&]
         {
             fs::remove(map);
             fs::create_directory(map);
         },
         faultOf(u"SFDIR", LanguageKey(u"SFWMOVEAWAY"))},
        {"a pipe",
         [&]
         {
             fs::remove(map);
             ASSERT_TRUE(hvr4test::MakePipe(map));
         },
         faultOf(u"SFNOFILE", LanguageKey(u"SFWMOVEAWAY"))},
    };
    const auto expectTold = [&](const std::u16string& told, const std::u16string& shown)
    {
        EXPECT_EQ(WideToUtf8(shown), WideToUtf8(told));
        EXPECT_EQ(shown.find(u"Runtime"), std::u16string::npos);
        EXPECT_EQ(shown.find(u"Invalid file"), std::u16string::npos);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.make();
        SettleWatchers();
        m_frontEnd->PushScreen(ScreenId::Participants);
        Pump();
        expectTold(c.told, MessageText());
        m_frontEnd->CloseMessage();
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        SeasonScreen().OnStandings(0);
        Pump();
        ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &Standings());
        expectTold(c.told, MessageText());
        m_frontEnd->CloseMessage();
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        ExpectContinueRefused(c.told);
        // The next CONTINUE does not play with a map that cannot be read.
        ExpectContinueRefused(c.told);
        fs::remove_all(map);
        WriteBytes(map, whole);
    }

    // Away: the screens are silent, CONTINUE tells it once, then plays.
    fs::remove(map);
    SettleWatchers();
    m_frontEnd->PushScreen(ScreenId::Participants);
    Pump();
    EXPECT_EQ(MessageText(), u"");
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    ExpectContinueRefused(ReplaceAll(T(u"SFAWAY"), u"%1", named) + u"\n" + T(u"SFWMAPN"));
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_TRUE(m_season->IsCompetitionRunning()) << WideToUtf8(BoxText());
    EXPECT_FALSE(fs::exists(map));
    m_season->CloseCompetition(false);
    Pump();
    CloseBox();
}

// A season of three competitions for the cup "Four Hills", two of them held;
// then the cup file and the calendar cut in half in turn while the season
// screen shows, each found by the folder watch or by CONTINUE, and mended.
TEST_F(OfflineGameTest, ADamagedCupOrCalendarKeepsWhatWasHeldAndTheMendedSeasonGoesOn)
{
    CMCompetitionSettings cup = Plain();
    cup.AddCup(u"Four Hills");
    WriteCalendar(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml", 3, cup);
    StartSeason();
    for (int competition = 0; competition < 2; ++competition)
    {
        SeasonScreen().RequestNextCompetition(0);
        Pump();
        ASSERT_TRUE(m_season->IsCompetitionRunning()) << WideToUtf8(BoxText());
        PlayCompetition();
        Standings().OnContinue(0);
        Pump();
    }
    CMSeasonState& state = m_season->GetState();
    ASSERT_EQ(state.GetCompetedCount(), 2u);
    const fs::path runtime = Hovarin() / "Runtime";
    const std::string standings = ReadBytes(runtime / "Standings.xml");
    const std::string results = ReadBytes(runtime / "Individual Results.xml");
    ASSERT_NE(standings.find("competed=\"2\""), std::string::npos);
    const std::u16string third = SeasonScreen().GetTitleText();
    EXPECT_EQ(third, T(u"NEXTCOMP") + u" Lindvika HS104 / " + T(u"MODIND"));
    const auto expectHeld = [&]
    {
        EXPECT_EQ(state.GetCompetedCount(), 2u);
        EXPECT_EQ(SeasonScreen().GetCompetitionIndex(), 2u);
        EXPECT_EQ(state.GetWorldCupStandings().GetEntrantCount(), 12u);
        ASSERT_EQ(state.GetCustomStandings().count(u"Four Hills"), 1u);
        EXPECT_EQ(state.GetCustomStandings().at(u"Four Hills")->GetHeldCount(), 2u);
        EXPECT_EQ(ReadBytes(runtime / "Standings.xml"), standings);
        EXPECT_EQ(ReadBytes(runtime / "Individual Results.xml"), results);
        EXPECT_FALSE(m_season->IsCompetitionRunning());
    };
    const auto cutInHalf = [](const fs::path& path)
    {
        const std::string bytes = ReadBytes(path);
        WriteBytes(path, bytes.substr(0, bytes.size() / 2));
        return bytes;
    };

    // The cup: the folder watch reads it at once and tells it where the
    // player is; CONTINUE stops with the message.
    const fs::path cupFile = runtime / "Cups" / "Four Hills.xml";
    const std::string goodCup = cutInHalf(cupFile);
    m_frontEnd->RefreshCups();
    Pump(2);
    EXPECT_NE(MessageText().find(u"Four Hills"), std::u16string::npos) << WideToUtf8(MessageText());
    m_frontEnd->CloseMessage();
    expectHeld();
    EXPECT_EQ(ScreenSays(), third);
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_NE(BoxText().find(u"Four Hills"), std::u16string::npos) << WideToUtf8(BoxText());
    CloseBox();
    expectHeld();
    SeasonScreen().OnStandings(0);
    Pump();
    ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &Standings());
    EXPECT_EQ(Standings().GetRows().size(), 12u);
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    // Left and continued from the cup menu: the season cannot be read, so no
    // competition is named, and CONTINUE tries it again.
    m_season->LeaveSeason();
    m_season->ResetSeason();
    m_frontEnd->SetRuntimeMode(true);
    m_season->Show();
    Pump();
    CloseBox();
    EXPECT_EQ(ScreenSays(), Unavailable(u"NEXTUNREAD"));
    EXPECT_FALSE(SeasonScreen().GetButton(u"CONT")->IsEmphasised());
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_NE(BoxText().find(u"Four Hills"), std::u16string::npos) << WideToUtf8(BoxText());
    CloseBox();
    EXPECT_FALSE(m_season->IsCompetitionRunning());
    EXPECT_EQ(ReadBytes(runtime / "Standings.xml"), standings);
    WriteBytes(cupFile, goodCup);
    m_season->Show();
    Pump();
    expectHeld();
    EXPECT_EQ(ScreenSays(), third);

    // The calendar: told as a damaged calendar; its screen, left unchanged,
    // writes nothing and moves nothing aside; CONTINUE stops.
    const fs::path calendarFile = runtime / "Calendar.xml";
    const std::string goodCalendar = cutInHalf(calendarFile);
    SettleWatchers();
    Pump(2);
    EXPECT_EQ(ScreenSays(), Unavailable(u"NEXTCAL"));
    EXPECT_EQ(BoxText(), NoSave(u"SFCAL", u"SFWNEW")) << WideToUtf8(BoxText());
    CloseBox();
    auto& calendar = *static_cast<CMCalendarScreen*>(m_frontEnd->GetScreen(ScreenId::Calendar));
    m_frontEnd->PushScreen(ScreenId::Calendar);
    Pump(2);
    EXPECT_TRUE(calendar.IsSeasonCalendarUnread());
    EXPECT_NE(MessageText().find(T(u"CALUNREAD")), std::u16string::npos) << WideToUtf8(MessageText());
    m_frontEnd->CloseMessage();
    const uint32_t shown = calendar.GetEventCount();
    calendar.OnHillClick(0);
    calendar.OnClearClick();
    EXPECT_EQ(calendar.GetEventCount(), shown);
    m_frontEnd->PopScreen(kPopDone);
    Pump(2);
    EXPECT_EQ(ReadBytes(calendarFile), goodCalendar.substr(0, goodCalendar.size() / 2));
    EXPECT_FALSE(fs::exists(runtime / "Calendar-2.xml"));
    SeasonScreen().Refresh();
    EXPECT_EQ(ScreenSays(), Unavailable(u"NEXTCAL"));
    CloseBox();
    m_season->OnNextCompetition(0);
    Pump();
    EXPECT_EQ(BoxText(), NoSave(u"SFCAL", u"SFWNEW")) << WideToUtf8(BoxText());
    CloseBox();
    expectHeld();

    // Mended: the season goes on at the third competition.
    WriteBytes(calendarFile, goodCalendar);
    SettleWatchers();
    Pump(2);
    EXPECT_EQ(ScreenSays(), third);
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    ASSERT_TRUE(m_season->IsCompetitionRunning()) << WideToUtf8(BoxText());
    PlayCompetition();
    EXPECT_EQ(state.GetCompetedCount(), 3u);
    EXPECT_NE(ReadBytes(runtime / "Standings.xml").find("competed=\"3\""), std::string::npos);
    EXPECT_EQ(state.GetCustomStandings().at(u"Four Hills")->GetHeldCount(), 3u);
    const CMRankingHistory::Places& places = state.GetIndividualHistory().GetRankings().begin()->second;
    EXPECT_EQ(places.count(1) + places.count(2) + places.count(3), 3u);
}

// A cup whose name is no file name ("Nations: Autumn" in "Nations~2
// Autumn.xml") is told by its own name, as the season screen shows it: when
// its file is gone before it has held anything and the next competition
// goes on without it, when its file is gone once it has held a competition
// and CONTINUE stops, and when its file cannot be read.
TEST_F(OfflineGameTest, ACupIsToldByItsOwnNameNotByItsFileName)
{
    const std::u16string name = u"Nations: Autumn";
    const std::u16string id = EncodeFileName(name);
    ASSERT_NE(id, name);
    CMCup made;
    made.SetName(name);
    made.Save(GetDocumentsPath(u"Hovarin\\Cups", true) + id + u".xml");
    CMCompetitionSettings cup = Plain();
    cup.AddCup(id);
    WriteCalendar(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml", 2, cup);
    StartSeason();
    ASSERT_EQ(m_season->GetState().GetCustomStandings().count(id), 1u);
    const std::u16string named = ReplaceAll(T(u"SFNCUP"), u"%1", name);
    const CMCompetitionHillPanel& panel = *SeasonScreen().GetHillPanel();
    bool shown = false;
    for (const CMCountedPtr<CMLabel>& label : panel.GetCupLabels())
        shown = shown || label->GetText() == name;
    EXPECT_TRUE(shown) << "the season screen shows the cup by its name";

    const fs::path file = Hovarin() / "Runtime" / "Cups" / (WideToUtf8(id) + ".xml");
    const std::string bytes = ReadBytes(file);
    ASSERT_FALSE(bytes.empty());
    const auto gone = [&]
    {
        fs::remove(file);
        m_frontEnd->RefreshCups();
        Pump(2);
        m_frontEnd->CloseMessage();
        SeasonScreen().Refresh();
        SeasonScreen().RequestNextCompetition(0);
        Pump();
        const std::u16string told = BoxText();
        EXPECT_EQ(told.find(id), std::u16string::npos) << WideToUtf8(told);
        EXPECT_FALSE(m_season->IsCompetitionRunning());
        CloseBox();
        return told;
    };
    EXPECT_EQ(WideToUtf8(gone()), WideToUtf8(ReplaceAll(T(u"CUPOUT"), u"%1", u"\"" + name + u"\"")));
    // Back before the competition: it counts for the cup.
    WriteBytes(file, bytes);
    m_frontEnd->RefreshCups();
    Pump(2);
    PlayFromTheSeasonScreen();
    ASSERT_EQ(m_season->GetState().GetCompetedCount(), 1u);
    const std::u16string away = gone();
    EXPECT_EQ(WideToUtf8(away.substr(0, away.find(u'\n'))), WideToUtf8(ReplaceAll(T(u"SFAWAY"), u"%1", named)));

    WriteBytes(file, bytes.substr(0, bytes.size() / 2));
    m_frontEnd->RefreshCups();
    Pump(2);
    const std::u16string damaged = MessageText();
    const std::u16string unread = T(u"SFCUP");
    EXPECT_EQ(WideToUtf8(damaged.substr(0, damaged.find(u'\n'))),
              WideToUtf8(ReplaceAll(unread.substr(0, unread.find(u'\n')), u"%1", name)));
    EXPECT_EQ(damaged.find(id), std::u16string::npos) << WideToUtf8(damaged);
    m_frontEnd->CloseMessage();
}

// A cup that has held nothing whose file is moved out of the way, as the
// message about its damaged file offers: CONTINUE says once that the next
// competition goes on without it, CONTINUE again plays it, the cup's (empty)
// standings are kept as they were and the others are scored; the season is
// saved and that save loads.
TEST_F(OfflineGameTest, ACupThatHasHeldNothingMayBeAwayAndTheSeasonGoesOnWithoutIt)
{
    CMCompetitionSettings cup = Plain();
    cup.AddCup(u"Four Hills");
    WriteCalendar(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml", 3, cup);
    StartSeason();
    const fs::path runtime = Hovarin() / "Runtime";
    const fs::path file = runtime / "Cups" / "Four Hills.xml";
    ASSERT_TRUE(fs::exists(file));
    fs::rename(file, Hovarin() / "Four Hills.xml");
    m_frontEnd->RefreshCups();
    Pump(2);
    m_frontEnd->CloseMessage();
    for (uint32_t competition = 1; competition <= 2; ++competition)
    {
        SCOPED_TRACE(competition);
        SeasonScreen().RequestNextCompetition(0);
        Pump();
        EXPECT_EQ(WideToUtf8(BoxText()), WideToUtf8(ReplaceAll(T(u"CUPOUT"), u"%1", u"\"Four Hills\"")));
        EXPECT_FALSE(m_season->IsCompetitionRunning());
        CloseBox();
        PlayFromTheSeasonScreen();
        EXPECT_EQ(m_season->GetState().GetCompetedCount(), competition);
    }
    CMSeasonState& state = m_season->GetState();
    EXPECT_EQ(state.GetWorldCupStandings().GetHeldCount(), 2u);
    ASSERT_EQ(state.GetAwayStandings().count(u"Four Hills"), 1u);
    EXPECT_EQ(static_cast<const CMIndividualCupStandings&>(*state.GetAwayStandings().at(u"Four Hills"))
                  .GetEntrantCount(),
              0u);
    const std::string standings = ReadBytes(runtime / "Standings.xml");
    EXPECT_NE(standings.find("competed=\"2\""), std::string::npos) << standings;
    EXPECT_NE(standings.find("name=\"Four Hills\" custom=\"true\"/>"), std::string::npos) << standings;

    SeasonScreen().ShowSaveDialog();
    SeasonScreen().GetSaveDialog()->GetNameBox()->SetText(u"Without", true);
    SeasonScreen().OnSaveDialogClosed(false);
    SeasonScreen().GetSaveDialog()->Close();
    Pump();
    EXPECT_EQ(SeasonScreen().GetFailureBox()->GetParent(), nullptr)
        << WideToUtf8(SeasonScreen().GetFailureBox()->GetSecondMessage()->GetText());
    LoadSave(u"Without");
    EXPECT_EQ(BoxText(), u"");
    EXPECT_EQ(state.GetCompetedCount(), 2u);
}

// A mend is seen however its change and the screen's refresh fall: a change
// taken in within the millisecond a refresh began refreshes again, the same
// competition index told again keeps a refresh asked for, and CONTINUE on a
// screen that could not read a file reads it again without waiting for the
// folder watch. The season's settings are followed as the calendar is, and
// told as what they are.
TEST_F(OfflineGameTest, AMendedCalendarOrSettingsIsAlwaysSeen)
{
    StartSeason();
    const std::u16string first = SeasonScreen().GetTitleText();
    ASSERT_EQ(first, T(u"NEXTCOMP") + u" Lindvika HS104 / " + T(u"MODIND"));
    const fs::path calendarFile = Hovarin() / "Runtime" / "Calendar.xml";
    const std::string goodCalendar = ReadBytes(calendarFile);
    WriteBytes(calendarFile, goodCalendar.substr(0, goodCalendar.size() / 2));
    SeasonScreen().Refresh();
    EXPECT_EQ(ScreenSays(), Unavailable(u"NEXTCAL"));
    EXPECT_TRUE(SeasonScreen().IsFileUnread());
    CloseBox();

    // Changes told with their times: one from before the refresh began is
    // seen already; one of its very millisecond may not be.
    const uint32_t refreshed = SeasonScreen().GetRefreshTime();
    SeasonScreen().OnCalendarChanged(refreshed - 1);
    EXPECT_FALSE(SeasonScreen().IsRefreshPending());
    SeasonScreen().OnCalendarChanged(refreshed);
    EXPECT_TRUE(SeasonScreen().IsRefreshPending());
    SeasonScreen().SetCompetitionIndex(SeasonScreen().GetCompetitionIndex());
    EXPECT_TRUE(SeasonScreen().IsRefreshPending());
    Pump();
    CloseBox();

    // CONTINUE on the damaged calendar tells it again and starts nothing;
    // once mended, CONTINUE goes on without a word from the folder watch.
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_EQ(BoxText(), NoSave(u"SFCAL", u"SFWNEW")) << WideToUtf8(BoxText());
    EXPECT_FALSE(m_season->IsCompetitionRunning());
    CloseBox();
    WriteBytes(calendarFile, goodCalendar);
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    ASSERT_TRUE(m_season->IsCompetitionRunning()) << WideToUtf8(BoxText());
    m_season->CloseCompetition(false);
    Pump();
    CloseBox();
    SettleWatchers();
    Pump(2);

    // The settings: damaged, they are told as the settings, not as a missing
    // hill; mended, the folder watch brings the competition back.
    const fs::path settingsFile = Hovarin() / "Runtime" / "Settings.xml";
    const std::string goodSettings = ReadBytes(settingsFile);
    const auto settingsFaults = std::vector<std::pair<const char*, std::function<void()>>>{
        {"cut", [&] { WriteBytes(settingsFile, goodSettings.substr(0, goodSettings.size() / 2)); }},
        {"emptied", [&] { WriteBytes(settingsFile, std::string()); }},
        {"deleted", [&] { fs::remove(settingsFile); }},
    };
    for (const auto& [name, damage] : settingsFaults)
    {
        SCOPED_TRACE(name);
        damage();
        SettleWatchers();
        Pump(2);
        const bool away = !fs::exists(settingsFile);
        EXPECT_EQ(ScreenSays(), Unavailable(away ? u"NEXTNOSET" : u"NEXTSET"));
        EXPECT_TRUE(SeasonScreen().GetButton(u"CONT")->IsEmphasised());
        EXPECT_NE(BoxText().find(T(u"SFSET")), std::u16string::npos) << WideToUtf8(BoxText());
        EXPECT_EQ(BoxText().find(u"Runtime"), std::u16string::npos) << WideToUtf8(BoxText());
        CloseBox();
        SeasonScreen().RequestNextCompetition(0);
        Pump();
        EXPECT_FALSE(m_season->IsCompetitionRunning());
        CloseBox();
        WriteBytes(settingsFile, goodSettings);
        SettleWatchers();
        Pump(2);
        EXPECT_EQ(ScreenSays(), first);
        EXPECT_FALSE(SeasonScreen().GetButton(u"CONT")->IsEmphasised());
    }
}

TEST_F(OfflineGameTest, AFailingStartBringsTheSeasonScreenBackWithTheError)
{
    StartSeason();
    // A start list naming a jumper id that is no file name.
    CMIndividualStartList bad;
    bad.Add(u"..\\x");
    bad.Save(Runtime(u"Individual Start List.xml"));
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_FALSE(m_season->IsCompetitionRunning());
    EXPECT_EQ(m_frontEnd->GetParent(), m_season.Get());
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &SeasonScreen());
    EXPECT_FALSE(BoxText().empty());
    EXPECT_TRUE(WindowManager()->GetRenderDevice()->GetCursor()->IsVisible());
    EXPECT_EQ(m_season->GetState().GetCompetedCount(), 0u);
}

// CONTINUE with what the competition must write standing in the way (told
// before any jump as a write, "folder" for a folder) or with the season's
// settings missing (never played with defaults) starts nothing.
TEST_F(OfflineGameTest, ContinueStartsNothingThatCouldNotBeKeptNorWithoutTheSeasonsSettings)
{
    StartSeason();
    const fs::path runtime = Hovarin() / "Runtime";
    const auto folderIn = [&](const char* file)
    {
        return [&runtime, file]
        {
            fs::remove(runtime / file);
            fs::create_directory(runtime / file);
        };
    };
    struct Case
    {
        const char* file;
        std::function<void()> make;
        std::u16string shown;
    };
    const Case cases[] = {
        {"Standings.xml", folderIn("Standings.xml"),
         ReplaceAll(T(u"SFDIR"), u"%1", T(u"SFSTAND")) + u"\n" + T(u"SFWMOVE")},
        {"Standings.xml", [&] { fs::remove(runtime / "Standings.xml"); ASSERT_TRUE(hvr4test::MakePipe(runtime / "Standings.xml")); },
         ReplaceAll(T(u"SFNOFILE"), u"%1", T(u"SFSTAND")) + u"\n" + T(u"SFWMOVE")},
        {"Individual Results.xml", folderIn("Individual Results.xml"),
         ReplaceAll(T(u"SFDIR"), u"%1", T(u"SFRESI")) + u"\n" + T(u"SFWMOVE")},
        {"Settings.xml", [&] { fs::remove(runtime / "Settings.xml"); },
         ReplaceAll(T(u"SFAWAY"), u"%1", T(u"SFSET")) + u"\n" + T(u"SFWSETN")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string bytes = ReadBytes(runtime / c.file);
        c.make();
        ExpectContinueRefused(c.shown);
        fs::remove(runtime / c.file);
        WriteBytes(runtime / c.file, bytes);
    }
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_TRUE(m_season->IsCompetitionRunning());
}

// The standings made a folder while the competition runs: at its end the
// competition is kept and the player asked to try again (a write, told as
// one); every answer tries again, and once the way is clear the season
// commits it and shows its standings. What it goes on from was taken as it
// started, so the folder does not keep it from being kept aside on disk,
// as the box says.
TEST_F(OfflineGameTest, AFinishedCompetitionWhoseFilesCannotBeWrittenIsKeptAndSavedOnRetry)
{
    StartSeason();
    const fs::path standings = Hovarin() / "Runtime" / "Standings.xml";
    const fs::path kept = Hovarin() / "Unsaved Competition.xml";
    CMMessageBox& box = FinishWithAFolderIn("Standings.xml");
    ASSERT_NE(box.GetParent(), nullptr);
    const std::u16string told = box.GetMessage()->GetText();
    EXPECT_NE(told.find(T(u"SFUNSAVED")), std::u16string::npos) << WideToUtf8(told);
    EXPECT_TRUE(fs::is_regular_file(kept));
    EXPECT_NE(told.find(ReplaceAll(T(u"SFDIR"), u"%1", T(u"SFSTAND"))), std::u16string::npos) << WideToUtf8(told);
    EXPECT_EQ(told.find(u"cannot be read"), std::u16string::npos) << WideToUtf8(told);
    EXPECT_TRUE(m_season->GetState().HasUnsavedCompetition());
    EXPECT_EQ(m_season->GetState().GetCompetedCount(), 1u);

    // Escape answers too: it tries again, and the folder is still there.
    box.OnKeyDown(kKeyEscape, 1, 0, 0);
    Pump();
    ASSERT_NE(box.GetParent(), nullptr);
    EXPECT_TRUE(m_season->GetState().HasUnsavedCompetition());

    fs::remove(standings);
    box.OnButton(0);
    Pump();
    EXPECT_EQ(box.GetParent(), nullptr);
    EXPECT_FALSE(m_season->GetState().HasUnsavedCompetition());
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Standings());
    EXPECT_NE(ReadBytes(standings).find("competed=\"1\""), std::string::npos);
    EXPECT_FALSE(fs::exists(kept));
    CMSeasonState again(u"W", u"F", u"N", u"U");
    again.LoadRuntimeState();
    EXPECT_EQ(again.GetIndividualHistory().GetRankings().size(), 12u);

    // Where the kept file cannot be written (a folder in its place), the
    // box says the competition is held only while the game runs.
    Standings().OnContinue(0);
    Pump();
    fs::create_directory(kept);
    CMMessageBox& held = FinishWithAFolderIn("Standings.xml");
    ASSERT_NE(held.GetParent(), nullptr);
    EXPECT_NE(held.GetMessage()->GetText().find(T(u"SFUNKEPT")), std::u16string::npos);
    EXPECT_TRUE(fs::is_directory(kept));
    fs::remove(standings);
    held.OnButton(0);
    Pump();
    EXPECT_FALSE(m_season->GetState().HasUnsavedCompetition());
    EXPECT_NE(ReadBytes(standings).find("competed=\"2\""), std::string::npos);
}

// On a full disk the save's failure box holds the whole error (a copy with
// two paths and the system's reason) inside its panel, above its OK: drawn,
// no text of the box's colour lies outside the panel or below the button's
// top, and the button looks as it does under a one-word error.
TEST_F(OfflineGameTest, TheFullDiskSaveFailureBoxHoldsItsTextInsideItsPanelAboveItsButton)
{
    StartSeason();
    const std::u16string hovarin = GetDocumentsPath(u"Hovarin", true);
    const std::u16string error =
        CMExceptionFileCopy(PathForMessage(hovarin + u"Runtime\\Ski Jumpers\\Anna Berg-FIN.xml"),
                            PathForMessage(hovarin + u".season-copy.tmp\\Ski Jumpers\\Anna Berg-FIN.xml"),
                            u"No space left on device")
            .GetMessage();
    CMTwoLineMessageBox& box = *SeasonScreen().GetFailureBox();
    const uint32_t width = m_screen->GetWidth();
    // The texts' bright yellow; the screen behind is dimmed.
    const auto isText = [](uint32_t pixel)
    { return ((pixel >> 16) & 0xFF) >= 230 && ((pixel >> 8) & 0xFF) >= 230 && (pixel & 0xFF) <= 160; };
    // How many of the button's pixels are of the texts' colour: its caption
    // alone, unless a text runs into it (the caption may fall on another
    // fraction of a pixel, so not exactly the same pixels).
    const auto buttonPixels = [&](const guitest::Image& image)
    {
        const CMUiElement& button = *box.GetButton(0);
        const auto left = static_cast<uint32_t>(box.GetPanel()->GetX() + button.GetX());
        const auto top = static_cast<uint32_t>(box.GetPanel()->GetY() + button.GetY());
        int count = 0;
        for (uint32_t y = top; y < top + static_cast<uint32_t>(button.GetHeight()); ++y)
            for (uint32_t x = left; x < left + static_cast<uint32_t>(button.GetWidth()); ++x)
                count += isText(image[y * width + x]) ? 1 : 0;
        return count;
    };
    SeasonScreen().ShowFailure(u"SAVEFAIL", u"Full.", u"Good");
    Pump();
    const int plain = buttonPixels(m_screen->Draw(0xFF000000u));

    SeasonScreen().ShowFailure(u"SAVEFAIL", error, u"Good");
    Pump();
    const guitest::Image drawn = m_screen->Draw(0xFF000000u);
    const CMUiElement& panel = *box.GetPanel();
    const CMUiElement& button = *box.GetButton(0);
    const float buttonTop = panel.GetY() + button.GetY();
    const float buttonLeft = panel.GetX() + button.GetX();
    uint32_t textPixels = 0;
    uint32_t outside = 0;
    uint32_t low = 0;
    for (uint32_t y = 0; y < m_screen->GetHeight(); ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            if (!isText(drawn[y * width + x]))
                continue;
            const auto fx = static_cast<float>(x);
            const auto fy = static_cast<float>(y);
            const bool inButton = fx >= buttonLeft && fx < buttonLeft + button.GetWidth() && fy >= buttonTop &&
                                  fy < buttonTop + button.GetHeight();
            if (inButton)
                continue;
            ++textPixels;
            if (fx < panel.GetX() || fx >= panel.GetX() + panel.GetWidth() || fy < panel.GetY() ||
                fy >= panel.GetY() + panel.GetHeight())
                ++outside;
            if (fy >= buttonTop)
                ++low;
        }
    }
    EXPECT_GT(textPixels, 1000u);
    EXPECT_EQ(outside, 0u) << "text outside the panel";
    EXPECT_EQ(low, 0u) << "text at the button's height or below";
    EXPECT_GT(plain, 20);
    EXPECT_NEAR(buttonPixels(drawn), plain, plain / 4) << "the text runs into the button";
    EXPECT_EQ(box.GetSecondMessage()->GetText(), WithoutDocumentsFolder(error));
}

TEST_F(OfflineGameTest, SavesAreRefusedForDotNamesAndLoadedByTheirListedName)
{
    StartSeason();
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    PlayCompetition();
    Standings().OnContinue(0);
    Pump();
    struct Case
    {
        const char16_t* typed;
        bool saved;
    };
    // Past the dialog, which refuses them first: names the list would not
    // show are refused here too, and the message says "Invalid file: " once.
    const Case cases[] = {{u"..", false},       {u".", false},     {u".hidden", false},
                          {u"../Teams", false}, {u"Week 1", true}, {u"a~x", true}};
    for (const Case& c : cases)
    {
        SeasonScreen().ShowSaveDialog();
        SeasonScreen().GetSaveDialog()->GetNameBox()->SetText(c.typed, true);
        SeasonScreen().OnSaveDialogClosed(false);
        SeasonScreen().GetSaveDialog()->Close();
        const bool failed = SeasonScreen().GetFailureBox()->GetParent() != nullptr;
        EXPECT_EQ(failed, !c.saved) << WideToUtf8(c.typed);
        if (failed)
        {
            EXPECT_EQ(SeasonScreen().GetFailureBox()->GetMessage()->GetText(),
                      ReplaceAll(T(u"SAVEFAIL"), u"%1", c.typed));
            EXPECT_EQ(SeasonScreen().GetFailureBox()->GetSecondMessage()->GetText(),
                      u"Invalid file: " + std::u16string(c.typed) + u"\n" + T(u"SVKEPT"));
        }
        CloseBox();
    }
    // Nothing beside the save folder was touched, and nothing hidden in it.
    EXPECT_TRUE(fs::exists(Hovarin() / "Save Game" / "Week 1" / "Standings.xml"));
    EXPECT_FALSE(fs::exists(Hovarin() / "Save Game" / ".hidden"));
    EXPECT_FALSE(fs::exists(Hovarin() / "Save Game" / "..~1Teams"));
    EXPECT_TRUE(fs::exists(Hovarin() / "Ski Jumpers"));
    m_frontEnd->GetSaveGameFiles()->Rescan();
    const std::u16string encoded = EncodeFileName(u"a~x");
    ASSERT_TRUE(m_frontEnd->GetSaveGameFiles()->Contains(encoded));

    // A new season, then the save loaded by its listed name.
    StartSeason();
    EXPECT_EQ(m_season->GetState().GetCompetedCount(), 0u);
    SeasonScreen().ShowLoadDialog();
    SeasonScreen().GetLoadDialog()->GetNameBox()->SetText(u"a~x", true);
    SeasonScreen().GetLoadDialog()->Accept();
    Pump();
    EXPECT_EQ(SeasonScreen().GetLoadFileName(), encoded) << WideToUtf8(BoxText());
    EXPECT_EQ(m_season->GetState().GetCompetedCount(), 1u);
    EXPECT_EQ(SeasonScreen().GetCompetitionIndex(), 1u);
}

TEST_F(OfflineGameTest, ASaveTheSeasonWouldNotReadIsRefusedOnTheSeasonScreen)
{
    StartSeason();
    const std::u16string save = CMSeasonState::GetSaveGameFolder() + u"Damaged";
    m_season->GetState().SaveToFolder(save);
    m_frontEnd->GetSaveGameFiles()->Rescan();
    // Well-formed, but of a version the season does not read; the save's
    // calendar differs from the running one, so a swap would show.
    const fs::path saved = Hovarin() / "Save Game" / "Damaged";
    std::ofstream(saved / "Standings.xml", std::ios::binary)
        << "<standings version=\"HVR4-0.1\" competed=\"1\"/>";
    WriteCalendar(save + u"\\Calendar.xml", 1);
    const auto bytes = [](const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    const std::string standings = bytes(Hovarin() / "Runtime" / "Standings.xml");
    const std::string calendar = bytes(Hovarin() / "Runtime" / "Calendar.xml");
    const std::u16string title = SeasonScreen().GetTitleText();

    LoadSave(u"Damaged");
    // The message names the save and its file as the player knows them, and
    // where it lies; the season is the one that ran.
    EXPECT_EQ(WideToUtf8(BoxText()),
              WideToUtf8(LoadRefused(u"LDBAD", u"Damaged", T(u"SFSTAND"), u"Standings.xml")));
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &SeasonScreen());
    EXPECT_EQ(ScreenSays(), title);
    EXPECT_EQ(bytes(Hovarin() / "Runtime" / "Standings.xml"), standings);
    EXPECT_EQ(bytes(Hovarin() / "Runtime" / "Calendar.xml"), calendar);
    EXPECT_EQ(m_season->GetState().GetCompetedCount(), 0u);

    // The screen goes on: mended, the save loads.
    CloseBox();
    std::ofstream(saved / "Standings.xml", std::ios::binary)
        << "<standings version=\"HVR4-1.12.0\" competed=\"1\"/>";
    std::ofstream(saved / "Individual Results.xml", std::ios::binary)
        << "<ranking-history version=\"HVR4-1.13.0\"><entrant name=\"A\" nation=\"NOR\" rankings=\"1:1\"/>"
           "</ranking-history>";
    LoadSave(u"Damaged");
    EXPECT_EQ(BoxText(), u"");
    EXPECT_EQ(m_season->GetState().GetCompetedCount(), 1u);
    EXPECT_EQ(SeasonScreen().GetTitleText(), T(u"SEASONEND"));
}

// A folder (or a pipe) in a save where the season takes a file: the load
// is refused, naming the save's entry and what stands there, and the
// running season stays as it was.
TEST_F(OfflineGameTest, ASaveWithAFolderWhereAFileShouldBeIsRefusedOnTheSeasonScreen)
{
    StartSeason();
    CMIndividualStartList jumpers;
    jumpers.Load(Runtime(u"Individual Start List.xml"));
    const std::u16string save = CMSeasonState::GetSaveGameFolder() + u"Odd";
    const fs::path saved = Hovarin() / "Save Game" / "Odd";
    const struct
    {
        std::u16string entry;
        bool pipe;
        std::u16string what;
    } cases[] = {
        {u"Ski Jumpers\\" + jumpers.Get(3) + u".xml", false, ReplaceAll(T(u"SFNJUMPER"), u"%1", jumpers.Get(3))},
        {u"Teams\\NOR.xml", false, ReplaceAll(T(u"SFNTEAM"), u"%1", TeamNamed(u"NOR"))},
        {u"Cups\\Four Hills.xml", false, ReplaceAll(T(u"SFNCUP"), u"%1", u"Four Hills")},
        {u"Calendar.xml", false, T(u"SFNCAL")},
        {u"Super Teams\\FIN.xml", true, ReplaceAll(T(u"SFNSTEAM"), u"%1", TeamNamed(u"FIN"))},
    };
    const std::u16string title = SeasonScreen().GetTitleText();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.entry));
        fs::remove_all(saved);
        m_season->GetState().SaveToFolder(save);
        // The save is of a later day, so a swap would show.
        WriteCalendar(save + u"\\Calendar.xml", 1);
        m_frontEnd->GetSaveGameFiles()->Rescan();
        const fs::path at = Native(save + u"\\" + c.entry);
        fs::remove(at);
        if (c.pipe)
            ASSERT_TRUE(hvr4test::MakePipe(at));
        else
            fs::create_directories(at);
        const auto runtime = Files(Hovarin() / "Runtime");

        LoadSave(u"Odd");
        EXPECT_EQ(WideToUtf8(BoxText()),
                  WideToUtf8(LoadRefused(c.pipe ? u"LDNOFILE" : u"LDDIR", u"Odd", c.what, c.entry)));
        EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &SeasonScreen());
        EXPECT_EQ(ScreenSays(), title);
        EXPECT_TRUE(Files(Hovarin() / "Runtime") == runtime);
        EXPECT_EQ(m_season->GetState().GetCompetedCount(), 0u);
        CloseBox();
    }
}

// Standings that count more competitions held than the results hold (a
// save of two competitions whose count was made 5): the load is refused,
// naming the save, the last competition its standings count and the first
// one its results lack, and the running season stays as it was; the same
// files as the running season are read (continued from the cup menu), but
// CONTINUE plays nothing on them and says why and what to do.
TEST_F(OfflineGameTest, StandingsThatCountMoreThanTheResultsHoldAreRefusedByLoadAndContinue)
{
    WriteCalendar(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml", 6);
    StartSeason();
    PlayFromTheSeasonScreen();
    PlayFromTheSeasonScreen();
    ASSERT_EQ(m_season->GetState().GetCompetedCount(), 2u);
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    m_season->GetState().SaveToFolder(saves + u"Two");
    const fs::path five = Hovarin() / "Save Game" / "Five";
    fs::copy(Hovarin() / "Save Game" / "Two", five, fs::copy_options::recursive);
    const auto countFive = [](const fs::path& standings)
    {
        std::string bytes = ReadBytes(standings);
        const size_t at = bytes.find("competed=\"2\"");
        ASSERT_NE(at, std::string::npos);
        WriteBytes(standings, bytes.replace(at, 12, "competed=\"5\""));
    };
    countFive(five / "Standings.xml");
    m_frontEnd->GetSaveGameFiles()->Rescan();
    const auto runtime = Files(Hovarin() / "Runtime");

    LoadSave(u"Five");
    const std::u16string told =
        ReplaceAll(
            ReplaceAll(ReplaceAll(ReplaceAll(T(u"LDCOUNTIND"), u"%1", u"Five"), u"%2", u"5"), u"%3", u"3"),
            u"%4", u"Lindvika HS104") +
        u"\n" + WithoutDocumentsFolder(PathForMessage(saves + u"Five")) + u"\n" + T(u"LDKEPT");
    EXPECT_EQ(WideToUtf8(BoxText()), WideToUtf8(told));
    EXPECT_EQ(
        WideToUtf8(BoxText()),
        "The saved season \"Five\" cannot be loaded: its standings count competition 5 as the last one held, "
        "but its results hold no places of competition 3 (Lindvika HS104), an individual competition.\n"
        "Hovarin/Save Game/Five\nThe running season is unchanged.");
    EXPECT_TRUE(Files(Hovarin() / "Runtime") == runtime);
    EXPECT_EQ(m_season->GetState().GetCompetedCount(), 2u);
    CloseBox();

    // The same count in the running season's standings, continued from the
    // cup menu: read, but CONTINUE plays nothing.
    m_season->LeaveSeason();
    m_season->ResetSeason();
    countFive(Hovarin() / "Runtime" / "Standings.xml");
    const auto counted = Files(Hovarin() / "Runtime");
    m_frontEnd->SetRuntimeMode(true);
    m_season->Show();
    Pump();
    EXPECT_EQ(BoxText(), u"");
    EXPECT_EQ(m_season->GetState().GetCompetedCount(), 5u);
    const std::u16string refused = ReplaceAll(
        ReplaceAll(ReplaceAll(T(u"SFCOUNTIND"), u"%1", u"5"), u"%2", u"3"), u"%3", u"Lindvika HS104");
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_EQ(WideToUtf8(BoxText()), WideToUtf8(refused + u"\n" + T(u"SFWCOUNT")));
    EXPECT_EQ(
        WideToUtf8(BoxText()),
        "The season's standings count competition 5 as the last one held, but its results hold no places of "
        "competition 3 (Lindvika HS104), an individual competition.\nIts files do not agree on what it has "
        "held, so nothing is played on them: load the last saved season (Load season), or put the files back "
        "as they were.");
    EXPECT_FALSE(m_season->IsCompetitionRunning());
    CloseBox();
    // With no saved season to load, the way on that is left.
    fs::remove_all(Hovarin() / "Save Game");
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_EQ(WideToUtf8(BoxText()), WideToUtf8(refused + u"\n" + T(u"SFWCOUNTN")));
    EXPECT_FALSE(m_season->IsCompetitionRunning());
    CloseBox();
    EXPECT_TRUE(Files(Hovarin() / "Runtime") == counted);
}

// What the player put in the running season's folder, where a load that
// replaces the folder would remove it: a folder with his file inside in
// place of the standings, or a file of his own. The load is refused before
// anything changes, naming it as he knows it (the standings of the running
// season; his file by its place below the documents folder) and saying to
// move it out of the way; it stays with what it holds, and so does the
// season. Moved away, the load goes on.
TEST_F(OfflineGameTest, ALoadRemovesNothingThePlayerPutInTheRunningSeasonsFolder)
{
    StartSeason();
    PlayFromTheSeasonScreen();
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    fs::create_directories(Hovarin() / "Save Game");
    fs::copy(Hovarin() / "Runtime", Hovarin() / "Save Game" / "Good", fs::copy_options::recursive);
    m_frontEnd->GetSaveGameFiles()->Rescan();
    const fs::path standings = Hovarin() / "Runtime" / "Standings.xml";
    const std::string whole = ReadBytes(standings);
    const struct
    {
        const char* what;
        fs::path at;
        std::function<void()> make;
        std::u16string told;
    } cases[] = {
        {"a folder for the standings", standings,
         [&]
         {
             fs::remove(standings);
             fs::create_directory(standings);
             WriteBytes(standings / "mine.txt", "the player's");
         },
         ReplaceAll(ReplaceAll(T(u"LDRUNDIR"), u"%1", u"Good"), u"%2", T(u"SFSTAND"))},
        {"a file of his own", Hovarin() / "Runtime" / "Notes.txt",
         [&] { WriteBytes(Hovarin() / "Runtime" / "Notes.txt", "the player's"); },
         ReplaceAll(ReplaceAll(T(u"LDRUNSTRAY"), u"%1", u"Good"), u"%2", u"Hovarin/Runtime/Notes.txt")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.make();
        const auto runtime = Files(Hovarin() / "Runtime");
        LoadSave(u"Good");
        EXPECT_EQ(WideToUtf8(BoxText()), WideToUtf8(c.told + u"\n" + T(u"LDKEPT")));
        EXPECT_TRUE(Files(Hovarin() / "Runtime") == runtime);
        EXPECT_EQ(m_season->GetState().GetCompetedCount(), 1u);
        CloseBox();
        fs::remove_all(c.at);
    }
    EXPECT_EQ(WideToUtf8(BoxText()), "");
    EXPECT_EQ(
        WideToUtf8(T(u"LDRUNDIR")),
        "The saved season \"%1\" cannot be loaded: a folder stands where the running season keeps %2, and "
        "the "
        "load would remove it with what it holds.\nMove it out of the way, then load the season again.");
    // Moved out of the way, the load goes on.
    WriteBytes(standings, whole);
    LoadSave(u"Good");
    EXPECT_EQ(BoxText(), u"");
    EXPECT_EQ(m_season->GetState().GetCompetedCount(), 1u);
}

// A folder in place of the running season's player map, calendar or
// settings: every message says to move it out of the way (the game leaves
// it there, and no load would remove it), never to load the last saved
// season, and each thing once; the screen that shows the file says only
// that nothing of it can be changed meanwhile. Moved away, CONTINUE tells
// how the season goes on without the file.
TEST_F(OfflineGameTest, AFolderInASeasonFilesPlaceIsToldToBeMovedOutOfTheWay)
{
    StartSeason();
    PlayFromTheSeasonScreen();
    KeepASave();
    const struct
    {
        const char* file;
        std::u16string what;
        // The screen that shows the file, and whether it adds its line.
        ScreenId screen;
        bool meanwhile;
        // What CONTINUE says once it is moved away.
        std::u16string away;
    } cases[] = {
        {"Player Map.xml", T(u"SFMAP"), ScreenId::Participants, false,
         ReplaceAll(T(u"SFAWAY"), u"%1", T(u"SFMAP")) + u"\n" + T(u"SFWMAP")},
        {"Calendar.xml", T(u"SFNCAL"), ScreenId::Calendar, true,
         ReplaceAll(T(u"SFAWAY"), u"%1", T(u"SFNCAL")) + u"\n" + T(u"SFWLOAD")},
        {"Settings.xml", T(u"SFSET"), ScreenId::OfflineCupSettings, true,
         ReplaceAll(T(u"SFAWAY"), u"%1", T(u"SFSET")) + u"\n" + T(u"SFWSET")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const fs::path at = Hovarin() / "Runtime" / c.file;
        const std::string whole = ReadBytes(at);
        fs::remove(at);
        fs::create_directory(at);
        WriteBytes(at / "mine.txt", "the player's");
        SettleWatchers();
        Pump(2);
        CloseBox();
        const std::u16string told = ReplaceAll(T(u"SFDIR"), u"%1", c.what) + u"\n" + T(u"SFWMOVEAWAY");
        ExpectContinueRefused(told);
        m_frontEnd->PushScreen(c.screen);
        Pump(2);
        const std::u16string shown = MessageText();
        EXPECT_EQ(WideToUtf8(shown), WideToUtf8(c.meanwhile ? told + u"\n\n" + T(u"SFHEREMEANWHILE") : told));
        EXPECT_EQ(shown.find(u"Load season"), std::u16string::npos);
        m_frontEnd->CloseMessage();
        m_frontEnd->PopScreen(kPopDone);
        Pump(2);
        CloseBox();
        EXPECT_TRUE(fs::exists(at / "mine.txt"));
        // Moved out of the way: CONTINUE tells how the season goes on.
        fs::remove_all(at);
        SettleWatchers();
        Pump(2);
        CloseBox();
        SeasonScreen().RequestNextCompetition(0);
        Pump();
        EXPECT_EQ(WideToUtf8(BoxText()), WideToUtf8(c.away));
        EXPECT_FALSE(m_season->IsCompetitionRunning());
        CloseBox();
        WriteBytes(at, whole);
        SettleWatchers();
        Pump(2);
        CloseBox();
    }
    EXPECT_EQ(WideToUtf8(T(u"SFWMOVEAWAY")),
              "Move it out of the way; the game leaves it there. The season then "
              "tells how it goes on without the file.");
}

// The player a ski jumper of the start list jumps for, whose own file cannot
// be read: CONTINUE starts nothing and tells the file as he knows it, what
// stands in the way and the way on; the file stays as it was.
TEST_F(OfflineGameTest, APlayersFileThatCannotBeReadStopsTheCompetitionAndIsToldAsHeKnowsIt)
{
    StartSeason();
    CMIndividualStartList list;
    list.Load(Runtime(u"Individual Start List.xml"));
    ASSERT_GT(list.GetCount(), 0u);
    const std::u16string jumper = list.Get(0);
    CMPlayer anna;
    anna.SetName(u"Anna");
    anna.SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + u"Anna.plr");
    CMPlayerMap map;
    map.Set(jumper, u"Anna");
    map.Save(Runtime(u"Player Map.xml"));
    const fs::path file = Hovarin() / "Players" / "Anna.plr";
    const std::string whole = ReadBytes(file);
    // A folder is no player's file: his jumper jumps for the computer.
    for (const hvr4test::SpoilCase& c : hvr4test::kSpoilCases)
    {
        if (c.spoil == hvr4test::Spoil::kFolder)
            continue;
        SCOPED_TRACE(c.name);
        if (!hvr4test::SpoilFile(file, c.spoil))
            continue;
        const std::string spoiled = hvr4test::Snapshot(file);
        ExpectContinueRefused(ReplaceAll(T(c.key), u"%1", u"\"Hovarin/Players/Anna.plr\"") + u"\n" +
                              ReplaceAll(T(u"SFPLAYER"), u"%1", jumper));
        EXPECT_EQ(hvr4test::Snapshot(file), spoiled);
        hvr4test::UnspoilAccess(file);
        fs::remove(file);
        WriteBytes(file, whole);
    }
    EXPECT_EQ(m_season->GetState().GetCompetedCount(), 0u);
}

// A ski jumper of the start list whose season file cannot be read: the
// save over "Good" is refused, the box naming the save, the jumper with the
// way on and that the saved seasons stay as they were, and "Good" stays. The
// way on works: off the start list (Participants), the season is saved, his
// file with it as it is, and the save loads.
TEST_F(OfflineGameTest, ARefusedSaveNamesTheSaveAndItsWayOnWorks)
{
    StartSeason();
    // Only the individual start list names him: the teams' lists are empty.
    CMTeamStartList().Save(Runtime(u"Team Start List.xml"));
    CMTeamStartList().Save(Runtime(u"Super Team Start List.xml"));
    const std::u16string good = CMSeasonState::GetSaveGameFolder() + u"Good";
    m_season->GetState().SaveToFolder(good);
    m_frontEnd->GetSaveGameFiles()->Rescan();
    const auto saved = Files(Native(good));
    CMIndividualStartList jumpers;
    jumpers.Load(Runtime(u"Individual Start List.xml"));
    const std::u16string jumper = jumpers.Get(3);
    const fs::path file = Native(Runtime(u"Ski Jumpers\\" + jumper + u".xml"));
    const std::string whole = ReadBytes(file);
    const std::string cut = whole.substr(0, whole.size() / 2);
    WriteBytes(file, cut);
    const auto saveAsGood = [&]
    {
        SeasonScreen().ShowSaveDialog();
        SeasonScreen().GetSaveDialog()->GetNameBox()->SetText(u"Good", true);
        SeasonScreen().OnSaveDialogClosed(false);
        SeasonScreen().GetSaveDialog()->Close();
        Pump();
    };

    saveAsGood();
    CMTwoLineMessageBox& box = *SeasonScreen().GetFailureBox();
    ASSERT_NE(box.GetParent(), nullptr);
    EXPECT_EQ(WideToUtf8(box.GetMessage()->GetText()), WideToUtf8(ReplaceAll(T(u"SAVEFAIL"), u"%1", u"Good")));
    EXPECT_EQ(WideToUtf8(box.GetSecondMessage()->GetText()),
              WideToUtf8(ReplaceAll(T(u"SFJUMPER"), u"%1", jumper) + u"\n" + T(u"SVKEPT")));
    EXPECT_TRUE(Files(Native(good)) == saved);
    CloseBox();

    m_frontEnd->PushScreen(ScreenId::Participants);
    Pump();
    auto& participants = *dynamic_cast<CMParticipantsScreen*>(m_frontEnd->GetScreen(ScreenId::Participants));
    const std::vector<std::u16string> listed = participants.GetParticipantIds();
    const auto at = std::find(listed.begin(), listed.end(), jumper);
    ASSERT_NE(at, listed.end());
    participants.OnRemoveClicked(static_cast<int32_t>(at - listed.begin()));
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    jumpers.Load(Runtime(u"Individual Start List.xml"));
    EXPECT_EQ(jumpers.GetCount(), 11u);

    saveAsGood();
    EXPECT_EQ(box.GetParent(), nullptr) << WideToUtf8(box.GetSecondMessage()->GetText());
    EXPECT_EQ(ReadBytes(Native(good + u"\\Ski Jumpers\\" + jumper + u".xml")), cut);
    LoadSave(u"Good");
    EXPECT_EQ(BoxText(), u"");
    jumpers.Load(Runtime(u"Individual Start List.xml"));
    EXPECT_EQ(jumpers.GetCount(), 11u);
}

// A save refused for what stands in a file's place, or for a full disk: the
// failure box names the season's file as the player knows it and the
// cause, with a way on; never the copy the save was building, the Runtime
// folder or a reader's words.
TEST_F(OfflineGameTest, ARefusedSaveIsToldByTheFileTheCauseAndAWayOn)
{
    StartSeason();
    const fs::path runtime = Hovarin() / "Runtime";
    const auto saveAs = [&](const std::u16string& name)
    {
        SeasonScreen().ShowSaveDialog();
        SeasonScreen().GetSaveDialog()->GetNameBox()->SetText(name, true);
        SeasonScreen().OnSaveDialogClosed(false);
        SeasonScreen().GetSaveDialog()->Close();
        Pump();
    };
    const auto failure = [&]
    {
        CMTwoLineMessageBox& box = *SeasonScreen().GetFailureBox();
        return box.GetParent() != nullptr ? box.GetSecondMessage()->GetText() : std::u16string();
    };
    const struct
    {
        const char* entry;
        bool pipe;
        std::u16string what;
    } cases[] = {
        {"Standings.xml", false, T(u"SFSTAND")},
        {"Individual Results.xml", false, T(u"SFRESI")},
        {"Teams/NOR.xml", true, ReplaceAll(T(u"SFNTEAM"), u"%1", TeamNamed(u"NOR"))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        const fs::path at = runtime / c.entry;
        const std::string bytes = ReadBytes(at);
        fs::remove(at);
        if (c.pipe)
            ASSERT_TRUE(hvr4test::MakePipe(at));
        else
            fs::create_directories(at);
        saveAs(u"Week");
        EXPECT_EQ(SeasonScreen().GetFailureBox()->GetMessage()->GetText(), ReplaceAll(T(u"SAVEFAIL"), u"%1", u"Week"));
        EXPECT_EQ(WideToUtf8(failure()), WideToUtf8(ReplaceAll(T(c.pipe ? u"SFNOFILE" : u"SFDIR"), u"%1", c.what) +
                                                    u"\n" + T(u"SVMOVE") + u"\n" + T(u"SVKEPT")));
        for (const char16_t* word : {u"season-copy", u"Runtime", u"Could not"})
            EXPECT_EQ(failure().find(word), std::u16string::npos) << WideToUtf8(word);
        CloseBox();
        fs::remove_all(at);
        WriteBytes(at, bytes);
    }
    EXPECT_FALSE(fs::exists(Hovarin() / "Save Game" / "Week"));

    // A full disk is told as that.
    platform::FailNextWriteForTesting(0);
    saveAs(u"Week");
    EXPECT_EQ(WideToUtf8(failure()), WideToUtf8(T(u"SVFULL") + u"\n" + T(u"SVKEPT")));
    CloseBox();
    EXPECT_FALSE(fs::exists(Hovarin() / "Save Game" / "Week"));
    EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
    saveAs(u"Week");
    EXPECT_EQ(failure(), u"");
    EXPECT_TRUE(fs::exists(Hovarin() / "Save Game" / "Week" / "Standings.xml"));
}

// Saves whose standings are cut, whose results are a folder, whose settings
// are empty: each load is refused naming the save and its file as the
// player knows them, how it failed, where the file lies below the documents
// folder and that the running season is unchanged, which it is.
TEST_F(OfflineGameTest, ARefusedLoadNamesTheSaveAndItsFileAndThatTheSeasonIsUnchanged)
{
    StartSeason();
    PlayFromTheSeasonScreen();
    ASSERT_EQ(m_season->GetState().GetCompetedCount(), 1u);
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    m_season->GetState().SaveToFolder(saves + u"Week");
    const fs::path week = Hovarin() / "Save Game" / "Week";
    const struct
    {
        const char16_t* save;
        const char16_t* entry;
        const char16_t* key;
        const char16_t* what;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {u"Cut", u"Standings.xml", LanguageKey(u"LDBAD"), LanguageKey(u"SFSTAND"),
         [](const fs::path& path)
         {
             const std::string bytes = ReadBytes(path);
             WriteBytes(path, bytes.substr(0, bytes.size() / 2));
         }},
        {u"Folder", u"Individual Results.xml", LanguageKey(u"LDDIR"), LanguageKey(u"SFRESI"),
         [](const fs::path& path)
         {
             fs::remove(path);
             fs::create_directories(path);
         }},
        {u"Empty", u"Settings.xml", LanguageKey(u"LDEMPTY"), LanguageKey(u"SFSET"),
         [](const fs::path& path) { WriteBytes(path, std::string()); }},
    };
    const std::u16string title = SeasonScreen().GetTitleText();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.save));
        const fs::path saved = Hovarin() / "Save Game" / WideToUtf8(c.save);
        fs::copy(week, saved, fs::copy_options::recursive);
        c.damage(saved / WideToUtf8(c.entry));
        m_frontEnd->GetSaveGameFiles()->Rescan();
        const auto runtime = Files(Hovarin() / "Runtime");
        LoadSave(c.save);
        EXPECT_EQ(WideToUtf8(BoxText()), WideToUtf8(LoadRefused(c.key, c.save, T(c.what), c.entry)));
        for (const char16_t* word : {u"Invalid", u"Unexpected", u"not found", u"line"})
            EXPECT_EQ(BoxText().find(word), std::u16string::npos) << WideToUtf8(word);
        EXPECT_EQ(BoxText().find(PathForMessage(GetDocumentsPath(u"", false))), std::u16string::npos);
        EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &SeasonScreen());
        EXPECT_EQ(ScreenSays(), title);
        EXPECT_TRUE(Files(Hovarin() / "Runtime") == runtime);
        EXPECT_EQ(m_season->GetState().GetCompetedCount(), 1u);
        CloseBox();
    }

    // A whole save on a full disk: told as that.
    m_frontEnd->GetSaveGameFiles()->Rescan();
    const auto runtime = Files(Hovarin() / "Runtime");
    platform::FailNextWriteForTesting(0);
    LoadSave(u"Week");
    EXPECT_EQ(WideToUtf8(BoxText()), WideToUtf8(LoadRefused(u"LDFULL", u"Week", {}, {})));
    EXPECT_TRUE(Files(Hovarin() / "Runtime") == runtime);
    EXPECT_FALSE(fs::exists(Hovarin() / ".season-copy.tmp"));
    CloseBox();
}

// The season screen's load over a season that has held a competition the
// save does not hold asks first: NO and Escape leave the running season
// byte for byte, YES loads. A load that loses nothing does not ask, and a
// folder that holds no season is refused as that, without a question.
TEST_F(OfflineGameTest, ALoadThatWouldLoseHeldCompetitionsAsksFirst)
{
    StartSeason();
    PlayFromTheSeasonScreen();
    m_season->GetState().SaveToFolder(CMSeasonState::GetSaveGameFolder() + u"Week");
    PlayFromTheSeasonScreen();
    ASSERT_EQ(m_season->GetState().GetCompetedCount(), 2u);
    fs::create_directories(Hovarin() / "Save Game" / "Empty");
    m_frontEnd->GetSaveGameFiles()->Rescan();
    CMMessageBox& box = *m_season->GetLoadBox();
    const auto runtime = Files(Hovarin() / "Runtime");

    LoadSave(u"Empty");
    EXPECT_EQ(box.GetParent(), nullptr);
    const std::u16string empty =
        ReplaceAll(T(u"LDNOSEASON"), u"%1", u"Empty") + u"\n" +
        WithoutDocumentsFolder(PathForMessage(CMSeasonState::GetSaveGameFolder() + u"Empty")) + u"\n" +
        T(u"LDKEPT");
    EXPECT_EQ(WideToUtf8(BoxText()), WideToUtf8(empty));
    CloseBox();
    EXPECT_TRUE(Files(Hovarin() / "Runtime") == runtime);

    const std::u16string question =
        ReplaceAll(T(u"LOADQ"), u"%1", u"Week") + u" " + T(u"LOADQLOST") + u"\n" + T(u"LOADQSAVE");
    for (const bool escape : {true, false})
    {
        SCOPED_TRACE(escape ? "Escape" : "NO");
        LoadSave(u"Week");
        ASSERT_NE(box.GetParent(), nullptr);
        EXPECT_EQ(WideToUtf8(box.GetMessage()->GetText()), WideToUtf8(question));
        if (escape)
            box.OnKeyDown(kKeyEscape, 1, 0, 0);
        else
            box.OnButton(1);
        Pump();
        EXPECT_EQ(box.GetParent(), nullptr);
        EXPECT_TRUE(Files(Hovarin() / "Runtime") == runtime);
        EXPECT_EQ(m_season->GetState().GetCompetedCount(), 2u);
        EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &SeasonScreen());
    }
    LoadSave(u"Week");
    box.OnButton(0);
    Pump();
    EXPECT_EQ(BoxText(), u"");
    EXPECT_EQ(m_season->GetState().GetCompetedCount(), 1u);
    // The season now holds nothing the save lacks.
    LoadSave(u"Week");
    EXPECT_EQ(box.GetParent(), nullptr);
    EXPECT_EQ(BoxText(), u"");
    EXPECT_EQ(m_season->GetState().GetCompetedCount(), 1u);
}

// A new season that cannot write the season's files names the file as the
// player knows it and what to do, and says that the season in progress
// stays as it was; it does, on disk.
TEST_F(OfflineGameTest, ANewSeasonThatCannotWriteTheStandingsSaysWhatToDo)
{
    StartSeason();
    PlayFromTheSeasonScreen();
    const fs::path standings = Hovarin() / "Runtime" / "Standings.xml";
    fs::remove(standings);
    fs::create_directory(standings);
    const auto runtime = Files(Hovarin() / "Runtime");
    try
    {
        m_season->PrepareNewSeason();
        ADD_FAILURE() << "started";
    }
    catch (const CMException& error)
    {
        EXPECT_EQ(WideToUtf8(error.GetMessage()),
                  WideToUtf8(T(u"NEWSEASONFAIL") + u"\n" + ReplaceAll(T(u"SFDIR"), u"%1", T(u"SFSTAND")) + u"\n" +
                             T(u"SFWMOVE")));
    }
    EXPECT_TRUE(Files(Hovarin() / "Runtime") == runtime);
}

// The ways on name loading a saved season only when there is one to load;
// without, they name what is left, and a new season where nothing else
// brings the file back. A folder the game may not open is told as that.
TEST_F(OfflineGameTest, TheWaysOnOfferLoadingASaveOnlyWhenThereIsOne)
{
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const auto fault = [&](const char16_t* key, const std::u16string& what, const char16_t* way)
    { return ReplaceAll(T(key), u"%1", what) + u"\n" + T(way); };
    const std::u16string cup = ReplaceAll(T(u"SFNCUP"), u"%1", u"Four Hills");
    const std::u16string team = TeamNamed(u"NOR");
    struct Case
    {
        std::function<std::u16string()> tell;
        std::u16string withSave;
        std::u16string withoutSave;
    };
    const auto described = [&](SeasonFile file, const std::u16string& id, SeasonFileFault how)
    { return [&texts, file, id, how] { return DescribeSeasonError(texts, CMSeasonFileError(file, id, how, u"")); }; };
    const Case cases[] = {
        {described(SeasonFile::kStandings, {}, SeasonFileFault::kAway), fault(u"SFAWAY", T(u"SFSTAND"), u"SFWLOAD"),
         fault(u"SFAWAY", T(u"SFSTAND"), u"SFWNEW")},
        {described(SeasonFile::kCalendar, {}, SeasonFileFault::kAway), fault(u"SFAWAY", T(u"SFNCAL"), u"SFWLOAD"),
         fault(u"SFAWAY", T(u"SFNCAL"), u"SFWNEW")},
        {described(SeasonFile::kCup, u"Four Hills", SeasonFileFault::kAway), fault(u"SFAWAY", cup, u"SFWLOAD"),
         fault(u"SFAWAY", cup, u"SFWNEW")},
        {described(SeasonFile::kCalendar, {}, SeasonFileFault::kDamaged), T(u"SFCAL"),
         NoSave(u"SFCAL", u"SFWNEW")},
        {described(SeasonFile::kCup, u"Four Hills", SeasonFileFault::kDamaged),
         ReplaceAll(T(u"SFCUP"), u"%1", u"Four Hills"), ReplaceAll(NoSave(u"SFCUP", u"SFWCUPN"), u"%1", u"Four Hills")},
        {described(SeasonFile::kSettings, {}, SeasonFileFault::kAway), fault(u"SFAWAY", T(u"SFSET"), u"SFWSET"),
         fault(u"SFAWAY", T(u"SFSET"), u"SFWSETN")},
        {described(SeasonFile::kSettings, {}, SeasonFileFault::kDamaged),
         ReplaceAll(T(u"SFOTHER"), u"%1", T(u"SFSET")),
         ReplaceAll(NoSave(u"SFOTHER", u"SFWMOVEOUT"), u"%1", T(u"SFSET"))},
        {described(SeasonFile::kPlayerMap, {}, SeasonFileFault::kAway), fault(u"SFAWAY", T(u"SFMAP"), u"SFWMAP"),
         fault(u"SFAWAY", T(u"SFMAP"), u"SFWMAPN")},
        {described(SeasonFile::kTeam, u"NOR", SeasonFileFault::kDamaged), ReplaceAll(T(u"SFTEAM"), u"%1", team),
         ReplaceAll(NoSave(u"SFTEAM", u"SFWTEAMN"), u"%1", team)},
        {[&] { return DescribeEntrantsProblem(texts, u"WC006M", {u"Anna Berg-FIN"}); },
         ReplaceAll(T(u"WC006M"), u"%1", u"Anna Berg-FIN"),
         ReplaceAll(NoSave(u"WC006M", u"WC006MN"), u"%1", u"Anna Berg-FIN")},
        // A folder the game may not open: named, whatever the saves.
        {described(SeasonFile::kCup, u"Four Hills", SeasonFileFault::kNoAccess),
         fault(u"SFNOACCESS", u"Hovarin/Runtime/Cups", u"SFWACCESS"),
         fault(u"SFNOACCESS", u"Hovarin/Runtime/Cups", u"SFWACCESS")},
    };
    // A folder the load list leaves out is no saved season to load.
    fs::create_directories(Hovarin() / "Save Game" / ".hidden");
    for (const bool saved : {false, true})
    {
        if (saved)
            KeepASave();
        EXPECT_EQ(HasSavedSeason(), saved);
        for (const Case& c : cases)
        {
            const std::u16string told = c.tell();
            EXPECT_EQ(WideToUtf8(told), WideToUtf8(saved ? c.withSave : c.withoutSave));
            if (!saved)
                EXPECT_EQ(told.find(u"(Load season)"), std::u16string::npos) << WideToUtf8(told);
        }
    }
}

// The running season's calendar deleted while the calendar screen shows,
// after a competition: the screen tells it missing; CONTINUE then says the
// same rather than nothing, starts nothing, and goes on once the file is
// back.
TEST_F(OfflineGameTest, ACalendarDeletedUnderItsScreenIsToldMissingAndContinueSaysSo)
{
    StartSeason();
    PlayFromTheSeasonScreen();
    ASSERT_EQ(m_season->GetState().GetCompetedCount(), 1u);
    const fs::path calendar = Hovarin() / "Runtime" / "Calendar.xml";
    const std::string bytes = ReadBytes(calendar);
    m_frontEnd->PushScreen(ScreenId::Calendar);
    Pump(2);
    m_frontEnd->CloseMessage();
    fs::remove(calendar);
    SettleWatchers();
    Pump(2);
    const std::u16string missing = ReplaceAll(T(u"SFAWAY"), u"%1", T(u"SFNCAL")) + u"\n" + T(u"SFWNEW");
    EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(missing + u"\n\n" + T(u"CALAWAY")));
    m_frontEnd->CloseMessage();
    m_frontEnd->PopScreen(kPopDone);
    Pump(2);
    EXPECT_FALSE(fs::exists(calendar));
    EXPECT_EQ(ScreenSays(), Unavailable(u"NEXTNOCAL"));
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_EQ(WideToUtf8(BoxText()), WideToUtf8(missing));
    EXPECT_FALSE(m_season->IsCompetitionRunning());
    CloseBox();
    WriteBytes(calendar, bytes);
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_TRUE(m_season->IsCompetitionRunning()) << WideToUtf8(BoxText());
}

// The Runtime folder, then its folder of cups, made a folder the game may
// not open: told as that, not as a missing calendar or cup, with what was
// held kept; opened again, CONTINUE reads the files anew and the season goes
// on. (Not for a user the system lets open any folder.)
TEST_F(OfflineGameTest, AFolderOfTheSeasonTheGameMayNotOpenIsToldAsThatAndContinueReadsItAgain)
{
    CMCompetitionSettings cup = Plain();
    cup.AddCup(u"Four Hills");
    WriteCalendar(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml", 3, cup);
    StartSeason();
    PlayFromTheSeasonScreen();
    CMSeasonState& state = m_season->GetState();
    ASSERT_EQ(state.GetCompetedCount(), 1u);
    const fs::path runtime = Hovarin() / "Runtime";
    const fs::path cups = runtime / "Cups";
    const fs::perms open = fs::status(runtime).permissions();
    fs::permissions(runtime, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::error_code denied;
    if (fs::exists(runtime / "Calendar.xml", denied) || !denied)
    {
        fs::permissions(runtime, open);
        GTEST_SKIP() << "this user opens any folder";
    }
    const auto told = [&](const char16_t* folder)
    { return ReplaceAll(T(u"SFNOACCESS"), u"%1", folder) + u"\n" + T(u"SFWACCESS"); };

    SeasonScreen().Refresh();
    Pump();
    EXPECT_EQ(ScreenSays(), Unavailable(u"NEXTNOACCESS"));
    EXPECT_EQ(WideToUtf8(BoxText()), WideToUtf8(told(u"Hovarin/Runtime")));
    CloseBox();
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    EXPECT_EQ(WideToUtf8(BoxText()), WideToUtf8(told(u"Hovarin/Runtime")));
    EXPECT_FALSE(m_season->IsCompetitionRunning());
    CloseBox();

    // The folder of cups: its cup is not taken for gone.
    fs::permissions(runtime, open);
    const fs::perms cupsOpen = fs::status(cups).permissions();
    fs::permissions(cups, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    m_frontEnd->RefreshCups();
    Pump(2);
    EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(told(u"Hovarin/Runtime/Cups")));
    m_frontEnd->CloseMessage();
    EXPECT_EQ(state.GetCustomStandings().count(u"Four Hills"), 1u);
    EXPECT_TRUE(state.GetAwayStandings().empty());

    // Opened again: CONTINUE reads the season anew and plays.
    fs::permissions(cups, cupsOpen);
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    ASSERT_TRUE(m_season->IsCompetitionRunning()) << WideToUtf8(BoxText());
    PlayCompetition();
    EXPECT_EQ(state.GetCompetedCount(), 2u);
    EXPECT_EQ(state.GetCustomStandings().at(u"Four Hills")->GetHeldCount(), 2u);
}

// The team start list after two loads, the first of a save without Norway's
// team file: Norway's members show as the loaded season has them, and the
// screen follows the loaded season's folder of teams as it changes.
TEST_F(OfflineGameTest, AfterLoadsTheTeamStartListShowsTheLoadedTeamsAndFollowsTheirFolder)
{
    StartSeason();
    ASSERT_TRUE(m_frontEnd->IsFolderMonitorRunning());
    const std::u16string saves = CMSeasonState::GetSaveGameFolder();
    m_season->GetState().SaveToFolder(saves + u"Good");
    m_season->GetState().SaveToFolder(saves + u"NoNor");
    fs::remove(Hovarin() / "Save Game" / "NoNor" / "Teams" / "NOR.xml");
    m_frontEnd->GetSaveGameFiles()->Rescan();
    // Pumps frames until `done`, giving the folders' watchers the time a busy
    // machine may take; false after two minutes.
    const auto pumpUntil = [this](const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Pump(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    };
    const auto load = [this](const char16_t* name)
    {
        SeasonScreen().ShowLoadDialog();
        SeasonScreen().GetLoadDialog()->GetNameBox()->SetText(name, true);
        SeasonScreen().GetLoadDialog()->Accept();
        Pump();
        EXPECT_EQ(BoxText(), u"") << WideToUtf8(name);
    };
    load(u"NoNor");
    // Whenever its watcher tells it, the catalogue has no Norway now.
    ASSERT_TRUE(pumpUntil([this] { return m_frontEnd->GetTeamCatalogue()->FindTeam(u"NOR") == nullptr; }));
    load(u"Good");
    EXPECT_NE(m_frontEnd->GetTeamCatalogue()->FindTeam(u"NOR"), nullptr);

    m_frontEnd->PushScreen(ScreenId::TeamSelection);
    Pump();
    auto& selection = *static_cast<CMTeamSelectionScreen*>(m_frontEnd->GetScreen(ScreenId::TeamSelection));
    ASSERT_EQ(m_frontEnd->GetCurrentScreen(), &selection);
    ASSERT_EQ(selection.GetStartListTeamId(0), u"NOR");
    // Asked anew each time: a reread of the start list makes new rows.
    const auto norway = [&selection]() -> const CMTeamRow& { return *selection.GetStartListRows().at(0); };
    const auto red = [&norway]
    {
        uint32_t cells = 0;
        for (uint32_t i = 0; i < norway().GetItemList()->GetMemberCount(); ++i)
            cells += norway().GetItemList()->GetItemState(i) == 0xFF0000u ? 1 : 0;
        return cells;
    };
    EXPECT_FALSE(norway().IsMissing());
    EXPECT_EQ(red(), 0u);

    // The loaded folder is watched: Norway's file going and coming back is
    // seen without a refresh.
    const fs::path file = Hovarin() / "Runtime" / "Teams" / "NOR.xml";
    fs::rename(file, Hovarin() / "NOR.xml");
    EXPECT_TRUE(pumpUntil([&norway] { return norway().IsMissing(); }));
    fs::rename(Hovarin() / "NOR.xml", file);
    EXPECT_TRUE(pumpUntil([&] { return !norway().IsMissing() && red() == 0; }));
}

TEST_F(OfflineGameTest, SyncTogglesAndTheCopyMatrix)
{
    StartSeason();
    SeasonScreen().ShowSyncDialog();
    CMSyncDialog& dialog = *SeasonScreen().GetSyncDialog();
    EXPECT_EQ(WindowManager()->GetModal(), &dialog);
    // Two of a row ticked: the caption ticks the third; again clears all.
    dialog.GetFolderBox(1, 0)->SetChecked(true);
    dialog.GetFolderBox(1, 2)->SetChecked(true);
    dialog.ToggleRow(1);
    EXPECT_TRUE(dialog.GetTeamsOption(0) && dialog.GetTeamsOption(1) && dialog.GetTeamsOption(2));
    dialog.ToggleRow(1);
    EXPECT_FALSE(dialog.GetTeamsOption(0) || dialog.GetTeamsOption(1) || dialog.GetTeamsOption(2));
    dialog.ToggleColumn(2);
    EXPECT_TRUE(dialog.GetSkiJumpersOption(2) && dialog.GetCupsOption(2));
    dialog.ToggleColumn(2);
    EXPECT_FALSE(dialog.GetSkiJumpersOption(2) || dialog.GetCupsOption(2));
    // Escape cancels: nothing copied.
    fs::remove(Hovarin() / "Offline Game" / "Settings.xml");
    dialog.GetFileBox(5)->SetChecked(true);
    PressKey(27);
    EXPECT_EQ(SeasonScreen().GetSyncDialog(), nullptr);
    EXPECT_FALSE(fs::exists(Hovarin() / "Offline Game" / "Settings.xml"));

    // Modified alone copies every Runtime file and deletes none; deleted
    // alone removes the player's files Runtime lacks; the calendar box
    // deletes the set-up calendar when Runtime has none.
    std::ofstream(Native(Runtime(u"Cups\\Season Only.xml"))) << "x";
    std::ofstream(Hovarin() / "Cups" / "Player Only.xml") << "y";
    fs::remove(Native(Runtime(u"Calendar.xml")));
    SeasonScreen().ShowSyncDialog();
    SeasonScreen().GetSyncDialog()->GetFolderBox(3, 1)->SetChecked(true);
    SeasonScreen().GetSyncDialog()->GetFileBox(0)->SetChecked(true);
    PressKey(13);
    EXPECT_TRUE(fs::exists(Hovarin() / "Cups" / "Season Only.xml"));
    EXPECT_TRUE(fs::exists(Hovarin() / "Cups" / "Player Only.xml"));
    EXPECT_FALSE(fs::exists(Hovarin() / "Offline Game" / "Calendar.xml"));
    SeasonScreen().ShowSyncDialog();
    SeasonScreen().GetSyncDialog()->GetFolderBox(3, 2)->SetChecked(true);
    SeasonScreen().GetSyncDialog()->Close(0);
    EXPECT_FALSE(fs::exists(Hovarin() / "Cups" / "Player Only.xml"));
    // An empty Runtime folder deletes all of the player's files.
    for (const auto& entry : fs::directory_iterator(Native(Runtime(u"Teams"))))
        fs::remove(entry.path());
    SeasonScreen().ShowSyncDialog();
    SeasonScreen().GetSyncDialog()->GetFolderBox(1, 2)->SetChecked(true);
    SeasonScreen().GetSyncDialog()->Close(0);
    EXPECT_TRUE(fs::is_empty(Hovarin() / "Teams"));
}

TEST_F(OfflineGameTest, AFailedSyncShowsItsFailureBox)
{
    StartSeason();
    // A folder where the set-up file should be: the copy fails.
    fs::remove(Hovarin() / "Offline Game" / "Settings.xml");
    fs::create_directories(Hovarin() / "Offline Game" / "Settings.xml" / "in the way");
    SeasonScreen().ShowSyncDialog();
    SeasonScreen().GetSyncDialog()->GetFileBox(5)->SetChecked(true);
    SeasonScreen().GetSyncDialog()->Close(0);
    ASSERT_NE(SeasonScreen().GetFailureBox()->GetParent(), nullptr);
    EXPECT_EQ(SeasonScreen().GetFailureBox()->GetMessage()->GetText(), T(u"SYNCFAIL"));
    const std::u16string second = SeasonScreen().GetFailureBox()->GetSecondMessage()->GetText();
    EXPECT_FALSE(second.empty());
    EXPECT_EQ(second.find(GetDocumentsPath()), std::u16string::npos);
}

// With a pause before each CPU jump, the question before the season is left
// holds the competition: however long it is open no CPU jump is played, and
// NO lets them go on. Once every competition is held the question no longer
// says that the season can be continued.
TEST_F(OfflineGameTest, TheLeaveQuestionHoldsTheCpuJumpsAndAfterTheSeasonSaysItIsOver)
{
    StartSeason();
    const std::u16string settingsPath = CMSeasonState::GetRuntimeFolder() + u"Settings.xml";
    CMOfflineGameSettings settings;
    settings.Load(settingsPath);
    settings.SetCpuDelay(200);
    settings.Save(settingsPath);
    static uint32_t now = 5000;
    now = 5000;
    WindowManager()->GetClock()->SetTimeSource([] { return now; });
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    ASSERT_TRUE(m_season->IsCompetitionRunning()) << WideToUtf8(BoxText());
    CMIndividualCompetitionController& controller = *m_season->GetController();
    ASSERT_EQ(controller.GetCpuJumpDelay(), 200u);
    const CMIndividualCompetition& run = *m_season->GetState().GetIndividualRun();
    const auto jumped = [&run]
    {
        uint32_t count = 0;
        for (uint32_t i = 0; i < run.GetEntrantCount(); ++i)
            count += run.GetEntrant(i)->HasJumped(1) ? 1 : 0;
        return count;
    };
    controller.GetCompetitionSheet()->OnContinue(0);
    Pump(2);
    ASSERT_TRUE(controller.IsCpuRunning());
    const uint32_t before = jumped();
    ASSERT_GT(before, 0u);

    m_season->AskAbort();
    ASSERT_NE(m_season->GetAbortBox()->GetParent(), nullptr);
    EXPECT_TRUE(controller.IsPaused());
    for (int i = 0; i < 10; ++i)
    {
        now += 1000;
        Pump(1);
    }
    EXPECT_EQ(jumped(), before);
    m_season->GetAbortBox()->OnButton(1);
    Pump(1);
    EXPECT_FALSE(controller.IsPaused());
    EXPECT_TRUE(m_season->IsCompetitionRunning());
    // The pause counts from the answer.
    EXPECT_EQ(jumped(), before);
    now += 201;
    Pump(1);
    EXPECT_EQ(jumped(), before + 1);

    // Both competitions to their end, without a pause.
    controller.SetCpuJumpDelay(0);
    settings.SetCpuDelay(0);
    settings.Save(settingsPath);
    now += 1000;
    Pump(1);
    PlayCompetition();
    Standings().OnContinue(0);
    Pump();
    SeasonScreen().RequestNextCompetition(0);
    Pump();
    PlayCompetition();
    Standings().OnContinue(0);
    Pump();
    ASSERT_EQ(SeasonScreen().GetTitleText(), T(u"SEASONEND"));
    m_season->AskAbort();
    ASSERT_NE(m_season->GetAbortBox()->GetParent(), nullptr);
    const std::u16string question = m_season->GetAbortBox()->GetMessage()->GetText();
    EXPECT_EQ(question, T(u"WCABORTEND"));
    EXPECT_EQ(question.find(u"can be continued"), std::u16string::npos) << WideToUtf8(question);
    m_season->GetAbortBox()->OnButton(1);
    Pump();
    WindowManager()->GetClock()->SetTimeSource([] { return 5000u; });
}

// A finished competition whose files cannot be written (a folder in the
// results' place): the box says it is kept aside on disk, and it is; the
// season screen names no next competition. The window closed asks first:
// Escape goes back, RETRY with the folder still there keeps everything
// going, a stop signal tries once more and leaves it kept aside; once the
// folder is gone RETRY saves it and the game ends.
TEST_F(OfflineGameTest, AFinishedCompetitionWaitingForItsFilesIsKeptAsideAndTheClosedWindowAsksFirst)
{
    StartSeason();
    EXPECT_TRUE(m_season->OnCloseRequest(false));
    const fs::path results = Hovarin() / "Runtime" / "Individual Results.xml";
    const fs::path kept = Hovarin() / "Unsaved Competition.xml";
    CMMessageBox& retry = FinishWithAFolderIn("Individual Results.xml");
    ASSERT_NE(retry.GetParent(), nullptr);
    EXPECT_NE(retry.GetMessage()->GetText().find(T(u"SFUNSAVED")), std::u16string::npos);
    EXPECT_TRUE(fs::is_regular_file(kept));
    EXPECT_EQ(ScreenSays(), Unavailable(u"NEXTUNSAVED"));

    CMMessageBox& quit = *m_season->GetQuitBox();
    EXPECT_FALSE(m_season->OnCloseRequest(false));
    Pump();
    ASSERT_NE(quit.GetParent(), nullptr);
    EXPECT_EQ(retry.GetParent(), nullptr);
    EXPECT_EQ(quit.GetMessage()->GetText(), T(u"QUITKEPT"));
    EXPECT_EQ(quit.GetButton(0)->GetCaption()->GetText(), T(u"RETRY"));
    EXPECT_EQ(quit.GetButton(1)->GetCaption()->GetText(), T(u"QUIT"));
    // Closed again while it asks: one question.
    EXPECT_FALSE(m_season->OnCloseRequest(false));
    quit.OnKeyDown(kKeyEscape, 1, 0, 0);
    Pump();
    EXPECT_EQ(quit.GetParent(), nullptr);
    EXPECT_NE(retry.GetParent(), nullptr);
    EXPECT_FALSE(WindowManager()->IsQuitRequested());

    EXPECT_FALSE(m_season->OnCloseRequest(false));
    quit.OnButton(0);
    Pump();
    EXPECT_NE(retry.GetParent(), nullptr);
    EXPECT_TRUE(m_season->GetState().HasUnsavedCompetition());
    EXPECT_FALSE(WindowManager()->IsQuitRequested());

    // A stop signal: the files once more, then the game may end; the
    // competition stays kept aside.
    EXPECT_TRUE(m_season->OnCloseRequest(true));
    EXPECT_TRUE(m_season->GetState().HasUnsavedCompetition());
    EXPECT_TRUE(fs::is_regular_file(kept));

    fs::remove(results);
    EXPECT_FALSE(m_season->OnCloseRequest(false));
    quit.OnButton(0);
    Pump();
    EXPECT_TRUE(WindowManager()->IsQuitRequested());
    EXPECT_FALSE(m_season->GetState().HasUnsavedCompetition());
    EXPECT_FALSE(fs::exists(kept));
    CMSeasonState again(u"W", u"F", u"N", u"U");
    again.LoadRuntimeState();
    EXPECT_EQ(again.GetCompetedCount(), 1u);
    EXPECT_EQ(again.GetIndividualHistory().GetRankings().size(), 12u);
}

// A competition an earlier game kept aside is offered when the season is
// shown again: Escape (or SAVE) saves it into the season, DISCARD throws it
// away; one kept for a season the Runtime folder no longer holds is told
// and removed.
TEST_F(OfflineGameTest, ACompetitionKeptAsideIsOfferedWhenTheSeasonShowsAgain)
{
    const fs::path results = Hovarin() / "Runtime" / "Individual Results.xml";
    const fs::path kept = Hovarin() / "Unsaved Competition.xml";
    // The game's end while the competition waits, and a new game over the
    // same folders (the folder gone meanwhile).
    const auto keptByAnEndedGame = [&]
    {
        StartSeason();
        ASSERT_NE(FinishWithAFolderIn("Individual Results.xml").GetParent(), nullptr);
        ASSERT_TRUE(m_season->OnCloseRequest(true));
        // What the next start begins with: nothing held.
        CloseModalBox(m_season->GetSaveAgainBox());
        m_season->ResetSeason();
        m_season->RemoveFromParent();
        m_frontEnd->SetRuntimeMode(false);
        m_frontEnd->PopAllScreens();
        Pump();
        fs::remove(results);
        ASSERT_TRUE(fs::is_regular_file(kept));
    };
    const auto showAgain = [&]
    {
        m_frontEnd->SetRuntimeMode(true);
        m_screen->root->AddChild(m_season.Get());
        m_season->Show();
        Pump();
    };
    for (const bool save : {true, false})
    {
        SCOPED_TRACE(save ? "saved" : "discarded");
        keptByAnEndedGame();
        showAgain();
        CMMessageBox& offer = *m_season->GetKeptBox();
        ASSERT_NE(offer.GetParent(), nullptr);
        EXPECT_EQ(offer.GetMessage()->GetText(), ReplaceAll(T(u"KEPTOFFER"), u"%1", u"1"));
        EXPECT_EQ(offer.GetButton(0)->GetCaption()->GetText(), T(u"KEPTSAVE"));
        EXPECT_EQ(offer.GetButton(1)->GetCaption()->GetText(), T(u"KEPTDROP"));
        EXPECT_EQ(ScreenSays(), Unavailable(u"NEXTUNSAVED"));
        // CONTINUE plays nothing over it.
        m_season->OnNextCompetition(0);
        Pump();
        EXPECT_FALSE(m_season->IsCompetitionRunning());
        ASSERT_NE(offer.GetParent(), nullptr);
        if (save)
            offer.OnKeyDown(kKeyEscape, 1, 0, 0);
        else
            offer.OnButton(1);
        Pump();
        EXPECT_EQ(offer.GetParent(), nullptr);
        EXPECT_FALSE(fs::exists(kept));
        EXPECT_FALSE(m_season->GetState().HasUnsavedCompetition());
        EXPECT_EQ(m_season->GetState().GetCompetedCount(), save ? 1u : 0u);
        EXPECT_EQ(m_frontEnd->GetCurrentScreen(), save ? static_cast<CMMenuScreen*>(&Standings())
                                                       : static_cast<CMMenuScreen*>(&SeasonScreen()));
        CMSeasonState again(u"W", u"F", u"N", u"U");
        again.LoadRuntimeState();
        EXPECT_EQ(again.GetCompetedCount(), save ? 1u : 0u);
        m_season->ResetSeason();
        m_season->RemoveFromParent();
        m_frontEnd->SetRuntimeMode(false);
        m_frontEnd->PopAllScreens();
        Pump();
    }

    // Kept for a season that another calendar has replaced.
    keptByAnEndedGame();
    const std::string bytes = ReadBytes(kept);
    m_season->PrepareNewSeason();
    EXPECT_FALSE(fs::exists(kept));
    WriteBytes(kept, bytes);
    WriteCalendar(CMSeasonState::GetRuntimeFolder() + u"Calendar.xml", 3);
    showAgain();
    EXPECT_EQ(m_season->GetKeptBox()->GetParent(), nullptr);
    EXPECT_EQ(BoxText(), T(u"KEPTOTHER"));
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_EQ(m_season->GetState().GetCompetedCount(), 0u);
    CloseBox();
}

} // namespace
