// The offline cup through the game's own input path, no CPU delay; but for
// the last, with twelve jumpers of the roster the build writes, one of them
// the default player's:
// - the participants chosen with "add all" and the CPU delay set to 0 on the
//   settings screen, then a new season of one individual event with a
//   qualification and one round, the player jumping by mouse steps in each,
//   its final sheet exported into "Stats";
// - a season of an individual and a team event (the player's jumper in the
//   Norwegian team), the nations cup's standings, a save, and a second run
//   that loads it and finds the same standings;
// - a team member's ski jumper file moved out of its folder while his team
//   is opened and left: the team file stays as it was, the start list's
//   marker follows the file, and the season's team event takes the team;
// - the season a new player finds, set up as ./play sets it up, played by
//   the computer through its first team event;
// - a season of three whose cup file and calendar are cut in half after two
//   competitions, told and mended while the game runs, and played on;
// - a cup's and a ski jumper's rename in a running season, the game killed
//   after each step of the change in turn, undone whole at the next start.
// Each event of the other tests has the fewest rounds it may have (a team
// event always has two): what more rounds and longer seasons add is proven
// by the controllers' and the season's own tests, without a game process.
// The player's place in each round's order follows the results, so the
// scripts continue on the sheets until the jump screen or the round's
// result shows.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "competition/ranking_history.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "jumpers/hill_statistics.h"
#include "jumpers/player.h"
#include "jumpers/player_map.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/competition_settings.h"
#include "jumpers/season/cup.h"
#include "jumpers/season/offline_game_settings.h"
#include "jumpers/season/start_lists.h"
#include "jumpers/season/team.h"
#include "tests/process/process_support.h"
#include "tests/process/screenshots.h"
#include "tests/process/user_files_scope.h"
#include "tests/process/window_keys.h"
#include "tests/support/builtin_hills.h"

namespace
{

namespace fs = std::filesystem;
using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::UserFolders;

size_t Count(const std::string& text, const std::regex& pattern)
{
    return static_cast<size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

class OfflineCupProcess : public hvr4test::ProgramProcess
{
protected:
    static fs::path SeasonSet() { return fs::path(hvr4test::BuildDir()) / "season-set"; }

    // The first twelve jumpers of the roster (the Norwegian, Finnish and
    // Swedish teams) into the player's folder; the first is the default
    // player's. With `startList` the set-up's start list holds them too.
    void WriteSetUp(const UserFolders& user, const CMCalendar& calendar, bool startList, uint32_t cpuDelay,
                    bool teams)
    {
        const fs::path set = SeasonSet();
        const fs::path hovarin = user.Documents() / "Hovarin";
        fs::create_directories(hovarin / "Ski Jumpers");
        fs::create_directories(hovarin / "Offline Game");
        hvr4test::UserFilesScope files(user, ProgramFolder());
        const std::u16string setUp = GetDocumentsPath(u"Hovarin\\Offline Game", true);
        CMIndividualStartList all;
        all.Load(Utf8ToWide((set / "Individual Start List.xml").string()));
        CMIndividualStartList twelve;
        for (uint32_t i = 0; i < 12; ++i)
        {
            twelve.Add(all.Get(i));
            const std::string file = WideToUtf8(all.Get(i)) + ".xml";
            fs::copy_file(set / "Ski Jumpers" / file, hovarin / "Ski Jumpers" / file);
        }
        if (startList)
            twelve.Save(setUp + u"Individual Start List.xml");
        m_player = WideToUtf8(all.Get(0));
        CMOfflineGameSettings settings;
        settings.Load(Utf8ToWide((set / "Settings.xml").string()));
        settings.SetCpuDelay(cpuDelay);
        settings.Save(setUp + u"Settings.xml");
        calendar.Save(setUp + u"Calendar.xml");
        FileCopy(Utf8ToWide((set / "Super Team Start List.xml").string()),
                 setUp + u"Super Team Start List.xml");
        if (teams)
        {
            // The three teams of the twelve, the player's first.
            fs::create_directories(hovarin / "Teams");
            CMTeamStartList list;
            for (const char16_t* team : {u"NOR", u"FIN", u"SWE"})
            {
                list.Add(team);
                fs::copy_file(set / "Teams" / (WideToUtf8(team) + ".xml"),
                              hovarin / "Teams" / (WideToUtf8(team) + ".xml"));
            }
            list.Save(setUp + u"Team Start List.xml");
        }
        else
            FileCopy(Utf8ToWide((set / "Team Start List.xml").string()), setUp + u"Team Start List.xml");
        CMPlayerMap map;
        map.Set(all.Get(0), u"Player");
        map.Save(setUp + u"Player Map.xml");
    }

    // A user with the default settings and a season of one team event over
    // the twelve, NOR, FIN and SWE on the team start list.
    void WriteTeamSeason(const UserFolders& user)
    {
        WriteDefaultSettings(user);
        CMCalendar calendar;
        const CMCompetitionSettings team = Team();
        calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, &team);
        WriteSetUp(user, calendar, true, 0, true);
    }

    // A user with the default settings and a season of one individual
    // event of one round, the twelve on its start list.
    void WriteIndividualSeason(const UserFolders& user)
    {
        WriteDefaultSettings(user);
        CMCalendar calendar;
        const CMCompetitionSettings individual = Individual(false, 1);
        calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, &individual);
        WriteSetUp(user, calendar, true, 0, false);
    }

    // Ends a game the test leaves running: its exit code.
    static int Stop(Process& game)
    {
        std::chrono::milliseconds took{};
        return game.SignalAndWait(SIGTERM, took);
    }

    // The files below `folder`, by their paths below it, with their bytes.
    static std::map<std::string, std::string> Files(const fs::path& folder)
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), folder).string()] = ReadAll(entry.path());
        return files;
    }

    static CMCompetitionSettings Team()
    {
        CMCompetitionSettings team;
        team.SetType(CMCompetitionSettings::kTeam);
        team.ResetRoundsForType(false);
        team.SetQualificationRound(false);
        team.SetStartOrder(CMCompetitionSettings::kStartCustom);
        return team;
    }

    static CMCompetitionSettings Individual(bool qualification, uint32_t rounds)
    {
        CMCompetitionSettings settings;
        settings.SetQualificationRound(qualification);
        settings.SetRoundCount(rounds);
        // Everybody goes on.
        settings.SetRoundEntrants(0, 50);
        settings.SetRoundEntrants(1, 30);
        settings.SetStartOrder(CMCompetitionSettings::kStartCustom);
        return settings;
    }

    static std::string Start()
    {
        return "wait-log show intro; sleep 200; key 32; wait-log push 0; sleep 300; click 190 177; "
               "wait-log push 1; sleep 300; ";
    }

    // The player's jump number `n` by mouse steps, from continuing on the
    // sheets up to the jump screen to the click that leaves it.
    static std::string PlayerJump(int n)
    {
        const std::string count = std::to_string(n) + " ";
        return "click-until-log-count " + count +
               "190 907 show competition jump; sleep 3000; "
               "button left down; sleep 100; button left up; sleep 3500; "
               "button left down; sleep 100; button left up; sleep 300; move 0 -3; sleep 200; move 0 -3; "
               "sleep 200; move 0 2; wait-log-count " +
               count +
               "human; sleep 800; "
               "button left down; sleep 100; button left up; sleep 800; ";
    }

    // Continue on the sheets until round r's result shows (its n-th time).
    static std::string ToResult(int round, int n)
    {
        return "click-until-log-count " + std::to_string(n) + " 190 907 sheet round " +
               std::to_string(round) + " mode 2; sleep 800; ";
    }

    // From the end of competition k: the standings and back to the season.
    static std::string Standings(int k)
    {
        const std::string n = std::to_string(k) + " ";
        return "click 190 907; wait-log-count " + n + "competition end; wait-log-count " + n +
               "standings pages; sleep 800; click 190 909; wait-log-count " + n + "pop 16; sleep 500; ";
    }

    // From the menu of the offline game: the season screen, and the season
    // saved there as `name`.
    static std::string ShowAndSave(const std::string& name)
    {
        return "click 190 177; wait-log season show; sleep 800; click 190 527; sleep 500; text " + name +
               "; sleep 300; key 13; wait-log season saved " + name + "; ";
    }

    // The id of the individual start list's entry `index` in `user`'s season.
    static std::string StartListJumper(const UserFolders& user, uint32_t index)
    {
        hvr4test::UserFilesScope files(user, ProgramFolder());
        CMIndividualStartList list;
        list.Load(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Individual Start List.xml");
        return WideToUtf8(list.Get(index));
    }

    // The season screen's steps that load the save `name`.
    static std::string Load(const std::string& name)
    {
        return "click 190 487; sleep 500; text " + name + "; sleep 300; key 13; ";
    }

    // A copy of the save `from` changed by `change`, made beside the saves
    // and moved in as the save `name` at once, so the list sees it whole.
    static void MakeSave(const UserFolders& user, const std::string& from, const std::string& name,
                         const std::function<void(const fs::path&)>& change)
    {
        const fs::path saves = user.Documents() / "Hovarin" / "Save Game";
        const fs::path made = user.Scratch() / name;
        fs::copy(saves / from, made, fs::copy_options::recursive);
        change(made);
        fs::rename(made, saves / name);
    }

    // Abort the season from its screen and quit from the main menu.
    static std::string LeaveAndQuit()
    {
        return "click 190 909; wait-log season abort question; sleep 300; key 13; wait-log season left; "
               "wait-log-count 2 push 0; sleep 500; click 190 909; sleep 300; key 13";
    }

    // The standings rows the screen log shows after the last line of a page
    // whose title starts with `page`.
    static std::string LastRows(const std::string& log, const std::string& page)
    {
        const size_t at = log.rfind("standings page " + page);
        if (at == std::string::npos)
            return std::string();
        std::string rows;
        std::istringstream lines(log.substr(at));
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line) && line.find("standings row ") != std::string::npos)
            rows += line.substr(line.find("standings row ")) + "\n";
        return rows;
    }

    std::string m_player;
};

TEST_F(OfflineCupProcess, ParticipantsAndSettingsOnScreenThenACompetitionExported)
{
    UserFolders user;
    WriteDefaultSettings(user);
    CMCalendar calendar;
    const CMCompetitionSettings competition = Individual(true, 1);
    calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, &competition);
    WriteSetUp(user, calendar, false, 500, false);
    const fs::path log = user.Scratch() / "screens.log";
    const std::string script =
        Start() +
        // Participants: every jumper of the folder.
        "click 190 297; wait-log push 5; sleep 800; click 935 909; sleep 500; click 190 909; wait-log pop 5; "
        "sleep 300; "
        // Settings: the CPU delay slider to its left end.
        "click 190 417; wait-log push 7; sleep 800; click 52 338; sleep 500; click 190 909; wait-log pop 7; "
        "sleep 300; "
        // A new season and its competition.
        "click 190 177; wait-log season show; sleep 800; click 190 177; wait-log season competition started; "
        "sleep 800; " +
        PlayerJump(1) + ToResult(0, 1) + "click 190 907; wait-log sheet round 1 mode 0; sleep 500; " +
        PlayerJump(2) + ToResult(1, 1) +
        // The final result's report.
        "click 440 909; wait-log export; sleep 500; " + Standings(1) + LeaveAndQuit();
    {
        Process game(Game(), user, "game",
                     {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(hvr4test::WaitKeepingScreenshots(
                      game, log, "offline-cup",
                      {{"push 5", "participants"},
                       {"push 7", "settings"},
                       {"season show", "season"},
                       {"sheet round 0 mode 0", "qualification-start-list"},
                       {"show competition jump", "jump", std::chrono::milliseconds(4500)},
                       {"sheet round 0 mode 2", "qualification-result"},
                       {"sheet round 1 mode 2", "final-result"},
                       {"standings page", "standings"}}),
                  0);
        EXPECT_EQ(game.Err(), "");
    }
    const std::string screens = ReadAll(log);
    for (const char* step : {"push 5", "pop 5", "push 7", "pop 7", "season new", "season competition started",
                             "sheet round 0 mode 2", "sheet round 1 mode 2", "competition end",
                             "season competition finished", "season left", "quit"})
        EXPECT_NE(screens.find(step), std::string::npos) << step << " in\n" << screens;
    // Everybody jumped in the qualification and the round, the player twice.
    EXPECT_EQ(Count(screens, std::regex("jump recorded round [01] ")), 24u) << screens;
    EXPECT_EQ(Count(screens, std::regex("jump recorded round [01] [^\\n]* human")), 2u) << screens;
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(Count(screens, std::regex("jump recorded round " + std::to_string(round) + " ")), 12u)
            << round << "\n"
            << screens;

    hvr4test::UserFilesScope files(user, ProgramFolder());
    // The set-up the screens wrote: the twelve, the player's among them,
    // and no CPU delay.
    const std::u16string setUp = GetDocumentsPath(u"Hovarin\\Offline Game", true);
    CMIndividualStartList list;
    list.Load(setUp + u"Individual Start List.xml");
    EXPECT_EQ(list.GetCount(), 12u);
    bool player = false;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        player = player || WideToUtf8(list.Get(i)) == m_player;
    EXPECT_TRUE(player) << m_player;
    CMOfflineGameSettings settings;
    settings.Load(setUp + u"Settings.xml");
    EXPECT_EQ(settings.GetCpuDelay(), 0u);

    // The report in "Stats", named in the log.
    const std::smatch exported = [&]
    {
        std::smatch match;
        std::regex_search(screens, match, std::regex("export ([^\\n]+)"));
        return match;
    }();
    ASSERT_FALSE(exported.empty()) << screens;
    const fs::path report = user.Documents() / "Hovarin" / "Stats" / exported[1].str();
    ASSERT_TRUE(fs::exists(report)) << report;
    std::ifstream in(report, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    // A line a jumper, each with the name of the player's jumper once.
    const std::string name = m_player.substr(0, m_player.rfind('-'));
    EXPECT_EQ(Count(text, std::regex(name)), 1u) << text;

    // The player's statistics hold the two jumps on the hill.
    uint32_t jumps = 0;
    for (const auto& entry : fs::directory_iterator(user.Documents() / "Hovarin" / "Players"))
    {
        if (entry.path().extension() != ".plr")
            continue;
        CMPlayer player;
        player.Load(GetDocumentsPath(u"Hovarin\\Players", true) +
                    Utf8ToWide(entry.path().filename().string()));
        for (const auto& [hill, statistics] : player.GetStatistics())
            jumps += statistics->GetJumps();
    }
    EXPECT_EQ(jumps, 2u) << screens;
}

TEST_F(OfflineCupProcess, ThePlayersCompetitionJumpSavedWithCtrlSPlaysFromTheReplays)
{
    UserFolders user;
    WriteDefaultSettings(user);
    CMCalendar calendar;
    // No wind, so that the gate and the in-run's time are the same in every
    // run and the take-off click comes just before the edge.
    CMCompetitionSettings competition = Individual(false, 1);
    competition.SetWindEnabled(true);
    competition.SetWindSpeed(0.0f);
    calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, &competition);
    WriteSetUp(user, calendar, true, 0, false);
    const fs::path log = user.Scratch() / "screens.log";
    // The player's jump (the in-run from the competition's gate on the small
    // hill takes about 5.4 s), Ctrl+S once it is scored, the competition to
    // its end, then Replays, the first row, Play at normal speed to the end.
    const std::string script =
        Start() +
        "click 190 177; wait-log season show; sleep 800; click 190 177; "
        "wait-log season competition started; sleep 800; "
        "click-until-log-count 1 190 907 show competition jump; sleep 3000; "
        "button left down; sleep 100; button left up; sleep 5150; "
        "button left down; sleep 100; button left up; wait-log human; sleep 800; key 83 2; sleep 800; "
        "button left down; sleep 100; button left up; sleep 800; " +
        ToResult(1, 1) + Standings(1) +
        "click 190 909; wait-log season abort question; sleep 300; key 13; wait-log season left; "
        "wait-log-count 2 push 0; sleep 500; "
        "click 190 417; wait-log push 24; sleep 800; click 300 172; wait-log push 25; sleep 500; "
        "click 190 869; wait-log show replay; sleep 500; key 53; wait-log replay played; sleep 500; "
        "key 27; sleep 300; key 13; wait-log return to front end; sleep 500; key 27; wait-log pop 25; "
        "sleep 300; key 27; wait-log pop 24; sleep 500; click 190 909; sleep 500; key 13";
    {
        Process game(Game(), user, "game",
                     {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(std::chrono::seconds(400)), 0);
        EXPECT_EQ(game.Err(), "");
    }
    const std::string screens = ReadAll(log);
    EXPECT_EQ(screens.find("replay mismatch"), std::string::npos) << screens;
    std::smatch jumped;
    ASSERT_TRUE(std::regex_search(screens, jumped,
                                  std::regex("jump recorded round 1 [^\\n]* (-?[0-9.]+) -?[0-9.]+ human")))
        << screens;
    std::smatch played;
    ASSERT_TRUE(std::regex_search(screens, played, std::regex("replay played (-?[0-9.]+) "))) << screens;
    // The playback lands where the jump landed (a fall in the in-run on a
    // loaded machine included: the steps are checked all the same).
    EXPECT_EQ(played[1].str(), jumped[1].str()) << screens;
}

TEST_F(OfflineCupProcess, ASeasonWithATeamEventIsPlayedSavedAndLoaded)
{
    UserFolders user;
    WriteDefaultSettings(user);
    CMCalendar calendar;
    const CMCompetitionSettings individual = Individual(false, 1);
    calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, &individual);
    const CMCompetitionSettings team = Team();
    calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, &team);
    WriteSetUp(user, calendar, true, 0, true);
    // The team start list is composed on its screen below.
    fs::remove(user.Documents() / "Hovarin" / "Offline Game" / "Team Start List.xml");
    const fs::path log = user.Scratch() / "screens.log";
    const std::string play =
        Start() +
        // The team start list: the pool's first entry three times (FIN,
        // NOR, SWE by name), then NOR's handle dragged above FIN.
        "click 190 337; wait-log push 10; sleep 800; click 502 212; sleep 300; click 502 212; sleep 300; "
        "click 502 212; sleep 300; drag 1155 242 1155 205; sleep 300; click 190 909; wait-log pop 10; "
        "sleep 300; "
        "click 190 177; wait-log season show; sleep 800; " +
        // The individual event.
        "click 190 177; wait-log-count 1 season competition started; sleep 800; " + PlayerJump(1) +
        ToResult(1, 1) + Standings(1) +
        // The team event of two rounds: the player's member jumps for Norway.
        "click 190 177; wait-log-count 2 season competition started; sleep 800; " + PlayerJump(2) +
        ToResult(1, 2) + "click 190 907; wait-log sheet round 2 mode 0; sleep 500; " + PlayerJump(3) +
        ToResult(2, 1) + "click 440 909; wait-log export; sleep 500; " + Standings(2) +
        // The season's end, then the save.
        "wait-log SEASONEND; sleep 300; click 190 267; wait-log-count 3 push 16; sleep 500; key 27; "
        "wait-log-count 3 pop 16; sleep 500; click 190 527; sleep 500; text Week 1; sleep 300; key 13; "
        "wait-log season saved; sleep 500; " +
        LeaveAndQuit();
    {
        Process game(Game(), user, "game",
                     {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", play}});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(hvr4test::WaitKeepingScreenshots(
                      game, log, "team-season",
                      {{"push 10", "team-selection"},
                       {"season competition started (team)", "team-start-list"},
                       {"show competition jump", "team-jump", std::chrono::milliseconds(4500)},
                       {"sheet round 2 mode 2", "team-result"},
                       {"standings page", "nations-standings"},
                       {"season saved", "saved"}}),
                  0);
        EXPECT_EQ(game.Err(), "");
    }
    const std::string first = ReadAll(log);
    {
        // The start list the team screen wrote when it was left.
        hvr4test::UserFilesScope files(user, ProgramFolder());
        CMTeamStartList composed;
        composed.Load(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Team Start List.xml");
        ASSERT_EQ(composed.GetCount(), 3u) << first;
        EXPECT_EQ(WideToUtf8(composed.Get(0)) + WideToUtf8(composed.Get(1)) + WideToUtf8(composed.Get(2)),
                  "NORFINSWE");
    }
    for (const char* step :
         {"push 10", "pop 10", "season competition started (team)", "season competition finished (team)",
          "season saved Week 1", "season left", "quit"})
        EXPECT_NE(first.find(step), std::string::npos) << step << " in\n" << first;
    // Twelve jumps in the individual event and in each team round, the
    // player's one of them each time.
    EXPECT_EQ(Count(first, std::regex("jump recorded round 1 ")), 24u) << first;
    EXPECT_EQ(Count(first, std::regex("jump recorded round 2 ")), 12u) << first;
    EXPECT_EQ(Count(first, std::regex("jump recorded round [12] [^\\n]* human")), 3u) << first;
    // The team event ends on the nations cup's page: three nations.
    const size_t teamStart = first.find("season competition started (team)");
    ASSERT_NE(teamStart, std::string::npos);
    const std::string after = first.substr(teamStart);
    const std::string shown = after.substr(0, after.find("pop 16"));
    EXPECT_TRUE(std::regex_search(shown, std::regex("standings page [^\\n]*ations standings"))) << shown;
    const std::string nations = LastRows(shown, "");
    EXPECT_EQ(std::count(nations.begin(), nations.end(), '\n'), 3) << after;
    for (const char* code : {"NOR", "FIN", "SWE"})
        EXPECT_NE(nations.find(code), std::string::npos) << code << "\n" << nations;

    // The team report: each team's line with its total as the sheet had it,
    // and the player's jumper among the members.
    std::smatch exported;
    ASSERT_TRUE(std::regex_search(after, exported, std::regex("export ([^\\n]+)"))) << after;
    const fs::path report = user.Documents() / "Hovarin" / "Stats" / exported[1].str();
    std::ifstream in(report, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty()) << report;
    const std::string name = m_player.substr(0, m_player.rfind('-'));
    EXPECT_NE(text.find(name), std::string::npos) << text;
    // Every member's distance in the log is in the report.
    const std::regex recorded("jump recorded round [12] ([^\\n]*) (-?[0-9.]+) (-?[0-9.]+) (cpu|human)");
    size_t members = 0;
    for (auto it = std::sregex_iterator(after.begin(), after.end(), recorded); it != std::sregex_iterator();
         ++it)
    {
        ++members;
        // The report shows the distance as the sheet does: to the
        // centimetre, or floored to the half metre when the settings say so.
        const double distance = std::stod((*it)[2].str());
        char half[32];
        std::snprintf(half, sizeof half, "%.1f m", std::floor((distance + 0.005) * 2.0) / 2.0);
        EXPECT_NE(text.find((*it)[1].str()), std::string::npos) << (*it)[1].str() << "\n" << text;
        EXPECT_TRUE(text.find((*it)[2].str() + " m") != std::string::npos ||
                    text.find(half) != std::string::npos)
            << (*it)[2].str() << "\n"
            << text;
    }
    EXPECT_EQ(members, 24u) << after;

    // The season's end shows the world cup's standings: the twelve.
    const std::string rows = LastRows(first, "");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 12) << first;

    // The save holds the season's runtime files and folders.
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
    EXPECT_EQ(files.size(), 9u);
    EXPECT_EQ(folders, 4u);
    for (const char* file : {"Standings.xml", "Individual Results.xml", "Calendar.xml", "Player Map.xml"})
        EXPECT_NE(std::find(files.begin(), files.end(), file), files.end()) << file;

    fs::remove(log);
    const std::string load =
        Start() +
        "click 190 497; sleep 500; text Week 1; sleep 300; key 13; "
        "wait-log season show; wait-log SEASONEND; sleep 500; click 190 267; wait-log push 16; "
        "sleep 500; key 27; wait-log pop 16; sleep 300; " +
        LeaveAndQuit();
    {
        Process game(Game(), user, "game",
                     {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", load}});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(), 0);
        EXPECT_EQ(game.Err(), "");
    }
    const std::string second = ReadAll(log);
    EXPECT_NE(second.find("season load"), std::string::npos) << second;
    EXPECT_EQ(LastRows(second, ""), rows) << second;
}

// The season a new player finds: the home set up as ./play sets it up (the
// sample custom hill with its CPU table, the roster's season), a new season
// started on the screens and continued through its first two competitions
// to its first team event, which plays to the nations cup's standings. The
// player's jumper is left to the computer, so that the script does not
// depend on where his jumps land (the tests above play the player's jumps).
TEST_F(OfflineCupProcess, TheShippedSeasonPlaysThroughItsFirstTeamEvent)
{
    UserFolders user;
    WriteDefaultSettings(user);
    const std::string tools = hvr4test::BuildDir() + "/tools/";
    const char* source = std::getenv("HVR4_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::map<std::string, std::string> quiet = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    {
        // The tools run from the program folder, as ./play runs them.
        const jumpertest::ProgramFolderScope folder(ProgramFolder());
        Process hill(tools + "hvr4-sample-hill", user, "sample-hill", quiet,
                     {std::string(source) + "/data/custom-hills/Harjuvaara-HS104-FIN.xml",
                      hvr4test::BuildDir() + "/sample-hill/Harjuvaara-HS104-FIN.cpu"});
        ASSERT_TRUE(hill.Started());
        ASSERT_EQ(hill.Wait(), 0) << hill.Err();
        Process seed(tools + "hvr4-season-seed", user, "season-seed", quiet, {SeasonSet().string()});
        ASSERT_TRUE(seed.Started());
        ASSERT_EQ(seed.Wait(), 0) << seed.Err();
    }
    const fs::path hovarin = user.Documents() / "Hovarin";
    ASSERT_TRUE(fs::exists(hovarin / "Custom Hills" / "Harjuvaara-HS104-FIN.xml"));
    ASSERT_EQ(std::distance(fs::directory_iterator(hovarin / "Custom Hills AI"), fs::directory_iterator()),
              1);
    ASSERT_TRUE(fs::remove(hovarin / "Offline Game" / "Player Map.xml"));
    CMCalendar calendar;
    {
        hvr4test::UserFilesScope files(user, ProgramFolder());
        calendar.Load(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml");
    }
    ASSERT_GE(calendar.GetCount(), 3u);
    ASSERT_EQ(calendar.GetEntry(0)->GetSettings().GetType(), CMCompetitionSettings::kIndividual);
    ASSERT_EQ(calendar.GetEntry(1)->GetSettings().GetType(), CMCompetitionSettings::kIndividual);
    ASSERT_EQ(calendar.GetEntry(2)->GetSettings().GetType(), CMCompetitionSettings::kTeam);

    const fs::path log = user.Scratch() / "screens.log";
    // The CPU delay to 0 on the settings screen, a new season, then each
    // competition continued on its sheets to its standings and back.
    std::string script = Start() +
                         "click 190 417; wait-log push 7; sleep 800; click 52 338; sleep 500; click 190 909; "
                         "wait-log pop 7; sleep 300; click 190 177; wait-log season show; sleep 800; ";
    for (int k = 1; k <= 3; ++k)
    {
        const std::string n = std::to_string(k) + " ";
        script += "click 190 177; wait-log-count " + n + "season competition started; sleep 800; " +
                  "click-until-log-count " + n + "190 907 competition end; wait-log-count " + n +
                  "standings pages; sleep 800; click 190 909; wait-log-count " + n + "pop 16; sleep 500; ";
    }
    script += LeaveAndQuit();
    {
        Process game(Game(), user, "game",
                     {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(
            hvr4test::WaitKeepingScreenshots(game, log, "shipped-season",
                                             {{"season show", "season"},
                                              {"season competition started (team)", "team-event"},
                                              {"season competition finished (team)", "nations-standings"}}),
            0);
        EXPECT_EQ(game.Err(), "");
    }
    const std::string screens = ReadAll(log);
    // The season screen let every one of them start.
    EXPECT_EQ(screens.find("season check"), std::string::npos) << screens;
    EXPECT_EQ(Count(screens, std::regex("season competition finished")), 3u) << screens;
    EXPECT_EQ(Count(screens, std::regex("season competition finished \\(team\\)")), 1u) << screens;
    EXPECT_EQ(screens.find(" human"), std::string::npos) << screens;
    // The team event: every nation's four in both rounds' first group at
    // least, and its end on the nations cup's page with all sixteen nations.
    const size_t teamStart = screens.find("season competition started (team)");
    ASSERT_NE(teamStart, std::string::npos) << screens;
    const std::string after = screens.substr(teamStart);
    EXPECT_GE(Count(after, std::regex("jump recorded round 1 ")), 64u) << after;
    const std::string shown = after.substr(0, after.find("pop 16"));
    EXPECT_TRUE(std::regex_search(shown, std::regex("standings page [^\\n]*ations standings"))) << shown;
    const std::string nations = LastRows(shown, "");
    EXPECT_EQ(std::count(nations.begin(), nations.end(), '\n'), 16) << shown;
}

TEST_F(OfflineCupProcess, ASaveNameTheLoadListWouldNotShowIsRefusedBeforeAnythingIsWritten)
{
    UserFolders user;
    WriteIndividualSeason(user);
    const fs::path log = user.Scratch() / "screens.log";
    // Save season as ".hidden", then as "../Teams" (stored "..~1Teams"):
    // each time the note, closed with OK; Ctrl+A and a name the list shows.
    const std::string script =
        Start() +
        "click 190 177; wait-log season show; sleep 800; click 190 527; sleep 500; text .hidden; "
        "sleep 300; key 13; wait-log season save name refused .hidden; sleep 500; key 13; sleep 300; "
        "key 65 2; text ../Teams; sleep 300; key 13; wait-log season save name refused ../Teams; "
        "sleep 500; key 13; sleep 300; key 65 2; text Shown; sleep 300; key 13; "
        "wait-log season saved Shown; sleep 500; " +
        LeaveAndQuit();
    {
        Process game(Game(), user, "game",
                     {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(hvr4test::WaitKeepingScreenshots(game, log, "hidden-save-name",
                                                   {{"season save name refused .hidden", "refused"}}),
                  0);
        EXPECT_EQ(game.Err(), "");
    }
    const std::string shown = ReadAll(log);
    for (const char* step : {"season save name refused .hidden", "season save name refused ../Teams",
                             "season saved Shown", "season left", "quit"})
        EXPECT_NE(shown.find(step), std::string::npos) << step << " in\n" << shown;
    // Only the name the list shows was written; nothing failed on the way.
    EXPECT_EQ(shown.find("season failure"), std::string::npos) << shown;
    std::vector<std::string> saves;
    for (const auto& entry : fs::directory_iterator(user.Documents() / "Hovarin" / "Save Game"))
        saves.push_back(entry.path().filename().string());
    EXPECT_EQ(saves, std::vector<std::string>{"Shown"});
}

TEST_F(OfflineCupProcess, ATeamMemberWhoseFileIsAwayStaysInHisTeam)
{
    UserFolders user;
    // The start list NOR, FIN, SWE.
    WriteTeamSeason(user);
    const fs::path hovarin = user.Documents() / "Hovarin";
    std::string member;
    {
        hvr4test::UserFilesScope files(user, ProgramFolder());
        CMTeam finland(false);
        finland.Load(GetDocumentsPath(u"Hovarin\\Teams", true) + u"FIN.xml");
        member = WideToUtf8(finland.GetMember(1)) + ".xml";
    }
    const fs::path teamFile = hovarin / "Teams" / "FIN.xml";
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(teamFile, stamp);
    const std::string teamBytes = ReadAll(teamFile);
    const fs::path log = user.Scratch() / "screens.log";
    // The team screen until the second member of Finland (the start list's
    // second entry) shows missing; his team opened and left with BACK; the
    // test's word that his file is back and his cell shows it; then a new
    // season and its team event.
    const std::string script =
        Start() + "click 190 337; wait-log push 10; wait-log team cells FIN cpu missing cpu cpu; sleep 800; "
                  "click 850 242; wait-log push 12; sleep 800; click 190 909; wait-log pop 12; "
                  "wait-log test: the marker follows; sleep 300; click 190 909; wait-log pop 10; sleep 300; "
                  "click 190 177; wait-log season show; sleep 800; click 190 177";
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    ASSERT_TRUE(hvr4test::WaitForLog(log, "push 10", limit)) << ReadAll(log);
    // The player tidies the folder.
    const fs::path aside = hovarin / member;
    fs::rename(hovarin / "Ski Jumpers" / member, aside);
    ASSERT_TRUE(hvr4test::WaitForLog(log, "pop 12", limit)) << ReadAll(log);
    // BACK without a change left the team file alone.
    EXPECT_EQ(ReadAll(teamFile), teamBytes);
    EXPECT_EQ(fs::last_write_time(teamFile), stamp);
    const size_t back = ReadAll(log).size();
    fs::rename(aside, hovarin / "Ski Jumpers" / member);
    // The folder is read again within seconds of the change.
    if (!hvr4test::WaitForLog(log, "team cells FIN cpu cpu cpu cpu", limit, back))
    {
        ADD_FAILURE() << "the marker stayed red:\n" << ReadAll(log);
        Stop(game);
        return;
    }
    std::ofstream(log, std::ios::app) << "test: the marker follows\n";
    // The season's answer to the team event: "season check" and its refusal,
    // or "season continue request" and the event.
    ASSERT_TRUE(hvr4test::WaitForLog(log, "season show", limit)) << ReadAll(log);
    const bool answered = hvr4test::WaitForLog(log, "season c", limit, ReadAll(log).find("season show"));
    const bool started = answered && ReadAll(log).find("season check") == std::string::npos &&
                         hvr4test::WaitForLog(log, "season competition started (team)", limit);
    EXPECT_EQ(Stop(game), 0);
    const std::string screens = ReadAll(log);
    EXPECT_TRUE(started) << screens;
    EXPECT_EQ(game.Err(), "");
    EXPECT_EQ(ReadAll(teamFile), teamBytes);
}

TEST_F(OfflineCupProcess, AStartListEntryWhoseFileIsAwayStaysOnItsStartList)
{
    UserFolders user;
    // The twelve on the individual start list, NOR, FIN, SWE on the team's.
    WriteTeamSeason(user);
    const fs::path hovarin = user.Documents() / "Hovarin";
    const fs::path setUp = hovarin / "Offline Game";
    const std::string jumper = StartListJumper(user, 2);
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(48);
    const fs::path jumpers = setUp / "Individual Start List.xml";
    const fs::path teams = setUp / "Team Start List.xml";
    fs::last_write_time(jumpers, stamp);
    fs::last_write_time(teams, stamp);
    const std::string jumpersBytes = ReadAll(jumpers);
    const std::string teamsBytes = ReadAll(teams);
    const fs::path log = user.Scratch() / "screens.log";
    // The participants while the test takes a jumper's file away and brings
    // it back, then BACK; the team selection while Finland's file is away,
    // and BACK; once it is back, the team selection again and the season's
    // team event.
    const std::string script =
        Start() + "click 190 297; wait-log push 5; wait-log start list entry missing " + jumper +
        "; wait-log start list entry back " + jumper +
        "; sleep 500; click 190 909; wait-log pop 5; sleep 300; "
        "click 190 337; wait-log push 10; wait-log start list entry missing FIN; sleep 500; "
        "click 190 909; wait-log pop 10; wait-log test: Finland is back; sleep 300; "
        "click 190 337; wait-log-count 2 push 10; sleep 800; click 190 909; wait-log-count 2 pop 10; "
        "sleep 300; click 190 177; wait-log season show; sleep 800; click 190 177";
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    const auto away = [&](const fs::path& file, const fs::path& aside, const std::string& shown)
    {
        fs::rename(file, aside);
        return hvr4test::WaitForLog(log, "start list entry missing " + shown, limit);
    };
    const fs::path jumperFile = hovarin / "Ski Jumpers" / (jumper + ".xml");
    ASSERT_TRUE(hvr4test::WaitForLog(log, "push 5", limit)) << ReadAll(log);
    if (!away(jumperFile, hovarin / (jumper + ".xml"), jumper))
    {
        ADD_FAILURE() << "the participant was not shown missing:\n" << ReadAll(log);
        Stop(game);
        return;
    }
    fs::rename(hovarin / (jumper + ".xml"), jumperFile);
    ASSERT_TRUE(hvr4test::WaitForLog(log, "pop 5", limit)) << ReadAll(log);
    // BACK without a change left the start list alone.
    EXPECT_EQ(ReadAll(jumpers), jumpersBytes);
    EXPECT_EQ(fs::last_write_time(jumpers), stamp);

    const fs::path finland = hovarin / "Teams" / "FIN.xml";
    ASSERT_TRUE(hvr4test::WaitForLog(log, "push 10", limit)) << ReadAll(log);
    if (!away(finland, hovarin / "FIN.xml", "FIN"))
    {
        ADD_FAILURE() << "the team was not shown missing:\n" << ReadAll(log);
        Stop(game);
        return;
    }
    ASSERT_TRUE(hvr4test::WaitForLog(log, "pop 10", limit)) << ReadAll(log);
    // Left while the file was away, the team is still on the start list.
    EXPECT_EQ(ReadAll(teams), teamsBytes);
    EXPECT_EQ(fs::last_write_time(teams), stamp);
    fs::rename(hovarin / "FIN.xml", finland);
    std::ofstream(log, std::ios::app) << "test: Finland is back\n";

    // The season takes all three teams, the player's member of Norway
    // among them.
    const bool started = hvr4test::WaitForLog(log, "season competition started (team)", limit);
    EXPECT_EQ(Stop(game), 0);
    const std::string screens = ReadAll(log);
    EXPECT_TRUE(started) << screens;
    EXPECT_EQ(screens.find("season error"), std::string::npos) << screens;
    EXPECT_EQ(game.Err(), "");
    EXPECT_EQ(ReadAll(jumpers), jumpersBytes);
    EXPECT_EQ(ReadAll(teams), teamsBytes);
}

// A running season's ski jumper file cut in half: a click on his name on
// the participants tells why he cannot be opened and ends nothing; he is
// removed from the start list as any other.
TEST_F(OfflineCupProcess, ADamagedParticipantIsToldOnAClickAndRemovedFromTheStartList)
{
    UserFolders user;
    // Hal Aromark first of the twelve on the start list.
    WriteIndividualSeason(user);
    const fs::path runtime = user.Documents() / "Hovarin" / "Runtime";
    const fs::path hal = runtime / "Ski Jumpers" / "Hal Aromark-NOR.xml";
    const fs::path log = user.Scratch() / "screens.log";
    const std::string told =
        "message Could not read the ski jumper Hal Aromark-NOR of the running season: the file is damaged.";
    // The season screen, the test's word that the file is damaged, the
    // participants: his name, the message closed, his remove button, BACK.
    const std::string script =
        Start() +
        "click 190 177; wait-log season show; wait-log test: damaged; sleep 500; click 190 227; "
        "wait-log push 5; sleep 800; click 800 212; wait-log " +
        told + "; sleep 500; key 13; sleep 300; click 1192 212; sleep 300; click 190 909; wait-log pop 5";
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    ASSERT_TRUE(hvr4test::WaitForLog(log, "season show", limit)) << ReadAll(log);
    const std::string whole = ReadAll(hal);
    const std::string cut = whole.substr(0, whole.size() / 2);
    hvr4test::WriteAll(hal, cut);
    std::ofstream(log, std::ios::app) << "test: damaged\n";
    const bool back = hvr4test::WaitForLog(log, "pop 5", limit);
    EXPECT_EQ(Stop(game), 0);
    const std::string screens = ReadAll(log);
    ASSERT_TRUE(back) << screens;
    EXPECT_NE(screens.find(told + "\n"), std::string::npos) << screens;
    EXPECT_EQ(screens.find("push 8"), std::string::npos) << screens;
    EXPECT_EQ(game.Err(), "");
    EXPECT_EQ(ReadAll(hal), cut);
    hvr4test::UserFilesScope files(user, ProgramFolder());
    CMIndividualStartList list;
    list.Load(GetDocumentsPath(u"Hovarin\\Runtime", true) + u"Individual Start List.xml");
    ASSERT_EQ(list.GetCount(), 11u);
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        EXPECT_NE(list.Get(i), u"Hal Aromark-NOR");
}

TEST_F(OfflineCupProcess, ASaveWithADamagedTeamFileIsRefusedBeforeTheRunningSeasonChanges)
{
    UserFolders user;
    WriteTeamSeason(user);
    const fs::path hovarin = user.Documents() / "Hovarin";
    const fs::path log = user.Scratch() / "screens.log";
    // A new season saved as "Week"; once the test has made "BadTeam" of it
    // with Finland's file cut in half, the season screen loads "BadTeam":
    // the message, OK, and the season is left and the game quit.
    const std::string script = Start() + ShowAndSave("Week") +
                               "wait-log test: the save is damaged; sleep 1500; " + Load("BadTeam") +
                               "wait-log season error; sleep 500; key 13; sleep 300; " + LeaveAndQuit();
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    ASSERT_TRUE(hvr4test::WaitForLog(log, "season saved Week", limit)) << ReadAll(log);
    std::string whole;
    MakeSave(user, "Week", "BadTeam",
             [&whole](const fs::path& made)
             {
                 whole = ReadAll(made / "Teams" / "FIN.xml");
                 hvr4test::WriteAll(made / "Teams" / "FIN.xml", whole.substr(0, whole.size() / 2));
             });
    ASSERT_FALSE(whole.empty());
    // The running season, as a load that fails must leave it.
    const std::map<std::string, std::string> runtime = Files(hovarin / "Runtime");
    std::ofstream(log, std::ios::app) << "test: the save is damaged\n";
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    // The message names the save and its file as the player knows them,
    // where the file lies and that the running season stays.
    EXPECT_TRUE(std::regex_search(
        screens, std::regex("season error The saved season \"BadTeam\" cannot be loaded: its file of team "
                            "Finland \\(FIN\\) cannot be read\\.\\n[^\\n]*Save Game/BadTeam/Teams/FIN\\.xml\\n"
                            "The running season is unchanged\\.\\n")))
        << screens;
    EXPECT_EQ(screens.find("season loaded"), std::string::npos) << screens;
    EXPECT_TRUE(Files(hovarin / "Runtime") == runtime) << screens;
    EXPECT_EQ(ReadAll(hovarin / "Save Game" / "BadTeam" / "Teams" / "FIN.xml"),
              whole.substr(0, whole.size() / 2));
}

// A folder where a save should have a jumper's or a team's file: each load
// is refused before the running season changes, the message naming the
// save's entry and saying that a folder stands there.
TEST_F(OfflineCupProcess, ASaveWithAFolderWhereAFileShouldBeIsRefusedBeforeTheRunningSeasonChanges)
{
    UserFolders user;
    WriteTeamSeason(user);
    const fs::path hovarin = user.Documents() / "Hovarin";
    const std::string jumper = StartListJumper(user, 3) + ".xml";
    const fs::path log = user.Scratch() / "screens.log";
    // A new season saved as "Week"; once the test has made two saves of it,
    // each with a folder in a file's place, the season screen loads both:
    // each time the message and OK; then the season is left.
    const std::string script =
        Start() + ShowAndSave("Week") + "wait-log test: the saves are made; sleep 1500; " +
        Load("FolderJumper") + "wait-log-count 1 season error; sleep 500; key 13; sleep 300; " +
        Load("FolderTeam") + "wait-log-count 2 season error; sleep 500; key 13; sleep 300; " + LeaveAndQuit();
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    ASSERT_TRUE(hvr4test::WaitForLog(log, "season saved Week", limit)) << ReadAll(log);
    const std::pair<const char*, fs::path> saves[] = {{"FolderJumper", fs::path("Ski Jumpers") / jumper},
                                                      {"FolderTeam", fs::path("Teams") / "NOR.xml"}};
    for (const auto& [name, entry] : saves)
    {
        MakeSave(user, "Week", name,
                 [&file = entry](const fs::path& made)
                 {
                     EXPECT_TRUE(fs::remove(made / file)) << file;
                     fs::create_directory(made / file);
                 });
    }
    // The running season, as a load that fails must leave it.
    const std::map<std::string, std::string> runtime = Files(hovarin / "Runtime");
    std::ofstream(log, std::ios::app) << "test: the saves are made\n";
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    for (const auto& [name, entry] : saves)
    {
        const std::string shown = "Save Game/" + std::string(name) + "/" + entry.generic_string();
        EXPECT_TRUE(std::regex_search(
            screens, std::regex("season error The saved season \"" + std::string(name) +
                                "\" cannot be loaded: a folder stands where it should have its file of [^\\n]*\\.\\n"
                                "[^\\n]*" +
                                std::regex_replace(shown, std::regex("[.]"), "\\.") +
                                "\\nThe running season is unchanged\\.\\n")))
            << shown << "\n"
            << screens;
        EXPECT_TRUE(fs::is_directory(hovarin / "Save Game" / name / entry));
    }
    EXPECT_EQ(screens.find("season loaded"), std::string::npos) << screens;
    EXPECT_FALSE(std::regex_search(screens, std::regex("season error [^\\n]*\\n[^\\n]*Runtime"))) << screens;
    EXPECT_TRUE(Files(hovarin / "Runtime") == runtime) << screens;
}

// Start-list entries whose file is away: CONTINUE names them and starts
// nothing. A jumper's file moved out of the player's folder before the new
// season; then a team id without a file, which the team start list shows
// missing, under its id.
TEST_F(OfflineCupProcess, StartListEntriesWhoseFileIsAwayAreNamedWhenTheSeasonContinues)
{
    UserFolders user;
    WriteTeamSeason(user);
    const fs::path hovarin = user.Documents() / "Hovarin";
    const fs::path setUp = hovarin / "Offline Game";
    const std::string jumper = StartListJumper(user, 2);
    {
        hvr4test::UserFilesScope files(user, ProgramFolder());
        // The first run holds one individual event.
        CMCalendar calendar;
        const CMCompetitionSettings individual = Individual(false, 1);
        calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, &individual);
        calendar.Save(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml");
    }
    fs::rename(hovarin / "Ski Jumpers" / (jumper + ".xml"), hovarin / (jumper + ".xml"));
    const fs::path log = user.Scratch() / "screens.log";
    const std::string check =
        Start() +
        "click 190 177; wait-log season show; sleep 800; click 190 177; wait-log season check; "
        "sleep 800; key 13; sleep 300; " +
        LeaveAndQuit();
    {
        Process game(Game(), user, "game",
                     {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", check}});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(hvr4test::WaitKeepingScreenshots(
                      game, log, "start-list-entry-away",
                      {{"season check", "jumper-named", std::chrono::milliseconds(500)}}),
                  0);
        EXPECT_EQ(game.Err(), "");
    }
    const std::string first = ReadAll(log);
    EXPECT_NE(first.find("season check WC006M " + jumper + "\n"), std::string::npos) << first;
    EXPECT_EQ(first.find("season competition started"), std::string::npos) << first;
    EXPECT_EQ(first.find("season error"), std::string::npos) << first;

    // The second: a team event, "NOPE" on the team start list.
    fs::rename(hovarin / (jumper + ".xml"), hovarin / "Ski Jumpers" / (jumper + ".xml"));
    {
        hvr4test::UserFilesScope files(user, ProgramFolder());
        CMCalendar calendar;
        const CMCompetitionSettings team = Team();
        calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, &team);
        calendar.Save(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Calendar.xml");
        CMTeamStartList list;
        list.Load(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Team Start List.xml");
        list.Add(u"NOPE");
        list.Save(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Team Start List.xml");
    }
    const std::string teams = ReadAll(setUp / "Team Start List.xml");
    fs::remove(log);
    const std::string teamCheck =
        Start() +
        "click 190 177; wait-log season show; sleep 800; click 190 227; wait-log push 10; "
        "wait-log start list entry missing NOPE; sleep 800; click 190 909; wait-log pop 10; sleep 300; "
        "click 190 177; wait-log season check; sleep 800; key 13; sleep 300; " +
        LeaveAndQuit();
    {
        Process game(Game(), user, "game",
                     {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", teamCheck}});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(hvr4test::WaitKeepingScreenshots(
                      game, log, "start-list-entry-away",
                      {{"start list entry missing NOPE", "team-missing"},
                       {"season check", "team-named", std::chrono::milliseconds(500)}}),
                  0);
        EXPECT_EQ(game.Err(), "");
    }
    const std::string second = ReadAll(log);
    EXPECT_NE(second.find("team cells NOPE missing missing missing missing"), std::string::npos) << second;
    EXPECT_NE(second.find("season check TC006M NOPE\n"), std::string::npos) << second;
    EXPECT_EQ(second.find("season competition started"), std::string::npos) << second;
    // The entry stays where the player put it until he takes it off.
    EXPECT_EQ(ReadAll(setUp / "Team Start List.xml"), teams);
}

// The ways on that CONTINUE's messages name keep the season: a team
// member's file taken from the season, then a team's file cut in half, are
// each named (the team and the member, the team by its id, no path in the
// season's folder); loading the last save, as the messages say, brings
// the season back and its team event starts.
TEST_F(OfflineCupProcess, TheSeasonGoesOnByTheWayOnItsMessagesName)
{
    UserFolders user;
    // One team event, NOR, FIN and SWE on the start list.
    WriteTeamSeason(user);
    const fs::path runtime = user.Documents() / "Hovarin" / "Runtime";
    std::string member;
    {
        hvr4test::UserFilesScope files(user, ProgramFolder());
        CMTeam sweden(false);
        sweden.Load(GetDocumentsPath(u"Hovarin\\Teams", true) + u"SWE.xml");
        member = WideToUtf8(sweden.GetMember(2));
    }
    const fs::path log = user.Scratch() / "screens.log";
    const std::string script =
        Start() + ShowAndSave("Kept") + "wait-log test: a member is away; sleep 800; click 190 177; " +
        "wait-log season check; sleep 800; key 13; sleep 300; " + Load("Kept") +
        "wait-log-count 1 season loaded; sleep 300; wait-log test: a team is damaged; sleep 800; "
        "click 190 177; wait-log season screen error; sleep 800; key 13; sleep 300; " +
        Load("Kept") + "wait-log-count 2 season loaded; sleep 800; click 190 177";
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    ASSERT_TRUE(hvr4test::WaitForLog(log, "season saved Kept", limit)) << ReadAll(log);
    fs::remove(runtime / "Ski Jumpers" / (member + ".xml"));
    std::ofstream(log, std::ios::app) << "test: a member is away\n";
    ASSERT_TRUE(hvr4test::WaitForLog(log, "season loaded", limit)) << ReadAll(log);
    const std::string team = ReadAll(runtime / "Teams" / "FIN.xml");
    hvr4test::WriteAll(runtime / "Teams" / "FIN.xml", team.substr(0, team.size() / 2));
    std::ofstream(log, std::ios::app) << "test: a team is damaged\n";
    const bool started = hvr4test::WaitForLog(log, "season competition started (team)", limit);
    EXPECT_EQ(Stop(game), 0);
    const std::string screens = ReadAll(log);
    EXPECT_TRUE(started) << screens;
    EXPECT_NE(screens.find("season check TC009 SWE (" + member + ")\n"), std::string::npos) << screens;
    EXPECT_NE(screens.find("season screen error The season's file of the team Finland (FIN) cannot be read."),
              std::string::npos)
        << screens;
    EXPECT_FALSE(std::regex_search(screens, std::regex("season (check|screen error)[^\\n]*Runtime")))
        << screens;
    EXPECT_EQ(game.Err(), "");
    // The save brought the season's files back.
    EXPECT_TRUE(fs::is_regular_file(runtime / "Ski Jumpers" / (member + ".xml")));
    EXPECT_EQ(ReadAll(runtime / "Teams" / "FIN.xml"), team);
}

// Two loads, the first of a save without Norway's team file: the team start
// list then shows Norway's members as the loaded season has them, and the
// screen follows the loaded season's folder of teams while it shows.
TEST_F(OfflineCupProcess, AfterASaveWithoutATeamFileTheTeamStartListShowsTheLoadedSeason)
{
    UserFolders user;
    WriteTeamSeason(user);
    const fs::path hovarin = user.Documents() / "Hovarin";
    const fs::path log = user.Scratch() / "screens.log";
    const std::string script =
        Start() + ShowAndSave("Good") + "wait-log test: NoNor is there; sleep 1500; " + Load("NoNor") +
        "wait-log-count 1 season loaded; sleep 800; " + Load("Good") +
        "wait-log-count 2 season loaded; sleep 800; "
        "click 190 227; wait-log push 10; wait-log start list entry back FIN; sleep 500; click 190 909; "
        "wait-log pop 10; sleep 300; " +
        LeaveAndQuit();
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    ASSERT_TRUE(hvr4test::WaitForLog(log, "season saved Good", limit)) << ReadAll(log);
    MakeSave(user, "Good", "NoNor",
             [](const fs::path& made) { EXPECT_TRUE(fs::remove(made / "Teams" / "NOR.xml")); });
    std::ofstream(log, std::ios::app) << "test: NoNor is there\n";
    // While the team start list shows, Finland's file goes and comes back.
    ASSERT_TRUE(hvr4test::WaitForLog(log, "push 10", limit)) << ReadAll(log);
    const fs::path finland = hovarin / "Runtime" / "Teams" / "FIN.xml";
    fs::rename(finland, hovarin / "FIN.xml");
    const bool seen = hvr4test::WaitForLog(log, "start list entry missing FIN", limit);
    fs::rename(hovarin / "FIN.xml", finland);
    if (!seen)
    {
        ADD_FAILURE() << "Finland's file went unseen:\n" << ReadAll(log);
        Stop(game);
        return;
    }
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    const size_t pushed = screens.find("push 10");
    const size_t away = screens.find("start list entry missing FIN");
    ASSERT_LT(pushed, away) << screens;
    // Norway's cells as the screen showed them before Finland's file went.
    const std::string shown = screens.substr(pushed, away - pushed);
    EXPECT_NE(shown.find("team cells NOR "), std::string::npos) << screens;
    EXPECT_FALSE(std::regex_search(shown, std::regex("team cells NOR [^\\n]*missing"))) << screens;
    EXPECT_EQ(shown.find("start list entry missing NOR"), std::string::npos) << screens;
}

} // namespace

namespace
{

// Waits until the screen log holds the text `count` times.
bool WaitForLogCount(const fs::path& log, const std::string& text, size_t count, std::chrono::seconds limit)
{
    size_t from = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (!hvr4test::WaitForLog(log, text, limit, from))
            return false;
        from = ReadAll(log).find(text, from) + text.size();
    }
    return true;
}

// Seasons whose files go away, are damaged or stand in the way while the
// game runs or between runs: what was played is never played again, lost or
// written over, the player is told which file and how, and the season goes
// on once the file is mended. The computer jumps for everybody; each event
// has one round.
class SeasonFilesProcess : public OfflineCupProcess
{
protected:
    // A season of `count` individual events; the first counts for the cup
    // "Four Hills" when `cup` is set.
    void WriteCpuSeason(const UserFolders& user, int count, bool cup)
    {
        WriteDefaultSettings(user);
        CMCalendar calendar;
        CMCompetitionSettings first = Individual(false, 1);
        if (cup)
            first.AddCup(u"Four Hills");
        const CMCompetitionSettings plain = Individual(false, 1);
        for (int i = 0; i < count; ++i)
            calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, i == 0 ? &first : &plain);
        WriteSetUp(user, calendar, true, 0, false);
        const fs::path hovarin = user.Documents() / "Hovarin";
        fs::create_directories(hovarin / "Cups");
        fs::copy_file(SeasonSet() / "Cups" / "Four Hills.xml", hovarin / "Cups" / "Four Hills.xml");
        ASSERT_TRUE(fs::remove(hovarin / "Offline Game" / "Player Map.xml"));
    }

    // CONTINUE and competition k played to its standings, back on the
    // season screen.
    static std::string Competition(int k)
    {
        const std::string n = std::to_string(k) + " ";
        return "click 190 177; wait-log-count " + n + "season competition started; sleep 800; " +
               "click-until-log-count " + n + "190 907 competition end; wait-log-count " + n +
               "standings pages; sleep 800; click 190 909; wait-log-count " + n + "pop 16; sleep 500; ";
    }

    // The season left with ABORT, back in the main menu for the `n`-th time.
    static std::string Leave(int n)
    {
        return "click 190 909; wait-log-count " + std::to_string(n - 1) +
               " season abort question; sleep 300; key 13; wait-log-count " + std::to_string(n - 1) +
               " season left; wait-log-count " + std::to_string(n) + " push 0; sleep 500; ";
    }

    // The season saved as `name` from the season screen.
    static std::string SaveAs(const std::string& name)
    {
        return "click 190 527; sleep 500; text " + name + "; sleep 300; key 13; wait-log season saved " + name +
               "; sleep 500; ";
    }

    // The season saved again over the save `name`, the question answered
    // yes; the season screen waits for what follows.
    static std::string SaveOver(const std::string& name)
    {
        return "click 190 527; sleep 500; key 65 2; text " + name + "; sleep 300; key 13; sleep 800; key 13; ";
    }

    // CONTINUE refused for the `n`-th time, its message closed.
    static std::string Refused(int n)
    {
        return "click 190 177; wait-log-count " + std::to_string(n) + " season error; sleep 500; key 13; sleep 300; ";
    }

    static void Note(const fs::path& log, const std::string& text)
    {
        std::ofstream(log, std::ios::app) << "test: " << text << "\n";
    }

    // Every jumper of the individual results holds `places` places.
    static void ExpectPlaces(const UserFolders& user, size_t places)
    {
        hvr4test::UserFilesScope files(user, ProgramFolder());
        CMRankingHistory history(true);
        history.Load(GetDocumentsPath(u"Hovarin\\Runtime", true) + u"Individual Results.xml");
        ASSERT_EQ(history.GetRankings().size(), 12u);
        for (const auto& [id, held] : history.GetRankings())
            EXPECT_EQ(held.size(), places) << WideToUtf8(id);
    }
};

// The standings deleted after a competition, the season left and continued
// from the offline cup menu: the season is told that its standings are
// missing and CONTINUE plays nothing; brought back, the season goes on with
// the second competition and nothing of the first is lost.
TEST_F(SeasonFilesProcess, TheStandingsDeletedAreToldMissingAndTheSeasonGoesOnOnceTheyAreBack)
{
    UserFolders user;
    WriteCpuSeason(user, 2, false);
    const fs::path runtime = user.Documents() / "Hovarin" / "Runtime";
    const fs::path log = user.Scratch() / "screens.log";
    const std::string script =
        Start() + "click 190 177; wait-log season show; sleep 800; " + Competition(1) + Leave(2) +
        "wait-log test: standings away; click 190 177; wait-log-count 2 push 1; sleep 500; click 190 457; "
        "wait-log-count 2 season show; wait-log-count 1 season error; sleep 500; key 13; sleep 300; " +
        Refused(2) + "wait-log test: standings back; sleep 300; " + Competition(2) + Leave(3) +
        "click 190 909; sleep 300; key 13";
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    const auto stop = [&](const std::string& why)
    {
        ADD_FAILURE() << why << "\n" << ReadAll(log);
        Stop(game);
    };
    if (!WaitForLogCount(log, "push 0", 2, limit))
        return stop("the first competition was not played");
    const std::string standings = ReadAll(runtime / "Standings.xml");
    const std::string results = ReadAll(runtime / "Individual Results.xml");
    fs::rename(runtime / "Standings.xml", user.Scratch() / "Standings.xml");
    Note(log, "standings away");
    if (!WaitForLogCount(log, "season error", 2, limit))
        return stop("CONTINUE was not refused");
    // Nothing was played or written meanwhile.
    EXPECT_FALSE(fs::exists(runtime / "Standings.xml"));
    EXPECT_EQ(ReadAll(runtime / "Individual Results.xml"), results);
    fs::rename(user.Scratch() / "Standings.xml", runtime / "Standings.xml");
    Note(log, "standings back");
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");

    const std::string screens = ReadAll(log);
    EXPECT_EQ(Count(screens, std::regex("season error A file of the season is missing: the standings\\.\n")), 2u)
        << screens;
    EXPECT_EQ(Count(screens, std::regex("season competition started")), 2u) << screens;
    EXPECT_GT(screens.rfind("season competition started"), screens.find("test: standings back")) << screens;
    EXPECT_NE(ReadAll(runtime / "Standings.xml").find("competed=\"2\""), std::string::npos);
    EXPECT_NE(standings.find("competed=\"1\""), std::string::npos);
    ExpectPlaces(user, 2);
}

// The cup's file away for two seconds while the season screen shows, then
// the next competition (not one of the cup's): the cup's standings are
// written as they were.
TEST_F(SeasonFilesProcess, ACupFileAwayForTwoSecondsKeepsItsStandings)
{
    UserFolders user;
    WriteCpuSeason(user, 2, true);
    const fs::path runtime = user.Documents() / "Hovarin" / "Runtime";
    const fs::path log = user.Scratch() / "screens.log";
    const std::string script = Start() + "click 190 177; wait-log season show; sleep 800; " + Competition(1) +
                               "wait-log test: cup back; sleep 500; " + Competition(2) + Leave(2) +
                               "click 190 909; sleep 300; key 13";
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    const auto stop = [&](const std::string& why)
    {
        ADD_FAILURE() << why << "\n" << ReadAll(log);
        Stop(game);
    };
    if (!hvr4test::WaitForLog(log, "pop 16", limit))
        return stop("the first competition was not played");
    // The cup's element of the standings, up to its end.
    const auto cupElement = [](const std::string& standings)
    {
        const size_t at = standings.find("name=\"Four Hills\"");
        return at == std::string::npos ? std::string() : standings.substr(at, standings.find("</cup>", at) - at);
    };
    const std::string held = cupElement(ReadAll(runtime / "Standings.xml"));
    ASSERT_EQ(Count(held, std::regex("<entrant ")), 12u) << held;
    const fs::path cup = runtime / "Cups" / "Four Hills.xml";
    size_t from = ReadAll(log).size();
    fs::rename(cup, user.Scratch() / "Four Hills.xml");
    if (!hvr4test::WaitForLog(log, "season cups read", limit, from))
        return stop("the cup's going was not seen");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    from = ReadAll(log).size();
    fs::rename(user.Scratch() / "Four Hills.xml", cup);
    if (!hvr4test::WaitForLog(log, "season cups read", limit, from))
        return stop("the cup's return was not seen");
    Note(log, "cup back");
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    const std::string after = ReadAll(runtime / "Standings.xml");
    EXPECT_NE(after.find("competed=\"2\""), std::string::npos) << after;
    EXPECT_EQ(cupElement(after), held);
}

// The standings a folder, then a pipe, at CONTINUE: the start stops before
// any jump, naming the standings and what stands in their place. Mended,
// the competition is played; a folder put in the standings' place while it
// runs keeps the finished competition, also aside on disk as the box says,
// the player is asked to try again, and once the folder is gone the try
// saves it.
TEST_F(SeasonFilesProcess, TheStandingsAFolderOrAPipeStopTheStartAndAFinishedCompetitionWaitsForThem)
{
    UserFolders user;
    WriteCpuSeason(user, 1, false);
    const fs::path runtime = user.Documents() / "Hovarin" / "Runtime";
    const fs::path log = user.Scratch() / "screens.log";
    const std::string script =
        Start() + "click 190 177; wait-log season show; sleep 800; wait-log test: folder; sleep 300; " +
        Refused(1) + "wait-log test: pipe; sleep 300; " + Refused(2) +
        "wait-log test: mended; sleep 300; click 190 177; wait-log season competition started; "
        "wait-log test: folder while it runs; sleep 800; click-until-log-count 1 190 907 competition end; wait-log season results not saved; "
        "wait-log test: cleared; sleep 500; key 13; wait-log season results saved; wait-log standings pages; "
        "sleep 800; click 190 909; wait-log pop 16; sleep 500; " +
        Leave(2) + "click 190 909; sleep 300; key 13";
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    const auto stop = [&](const std::string& why)
    {
        ADD_FAILURE() << why << "\n" << ReadAll(log);
        Stop(game);
    };
    if (!hvr4test::WaitForLog(log, "season show", limit))
        return stop("the season did not show");
    const fs::path standings = runtime / "Standings.xml";
    const std::string empty = ReadAll(standings);
    fs::remove(standings);
    fs::create_directory(standings);
    Note(log, "folder");
    if (!WaitForLogCount(log, "season error", 1, limit))
        return stop("the folder did not stop the start");
    fs::remove(standings);
    ASSERT_TRUE(hvr4test::MakePipe(standings));
    Note(log, "pipe");
    if (!WaitForLogCount(log, "season error", 2, limit))
        return stop("the pipe did not stop the start");
    fs::remove(standings);
    hvr4test::WriteAll(standings, empty);
    Note(log, "mended");
    if (!hvr4test::WaitForLog(log, "season competition started", limit))
        return stop("the mended season did not start");
    fs::remove(standings);
    fs::create_directory(standings);
    Note(log, "folder while it runs");
    if (!hvr4test::WaitForLog(log, "season results not saved", limit))
        return stop("the finished competition was not kept");
    const fs::path kept = user.Documents() / "Hovarin" / "Unsaved Competition.xml";
    EXPECT_TRUE(fs::is_regular_file(kept));
    fs::remove(standings);
    Note(log, "cleared");
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");

    const std::string screens = ReadAll(log);
    EXPECT_NE(screens.find("season results not saved The competition is over, but its results could not be saved "
                           "in the season yet. They are kept aside on disk"),
              std::string::npos)
        << screens;
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_NE(screens.find("season error A folder stands where the season keeps the standings.\n"),
              std::string::npos)
        << screens;
    EXPECT_NE(screens.find("season error Something that is not a file stands where the season keeps the "
                           "standings.\n"),
              std::string::npos)
        << screens;
    EXPECT_EQ(screens.find("cannot be read"), std::string::npos) << screens;
    EXPECT_EQ(Count(screens, std::regex("season competition started")), 1u) << screens;
    EXPECT_LT(screens.find("test: mended"), screens.find("season competition started")) << screens;
    EXPECT_NE(ReadAll(standings).find("competed=\"1\""), std::string::npos);
    ExpectPlaces(user, 1);
}

// With the game closed, the results of the individual competitions deleted
// after a competition: the continued season says so and plays nothing until
// the file is back, then the second competition is added to the first.
TEST_F(SeasonFilesProcess, AResultsFileDeletedWithTheGameClosedIsToldAndNothingIsPlayedUntilItIsBack)
{
    UserFolders user;
    WriteCpuSeason(user, 2, false);
    const fs::path runtime = user.Documents() / "Hovarin" / "Runtime";
    const fs::path results = runtime / "Individual Results.xml";
    {
        const fs::path log = user.Scratch() / "first.log";
        const std::string script = Start() + "click 190 177; wait-log season show; sleep 800; " + Competition(1) +
                                   LeaveAndQuit();
        Process game(Game(), user, "game",
                     {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
        ASSERT_TRUE(game.Started());
        ASSERT_EQ(game.Wait(), 0) << ReadAll(log);
    }
    fs::rename(results, user.Scratch() / "Individual Results.xml");
    const fs::path log = user.Scratch() / "screens.log";
    const std::string script =
        Start() + "click 190 457; wait-log season show; wait-log season error; sleep 500; key 13; sleep 300; " +
        Refused(2) + "wait-log test: results back; sleep 300; " + Competition(1) + LeaveAndQuit();
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    if (!WaitForLogCount(log, "season error", 2, limit))
    {
        ADD_FAILURE() << "CONTINUE was not refused\n" << ReadAll(log);
        Stop(game);
        return;
    }
    EXPECT_FALSE(fs::exists(results));
    fs::rename(user.Scratch() / "Individual Results.xml", results);
    Note(log, "results back");
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    EXPECT_EQ(Count(screens, std::regex("season error A file of the season is missing: the results of the "
                                        "individual competitions\\.\n")),
              2u)
        << screens;
    EXPECT_EQ(Count(screens, std::regex("season competition started")), 1u) << screens;
    EXPECT_NE(ReadAll(runtime / "Standings.xml").find("competed=\"2\""), std::string::npos);
    ExpectPlaces(user, 2);
}

// After a competition the season is saved as "Good"; then, each in turn,
// the results cut, the standings cut and the standings deleted while the
// game runs: saving over "Good" is refused naming the file, and "Good" stays
// as it was; no copy is left beside the saves.
TEST_F(SeasonFilesProcess, ASaveWhileAFileIsDamagedIsRefusedAndTheGoodSaveIsKept)
{
    UserFolders user;
    WriteCpuSeason(user, 2, false);
    const fs::path hovarin = user.Documents() / "Hovarin";
    const fs::path runtime = hovarin / "Runtime";
    const fs::path log = user.Scratch() / "screens.log";
    std::string script = Start() + "click 190 177; wait-log season show; sleep 800; " + Competition(1) + SaveAs("Good");
    for (int i = 1; i <= 3; ++i)
        script += "wait-log test: damaged " + std::to_string(i) + "; sleep 500; " + SaveOver("Good") + "wait-log-count " + std::to_string(i) +
                  " season failure text; sleep 500; key 13; sleep 300; wait-log test: mended " + std::to_string(i) +
                  "; sleep 800; ";
    script += LeaveAndQuit();
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    const auto stop = [&](const std::string& why)
    {
        ADD_FAILURE() << why << "\n" << ReadAll(log);
        Stop(game);
    };
    if (!hvr4test::WaitForLog(log, "season saved Good", limit))
        return stop("the season was not saved");
    const fs::path good = hovarin / "Save Game" / "Good";
    const std::map<std::string, std::string> saved = Files(good);
    const struct
    {
        const char* file;
        bool deleted;
    } cases[] = {{"Individual Results.xml", false}, {"Standings.xml", false}, {"Standings.xml", true}};
    for (int i = 0; i < 3; ++i)
    {
        const fs::path path = runtime / cases[i].file;
        const std::string bytes = ReadAll(path);
        if (cases[i].deleted)
            fs::remove(path);
        else
            hvr4test::WriteAll(path, bytes.substr(0, bytes.size() / 2));
        Note(log, "damaged " + std::to_string(i + 1));
        if (!WaitForLogCount(log, "season failure text", static_cast<size_t>(i + 1), limit))
            return stop(std::string("the save was not refused with ") + cases[i].file);
        EXPECT_TRUE(Files(good) == saved) << cases[i].file;
        EXPECT_FALSE(fs::exists(hovarin / ".season-copy.tmp"));
        hvr4test::WriteAll(path, bytes);
        Note(log, "mended " + std::to_string(i + 1));
    }
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    EXPECT_EQ(screens.find("season saved Good", screens.find("season saved Good") + 1), std::string::npos) << screens;
    for (const char* told : {"season failure text A file of the season cannot be read: the results of the "
                             "individual competitions.",
                             "season failure text A file of the season cannot be read: the standings.",
                             "season failure text A file of the season is missing: the standings."})
        EXPECT_NE(screens.find(told), std::string::npos) << told << " in\n" << screens;
    EXPECT_TRUE(Files(good) == saved);
}

// After a competition the season is saved as "Good"; then the season's
// calendar is deleted while the season screen shows: saving over "Good" is
// refused naming the calendar as missing, and "Good" stays byte for byte;
// CONTINUE says why it starts nothing. With the calendar back, the season
// goes on with its second competition.
TEST_F(SeasonFilesProcess, ASaveWithoutItsCalendarIsRefusedAndTheGoodSaveStaysByteForByte)
{
    UserFolders user;
    WriteCpuSeason(user, 2, false);
    const fs::path hovarin = user.Documents() / "Hovarin";
    const fs::path runtime = hovarin / "Runtime";
    const fs::path log = user.Scratch() / "screens.log";
    const std::string script =
        Start() + "click 190 177; wait-log season show; sleep 800; " + Competition(1) + SaveAs("Good") +
        "wait-log test: calendar deleted; sleep 800; " + SaveOver("Good") +
        "wait-log season failure text; sleep 500; key 13; sleep 300; "
        "click 190 177; wait-log season screen error; sleep 500; key 13; sleep 300; "
        "wait-log test: calendar back; sleep 800; " +
        Competition(2) + Leave(2) + "click 190 909; sleep 300; key 13";
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    const auto stop = [&](const std::string& why)
    {
        ADD_FAILURE() << why << "\n" << ReadAll(log);
        Stop(game);
    };
    if (!hvr4test::WaitForLog(log, "season saved Good", limit))
        return stop("the season was not saved");
    const fs::path good = hovarin / "Save Game" / "Good";
    const std::map<std::string, std::string> saved = Files(good);
    ASSERT_EQ(saved.count("Calendar.xml"), 1u);
    const std::string calendar = ReadAll(runtime / "Calendar.xml");
    fs::remove(runtime / "Calendar.xml");
    Note(log, "calendar deleted");
    if (!hvr4test::WaitForLog(log, "season screen error", limit))
        return stop("CONTINUE did not tell the calendar missing");
    EXPECT_TRUE(Files(good) == saved);
    EXPECT_FALSE(fs::exists(hovarin / ".season-copy.tmp"));
    EXPECT_FALSE(fs::exists(runtime / "Calendar.xml"));
    hvr4test::WriteAll(runtime / "Calendar.xml", calendar);
    Note(log, "calendar back");
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");

    const std::string screens = ReadAll(log);
    EXPECT_EQ(Count(screens, std::regex("season saved Good")), 1u) << screens;
    EXPECT_NE(screens.find("season failure text A file of the season is missing: the calendar.\n"),
              std::string::npos)
        << screens;
    EXPECT_NE(screens.find("season screen error A file of the season is missing: the calendar.\nLoad the last "
                           "saved season (Load season)"),
              std::string::npos)
        << screens;
    EXPECT_EQ(Count(screens, std::regex("season competition started")), 2u) << screens;
    EXPECT_GT(screens.rfind("season competition started"), screens.find("test: calendar back")) << screens;
    EXPECT_TRUE(Files(good) == saved);
    EXPECT_NE(ReadAll(runtime / "Standings.xml").find("competed=\"2\""), std::string::npos);
    ExpectPlaces(user, 2);
}

// A save made after the first of three competitions, its calendar taken out
// ("NoCalendar"), loaded after the second: the load is refused naming the
// save, its calendar as missing and that the running season is unchanged;
// the Runtime folder stays byte for byte, and the running season goes on
// with its third competition.
TEST_F(SeasonFilesProcess, ASaveWithoutItsCalendarIsNotLoadedOverTheRunningSeason)
{
    UserFolders user;
    WriteCpuSeason(user, 3, false);
    const fs::path hovarin = user.Documents() / "Hovarin";
    const fs::path runtime = hovarin / "Runtime";
    const fs::path log = user.Scratch() / "screens.log";
    const std::string script =
        Start() + "click 190 177; wait-log season show; sleep 800; " + Competition(1) + SaveAs("Good") +
        Competition(2) + "wait-log test: NoCalendar is there; sleep 1500; " + Load("NoCalendar") +
        "wait-log season error; sleep 500; key 13; sleep 300; wait-log test: checked; sleep 300; " + Competition(3) +
        Leave(2) + "click 190 909; sleep 300; key 13";
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    const auto stop = [&](const std::string& why)
    {
        ADD_FAILURE() << why << "\n" << ReadAll(log);
        Stop(game);
    };
    if (!hvr4test::WaitForLog(log, "season saved Good", limit))
        return stop("the season was not saved");
    MakeSave(user, "Good", "NoCalendar",
             [](const fs::path& made) { EXPECT_TRUE(fs::remove(made / "Calendar.xml")); });
    if (!WaitForLogCount(log, "pop 16", 2, limit))
        return stop("the second competition was not played");
    const std::map<std::string, std::string> before = Files(runtime);
    Note(log, "NoCalendar is there");
    if (!hvr4test::WaitForLog(log, "season error", limit))
        return stop("the load was not refused");
    // The running season, on disk, as it was.
    EXPECT_TRUE(Files(runtime) == before);
    Note(log, "checked");
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");

    const std::string screens = ReadAll(log);
    EXPECT_TRUE(std::regex_search(
        screens, std::regex("season error The saved season \"NoCalendar\" cannot be loaded: its file of the "
                            "calendar is missing, and the season cannot go on without it\\.\\n[^\\n]*Save "
                            "Game/NoCalendar/Calendar\\.xml\\nThe running season is unchanged\\.\\n")))
        << screens;
    EXPECT_EQ(screens.find("season loaded"), std::string::npos) << screens;
    EXPECT_EQ(Count(screens, std::regex("season competition started")), 3u) << screens;
    EXPECT_NE(ReadAll(runtime / "Standings.xml").find("competed=\"3\""), std::string::npos);
    ExpectPlaces(user, 3);
    EXPECT_FALSE(fs::exists(hovarin / "Save Game" / "NoCalendar" / "Calendar.xml"));
}

// After the first of three competitions the season is saved as "Good";
// after the second, loads from the season screen: a folder that holds no
// season ("Empty") and a copy of "Good" without its standings and results
// ("NoRecords") are refused, named, with the running season byte for byte
// as it was; "Good" asks first, as the season has played a competition
// since, and Escape changes nothing; YES loads it. Loaded again over the
// season it now is, it loads at once.
TEST_F(SeasonFilesProcess, LoadsOverAPlayedSeasonAskFirstAndFoldersWithoutASeasonAreRefused)
{
    UserFolders user;
    WriteCpuSeason(user, 3, false);
    const fs::path hovarin = user.Documents() / "Hovarin";
    const fs::path runtime = hovarin / "Runtime";
    const fs::path log = user.Scratch() / "screens.log";
    const std::string script =
        Start() + "click 190 177; wait-log season show; sleep 800; " + Competition(1) + SaveAs("Good") +
        Competition(2) + "wait-log test: saves made; sleep 1500; " + Load("Empty") +
        "wait-log-count 1 season error; sleep 500; key 13; sleep 300; " + Load("NoRecords") +
        "wait-log-count 2 season error; sleep 500; key 13; sleep 300; " + Load("Good") +
        "wait-log-count 1 season load question; sleep 500; key 27; wait-log season load not started; "
        "wait-log test: checked; sleep 300; " +
        Load("Good") + "wait-log-count 2 season load question; sleep 500; key 13; wait-log-count 1 season loaded; "
                       "sleep 500; " +
        Load("Good") + "wait-log-count 2 season loaded; sleep 500; " + LeaveAndQuit();
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    const auto stop = [&](const std::string& why)
    {
        ADD_FAILURE() << why << "\n" << ReadAll(log);
        Stop(game);
    };
    if (!hvr4test::WaitForLog(log, "season saved Good", limit))
        return stop("the season was not saved");
    MakeSave(user, "Good", "NoRecords",
             [](const fs::path& made)
             {
                 for (const char* file : {"Standings.xml", "Individual Results.xml", "Team Results.xml"})
                     EXPECT_TRUE(fs::remove(made / file)) << file;
             });
    fs::create_directories(hovarin / "Save Game" / "Empty");
    if (!WaitForLogCount(log, "pop 16", 2, limit))
        return stop("the second competition was not played");
    const std::map<std::string, std::string> before = Files(runtime);
    Note(log, "saves made");
    if (!hvr4test::WaitForLog(log, "season load not started", limit))
        return stop("the load of Good did not ask");
    // Nothing changed: neither the refused loads nor the question's Escape.
    EXPECT_TRUE(Files(runtime) == before);
    EXPECT_NE(ReadAll(runtime / "Standings.xml").find("competed=\"2\""), std::string::npos);
    Note(log, "checked");
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");

    const std::string screens = ReadAll(log);
    EXPECT_TRUE(std::regex_search(screens, std::regex("season error The saved season \"Empty\" cannot be loaded: its "
                                                      "folder holds no season\\.\\n[^\\n]*Save Game/Empty\\nThe "
                                                      "running season is unchanged\\.\\n")))
        << screens;
    EXPECT_TRUE(std::regex_search(
        screens, std::regex("season error The saved season \"NoRecords\" cannot be loaded: its file of the "
                            "standings is missing, and the season cannot go on without it\\.\\n[^\\n]*Save "
                            "Game/NoRecords/Standings\\.xml\\nThe running season is unchanged\\.\\n")))
        << screens;
    EXPECT_EQ(Count(screens, std::regex("season load question Load the saved season \"Good\"\\? It replaces the "
                                        "season in progress\\. The competitions played since that save will be "
                                        "lost\\.\\nThe saved season itself stays as it is")),
              2u)
        << screens;
    EXPECT_EQ(Count(screens, std::regex("season loaded competed 1\n")), 2u) << screens;
    EXPECT_EQ(Count(screens, std::regex("season load question")), 2u) << screens;
    EXPECT_TRUE(Files(runtime) == Files(hovarin / "Save Game" / "Good"));
    ExpectPlaces(user, 1);
}

// Three competitions for the cup "Four Hills", the computer jumping for
// everybody. After two, while the season screen shows, the player cuts the
// cup's file of the season in half: the folder watch tells it, CONTINUE
// stops with it, the standings still show the twelve; then the calendar: the
// season screen tells a calendar that cannot be read, its calendar screen
// left with BACK writes nothing. Each file mended, CONTINUE plays the third
// competition, and nothing held was lost.
TEST_F(OfflineCupProcess, ADamagedCupFileOrCalendarKeepsTheSeasonAndTheMendedSeasonGoesOn)
{
    UserFolders user;
    WriteDefaultSettings(user);
    CMCalendar calendar;
    CMCompetitionSettings individual = Individual(false, 1);
    individual.AddCup(u"Four Hills");
    for (int i = 0; i < 3; ++i)
        calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, &individual);
    WriteSetUp(user, calendar, true, 0, false);
    const fs::path hovarin = user.Documents() / "Hovarin";
    fs::create_directories(hovarin / "Cups");
    fs::copy_file(SeasonSet() / "Cups" / "Four Hills.xml", hovarin / "Cups" / "Four Hills.xml");
    // Nobody is the player's: the computer jumps for all.
    ASSERT_TRUE(fs::remove(hovarin / "Offline Game" / "Player Map.xml"));

    const fs::path log = user.Scratch() / "screens.log";
    const auto competition = [](int k)
    {
        const std::string n = std::to_string(k) + " ";
        return "click 190 177; wait-log-count " + n + "season competition started; sleep 800; " +
               "click-until-log-count " + n + "190 907 competition end; wait-log-count " + n +
               "standings pages; sleep 800; click 190 909; wait-log-count " + n + "pop 16; sleep 500; ";
    };
    const std::string script =
        Start() + "click 190 177; wait-log season show; sleep 800; " + competition(1) + competition(2) +
        // The cup: the watch's message closed, CONTINUE and its message,
        // the standings opened and closed.
        "wait-log test: cup cut; sleep 500; key 13; sleep 300; click 190 177; wait-log season error; "
        "sleep 500; key 13; sleep 300; click 190 267; wait-log-count 3 push 16; sleep 800; key 27; "
        "wait-log-count 3 pop 16; sleep 300; "
        // The calendar: the season screen's message closed, the calendar
        // screen opened, its message closed, left with BACK.
        "wait-log test: calendar cut; sleep 500; key 13; sleep 300; click 190 317; wait-log push 2; "
        "sleep 800; key 13; sleep 300; click 190 909; wait-log pop 2; sleep 800; key 13; sleep 300; "
        "wait-log test: calendar mended; sleep 500; " +
        competition(3) + LeaveAndQuit();
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    const fs::path runtime = hovarin / "Runtime";
    const auto stop = [&](const std::string& why)
    {
        ADD_FAILURE() << why << "\n" << ReadAll(log);
        Stop(game);
    };
    if (!WaitForLogCount(log, "pop 16", 2, limit))
        return stop("two competitions were not played");
    const std::string standings = ReadAll(runtime / "Standings.xml");
    const std::string results = ReadAll(runtime / "Individual Results.xml");
    EXPECT_NE(standings.find("competed=\"2\""), std::string::npos) << standings;
    const std::string third = "season screen Next competition: Lindvika HS104";
    const auto held = [&]
    {
        EXPECT_EQ(ReadAll(runtime / "Standings.xml"), standings);
        EXPECT_EQ(ReadAll(runtime / "Individual Results.xml"), results);
    };

    const fs::path cup = runtime / "Cups" / "Four Hills.xml";
    const std::string goodCup = ReadAll(cup);
    size_t from = ReadAll(log).size();
    // Saved as editors save, beside and renamed over it.
    const auto saveOver = [&user](const fs::path& path, const std::string& bytes)
    {
        const fs::path beside = user.Scratch() / "saved";
        hvr4test::WriteAll(beside, bytes);
        fs::rename(beside, path);
    };
    saveOver(cup, goodCup.substr(0, goodCup.size() / 2));
    if (!hvr4test::WaitForLog(log, "season cups not read", limit, from))
        return stop("the folder watch did not tell the damaged cup");
    std::ofstream(log, std::ios::app) << "test: cup cut\n";
    if (!hvr4test::WaitForLog(log, "season error", limit, from))
        return stop("CONTINUE did not stop");
    held();
    if (!WaitForLogCount(log, "pop 16", 3, limit))
        return stop("the standings did not show");
    const std::string rows = LastRows(ReadAll(log), "");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 12) << ReadAll(log);
    from = ReadAll(log).size();
    saveOver(cup, goodCup);
    if (!hvr4test::WaitForLog(log, "season cups read", limit, from))
        return stop("the mended cup was not read");

    const fs::path calendarFile = runtime / "Calendar.xml";
    const std::string goodCalendar = ReadAll(calendarFile);
    const std::string cutCalendar = goodCalendar.substr(0, goodCalendar.size() / 2);
    from = ReadAll(log).size();
    saveOver(calendarFile, cutCalendar);
    if (!hvr4test::WaitForLog(log, "season screen reason The calendar cannot be read.", limit, from))
        return stop("the season screen did not tell the damaged calendar");
    std::ofstream(log, std::ios::app) << "test: calendar cut\n";
    if (!hvr4test::WaitForLog(log, "pop 2", limit, from))
        return stop("the calendar screen was not left");
    // Left unchanged: nothing written, nothing moved aside.
    EXPECT_EQ(ReadAll(calendarFile), cutCalendar);
    EXPECT_FALSE(fs::exists(runtime / "Calendar-2.xml"));
    held();
    from = ReadAll(log).size();
    saveOver(calendarFile, goodCalendar);
    if (!hvr4test::WaitForLog(log, third, limit, from))
        return stop("the mended calendar did not name the third competition");
    std::ofstream(log, std::ios::app) << "test: calendar mended\n";
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");

    const std::string screens = ReadAll(log);
    EXPECT_EQ(Count(screens, std::regex("season competition finished")), 3u) << screens;
    // The season was over only after the third.
    EXPECT_GT(screens.find("SEASONEND"), screens.find("test: calendar mended")) << screens;
    const std::string after = ReadAll(runtime / "Standings.xml");
    EXPECT_NE(after.find("competed=\"3\""), std::string::npos) << after;
    // Every jumper holds a place in each of the three competitions.
    hvr4test::UserFilesScope files(user, ProgramFolder());
    CMRankingHistory history(true);
    history.Load(GetDocumentsPath(u"Hovarin\\Runtime", true) + u"Individual Results.xml");
    ASSERT_EQ(history.GetRankings().size(), 12u);
    for (const auto& [id, places] : history.GetRankings())
        EXPECT_EQ(places.size(), 3u) << WideToUtf8(id);
}


// The season's settings on the season's own screens: emptied while the
// season screen shows, then a folder in their place, each is told by the
// season screen and by the settings screen as what it is (the season's
// settings, empty, a folder), and BACK writes nothing; mended, the season
// screen names the competition again, and the settings screen opened and
// left without a change leaves the file as it is.
TEST_F(OfflineCupProcess, TheSeasonSettingsScreenWritesNothingThePlayerDidNotChange)
{
    UserFolders user;
    WriteIndividualSeason(user);
    const fs::path log = user.Scratch() / "screens.log";
    // Each visit: the season screen's message closed, the settings opened,
    // their message closed, BACK, and the season screen's message again.
    const auto visit = [](const std::string& mark, int n)
    {
        const std::string count = std::to_string(n) + " ";
        return "wait-log " + mark + "; sleep 300; key 13; sleep 300; click 190 397; wait-log-count " + count +
               "push 7; sleep 800; key 13; sleep 300; click 190 909; wait-log-count " + count +
               "pop 7; sleep 800; key 13; sleep 300; ";
    };
    const std::string script = Start() + "click 190 177; wait-log season show; sleep 800; " +
                               visit("test: settings emptied", 1) + visit("test: settings a folder", 2) +
                               "wait-log test: settings mended; sleep 300; click 190 397; wait-log-count 3 push "
                               "7; sleep 800; click 190 909; wait-log-count 3 pop 7; sleep 800; " +
                               LeaveAndQuit();
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    const auto stop = [&](const std::string& why)
    {
        ADD_FAILURE() << why << "\n" << ReadAll(log);
        Stop(game);
    };
    if (!hvr4test::WaitForLog(log, "season show", limit))
        return stop("the season did not show");
    const fs::path settings = user.Documents() / "Hovarin" / "Runtime" / "Settings.xml";
    const std::string good = ReadAll(settings);
    ASSERT_FALSE(good.empty());

    size_t from = ReadAll(log).size();
    hvr4test::WriteAll(settings, "");
    if (!hvr4test::WaitForLog(log, "season screen error", limit, from))
        return stop("the season screen did not tell the emptied settings");
    std::ofstream(log, std::ios::app) << "test: settings emptied\n";
    if (!WaitForLogCount(log, "pop 7", 1, limit))
        return stop("the settings screen was not left");
    EXPECT_EQ(fs::file_size(settings), 0u);

    from = ReadAll(log).size();
    fs::remove(settings);
    fs::create_directory(settings);
    if (!hvr4test::WaitForLog(log, "season screen error", limit, from))
        return stop("the season screen did not tell the folder");
    std::ofstream(log, std::ios::app) << "test: settings a folder\n";
    if (!WaitForLogCount(log, "pop 7", 2, limit))
        return stop("the settings screen was not left again");
    EXPECT_TRUE(fs::is_directory(settings));
    EXPECT_TRUE(fs::is_empty(settings));

    from = ReadAll(log).size();
    fs::remove(settings);
    hvr4test::WriteAll(settings, good);
    if (!hvr4test::WaitForLog(log, "season screen Next competition: Lindvika", limit, from))
        return stop("the mended settings were not seen");
    const auto written = fs::last_write_time(settings);
    std::ofstream(log, std::ios::app) << "test: settings mended\n";
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    EXPECT_EQ(ReadAll(settings), good);
    EXPECT_EQ(fs::last_write_time(settings), written);

    const std::string screens = ReadAll(log);
    EXPECT_EQ(screens.find("The hill of the next competition is missing."), std::string::npos) << screens;
    EXPECT_EQ(screens.find("Permission denied"), std::string::npos) << screens;
    EXPECT_EQ(Count(screens, std::regex("(message|season screen error)[^\\n]*Runtime")), 0u) << screens;
    EXPECT_NE(screens.find("message A file of the season is empty: the season's settings."), std::string::npos)
        << screens;
    EXPECT_NE(screens.find("message A folder stands where the season keeps the season's settings."),
              std::string::npos)
        << screens;
    EXPECT_EQ(Count(screens, std::regex("season competition started")), 0u) << screens;
}

// The player map of the running season deleted while the season screen
// shows: CONTINUE tells that it is missing and that the next CONTINUE lets
// every ski jumper jump as the computer, and starts nothing; the next
// CONTINUE plays so.
TEST_F(OfflineCupProcess, ThePlayerMapAwayIsToldBeforeTheCompetitionStarts)
{
    UserFolders user;
    WriteIndividualSeason(user);
    const fs::path log = user.Scratch() / "screens.log";
    const std::string script =
        Start() + "click 190 177; wait-log season show; sleep 800; wait-log test: map deleted; sleep 300; "
                  "click 190 177; wait-log season screen error; sleep 500; key 13; sleep 300; click 190 177; "
                  "wait-log season competition started; sleep 800; click-until-log-count 1 190 907 competition end; "
                  "wait-log standings pages; sleep 800; click 190 909; wait-log pop 16; sleep 500; " +
        LeaveAndQuit();
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    if (!hvr4test::WaitForLog(log, "season show", limit))
    {
        ADD_FAILURE() << ReadAll(log);
        Stop(game);
        return;
    }
    const fs::path map = user.Documents() / "Hovarin" / "Runtime" / "Player Map.xml";
    ASSERT_TRUE(fs::remove(map));
    std::ofstream(log, std::ios::app) << "test: map deleted\n";
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    const size_t told = screens.find("season screen error A file of the season is missing: the player map.");
    ASSERT_NE(told, std::string::npos) << screens;
    EXPECT_LT(screens.find("test: map deleted"), told) << screens;
    EXPECT_LT(told, screens.find("season competition started")) << screens;
    EXPECT_EQ(Count(screens, std::regex("season competition finished")), 1u) << screens;
    // The player's jumper jumped as the computer, as told.
    EXPECT_EQ(Count(screens, std::regex("jump recorded round [^\\n]* human")), 0u) << screens;
    EXPECT_EQ(Count(screens, std::regex("jump recorded round 1 ")), 12u) << screens;
}

// The cup editor over the running season's cup: opened and left with BACK,
// it writes nothing; opened again and the cup's file cut in half while it
// shows, the name changed and BACK: the player is told that the file was
// damaged and his change not written, and the file stays as it was cut.
TEST_F(OfflineCupProcess, TheCupEditorWritesNothingUnchangedAndNeverOverACupDamagedWhileItShows)
{
    UserFolders user;
    WriteDefaultSettings(user);
    CMCalendar calendar;
    CMCompetitionSettings individual = Individual(false, 1);
    individual.AddCup(u"Four Hills");
    calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, &individual);
    WriteSetUp(user, calendar, true, 0, false);
    const fs::path hovarin = user.Documents() / "Hovarin";
    fs::create_directories(hovarin / "Cups");
    fs::copy_file(SeasonSet() / "Cups" / "Four Hills.xml", hovarin / "Cups" / "Four Hills.xml");
    const fs::path log = user.Scratch() / "screens.log";
    // The season's cups (the only one first in the list), the cup opened
    // and left; opened again, the folder watch's message closed, a letter
    // added to the name, BACK and its message closed; the cups left.
    const std::string script =
        Start() + "click 190 177; wait-log season show; sleep 800; wait-log test: stamped; "
                  "click 190 357; wait-log push 3; sleep 800; click 200 172; wait-log push 4; sleep 800; "
                  "click 190 909; wait-log pop 4; sleep 800; wait-log test: left alone; "
                  "click 200 172; wait-log-count 2 push 4; sleep 800; wait-log test: cup cut; sleep 300; key 13; "
                  "sleep 300; click 480 175; sleep 300; text Z; sleep 300; click 190 909; "
                  "wait-log-count 2 pop 4; wait-log message The file of the cup; sleep 800; key 13; sleep 300; "
                  "click 190 909; wait-log pop 3; sleep 800; " +
        LeaveAndQuit();
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    const auto stop = [&](const std::string& why)
    {
        ADD_FAILURE() << why << "\n" << ReadAll(log);
        Stop(game);
    };
    if (!hvr4test::WaitForLog(log, "season show", limit))
        return stop("the season did not show");
    const fs::path cups = hovarin / "Runtime" / "Cups";
    const fs::path cup = cups / "Four Hills.xml";
    const std::string good = ReadAll(cup);
    ASSERT_FALSE(good.empty());
    // An old time, so that any write shows.
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(cup, stamp);
    std::ofstream(log, std::ios::app) << "test: stamped\n";
    if (!hvr4test::WaitForLog(log, "pop 4", limit))
        return stop("the cup editor was not left");
    EXPECT_EQ(ReadAll(cup), good);
    EXPECT_EQ(fs::last_write_time(cup), stamp);
    std::ofstream(log, std::ios::app) << "test: left alone\n";

    if (!WaitForLogCount(log, "push 4", 2, limit))
        return stop("the cup editor did not open again");
    const size_t from = ReadAll(log).size();
    const std::string cut = good.substr(0, good.size() / 2);
    // Saved as editors save, beside and renamed over it.
    const fs::path beside = user.Scratch() / "saved";
    hvr4test::WriteAll(beside, cut);
    fs::rename(beside, cup);
    if (!hvr4test::WaitForLog(log, "season cups not read", limit, from))
        return stop("the folder watch did not tell the damaged cup");
    std::ofstream(log, std::ios::app) << "test: cup cut\n";
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");

    const std::string screens = ReadAll(log);
    EXPECT_NE(screens.find("message The file of the cup \"Four Hills\" was changed while it was shown and can no "
                           "longer be read."),
              std::string::npos)
        << screens;
    EXPECT_LT(screens.find("test: cup cut"), screens.find("message The file of the cup")) << screens;
    // The cut file as it was, and no cup written beside it.
    EXPECT_EQ(ReadAll(cup), cut);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cups))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Four Hills.xml"});
    // The player's own cup is not the season's.
    EXPECT_EQ(ReadAll(hovarin / "Cups" / "Four Hills.xml"), good);
}

// A file made read-only as a player makes it (chmod 0444). Permissions do
// not bind root, whom the tests may run as: root is held off by the
// immutable flag, where the file system has one. Writable again when the
// guard goes.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(fs::path path) : m_path(std::move(path))
    {
        fs::permissions(m_path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        if (::geteuid() == 0)
            m_immutable = std::system(("chattr +i '" + m_path.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ~ReadOnlyFile()
    {
        if (m_immutable)
        {
            [[maybe_unused]] const int done = std::system(("chattr -i '" + m_path.string() + "'").c_str());
        }
        fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_write);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Whether the game, which runs as this process's user, may not write it.
    bool Binds() const { return ::access(m_path.c_str(), W_OK) != 0; }

private:
    fs::path m_path;
    bool m_immutable = false;
};

// The calendar screen over the running season's calendar: opened and left
// with BACK, it writes nothing; with the calendar read-only, a hill added and
// BACK: the player is told which file could not be written as he knows it
// (no path, no system words), that his change is not kept and what to do,
// and the file stays as it was.
TEST_F(OfflineCupProcess, TheCalendarScreenWritesNothingUnchangedAndNamesAFileItCannotWrite)
{
    UserFolders user;
    WriteIndividualSeason(user);
    const fs::path log = user.Scratch() / "screens.log";
    // The calendar opened and left; opened again, the first hill of the list
    // added, BACK and its message closed.
    const std::string script =
        Start() + "click 190 177; wait-log season show; sleep 800; wait-log test: stamped; "
                  "click 190 317; wait-log push 2; sleep 800; click 190 909; wait-log pop 2; sleep 800; "
                  "wait-log test: read-only; click 190 317; wait-log-count 2 push 2; sleep 800; click 200 215; "
                  "sleep 500; click 190 909; wait-log-count 2 pop 2; wait-log message Could not write; sleep 800; "
                  "key 13; sleep 300; " +
        LeaveAndQuit();
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    const auto stop = [&](const std::string& why)
    {
        ADD_FAILURE() << why << "\n" << ReadAll(log);
        Stop(game);
    };
    if (!hvr4test::WaitForLog(log, "season show", limit))
        return stop("the season did not show");
    const fs::path file = user.Documents() / "Hovarin" / "Runtime" / "Calendar.xml";
    const std::string good = ReadAll(file);
    ASSERT_FALSE(good.empty());
    // An old time, so that any write shows.
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(file, stamp);
    std::ofstream(log, std::ios::app) << "test: stamped\n";
    if (!hvr4test::WaitForLog(log, "pop 2", limit))
        return stop("the calendar screen was not left");
    EXPECT_EQ(ReadAll(file), good);
    EXPECT_EQ(fs::last_write_time(file), stamp);

    ReadOnlyFile readOnly(file);
    if (!readOnly.Binds())
    {
        Stop(game);
        GTEST_SKIP() << "nothing makes a file read-only for this process";
    }
    std::ofstream(log, std::ios::app) << "test: read-only\n";
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    EXPECT_EQ(ReadAll(file), good);
    EXPECT_EQ(fs::last_write_time(file), stamp);

    const std::string screens = ReadAll(log);
    EXPECT_NE(screens.find("message Could not write the calendar of the running season: your changes to it are "
                           "not kept, and what was on the disk stays as it was.\nCheck that the disk has room and "
                           "that the game may write the file and its folder, then make the changes again."),
              std::string::npos)
        << screens;
    EXPECT_EQ(Count(screens, std::regex("message[^\\n]*(Runtime|Permission|denied|/)")), 0u) << screens;
}

// "nor.xml" (Norway's members in reverse) beside "NOR.xml", both on the team
// start list: the team start list shows one Norway and says which file is
// unused and why, and the season's team event plays three teams, Norway
// from "NOR.xml", each Norwegian once a round, three places in the results.
TEST_F(OfflineCupProcess, TeamFilesWhoseNamesDifferOnlyInCaseAreOneTeamInTheSeason)
{
    UserFolders user;
    WriteTeamSeason(user);
    const fs::path hovarin = user.Documents() / "Hovarin";
    // Nobody is the player's: the computer jumps for all.
    ASSERT_TRUE(fs::remove(hovarin / "Offline Game" / "Player Map.xml"));
    std::vector<std::string> norwegians;
    {
        hvr4test::UserFilesScope files(user, ProgramFolder());
        const std::u16string teams = GetDocumentsPath(u"Hovarin\\Teams", true);
        CMTeam norway(false);
        norway.Load(teams + u"NOR.xml");
        CMTeam reversed(false);
        reversed.Load(teams + u"NOR.xml");
        const uint32_t n = norway.GetMemberCount();
        ASSERT_EQ(n, 4u);
        for (uint32_t m = 0; m < n; ++m)
        {
            reversed.SetMember(m, norway.GetMember(n - 1 - m));
            const std::string id = WideToUtf8(norway.GetMember(m));
            norwegians.push_back(id.substr(0, id.rfind('-')));
        }
        reversed.Save(teams + u"nor.xml");
        CMTeamStartList list;
        for (const char16_t* id : {u"NOR", u"FIN", u"SWE", u"nor"})
            list.Add(id);
        list.Save(GetDocumentsPath(u"Hovarin\\Offline Game", true) + u"Team Start List.xml");
    }
    const fs::path log = user.Scratch() / "screens.log";
    // The season's team start list, its message closed and left; then the
    // team event to its standings.
    const std::string script =
        Start() + "click 190 177; wait-log season show; sleep 800; click 190 227; wait-log push 10; "
                  "wait-log message; sleep 800; key 13; sleep 300; click 190 909; wait-log pop 10; sleep 500; "
                  "click 190 177; wait-log season competition started (team); sleep 800; "
                  "click-until-log-count 1 190 907 competition end; wait-log standings pages; sleep 800; "
                  "click 190 909; wait-log pop 16; sleep 500; " +
        LeaveAndQuit();
    {
        Process game(Game(), user, "game",
                     {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(hvr4test::WaitKeepingScreenshots(game, log, "team-case",
                                                    {{"message", "team-start-list-told"},
                                                     {"season competition started (team)", "team-start-list"}}),
                  0);
        EXPECT_EQ(game.Err(), "");
    }
    const std::string screens = ReadAll(log);
    // The message names the file the season plays and the one it leaves.
    EXPECT_NE(screens.find("message The season has two files of the team NOR, \"NOR.xml\" and \"nor.xml\", whose "
                           "names differ only in capital and small letters. It is one team: the season plays it "
                           "from \"NOR.xml\" and leaves \"nor.xml\" unused."),
              std::string::npos)
        << screens;
    // One Norway on the start list, not shown missing.
    const std::string shown = screens.substr(0, screens.find("pop 10"));
    EXPECT_NE(shown.find("team cells NOR cpu cpu cpu cpu"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("start list entry missing"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("team cells nor "), std::string::npos) << shown;

    const size_t started = screens.find("season competition started (team)");
    ASSERT_NE(started, std::string::npos) << screens;
    const std::string event = screens.substr(started);
    EXPECT_NE(event.find("season competition finished (team)"), std::string::npos) << screens;
    // Three teams of four, each Norwegian once a round.
    for (const char* round : {"1", "2"})
    {
        EXPECT_EQ(Count(event, std::regex(std::string("jump recorded round ") + round + " ")), 12u) << event;
        for (const std::string& name : norwegians)
            EXPECT_EQ(Count(event, std::regex(std::string("jump recorded round ") + round + " " + name + " ")),
                      1u)
                << name << "\n"
                << event;
    }
    // Norway as "NOR.xml" holds it: its first member jumps first of its
    // members.
    std::smatch first;
    const std::regex norwegian("jump recorded round 1 (" + norwegians[0] + "|" + norwegians[1] + "|" +
                               norwegians[2] + "|" + norwegians[3] + ") ");
    ASSERT_TRUE(std::regex_search(event, first, norwegian)) << event;
    EXPECT_EQ(first[1].str(), norwegians[0]) << event;
    // The nations' standings and the team results: three teams.
    const std::string nations = LastRows(event.substr(0, event.find("pop 16")), "");
    EXPECT_EQ(std::count(nations.begin(), nations.end(), '\n'), 3) << event;
    hvr4test::UserFilesScope files(user, ProgramFolder());
    CMRankingHistory results(false);
    results.Load(GetDocumentsPath(u"Hovarin\\Runtime", true) + u"Team Results.xml");
    EXPECT_EQ(results.GetRankings().size(), 3u);
}

// A finished competition that waits for its files (a folder stood in the
// results' place while it ran) and the game's end asked from outside.
class UnsavedCompetitionProcess : public SeasonFilesProcess
{
protected:
    // Up to the box that tries the files again: a new season of `count`,
    // its first competition played while the test puts the folder.
    static std::string ToRetryBox()
    {
        return Start() +
               "click 190 177; wait-log season show; sleep 800; click 190 177; "
               "wait-log season competition started; wait-log test: folder; sleep 800; "
               "click-until-log-count 1 190 907 competition end; wait-log season results not saved; ";
    }

    // Puts the folder in the results' place once the competition runs and
    // waits for the box; false (the game stopped) when either did not come.
    static bool FolderUntilTheBox(Process& game, const fs::path& runtime, const fs::path& log)
    {
        const auto limit = std::chrono::seconds(300);
        if (!hvr4test::WaitForLog(log, "season competition started", limit))
        {
            ADD_FAILURE() << "the competition did not start\n" << ReadAll(log);
            Stop(game);
            return false;
        }
        fs::remove(runtime / "Individual Results.xml");
        fs::create_directory(runtime / "Individual Results.xml");
        Note(log, "folder");
        if (!hvr4test::WaitForLog(log, "season results not saved", limit))
        {
            ADD_FAILURE() << "the finished competition was not kept\n" << ReadAll(log);
            Stop(game);
            return false;
        }
        return true;
    }

    // The game's window, waited for while it runs.
    static std::string GameWindow(Process& game)
    {
        const auto deadline = std::chrono::steady_clock::now() + hvr4test::kProcessTimeout;
        while (std::chrono::steady_clock::now() < deadline && game.IsRunning())
        {
            const std::string window = hvr4test::FindProcessWindow(game.Pid());
            if (!window.empty())
                return window;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::string();
    }

    static fs::path Kept(const UserFolders& user)
    {
        return user.Documents() / "Hovarin" / "Unsaved Competition.xml";
    }

    // The first competition in the season's files once, nothing kept aside.
    static void ExpectSavedOnce(const UserFolders& user)
    {
        EXPECT_NE(ReadAll(user.Documents() / "Hovarin" / "Runtime" / "Standings.xml").find("competed=\"1\""),
                  std::string::npos);
        ExpectPlaces(user, 1);
        EXPECT_FALSE(fs::exists(Kept(user)));
    }
};

// The window closed while the box that tries the files again shows: the
// game asks first and goes on; Escape goes back to that box. Closed again
// once the folder is gone, the answer RETRY saves the competition and ends
// the game. Meanwhile the season screen named no next competition.
TEST_F(UnsavedCompetitionProcess, TheWindowClosedWhileAFinishedCompetitionWaitsForItsFilesAsksFirst)
{
    UserFolders user;
    WriteCpuSeason(user, 2, false);
    const fs::path runtime = user.Documents() / "Hovarin" / "Runtime";
    const fs::path log = user.Scratch() / "screens.log";
    const std::string script = ToRetryBox() +
                               "wait-log season quit question; sleep 500; key 27; wait-log test: mended; "
                               "wait-log-count 2 season quit question; sleep 500; key 13";
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    if (!FolderUntilTheBox(game, runtime, log))
        return;
    const std::string window = GameWindow(game);
    ASSERT_FALSE(window.empty()) << ReadAll(log);
    const auto limit = std::chrono::seconds(300);
    ASSERT_TRUE(hvr4test::CloseWindow(window));
    if (!hvr4test::WaitForLog(log, "season quit question closed", limit))
    {
        ADD_FAILURE() << "no question, or Escape did not close it\n" << ReadAll(log);
        Stop(game);
        return;
    }
    EXPECT_TRUE(game.IsRunning());
    EXPECT_TRUE(fs::exists(Kept(user)));
    fs::remove(runtime / "Individual Results.xml");
    Note(log, "mended");
    ASSERT_TRUE(hvr4test::CloseWindow(window));
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");

    const std::string screens = ReadAll(log);
    const size_t unsaved = screens.find("season results not saved");
    const size_t saved = screens.find("season results saved");
    ASSERT_NE(saved, std::string::npos) << screens;
    EXPECT_LT(screens.find("season quit question closed"), screens.find("test: mended")) << screens;
    EXPECT_LT(saved, screens.rfind(" quit\n")) << screens;
    // Until it was saved, the season screen named no next competition.
    const std::string waiting = screens.substr(unsaved, saved - unsaved);
    EXPECT_NE(waiting.find("season screen Next competition: not available\n"), std::string::npos) << screens;
    EXPECT_NE(waiting.find("season screen reason The results of the last competition are not saved yet.\n"),
              std::string::npos)
        << screens;
    EXPECT_EQ(waiting.find("season screen Next competition: Lindvika"), std::string::npos) << screens;
    ExpectSavedOnce(user);
}

// SIGTERM while the box that tries the files again shows: the game tries
// them once more, keeps the competition aside and ends. The next start
// offers it when the season is continued, and saves it once; the kept file
// found again after that (a game that ended between the two writes) counts
// nothing.
TEST_F(UnsavedCompetitionProcess, SigtermWhileAFinishedCompetitionWaitsKeepsItForTheNextStart)
{
    UserFolders user;
    WriteCpuSeason(user, 2, false);
    const fs::path runtime = user.Documents() / "Hovarin" / "Runtime";
    {
        const fs::path log = user.Scratch() / "first.log";
        Process game(Game(), user, "game",
                     {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", ToRetryBox()}});
        ASSERT_TRUE(game.Started());
        if (!FolderUntilTheBox(game, runtime, log))
            return;
        const std::string standings = ReadAll(runtime / "Standings.xml");
        std::chrono::milliseconds took{};
        EXPECT_EQ(game.SignalAndWait(SIGTERM, took), 0);
        EXPECT_EQ(game.Err(), "");
        // The last try is the game's own; a machine too busy to make it
        // before the signal's grace ends loses nothing more, as the
        // competition was kept aside when its files first failed.
        EXPECT_EQ(ReadAll(log).find("season results saved"), std::string::npos) << ReadAll(log);
        EXPECT_EQ(ReadAll(log).find("season results lost"), std::string::npos) << ReadAll(log);
        EXPECT_EQ(ReadAll(runtime / "Standings.xml"), standings);
        EXPECT_NE(standings.find("competed=\"0\""), std::string::npos);
    }
    ASSERT_TRUE(fs::exists(Kept(user)));
    const std::string kept = ReadAll(Kept(user));
    fs::remove(runtime / "Individual Results.xml");

    // A later start with `script`, run to its end: its screen log.
    const auto runToEnd = [&user](const std::string& name, const std::string& script)
    {
        const fs::path log = user.Scratch() / (name + ".log");
        Process game(Game(), user, "game",
                     {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
        EXPECT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(), 0) << ReadAll(log);
        EXPECT_EQ(game.Err(), "");
        return ReadAll(log);
    };

    // Continue season: the kept competition is offered and saved.
    const std::string offered =
        runToEnd("second", Start() +
                               "click 190 457; wait-log season show; wait-log season kept results offered; "
                               "sleep 500; key 13; wait-log season results saved; wait-log standings pages; "
                               "sleep 800; click 190 909; wait-log pop 16; sleep 500; " +
                               Leave(2) + "click 190 909; sleep 300; key 13");
    EXPECT_EQ(Count(offered, std::regex("season competition started")), 0u) << offered;
    EXPECT_NE(offered.find("season results saved"), std::string::npos) << offered;
    ExpectSavedOnce(user);

    // The kept file again: already in the season, removed, nothing added.
    hvr4test::WriteAll(Kept(user), kept);
    const std::string again =
        runToEnd("third", Start() +
                              "click 190 457; wait-log season show; wait-log season kept "
                              "results already saved; sleep 800; " +
                              Leave(2) + "click 190 909; sleep 300; key 13");
    EXPECT_EQ(again.find("season kept results offered"), std::string::npos) << again;
    ExpectSavedOnce(user);
}

// New season over a season that has held a competition (and was saved):
// the game asks first, saying that it ends that season and that the saved
// one stays; NO changes nothing, YES starts the new season and the save is
// as it was.
TEST_F(SeasonFilesProcess, NewSeasonOverAStartedSeasonAsksFirst)
{
    UserFolders user;
    WriteCpuSeason(user, 2, false);
    const fs::path hovarin = user.Documents() / "Hovarin";
    const fs::path log = user.Scratch() / "screens.log";
    const std::string script =
        Start() + "click 190 177; wait-log season show; sleep 800; " + Competition(1) +
        "click 190 527; sleep 500; text Good; sleep 300; key 13; wait-log season saved Good; sleep 500; " +
        Leave(2) +
        "click 190 177; wait-log-count 2 push 1; sleep 500; click 190 177; wait-log offline cup new season "
        "question; sleep 500; key 27; "
        "wait-log offline cup new season not started; wait-log test: checked; sleep 300; click 190 177; "
        "wait-log-count 2 offline cup new season question; sleep 500; key 13; wait-log-count 2 season show; "
        "sleep 800; " +
        Leave(3) + "click 190 909; sleep 300; key 13";
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    if (!hvr4test::WaitForLog(log, "offline cup new season not started", std::chrono::seconds(300)))
    {
        ADD_FAILURE() << "New season did not ask\n" << ReadAll(log);
        Stop(game);
        return;
    }
    const std::map<std::string, std::string> save = Files(hovarin / "Save Game" / "Good");
    // NO: the season is as it was.
    EXPECT_NE(ReadAll(hovarin / "Runtime" / "Standings.xml").find("competed=\"1\""), std::string::npos);
    ExpectPlaces(user, 1);
    Note(log, "checked");
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");

    const std::string screens = ReadAll(log);
    // Asked only over the started season, not for the first new season.
    EXPECT_EQ(Count(screens, std::regex("offline cup new season question")), 2u) << screens;
    EXPECT_NE(
        screens.find("offline cup new season question Start a new season? It ends the season in progress "
                     "and the competitions it has held.\nSaved seasons stay as they are"),
        std::string::npos)
        << screens;
    EXPECT_NE(ReadAll(hovarin / "Runtime" / "Standings.xml").find("competed=\"0\""), std::string::npos);
    EXPECT_EQ(Files(hovarin / "Save Game" / "Good"), save);
}

// New season over a season it cannot read whole, after a competition: with
// the standings deleted (the results hold the competition) it asks first,
// and Escape changes nothing; with a folder in the standings' place it asks
// too, and YES tells that the new season cannot start, names the standings
// as the player knows them and says to move the folder out of the way: the
// season on disk stays as it was. A folder where the kept competition's file
// would be is none: nothing says kept results go, or cannot be read. Once
// the folder is gone, New season (from the main menu, where the refusal
// left the player) asks again and YES starts the new season.
TEST_F(SeasonFilesProcess, NewSeasonOverASeasonItCannotReadAsksAndStartsOnlyWhole)
{
    UserFolders user;
    WriteCpuSeason(user, 2, false);
    const fs::path hovarin = user.Documents() / "Hovarin";
    const fs::path runtime = hovarin / "Runtime";
    const fs::path standings = runtime / "Standings.xml";
    const fs::path log = user.Scratch() / "screens.log";
    const std::string newSeason = "click 190 177; wait-log-count ";
    const std::string script =
        Start() + "click 190 177; wait-log season show; sleep 800; " + Competition(1) + Leave(2) +
        "wait-log test: standings away; click 190 177; wait-log-count 2 push 1; sleep 500; " + newSeason +
        "1 offline cup new season question; sleep 500; key 27; wait-log offline cup new season not started; "
        "wait-log test: standings a folder; sleep 300; " +
        newSeason +
        "2 offline cup new season question; sleep 500; key 13; wait-log message The new season cannot start; "
        "sleep 500; key 13; sleep 300; wait-log test: mended; sleep 300; click 190 177; wait-log-count 3 push 1; "
        "sleep 500; " +
        newSeason + "3 offline cup new season question; sleep 500; key 13; wait-log-count 2 season show; sleep 800; " +
        Leave(3) + "click 190 909; sleep 300; key 13";
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    const auto stop = [&](const std::string& why)
    {
        ADD_FAILURE() << why << "\n" << ReadAll(log);
        Stop(game);
    };
    if (!WaitForLogCount(log, "push 0", 2, limit))
        return stop("the season was not left after its first competition");
    const std::string results = ReadAll(runtime / "Individual Results.xml");
    fs::remove(standings);
    Note(log, "standings away");
    if (!hvr4test::WaitForLog(log, "offline cup new season not started", limit))
        return stop("New season did not ask over the standings deleted");
    EXPECT_FALSE(fs::exists(standings));
    EXPECT_EQ(ReadAll(runtime / "Individual Results.xml"), results);
    fs::create_directory(standings);
    const fs::path kept = hovarin / "Unsaved Competition.xml";
    fs::create_directory(kept);
    const std::map<std::string, std::string> before = Files(runtime);
    Note(log, "standings a folder");
    if (!hvr4test::WaitForLog(log, "message The new season cannot start", limit))
        return stop("New season did not refuse the folder");
    // The season on disk as it was.
    EXPECT_TRUE(fs::is_directory(standings));
    EXPECT_TRUE(Files(runtime) == before);
    fs::remove(standings);
    Note(log, "mended");
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");

    const std::string screens = ReadAll(log);
    // Over the folder, whose season may have held competitions or none, it
    // says so.
    EXPECT_EQ(
        Count(screens, std::regex("offline cup new season question Start a new season\\? It ends the season "
                                  "in progress and the competitions it has held\\.\n")),
        2u)
        << screens;
    EXPECT_NE(screens.find(
                  "offline cup new season question Start a new season? It ends the season in progress, "
                  "not all of whose files can be read: the competitions they hold, if any, end with it.\n"),
              std::string::npos)
        << screens;
    EXPECT_NE(screens.find("message The new season cannot start; the season in progress stays as it was.\nA folder "
                           "stands where the season keeps the standings.\nThe season cannot write the file while it "
                           "stands there: move it out of the way, then try again.\n"),
              std::string::npos)
        << screens;
    EXPECT_EQ(Count(screens, std::regex("message[^\\n]*(Runtime|Could not save|Is a directory)")), 0u) << screens;
    EXPECT_EQ(screens.find("kept aside"), std::string::npos) << screens;
    EXPECT_EQ(screens.find("season kept results"), std::string::npos) << screens;
    EXPECT_EQ(Count(screens, std::regex("season show")), 2u) << screens;
    EXPECT_NE(ReadAll(standings).find("competed=\"0\""), std::string::npos);
    EXPECT_EQ(ReadAll(runtime / "Individual Results.xml").find("<entrant"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(kept));
}

// A season of three events whose first two count for the cup "Four Hills",
// the second also for "Alps", as a player goes on by what its messages say:
// - after the first, "Four Hills" renamed with the calendar read-only: the
//   message names the calendar and no file changes; made writable, the
//   rename changes the cup, the calendar and the standings together;
// - "Alps", which has held nothing, moved out of the way: CONTINUE says the
//   next competition goes on without it, and CONTINUE again plays it, which
//   counts for the renamed cup;
// - a ski jumper's file cut: the save "Good" is refused, naming the save,
//   the jumper and that the saved seasons stay; with the start list emptied
//   (Participants, remove all) the season is saved.
TEST_F(SeasonFilesProcess, TheWaysOnOfARenamedCupACupAwayAndARefusedSaveWork)
{
    UserFolders user;
    WriteDefaultSettings(user);
    CMCalendar calendar;
    CMCompetitionSettings first = Individual(false, 1);
    first.AddCup(u"Four Hills");
    CMCompetitionSettings second = first;
    second.AddCup(u"Alps");
    CMCompetitionSettings third = Individual(false, 1);
    for (const CMCompetitionSettings* settings : {&first, &second, &third})
        calendar.AddHill(hvr4test::kBuiltinHillNames[0], false, settings);
    WriteSetUp(user, calendar, true, 0, false);
    const fs::path hovarin = user.Documents() / "Hovarin";
    fs::create_directories(hovarin / "Cups");
    fs::copy_file(SeasonSet() / "Cups" / "Four Hills.xml", hovarin / "Cups" / "Four Hills.xml");
    {
        hvr4test::UserFilesScope files(user, ProgramFolder());
        CMCup alps;
        alps.SetName(u"Alps");
        alps.Save(GetDocumentsPath(u"Hovarin\\Cups", true) + u"Alps.xml");
    }
    ASSERT_TRUE(fs::remove(hovarin / "Offline Game" / "Player Map.xml"));
    const std::string jumper = StartListJumper(user, 3);
    const fs::path runtime = hovarin / "Runtime";
    const fs::path log = user.Scratch() / "screens.log";
    // The cups, the only one's editor, a letter added to its name, BACK.
    const auto rename = [](int n)
    {
        const std::string count = std::to_string(n) + " ";
        return "click 190 357; wait-log-count " + count + "push 3; sleep 800; click 200 172; wait-log-count " +
               count + "push 4; sleep 800; click 480 175; sleep 300; text Z; sleep 300; click 190 909; " +
               "wait-log-count " + count + "pop 4; sleep 800; ";
    };
    const std::string script =
        Start() + "click 190 177; wait-log season show; sleep 800; " + Competition(1) + "wait-log test: ready; " +
        rename(1) + "wait-log message Could not write; sleep 500; key 13; sleep 300; click 190 909; " +
        "wait-log pop 3; sleep 500; wait-log test: writable; " + rename(2) + "click 190 909; " +
        "wait-log-count 2 pop 3; sleep 500; click 190 177; wait-log season cups left out; sleep 500; key 13; " +
        "sleep 300; " + Competition(2) + "wait-log test: cut; click 190 527; sleep 500; text Good; sleep 300; " +
        "key 13; wait-log season failure text; sleep 500; key 13; sleep 300; click 190 227; wait-log push 5; " +
        "sleep 800; click 1135 909; sleep 500; click 190 909; wait-log pop 5; sleep 500; " + SaveAs("Good") +
        Leave(2) + "click 190 909; sleep 300; key 13";
    Process game(Game(), user, "game", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = std::chrono::seconds(300);
    const auto stop = [&](const std::string& why)
    {
        ADD_FAILURE() << why << "\n" << ReadAll(log);
        Stop(game);
    };
    if (!hvr4test::WaitForLog(log, "pop 16", limit))
        return stop("the first competition was not played");
    fs::rename(runtime / "Cups" / "Alps.xml", user.Scratch() / "Alps.xml");
    const auto before = Files(runtime);
    std::optional<ReadOnlyFile> readOnly(std::in_place, runtime / "Calendar.xml");
    if (!readOnly->Binds())
    {
        Stop(game);
        GTEST_SKIP() << "nothing makes a file read-only for this process";
    }
    Note(log, "ready");
    if (!hvr4test::WaitForLog(log, "message Could not write", limit))
        return stop("the rename was not refused");
    EXPECT_TRUE(Files(runtime) == before);
    readOnly.reset();
    Note(log, "writable");
    if (!WaitForLogCount(log, "pop 16", 2, limit))
        return stop("the second competition was not played");
    const fs::path cut = runtime / "Ski Jumpers" / (jumper + ".xml");
    const std::string whole = ReadAll(cut);
    hvr4test::WriteAll(cut, whole.substr(0, whole.size() / 2));
    Note(log, "cut");
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");

    const std::string screens = ReadAll(log);
    EXPECT_NE(screens.find("message Could not write the calendar of the running season, which your changes also "
                           "rewrite: none of them is kept, and every file stays as it was."),
              std::string::npos)
        << screens;
    EXPECT_EQ(Count(screens, std::regex("season cups left out The next competition goes on without the cup "
                                        "\"Alps\", whose file is missing")),
              1u)
        << screens;
    EXPECT_EQ(Count(screens, std::regex("season competition started")), 2u) << screens;
    EXPECT_NE(screens.find("season failure SAVEFAIL The season could not be saved as \"Good\"."), std::string::npos)
        << screens;
    EXPECT_NE(screens.find("season failure text The season's file of the ski jumper " + jumper + " cannot be read."),
              std::string::npos)
        << screens;
    const size_t refused = screens.find("season failure text");
    EXPECT_NE(screens.find("The saved seasons stay as they were.", refused), std::string::npos) << screens;
    // The rename: the cup, the calendar and the standings, and the second
    // competition counted for the cup under its new name; "Alps" left out.
    std::vector<std::string> cups;
    for (const auto& entry : fs::directory_iterator(runtime / "Cups"))
        cups.push_back(entry.path().filename().string());
    EXPECT_EQ(cups, std::vector<std::string>{"Four HillsZ.xml"});
    const std::string standings = ReadAll(runtime / "Standings.xml");
    EXPECT_NE(standings.find("competed=\"2\""), std::string::npos) << standings;
    EXPECT_EQ(standings.find("\"Four Hills\""), std::string::npos) << standings;
    EXPECT_NE(standings.find("name=\"Alps\" custom=\"true\"/>"), std::string::npos) << standings;
    // Both competitions counted for it, as for the world cup: the same
    // entrants with the same points.
    const auto entrants = [&](const std::string& cup)
    {
        const size_t at = standings.find("name=\"" + cup + "\" custom=");
        const std::string element =
            at == std::string::npos ? std::string() : standings.substr(at, standings.find("</cup>", at) - at);
        std::vector<std::string> lines;
        const std::regex entrant("<entrant [^>]*>");
        for (auto it = std::sregex_iterator(element.begin(), element.end(), entrant); it != std::sregex_iterator();
             ++it)
            lines.push_back(it->str());
        return lines;
    };
    EXPECT_EQ(entrants("Four HillsZ").size(), 12u) << standings;
    EXPECT_EQ(entrants("Four HillsZ"), entrants("WC")) << standings;
    EXPECT_EQ(ReadAll(runtime / "Calendar.xml").find("\"Four Hills\""), std::string::npos);
    // Saved once off the start list, the cut file with it as it is.
    EXPECT_EQ(ReadAll(hovarin / "Save Game" / "Good" / "Ski Jumpers" / (jumper + ".xml")),
              whole.substr(0, whole.size() / 2));
}

// A change that spans files, killed right after each of its steps in turn
// (HVR4_TEST_KILL_AFTER_CHANGE_STEP), one game run a step: the run after
// finds the files as the kill left them, undoes the change whole before its
// first menu and tells it once; the run in which no kill comes makes the
// whole change. The computer jumps for everybody; nothing is played.
class CutShortChangeProcess : public SeasonFilesProcess
{
protected:
    static constexpr const char* kUndone =
        "message The game ended in the middle of a change to several of your files. So that they still fit "
        "together, the change was undone";

    // Waits until the game has ended or the log holds `text`: whether it
    // holds it.
    static bool EndedOrLogged(Process& game, const fs::path& log, const std::string& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + hvr4test::kProcessTimeout;
        while (game.IsRunning() && std::chrono::steady_clock::now() < deadline)
        {
            if (ReadAll(log).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return ReadAll(log).find(text) != std::string::npos;
    }

    // The script `change` (steps from the running season's screen, the
    // change done once `done` is logged) in one game run for each step of
    // the change, the game killed right after that step, until a run in
    // which the change has no such step and is made whole. Each run after a
    // kill must tell the undone change once, naming each of `told` (files
    // as the player knows them), with the season's files as they were
    // before the killed run's change. The log of the last run; empty when a
    // run went wrong.
    fs::path KillAfterEachStep(const UserFolders& user, const std::string& change, const std::string& done,
                               const std::vector<std::string>& told)
    {
        const fs::path hovarin = user.Documents() / "Hovarin";
        const fs::path runtime = hovarin / "Runtime";
        const fs::path journal = hovarin / ".file-changes.journal";
        const auto limit = std::chrono::seconds(300);
        std::map<std::string, std::string> before;
        for (int step = 0; step < 20; ++step)
        {
            SCOPED_TRACE("the run killed after step " + std::to_string(step));
            const fs::path log = user.Scratch() / ("screens-" + std::to_string(step) + ".log");
            // The first run starts the season; each later one closes the
            // notice once the test has looked at the files, and continues it.
            // Each click is repeated until its screen answers, so that a run
            // waits no longer than the screens need.
            const std::string script =
                "wait-log show intro; sleep 200; key 32; wait-log push 0; " +
                std::string(step == 0 ? "" : "wait-log test: checked; sleep 300; key 13; ") +
                "click-until-log-count 1 190 177 push 1; click-until-log-count 1 190 " +
                (step == 0 ? "177" : "457") + " season show; wait-log test: ready; " + change;
            Process game(Game(), user, "game-" + std::to_string(step),
                         {{"HVR4_TEST_SCREEN_LOG", log.string()},
                          {"HVR4_TEST_INPUT", script},
                          {"HVR4_TEST_KILL_AFTER_CHANGE_STEP", std::to_string(step)}});
            if (!game.Started())
            {
                ADD_FAILURE() << "the game did not start";
                return {};
            }
            const auto stop = [&](const std::string& why)
            {
                ADD_FAILURE() << why << "\n" << ReadAll(log);
                Stop(game);
                return fs::path();
            };
            if (step > 0)
            {
                if (!hvr4test::WaitForLog(log, kUndone, limit))
                    return stop("the undone change was not told");
                // Undone before the first menu: every file of the season as
                // it was before the change, the journal gone.
                EXPECT_FALSE(fs::exists(journal));
                EXPECT_TRUE(Files(runtime) == before);
                const std::string screens = ReadAll(log);
                for (const std::string& file : told)
                    EXPECT_NE(screens.find("\n\"" + file + "\""), std::string::npos) << file << "\n"
                                                                                     << screens;
                Note(log, "checked");
            }
            if (!hvr4test::WaitForLog(log, "season show", limit))
                return stop("the season was not shown");
            before = Files(runtime);
            Note(log, "ready");
            const bool whole = EndedOrLogged(game, log, done);
            const std::string screens = ReadAll(log);
            EXPECT_EQ(Count(screens, std::regex(kUndone)), step == 0 ? 0u : 1u) << screens;
            EXPECT_EQ(screens.find(user.Documents().string()), std::string::npos) << screens;
            if (whole)
            {
                EXPECT_EQ(Stop(game), 0);
                EXPECT_EQ(game.Err(), "");
                EXPECT_FALSE(fs::exists(journal));
                EXPECT_GE(step, 2) << "the change spans files";
                return log;
            }
            // Killed as planned, its journal written, and (but right after
            // the journal) its files under way.
            EXPECT_EQ(game.Wait(), -1);
            EXPECT_EQ(game.EndSignal(), SIGKILL) << screens << game.Err();
            if (!fs::exists(journal))
                return stop("no journal was left");
            if (step > 0)
                EXPECT_FALSE(Files(runtime) == before);
        }
        ADD_FAILURE() << "the change was never made whole";
        return {};
    }
};

// A held cup renamed in a running season: the cup's file, the calendar and
// the standings. The start after the one that made the change tells nothing.
TEST_F(CutShortChangeProcess, ACupRenameKilledAtEachStepIsUndoneWholeAtTheNextStart)
{
    UserFolders user;
    WriteCpuSeason(user, 1, true);
    const std::string rename = "click-until-log-count 1 190 357 push 3; click-until-log-count 1 200 172 push 4; "
                               "sleep 800; click 480 175; sleep 300; text Z; sleep 300; click 190 909; ";
    const fs::path last =
        KillAfterEachStep(user, rename, "pop 4",
                          {"Hovarin/Runtime/Cups/Four HillsZ.xml", "Hovarin/Runtime/Cups/Four Hills.xml"});
    ASSERT_FALSE(last.empty());
    const fs::path runtime = user.Documents() / "Hovarin" / "Runtime";
    std::vector<std::string> cups;
    for (const auto& entry : fs::directory_iterator(runtime / "Cups"))
        cups.push_back(entry.path().filename().string());
    EXPECT_EQ(cups, std::vector<std::string>{"Four HillsZ.xml"});
    for (const char* file : {"Calendar.xml", "Standings.xml"})
    {
        const std::string bytes = ReadAll(runtime / file);
        EXPECT_EQ(bytes.find("\"Four Hills\""), std::string::npos) << file << "\n" << bytes;
        EXPECT_NE(bytes.find("\"Four HillsZ\""), std::string::npos) << file << "\n" << bytes;
    }

    const fs::path log = user.Scratch() / "screens-after.log";
    Process game(Game(), user, "game-after",
                 {{"HVR4_TEST_SCREEN_LOG", log.string()},
                  {"HVR4_TEST_INPUT", "wait-log show intro; sleep 200; key 32; wait-log push 0; sleep 500; "
                                      "click 190 909; sleep 300; key 13"}});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 0);
    const std::string screens = ReadAll(log);
    EXPECT_NE(screens.find("push 0"), std::string::npos) << screens;
    EXPECT_EQ(screens.find("message"), std::string::npos) << screens;
}

// The player's own ski jumper renamed in a running season: his file under
// its new name, the player map, his old file removed.
TEST_F(CutShortChangeProcess, ASkiJumperRenameKilledAtEachStepIsUndoneWholeAtTheNextStart)
{
    UserFolders user;
    WriteIndividualSeason(user);
    ASSERT_EQ(m_player, "Hal Aromark-NOR");
    const std::string rename = "click-until-log-count 1 190 227 push 5; click-until-log-count 1 800 212 push 8; "
                               "sleep 800; click 480 175; sleep 300; text Z; sleep 300; click 190 909; ";
    const fs::path last = KillAfterEachStep(user, rename, "pop 8",
                                            {"Hovarin/Runtime/Ski Jumpers/Hal AromarkZ-NOR.xml",
                                             "Hovarin/Runtime/Ski Jumpers/Hal Aromark-NOR.xml"});
    ASSERT_FALSE(last.empty());
    const fs::path jumpers = user.Documents() / "Hovarin" / "Runtime" / "Ski Jumpers";
    EXPECT_TRUE(fs::exists(jumpers / "Hal AromarkZ-NOR.xml"));
    EXPECT_FALSE(fs::exists(jumpers / "Hal Aromark-NOR.xml"));
    hvr4test::UserFilesScope files(user, ProgramFolder());
    CMPlayerMap map;
    map.Load(GetDocumentsPath(u"Hovarin\\Runtime", true) + u"Player Map.xml");
    EXPECT_EQ(WideToUtf8(map.GetPlayer(u"Hal AromarkZ-NOR")), "Player");
    EXPECT_EQ(WideToUtf8(map.GetPlayer(u"Hal Aromark-NOR")), "");
}

} // namespace
