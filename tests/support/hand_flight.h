#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/mouse.h"
#include "hill/hill.h"
#include "jump/jump_cue.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/replay.h"
#include "jump/wind.h"
#include "programs/app/test_hand.h"
#include "tests/support/builtin_hills.h"

// A hand's plan (tests/support/hand_plans.h) flown through the jump's own
// mouse input on a built-in hill, with the frames paced as a test chooses.
namespace hvr4test
{

struct HandJump
{
    uint32_t gate = 0;
    float edgeTime = 0.0f;      // s after the hand's start, the take-off edge passed
    float touchdownTime = 0.0f; // s after the hand's start
    float commandTime = 0.0f;   // s after the hand's start
    float distance = 0.0f;
    bool fallen = false;
    bool scored = false;
    float maxLean = 0.0f;
};

// A jump on the hill in practice's own wind (1 m/s up the hill) at the gate
// practice picks for it, with the player's default sensitivity; frames every
// frameMs ms, the hand starting 1 s after the jump screen.
inline HandJump FlyHand(const char16_t* hillName, const std::string& plan, uint32_t frameMs, uint32_t seed,
                        float windX = -1.0f)
{
    constexpr uint32_t kHandStart = 1000;
    CMHill& hill = hvr4test::SharedBuiltinHill(hillName);
    CMWind wind(false);
    wind.SetMeanWind(CMVector3(windX, 0.0f, 0.0f));
    wind.SetCurrentWind(CMVector3(windX, 0.0f, 0.0f));
    wind.Reseed(seed);
    wind.PrepareJump(seed + 7);
    CMJumpSimulation simulation;
    simulation.SetHill(&hill);
    simulation.SetWind(&wind);
    simulation.SetSnowiness(1.0f);
    simulation.SetWindCompensation(true);
    simulation.SetGateCompensation(true);
    simulation.SetReplayVersion(CMReplay::kPlayVersion);
    HandJump result;
    result.gate = static_cast<uint32_t>(hill.ComputeStartGate(windX));
    simulation.Prepare(result.gate, seed, 0);
    simulation.SetBaseGate(result.gate);
    simulation.SetJuryGate(result.gate);

    CMMouse mouse;
    mouse.Init(10000);
    mouse.SetSensitivity(3.0f);
    uint32_t now = 0;
    CMMouseInput input(&mouse, [&now] { return now; });
    CMTestHand hand;
    std::string error;
    EXPECT_TRUE(hand.Parse(plan, error)) << error;
    input.StartJump();
    float stepTarget = 0.0f;
    CMJumpCue cue;
    for (uint32_t frame = 1; frame * frameMs < 40000 && !(simulation.IsScored()); ++frame)
    {
        for (; now < frame * frameMs; ++now)
        {
            if (now < kHandStart)
                continue;
            if (cue.serial > 0)
                hand.See(cue, static_cast<int32_t>(cue.stamp - kHandStart), now - kHandStart);
            hand.Advance(now - kHandStart, [&](int32_t dx, int32_t dy, uint32_t buttons, uint32_t at)
                         { mouse.AddRelativeMotion(dx, dy, buttons, kHandStart + at); });
        }
        // As the jump screen: the steps that bring the simulation to the
        // frame's time, at most 100 a frame.
        const float target = std::min(stepTarget + static_cast<float>(frameMs) * 0.15f, stepTarget + 100.0f);
        const float needed = std::ceil(target) - static_cast<float>(simulation.GetStepCount());
        input.BeginFrame(needed > 0.0f ? static_cast<uint32_t>(needed) : 0u);
        while (static_cast<float>(simulation.GetStepCount()) < target)
        {
            input.Sample(1.0f / 150.0f);
            const int32_t phase = simulation.GetPhase();
            simulation.Step(1.0f / 150.0f, input.GetVerticalDelta(), input.GetHorizontalDelta(),
                            input.GetLeftButton(), input.GetRightButton());
            const float t = simulation.GetTime() - kHandStart * 0.001f;
            if (phase < 3 && simulation.GetPhase() >= 3 && result.edgeTime == 0.0f)
                result.edgeTime = t;
            if (phase == 3 && simulation.GetPhase() == 4)
                result.commandTime = t;
            result.maxLean = std::max(result.maxLean, simulation.GetFlightLean());
        }
        stepTarget = target;
        // What the frame shows, as the jump screen tells it.
        const uint32_t serial = cue.serial + 1;
        cue = MakeJumpCue(simulation, input.GetFrameEnd());
        cue.serial = serial;
    }
    result.touchdownTime = simulation.GetTouchdownTime() - kHandStart * 0.001f;
    result.distance = simulation.GetDistance();
    result.fallen = simulation.HasFallen();
    result.scored = simulation.IsScored();
    return result;
}

} // namespace hvr4test
