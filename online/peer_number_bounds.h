#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/exception.h"
#include "online/rooms/online_player_roster.h"
#include "online/rooms/online_results.h"

class CMLobbyLines;

// The numbers a peer may send, each from 0 up to its highest value. The
// bounds are generous (no real jump, cup or rating comes near them) but
// finite, and each fits the columns that show it. Every number of a lobby,
// cup-server or room message has one form: decimal digits, a real number
// with a point and digits after it, nothing before or after them (no sign,
// so no -0, no blank, exponent or hexadecimal), at most kMaxNumberLength
// characters. A number of another form or beyond its bound is broken
// (CMLobbyLines::NextFloat, NextNumber, NextInteger and NextRating of
// online/lobby_screen.h).
struct CMPeerNumberBound
{
    // The number in the words of a refusal ("distance").
    const char16_t* what;
    double highest;
};

// A message or snapshot refused for one of its numbers: the words name the
// message, the number and its text; the parts serve a notice that leaves
// an entry out (the lobby).
class CMExceptionPeerNumber : public CMExceptionInvalidData
{
public:
    CMExceptionPeerNumber(const std::u16string& message, const CMPeerNumberBound& bound,
                          const std::u16string& quoted);
    // The number ("rating") and the start of its text as sent.
    const char16_t* GetWhat() const { return m_what; }
    const std::u16string& GetQuoted() const { return m_quoted; }

private:
    const char16_t* m_what;
    std::u16string m_quoted;
};

namespace PeerNumbers
{

// No number the bounds admit needs more characters; a refusal quotes at
// most this much of the line it refuses.
constexpr size_t kMaxNumberLength = 24;

// Whether `text` has the form of a peer's number: digits, and for a real
// number optionally a point followed by digits.
bool IsPlainDecimal(const std::u16string& text, bool real);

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
// What a jump's points hold beyond its distance points: the three judges'
// 20 points and the wind and gate points. The built-in hills give at most
// about 140 of those (every gate of the inrun and a strong wind at once);
// this leaves custom hills that much again.
constexpr double kMaxMarksAndCompensation = 60.0 + 200.0;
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
// Any 32-bit number: seeds, masks of record periods, and kinds whose unknown
// values the receiver passes over.
constexpr double kAnyNumber = 4294967295.0;

constexpr CMPeerNumberBound kDistance{u"distance", kMaxDistance};
constexpr CMPeerNumberBound kJumpPoints{u"jump's points", kMaxJumpPoints};
constexpr CMPeerNumberBound kPlacings{u"count of placings", kMaxCompetitions};
constexpr CMPeerNumberBound kCompetitions{u"count of competitions", kMaxCompetitions};
constexpr CMPeerNumberBound kCupPoints{u"cup points", double{kMaxCompetitions} * kTeamWinCupPoints};
constexpr CMPeerNumberBound kCupJumpPoints{u"cup's jump points", kMaxCupJumpPoints};
constexpr CMPeerNumberBound kRating{u"rating", kMaxRating};
// A count of records; the lines left bound it further (CMLobbyLines::NextCount).
constexpr CMPeerNumberBound kCount{u"count", kAnyNumber};
// The lobby's server records.
constexpr CMPeerNumberBound kPort{u"port", 65535};
constexpr CMPeerNumberBound kServerType{u"type", kAnyNumber};
constexpr CMPeerNumberBound kMinimumRating{u"minimum rating", kMaxRating};
constexpr CMPeerNumberBound kMaximumRating{u"maximum rating", kMaxRating};
// The cup server's description of its cup.
constexpr CMPeerNumberBound kCupType{u"cup type", kAnyNumber};
constexpr CMPeerNumberBound kRoomKind{u"room kind", kAnyNumber};
constexpr CMPeerNumberBound kHillVersion{u"hill version", kAnyNumber};
// A room. Countdowns are shown in days at most (a week); a day is one of a
// year's; the start of a jump waits an hour at most.
constexpr CMPeerNumberBound kCountdown{u"countdown", 7.0 * 24 * 3600 * 1000};
// The step number counts on from the snapshot's: the next step still fits a
// signed 32-bit number.
constexpr CMPeerNumberBound kStepNumber{u"step number", 2147483646.0};
constexpr CMPeerNumberBound kSeed{u"seed", kAnyNumber};
constexpr CMPeerNumberBound kCompetitionNumber{u"competition number", kMaxCompetitions};
// Rounds beyond the final one are refused or passed over where they are read.
constexpr CMPeerNumberBound kRound{u"round", kAnyNumber};
constexpr CMPeerNumberBound kHillIndex{u"hill index", kMaxCompetitions - 1};
constexpr CMPeerNumberBound kDay{u"day", 366};
constexpr CMPeerNumberBound kStartTimeLimit{u"start time limit", 3600};
constexpr CMPeerNumberBound kRoomPlayers{u"room player count", kMaxRoomPlayers};
constexpr CMPeerNumberBound kFallExemptions{u"count of fall exemptions", kMaxRoomPlayers};
constexpr CMPeerNumberBound kPrequalified{u"pre-qualified count", kMaxRoomPlayers};
constexpr CMPeerNumberBound kVotes{u"count of votes", kMaxRoomPlayers};
constexpr CMPeerNumberBound kRecordPeriods{u"record periods", kAnyNumber};
constexpr CMPeerNumberBound kRecordPeriod{u"record period", kAnyNumber};
constexpr CMPeerNumberBound kPeriodOrder{u"period order", 2147483647.0};

// The most points a jump of `distance` metres can have on a hill of K point
// `k` and `meterValue` points a metre (flying hills start from 120 points,
// others from 60): its distance points, measured to the half metre below,
// with kMaxMarksAndCompensation added; never below 0.
double MaxPointsForDistance(float distance, uint32_t k, float meterValue, bool flyingHill);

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
// standings the held competitions cannot give (CMExceptionInvalidData): no
// more competitions than `heldCompetitions`; each competition gives at most
// one of the first three places, the points of `jumpsEach` jumps, and
// exactly the cup points of its place by `placePoints` (from place 0 on,
// places 4 and lower giving less than the ones before): a first place's, a
// second's, a third's, and for any other competition those of a lower
// place or none, so that 47 cup points from one competition are refused.
CMCupStandingsFigures ReadCupStandings(CMLobbyLines& lines, std::span<const uint32_t> placePoints,
                                       uint32_t jumpsEach, uint32_t heldCompetitions);

// The fewest competitions that give `wins` first places, `seconds` second
// and `thirds` third places to the entries of some standings, ties counted
// as places are shared: a place shared by n entries leaves the next n - 1
// places empty (two winners leave no second place, a winner and two
// seconds no third). Entries may be missing from the standings (a waiting
// room's lists drop who left), so the places of the missing count as
// anyone's. 0 without placings.
uint32_t FewestCompetitionsForPlacings(uint64_t wins, uint64_t seconds, uint64_t thirds);

// Refuses standings whose entries, each possible alone, contradict each
// other (CMExceptionInvalidData through `lines`): more first, second and
// third places than `heldCompetitions` competitions give together
// (FewestCompetitionsForPlacings); and, where one competition is held (so
// that an entry's jump points are those of that competition), entries
// sharing a place whose jump points do not agree as a tie's do.
void CheckCupStandings(const CMLobbyLines& lines, std::span<const CMCupStandingsFigures> entries,
                       uint32_t heldCompetitions);

} // namespace PeerNumbers
