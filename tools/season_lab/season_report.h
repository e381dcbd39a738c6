#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How much the jumpers' skills decide a season's individual competitions:
// how alike the orders of consecutive competitions are, how often the same
// jumpers win, where the winner stood after round 1 and how far apart the top
// 10 ended. The season laboratory prints it with --report.
namespace seasonreport
{

// One ranked jumper of an individual competition.
struct Placing
{
    std::string name;
    float skill = 0.0f; // on the competition's hill class
    uint32_t rank = 0;  // the final rank, 1 for the winner
    float points = 0.0f;
    float firstRound = 0.0f; // the points of round 1
    // The distances of rounds 1 and 2 (0 for a round not jumped).
    float distances[2] = {};
};

struct Competition
{
    uint32_t number = 0; // in the calendar, from 1
    std::string hill;
    // The hill's K and hill size, to set the distances beside.
    uint32_t k = 0;
    uint32_t hillSize = 0;
    std::vector<Placing> placings;
};

struct Figures
{
    uint32_t competitions = 0;
    // The mean rank correlation (Spearman) of the jumpers ranked in both of
    // two consecutive competitions, over the pairs.
    double spearman = 0.0;
    uint32_t pairs = 0;
    // Of the top 10 of each competition but the last, how many are in the
    // next one's top 15.
    uint32_t topTen = 0;
    uint32_t topTenInNextFifteen = 0;
    uint32_t winners = 0; // different jumpers
    uint32_t mostWins = 0;
    std::string mostWinsName;
    // Competitions whose winner was among the top 3 after round 1.
    uint32_t winnerTopThreeAfterFirstRound = 0;
};

// Spearman's rank correlation of the jumpers ranked in both (ties get their
// mean rank); 0 when fewer than two met. `met` receives their number.
double RankCorrelation(const Competition& a, const Competition& b, uint32_t& met);
// How many of a's top `top` are in b's top `within`.
uint32_t CountInTop(const Competition& a, uint32_t top, const Competition& b, uint32_t within);
// The place of the jumper's round-1 points: 1 + those who scored more.
uint32_t FirstRoundRank(const Competition& competition, const Placing& placing);
// The winner's points less the 10th's (the last one's in a smaller field).
float PointsFirstToTenth(const Competition& competition);
const Placing* Winner(const Competition& competition);

Figures ComputeFigures(const std::vector<Competition>& competitions);
// A line for every competition (its winner's skill, place after round 1 and
// two distances beside the hill's K and HS, the points from 1st to 10th) and
// every consecutive pair, then the season's figures beside those of real
// World Cup fields.
std::string FormatReport(const std::vector<Competition>& competitions);

} // namespace seasonreport
