#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How much the jumpers' skills decide a season's individual competitions:
// how alike the orders of consecutive competitions are, how often the same
// jumpers win or reach the podium, where the winner stood after round 1, how
// far apart the top 10 ended and how evenly the standings fall. The season
// laboratory prints it with --report.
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
    uint32_t podiumFinishers = 0; // different jumpers ranked 1st to 3rd
};

// A jumper's podium places: 1st, 2nd and 3rd (shared ranks count).
struct Podiums
{
    std::string name;
    uint32_t places[3] = {};
    uint32_t Total() const { return places[0] + places[1] + places[2]; }
};

// The weakest step of a standings' first places: the least share a place
// holds of the points of the place above, and that place (from 2; 0 with
// fewer than two places).
struct StandingsStep
{
    uint32_t place = 0;
    double share = 1.0;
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

// The jumpers with a podium place, the most podiums first, then the most
// wins, the most 2nd places, the name.
std::vector<Podiums> CountPodiums(const std::vector<Competition>& competitions);
// Over places 1 to `places` of the standings' points (in their order); a
// place whose place above has no points steps by 1.
StandingsStep WeakestStep(const std::vector<uint32_t>& points, uint32_t places);

Figures ComputeFigures(const std::vector<Competition>& competitions);
// A line for every competition (its winner's skill, place after round 1 and
// two distances beside the hill's K and HS, the points from 1st to 10th),
// every consecutive pair and every jumper's podiums, then the season's
// figures beside those of real World Cup fields. `standings`, the cup points
// of the season's World Cup by place, adds the weakest step of its first 15.
std::string FormatReport(const std::vector<Competition>& competitions,
                         const std::vector<uint32_t>& standings = {});

} // namespace seasonreport
