#pragma once

#include <cstdint>

// What a room's standings screen shows of its competition. The
// qualification screen uses the first three; the competition screen uses all
// five, round 2 being the final round.
enum StandingsPhase : int32_t
{
    // The start list of a round, before its first jump.
    kPhaseStartList = 0,
    // The jumps of the qualification or of round 1 as they come, and its result.
    kPhaseJumping = 1,
    kPhaseResults = 2,
    // The same for round 2, the final round.
    kPhaseFinalJumping = 3,
    kPhaseFinalResults = 4,
};
