#include "jump/jump_cue.h"

#include <atomic>
#include <mutex>

#include "jump/jump_simulation.h"

namespace
{

std::atomic<bool> g_watched{false};
std::mutex g_cueLock;
CMJumpCue g_cue;

} // namespace

CMJumpCue MakeJumpCue(const CMJumpSimulation& simulation, uint32_t stamp)
{
    CMJumpCue cue;
    cue.stamp = stamp;
    cue.phase = simulation.GetPhase();
    // The in-run leads to the edge; only the flight, once clear of the table,
    // lies over the landing profile the touchdown is foreseen on.
    if (cue.phase == kPhaseInrun)
        cue.secondsToEdge = simulation.EstimateSecondsToEdge();
    if (cue.phase == kPhaseFlight && simulation.GetPhaseTime() > 0.6f)
        cue.secondsToTouchdown = simulation.EstimateSecondsToTouchdown();
    if (cue.phase == kPhaseFlight)
        cue.flightLean = simulation.GetFlightLean();
    return cue;
}

void WatchJumpCues()
{
    g_watched = true;
}

bool AreJumpCuesWatched()
{
    return g_watched;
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
