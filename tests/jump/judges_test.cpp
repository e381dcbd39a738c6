// The judges and the points: which marks are dropped, one judge's mark
// against an independent computation, falls, distance points, gate and wind
// compensation.
#include "jump/judge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/wind.h"
#include "jump/wind_points_meter.h"
#include "tests/jump/jump_simulation_test_access.h"
#include "tests/jump/jump_test_support.h"
#include "tests/support/builtin_hills.h"

namespace
{

using jumptest::kDt;

// The samples tests/jump/scripts/judge_mark.py feeds its judge.
void FeedSamples(CMJudge& judge)
{
    for (int i = 0; i < 45; ++i)
        judge.AddTakeoffSample(kDt, true, i % 9 != 0, 0.3f - static_cast<float>(i) * kDt * 6.2f,
                               6.0f + static_cast<float>(i) * 0.05f);
    for (int i = 0; i < 450; ++i)
    {
        const float t = static_cast<float>(i) * kDt;
        judge.AddFlightSample(kDt, std::min(0.45f, t * 0.6f), 0.03f * std::sin(t * 2.0f),
                              0.02f * std::sin(t * 3.0f), 0.15f + 0.05f * std::sin(t));
    }
    judge.SetLandingPreparationValue(0.7f);
    for (int i = 0; i < 105; ++i)
        judge.AddLandingPreparationSample(kDt, 0.02f, -0.01f, 0.3f);
    for (int i = 0; i < 300; ++i)
    {
        const float t = static_cast<float>(i) * kDt;
        judge.AddLandingSample(kDt, 0.42f + 0.02f * std::sin(t * 5.0f), 0.18f, 0.02f, -0.03f);
    }
}

} // namespace

TEST(DroppedMarks, FirstHighestAndFirstLowest)
{
    struct Case
    {
        float marks[5];
        int highest;
        int lowest;
    };
    const Case cases[] = {
        {{18.0f, 18.0f, 18.0f, 18.0f, 18.0f}, 1, 0},
        {{18.0f, 18.5f, 18.5f, 17.0f, 17.0f}, 1, 3},
        {{17.0f, 19.0f, 16.5f, 19.0f, 16.5f}, 1, 2},
        {{20.0f, 10.0f, 10.0f, 10.0f, 10.0f}, 0, 1},
    };
    for (const Case& c : cases)
    {
        int highest = -1;
        int lowest = -1;
        FindDroppedMarks(c.marks, highest, lowest);
        EXPECT_EQ(highest, c.highest);
        EXPECT_EQ(lowest, c.lowest);
    }
}

TEST(RunningStats, WeighsItsSamples)
{
    CMRunningStats stats;
    EXPECT_EQ(stats.Mean(), 0.0f);
    EXPECT_EQ(stats.GetMaximum(), -FLT_MAX);
    EXPECT_EQ(stats.GetMinimum(), FLT_MAX);
    stats.Add(1.0f, 2.0f);
    stats.Add(3.0f, -2.0f);
    EXPECT_FLOAT_EQ(stats.Mean(), -1.0f);
    EXPECT_FLOAT_EQ(stats.MeanAbs(), 2.0f);
    // Rates: the first from 0 (2 / 1), then -4 / 3 over weight 3.
    EXPECT_FLOAT_EQ(stats.MeanAbsRate(), (2.0f + 4.0f) / 4.0f);
    EXPECT_EQ(stats.GetMaximum(), 2.0f);
    EXPECT_EQ(stats.GetMinimum(), -2.0f);
    stats.Reset();
    EXPECT_EQ(stats.GetTotalWeight(), 0.0f);
}

// The mark of tests/jump/scripts/judge_mark.py for the same samples and seed.
TEST(JudgeMark, MatchesTheIndependentComputation)
{
    CMJudge judge;
    judge.Reset(1234);
    FeedSamples(judge);
    judge.Evaluate();
    EXPECT_TRUE(judge.HasMark());
    EXPECT_EQ(judge.GetMark(), 16.0f);
    EXPECT_FALSE(judge.HasSeenFall());
}

// Half a second of fall always costs 7 points; a judge that never saw a
// flight deducts 5 for it; an invalid jump is marked 0.
TEST(JudgeMark, FallsMissingFlightsAndInvalidJumps)
{
    CMJudge clean;
    clean.Reset(77);
    FeedSamples(clean);
    clean.Evaluate();
    CMJudge fallen;
    fallen.Reset(77);
    FeedSamples(fallen);
    fallen.AddFallTime(0.5f);
    fallen.Evaluate();
    EXPECT_TRUE(fallen.HasSeenFall());
    EXPECT_EQ(fallen.GetMark(), clean.GetMark() - 7.0f);

    // Without a flight the flight deduction is 5 and its noise is not drawn:
    // the landing noise is the generator's first draws.
    CMJudge grounded;
    grounded.Reset(5);
    grounded.Evaluate();
    CMRandom random(false);
    random.Seed(5);
    const float noise = random.Gaussian();
    // An empty landing deducts 2 (spread) and 0.15 (lateral spacing).
    const double term = std::clamp(0.2 * static_cast<double>(noise), -2.0, 2.0);
    const double landing = std::clamp(std::floor((2.15 + term + 0.25) * 2.0) / 2.0, 0.0, 5.0);
    EXPECT_FLOAT_EQ(grounded.GetMark(), static_cast<float>(20.0 - 5.0 - landing));

    CMJudge invalid;
    invalid.Reset(5);
    FeedSamples(invalid);
    invalid.AddFallTime(0.1f);
    invalid.MarkInvalid();
    invalid.Evaluate();
    EXPECT_EQ(invalid.GetMark(), 0.0f);
    EXPECT_TRUE(invalid.HasSeenFall());
}

class Points : public ::testing::Test
{
protected:
    void Prepare(const char16_t* name, uint32_t baseGate, uint32_t juryGate)
    {
        m_hill = &hvr4test::SharedBuiltinHill(name);
        m_simulation.SetHill(m_hill);
        m_simulation.SetWind(&m_wind);
        m_simulation.SetBaseGate(baseGate);
        m_simulation.SetJuryGate(juryGate);
        m_simulation.Prepare(baseGate, 3, 0);
    }

    CMHill* m_hill = nullptr;
    CMWind m_wind{false};
    CMJumpSimulation m_simulation;
};

// Distance points: the meter value times the distance (to the half metre
// below) from K, plus 60, or 120 on a flying hill; never below 0.
TEST_F(Points, DistancePoints)
{
    struct Case
    {
        const char16_t* hill;
        float distance;
        float points;
    };
    const Case cases[] = {
        {u"Wolkenried-HS137-AUT", 130.49f, 72.6f}, {u"Wolkenried-HS137-AUT", 130.5f, 73.5f},
        {u"Wolkenried-HS137-AUT", 123.49f, 60.0f}, {u"Gorazdna-HS232-SLO", 200.0f, 123.6f},
        {u"Wolkenried-HS137-AUT", 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Prepare(c.hill, 14, 14);
        CMJumpSimulationTestAccess::Score(m_simulation, c.distance, 14);
        EXPECT_NEAR(m_simulation.GetPoints(), c.points, 1e-4f) << c.distance;
        EXPECT_TRUE(m_simulation.IsScored());
        EXPECT_EQ(m_simulation.GetStyleMarksSum(), 0.0f);
        // Five equal marks: judges 0 and 1 are dropped.
        EXPECT_FALSE(m_simulation.GetJudge(0)->IsCounted());
        EXPECT_FALSE(m_simulation.GetJudge(1)->IsCounted());
        EXPECT_TRUE(m_simulation.GetJudge(4)->IsCounted());
    }
}

// A gate below the jury gate earns its own gate points only with 95 % of HS
// (130 m on the large hill); a gate above it gets the jury gate's points.
TEST_F(Points, GateCompensation)
{
    const char16_t* name = u"Wolkenried-HS137-AUT";
    struct Case
    {
        uint32_t base;
        uint32_t jury;
        uint32_t gate;
        float distance;
        uint32_t paidGate;
        bool withheld;
    };
    const Case cases[] = {
        {14, 14, 10, 130.0f, 10, false},
        {14, 14, 10, 129.99f, 14, true},
        {12, 14, 16, 120.0f, 14, false},
        {14, 14, 14, 120.0f, 14, false},
    };
    for (const Case& c : cases)
    {
        Prepare(name, c.base, c.jury);
        m_simulation.SetGateCompensation(true);
        CMJumpSimulationTestAccess::Score(m_simulation, c.distance, c.gate);
        const float expected =
            c.gate == c.base && c.jury == c.base
                ? 0.0f
                : m_hill->GetGatePoints(static_cast<int32_t>(c.paidGate), static_cast<int32_t>(c.base));
        EXPECT_FLOAT_EQ(m_simulation.GetGatePoints(), expected) << c.gate << " " << c.distance;
        EXPECT_EQ(m_simulation.IsGateBonusWithheld(), c.withheld);
        m_simulation.SetGateCompensation(false);
    }
    // The lower gate earns points, the higher one loses them.
    EXPECT_GT(m_hill->GetGatePoints(10, 14), 0.0f);
    EXPECT_LT(m_hill->GetGatePoints(14, 12), 0.0f);
}

TEST(WindMeter, WeighsAndAdjustsTheWindAlongTheHill)
{
    CMHill& hill = hvr4test::SharedBuiltinHill(u"Wolkenried-HS137-AUT");
    const CMWindPointsMeter meter(&hill);
    const float k = 123.0f;
    EXPECT_EQ(meter.GetWeight(0.0f), 0.1f);
    EXPECT_EQ(meter.GetWeight(0.375f * k), 0.2f);
    EXPECT_EQ(meter.GetWeight(0.6f * k), 0.2f);
    EXPECT_EQ(meter.GetWeight(0.675f * k), 0.15f);
    EXPECT_EQ(meter.GetWeight(k), 0.1f);
    const float x = 60.0f;
    const float along = std::cos(hill.GetLandingProfile()->GetExactAngle(x));
    // Beyond 0.2 K the wind counts as it is; near the table it is turned.
    EXPECT_FLOAT_EQ(meter.GetAdjustedWind(x, 50.0f, CMVector3(2.0f, 0, 0)), 2.0f * along);
    EXPECT_FLOAT_EQ(meter.GetAdjustedWind(x, 10.0f, CMVector3(0.5f, 0, 0)), -0.5f * along);
    EXPECT_FLOAT_EQ(meter.GetAdjustedWind(x, 10.0f, CMVector3(-2.0f, 0, 0)), -2.0f * along + 2.0f);
}

// 1.5 m/s up the hill over the whole landing hill is a head wind: it costs
// points.
TEST(WindMeter, AHeadWindCostsPoints)
{
    CMHill& hill = hvr4test::SharedBuiltinHill(u"Wolkenried-HS137-AUT");
    CMWindPointsMeter meter(&hill);
    const CMHillProfile& landing = *hill.GetLandingProfile();
    for (float x = 0.0f; x < hill.GetHsPointX(); x += 0.2f)
        meter.Integrate(x, kDt, CMVector3(-1.5f, 0.0f, 0.0f));
    meter.ComputePoints();
    EXPECT_GT(meter.GetAverageWind(), 0.0f);
    EXPECT_LT(meter.GetPoints(), 0.0f);
    EXPECT_NEAR(meter.GetPosition(), landing.GetArcLength(0.0f, hill.GetHsPointX() - 0.2f), 0.5f);
    // The estimate for the same wind agrees in sign; a tail wind earns points.
    EXPECT_LT(meter.EstimatePoints(CMVector3(-1.5f, 0.0f, 0.0f)), 0.0f);
    EXPECT_GT(meter.EstimatePoints(CMVector3(1.5f, 0.0f, 0.0f)), 0.0f);
    EXPECT_EQ(meter.EstimatePoints(CMVector3()), 0.0f);
    // A hill of no size has nothing to estimate.
    const CMHill empty;
    EXPECT_EQ(CMWindPointsMeter(&empty).EstimatePoints(CMVector3(2.0f, 0.0f, 0.0f)), 0.0f);
}
