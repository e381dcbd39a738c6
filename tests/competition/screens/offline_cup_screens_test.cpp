#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <thread>

#include <gtest/gtest.h>

#include "competition/screens/calendar_screen.h"
#include "competition/screens/offline_cup_menu.h"
#include "competition/screens/offline_cup_screens.h"
#include "competition/screens/offline_cup_settings_screen.h"
#include "competition/screens/participants_screen.h"
#include "competition/screens/start_list_screen.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/name_with_nation.h"
#include "core/text_conversion.h"
#include "frontend/file_watcher.h"
#include "frontend/ski_jumper_list_screen.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/edit_box.h"
#include "gui/folder_dialogs.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/modal_box.h"
#include "gui/scroll_bars.h"
#include "gui/sliders.h"
#include "gui/team_rows.h"
#include "gui/typed_fields.h"
#include "gui/unread_entry.h"
#include "jumpers/season/offline_game_settings.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/ski_jumper.h"
#include "platform/input_messages.h"
#include "tests/competition/screens/native_path.h"
#include "tests/competition/screens/season_screens_test_support.h"
#include "tests/frontend/screens_fixture.h"
#include "tests/support/spoiled_file.h"

namespace
{

using screenstest::Native;

class CupScreensTest : public fetest::FrontEndScreens
{
protected:
    void SetUp() override
    {
        FrontEndScreens::SetUp();
        if (IsSkipped())
            return;
        CMFrontEndParts parts;
        AddOfflineCupScreens(parts);
        try
        {
            m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
        }
        catch (const CMException& error)
        {
            FAIL() << WideToUtf8(error.GetMessage());
        }
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        Pump();
    }

    static std::u16string OfflineGame(const std::u16string& file)
    {
        return GetDocumentsPath(u"Hovarin\\Offline Game", true) + file;
    }

    CMOfflineCupSettingsScreen& Settings()
    {
        return *static_cast<CMOfflineCupSettingsScreen*>(m_frontEnd->GetScreen(ScreenId::OfflineCupSettings));
    }

    CMParticipantsScreen& Participants()
    {
        return *static_cast<CMParticipantsScreen*>(m_frontEnd->GetScreen(ScreenId::Participants));
    }

    // The set-up's individual start list of these ids.
    static void WriteStartList(std::initializer_list<const char16_t*> ids)
    {
        CMIndividualStartList list;
        for (const char16_t* id : ids)
            list.Add(id);
        list.Save(OfflineGame(u"Individual Start List.xml"));
    }

    void AddSkiJumper(const std::u16string& name, const std::u16string& nation)
    {
        CMSkiJumper jumper;
        jumper.SetName(name);
        jumper.SetNation(nation);
        jumper.Save(GetDocumentsPath(u"Hovarin\\Ski Jumpers", true) + name + u"-" + nation + u".xml");
    }
};

TEST_F(CupScreensTest, TheMenuMarksMissingScreensAndReportsSeasons)
{
    auto& menu = *static_cast<CMOfflineCupMenu*>(m_frontEnd->GetScreen(ScreenId::OfflineCupMenu));
    m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    Pump();
    EXPECT_FALSE(menu.GetButton(u"WC002")->IsEmphasised());
    EXPECT_FALSE(menu.GetButton(u"WC004")->IsEmphasised());
    EXPECT_FALSE(menu.GetButton(u"TC002")->IsEmphasised());
    EXPECT_FALSE(menu.GetButton(u"STC002")->IsEmphasised());
    guitest::EventLog events;
    events.Watch(&menu, {CMOfflineCupMenu::kNewSeasonEvent, CMOfflineCupMenu::kLoadSeasonEvent,
                         CMOfflineCupMenu::kContinueSeasonEvent});
    menu.OnNewSeason(0);
    menu.OnContinueSeason(0);
    // A cancelled chooser changes nothing.
    menu.OnSaveChosen(true);
    Pump();
    EXPECT_EQ(events.Take(), (std::vector<int32_t>{CMOfflineCupMenu::kNewSeasonEvent,
                                                   CMOfflineCupMenu::kContinueSeasonEvent}));
    EXPECT_EQ(std::u16string(menu.GetSaveGamePath()), u"");
}

// New season over a season in Runtime that has held competitions (as any
// of its files tells: the standings, or the results when the standings are
// away), or whose standings cannot be read, or for which a finished
// competition is kept aside, asks first, saying that it ends that season,
// with what goes too (the competitions it has held only where it has held
// some) and that saved seasons stay when there are any; NO starts nothing.
// Over a season that has held none it starts at once, and a folder where
// the kept file would be is no kept competition.
TEST_F(CupScreensTest, NewSeasonAsksFirstOverASeasonThatHasHeldCompetitions)
{
    auto& menu = *static_cast<CMOfflineCupMenu*>(m_frontEnd->GetScreen(ScreenId::OfflineCupMenu));
    m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    Pump();
    guitest::EventLog events;
    events.Watch(&menu, {CMOfflineCupMenu::kNewSeasonEvent});
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const std::u16string runtime = GetDocumentsPath(u"Hovarin\\Runtime", true);
    const std::filesystem::path standings = Native(runtime + u"Standings.xml");
    const std::filesystem::path results = Native(runtime + u"Individual Results.xml");
    const std::filesystem::path kept =
        Native(GetDocumentsPath(u"Hovarin", true) + u"Unsaved Competition.xml");
    std::filesystem::create_directories(standings.parent_path());
    const auto write = [](const std::filesystem::path& path, const std::string& bytes)
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; };
    CMMessageBox& box = *menu.GetNewSeasonBox();

    struct Case
    {
        const char* what;
        std::function<void()> make;
        bool asks;
        std::u16string question;
    };
    const std::u16string ends = texts.GetText(u"NEWSEASONQ");
    const Case cases[] = {
        {"no season", [&] { std::filesystem::remove(standings); }, false, u""},
        {"none held", [&] { write(standings, "<standings version=\"HVR4-1.12.0\" competed=\"0\"/>"); }, false,
         u""},
        {"four held", [&] { write(standings, "<standings version=\"HVR4-1.12.0\" competed=\"4\"/>"); }, true,
         ends},
        {"standings away, the results hold four",
         [&]
         {
             std::filesystem::remove(standings);
             write(results, "<ranking-history version=\"HVR4-1.13.0\"><entrant name=\"A\" nation=\"NOR\" "
                            "rankings=\"1:3 2:1 3:2 4:9\"/></ranking-history>");
         },
         true, ends},
        // What cannot be read may hold competitions, or none.
        {"unreadable",
         [&]
         {
             std::filesystem::remove(results);
             write(standings, "<standings");
         },
         true, texts.GetText(u"NEWSEASONQU")},
        // A finished competition kept aside for a season that has held none.
        {"kept aside",
         [&]
         {
             write(standings, "<standings version=\"HVR4-1.12.0\" competed=\"0\"/>");
             write(kept, "<unsaved-competition/>");
         },
         true, texts.GetText(u"NEWSEASONQN") + u" " + texts.GetText(u"NEWSEASONKEPT")},
        {"held, and kept aside",
         [&] { write(standings, "<standings version=\"HVR4-1.12.0\" competed=\"1\"/>"); }, true,
         ends + u" " + texts.GetText(u"NEWSEASONKEPT")},
        {"saved seasons",
         [&]
         {
             std::filesystem::remove(kept);
             write(standings, "<standings version=\"HVR4-1.12.0\" competed=\"2\"/>");
             std::filesystem::create_directories(
                 Native(GetDocumentsPath(u"Hovarin\\Save Game", true) + u"Good"));
             m_frontEnd->RefreshSaveGames();
         },
         true, ends + u"\n" + texts.GetText(u"NEWSEASONSAVES")},
        {"a folder for the kept file",
         [&]
         {
             write(standings, "<standings version=\"HVR4-1.12.0\" competed=\"0\"/>");
             std::filesystem::create_directory(kept);
         },
         false, u""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.make();
        Pump();
        menu.OnNewSeason(0);
        Pump();
        if (!c.asks)
        {
            EXPECT_EQ(box.GetParent(), nullptr);
            EXPECT_EQ(events.Take(), std::vector<int32_t>{CMOfflineCupMenu::kNewSeasonEvent});
            continue;
        }
        ASSERT_NE(box.GetParent(), nullptr);
        EXPECT_EQ(box.GetMessage()->GetText(), c.question);
        box.OnKeyDown(kKeyEscape, 1, 0, 0);
        Pump();
        EXPECT_TRUE(events.Take().empty());
        menu.OnNewSeason(0);
        Pump();
        box.OnButton(0);
        Pump();
        EXPECT_EQ(events.Take(), std::vector<int32_t>{CMOfflineCupMenu::kNewSeasonEvent});
    }
}

// Load season from the menu over a season in Runtime that has held a
// competition the save does not hold asks first: that the season in
// progress is replaced, the competitions played since that save are lost,
// and that the save stays; NO and Escape load nothing, YES loads. A save
// that holds everything the season has held loads at once, unless a
// finished competition is kept aside: that goes with any load the load
// takes.
TEST_F(CupScreensTest, LoadSeasonAsksFirstWhereItWouldLoseWhatTheSeasonHasHeld)
{
    auto& menu = *static_cast<CMOfflineCupMenu*>(m_frontEnd->GetScreen(ScreenId::OfflineCupMenu));
    m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    Pump();
    guitest::EventLog events;
    events.Watch(&menu, {CMOfflineCupMenu::kLoadSeasonEvent});
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const auto season = [](const std::u16string& folder, uint32_t competed, const std::string& places)
    {
        const std::filesystem::path at = Native(folder);
        std::filesystem::create_directories(at);
        std::ofstream(at / "Standings.xml", std::ios::binary)
            << "<standings version=\"HVR4-1.12.0\" competed=\"" << competed << "\"/>";
        std::ofstream(at / "Individual Results.xml", std::ios::binary)
            << "<ranking-history version=\"HVR4-1.13.0\"><entrant name=\"A\" nation=\"NOR\" rankings=\""
            << places << "\"/></ranking-history>";
        // What else a season that has held competitions cannot lack.
        std::ofstream(at / "Team Results.xml", std::ios::binary)
            << "<ranking-history version=\"HVR4-1.13.0\"/>";
        // Two individual competitions, whose places the results hold.
        std::ofstream(at / "Calendar.xml", std::ios::binary)
            << "<calendar version=\"HVR4-1.13.0\"><hill file=\"Lindvika-HS104-NOR\"/>"
               "<hill file=\"Lindvika-HS104-NOR\"/></calendar>";
    };
    season(GetDocumentsPath(u"Hovarin\\Runtime", true), 2, "1:1 2:2");
    const std::u16string saves = GetDocumentsPath(u"Hovarin\\Save Game", true);
    season(saves + u"Week", 1, "1:1");
    season(saves + u"Same", 2, "1:1 2:2");
    m_frontEnd->RefreshSaveGames();
    CMMessageBox& box = *menu.GetLoadBox();
    const auto choose = [&](const char16_t* name)
    {
        menu.OnLoadClicked(0);
        Pump();
        menu.GetSaveChooser()->GetNameBox()->SetText(name, true);
        menu.GetSaveChooser()->Accept();
        Pump();
    };
    const auto question = [&](const char16_t* save, const char16_t* lost)
    {
        return ReplaceAll(texts.GetText(u"LOADQ"), u"%1", save) + u" " + texts.GetText(lost) + u"\n" +
               texts.GetText(u"LOADQSAVE");
    };

    choose(u"Week");
    ASSERT_NE(box.GetParent(), nullptr);
    EXPECT_EQ(WideToUtf8(box.GetMessage()->GetText()), WideToUtf8(question(u"Week", u"LOADQLOST")));
    box.OnKeyDown(kKeyEscape, 1, 0, 0);
    Pump();
    EXPECT_TRUE(events.Take().empty());
    choose(u"Week");
    box.OnButton(1);
    Pump();
    EXPECT_TRUE(events.Take().empty());
    choose(u"Week");
    box.OnButton(0);
    Pump();
    EXPECT_EQ(events.Take(), std::vector<int32_t>{CMOfflineCupMenu::kLoadSeasonEvent});
    EXPECT_EQ(std::u16string(menu.GetSaveGamePath()), saves + u"Week");

    choose(u"Same");
    EXPECT_EQ(box.GetParent(), nullptr);
    EXPECT_EQ(events.Take(), std::vector<int32_t>{CMOfflineCupMenu::kLoadSeasonEvent});

    // A save the load refuses is not asked about: the load tells why.
    std::ofstream(Native(GetDocumentsPath(u"Hovarin", true) + u"Unsaved Competition.xml"))
        << "<unsaved-competition/>";
    std::filesystem::create_directories(Native(saves + u"Empty"));
    m_frontEnd->RefreshSaveGames();
    choose(u"Empty");
    EXPECT_EQ(box.GetParent(), nullptr);
    EXPECT_EQ(events.Take(), std::vector<int32_t>{CMOfflineCupMenu::kLoadSeasonEvent});
    choose(u"Same");
    ASSERT_NE(box.GetParent(), nullptr);
    EXPECT_EQ(WideToUtf8(box.GetMessage()->GetText()), WideToUtf8(question(u"Same", u"NEWSEASONKEPT")));
    box.OnButton(0);
    Pump();
    EXPECT_EQ(events.Take(), std::vector<int32_t>{CMOfflineCupMenu::kLoadSeasonEvent});
}

TEST_F(CupScreensTest, TheButtonOfAScreenThatIsNotThereIsInactiveAndOpensNothing)
{
    CMFrontEndParts parts;
    AddOfflineCupScreens(parts);
    parts.leftOut.insert(ScreenId::Calendar);
    m_frontEnd->RemoveFromParent();
    m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
    m_screen->root->AddChild(m_frontEnd.Get());
    m_frontEnd->Restart();
    m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    Pump();
    auto& menu = *static_cast<CMOfflineCupMenu*>(m_frontEnd->GetScreen(ScreenId::OfflineCupMenu));
    EXPECT_TRUE(menu.GetButton(u"WC003")->IsEmphasised());
    menu.GetButton(u"WC003")->FireEventNow(CMUiEvent::kClick);
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &menu);
    // Its neighbour opens its screen.
    EXPECT_FALSE(menu.GetButton(u"OG-CUPS")->IsEmphasised());
    menu.GetButton(u"OG-CUPS")->FireEventNow(CMUiEvent::kClick);
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), m_frontEnd->GetScreen(ScreenId::CupList));
}

TEST_F(CupScreensTest, SettingsShowTheDefaultsWithoutAFileAndWriteThemOnPop)
{
    m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    m_frontEnd->PushScreen(ScreenId::OfflineCupSettings);
    Pump();
    CMOfflineCupSettingsScreen& screen = Settings();
    EXPECT_EQ(screen.GetDelayLabel()->GetText(), u"50 ms");
    EXPECT_EQ(screen.GetBiasLabel()->GetText(), u"0");
    for (uint32_t box = 0; box < CMOfflineCupSettingsScreen::kBoxCount; ++box)
        EXPECT_TRUE(screen.GetBox(static_cast<CMOfflineCupSettingsScreen::Box>(box))->IsChecked()) << box;
    // A partial date typed without Enter is not kept.
    screen.GetStartDateField()->SetText(u"2026", false);
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    CMOfflineGameSettings saved;
    saved.Load(OfflineGame(u"Settings.xml"));
    EXPECT_EQ(saved.GetCpuDelay(), 50u);
    EXPECT_EQ(saved.GetCpuSkill(), 0);
    EXPECT_EQ(saved.GetBibName(), u"Default");
    EXPECT_FALSE(saved.IsBibCustom());
    EXPECT_EQ(saved.GetStartDate(), u"");
    EXPECT_TRUE(saved.GetVariableWind());
}

// The set-up's settings changed and left while they cannot be written: the
// file stays as it was and is named by its path below the documents folder,
// not by the machine's path or the writer's words.
TEST_F(CupScreensTest, SettingsThatCannotBeWrittenAreToldByTheFileAsThePlayerKnowsIt)
{
    CMOfflineGameSettings settings;
    settings.SetDefaults();
    settings.Save(OfflineGame(u"Settings.xml"));
    const std::string before =
        fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Settings.xml"));
    m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    m_frontEnd->PushScreen(ScreenId::OfflineCupSettings);
    Pump();
    Settings().GetBox(CMOfflineCupSettingsScreen::kVariableWind)->SetChecked(false);
    PopWhileWritesFail();
    const std::u16string told = ReplaceAll(WindowManager()->GetLanguageTable()->GetText(u"EDNOWRITE"), u"%1",
                                           u"\"Hovarin/Offline Game/Settings.xml\"");
    EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(told));
    EXPECT_EQ(fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Settings.xml")), before);
}

TEST_F(CupScreensTest, StoredValuesMoveToTheSlidersSteps)
{
    struct Case
    {
        uint32_t delay;
        int32_t bias;
        const char16_t* delayText;
        const char16_t* biasText;
        uint32_t savedDelay;
        int32_t savedBias;
    };
    const Case cases[] = {
        {55, -15, u"50 ms", u"-20", 50, -20},
        {999, 15, u"1000 ms", u"+20", 1000, 20},
        {0, -10, u"0 ms", u"-10", 0, -10},
    };
    for (const Case& c : cases)
    {
        CMOfflineGameSettings stored;
        stored.SetCpuDelay(c.delay);
        stored.SetCpuSkill(c.bias);
        stored.SetGateCompensation(false);
        stored.SetStartDate(u"2026-11-20");
        stored.Save(OfflineGame(u"Settings.xml"));
        m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
        m_frontEnd->PushScreen(ScreenId::OfflineCupSettings);
        Pump();
        CMOfflineCupSettingsScreen& screen = Settings();
        EXPECT_EQ(screen.GetDelayLabel()->GetText(), c.delayText);
        EXPECT_EQ(screen.GetBiasLabel()->GetText(), c.biasText);
        // Without gate compensation the variable wind box hides.
        EXPECT_FALSE(screen.GetBox(CMOfflineCupSettingsScreen::kVariableWind)->IsVisible());
        // Left without a change, the file stays as it is.
        const std::filesystem::path file = fetest::UserData::Native(u"Hovarin\\Offline Game\\Settings.xml");
        const std::string unchanged = fetest::ReadBytes(file);
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        EXPECT_EQ(fetest::ReadBytes(file), unchanged);
        // A change writes the settings as shown, the sliders' steps too.
        m_frontEnd->PushScreen(ScreenId::OfflineCupSettings);
        Pump();
        Settings()
            .GetBox(CMOfflineCupSettingsScreen::kWindCompensation)
            ->SetChecked(!Settings().GetBox(CMOfflineCupSettingsScreen::kWindCompensation)->IsChecked());
        m_frontEnd->PopScreen(kPopDone);
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        CMOfflineGameSettings saved;
        saved.Load(OfflineGame(u"Settings.xml"));
        EXPECT_EQ(saved.GetCpuDelay(), c.savedDelay);
        EXPECT_EQ(saved.GetCpuSkill(), c.savedBias);
        EXPECT_EQ(saved.GetStartDate(), u"2026-11-20");
        EXPECT_TRUE(saved.GetVariableWind());
    }
}

TEST_F(CupScreensTest, ADamagedSettingsFileIsKeptAndTold)
{
    fetest::WriteBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Settings.xml"), "<broken");
    m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    m_frontEnd->PushScreen(ScreenId::OfflineCupSettings);
    Pump();
    EXPECT_NE(MessageText(), u"");
    EXPECT_TRUE(FileExists(OfflineGame(u"Settings-1.xml")) || FileExists(OfflineGame(u"Settings-2.xml")));
    EXPECT_EQ(Settings().GetDelayLabel()->GetText(), u"50 ms");
}

// A running season's file these screens read, damaged: told as what it is
// to the player, never moved aside, and never written when the screen is
// left, so that the season goes on with it once it is mended.
TEST_F(CupScreensTest, ARunningSeasonsDamagedFileIsToldByWhatItIsAndLeftAsItIs)
{
    struct Case
    {
        ScreenId screen;
        const char16_t* file;
        const char16_t* what;
        const char16_t* wayOn;
        const char* bytes;
    };
    const Case cases[] = {
        {ScreenId::Participants, u"Individual Start List.xml", u"SFLISTI", u"CALUNREAD",
         "<startlist-individual broken"},
        {ScreenId::TeamSelection, u"Team Start List.xml", u"SFLISTT", u"CALUNREAD", "<startlist-team broken"},
        {ScreenId::SuperTeamSelection, u"Super Team Start List.xml", u"SFLISTS", u"CALUNREAD",
         "<startlist-superteam"},
        {ScreenId::OfflineCupSettings, u"Settings.xml", u"SFSET", u"SETUNREAD", "<settings broken"},
    };
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    m_frontEnd->SetRuntimeMode(true);
    m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    Pump();
    const std::filesystem::path runtime = fetest::UserData::Native(u"Hovarin\\Runtime");
    std::filesystem::create_directories(runtime);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.file));
        const std::filesystem::path path =
            fetest::UserData::Native(std::u16string(u"Hovarin\\Runtime\\") + c.file);
        fetest::WriteBytes(path, c.bytes);
        m_frontEnd->PushScreen(c.screen);
        Pump();
        const std::u16string message = MessageText();
        // No saved season: the file is to be moved away and made anew.
        EXPECT_EQ(message, seasonscreenstest::WithoutSave(
                               ReplaceAll(texts.GetText(u"SFOTHER"), u"%1", texts.GetText(c.what)),
                               texts.GetText(u"SFWMOVEOUT")) +
                               u"\n\n" + texts.GetText(c.wayOn))
            << WideToUtf8(message);
        EXPECT_EQ(message.find(u"Runtime"), std::u16string::npos);
        if (c.screen == ScreenId::OfflineCupSettings)
        {
            EXPECT_TRUE(Settings().IsSeasonSettingsUnread());
            EXPECT_FALSE(Settings().GetDelaySlider()->IsVisible());
            EXPECT_FALSE(
                Settings().GetBoxLabel(CMOfflineCupSettingsScreen::kQualificationOrder)->IsVisible());
        }
        else
        {
            auto& screen = *static_cast<CMStartListScreen*>(m_frontEnd->GetScreen(c.screen));
            EXPECT_TRUE(screen.IsSeasonListUnread());
            EXPECT_FALSE(screen.GetPoolView()->IsVisible());
        }
        m_frontEnd->CloseMessage();
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        EXPECT_EQ(fetest::ReadBytes(path), c.bytes);
        for (const auto& entry : std::filesystem::directory_iterator(runtime))
            EXPECT_EQ(entry.path().filename().string().find("-"), std::string::npos)
                << entry.path().filename().string();
        std::filesystem::remove(path);
    }
    // Away, a start list and the settings are told as missing, and the
    // screens edit again: the list is filled anew, the defaults shown; left
    // without a change they write nothing, a change writes the settings.
    m_frontEnd->PushScreen(ScreenId::Participants);
    Pump();
    EXPECT_EQ(MessageText(), ReplaceAll(texts.GetText(u"SFAWAY"), u"%1", texts.GetText(u"SFLISTI")) + u"\n" +
                                 texts.GetText(u"SFWLISTIN"));
    m_frontEnd->CloseMessage();
    EXPECT_FALSE(Participants().IsSeasonListUnread());
    EXPECT_TRUE(Participants().GetPoolView()->IsVisible());
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_FALSE(std::filesystem::exists(runtime / "Individual Start List.xml"));
    for (const bool change : {false, true})
    {
        m_frontEnd->PushScreen(ScreenId::OfflineCupSettings);
        Pump();
        EXPECT_EQ(MessageText(), ReplaceAll(texts.GetText(u"SFAWAY"), u"%1", texts.GetText(u"SFSET")) +
                                     u"\n" + texts.GetText(u"SFWSETN") + u"\n\n" + texts.GetText(u"SETAWAY"));
        m_frontEnd->CloseMessage();
        EXPECT_FALSE(Settings().IsSeasonSettingsUnread());
        EXPECT_TRUE(Settings().GetDelaySlider()->IsVisible());
        EXPECT_TRUE(Settings().GetBoxLabel(CMOfflineCupSettingsScreen::kQualificationOrder)->IsVisible());
        if (change)
            Settings()
                .GetBox(CMOfflineCupSettingsScreen::kWindCompensation)
                ->SetChecked(!Settings().GetBox(CMOfflineCupSettingsScreen::kWindCompensation)->IsChecked());
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        EXPECT_EQ(std::filesystem::exists(runtime / "Settings.xml"), change);
    }
    m_frontEnd->SetRuntimeMode(false);
}

TEST_F(CupScreensTest, ParticipantsKeepKnownIdsOnceAndSaveTheRightSide)
{
    AddSkiJumper(u"bea", u"NOR");
    AddSkiJumper(u"Anna", u"SWE");
    AddSkiJumper(u"Anna", u"FIN");
    AddSkiJumper(u"Carl", u"AUT");
    m_frontEnd->RefreshSkiJumpers();
    Pump();
    WriteStartList({u"Carl-AUT", u"Nobody-XYZ", u"Carl-AUT", u"Anna-SWE"});
    m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    m_frontEnd->PushScreen(ScreenId::Participants);
    Pump();
    CMParticipantsScreen& screen = Participants();
    // A jumper without a file keeps his place, red, until the player removes
    // him.
    EXPECT_EQ(screen.GetParticipantIds(),
              (std::vector<std::u16string>{u"Carl-AUT", u"Nobody-XYZ", u"Anna-SWE"}));
    EXPECT_TRUE(screen.GetStartListRows()[1]->IsMissing());
    EXPECT_EQ(screen.GetStartListRows()[1]->GetMainButton()->GetBaseColour(), 0xFF0000u);
    EXPECT_FALSE(screen.GetStartListRows()[0]->IsMissing());
    // Sorted by name (capitals first), then nation.
    EXPECT_EQ(screen.GetAvailableIds(), (std::vector<std::u16string>{u"Anna-FIN", u"bea-NOR"}));
    EXPECT_EQ(screen.GetStartListCount()->GetText(), u"3");
    EXPECT_EQ(screen.GetPoolCount()->GetText(), u"2");
    screen.OnAddAll(0);
    EXPECT_EQ(
        screen.GetParticipantIds(),
        (std::vector<std::u16string>{u"Carl-AUT", u"Nobody-XYZ", u"Anna-SWE", u"Anna-FIN", u"bea-NOR"}));
    EXPECT_TRUE(screen.GetAvailableIds().empty());
    screen.OnRemoveClicked(0);
    EXPECT_EQ(screen.GetAvailableIds(), std::vector<std::u16string>{u"Carl-AUT"});
    // Removed, the missing jumper goes nowhere: there is no jumper to offer.
    screen.OnRemoveClicked(0);
    EXPECT_EQ(screen.GetAvailableIds(), std::vector<std::u16string>{u"Carl-AUT"});
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    CMIndividualStartList saved;
    saved.Load(OfflineGame(u"Individual Start List.xml"));
    ASSERT_EQ(saved.GetCount(), 3u);
    EXPECT_EQ(saved.Get(0), u"Anna-SWE");
    EXPECT_EQ(saved.Get(1), u"Anna-FIN");
    EXPECT_EQ(saved.Get(2), u"bea-NOR");
}

// A participant whose file goes away for a moment keeps his place, shown
// missing while it is away; leaving without a change writes nothing.
TEST_F(CupScreensTest, AParticipantWhoseFileIsAwayStaysOnTheStartList)
{
    AddSkiJumper(u"Anna", u"SWE");
    AddSkiJumper(u"Carl", u"AUT");
    AddSkiJumper(u"Dora", u"NOR");
    m_frontEnd->RefreshSkiJumpers();
    Pump();
    WriteStartList({u"Carl-AUT", u"Anna-SWE"});
    const std::filesystem::path saved =
        fetest::UserData::Native(u"Hovarin\\Offline Game\\Individual Start List.xml");
    // A write would drop the blank line at the end.
    const std::string bytes = fetest::ReadBytes(saved) + "\n";
    fetest::WriteBytes(saved, bytes);
    m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    m_frontEnd->PushScreen(ScreenId::Participants);
    Pump();
    CMParticipantsScreen& screen = Participants();
    const std::filesystem::path file = fetest::UserData::Native(u"Hovarin\\Ski Jumpers\\Anna-SWE.xml");
    const std::filesystem::path aside = fetest::UserData::Native(u"Hovarin\\Anna-SWE.xml");
    std::filesystem::rename(file, aside);
    m_frontEnd->RefreshSkiJumpers();
    Pump();
    EXPECT_EQ(screen.GetParticipantIds(), (std::vector<std::u16string>{u"Carl-AUT", u"Anna-SWE"}));
    EXPECT_TRUE(screen.GetStartListRows()[1]->IsMissing());
    EXPECT_EQ(screen.GetAvailableIds(), std::vector<std::u16string>{u"Dora-NOR"});
    std::filesystem::rename(aside, file);
    m_frontEnd->RefreshSkiJumpers();
    Pump();
    EXPECT_EQ(screen.GetParticipantIds(), (std::vector<std::u16string>{u"Carl-AUT", u"Anna-SWE"}));
    EXPECT_FALSE(screen.GetStartListRows()[1]->IsMissing());
    EXPECT_EQ(screen.GetStartListRows()[1]->GetMainButton()->GetBaseColour(), 0xFFFF77u);
    EXPECT_EQ(screen.GetAvailableIds(), std::vector<std::u16string>{u"Dora-NOR"});
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(fetest::ReadBytes(saved), bytes);

    // Gone when the screen opens, and left so: still nothing written.
    std::filesystem::rename(file, aside);
    m_frontEnd->RefreshSkiJumpers();
    Pump();
    m_frontEnd->PushScreen(ScreenId::Participants);
    Pump();
    EXPECT_EQ(screen.GetParticipantIds(), (std::vector<std::u16string>{u"Carl-AUT", u"Anna-SWE"}));
    EXPECT_TRUE(screen.GetStartListRows()[1]->IsMissing());
    // His name opens no editor.
    screen.OnEditParticipant(1);
    Pump();
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &screen);
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(fetest::ReadBytes(saved), bytes);
}

// A participant added shows at the start list's end, also after ADD ALL.
TEST_F(CupScreensTest, AnAddedParticipantShowsAtTheEndOfTheStartList)
{
    for (char16_t letter = u'A'; letter < u'A' + 26; ++letter)
        AddSkiJumper(std::u16string(1, letter) + u"x", u"NOR");
    m_frontEnd->RefreshSkiJumpers();
    Pump();
    m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    m_frontEnd->PushScreen(ScreenId::Participants);
    Pump();
    CMParticipantsScreen& screen = Participants();
    CMVerticalScrollBar& bar = *screen.GetStartListBar();
    for (int i = 0; i < 24; ++i)
        screen.OnAddClicked(0);
    const uint32_t end = bar.GetPosition();
    EXPECT_GT(end, 0u);
    bar.ScrollToEnd();
    EXPECT_EQ(bar.GetPosition(), end);
    bar.ScrollToTop();
    screen.OnAddAll(0);
    EXPECT_GT(bar.GetPosition(), end);
    bar.ScrollToTop();
    // A stale click past the pool still shows the end; a negative one nothing.
    screen.OnAddClicked(-1);
    EXPECT_EQ(bar.GetPosition(), 0u);
    screen.OnAddClicked(5);
    EXPECT_GT(bar.GetPosition(), end);
    m_frontEnd->PopScreen(kPopDone);
    Pump();
}

// The set-up's screens over the season made from the roster, with the file
// watchers settled after each change on disk.
class SetUpFileScreensTest : public seasonscreenstest::SeasonScreensTest
{
protected:
    void SetUp() override
    {
        SeasonScreensTest::SetUp();
        if (IsSkipped())
            return;
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        Pump();
    }
};

// A folder or a pipe in the place of a set-up file is no damaged file: put
// there while its screen shows, or found there when the screen opens, it is
// left where it is and told as what it is, by the file as the player knows
// it; the screen offers nothing to fill or change in its place and writes
// nothing when left. Once it is gone, the file is missing as any other.
TEST_F(SetUpFileScreensTest, AFolderOrAPipeInASetUpFilesPlaceIsLeftThereAndToldAsWhatItIs)
{
    struct Screen
    {
        ScreenId id;
        const char16_t* file;
        // Whether it follows its file while it shows.
        bool follows;
    };
    const Screen screens[] = {
        {ScreenId::Calendar, u"Calendar.xml", true},
        {ScreenId::Participants, u"Individual Start List.xml", true},
        {ScreenId::TeamSelection, u"Team Start List.xml", true},
        {ScreenId::SuperTeamSelection, u"Super Team Start List.xml", true},
        {ScreenId::OfflineCupSettings, u"Settings.xml", false},
    };
    const struct
    {
        const char* name;
        bool folder;
        const char16_t* key;
    } things[] = {
        {"folder", true, u"RDDIR"},
        {"pipe", false, u"RDNOFILE"},
    };
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const std::filesystem::path setUp = Hovarin() / "Offline Game";
    for (const Screen& screen : screens)
    {
        const std::filesystem::path file = setUp / WideToUtf8(screen.file);
        const std::string original = fetest::ReadBytes(file);
        CMUiElement& shown = *m_frontEnd->GetScreen(screen.id);
        const auto unread = [&]
        {
            if (screen.id == ScreenId::Calendar)
                return static_cast<CMCalendarScreen&>(shown).IsSeasonCalendarUnread();
            if (screen.id == ScreenId::OfflineCupSettings)
                return static_cast<CMOfflineCupSettingsScreen&>(shown).IsSeasonSettingsUnread();
            return static_cast<CMStartListScreen&>(shown).IsSeasonListUnread();
        };
        // Nothing to add to, fill or set in its place.
        const auto nothingToChange = [&]
        {
            if (screen.id == ScreenId::Calendar)
            {
                auto& calendar = static_cast<CMCalendarScreen&>(shown);
                calendar.OnHillClick(0);
                EXPECT_EQ(calendar.GetEventCount(), 0u);
            }
            else if (screen.id == ScreenId::OfflineCupSettings)
                EXPECT_FALSE(static_cast<CMOfflineCupSettingsScreen&>(shown).GetDelaySlider()->IsVisible());
            else
                EXPECT_FALSE(static_cast<CMStartListScreen&>(shown).GetPoolView()->IsVisible());
        };
        const auto leftThere = [&](bool folder)
        {
            EXPECT_EQ(std::filesystem::is_directory(file), folder);
            EXPECT_EQ(std::filesystem::is_fifo(file), !folder);
            const std::string kept = file.stem().string() + "-";
            for (const auto& entry : std::filesystem::directory_iterator(setUp))
                EXPECT_NE(entry.path().filename().string().rfind(kept, 0), 0u) << entry.path();
        };
        for (const auto& thing : things)
        {
            SCOPED_TRACE(WideToUtf8(screen.file) + ", " + thing.name);
            const std::u16string told =
                ReplaceAll(texts.GetText(thing.key), u"%1",
                           u"\"Hovarin/Offline Game/" + std::u16string(screen.file) + u"\"") +
                u"\n\n" +
                texts.GetText(screen.id == ScreenId::OfflineCupSettings ? u"SETUNREAD" : u"UNREADWAIT");
            // The watcher tells the file's removal; a folder, which it does
            // not follow, is there by the time it tells.
            const auto place = [&]
            {
                std::filesystem::remove(file);
                if (thing.folder)
                    std::filesystem::create_directories(file / "inside");
                else
                    ASSERT_TRUE(hvr4test::MakePipe(file));
                SettleWatchers();
                Pump();
            };
            fetest::WriteBytes(file, original);
            SettleWatchers();
            if (screen.follows)
            {
                m_frontEnd->PushScreen(screen.id);
                Pump();
                ASSERT_FALSE(unread());
                place();
                EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(told));
                EXPECT_TRUE(unread());
                m_frontEnd->CloseMessage();
                nothingToChange();
                m_frontEnd->PopScreen(kPopDone);
                Pump();
                EXPECT_EQ(MessageText(), u"");
                leftThere(thing.folder);
            }
            else
                place();
            // Opened over it.
            m_frontEnd->PushScreen(screen.id);
            Pump();
            EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(told));
            EXPECT_TRUE(unread());
            m_frontEnd->CloseMessage();
            nothingToChange();
            if (!screen.follows)
            {
                m_frontEnd->PopScreen(kPopDone);
                Pump();
                EXPECT_EQ(MessageText(), u"");
                leftThere(thing.folder);
            }
            // Gone: a missing file, the screen as usual (followed at once
            // where the screen follows its file); a start list or calendar
            // left as it shows is not written (the set-up's settings take
            // the defaults shown).
            std::filesystem::remove_all(file);
            SettleWatchers();
            Pump();
            if (!screen.follows)
            {
                m_frontEnd->PushScreen(screen.id);
                Pump();
            }
            EXPECT_FALSE(unread());
            EXPECT_EQ(MessageText(), u"");
            m_frontEnd->PopScreen(kPopDone);
            Pump();
            EXPECT_EQ(std::filesystem::exists(file), !screen.follows);
        }
        fetest::WriteBytes(file, original);
    }
}

// The screen reads the season's start list again when it changes on disk; a
// damaged one is told and moved aside, not overwritten by the list the pop
// writes.
TEST_F(CupScreensTest, ADamagedStartListArrivingWhileParticipantsAreShownIsKept)
{
    AddSkiJumper(u"Anna", u"SWE");
    AddSkiJumper(u"Carl", u"AUT");
    m_frontEnd->RefreshSkiJumpers();
    Pump();
    WriteStartList({u"Carl-AUT", u"Anna-SWE"});
    m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
    m_frontEnd->PushScreen(ScreenId::Participants);
    Pump();
    ASSERT_EQ(Participants().GetParticipantIds().size(), 2u);
    const std::string damaged = "<startlist-individual broken";
    fetest::WriteBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Individual Start List.xml"),
                       damaged);
    CMFileWatcher& watcher = *m_frontEnd->GetFileWatcher();
    for (int i = 0; i < 250 && MessageText().empty(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        watcher.ProcessChanges();
        Pump(1);
    }
    EXPECT_NE(MessageText(), u"");
    // Kept under the first free "name-n" beside it.
    std::vector<std::filesystem::path> kept;
    for (const auto& entry :
         std::filesystem::directory_iterator(fetest::UserData::Native(u"Hovarin\\Offline Game")))
    {
        if (entry.path().filename().string().rfind("Individual Start List-", 0) == 0)
            kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fetest::ReadBytes(kept[0]), damaged);
    m_frontEnd->CloseMessage();
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    EXPECT_EQ(fetest::ReadBytes(kept[0]), damaged);
    CMIndividualStartList saved;
    saved.Load(OfflineGame(u"Individual Start List.xml"));
    EXPECT_EQ(saved.GetCount(), 0u);
}

// A ski jumper whose file cannot be read, in a running season and in the
// set-up: his rows (start list, pool, the ski jumper list; a folder in his
// file's place is an entry of each) show him red with the cause; a click on his name opens no editor, ends
// nothing and tells why, by the file as the player knows it; nothing on disk changes, he can be removed from
// the start list, and once the file reads again he is a jumper as any other.
TEST_F(CupScreensTest, ASkiJumperWhoseFileCannotBeReadIsShownOnHisRowsAndToldWhenClicked)
{
    namespace fs = std::filesystem;
    using hvr4test::Spoil;
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const std::u16string hal = u"Hal Aromark-NOR";
    for (const bool season : {true, false})
    {
        const std::u16string folder = season ? u"Hovarin\\Runtime\\" : u"Hovarin\\";
        const std::u16string startList =
            GetDocumentsPath(season ? u"Hovarin\\Runtime" : u"Hovarin\\Offline Game", true) +
            u"Individual Start List.xml";
        const fs::path jumpers = fetest::UserData::Native(folder + u"Ski Jumpers");
        const fs::path file = jumpers / "Hal Aromark-NOR.xml";
        fs::create_directories(jumpers);
        const std::u16string shown = season ? ReplaceAll(texts.GetText(u"EDSEASON"), u"%1",
                                                         ReplaceAll(texts.GetText(u"SFNJUMPER"), u"%1", hal))
                                            : u"\"Hovarin/Ski Jumpers/Hal Aromark-NOR.xml\"";
        m_frontEnd->SetRuntimeMode(season);
        for (const hvr4test::SpoilCase& c : hvr4test::kSpoilCases)
        {
            SCOPED_TRACE(std::string(season ? "running season, " : "set-up, ") + c.name);
            for (const char16_t* id : {u"Hal Aromark-NOR", u"Anna Berg-SWE", u"Dora Lind-FIN"})
            {
                const CMNameWithNation parts(id);
                CMSkiJumper jumper;
                jumper.SetName(parts.GetName());
                jumper.SetNation(parts.GetNation());
                jumper.Save(GetDocumentsPath(folder + u"Ski Jumpers", true) + id + u".xml");
            }
            CMIndividualStartList list;
            list.Add(hal);
            list.Add(u"Anna Berg-SWE");
            list.Save(startList);
            const std::string good = fetest::ReadBytes(file);
            ASSERT_TRUE(hvr4test::SpoilFile(file, c.spoil));
            const std::string spoilt = c.spoil == Spoil::kCutInHalf ? fetest::ReadBytes(file) : std::string();
            const auto entries = [&]
            {
                std::vector<std::string> names;
                for (const auto& entry : fs::directory_iterator(jumpers))
                    names.push_back(entry.path().filename().string());
                std::sort(names.begin(), names.end());
                return names;
            };
            const std::vector<std::string> before = entries();
            const auto unchanged = [&]
            {
                EXPECT_EQ(entries(), before);
                EXPECT_EQ(fs::is_directory(file), c.spoil == Spoil::kFolder);
                EXPECT_EQ(fs::is_fifo(file), c.spoil == Spoil::kPipe);
                if (c.spoil == Spoil::kCutInHalf)
                    EXPECT_EQ(fetest::ReadBytes(file), spoilt);
                if (c.spoil == Spoil::kNoAccess)
                    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::none);
            };
            const std::u16string cause = texts.GetText(c.rowKey);
            const std::u16string told = ReplaceAll(texts.GetText(c.key), u"%1", shown);
            const std::u16string home = fetest::UserData::Native(u"").u16string();
            // A click that is told and opens nothing.
            const auto refused = [&](CMMenuScreen& screen, const std::function<void()>& click)
            {
                click();
                Pump();
                EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &screen);
                const std::u16string message = MessageText();
                EXPECT_EQ(WideToUtf8(message), WideToUtf8(told));
                EXPECT_EQ(message.find(u"Runtime"), std::u16string::npos);
                EXPECT_EQ(message.find(u"Documents"), std::u16string::npos);
                EXPECT_EQ(message.find(home.substr(0, home.find(u"Hovarin"))), std::u16string::npos);
                m_frontEnd->CloseMessage();
                unchanged();
            };
            m_frontEnd->RefreshSkiJumpers();
            m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
            m_frontEnd->PushScreen(ScreenId::Participants);
            Pump();
            EXPECT_EQ(MessageText(), u"");
            CMParticipantsScreen& screen = Participants();
            ASSERT_EQ(screen.GetParticipantIds(), (std::vector<std::u16string>{hal, u"Anna Berg-SWE"}));
            const CMParticipantRow& row = *screen.GetStartListRows()[0];
            EXPECT_EQ(WideToUtf8(row.GetUnreadCause()), WideToUtf8(cause));
            EXPECT_EQ(row.GetMainButton()->GetName(), u"Hal Aromark (" + cause + u")");
            EXPECT_EQ(row.GetMainButton()->GetBaseColour(), 0xFF0000u);
            EXPECT_EQ(screen.GetStartListRows()[1]->GetUnreadCause(), u"");
            EXPECT_EQ(screen.GetPoolRows()[0]->GetUnreadCause(), u"");
            refused(screen, [&] { screen.OnEditParticipant(0); });
            // Removed as any other, back to the pool, where a folder in his
            // file's place is shown as that too.
            screen.OnRemoveClicked(0);
            EXPECT_EQ(screen.GetParticipantIds(), std::vector<std::u16string>{u"Anna Berg-SWE"});
            const std::vector<std::u16string> pool = screen.GetAvailableIds();
            const auto offered = std::find(pool.begin(), pool.end(), hal);
            ASSERT_NE(offered, pool.end());
            const size_t at = static_cast<size_t>(offered - pool.begin());
            EXPECT_EQ(WideToUtf8(screen.GetPoolRows()[at]->GetUnreadCause()), WideToUtf8(cause));
            refused(screen, [&] { screen.OnEditAvailable(static_cast<int32_t>(at)); });
            // So is the pool read anew.
            m_frontEnd->RefreshSkiJumpers();
            Pump();
            const std::vector<std::u16string> reread = screen.GetAvailableIds();
            const auto again = std::find(reread.begin(), reread.end(), hal);
            ASSERT_NE(again, reread.end());
            EXPECT_EQ(
                WideToUtf8(
                    screen.GetPoolRows()[static_cast<size_t>(again - reread.begin())]->GetUnreadCause()),
                WideToUtf8(cause));
            m_frontEnd->PopScreen(kPopDone);
            Pump();
            // The ski jumper list.
            m_frontEnd->PushScreen(ScreenId::SkiJumperList);
            Pump();
            auto& jumperList =
                *static_cast<CMSkiJumperListScreen*>(m_frontEnd->GetScreen(ScreenId::SkiJumperList));
            size_t entry = jumperList.GetEntryCount();
            for (size_t i = 0; i < jumperList.GetEntryCount(); ++i)
                if (jumperList.GetEntry(i)->GetKey() == hal)
                    entry = i;
            ASSERT_LT(entry, jumperList.GetEntryCount());
            EXPECT_EQ(jumperList.GetEntry(entry)->GetName(), u"Hal Aromark (" + cause + u")");
            EXPECT_EQ(jumperList.GetEntry(entry)->GetBaseColour(), kUnreadEntryColour);
            refused(jumperList, [&] { jumperList.OnEntryClicked(static_cast<int32_t>(entry)); });
            m_frontEnd->PopScreen(kPopDone);
            Pump();
            // Mended: read again when the list changes, and opened.
            hvr4test::MendFile(file, good);
            m_frontEnd->PushScreen(ScreenId::Participants);
            Pump();
            m_frontEnd->RefreshSkiJumpers();
            Pump();
            for (const auto& pooled : screen.GetPoolRows())
                EXPECT_EQ(pooled->GetUnreadCause(), u"");
            const std::vector<std::u16string> mended = screen.GetAvailableIds();
            const auto found = std::find(mended.begin(), mended.end(), hal);
            ASSERT_NE(found, mended.end());
            screen.OnEditAvailable(static_cast<int32_t>(found - mended.begin()));
            Pump();
            EXPECT_EQ(m_frontEnd->GetCurrentScreen(), m_frontEnd->GetScreen(ScreenId::SkiJumperEdit));
            EXPECT_EQ(MessageText(), u"");
            m_frontEnd->PopAllScreens();
            m_frontEnd->Restart();
            Pump();
        }
        m_frontEnd->SetRuntimeMode(false);
    }
}

// Told of every re-read of a list, for a test that waits on it.
class ListNotifications : public CMFileListListener
{
public:
    explicit ListNotifications(CMFileList& list) : m_list(list) { m_list.AddListener(this); }
    ~ListNotifications() override { m_list.RemoveListener(this); }
    void OnListChanged(CMFileList&) override { ++count; }
    uint32_t count = 0;

private:
    CMFileList& m_list;
};

// A participant's file spoilt while the participants show (cut in half or
// closed to the game in its place, a folder or a pipe put there), in a
// running season and in the set-up: his row is marked with why as soon as
// the folder monitor has the ski jumpers' list read again, with no click and
// no new visit to the screen, and is as any other again once the file is
// mended.
TEST_F(CupScreensTest, AParticipantsFileSpoiltWhileShownIsMarkedWhenTheMonitorTellsTheList)
{
    namespace fs = std::filesystem;
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    const std::u16string hal = u"Hal Aromark-NOR";
    for (const bool season : {true, false})
    {
        const std::u16string folder = season ? u"Hovarin\\Runtime\\" : u"Hovarin\\";
        const fs::path file = fetest::UserData::Native(folder + u"Ski Jumpers\\Hal Aromark-NOR.xml");
        m_frontEnd->SetRuntimeMode(season);
        for (const hvr4test::SpoilCase& c : hvr4test::kSpoilCases)
        {
            SCOPED_TRACE(std::string(season ? "running season, " : "set-up, ") + c.name);
            for (const char16_t* id : {u"Hal Aromark-NOR", u"Anna Berg-SWE"})
            {
                const CMNameWithNation parts(id);
                CMSkiJumper jumper;
                jumper.SetName(parts.GetName());
                jumper.SetNation(parts.GetNation());
                jumper.Save(GetDocumentsPath(folder + u"Ski Jumpers", true) + id + u".xml");
            }
            CMIndividualStartList list;
            list.Add(hal);
            list.Save(GetDocumentsPath(season ? u"Hovarin\\Runtime" : u"Hovarin\\Offline Game", true) +
                      u"Individual Start List.xml");
            const std::string good = fetest::ReadBytes(file);
            m_frontEnd->RefreshSkiJumpers();
            m_frontEnd->PushScreen(ScreenId::OfflineCupMenu);
            m_frontEnd->PushScreen(ScreenId::Participants);
            Pump();
            CMParticipantsScreen& screen = Participants();
            ASSERT_EQ(screen.GetParticipantIds(), std::vector<std::u16string>{hal});
            const CMParticipantRow& row = *screen.GetStartListRows()[0];
            ASSERT_EQ(row.GetUnreadCause(), u"");

            // Pumps frames until the list has been read again and the row
            // shows `cause`; each re-read is a notification of the list.
            ListNotifications told(*m_frontEnd->GetSkiJumperFiles());
            const auto waitFor = [&](const std::u16string& cause)
            {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
                uint32_t seen = told.count;
                while (std::chrono::steady_clock::now() < deadline)
                {
                    Pump(1);
                    if (told.count != seen)
                    {
                        seen = told.count;
                        if (screen.GetStartListRows()[0]->GetUnreadCause() == cause)
                            return true;
                    }
                    else
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                return false;
            };
            ASSERT_TRUE(hvr4test::SpoilFile(file, c.spoil));
            const std::u16string cause = texts.GetText(c.rowKey);
            EXPECT_TRUE(waitFor(cause)) << "the row still shows \""
                                        << WideToUtf8(screen.GetStartListRows()[0]->GetUnreadCause()) << "\"";
            EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &screen);
            EXPECT_EQ(screen.GetStartListRows()[0]->GetMainButton()->GetName(),
                      u"Hal Aromark (" + cause + u")");
            EXPECT_EQ(screen.GetStartListRows()[0]->GetMainButton()->GetBaseColour(), kUnreadEntryColour);
            EXPECT_EQ(MessageText(), u"");

            hvr4test::MendFile(file, good);
            EXPECT_TRUE(waitFor(u""));
            EXPECT_EQ(screen.GetStartListRows()[0]->GetMainButton()->GetName(), u"Hal Aromark");
            m_frontEnd->PopAllScreens();
            m_frontEnd->Restart();
            Pump();
        }
    }
    m_frontEnd->SetRuntimeMode(false);
}

} // namespace
