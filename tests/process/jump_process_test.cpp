// The game on a jump (HVR4_TEST_JUMP): the player's mouse starts, jumps,
// steers and lands through the window's own input path; Ctrl+S saves the
// replay under a name that ends with its length; the saved file played
// headless step by step gives back every recorded checksum.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "hill/hill.h"
#include "jump/countdown.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/replay.h"
#include "jump/wind.h"
#include "tests/process/process_support.h"
#include "tests/process/user_files_scope.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/ode_environment.h"

HVR4_ODE_TEST_ENVIRONMENT

namespace
{

using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::U8;
using hvr4test::UserFolders;

class JumpProcess : public hvr4test::ProgramProcess
{
};

// Plays the record headless as the replay view does and counts the steps
// whose checksum differs from the recorded one.
uint32_t CountDisagreements(CMReplay& replay, CMHill& hill)
{
    CMWind wind(false);
    wind.SetMeanWind(replay.GetWindTarget());
    wind.SetCurrentWind(replay.GetWindStart());
    wind.Reseed(replay.GetWindSeed());
    CMJumpSimulation simulation;
    simulation.SetHill(&hill);
    simulation.SetWind(&wind);
    simulation.SetSnowiness(replay.GetSnowiness());
    simulation.GetCountdown()->SetLimit(replay.GetStartLightTime());
    simulation.SetWindCompensation(replay.GetWindCompensation());
    simulation.SetGateCompensation(replay.GetGateCompensation());
    simulation.SetBaseGate(replay.GetBaseGate());
    simulation.SetJuryGate(replay.GetJuryGate());
    simulation.SetReplayVersion(replay.GetPlayVersion());
    simulation.Prepare(replay.GetGate(), replay.GetJumpSeed(), replay.GetJumpTime());
    CMReplayInput input(&replay);
    input.StartJump();
    uint32_t disagreements = 0;
    for (uint32_t i = 0; i < replay.GetFrameCount(); ++i)
    {
        input.Sample(1.0f / 150.0f);
        simulation.Step(1.0f / 150.0f, input.GetVerticalDelta(), input.GetHorizontalDelta(), input.GetLeftButton(),
                        input.GetRightButton());
        if (simulation.GetStateChecksum() != replay.GetFrameChecksum(i))
            ++disagreements;
    }
    return disagreements;
}

TEST_F(JumpProcess, MouseJumpSavedReplayPlaysBackExactly)
{
    UserFolders user;
    WriteDefaultSettings(user);
    const std::filesystem::path log = user.Scratch() / "screens.log";
    // Start from the gate, push off at the edge, lean in flight, then
    // Ctrl+S and Escape once the jump is scored. No landing click: on a slow
    // machine it could arrive after the score and start the next jump.
    const std::string script =
        "wait-log show jump; sleep 1500; button left down; sleep 100; button left up; sleep 2500; "
        "button left down; sleep 100; button left up; sleep 300; move 0 -3; sleep 200; move 0 -3; sleep 200; "
        "move 0 2; wait-log jump scored; sleep 500; key 83 2; sleep 500; key 27";
    Process game(Game(), user, "game",
                 {{"HVR4_TEST_JUMP", "1"}, {"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    for (const char* step : {"show jump", "jump scored", "show exit upload", "quit"})
        EXPECT_NE(screens.find(step), std::string::npos) << step << " in\n" << screens;

    const std::filesystem::path folder = user.Documents() / "Hovarin" / "Replays";
    std::filesystem::path saved;
    if (std::filesystem::exists(folder))
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            saved = entry.path();
    }
    ASSERT_FALSE(saved.empty()) << "no replay in " << folder;
    const std::string name = saved.filename().string();
    ASSERT_GE(name.size(), 6u);
    EXPECT_EQ(name.substr(name.size() - 6), " m.rpl") << name;
    EXPECT_NE(name.find("Lindvika"), std::string::npos) << name;

    const hvr4test::ProgramFolder program;
    CMReplay replay;
    replay.Load(Utf8ToWide(saved.string()));
    EXPECT_NE(name.find(U8(FloatToText(replay.GetLength(), 2)) + " m.rpl"), std::string::npos) << name;
    // The screen showed the distance as the settings ask (exact distances).
    EXPECT_NE(screens.find("jump scored " + U8(FormatDistance(replay.GetLength()))), std::string::npos)
        << screens;
    EXPECT_TRUE(replay.IsPlayable());
    EXPECT_GT(replay.GetFrameCount(), 300u);
    EXPECT_EQ(U8(replay.GetHillFile()), "Data Files\\Hills\\Lindvika-HS104-NOR.hil");
    CMHill& hill = hvr4test::SharedBuiltinHill(u"Lindvika-HS104-NOR");
    EXPECT_EQ(CountDisagreements(replay, hill), 0u);
}

TEST_F(JumpProcess, TheSavedHalfMetreSettingIsInForceFromTheStart)
{
    UserFolders user;
    WriteDefaultSettings(user);
    // The general settings ask for half metres; the settings screen is never
    // opened.
    hvr4test::WriteGeneralSettings(user, ProgramFolder(), true, true);
    const std::filesystem::path log = user.Scratch() / "screens.log";
    const std::string script =
        "wait-log show jump; sleep 1500; button left down; sleep 100; button left up; sleep 2500; "
        "button left down; sleep 100; button left up; sleep 300; move 0 -3; sleep 200; move 0 -3; sleep 200; "
        "move 0 2; wait-log jump scored; sleep 500; key 27";
    Process game(
        Game(), user, "game",
        {{"HVR4_TEST_JUMP", "1"}, {"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    const size_t at = screens.find("jump scored ");
    ASSERT_NE(at, std::string::npos) << screens;
    // One decimal, a whole or a half metre: "87.5 m", never "87.63 m".
    const std::string distance = screens.substr(at + 12, screens.find('\n', at) - at - 12);
    ASSERT_GE(distance.size(), 5u) << distance;
    EXPECT_EQ(distance.substr(distance.size() - 2), " m") << distance;
    const std::string number = distance.substr(0, distance.size() - 2);
    ASSERT_GE(number.size(), 3u) << distance;
    EXPECT_EQ(number[number.size() - 2], '.') << distance << " in\n" << screens;
    EXPECT_TRUE(number.back() == '0' || number.back() == '5') << distance;
}

} // namespace
