// The hang check of the process tests (tests/support/frame_hangs.h): a frame
// is judged by the time it held the game, not by the time a busy machine
// kept the game waiting for a processor, or by the time it waited on
// something, which no machine's speed changes; a game that stops drawing is
// caught either way.
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/process/process_support.h"
#include "tests/support/frame_hangs.h"

namespace
{

using hvr4test::LongestHeldFrame;
using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::UserFolders;

struct LogCase
{
    const char* log;
    long long held;
    bool figures;
    // The longest time a frame of the log waited on something.
    long long blocked;
};

TEST(HangCheck, AFrameHeldTheGameForItsLengthLessItsWaitForAProcessor)
{
    const LogCase cases[] = {
        {"", 0, false, 0},
        {"100 push 0\n", 0, false, 0},
        // A slow machine: most of a long frame waiting for a processor.
        {"10 long frame 23196 ms (ran 4100 ms, waited for a processor 18000 ms)\n", 5196, true, 1096},
        // A hang: the frame held the game, blocked or working.
        {"10 long frame 16000 ms (ran 12 ms, waited for a processor 40 ms)\n", 15960, true, 15948},
        {"10 long frame 16000 ms (ran 15800 ms, waited for a processor 100 ms)\n", 15900, true, 100},
        // Where the system does not tell, the whole frame counts as held
        // and nothing as blocked.
        {"10 long frame 2100 ms\n", 2100, false, 0},
        // The longest held frame, not the longest frame.
        {"10 long frame 9000 ms (ran 900 ms, waited for a processor 8000 ms)\n"
         "20 push 1\n"
         "30 long frame 3000 ms (ran 2900 ms, waited for a processor 0 ms)\n"
         "40 long frame 1500 ms\n",
         3000, true, 100},
        // The frame that worked longest is not the one that waited longest.
        {"10 long frame 9000 ms (ran 100 ms, waited for a processor 6000 ms)\n"
         "20 long frame 5000 ms (ran 4900 ms, waited for a processor 0 ms)\n",
         5000, true, 2900},
    };
    for (const LogCase& c : cases)
    {
        const hvr4test::LongFrame longest = LongestHeldFrame(c.log);
        EXPECT_EQ(longest.Held(), c.held) << c.log;
        EXPECT_EQ(longest.figures, c.figures) << c.log;
        EXPECT_EQ(hvr4test::LongestBlockedFrame(c.log).Blocked(), c.blocked) << c.log;
    }
    EXPECT_EQ(hvr4test::ReadLongFrames(cases[6].log).size(), 3u);
}

class HangCheckProcess : public hvr4test::ProgramProcess
{
};

// The game stops drawing for 3 s at the intro (its frame question held): the
// screen log tells the frame with the thread's figures, and the check counts
// all of it, however busy the machine is.
TEST_F(HangCheckProcess, AGameThatStopsDrawingIsCaught)
{
    UserFolders user;
    WriteDefaultSettings(user);
    const std::filesystem::path log = user.Scratch() / "screens.log";
    Process game(Game(), user, "game",
                 {{"HVR4_TEST_SCREEN_LOG", log.string()},
                  {"HVR4_TEST_INPUT", "wait-log show intro; sleep 200; stall 3000; key 32; wait-log push 0; "
                                      "sleep 300; click 190 909; sleep 300; key 13"}});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 0);
    const std::string screens = ReadAll(log);
    const hvr4test::LongFrame longest = LongestHeldFrame(screens);
    EXPECT_GE(longest.Held(), 3000) << screens;
    EXPECT_GE(longest.wall, 3000) << screens;
    // Blocked, the game's thread neither ran nor waited for a processor
    // through most of the stopped frame. (On a busy machine a start-up frame
    // can hold the game longer, working.)
    const hvr4test::LongFrame stopped = hvr4test::LongestBlockedFrame(screens);
    if (stopped.figures)
    {
        EXPECT_GE(stopped.wall, 3000) << screens;
        EXPECT_LT(stopped.ran + stopped.waited, stopped.wall - 2000) << screens;
    }
    std::printf("stopped frame: %s\n", hvr4test::DescribeFrame(stopped.figures ? stopped : longest).c_str());
}

} // namespace
