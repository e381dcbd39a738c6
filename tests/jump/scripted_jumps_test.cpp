// Whole jumps driven by a scripted input on every built-in hill: always
// finite, phases only in the order the jump allows, the same checksums on a
// second run, and the recorded frames replayed to the same jump.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/wind.h"
#include "tests/jump/jump_test_support.h"
#include "tests/support/builtin_hills.h"

namespace
{

constexpr int kSteps = 20 * 150;

bool AllowedPhaseChange(int32_t from, int32_t to)
{
    static const std::set<std::pair<int32_t, int32_t>> kAllowed = {{0, 1}, {1, 2}, {1, 4},
                                                                   {2, 3}, {3, 4}, {4, 5}};
    return to == 6 || kAllowed.count({from, to}) != 0;
}

} // namespace

TEST(ScriptedJumps, RunOnEveryBuiltinHill)
{
    for (const char16_t* name : hvr4test::kBuiltinHillNames)
    {
        SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
        CMHill& hill = hvr4test::SharedBuiltinHill(name);
        CMWind wind(false);
        wind.SetMeanWind(CMVector3(0.5f, 0.0f, 0.2f));
        wind.SetCurrentWind(CMVector3(0.5f, 0.0f, 0.2f));
        CMJumpSimulation simulation;
        simulation.SetSnowiness(0.8f);
        simulation.SetWindCompensation(true);
        jumptest::PrepareJump(simulation, hill, wind, hill.GetStartGate().GetDefaultGate(), 7);
        jumptest::ScriptedInput input(&simulation);
        const jumptest::JumpRun run = jumptest::RunJump(simulation, input, kSteps);

        int32_t phase = 0;
        for (size_t i = 0; i < run.phases.size(); ++i)
        {
            if (run.phases[i] != phase)
                EXPECT_TRUE(AllowedPhaseChange(phase, run.phases[i])) << phase << " -> " << run.phases[i];
            phase = run.phases[i];
            ASSERT_LE(run.checksums[i], 63u);
        }
        // He flew and landed.
        EXPECT_GE(phase, 4);
        EXPECT_GT(simulation.GetTakeoffSpeed(), 20.0f);
        EXPECT_GT(simulation.GetDistance(), 20.0f);
        const CMJumperBody& body = *simulation.GetJumperBody();
        EXPECT_TRUE(jumptest::IsFinite(body.GetReferencePosition()));
        EXPECT_TRUE(jumptest::IsFinite(body.GetVelocity()));
        EXPECT_FALSE(simulation.IsBroken());
        EXPECT_TRUE(simulation.IsScored());
        EXPECT_TRUE(std::isfinite(simulation.GetPoints()));
    }
}

// Two runs with the same seed and input give the same checksum at every
// step; the frames recorded from the first, replayed through a replay
// input, give them again.
TEST(ScriptedJumps, RepeatAndReplayStepForStep)
{
    CMHill& hill = hvr4test::SharedBuiltinHill(u"Wolkenried-HS137-AUT");
    std::vector<jumptest::JumpRun> runs;
    for (int run = 0; run < 2; ++run)
    {
        CMWind wind(false);
        wind.SetCurrentWind(CMVector3(-0.8f, 0.0f, 0.3f));
        CMJumpSimulation simulation;
        simulation.SetSnowiness(0.0f);
        jumptest::PrepareJump(simulation, hill, wind, 14, 99);
        jumptest::ScriptedInput input(&simulation);
        runs.push_back(jumptest::RunJump(simulation, input, 12 * 150));
    }
    EXPECT_EQ(runs[0].checksums, runs[1].checksums);

    CMWind wind(false);
    wind.SetCurrentWind(CMVector3(-0.8f, 0.0f, 0.3f));
    CMJumpSimulation simulation;
    simulation.SetSnowiness(0.0f);
    jumptest::PrepareJump(simulation, hill, wind, 14, 99);
    CMReplayInput replay(&runs[0].replay);
    const jumptest::JumpRun replayed = jumptest::RunJump(simulation, replay, 12 * 150);
    for (uint32_t i = 0; i < runs[0].replay.GetFrameCount(); ++i)
        ASSERT_EQ(runs[0].replay.GetFrameChecksum(i), replayed.checksums[i]) << "step " << i;
    EXPECT_EQ(runs[0].checksums, replayed.checksums);
}
