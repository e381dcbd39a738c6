// An offline season through the game's own input path: the main menu, a new
// season, two individual competitions in which the player's jumper jumps by
// mouse steps among eleven CPU jumpers (no CPU delay), the standings after
// each, "SEASONEND", a save under "Week 1", abort and quit; a second run
// loads the save from the cup menu and finds the same standings.
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "jumpers/player_map.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/competition_settings.h"
#include "jumpers/season/offline_game_settings.h"
#include "jumpers/season/start_lists.h"
#include "tests/jumpers/figure_test_support.h"
#include "tests/process/process_support.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/environment_override.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::UserFolders;

// Prepares a user's season files and builds the input scripts for the two runs. A script is one
// string of steps separated by "; ", handed to the game through HVR4_TEST_INPUT. Its clicks are
// timed by waiting for lines in the same screen log the test reads afterwards, so a changed log
// text breaks the scripts as well as the checks.
class SeasonProcess : public hvr4test::ProgramProcess
{
protected:
    // Twelve jumpers of the roster the build writes; the first of the list
    // is the default player's and, in the start list's own order, jumps
    // first.
    void WriteSeason(const UserFolders& user)
    {
        const fs::path set = fs::path(hvr4test::BuildDir()) / "season-set";
        const fs::path hovarin = user.Documents() / "Hovarin";
        fs::create_directories(hovarin / "Ski Jumpers");
        fs::create_directories(hovarin / "Offline Game");
        hvr4test::EnvironmentOverride environment;
        environment.Set("HOME", user.Home().string());
        environment.Set("XDG_CONFIG_HOME", user.Config().string());
        // The reset comes after the two variables are set, so that GetDocumentsPath below resolves
        // to the test user's folders and not to a path found earlier. The same pair of steps at
        // the end, restore and then reset, puts the path back for later tests.
        ResetDocumentsPathForTesting();
        {
            jumpertest::ProgramFolderScope folder(ProgramFolder());
            const std::u16string setUp = GetDocumentsPath(u"Hovarin\\Offline Game", true);
            CMIndividualStartList all;
            all.Load(Utf8ToWide((set / "Individual Start List.xml").string()));
            CMIndividualStartList twelve;
            // The list holds names, and a jumper's file is that name plus ".xml". The source list
            // must have at least twelve entries; each one taken has its file copied along, so the
            // short list names no jumper without a file.
            for (uint32_t i = 0; i < 12; ++i)
            {
                twelve.Add(all.Get(i));
                const std::string file = WideToUtf8(all.Get(i)) + ".xml";
                fs::copy_file(set / "Ski Jumpers" / file, hovarin / "Ski Jumpers" / file);
            }
            twelve.Save(setUp + u"Individual Start List.xml");
            m_player = WideToUtf8(all.Get(0));
            CMOfflineGameSettings settings;
            settings.Load(Utf8ToWide((set / "Settings.xml").string()));
            settings.SetCpuDelay(0);
            settings.Save(setUp + u"Settings.xml");
            CMCompetitionSettings competition;
            competition.SetQualificationRound(false);
            // One round without qualification means one jump per jumper in a competition, which
            // the script's single player jump and its wait for "sheet round 1" count on. The
            // custom order is what makes the start list's order hold.
            competition.SetRoundCount(1);
            competition.SetStartOrder(CMCompetitionSettings::kStartCustom);
            CMCalendar calendar;
            // The same hill twice gives two calendar entries, one for each call of Competition in
            // Play. Adding an entry here needs another call there, and changes the counts in the
            // later waits.
            calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, &competition);
            calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, &competition);
            calendar.Save(setUp + u"Calendar.xml");
            for (const char16_t* file : {u"Team Start List.xml", u"Super Team Start List.xml"})
                FileCopy(Utf8ToWide((set / WideToUtf8(file)).string()), setUp + file);
            CMPlayerMap map;
            // Ties the first jumper of the list to the player, so the first jump of each
            // competition waits for the mouse.
            map.Set(all.Get(0), u"Player");
            map.Save(setUp + u"Player Map.xml");
        }
        environment.Restore();
        ResetDocumentsPathForTesting();
    }

    // Competition k from the season screen: continue, the CPU jumpers, the
    // player's jump by mouse steps, the end, the standings and back.
    static std::string Competition(int k)
    {
        // The log keeps growing through the whole run, so a plain wait in the second competition
        // would be met by a line of the first. The count avoids that: k = 2 gives "wait-log-count
        // 2 season competition started".
        const std::string n = std::to_string(k) + " ";
        // The player's jump is three clicks with fixed pauses between them, and small mouse moves
        // after the second one. The third is sent only once the k-th " human" line is logged, so
        // the jump is already recorded by then. The remaining clicks wait for the round's sheet,
        // the competition's end and the standings before they go on.
        return "click 190 177; wait-log-count " + n + "season competition started; sleep 800; "
               "click 190 907; wait-log-count " + n + "show competition jump; sleep 3000; "
               "button left down; sleep 100; button left up; sleep 3500; "
               "button left down; sleep 100; button left up; sleep 300; move 0 -3; sleep 200; move 0 -3; "
               "sleep 200; move 0 2; wait-log-count " + n + " human; sleep 800; "
               "button left down; sleep 100; button left up; sleep 800; "
               // The CPU jumpers' run, then the end.
               "click 190 907; wait-log-count " + n + "sheet round 1 mode 2; sleep 800; "
               "click 190 907; wait-log-count " + n + "competition end; wait-log-count " + n +
               "standings pages; sleep 800; click 190 909; wait-log-count " + n + "pop 16; sleep 500; ";
    }

    static std::string Play()
    {
        // Each competition has already opened and closed the standings once, so the season's own
        // standings are the third "push 16" and "pop 16". In the same way the main menu's "push 0"
        // is logged at the start and again after the season is left, hence the count of 2 before
        // quitting.
        return "wait-log show intro; sleep 200; key 32; wait-log push 0; sleep 300; click 190 177; "
               "wait-log push 1; sleep 300; click 190 177; wait-log season show; sleep 800; " +
               Competition(1) + Competition(2) +
               // The standings of the whole season, then the save.
               "wait-log SEASONEND; click 190 267; wait-log-count 3 push 16; sleep 500; key 27; "
               "wait-log-count 3 pop 16; sleep 500; click 190 527; sleep 500; text Week 1; sleep 300; key 13; "
               "wait-log season saved; sleep 500; click 190 909; wait-log season abort question; sleep 300; "
               "key 13; wait-log season left; wait-log-count 2 push 0; sleep 500; click 190 909; sleep 300; key 13";
    }

    static std::string Load()
    {
        // This run plays no competition, so the standings opened here are the first in its log and
        // plain waits are enough. The typed name must match the one Play saves under.
        return "wait-log show intro; sleep 200; key 32; wait-log push 0; sleep 300; click 190 177; "
               "wait-log push 1; sleep 300; click 190 497; sleep 500; text Week 1; sleep 300; key 13; "
               "wait-log season show; wait-log SEASONEND; sleep 500; click 190 267; wait-log push 16; "
               "sleep 500; key 27; wait-log pop 16; sleep 300; click 190 909; wait-log season abort question; "
               "sleep 300; key 13; wait-log-count 2 push 0; sleep 500; click 190 909; sleep 300; key 13";
    }

    // The standings rows the screen log shows after `marker`'s last line.
    static std::string LastRows(const std::string& log, const std::string& page)
    {
        // An empty page name finds the last page of whatever name. The blank after "page" keeps
        // "standings pages" lines from matching. With no such page the result is empty.
        const size_t at = log.rfind("standings page " + page);
        if (at == std::string::npos)
            return std::string();
        std::string rows;
        std::istringstream lines(log.substr(at));
        std::string line;
        std::getline(lines, line);
        // The heading line has been read off before; rows are then taken up to the first line that
        // is not one. Whatever stands before "standings row " is cut away, so rows from two runs
        // can be compared as text.
        while (std::getline(lines, line) && line.find("standings row ") != std::string::npos)
            rows += line.substr(line.find("standings row ")) + "\n";
        return rows;
    }

    std::string m_player;
};

// Both runs use the same user folders, which is how the second finds the save. The rows kept from
// the first run's log are the expected value for the second.
TEST_F(SeasonProcess, ASeasonIsPlayedSavedAndLoaded)
{
    UserFolders user;
    WriteDefaultSettings(user);
    WriteSeason(user);
    const fs::path log = user.Scratch() / "screens.log";
    {
        Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", Play()}});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(std::chrono::seconds(500)), 0);
        EXPECT_EQ(game.Err(), "");
    }
    const std::string first = ReadAll(log);
    for (const char* step : {"season new", "season show", "season competition started", "competition end",
                             "season competition finished", "standings pages", "season saved Week 1",
                             "season left", "quit"})
        EXPECT_NE(first.find(step), std::string::npos) << step << " in\n" << first;
    // The player jumped in both competitions.
    const std::regex human("jump recorded round 1 [^\\n]* human");
    // The pattern cannot cross a line end, so each match is one recorded jump. Exactly two are
    // wanted: a third would mean the player was asked to jump again.
    EXPECT_EQ(std::distance(std::sregex_iterator(first.begin(), first.end(), human), std::sregex_iterator()), 2)
        << first;
    const std::string rows = LastRows(first, "");
    // LastRows ends each row with a newline, so counting newlines counts jumpers: the twelve
    // WriteSeason put in the start list.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 12) << first;

    const fs::path save = user.Documents() / "Hovarin" / "Save Game" / "Week 1";
    std::vector<std::string> files;
    size_t folders = 0;
    for (const auto& entry : fs::directory_iterator(save))
    {
        if (entry.is_directory())
            ++folders;
        else
            files.push_back(entry.path().filename().string());
    }
    // Exact counts catch a stray entry in the save as well as a lost one; the names checked below
    // would show only the loss of those four.
    EXPECT_EQ(files.size(), 9u);
    EXPECT_EQ(folders, 4u);
    for (const char* file : {"Standings.xml", "Individual Results.xml", "Calendar.xml", "Player Map.xml"})
        EXPECT_NE(std::find(files.begin(), files.end(), file), files.end()) << file;

    // With the old log gone, the second run's waits and the rows read from it can be met only by
    // what that run writes.
    fs::remove(log);
    {
        Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", Load()}});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(std::chrono::seconds(300)), 0);
        EXPECT_EQ(game.Err(), "");
    }
    const std::string second = ReadAll(log);
    EXPECT_NE(second.find("season load"), std::string::npos) << second;
    EXPECT_EQ(LastRows(second, ""), rows) << second;
}

} // namespace
