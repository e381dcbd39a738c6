// The game program through its menus: the intro skipped with a key, QUIT
// and YES end it with exit code 0 and nothing on standard error; the screen
// log names each step with its time.
#include <chrono>
#include <filesystem>
#include <string>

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

} // namespace
