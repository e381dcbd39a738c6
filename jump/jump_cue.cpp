#include "jump/jump_cue.h"

#include <mutex>

#include "jump/jump_simulation.h"

namespace
{

std::mutex g_cueLock;
CMJumpCue g_cue;

} // namespace

CMJumpCue MakeJumpCue(const CMJumpSimulation& simulation, uint32_t stamp)
{
    CMJumpCue cue;
    cue.stamp = stamp;
    cue.phase = simulation.GetPhase();
    cue.phaseTime = simulation.GetPhaseTime();
    // The in-run leads to the edge; only the flight, once clear of the table,
    // lies over the landing profile the touchdown is foreseen on.
    if (cue.phase == 1)
        cue.secondsToEdge = simulation.EstimateSecondsToEdge();
    if (cue.phase == 3 && cue.phaseTime > 0.6f)
        cue.secondsToTouchdown = simulation.EstimateSecondsToTouchdown();
    return cue;
}

void TellJumpCue(CMJumpCue cue)
{
    std::lock_guard<std::mutex> guard(g_cueLock);
    cue.serial = g_cue.serial + 1;
    g_cue = cue;
}

CMJumpCue GetJumpCue()
{
    std::lock_guard<std::mutex> guard(g_cueLock);
    return g_cue;
}
