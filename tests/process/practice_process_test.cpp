// Practice and replays through the game's own input path: Practice in the
// main menu, the wind set on the settings screen, a hill, Page Up, a mouse
// jump, Ctrl+S, Escape and YES, then Replays, the saved row and Play. The
// saved replay holds what the screen log reported of the jump, and its
// playback gives back the same distance and points.
#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "core/text_conversion.h"
#include "jump/replay.h"
#include "jumpers/hill_statistics.h"
#include "jumpers/player.h"
#include "tests/process/process_support.h"
#include "tests/process/user_files_scope.h"
#include "tests/support/builtin_hills.h"

namespace
{

using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::UserFolders;

class PracticeProcess : public hvr4test::ProgramProcess
{
protected:
    struct Logged
    {
        float distance = 0.0f;
        float points = 0.0f;
        uint32_t gate = 0;
        bool found = false;
    };

    static Logged Find(const std::string& log, const std::string& what)
    {
        const std::regex line(what + " ([0-9.-]+) ([0-9.-]+) gate ([0-9]+)");
        std::smatch match;
        Logged logged;
        if (std::regex_search(log, match, line))
        {
            logged.distance = std::stof(match[1].str());
            logged.points = std::stof(match[2].str());
            logged.gate = static_cast<uint32_t>(std::stoul(match[3].str()));
            logged.found = true;
        }
        return logged;
    }

    // The script from the main menu: practice on the hill clicked at (x, y)
    // of the hill list, save, leave, then play the first saved replay.
    static std::string Script(int hillX, int hillY)
    {
        return "wait-log show intro; sleep 200; key 32; wait-log push 0; sleep 500; "
               // Practice, then its settings: wind speed near the end of its slider.
               "click 190 257; wait-log push 20; sleep 500; click 1135 909; wait-log push 21; sleep 800; "
               "click 440 653; sleep 500; key 27; wait-log pop 21; sleep 500; "
               // The hill, then one gate up before the start.
               "click " + std::to_string(hillX) + " " + std::to_string(hillY) + "; wait-log show practice; sleep 1500; "
               "key 33; sleep 500; "
               "button left down; sleep 100; button left up; sleep 2500; "
               "button left down; sleep 100; button left up; sleep 300; move 0 -3; sleep 200; move 0 -3; sleep 200; "
               "move 0 2; wait-log jump scored; sleep 500; key 83 2; sleep 800; "
               // Leave practice, back to the main menu, into the replays.
               "key 27; sleep 300; key 13; wait-log return to front end; sleep 500; key 27; wait-log pop 20; "
               "sleep 500; click 190 417; wait-log push 24; sleep 800; click 300 172; wait-log push 25; sleep 500; "
               "click 190 869; wait-log show replay; sleep 500; key 53; wait-log replay played; sleep 500; "
               "key 27; sleep 300; key 13; wait-log return to front end; sleep 500; "
               "key 27; wait-log pop 25; sleep 300; key 27; wait-log pop 24; sleep 500; click 190 909; sleep 500; key 13";
    }

    void Run(const UserFolders& user, int hillX, int hillY, const std::string& hillText)
    {
        const std::filesystem::path log = user.Scratch() / "screens.log";
        Process game(Game(), user, "game",
                     {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", Script(hillX, hillY)}});
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(std::chrono::seconds(400)), 0);
        EXPECT_EQ(game.Err(), "");
        const std::string screens = ReadAll(log);
        for (const char* step : {"push 20", "push 21", "pop 21", "show practice", "jump scored",
                                 "return to front end", "push 24", "push 25", "play replay", "show replay",
                                 "replay played", "quit"})
            EXPECT_NE(screens.find(step), std::string::npos) << step << " in\n" << screens;
        EXPECT_EQ(screens.find("replay mismatch"), std::string::npos) << screens;
        EXPECT_NE(screens.find("practice hill " + hillText), std::string::npos) << screens;

        const std::filesystem::path folder = user.Documents() / "Hovarin" / "Replays";
        std::filesystem::path saved;
        if (std::filesystem::exists(folder))
        {
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                saved = entry.path();
        }
        ASSERT_FALSE(saved.empty()) << "no replay in " << folder << "\n" << screens;

        const Logged jump = Find(screens, "jump scored");
        const Logged played = Find(screens, "replay played");
        ASSERT_TRUE(jump.found) << screens;
        ASSERT_TRUE(played.found) << screens;
        const hvr4test::ProgramFolder program;
        CMReplay replay;
        replay.Load(Utf8ToWide(saved.string()));
        EXPECT_NEAR(replay.GetLength(), jump.distance, 0.01f);
        EXPECT_NEAR(replay.GetPoints(), jump.points, 0.05f);
        EXPECT_EQ(replay.GetGate(), jump.gate);
        EXPECT_EQ(played.gate, jump.gate);
        EXPECT_NEAR(played.distance, jump.distance, 0.01f);
        EXPECT_NEAR(played.points, jump.points, 0.05f);
        // The wind chosen on the settings screen: faster than the first 1 m/s
        // from behind (direction 180 degrees).
        EXPECT_LT(replay.GetWindTarget().x, -1.2f);
        // The settings were written when the screen was left.
        EXPECT_TRUE(std::filesystem::exists(user.Documents() / "Hovarin" / "Practice" / "Settings.cfg"));
        // The player's statistics count the one jump; watching its replay
        // added none.
        hvr4test::UserFilesScope files(user, ProgramFolder());
        uint32_t players = 0;
        uint32_t jumps = 0;
        for (const auto& entry : std::filesystem::directory_iterator(user.Documents() / "Hovarin" / "Players"))
        {
            if (entry.path().extension() != ".plr")
                continue;
            CMPlayer player;
            player.Load(GetDocumentsPath(u"Hovarin\\Players", true) + Utf8ToWide(entry.path().filename().string()));
            ++players;
            for (const auto& [hill, statistics] : player.GetStatistics())
                jumps += statistics->GetJumps();
        }
        EXPECT_EQ(players, 1u);
        EXPECT_EQ(jumps, 1u) << screens;
    }
};

TEST_F(PracticeProcess, SmallestBuiltInHillJumpSavedAndPlayedBack)
{
    UserFolders user;
    WriteDefaultSettings(user);
    // The second built-in hill of the list (the normal hill, the quickest
    // to load and to jump).
    Run(user, 234, 202, "Lindvika-HS104-NOR");
}

TEST_F(PracticeProcess, SampleCustomHillJumpSavedAndPlayedBack)
{
    UserFolders user;
    WriteDefaultSettings(user);
    const std::filesystem::path hills = user.Documents() / "Hovarin" / "Custom Hills";
    std::filesystem::create_directories(hills);
    std::filesystem::copy_file(std::filesystem::path(std::getenv("HVR4_SOURCE_DIR")) / "data" / "custom-hills" /
                                   "Harjuvaara-HS104-FIN.xml",
                               hills / "Harjuvaara-HS104-FIN.xml");
    // After the three built-in hills.
    Run(user, 234, 262, "Harjuvaara-HS104-FIN");
}

} // namespace
