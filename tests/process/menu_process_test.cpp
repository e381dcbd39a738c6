// The game program through its menus: the intro skipped with a key, QUIT
// and YES end it with exit code 0 and nothing on standard error; the screen
// log names each step with its time. A folder in place of the only player's
// file neither stops the start nor ends the game.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/process/process_support.h"

namespace
{

using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::UserFolders;

class MenuProcess : public hvr4test::ProgramProcess
{
};

TEST_F(MenuProcess, SkippingTheIntroThenQuitAndYesEndTheGame)
{
    UserFolders user;
    WriteDefaultSettings(user);
    const std::filesystem::path log = user.Scratch() / "screens.log";
    // Space skips the intro; the QUIT button, then Enter answers YES.
    Process game(Game(), user, "game",
                 {{"HVR4_TEST_SCREEN_LOG", log.string()},
                  {"HVR4_TEST_INPUT", "wait-log show intro; sleep 200; key 32; wait-log push 0; sleep 300; "
                                      "click 190 909; sleep 300; key 13"}});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    for (const char* step : {"show start-up download", "show intro", "show front end", "push 0", "pop 0",
                             "show exit upload", "quit"})
        EXPECT_NE(screens.find(step), std::string::npos) << step << " in\n" << screens;
    EXPECT_LT(screens.find("show intro"), screens.find("push 0"));
    // The default player of the empty player folder.
    EXPECT_TRUE(std::filesystem::exists(user.Documents() / "Hovarin" / "Players" / "Player.plr"));
}

// The only player's file is a folder at the start, and again while the
// player editor shows it: the game starts, tells each time what stands in
// the way and how to go on, makes the player once the folder is moved out of
// the way, and ends by its menu.
TEST_F(MenuProcess, AFolderInPlaceOfTheOnlyPlayerIsToldAndTheGameGoesOn)
{
    namespace fs = std::filesystem;
    UserFolders user;
    WriteDefaultSettings(user);
    const fs::path players = user.Documents() / "Hovarin" / "Players";
    const fs::path player = players / "Player.plr";
    const fs::path away = user.Documents() / "Hovarin" / "Away";
    const auto makeFolder = [&]
    {
        fs::create_directories(player);
        hvr4test::WriteAll(player / "mine.txt", "the player's own");
    };
    makeFolder();
    const std::string told =
        "message There is no player, and the game could not make one as "
        "\"Hovarin/Players/Player.plr\": a folder stands in its place, and the game leaves "
        "it there.\nMove the folder out of the way, and the game makes the player; or make "
        "a new player under Players.\n";
    const fs::path log = user.Scratch() / "screens.log";
    // The box closed, Players, the player's row, and in the editor its box
    // closed and BACK; BACK again, QUIT and YES.
    Process game(
        Game(), user, "game",
        {{"HVR4_TEST_SCREEN_LOG", log.string()},
         {"HVR4_TEST_INPUT",
          "wait-log show intro; sleep 200; key 32; wait-log test: moved; sleep 300; key 13; sleep 300; "
          "click 190 297; wait-log push 22; sleep 500; click 150 175; wait-log push 23; "
          "wait-log test: folder again; wait-log-count 2 There is no player; sleep 300; key 13; "
          "sleep 300; click 190 909; wait-log pop 23; sleep 500; click 190 909; wait-log pop 22; "
          "sleep 500; click 190 909; sleep 300; key 13"}});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(hvr4test::WaitForLog(log, told, hvr4test::kProcessTimeout)) << ReadAll(log) << game.Err();
    EXPECT_TRUE(fs::is_directory(player));

    // The way on the message names works.
    fs::rename(player, away);
    const auto end = std::chrono::steady_clock::now() + hvr4test::kProcessTimeout;
    while (!fs::is_regular_file(player) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::is_regular_file(player)) << ReadAll(log);
    std::ofstream(log, std::ios::app) << "test: moved\n";

    ASSERT_TRUE(hvr4test::WaitForLog(log, "push 23", hvr4test::kProcessTimeout))
        << ReadAll(log) << game.Err();
    fs::remove(player);
    makeFolder();
    std::ofstream(log, std::ios::app) << "test: folder again\n";

    EXPECT_EQ(game.Wait(), 0) << ReadAll(log);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    const size_t first = screens.find(told);
    ASSERT_NE(first, std::string::npos) << screens;
    EXPECT_NE(screens.find(told, first + told.size()), std::string::npos) << screens;
    EXPECT_NE(screens.find("pop 23"), std::string::npos) << screens;
    EXPECT_EQ(screens.find(user.Documents().string()), std::string::npos) << screens;
    EXPECT_EQ(ReadAll(away / "mine.txt"), "the player's own");
    EXPECT_EQ(ReadAll(player / "mine.txt"), "the player's own");
}

} // namespace
