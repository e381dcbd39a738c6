/*
 * Measures how closely a season's results follow ability, by ranking, counting and comparing the
 * placings of its competitions, and lays the outcome out as text. FormatReport drives the rest: it
 * walks the competitions, the neighbouring pairs and the podiums, then adds the totals that
 * ComputeFigures works out from the same list. Jumpers are matched between competitions by exact
 * name, so a name must be unique within a competition and spelled alike in all. The order of the
 * vector decides which competitions are consecutive; their numbers are just printed. Returned
 * placing pointers lead into the caller's competitions and must not outlive them.
 */
#include "tools/season_lab/season_report.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>

namespace seasonreport
{

namespace
{

// The standings' places whose steps the report weighs.
constexpr uint32_t kStandingsPlaces = 15;

// Appends a printf line to the report (names are cut at a few hundred bytes).
void Append(std::string& text, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    char line[512];
    // Writes at most 511 characters and a terminator, so an overlong line also loses the newline
    // at its end.
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    text += line;
}

// A linear search in which the first match wins; nullptr tells the callers that the jumper was not
// ranked there.
const Placing* Find(const Competition& competition, const std::string& name)
{
    for (const Placing& placing : competition.placings)
    {
        if (placing.name == name)
            return &placing;
    }
    return nullptr;
}

// The ranks 1..n of the values, ties sharing their mean rank.
std::vector<double> MeanRanks(const std::vector<uint32_t>& values)
{
    // Indices are sorted instead of the values, so that each rank can be written back to its
    // value's original position.
    std::vector<size_t> order(values.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&values](size_t a, size_t b) { return values[a] < values[b]; });
    std::vector<double> ranks(values.size());
    for (size_t from = 0; from < order.size();)
    {
        size_t to = from + 1;
        while (to < order.size() && values[order[to]] == values[order[from]])
            ++to;
        // The tied run fills ranks from + 1 to `to`, whose mean is half the sum of both ends. For
        // 5, 7, 7, 9 the sevens have from 1 and to 3, which gives 2.5 each and ranks 1, 2.5, 2.5,
        // 4.
        const double mean = 0.5 * static_cast<double>(from + 1 + to);
        for (size_t i = from; i < to; ++i)
            ranks[order[i]] = mean;
        from = to;
    }
    return ranks;
}

} // namespace

double RankCorrelation(const Competition& a, const Competition& b, uint32_t& met)
{
    std::vector<uint32_t> first;
    std::vector<uint32_t> second;
    for (const Placing& placing : a.placings)
    {
        if (const Placing* other = Find(b, placing.name))
        {
            first.push_back(placing.rank);
            second.push_back(other->rank);
        }
    }
    // Set before the early return, so the caller learns the number even when it is 0 or 1.
    met = static_cast<uint32_t>(first.size());
    if (first.size() < 2)
        return 0.0;
    // Pearson's correlation of the ranks within the jumpers who met.
    const std::vector<double> x = MeanRanks(first);
    const std::vector<double> y = MeanRanks(second);
    // Sharing mean ranks leaves their sum unchanged, so both lists have the mean (n + 1) / 2.
    // Final ranks 1, 2, 5 against 3, 10, 4 become 1, 2, 3 against 1, 3, 2: the mean is 2, xy 1, xx
    // and yy 2, and the result 0.5.
    const double mean = 0.5 * static_cast<double>(x.size() + 1);
    double xy = 0.0;
    double xx = 0.0;
    double yy = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        xy += (x[i] - mean) * (y[i] - mean);
        xx += (x[i] - mean) * (x[i] - mean);
        yy += (y[i] - mean) * (y[i] - mean);
    }
    // A sum of squares is 0 when all who met share one rank; the test avoids dividing by zero.
    return xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
}

uint32_t CountInTop(const Competition& a, uint32_t top, const Competition& b, uint32_t within)
{
    uint32_t count = 0;
    for (const Placing& placing : a.placings)
    {
        // The limit applies to the rank, not to a number of jumpers, so a tie at the limit can
        // bring in more than `top`.
        const Placing* other = placing.rank <= top ? Find(b, placing.name) : nullptr;
        if (other != nullptr && other->rank <= within)
            ++count;
    }
    return count;
}

uint32_t FirstRoundRank(const Competition& competition, const Placing& placing)
{
    uint32_t rank = 1;
    for (const Placing& other : competition.placings)
    {
        // The strict comparison leaves out the jumper himself and lets equals share the better
        // place: 130, 128, 128, 120 give 1, 2, 2, 4.
        if (other.firstRound > placing.firstRound)
            ++rank;
    }
    return rank;
}

const Placing* Winner(const Competition& competition)
{
    const Placing* winner = nullptr;
    for (const Placing& placing : competition.placings)
    {
        // Placings need not be sorted by rank. On a shared lowest rank the first listed wins, and
        // an empty competition gives nullptr, which callers must check.
        if (winner == nullptr || placing.rank < winner->rank)
            winner = &placing;
    }
    return winner;
}

float PointsFirstToTenth(const Competition& competition)
{
    std::vector<float> points;
    for (const Placing& placing : competition.placings)
        points.push_back(placing.points);
    if (points.empty())
        return 0.0f;
    std::sort(points.begin(), points.end(), [](float a, float b) { return a > b; });
    // Index 9 in a field of ten or more, the last index in a smaller one. The empty case has to
    // return earlier, as 0 - 1 would wrap round to a huge index.
    return points.front() - points[std::min<size_t>(points.size(), 10) - 1];
}

std::vector<Podiums> CountPodiums(const std::vector<Competition>& competitions)
{
    // The map hands its entries over in name order, which the stable sort below keeps for jumpers
    // equal in all three comparisons.
    std::map<std::string, Podiums> found;
    for (const Competition& competition : competitions)
    {
        for (const Placing& placing : competition.placings)
        {
            // Keeps the index rank - 1 within the three places; an unset rank of 0 would fall
            // outside the array.
            if (placing.rank < 1 || placing.rank > 3)
                continue;
            Podiums& podiums = found[placing.name];
            podiums.name = placing.name;
            ++podiums.places[placing.rank - 1];
        }
    }
    std::vector<Podiums> list;
    for (const auto& entry : found)
        list.push_back(entry.second);
    std::stable_sort(list.begin(), list.end(),
                     [](const Podiums& a, const Podiums& b)
                     {
                         if (a.Total() != b.Total())
                             return a.Total() > b.Total();
                         if (a.places[0] != b.places[0])
                             return a.places[0] > b.places[0];
                         return a.places[1] > b.places[1];
                     });
    return list;
}

StandingsStep WeakestStep(const std::vector<uint32_t>& points, uint32_t places)
{
    StandingsStep weakest;
    const size_t count = std::min<size_t>(points.size(), places);
    for (size_t i = 1; i < count; ++i)
    {
        // A place above without points would divide by zero, so that step counts as no fall.
        const double share = points[i - 1] > 0 ? static_cast<double>(points[i]) / points[i - 1] : 1.0;
        // Place 0 marks that no step has been taken yet, so the first is accepted whatever its
        // share. Later ones must be strictly smaller, so the higher place keeps a tie: 100, 90,
        // 63, 60 give 0.90, 0.70 and 0.95, hence place 3 with 0.70.
        if (weakest.place == 0 || share < weakest.share)
        {
            weakest.place = static_cast<uint32_t>(i + 1);
            weakest.share = share;
        }
    }
    return weakest;
}

Figures ComputeFigures(const std::vector<Competition>& competitions)
{
    Figures figures;
    figures.competitions = static_cast<uint32_t>(competitions.size());
    double sum = 0.0;
    // Written as i + 1 < size because size() - 1 would wrap round for an empty season.
    for (size_t i = 0; i + 1 < competitions.size(); ++i)
    {
        uint32_t met = 0;
        // Each pair weighs the same however many met, and one with fewer than two adds 0 yet still
        // counts in the mean.
        sum += RankCorrelation(competitions[i], competitions[i + 1], met);
        ++figures.pairs;
        // Comparing a competition with itself counts its actual top 10, which a small field or a
        // tie can make differ from 10.
        figures.topTen += CountInTop(competitions[i], 10, competitions[i], 10);
        figures.topTenInNextFifteen += CountInTop(competitions[i], 10, competitions[i + 1], 15);
    }
    figures.spearman = figures.pairs > 0 ? sum / figures.pairs : 0.0;
    std::map<std::string, uint32_t> wins;
    for (const Competition& competition : competitions)
    {
        const Placing* winner = Winner(competition);
        if (winner == nullptr)
            continue;
        const uint32_t count = ++wins[winner->name];
        // The first to reach the most wins keeps the title on a tie.
        if (count > figures.mostWins)
        {
            figures.mostWins = count;
            figures.mostWinsName = winner->name;
        }
        if (FirstRoundRank(competition, *winner) <= 3)
            ++figures.winnerTopThreeAfterFirstRound;
    }
    figures.winners = static_cast<uint32_t>(wins.size());
    figures.podiumFinishers = static_cast<uint32_t>(CountPodiums(competitions).size());
    return figures;
}

std::string FormatReport(const std::vector<Competition>& competitions, const std::vector<uint32_t>& standings)
{
    std::string text = "report: how much skill decided the individual competitions\n";
    for (const Competition& competition : competitions)
    {
        const Placing* winner = Winner(competition);
        // A competition without placings gets no line here but still takes part in the pairs
        // below, with 0 met.
        if (winner == nullptr)
            continue;
        // Variadic arguments are not converted to suit the format, so their order and types must
        // match it, and strings go in through c_str().
        Append(text,
               "competition %3u  %-22s  winner skill %4.0f  after round 1 %2u  1st to 10th %5.1f points  "
               "%5.1f m %5.1f m  K %3u HS %3u  %s\n",
               competition.number, competition.hill.c_str(), static_cast<double>(winner->skill),
               FirstRoundRank(competition, *winner), static_cast<double>(PointsFirstToTenth(competition)),
               static_cast<double>(winner->distances[0]), static_cast<double>(winner->distances[1]),
               competition.k, competition.hillSize, winner->name.c_str());
    }
    for (size_t i = 0; i + 1 < competitions.size(); ++i)
    {
        uint32_t met = 0;
        const double correlation = RankCorrelation(competitions[i], competitions[i + 1], met);
        Append(text,
               "pair %3u %3u  rank correlation %+.2f of %2u met  top 10 in the next top 15: %2u of %u\n",
               competitions[i].number, competitions[i + 1].number, correlation, met,
               CountInTop(competitions[i], 10, competitions[i + 1], 15),
               CountInTop(competitions[i], 10, competitions[i], 10));
    }
    for (const Podiums& podiums : CountPodiums(competitions))
        Append(text, "podiums %2u  %2u/%u/%u  %s\n", podiums.Total(), podiums.places[0], podiums.places[1],
               podiums.places[2], podiums.name.c_str());
    const Figures f = ComputeFigures(competitions);
    Append(text, "individual competitions %u\n", f.competitions);
    Append(text, "rank correlation of consecutive competitions %.2f over %u pairs\n", f.spearman, f.pairs);
    Append(text, "top 10 in the next top 15 %.0f%% (%u of %u)\n",
           f.topTen > 0 ? 100.0 * f.topTenInNextFifteen / f.topTen : 0.0, f.topTenInNextFifteen, f.topTen);
    Append(text, "winners %u, the most wins %u (%s)\n", f.winners, f.mostWins, f.mostWinsName.c_str());
    Append(text, "winner in the top 3 after round 1 in %u of %u\n", f.winnerTopThreeAfterFirstRound,
           f.competitions);
    Append(text, "podium finishers %u\n", f.podiumFinishers);
    // Standings are optional, and without them this line is left out. A single place has no step
    // and prints share 1.00 with place 0.
    if (!standings.empty())
    {
        const StandingsStep step = WeakestStep(standings, kStandingsPlaces);
        Append(text, "World Cup places 1 to %u: the weakest step %.2f of the place above (place %u)\n",
               kStandingsPlaces, step.share, step.place);
    }
    // Fixed text for the reader to hold the figures against; no code compares them with it.
    text += "real World Cup fields: the best jumper wins about a quarter of the competitions,\n"
            "the winner is nearly always in the top 3 after round 1, the top 10 end 15 to 40\n"
            "points apart (more on flying hills), a jumper of one top 10 is usually in the\n"
            "next top 15, a dozen competitions see some 18 different jumpers on the podium,\n"
            "and each of the standings' first 15 holds at least 0.78 of the points above\n";
    return text;
}

} // namespace seasonreport
