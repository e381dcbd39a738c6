/*
 * Gives season tests a fake screen layer, file helpers and two kinds of set-up. FakeView stands
 * where the season's real screens would: it turns calls into fields and a list of call names that
 * a test reads afterwards. SeasonTest builds a CMSeasonState inside a temporary user folder,
 * connects it to its FakeView and pins the clock seed, and TearDown takes this apart again, the
 * state first. ProgramFiles is separate: while one exists, the global reader and writer of
 * protected files point at its own objects.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "competition/individual_competition.h"
#include "competition/season_state.h"
#include "competition/season_view.h"
#include "competition/team_competition.h"
#include "core/case_table.h"
#include "core/file_system.h"
#include "core/random.h"
#include "core/user_file_codec.h"
#include "tests/competition/competition_test_support.h"
#include "tests/support/ascii_upper_case_table.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/memory_reader.h"
#include "tests/support/user_folder_test.h"

namespace seasonstatetest
{

// Records what the season asks of its screens.
class FakeView : public CMSeasonView
{
public:
    // Calls whose order matters go into `calls` as short names; the plain setters only keep their
    // last value and leave no trace in the list.
    void ClearLockedEvents() override { calls.push_back("clear-locked"); }
    void SetLockedEventCount(uint32_t count) override { lockedCount = count; }
    void SetCompetitionIndex(uint32_t index) override { competitionIndex = index; }
    void SetSeasonUnread(bool unread) override { seasonUnread = unread; }
    void SetCompetitionUnsaved(bool unsaved) override { competitionUnsaved = unsaved; }
    void RefreshSeasonScreen() override { calls.push_back("refresh"); }
    void ShowSeasonScreen() override { calls.push_back("season-screen"); }
    void ShowLoadingScreen(const std::u16string& hill) override { loadingHill = hill; }
    // The competition itself is not kept, so a test learns only that one was started and with what
    // delay.
    void StartIndividualCompetition(const CMCountedPtr<CMIndividualCompetition>&, uint32_t delay) override
    {
        calls.push_back("individual");
        cpuDelay = delay;
    }
    void StartTeamCompetition(const CMCountedPtr<CMTeamCompetition>&, uint32_t delay) override
    {
        calls.push_back("team");
        cpuDelay = delay;
    }
    void CloseCompetition(bool team) override { calls.push_back(team ? "close-team" : "close-individual"); }
    CMCupStandings* GetShownStandingsPage() override { return shownPage; }
    bool IsStandingsScreenShown() override { return standingsShown; }
    // Also makes `page` the shown page, so a later GetShownStandingsPage returns it, as it would
    // after a real screen was filled. ShowStandings sets `firstPage` instead and leaves
    // `shownPage` alone.
    void FillStandingsScreen(const std::vector<CMCupStandings*>& pages, CMCupStandings* page) override
    {
        filledPages = pages;
        shownPage = page;
    }
    void ShowStandings(const std::vector<CMCupStandings*>& pages, CMCupStandings* page, bool continueButton) override
    {
        filledPages = pages;
        firstPage = page;
        continueShown = continueButton;
        calls.push_back("standings");
    }

    std::vector<std::string> calls;
    // 0xFFFF marks a count or index that was not set yet, so a test can tell "set to 0" from "not
    // called".
    uint32_t lockedCount = 0xFFFF;
    uint32_t competitionIndex = 0xFFFF;
    bool seasonUnread = false;
    bool competitionUnsaved = false;
    std::u16string loadingHill;
    uint32_t cpuDelay = 0;
    // Input rather than record: no method here changes it, so a test sets it to choose what
    // IsStandingsScreenShown answers.
    bool standingsShown = false;
    CMCupStandings* shownPage = nullptr;
    CMCupStandings* firstPage = nullptr;
    bool continueShown = false;
    std::vector<CMCupStandings*> filledPages;
};

inline std::string ReadFile(const std::filesystem::path& path)
{
    // A missing file gives an empty string, just like an empty file; a test that must tell them
    // apart has to check existence itself.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the function returns. An old file of that name is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The program folder with its keys, and the protected-file reader and writer
// made from them (hill records and players are protected files), as the
// game's start-up makes them; all put back afterwards.
class ProgramFiles
{
public:
    // The globals are switched only in the body, once the reader and writer are fully built. The
    // old pointers are kept, so nested objects restore correctly if they end in reverse order.
    ProgramFiles()
        : m_reader(m_folder.GetKeys().GetKeyText(program_key::kUser), m_folder.GetKeys().GetBindingPrefix()),
          m_writer(m_folder.GetKeys().GetKeyText(program_key::kUser), m_folder.GetKeys().GetBindingPrefix())
    {
        m_oldReader = gUserFileReader;
        m_oldWriter = gUserFileWriter;
        gUserFileReader = &m_reader;
        gUserFileWriter = &m_writer;
    }
    ~ProgramFiles()
    {
        gUserFileReader = m_oldReader;
        gUserFileWriter = m_oldWriter;
    }

private:
    // Must stay the first member: the reader and writer take their key text and prefix from it,
    // and members are built in the order they are declared.
    hvr4test::ProgramFolder m_folder;
    CMUserFileReader m_reader;
    CMUserFileWriter m_writer;
    CMUserFileReader* m_oldReader = nullptr;
    CMUserFileWriter* m_oldWriter = nullptr;
};

// A season in a documents folder of its own, with an upper-case table of the
// ASCII letters and the game's program folder for the hills.
class SeasonTest : public hvr4test::UserFolderTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the folders made below lie in the temporary folder it
        // provides.
        UserFolderTest::SetUp();
        UserFolder(u"Hill Records"); // the start-up makes the user folders
        m_upper.Install();
        SetClockSeedSourceForTesting(CMClockSeedReadings{1000, 2000});
        m_state = std::make_unique<CMSeasonState>(u"World Cup", u"Ski Flying", u"Nations Cup", u"Under 23");
        m_state->SetView(&m_view);
    }
    void TearDown() override
    {
        // The state goes while the seed, the upper-case table and the folders it was made with are
        // still in place; the rest is undone in reverse order of SetUp.
        m_state.reset();
        SetClockSeedSourceForTesting(std::nullopt);
        m_upper.Restore();
        UserFolderTest::TearDown();
    }

    std::filesystem::path Hovarin() const { return m_temp.Path() / "home" / "Documents" / "Hovarin"; }
    std::filesystem::path Runtime() const { return Hovarin() / "Runtime"; }
    std::u16string RuntimePath(const std::u16string& name) const { return CMSeasonState::GetRuntimeFolder() + name; }

    // The roster the build writes, as the player's folders and set-up.
    void InstallRoster()
    {
        namespace fs = std::filesystem;
        // Without HVR4_BUILD_DIR the set is looked for under the working directory. The copies
        // below throw if it is not there, which fails the test.
        const char* build = std::getenv("HVR4_BUILD_DIR");
        const fs::path set = fs::path(build != nullptr ? build : ".") / "season-set";
        for (const char* folder : {"Ski Jumpers", "Teams", "Super Teams", "Cups"})
            fs::copy(set / folder, Hovarin() / folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(Hovarin() / "Offline Game");
        for (const char* file : {"Calendar.xml", "Settings.xml", "Individual Start List.xml", "Team Start List.xml",
                                 "Super Team Start List.xml"})
            fs::copy_file(set / file, Hovarin() / "Offline Game" / file, fs::copy_options::overwrite_existing);
    }

    FakeView m_view;
    // Declared after m_view, to which it is given a pointer, so that it is also destroyed before
    // the view.
    std::unique_ptr<CMSeasonState> m_state;

private:
    hvr4test::AsciiUpperCaseTable m_upper;
};

} // namespace seasonstatetest
