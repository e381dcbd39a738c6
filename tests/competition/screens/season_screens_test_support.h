#pragma once

// A front end with the offline cup screens and the season object on the
// screen fixture's root, over a season made from the roster the build
// writes ("season-set"): a calendar of two individual events on the small
// built-in hill, twelve jumpers, no CPU delay.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "competition/screens/cup_standings_screen.h"
#include "competition/screens/individual_competition_controller.h"
#include "competition/screens/individual_competition_sheet.h"
#include "competition/screens/individual_qualification_sheet.h"
#include "competition/screens/offline_cup_screens.h"
#include "competition/screens/offline_game.h"
#include "competition/screens/offline_game_screen.h"
#include "competition/season_state.h"
#include "core/case_table.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "engine/app/input_devices.h"
#include "engine/app/window_manager.h"
#include "frontend/file_watcher.h"
#include "gui/check_box.h"
#include "gui/edit_box.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/competition_settings.h"
#include "jumpers/season/offline_game_settings.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team.h"
#include "platform/input_messages.h"
#include "tests/competition/screens/native_path.h"
#include "tests/frontend/screens_fixture.h"
#include "tests/gui/widget_fixture.h"
#include "tests/jump/screen/jump_view_test_support.h"
#include "tests/support/ascii_upper_case_table.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/memory_reader.h"

namespace seasonscreenstest
{

namespace fs = std::filesystem;

using screenstest::Native;

// The smallest and the flying hill of the built-in ones.
inline const std::u16string kSmall = hvr4test::kBuiltinHillNames[0];
inline const std::u16string kFlying = hvr4test::kBuiltinHillNames[2];

inline std::u16string Runtime(const std::u16string& file)
{
    return CMSeasonState::GetRuntimeFolder() + file;
}

// A text whose last line is a way on that loads the last saved season, as
// the player reads it with no saved season to load: that line gives way to
// `way`.
inline std::u16string WithoutSave(const std::u16string& text, const std::u16string& way)
{
    const size_t line = text.rfind(u'\n');
    return (line == std::u16string::npos ? std::u16string() : text.substr(0, line + 1)) + way;
}

// Every entry below `folder` with its bytes, a folder as "<folder>".
inline std::map<std::string, std::string> SnapshotFiles(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        entries[std::filesystem::relative(entry.path(), folder).string()] =
            entry.is_directory() ? "<folder>" : fetest::ReadBytes(entry.path());
    return entries;
}

class SeasonScreensTest : public fetest::FrontEndScreens
{
protected:
    explicit SeasonScreensTest(uint32_t width = 1280, uint32_t height = 960) : FrontEndScreens(width, height) {}

    void SetUp() override
    {
        FrontEndScreens::SetUp();
        if (IsSkipped())
            return;
        m_upper.Install();
        InstallRoster();
        // What the game object holds for every jump.
        m_lightMaps = std::make_unique<viewtest::LightMaps>(*m_screen->device);
        WindowManager()->GetInputDevices()->Create();
        CMFrontEndParts parts;
        AddOfflineCupScreens(parts);
        // The season's screens need not open the ski jumper editor, the
        // dearest screen to make: only a fixture that asks for it has it.
        if (!m_withSkiJumperEditor)
            parts.leftOut.insert(ScreenId::SkiJumperEdit);
        m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
        m_season.Reset(new CMOfflineGame(m_frontEnd.Get()));
        m_events.Watch(m_season.Get(), {CMOfflineGame::kLeftEvent});
    }

    void TearDown() override
    {
        if (m_season.Get() != nullptr)
        {
            m_season->RemoveFromParent();
            m_season.Reset();
        }
        m_lightMaps.reset();
        // Back before the base's tear-down, which lets go of the program
        // folder's table that m_upper replaced (restored after it, the
        // global would point at a table that is gone).
        if (m_upper.IsInstalled())
            m_upper.Restore();
        FrontEndScreens::TearDown();
    }

    static fs::path Hovarin() { return Native(GetDocumentsPath(u"Hovarin", false)); }

    // The roster as the player's folders and set-up, then trimmed to a
    // small season.
    void InstallRoster()
    {
        const char* build = std::getenv("HVR4_BUILD_DIR");
        const fs::path set = fs::path(build != nullptr ? build : ".") / "season-set";
        for (const char* folder : {"Ski Jumpers", "Teams", "Super Teams", "Cups"})
            fs::copy(set / folder, Hovarin() / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(Hovarin() / "Offline Game");
        for (const char* file : {"Settings.xml", "Individual Start List.xml", "Team Start List.xml",
                                 "Super Team Start List.xml"})
            fs::copy_file(set / file, Hovarin() / "Offline Game" / file, fs::copy_options::overwrite_existing);
        const std::u16string setUp = GetDocumentsPath(u"Hovarin\\Offline Game", true);
        CMIndividualStartList all;
        all.Load(setUp + u"Individual Start List.xml");
        CMIndividualStartList twelve;
        for (uint32_t i = 0; i < 12; ++i)
            twelve.Add(all.Get(i));
        twelve.Save(setUp + u"Individual Start List.xml");
        CMOfflineGameSettings settings;
        settings.Load(setUp + u"Settings.xml");
        settings.SetCpuDelay(0);
        settings.Save(setUp + u"Settings.xml");
        WriteCalendar(setUp + u"Calendar.xml", 2);
    }

    static void WriteCalendar(const std::u16string& path, uint32_t events,
                              const CMCompetitionSettings& settings = Plain())
    {
        CMCalendar calendar;
        for (uint32_t i = 0; i < events; ++i)
            calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, &settings);
        calendar.Save(path);
    }

    static CMCompetitionSettings Plain()
    {
        CMCompetitionSettings settings;
        settings.SetQualificationRound(false);
        settings.SetRoundCount(2);
        return settings;
    }

    // The game's new-season steps: the front end off the root, the season
    // prepared and shown.
    void StartSeason()
    {
        m_frontEnd->SetRuntimeMode(true);
        m_season->PrepareNewSeason();
        m_screen->root->AddChild(m_season.Get());
        m_season->Show();
        Pump();
    }

    CMOfflineGameScreen& SeasonScreen() { return *m_season->GetSeasonScreen(); }
    CMCupStandingsScreen& Standings() { return *m_season->GetStandingsScreen(); }

    // Continue on every sheet until the competition is over.
    void PlayCompetition()
    {
        CMIndividualCompetitionController& controller = *m_season->GetController();
        for (int i = 0; i < 20 && m_season->IsCompetitionRunning(); ++i)
        {
            if (controller.GetCompetitionSheet()->GetParent() != nullptr)
                controller.GetCompetitionSheet()->OnContinue(0);
            else if (controller.GetQualificationSheet()->GetParent() != nullptr)
                controller.GetQualificationSheet()->OnContinue(0);
            Pump(2);
        }
    }

    // Lets the season folders' file watchers take in and report the files
    // the test wrote (after their settle time), so that a screen pushed
    // afterwards does not read them again at some later frame.
    void SettleWatchers()
    {
        const bool runtime = m_frontEnd->IsRuntimeMode();
        for (const bool mode : {false, true})
        {
            m_frontEnd->SetRuntimeMode(mode);
            CMFileWatcher& watcher = *m_frontEnd->GetFileWatcher();
            // A mark written after the test's own files: the folder's changes
            // come in order, so once the mark's is told, so were theirs. An
            // empty queue alone proves nothing, as a busy machine may not
            // have run the watcher's thread yet.
            MarkSeen mark;
            // A name of its own each time: the removal of an earlier mark,
            // taken in late, must not pass for this one's arrival before
            // the test's files were told.
            static uint32_t marks = 0;
            const std::u16string markName = u"Settle Mark " + UnsignedToText(++marks);
            const std::u16string markFile = markName + u".xml";
            watcher.AddListener(markFile, &mark, &MarkSeen::OnChanged);
            const uint8_t byte = '\n';
            FileSave(watcher.GetFileList()->GetPath(markName), &byte, 1);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!mark.seen && std::chrono::steady_clock::now() < deadline)
            {
                watcher.ProcessChanges();
                if (!mark.seen)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            watcher.RemoveListener(markFile, &mark, &MarkSeen::OnChanged);
            // The mark's own removal, whenever it comes, is nothing anyone
            // listens to.
            FileDelete(watcher.GetFileList()->GetPath(markName));
            EXPECT_TRUE(mark.seen) << "the file watcher never told its changes";
        }
        m_frontEnd->SetRuntimeMode(runtime);
    }

    struct MarkSeen
    {
        void OnChanged(uint32_t) { seen = true; }
        bool seen = false;
    };

    void PressKey(uint32_t key)
    {
        WindowManager()->DispatchKey(kInputKeyDown, key, 1, 0);
        Pump(2);
    }

    // Set by a fixture's constructor to have the ski jumper editor made.
    bool m_withSkiJumperEditor = false;
    std::unique_ptr<viewtest::LightMaps> m_lightMaps;
    CMCountedPtr<CMOfflineGame> m_season;
    guitest::EventLog m_events;
    hvr4test::AsciiUpperCaseTable m_upper;
};

} // namespace seasonscreenstest
