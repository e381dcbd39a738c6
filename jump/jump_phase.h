#pragma once

#include <cstdint>

// The stages of a jump, in the order it passes them. Replays, rooms and the
// jump's checksum keep them as these numbers, so the values stay; a later
// stage has the larger number.
enum CMJumpPhase : int32_t
{
    kPhaseGate = 0,
    kPhaseInrun = 1,
    kPhaseTakeoff = 2,
    kPhaseFlight = 3,
    // From the landing command to the skis meeting the slope and after.
    kPhaseLanding = 4,
    kPhaseOutrun = 5,
    // Fallen or broken: the jump only ends now.
    kPhaseEnded = 6,
};

// The pose sets: what each stage starts the jumper's joints with. A later
// landing set has the larger number.
enum CMPoseSet : int32_t
{
    kPoseStartBar = 0,
    kPoseInrun = 1,
    kPoseTakeoff = 2,
    kPoseFlight = 3,
    kPoseLandingPreparation = 4,
    kPoseTouchdown = 5,
    kPoseStandUp = 6,
    kPoseOutrun = 7,
    kPoseFall = 8,
};
