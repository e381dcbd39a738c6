#pragma once

#include <cstdint>

#include "online/rooms/online_results.h"

class CMLobbyLines;

// The numbers of jumps, scores and ratings a peer may send, each from 0 up
// to its highest value. The bounds are generous (no real jump, cup or rating
// comes near them) but finite, and each fits the columns that show it; a
// message with a number beyond its bound, a negative one (-0 too), inf or nan
// is broken (CMLobbyLines::NextFloat, NextNumber and NextRating of
// online/lobby_screen.h).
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
// The jumps that count for a cup's jump points in a competition: the two
// scored rounds of a jumper, or of each of a team's members.
constexpr uint32_t kIndividualJumpsEach = 2;
constexpr uint32_t kTeamJumpsEach = kIndividualJumpsEach * kOnlineTeamMembers;
constexpr double kMaxCupJumpPoints = double{kMaxCompetitions} * kTeamJumpsEach * kMaxJumpPoints;
// An Elo number starts near 1,000-1,500 and moves by tens a competition; the
// best chess players stay below 3,000. Four digits are what the rating
// columns have room for.
constexpr uint32_t kMaxRating = 9999;

constexpr CMPeerNumberBound kDistance{u"distance", kMaxDistance};
constexpr CMPeerNumberBound kJumpPoints{u"jump's points", kMaxJumpPoints};
constexpr CMPeerNumberBound kPlacings{u"count of placings", kMaxCompetitions};
constexpr CMPeerNumberBound kCompetitions{u"count of competitions", kMaxCompetitions};
constexpr CMPeerNumberBound kCupPoints{u"cup points", double{kMaxCompetitions} * kTeamWinCupPoints};
constexpr CMPeerNumberBound kCupJumpPoints{u"cup's jump points", kMaxCupJumpPoints};
constexpr CMPeerNumberBound kRating{u"rating", kMaxRating};

// The figures of a jumper's or a team's entry in the cup standings of a room
// snapshot.
struct CMCupStandingsFigures
{
    uint32_t wins = 0;
    uint32_t seconds = 0;
    uint32_t thirds = 0;
    uint32_t competitions = 0;
    uint32_t cupPoints = 0;
    float jumpPoints = 0.0f;
};

// Reads the figures in this order, each within its bound, and refuses
// standings their count of competitions cannot give (CMExceptionInvalidData):
// each competition gives at most one of the first three places,
// `cupPointsEach` cup points (a first place's) and the points of `jumpsEach`
// jumps.
CMCupStandingsFigures ReadCupStandings(CMLobbyLines& lines, uint32_t cupPointsEach, uint32_t jumpsEach);

} // namespace PeerNumbers
