#pragma once

#include <cstdint>

#include "online/rooms/online_results.h"

// The numbers of jumps, scores and ratings a peer may send, each from 0 up
// to its highest value. The bounds are generous (no real jump, cup or rating
// comes near them) but finite, and each fits the columns that show it; a
// message with a number beyond its bound, a negative one (-0 too), inf or nan
// is broken (CMLobbyLines::NextFloat, NextCount... of online/lobby_screen.h).
struct CMPeerNumberBound
{
    // The number in the words of a refusal ("distance").
    const char16_t* what;
    double highest;
};

namespace PeerNumbers
{

// The longest ski-flying hills end near 240 m and their longest jumps near
// 250 m; a custom hill four times as large still stays below this, and three
// digits before the point are what the distance columns and record lines
// have room for.
constexpr double kMaxDistance = 999.99;
// One jump: three judges' 20 points, 120 base points of a flying hill, and the
// metre points beyond K (4.8 a metre on the smallest hills, 1.2 on flying
// hills), with wind and gate points added, stay far below this even 150 m
// beyond K.
constexpr double kMaxJumpPoints = 999.9;
// A cup has a competition per entry of its hill order; real cups have a few
// dozen, and three digits fit the columns of the places I, II, III and of
// the competitions.
constexpr uint32_t kMaxCompetitions = 999;
// The most a competition gives: 400 for a team cup's first place (an
// individual cup's first place gives 100).
constexpr uint32_t kMaxCupPointsEach = 400;
// Both scored rounds of each of a team's four members, in each competition.
constexpr double kMaxCupJumpPoints = kMaxCompetitions * 2.0 * kOnlineTeamMembers * kMaxJumpPoints;
// An Elo number starts near 1,000-1,500 and moves by tens a competition; the
// best chess players stay below 3,000. Four digits are what the rating
// columns have room for.
constexpr uint32_t kMaxRating = 9999;

constexpr CMPeerNumberBound kDistance{u"distance", kMaxDistance};
constexpr CMPeerNumberBound kJumpPoints{u"jump's points", kMaxJumpPoints};
constexpr CMPeerNumberBound kPlacings{u"count of placings", kMaxCompetitions};
constexpr CMPeerNumberBound kCompetitions{u"count of competitions", kMaxCompetitions};
constexpr CMPeerNumberBound kCupPoints{u"cup points", double{kMaxCompetitions} * kMaxCupPointsEach};
constexpr CMPeerNumberBound kCupJumpPoints{u"cup's jump points", kMaxCupJumpPoints};
constexpr CMPeerNumberBound kRating{u"rating", kMaxRating};

} // namespace PeerNumbers
