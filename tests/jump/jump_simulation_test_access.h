#pragma once

#include <cstdint>

#include "jump/jump_simulation.h"

// The tests' way into a simulation's state (a friend of CMJumpSimulation).
struct CMJumpSimulationTestAccess
{
    // Sets what the points depend on without flying the jump.
    static void Score(CMJumpSimulation& simulation, float distance, uint32_t gate)
    {
        simulation.m_distance = distance;
        simulation.m_gate = gate;
        simulation.m_scored = false;
        simulation.m_gatePoints = 0.0f;
        simulation.m_gateBonusWithheld = false;
        for (int i = 0; i < kJudgeCount; ++i)
            simulation.m_judges[i]->MarkInvalid();
        simulation.ComputePoints();
    }

    // Puts the simulation in the take-off with this balance and push.
    static void SetTakeoff(CMJumpSimulation& simulation, float balance, float progress)
    {
        simulation.m_phase = kPhaseTakeoff;
        simulation.m_takeoffBalance = balance;
        simulation.m_pushProgress = progress;
    }
};
