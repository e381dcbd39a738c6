// The wind (its bounds, drifts and reproducibility) and the weather of a
// competition day.
#include "jump/wind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "core/random.h"
#include "jump/weather.h"
#include "tests/jump/jump_test_support.h"

namespace
{

using jumptest::kDt;

// The clock seeds of the mean's drift pinned for the test, then released.
class PinnedClockSeed
{
public:
    PinnedClockSeed() { SetClockSeedSourceForTesting(CMClockSeedReadings{1700000000u, 123456u}); }
    ~PinnedClockSeed() { SetClockSeedSourceForTesting(std::nullopt); }
};

} // namespace

TEST(Wind, RandomWindsAreBelowTwoMetresAndMarkedRandom)
{
    CMWind wind(true);
    for (uint32_t seed = 0; seed < 200; ++seed)
    {
        wind.Randomize(seed);
        EXPECT_TRUE(wind.IsRandom());
        EXPECT_LT(wind.GetMeanWind().Length(), 2.0f);
        EXPECT_EQ(wind.GetMeanWind(), wind.GetGustWind());
        EXPECT_EQ(wind.GetMeanWind().y, 0.0f);
    }
    wind.SetMeanWind(CMVector3(1, 0, 0));
    EXPECT_FALSE(wind.IsRandom());
    wind.Randomize(3);
    wind.SetCurrentWind(CMVector3(1, 0, 0));
    EXPECT_FALSE(wind.IsRandom());
    wind.Randomize(3);
    wind.Reseed(9);
    EXPECT_FALSE(wind.IsRandom());
    EXPECT_EQ(wind.GetSeed(), 9u);
}

// Over 10,000 steps and drifts the current wind starts each step within
// 2.5 m/s, the mean within 2 m/s and 1 m/s of the base, the gust within
// 0.5 m/s of the mean.
TEST(Wind, StaysWithinItsBounds)
{
    const PinnedClockSeed pinned;
    CMWind wind(false);
    wind.SetVariable(true);
    wind.SetMeanWind(CMVector3(1.8f, 0.0f, 0.3f));
    wind.SetCurrentWind(CMVector3(2.4f, 0.0f, 0.0f));
    for (int i = 0; i < 10000; ++i)
    {
        ASSERT_LE(wind.GetCurrentWind().Length(), 2.5f + 2.0f * 6.93f * kDt) << i;
        wind.Step(kDt);
        if (i % 100 == 0)
        {
            wind.NextJumper(static_cast<uint32_t>(i));
            EXPECT_LE(wind.GetMeanWind().Length(), 2.0f + 1e-5f);
            EXPECT_LE((wind.GetMeanWind() - wind.GetBaseWind()).Length(), 1.0f + 1e-5f);
            EXPECT_LE((wind.GetGustWind() - wind.GetMeanWind()).Length(), 0.5f + 1e-5f);
        }
    }
}

// With variable off a jump's preparation moves only the gust; the same seed
// and steps give the same current wind.
TEST(Wind, SameSeedSameWinds)
{
    CMWind a(true);
    CMWind b(true);
    for (CMWind* wind : {&a, &b})
    {
        wind->SetMeanWind(CMVector3(0.5f, 0.0f, -0.5f));
        wind->SetCurrentWind(CMVector3(0.5f, 0.0f, -0.5f));
        wind->PrepareJump(42);
        for (int i = 0; i < 1000; ++i)
            wind->Step(kDt);
    }
    EXPECT_EQ(a.GetMeanWind(), CMVector3(0.5f, 0.0f, -0.5f));
    EXPECT_NE(a.GetGustWind(), CMVector3(0.5f, 0.0f, -0.5f));
    EXPECT_EQ(a.GetSeed(), 42u);
    EXPECT_EQ(a.GetCurrentWind(), b.GetCurrentWind());
    EXPECT_EQ(a.GetSmoothedWind(), b.GetSmoothedWind());
    EXPECT_NE(a.GetCurrentWind(), a.GetSmoothedWind());
}

// The mean's drift takes its seed from the clock: two drifts in different
// clock readings differ.
TEST(Wind, MeanDriftsFromTheClock)
{
    CMWind a(false);
    CMWind b(false);
    SetClockSeedSourceForTesting(CMClockSeedReadings{100u, 5u});
    a.DriftMean(1.0f);
    SetClockSeedSourceForTesting(CMClockSeedReadings{200u, 7u});
    b.DriftMean(1.0f);
    SetClockSeedSourceForTesting(std::nullopt);
    EXPECT_NE(a.GetMeanWind(), b.GetMeanWind());
    EXPECT_EQ(a.GetMeanWind() - a.GetBaseWind(), a.GetGustWind());
}

// The season from day 300 to day 90 (shifted by up to a month): none in
// July, about the maximum in its middle; probabilities 0 and 1.
TEST(Weather, FollowsTheSeasonAndItsProbabilities)
{
    float winter = 0.0f;
    for (uint32_t seed = 0; seed < 50; ++seed)
    {
        const CMWeather july(seed, 190, 300, 90, 0.8f, 2.0f, 0.0f, 1.0f);
        EXPECT_EQ(july.GetSnowiness(), 0.0f);
        EXPECT_EQ(july.GetPrecipitation(), 0.0f);
        EXPECT_GE(july.GetTurbidity(), 10.0f);
        EXPECT_LE(july.GetTurbidity(), 100.0f);
        EXPECT_GE(july.GetCloudiness(), 0.0f);
        EXPECT_LT(july.GetCloudiness(), 1.0f);
        const CMWeather january(seed, 15, 300, 90, 0.8f, 2.0f, 1.0f, 0.0f);
        winter += january.GetSnowiness();
        EXPECT_GE(january.GetSnowiness(), 0.01f);
        EXPECT_LE(january.GetSnowiness(), 1.0f);
        EXPECT_GT(january.GetPrecipitation(), 0.0f);
        EXPECT_GE(january.GetCloudiness(), (january.GetPrecipitation() + 1.0f) / 2.0f);
        // No fog: the turbidity of the precipitation, the snow and pollution.
        EXPECT_GE(january.GetTurbidity(), january.GetPrecipitation() * 3.0f + 4.0f + 2.0f);
    }
    EXPECT_NEAR(winter / 50.0f, 0.8f, 0.2f);
    // The same arguments, the same weather.
    const CMWeather a(7, 330, 300, 90, 1.0f, 2.0f, 0.3f, 0.1f);
    const CMWeather b(7, 330, 300, 90, 1.0f, 2.0f, 0.3f, 0.1f);
    EXPECT_EQ(a.GetSnowiness(), b.GetSnowiness());
    EXPECT_EQ(a.GetTurbidity(), b.GetTurbidity());
    EXPECT_EQ(a.GetCloudiness(), b.GetCloudiness());
    // At the season's shifted edges there is little snow or none.
    const CMWeather edge(7, 280, 300, 90, 1.0f, 2.0f, 0.0f, 0.0f);
    EXPECT_LE(edge.GetSnowiness(), 0.3f);
}
