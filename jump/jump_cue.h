#pragma once

#include <cstdint>

#include "jump/jump_phase.h"

// What a player watching a live jump sees coming, told once a frame to the
// process tests' hand on the mouse, so that it times its clicks as a person
// does, by the picture rather than by a clock started at the gate: the
// frame's steps reached `stamp` (PreciseTime, ms) in `phase`, and from there
// the jumper meets the edge and the slope in the seconds given; in flight
// the jumper's lean is the one the picture shows. Nothing is
// told until a hand watches, so a player's frames never pay for it.
struct CMJumpCue
{
    // 0 before the first cue; one more for each.
    uint32_t serial = 0;
    uint32_t stamp = 0;
    int32_t phase = kPhaseGate;
    float secondsToEdge = 10.0f;
    float secondsToTouchdown = 10.0f;
    // The flight lean (0 to 1) in flight, below 0 before it.
    float flightLean = -1.0f;
};

class CMJumpSimulation;

// The cue of the simulation's present state, its steps having reached `stamp`.
CMJumpCue MakeJumpCue(const CMJumpSimulation& simulation, uint32_t stamp);

// Any thread: from now on the jump screen tells its cues.
void WatchJumpCues();
bool AreJumpCuesWatched();
// The main thread, once a frame of a live jump that the mouse steers; the
// serial is set here.
void TellJumpCue(CMJumpCue cue);
// Any thread: the latest cue.
CMJumpCue GetJumpCue();
