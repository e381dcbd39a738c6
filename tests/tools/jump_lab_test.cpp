// The jump laboratory and its computer player on the built-in hills: the
// options and exit codes, what skilled jumps look like on the large hill, a
// telemark, a jump without landing, the same output twice, a bot jump
// replayed step for step, no broken jump at any skill, where the strongest
// jumpers land against the hill size and how the laboratory finds a hill's
// lean for them, a player's hand flying the strongest's flight, strong,
// middling and weak jumpers against each other, and the bot's lean through
// the flight.
#include "tools/jump_lab/jump_lab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/replay.h"
#include "jump/wind.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/hand_flight.h"
#include "tests/support/hand_plans.h"
#include "tests/support/narrow_text.h"
#include "tests/support/ode_environment.h"

HVR4_ODE_TEST_ENVIRONMENT

namespace
{

// The laboratory's output of one run, and its exit code.
struct LabRun
{
    int code = 0;
    std::string out;
    std::string err;
};

std::string ReadAll(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, read);
    std::fclose(file);
    return text;
}

LabRun RunLab(const std::vector<std::string>& arguments)
{
    const hvr4test::ProgramFolder folder;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    LabRun run;
    run.code = jumplab::Run(arguments, out, err);
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
}

jumplab::JumpResult Jump(const jumplab::Options& options, uint32_t index = 0)
{
    CMHill& hill = hvr4test::SharedBuiltinHill(u"Wolkenried-HS137-AUT");
    return jumplab::RunJump(hill, options, index);
}

} // namespace

TEST(JumpLabOptions, RefusesOptionsOutOfRange)
{
    const std::vector<std::vector<std::string>> bad = {
        {"--skill", "599"},     {"--skill", "1601"},    {"--gate", "0"},      {"--jumps", "0"},
        {"--snowiness", "1.5"}, {"--wind", "1"},        {"--wind", "1,x"},    {"--input", "mouse"},
        {"--telemark", "both"}, {"--seed", "-1"},       {"--skill"},          {"--frobnicate", "1"},
        {"--best-lean", "0.1"}, {"--best-lean", "0.9"}, {"--best-lean", "x"}, {"--best-lean"},
    };
    for (const std::vector<std::string>& arguments : bad)
    {
        jumplab::Options options;
        std::string error;
        EXPECT_FALSE(jumplab::ParseOptions(arguments, options, error)) << arguments[0];
        EXPECT_FALSE(error.empty());
    }
    // A lean is given or found, not both.
    jumplab::Options both;
    std::string conflict;
    EXPECT_FALSE(jumplab::ParseOptions({"--best-lean", "0.5", "--find-lean"}, both, conflict));
    EXPECT_NE(conflict.find("not both"), std::string::npos);
    jumplab::Options options;
    std::string error;
    ASSERT_TRUE(jumplab::ParseOptions(
        {"--hill", "x.xml",   "--gate",     "3",       "--wind",       "-1.5,0.5",    "--snowiness",
         "0",      "--input", "cpu",        "--skill", "900",          "--jumps",     "4",
         "--seed", "77",      "--telemark", "right",   "--no-landing", "--fixed-lean"},
        options, error))
        << error;
    EXPECT_EQ(options.hill, "x.xml");
    EXPECT_EQ(options.gate, 3);
    EXPECT_EQ(options.windX, -1.5f);
    EXPECT_EQ(options.windZ, 0.5f);
    EXPECT_FALSE(options.bot);
    EXPECT_EQ(options.skill, 900.0f);
    EXPECT_EQ(options.jumps, 4u);
    EXPECT_EQ(options.seed, 77u);
    EXPECT_EQ(options.telemark, CMBotInput::kTelemarkRight);
    EXPECT_FALSE(options.landing);
    EXPECT_TRUE(options.fixedLean);
    EXPECT_EQ(options.bestLean, 0.0f);
    EXPECT_FALSE(options.findLean);

    jumplab::Options lean;
    ASSERT_TRUE(jumplab::ParseOptions({"--best-lean", "0.515"}, lean, error)) << error;
    EXPECT_EQ(lean.bestLean, 0.515f);
    jumplab::Options find;
    ASSERT_TRUE(jumplab::ParseOptions({"--find-lean"}, find, error)) << error;
    EXPECT_TRUE(find.findLean);
}

TEST(JumpLabOptions, ExitCodes)
{
    const LabRun bad = RunLab({"--skill", "2000"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("usage: jump_lab"), std::string::npos);
    EXPECT_TRUE(bad.out.empty());
    const LabRun missing = RunLab({"--hill", "/nonexistent/hill.xml"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("File not found"), std::string::npos);
    const LabRun gates = RunLab({"--gate", "29"});
    EXPECT_EQ(gates.code, 2);
}

// Each built-in hill's default gate in calm air gives the take-off speed of
// real hills of its size: about 86 km/h on the normal hill, 92 km/h on the
// large hill and 104.5 km/h on the flying hill (real flying hills: 101 to
// 106 km/h).
TEST(JumpLab, TheDefaultGatesGiveTheSpeedsOfRealHills)
{
    struct SpeedCase
    {
        const char16_t* hill;
        uint32_t gate;
        float low;  // km/h
        float high; // km/h
    };
    const SpeedCase cases[] = {
        {u"Lindvika-HS104-NOR", 12, 85.0f, 87.0f},
        {u"Wolkenried-HS137-AUT", 14, 91.0f, 93.0f},
        {u"Gorazdna-HS232-SLO", 18, 103.5f, 106.0f},
    };
    for (const SpeedCase& c : cases)
    {
        CMHill& hill = hvr4test::SharedBuiltinHill(c.hill);
        const jumplab::JumpResult result = jumplab::RunJump(hill, jumplab::Options(), 0);
        EXPECT_EQ(result.gate, c.gate) << hvr4test::Narrow(c.hill);
        EXPECT_GE(result.takeoffSpeed, c.low) << hvr4test::Narrow(c.hill);
        EXPECT_LE(result.takeoffSpeed, c.high) << hvr4test::Narrow(c.hill);
    }
}

// The large hill at its default gate in calm air, skill 1600: a clean jump
// at 85 to 95 km/h of 110 to 140 m with 4 to 7 s of flight.
TEST(JumpLab, ASkilledJumpOnTheLargeHill)
{
    jumplab::Options options;
    options.skill = 1600.0f;
    options.seed = 3;
    const jumplab::JumpResult result = Jump(options);
    EXPECT_NE(result.landing, jumplab::kFall);
    EXPECT_NE(result.landing, jumplab::kBroken);
    EXPECT_GE(result.takeoffSpeed, 85.0f);
    EXPECT_LE(result.takeoffSpeed, 95.0f);
    EXPECT_GE(result.distance, 110.0f);
    EXPECT_LE(result.distance, 140.0f);
    EXPECT_GE(result.flightTime, 4.0f);
    EXPECT_LE(result.flightTime, 7.0f);
    EXPECT_EQ(result.gate, 14u);
    for (int i = 0; i < 5; ++i)
        EXPECT_GT(result.marks[i], 15.0f);
}

TEST(JumpLab, ALeftTelemark)
{
    jumplab::Options options;
    options.skill = 1600.0f;
    options.telemark = CMBotInput::kTelemarkLeft;
    EXPECT_EQ(Jump(options).landing, jumplab::kTelemark);
}

// Without the landing command the touchdown is a fall: every judge saw it
// and takes 7 points off.
TEST(JumpLab, NoLandingCommandIsAFall)
{
    jumplab::Options options;
    options.skill = 1600.0f;
    const jumplab::JumpResult landed = Jump(options);
    options.landing = false;
    const jumplab::JumpResult fallen = Jump(options);
    EXPECT_EQ(fallen.landing, jumplab::kFall);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_LE(fallen.marks[i], 13.0f);
        EXPECT_LT(fallen.marks[i], landed.marks[i] - 6.0f);
    }
}

// The same arguments give the same bytes on standard output.
TEST(JumpLab, TheSameArgumentsPrintTheSameBytes)
{
    const std::vector<std::string> arguments = {
        "--hill", "Lindvika-HS104-NOR", "--jumps", "2", "--skill", "1000",
        "--wind", "-0.8,0.4",           "--seed",  "11"};
    const LabRun first = RunLab(arguments);
    const LabRun second = RunLab(arguments);
    EXPECT_EQ(first.code, 0);
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out.find("jump   2"), std::string::npos);
    EXPECT_NE(first.out.find("fall share"), std::string::npos);
}

// A bot jump's frames, replayed through a replay input, give every step's
// checksum again and bit for bit the same distance and points.
TEST(JumpLab, ABotJumpIsAReplay)
{
    CMHill& hill = hvr4test::SharedBuiltinHill(u"Wolkenried-HS137-AUT");
    jumplab::Options options;
    options.skill = 1200.0f;
    options.seed = 8;
    const jumplab::JumpResult result = jumplab::RunJump(hill, options, 0);
    CMReplay replay;
    for (const uint16_t frame : result.frames)
        replay.AddFrame(static_cast<int8_t>(frame >> 8), (frame & 1) != 0, (frame & 2) != 0,
                        (frame & 0xFF) >> 2);

    CMWind wind(true);
    CMJumpSimulation simulation;
    jumplab::PrepareJump(simulation, wind, hill, options, 0);
    CMReplayInput input(&replay);
    input.StartJump();
    for (uint32_t i = 0; i < replay.GetFrameCount(); ++i)
    {
        input.Sample(1.0f / 150.0f);
        simulation.Step(1.0f / 150.0f, input.GetVerticalDelta(), 0, input.GetLeftButton(),
                        input.GetRightButton());
        ASSERT_EQ(simulation.GetStateChecksum(), replay.GetFrameChecksum(i)) << "step " << i;
    }
    ASSERT_TRUE(simulation.IsScored());
    const float distance = simulation.GetDistance();
    const float points = simulation.GetPoints();
    EXPECT_EQ(std::memcmp(&distance, &result.distance, sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(&points, &result.points, sizeof(float)), 0);
}

// No jump breaks, on any built-in hill at any skill.
TEST(JumpLab, NoBrokenJumps)
{
    for (const char16_t* name : hvr4test::kBuiltinHillNames)
    {
        CMHill& hill = hvr4test::SharedBuiltinHill(name);
        for (const float skill : {600.0f, 1100.0f, 1600.0f})
        {
            jumplab::Options options;
            options.skill = skill;
            options.seed = 40;
            for (uint32_t i = 0; i < 2; ++i)
            {
                const jumplab::JumpResult result = jumplab::RunJump(hill, options, i);
                EXPECT_NE(result.landing, jumplab::kBroken) << skill;
                EXPECT_TRUE(std::isfinite(result.points));
            }
        }
    }
}

// The in-run of each built-in hill from its default gate, which gives the
// in-run speed of real hills of its size: the speed at the take-off push and the energy that friction and air
// take, as tools/inrun_energy.py works them out by hand for a point sliding on the in-run of the hill's
// design parameters from the same start to the same end (the skis' friction 0.05 of the normal force, the
// crouch's drag area 0.09 m2 at the density of the hill's altitude).
TEST(JumpLab, TheInrunSpeedFollowsFromTheGatesHeight)
{
    struct InrunCase
    {
        const char16_t* hill;
        int32_t gate;
        float startX;
        float endX;
        float speed;    // km/h
        float friction; // J/kg
        float air;      // J/kg
    };
    const InrunCase cases[] = {
        {u"Lindvika-HS104-NOR", 12, -63.92f, -4.73f, 85.36f, 39.9f, 18.6f},
        {u"Wolkenried-HS137-AUT", 14, -72.36f, -5.05f, 91.30f, 45.3f, 22.9f},
        {u"Gorazdna-HS232-SLO", 10, -84.57f, -5.54f, 99.64f, 53.9f, 32.8f},
    };
    for (const InrunCase& c : cases)
    {
        jumplab::Options options;
        options.gate = c.gate;
        CMHill& hill = hvr4test::SharedBuiltinHill(c.hill);
        const jumplab::JumpResult result = jumplab::RunJump(hill, options, 0);
        EXPECT_NEAR(result.inrunStartX, c.startX, 0.3f) << c.gate;
        EXPECT_NEAR(result.inrunEndX, c.endX, 0.3f) << c.gate;
        EXPECT_NEAR(result.inrunSpeed, c.speed, 0.5f) << c.gate;
        EXPECT_NEAR(result.inrunOtherLoss, c.friction, 0.12f * c.friction) << c.gate;
        EXPECT_NEAR(result.inrunAirLoss, c.air, 0.12f * c.air) << c.gate;
    }
}

namespace
{

// The median of a few jumps of a skill at the hill's default gate in calm
// air; a fall counts with its distance.
float CalmMedian(const char16_t* name, float skill, uint32_t seed, uint32_t jumps)
{
    CMHill& hill = hvr4test::SharedBuiltinHill(name);
    jumplab::Options options;
    options.skill = skill;
    options.seed = seed;
    std::vector<float> distances;
    for (uint32_t i = 0; i < jumps; ++i)
        distances.push_back(jumplab::RunJump(hill, options, i).distance);
    std::sort(distances.begin(), distances.end());
    const size_t half = distances.size() / 2;
    return distances.size() % 2 == 1 ? distances[half] : 0.5f * (distances[half - 1] + distances[half]);
}

} // namespace

// The jury sets the gate so that the best land just short of the hill size:
// at each built-in hill's default gate in calm air the strongest jumper's
// (1600) median lies within 8 m short of HS, on the normal hill too, where
// the longest flight the air allows would land past it, and on the flying
// hill, whose HS lies 35 m beyond K.
TEST(JumpLab, TheStrongestJumpersLandJustShortOfTheHillSize)
{
    for (const char16_t* name : hvr4test::kBuiltinHillNames)
    {
        const float hillSize = static_cast<float>(hvr4test::SharedBuiltinHill(name).GetHillSize());
        const float median = CalmMedian(name, 1600.0f, 1, 5);
        EXPECT_GE(median, hillSize - 8.0f) << hvr4test::Narrow(name);
        EXPECT_LE(median, hillSize) << hvr4test::Narrow(name);
    }
}

// The laboratory finds a hill's own lean for the strongest jumper from his
// calm jumps: one that lands him about 4.5 m short of HS where the in-run is
// fast enough, else the longest flight's, which lands short. Few jumps and
// halvings here; the tables take 20 and 8.
TEST(JumpLab, FindsTheStrongestJumpersLeanForAHill)
{
    jumplab::Options options;
    options.seed = 11;
    const jumplab::LeanSearch search{3, 5};
    CMHill& normal = hvr4test::SharedBuiltinHill(u"Lindvika-HS104-NOR");
    const jumplab::BestLean found = jumplab::FindBestLean(normal, options, search);
    EXPECT_TRUE(found.reached);
    EXPECT_GT(found.lean, 0.3f);
    EXPECT_LT(found.lean, CMBotInput::LongestFlightLean());
    EXPECT_NEAR(found.median, 104.0f - jumplab::kBestShortOfHillSize, 2.5f);
    EXPECT_NE(jumplab::FormatBestLean(normal, found).find("strongest glide lean"), std::string::npos);

    // From the flying hill's lowest gate the in-run is far too slow.
    options.gate = 1;
    CMHill& flying = hvr4test::SharedBuiltinHill(u"Gorazdna-HS232-SLO");
    const jumplab::BestLean slow = jumplab::FindBestLean(flying, options, search);
    EXPECT_FALSE(slow.reached);
    EXPECT_EQ(slow.lean, CMBotInput::LongestFlightLean());
    EXPECT_LT(slow.median, 232.0f - 8.0f);
    EXPECT_NE(jumplab::FormatBestLean(flying, slow).find("too slow"), std::string::npos);
}

// The strongest jumper's glide lean the shipped table of a hill was made
// with (data/cpu-tables/PROVENANCE's last column); 0 where it names none.
float TableGlideLean(const std::string& hill)
{
    const char* source = std::getenv("HVR4_SOURCE_DIR");
    if (source == nullptr)
        return 0.0f;
    std::ifstream provenance(std::string(source) + "/data/cpu-tables/PROVENANCE");
    std::string line;
    while (std::getline(provenance, line))
    {
        if (line.rfind(hill + "\t", 0) != 0)
            continue;
        // hill, MD5, arguments, seconds, medians, lean: older lines end at
        // the medians.
        if (std::count(line.begin(), line.end(), '\t') < 5)
            return 0.0f;
        return std::strtof(line.c_str() + line.rfind('\t') + 1, nullptr);
    }
    return 0.0f;
}

// A player reaches the strongest computer jumper's distances with the same
// flight: the scripted hand, flying the bot's lean plan through the mouse
// with the glide lean the strongest has in each built-in hill's table, lands
// in calm air at the default gate within 5 m of the bot's median,
// on the flying hill near its hill size too.
TEST(JumpLab, AHandFlyingTheStrongestsPlanLandsWhereHeDoes)
{
    const auto median = [](std::vector<float> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    for (int i = 0; i < hvr4test::kBuiltinHillHandCount; ++i)
    {
        const hvr4test::BuiltinHillHand& hand = hvr4test::BuiltinHillHands()[i];
        const float lean = TableGlideLean(hand.hill);
        ASSERT_GT(lean, 0.0f) << hand.hill << ": PROVENANCE names no glide lean";
        const std::u16string name(hand.hill, hand.hill + std::strlen(hand.hill));
        CMHill& hill = hvr4test::SharedBuiltinHill(name);
        jumplab::Options options;
        options.skill = 1600.0f;
        options.snowiness = 1.0f;
        options.seed = 40;
        options.bestLean = lean;
        const std::string plan = hand.PlanWithPeak(lean);
        std::vector<float> bot;
        std::vector<float> flown;
        for (uint32_t n = 0; n < 3; ++n)
        {
            bot.push_back(jumplab::RunJump(hill, options, n).distance);
            const hvr4test::HandJump jump = hvr4test::FlyHand(name.c_str(), plan, 16, options.seed + n, 0.0f);
            EXPECT_TRUE(jump.scored) << hand.hill;
            EXPECT_FALSE(jump.fallen) << hand.hill;
            flown.push_back(jump.distance);
        }
        const float hillSize = static_cast<float>(hill.GetHillSize());
        // The hand moves the mouse a quarter second at a time, the bot every
        // step: it lands 1 to 5 m shorter.
        EXPECT_NEAR(median(flown), median(bot), 5.0f) << hand.hill << " lean " << lean;
        EXPECT_GE(median(flown), hillSize - 12.0f) << hand.hill << " lean " << lean;
    }
}

// Skill decides the distance: on every built-in hill a middling jumper
// (1100) flies clearly shorter than a strong one (1600), and a weak one (600)
// shorter still, about as far apart as a real field's best and worst.
TEST(JumpLab, AStrongJumperOutfliesAWeakOne)
{
    for (const char16_t* name : hvr4test::kBuiltinHillNames)
    {
        const float strong = CalmMedian(name, 1600.0f, 70, 5);
        const float middling = CalmMedian(name, 1100.0f, 70, 5);
        const float weak = CalmMedian(name, 600.0f, 70, 5);
        EXPECT_GT(strong, middling + 5.0f) << hvr4test::Narrow(name);
        EXPECT_GT(middling, weak + 3.0f) << hvr4test::Narrow(name);
    }
}

// The bot's lean follows the flight: low off the table, higher in the glide,
// lower again late in a long flight; and the lean the jumper has follows it.
TEST(JumpLab, TheBotsLeanChangesThroughTheFlight)
{
    CMHill& hill = hvr4test::SharedBuiltinHill(u"Gorazdna-HS232-SLO");
    jumplab::Options options;
    options.skill = 1600.0f;
    CMWind wind(true);
    CMJumpSimulation simulation;
    jumplab::PrepareJump(simulation, wind, hill, options, 0);
    CMBotInput bot(&simulation, options.skill, CMBotInput::kTelemarkNone, true);
    bot.SetSeed(5);
    bot.StartJump();
    // The jumper's lean at 0.1, 1.5 and 5 s into the flight.
    float leans[3] = {-1.0f, -1.0f, -1.0f};
    const float times[3] = {0.1f, 1.5f, 5.0f};
    for (int step = 0; step < 60 * 150 && !simulation.IsScored(); ++step)
    {
        bot.BeginFrame(1);
        bot.Sample(1.0f / 150.0f);
        simulation.Step(1.0f / 150.0f, bot.GetVerticalDelta(), bot.GetHorizontalDelta(), bot.GetLeftButton(),
                        bot.GetRightButton());
        if (simulation.GetPhase() != 3)
            continue;
        for (int i = 0; i < 3; ++i)
        {
            if (leans[i] < 0.0f && simulation.GetPhaseTime() >= times[i])
                leans[i] = simulation.GetFlightLean();
        }
    }
    ASSERT_GE(leans[2], 0.0f) << "the flight ended before 5 s: " << simulation.GetDistance() << " m";
    EXPECT_LT(leans[0], 0.4f);
    EXPECT_GT(leans[1], leans[0] + 0.2f);
    EXPECT_LT(leans[2], leans[1] - 0.15f);
}
