// The season laboratory's report: the rank correlation of consecutive
// competitions over the jumpers who met, the top 10 found in the next top 15,
// the winners, the winner's place after round 1 and two distances, the
// points from 1st to 10th, the podiums per jumper and the weakest step of the
// standings.
#include "tools/season_lab/season_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using seasonreport::Competition;
using seasonreport::Placing;

// A competition whose jumpers are named by their letters in finishing order;
// round 1 gave them `firstRound` points in the same order when given, else
// the final order. Ten points apart.
Competition Ranked(uint32_t number, const std::string& order, const std::vector<float>& firstRound = {})
{
    Competition competition;
    competition.number = number;
    competition.hill = "Hill";
    for (size_t i = 0; i < order.size(); ++i)
    {
        Placing placing;
        placing.name = std::string(1, order[i]);
        placing.rank = static_cast<uint32_t>(i + 1);
        placing.points = 300.0f - 10.0f * static_cast<float>(i);
        placing.firstRound = i < firstRound.size() ? firstRound[i] : placing.points / 2.0f;
        competition.placings.push_back(placing);
    }
    return competition;
}

TEST(SeasonReport, RankCorrelationOfTheJumpersWhoMet)
{
    struct Case
    {
        const char* first;
        const char* second;
        double correlation;
        uint32_t met;
    };
    const Case cases[] = {
        {"ABCDE", "ABCDE", 1.0, 5},
        {"ABCDE", "EDCBA", -1.0, 5},
        // Only those in both count, ranked among themselves: X and Y do not.
        {"AXBCD", "ABYCD", 1.0, 4},
        // One swap of five: 1 - 6 * 2 / (5 * 24).
        {"ABCDE", "BACDE", 0.9, 5},
        {"ABC", "DEF", 0.0, 0},
        {"AB", "BCD", 0.0, 1},
    };
    for (const Case& c : cases)
    {
        uint32_t met = 99;
        EXPECT_NEAR(seasonreport::RankCorrelation(Ranked(1, c.first), Ranked(2, c.second), met),
                    c.correlation, 1e-9)
            << c.first << " " << c.second;
        EXPECT_EQ(met, c.met) << c.first << " " << c.second;
    }

    // Tied ranks share their mean rank.
    Competition tied = Ranked(2, "ABCD");
    tied.placings[1].rank = 1;
    uint32_t met = 0;
    EXPECT_NEAR(seasonreport::RankCorrelation(Ranked(1, "ABCD"), tied, met), 0.9486833, 1e-6);
}

TEST(SeasonReport, TopTenInTheNextTopFifteen)
{
    const Competition first = Ranked(1, "ABCDEFGHIJKLMNOPQRST");
    // A, B and C fall to 16th to 18th; K to O come up.
    const Competition second = Ranked(2, "DEFGHIJKLMNOPQRABCST");
    EXPECT_EQ(seasonreport::CountInTop(first, 10, second, 15), 7u);
    EXPECT_EQ(seasonreport::CountInTop(first, 10, first, 10), 10u);
    // A smaller field has a smaller top 10.
    EXPECT_EQ(seasonreport::CountInTop(Ranked(3, "ABC"), 10, second, 15), 0u);
}

TEST(SeasonReport, WinnersRoundOneAndTheTopTensSpread)
{
    // C wins the third from 4th after round 1.
    const std::vector<Competition> season = {
        Ranked(1, "ABCDEFGHIJKL"),
        Ranked(3, "BACDEFGHIJKL"),
        Ranked(4, "CABDEFGHIJKL", {140.0f, 150.0f, 145.0f, 141.0f, 100.0f}),
        Ranked(7, "ABCDEFGHIJKL"),
    };
    EXPECT_EQ(seasonreport::FirstRoundRank(season[2], season[2].placings[0]), 4u);
    EXPECT_EQ(seasonreport::FirstRoundRank(season[2], season[2].placings[1]), 1u);
    EXPECT_FLOAT_EQ(seasonreport::PointsFirstToTenth(season[0]), 90.0f);
    EXPECT_FLOAT_EQ(seasonreport::PointsFirstToTenth(Ranked(5, "ABC")), 20.0f);
    EXPECT_EQ(seasonreport::Winner(season[1])->name, "B");

    const seasonreport::Figures figures = seasonreport::ComputeFigures(season);
    EXPECT_EQ(figures.competitions, 4u);
    EXPECT_EQ(figures.pairs, 3u);
    EXPECT_EQ(figures.winners, 3u);
    EXPECT_EQ(figures.mostWins, 2u);
    EXPECT_EQ(figures.mostWinsName, "A");
    EXPECT_EQ(figures.winnerTopThreeAfterFirstRound, 3u);
    EXPECT_EQ(figures.topTen, 30u);
    EXPECT_EQ(figures.topTenInNextFifteen, 30u);

    // The winner's two distances stand beside the hill's K and HS.
    std::vector<Competition> shown = season;
    shown[2].k = 123;
    shown[2].hillSize = 137;
    shown[2].placings[0].distances[0] = 131.5f;
    shown[2].placings[0].distances[1] = 128.0f;
    const std::string report = seasonreport::FormatReport(shown);
    EXPECT_NE(report.find("competition   4  Hill"), std::string::npos) << report;
    EXPECT_NE(report.find("131.5 m 128.0 m  K 123 HS 137  C\n"), std::string::npos) << report;
    EXPECT_NE(report.find("after round 1  4"), std::string::npos) << report;
    EXPECT_NE(report.find("winners 3, the most wins 2 (A)"), std::string::npos) << report;
    EXPECT_NE(report.find("top 10 in the next top 15 100% (30 of 30)"), std::string::npos) << report;
}

TEST(SeasonReport, PodiumsPerJumper)
{
    // C's shared 3rd place counts as a podium beside D's.
    Competition tied = Ranked(3, "ABDCE");
    tied.placings[3].rank = 3;
    const std::vector<Competition> season = {Ranked(1, "ABCDE"), Ranked(2, "BAEDC"), tied};
    const std::vector<seasonreport::Podiums> podiums = seasonreport::CountPodiums(season);
    ASSERT_EQ(podiums.size(), 5u);
    const struct
    {
        const char* name;
        uint32_t first, second, third;
    } expected[] = {{"A", 2, 1, 0}, {"B", 1, 2, 0}, {"C", 0, 0, 2}, {"D", 0, 0, 1}, {"E", 0, 0, 1}};
    for (size_t i = 0; i < podiums.size(); ++i)
    {
        EXPECT_EQ(podiums[i].name, expected[i].name) << i;
        EXPECT_EQ(podiums[i].places[0], expected[i].first) << i;
        EXPECT_EQ(podiums[i].places[1], expected[i].second) << i;
        EXPECT_EQ(podiums[i].places[2], expected[i].third) << i;
    }
    EXPECT_EQ(seasonreport::ComputeFigures(season).podiumFinishers, 5u);

    const std::string report = seasonreport::FormatReport(season);
    EXPECT_NE(report.find("podiums  3   2/1/0  A\n"), std::string::npos) << report;
    EXPECT_NE(report.find("podiums  1   0/0/1  E\n"), std::string::npos) << report;
    EXPECT_NE(report.find("podium finishers 5\n"), std::string::npos) << report;
    // Without standings the report weighs none.
    EXPECT_EQ(report.find("weakest step"), std::string::npos) << report;
}

TEST(SeasonReport, WeakestStepOfTheStandings)
{
    struct Case
    {
        std::vector<uint32_t> points;
        uint32_t places;
        uint32_t place;
        double share;
    };
    const Case cases[] = {
        {{100, 80, 60, 30}, 15, 4, 0.5},
        // Only the first `places` count: 30 after 60 lies beyond 3.
        {{100, 80, 60, 30}, 3, 3, 0.75},
        // The first of equal steps is named.
        {{100, 50, 25}, 15, 2, 0.5},
        // Nothing above has no step; nothing after something is none of it.
        {{0, 0}, 15, 2, 1.0},
        {{10, 0}, 15, 2, 0.0},
        {{100}, 15, 0, 1.0},
        {{}, 15, 0, 1.0},
    };
    for (const Case& c : cases)
    {
        const seasonreport::StandingsStep step = seasonreport::WeakestStep(c.points, c.places);
        EXPECT_EQ(step.place, c.place) << c.points.size() << " " << c.places;
        EXPECT_DOUBLE_EQ(step.share, c.share) << c.points.size() << " " << c.places;
    }

    std::vector<uint32_t> standings;
    for (uint32_t p = 0; p < 20; ++p)
        standings.push_back(1000 - 40 * p);
    // Beyond the 15th place a step does not count.
    standings[16] = 10;
    const std::string report = seasonreport::FormatReport({Ranked(1, "ABC")}, standings);
    EXPECT_NE(report.find("World Cup places 1 to 15: the weakest step 0.92 of the place above (place 15)\n"),
              std::string::npos)
        << report;
}

} // namespace
