// The sky's numbers: dates, sun, moon and star positions checked against
// published positions, sky colours at chosen sun heights, and the ring
// geometry of the dome and the cloud caps.
#include "engine/world/sky.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <tuple>
#include <vector>

namespace
{

double DoubleRadians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The difference of two angles, folded into -pi .. pi.
double AngleBetween(double a, double b)
{
    return std::remainder(a - b, 2.0 * std::numbers::pi);
}

} // namespace

TEST(SkyDayNumber, KnownDates)
{
    struct Case
    {
        uint32_t year, month, day, hour, minute;
        float seconds, zone;
        double expected;
    };
    const Case cases[] = {
        {2000, 1, 1, 12, 0, 0.0f, 0.0f, 2451545.0},     // the epoch J2000.0
        {2000, 1, 1, 13, 0, 0.0f, 1.0f, 2451545.0},     // the same moment one zone east
        {1999, 12, 31, 23, 0, 0.0f, -13.0f, 2451545.0}, // and thirteen zones west
        {1987, 6, 19, 12, 0, 0.0f, 0.0f, 2446966.0},
        {1957, 10, 4, 19, 26, 24.0f, 0.0f, 2436116.31}, // hours, minutes and seconds
        {2011, 9, 30, 0, 0, 0.0f, 0.0f, 2455834.5},     // September's day count
        {2024, 2, 29, 6, 0, 0.0f, 0.0f, 2460369.75},    // a leap day
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(SkyDayNumber(c.year, c.month, c.day, c.hour, c.minute, c.seconds, c.zone), c.expected,
                    1e-6)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(SkyAstronomy, SunAgainstAlmanac)
{
    // 1992 October 13.0: true longitude 199.90988 degrees, right ascension
    // 198.38083, declination -7.78507 (published reduction of that date).
    const double date = 2448908.5;
    const CMSkyEcliptic sun = SkySunPosition(date);
    EXPECT_EQ(sun.latitude, 0.0);
    EXPECT_NEAR(AngleBetween(sun.longitude, DoubleRadians(199.90988)), 0.0, 1e-4);
    const CMSkyEquatorial equatorial = SkyEclipticToEquatorial(date, sun);
    EXPECT_NEAR(AngleBetween(equatorial.rightAscension, DoubleRadians(198.38083)), 0.0, 1e-4);
    EXPECT_NEAR(equatorial.declination, DoubleRadians(-7.78507), 1e-4);

    // At the epoch the sun stands at longitude 280.38 degrees.
    EXPECT_NEAR(AngleBetween(SkySunPosition(2451545.0).longitude, DoubleRadians(280.38)), 0.0, 1e-3);
}

TEST(SkyAstronomy, MoonAgainstAlmanac)
{
    // 1992 April 12, 0h: longitude 133.162655, latitude -3.229126 degrees.
    const CMSkyEcliptic moon = SkyMoonPosition(2448724.5);
    EXPECT_NEAR(AngleBetween(moon.longitude, DoubleRadians(133.162655)), 0.0, 1e-3);
    EXPECT_NEAR(moon.latitude, DoubleRadians(-3.229126), 1e-3);
}

TEST(SkyAstronomy, PlanetAboveWashington)
{
    // Venus on 1987 April 10, 19:21 UT, seen from Washington (38°55'17" N,
    // 77°03'56" W): azimuth 68.0337 degrees west of south, altitude 15.1249.
    // The sky's sidereal clock runs about half a degree ahead of the mean
    // one (it takes the noon value at midnight), well inside the tolerance.
    const double date = SkyDayNumber(1987, 4, 10, 19, 21, 0.0f, 0.0f);
    CMSkyEquatorial venus;
    venus.rightAscension = DoubleRadians(347.3193375);
    venus.declination = DoubleRadians(-(6.0 + 43.0 / 60.0 + 11.61 / 3600.0));
    const CMSkyHorizon seen =
        SkyEquatorialToHorizon(date, venus, static_cast<float>(DoubleRadians(38.921389)),
                               static_cast<float>(DoubleRadians(-77.065556)));
    EXPECT_NEAR(seen.azimuth, DoubleRadians(68.0337), 0.01);
    EXPECT_NEAR(seen.altitude, DoubleRadians(15.1249), 0.01);
}

TEST(SkyAstronomy, BodyOnTheMeridian)
{
    // A body whose right ascension equals the local sidereal angle stands due
    // south (declination below the latitude) at altitude 90° - lat + dec.
    const double date = 2451545.0 + 0.3;
    const double t = (date - 2451544.5) / 36525.0;
    const float latitude = static_cast<float>(DoubleRadians(47.0));
    const float longitude = static_cast<float>(DoubleRadians(11.0));
    CMSkyEquatorial body;
    body.rightAscension = 230121.675315 * t + static_cast<double>(longitude) + 1.7533682589874271;
    body.declination = DoubleRadians(20.0);
    CMSkyHorizon seen = SkyEquatorialToHorizon(date, body, latitude, longitude);
    EXPECT_NEAR(seen.altitude, DoubleRadians(63.0), 1e-5);
    EXPECT_NEAR(AngleBetween(seen.azimuth, 0.0), 0.0, 1e-5);

    // A body at the zenith stays a number: rounding cannot push the sine of
    // its altitude past 1.
    body.declination = static_cast<double>(latitude);
    seen = SkyEquatorialToHorizon(date, body, latitude, longitude);
    EXPECT_FALSE(std::isnan(seen.altitude));
    EXPECT_NEAR(seen.altitude, std::numbers::pi / 2.0, 1e-6);
}

TEST(SkyAstronomy, DomeFrame)
{
    // South at orientation 0 is -z, west -x, north +z; a turned hill turns
    // the dome azimuth the other way.
    CMSkyHorizon south;
    south.altitude = DoubleRadians(30.0);
    CMSkyPlace place = SkyHorizonToDome(south, 0.0f);
    EXPECT_NEAR(place.zenith, DoubleRadians(60.0), 1e-6);
    CMVector3 d = SkyDomeDirection(place.zenith, place.azimuth);
    EXPECT_NEAR(d.x, 0.0f, 1e-6);
    EXPECT_NEAR(d.y, 0.5f, 1e-6);
    EXPECT_NEAR(d.z, -std::sqrt(3.0f) / 2.0f, 1e-6);

    CMSkyHorizon west;
    west.azimuth = std::numbers::pi / 2.0;
    d = SkyDomeDirection(SkyHorizonToDome(west, 0.0f).zenith, SkyHorizonToDome(west, 0.0f).azimuth);
    EXPECT_NEAR(d.x, -1.0f, 1e-6);
    EXPECT_NEAR(d.z, 0.0f, 1e-6);

    place = SkyHorizonToDome(west, 0.25f);
    EXPECT_NEAR(place.azimuth, -std::numbers::pi / 2.0 - 0.25 - std::numbers::pi / 2.0, 1e-6);
}

TEST(SkyModel, PoleStarStandsNorthAtTheLatitude)
{
    // Polaris (J2000: 2h31m49s, +89°15'51") from latitude 60° N: about 60°
    // high, due north (+z), at any time.
    const float latitude = static_cast<float>(DoubleRadians(60.0));
    for (const double date : {2451545.0, 2455000.25, 2458000.8})
    {
        const CMSkyModel sky(date, latitude, static_cast<float>(DoubleRadians(10.0)), 0.0f, 2.0f, 0.0f);
        const CMSkyPlace place =
            sky.GetStarPlace(static_cast<float>(DoubleRadians((2.0 + 31.0 / 60.0 + 49.0 / 3600.0) * 15.0)),
                             static_cast<float>(DoubleRadians(89.0 + 15.0 / 60.0 + 51.0 / 3600.0)));
        const CMVector3 d = SkyDomeDirection(place.zenith, place.azimuth);
        EXPECT_NEAR(std::asin(d.y), DoubleRadians(60.0), 0.015) << date;
        EXPECT_NEAR(std::atan2(d.x, d.z), 0.0, 0.03) << date;
    }
}

TEST(SkyModel, MidsummerSunAtGreenwich)
{
    // 2000 June 21 at Greenwich (51.48° N): at 12:00 UT the sun culminates
    // at 90 - 51.48 + 23.44 degrees, due south; in the morning it stands in
    // the east (+x), in the evening in the west.
    const float latitude = static_cast<float>(DoubleRadians(51.48));
    const CMSkyModel noon(SkyDayNumber(2000, 6, 21, 12, 0, 0.0f, 0.0f), latitude, 0.0f, 0.0f, 2.0f, 0.0f);
    const CMVector3 d = noon.GetSunDirection();
    EXPECT_NEAR(d.Length(), 1.0f, 1e-6);
    EXPECT_NEAR(std::asin(d.y), DoubleRadians(61.96), 0.002);
    EXPECT_NEAR(std::atan2(d.x, -d.z), 0.0, 0.01);

    const CMSkyModel morning(SkyDayNumber(2000, 6, 21, 6, 0, 0.0f, 0.0f), latitude, 0.0f, 0.0f, 2.0f, 0.0f);
    EXPECT_GT(morning.GetSunDirection().x, 0.8f);
    const CMSkyModel evening(SkyDayNumber(2000, 6, 21, 18, 0, 0.0f, 0.0f), latitude, 0.0f, 0.0f, 2.0f, 0.0f);
    EXPECT_LT(evening.GetSunDirection().x, -0.8f);
    // A hill turned by a quarter turn sees the morning sun along -z.
    const CMSkyModel turned(SkyDayNumber(2000, 6, 21, 6, 0, 0.0f, 0.0f), latitude, 0.0f,
                            static_cast<float>(std::numbers::pi / 2.0), 2.0f, 0.0f);
    EXPECT_NEAR(turned.GetSunDirection().z, -morning.GetSunDirection().x, 1e-4);
    EXPECT_NEAR(turned.GetSunDirection().x, morning.GetSunDirection().z, 1e-4);
}

TEST(SkyModel, SunAndMoonBelowTheHorizonAreHeldAtIt)
{
    // Midnight in midwinter: the sun's light comes along the horizon.
    const double date = SkyDayNumber(2000, 1, 21, 0, 0, 0.0f, 1.0f);
    const CMSkyModel sky(date, static_cast<float>(DoubleRadians(47.0)),
                         static_cast<float>(DoubleRadians(11.0)), 0.0f, 2.0f, 0.0f);
    EXPECT_GT(sky.GetSunPlace().zenith, static_cast<float>(std::numbers::pi / 2.0));
    EXPECT_NEAR(sky.GetSunDirection().y, 0.0f, 1e-6);
    EXPECT_NEAR(sky.GetSunDirection().Length(), 1.0f, 1e-6);
}

TEST(SkyModel, MoonPhases)
{
    // New moon 2000 January 6, 18:14 UT; first quarter January 14, 13:34;
    // full moon (an eclipse) January 21, 4:40; last quarter January 28, 7:57.
    struct Case
    {
        uint32_t day, hour, minute, image;
    };
    const Case cases[] = {{6, 18, 14, 6}, {10, 0, 0, 7},  {14, 13, 34, 9},
                          {18, 0, 0, 10}, {21, 4, 40, 1}, {28, 7, 57, 3}};
    for (const Case& c : cases)
    {
        const double date = SkyDayNumber(2000, 1, c.day, c.hour, c.minute, 0.0f, 0.0f);
        const CMSkyModel sky(date, static_cast<float>(DoubleRadians(47.0)),
                             static_cast<float>(DoubleRadians(11.0)), 0.3f, 2.0f, 0.0f);
        EXPECT_EQ(sky.GetMoonPhaseImage(), c.image) << "January " << c.day;
        EXPECT_NEAR(sky.GetMoonUp().Length(), 1.0f, 1e-5);
    }
}

TEST(SkyModel, MoonPhaseAtExactNewAndFullMoon)
{
    // Places chosen so that the moon stands exactly at the sun (D = 0) and
    // exactly opposite it (D = pi).
    CMSkyPlace sun{1.0f, 0.5f};
    CMSkyPlace pole{0.4f, 2.0f};
    EXPECT_EQ(CMSkyModel(sun, sun, pole, 2.0f, 0.0f).GetMoonPhaseImage(), 6u);
    const CMVector3 s = SkyDomeDirection(1.0f * 1.0526316f, 0.5f);
    const CMVector3 opposite = -s;
    const float zenith = std::acos(opposite.y) / 1.0526316f;
    const float azimuth = std::atan2(opposite.z, opposite.x);
    EXPECT_EQ(CMSkyModel(sun, CMSkyPlace{zenith, azimuth}, pole, 2.0f, 0.0f).GetMoonPhaseImage(), 1u);
}

TEST(SkyModel, PlacesThatAreNotNumbers)
{
    // A sky made from a broken place stays defined: no phase index from a
    // NaN angle, no colour channel from NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CMSkyModel sky(CMSkyPlace{nan, nan}, CMSkyPlace{nan, 0.0f}, CMSkyPlace{0.5f, 1.0f}, 2.0f, 0.0f);
    EXPECT_GE(sky.GetMoonPhaseImage(), 1u);
    EXPECT_LE(sky.GetMoonPhaseImage(), 10u);
    const CMVector3 c = sky.GetSkyColor(0.5f, 0.5f);
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
}

TEST(SkyModel, SkyColoursAtChosenSunHeights)
{
    struct Case
    {
        float turbidity, snowiness, sunZenith, sunAzimuth, zenith, azimuth;
        CMVector3 expected;
    };
    // Worked out with the daylight model in double precision.
    const Case cases[] = {
        // Clear noon sky: zenith, towards the sun, the opposite horizon.
        {2.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, {0.4465076f, 0.5301615f, 0.702577f}},
        {2.0f, 0.0f, 0.5f, 0.0f, 1.2f, 0.0f, {0.6315703f, 0.7302511f, 0.9221949f}},
        {2.0f, 0.0f, 0.5f, 0.0f, 1.5f, 3.141593f, {0.6233313f, 0.7251213f, 0.8576345f}},
        // Hazy: halfway to the overcast sky.
        {8.0f, 0.5f, 1.0f, 0.0f, 0.7f, 1.0f, {0.7291274f, 0.7577944f, 0.8018857f}},
        // Overcast (turbidity 12 and more).
        {15.0f, 0.0f, 0.8f, 0.0f, 0.3f, 2.0f, {0.7287118f, 0.7102033f, 0.7179375f}},
        {12.0f, 0.2f, 0.4f, 0.0f, 1.0f, 0.0f, {0.655127f, 0.6513073f, 0.6619784f}},
        // Turbidity 6 still takes the clear model.
        {6.0f, 1.0f, 1.2f, -1.0f, 0.9f, 0.4f, {0.5266582f, 0.5791623f, 0.6314421f}},
        // Sunset: the twilight tint is a third in.
        {3.0f, 0.0f, 1.620796f, 0.0f, 1.3f, 0.2f, {0.537194f, 0.5127994f, 0.4571514f}},
        // Night: the sun 14° below the horizon.
        {2.0f, 0.0f, 1.820796f, 0.0f, 0.2f, 0.5f, {0.01650235f, 0.01802052f, 0.02329166f}},
    };
    for (const Case& c : cases)
    {
        const CMSkyModel sky(CMSkyPlace{c.sunZenith, c.sunAzimuth}, CMSkyPlace{2.0f, 0.0f},
                             CMSkyPlace{0.5f, 1.0f}, c.turbidity, c.snowiness);
        const CMVector3 colour = sky.GetSkyColor(c.zenith, c.azimuth);
        const float tolerance = 2e-4f * c.expected.y + 1e-6f;
        EXPECT_NEAR(colour.x, c.expected.x, tolerance)
            << c.turbidity << " " << c.sunZenith << " " << c.zenith;
        EXPECT_NEAR(colour.y, c.expected.y, tolerance)
            << c.turbidity << " " << c.sunZenith << " " << c.zenith;
        EXPECT_NEAR(colour.z, c.expected.z, tolerance)
            << c.turbidity << " " << c.sunZenith << " " << c.zenith;
    }
}

TEST(SkyModel, OvercastSkyDoesNotDependOnTheSunsSide)
{
    const CMSkyModel sky(CMSkyPlace{0.8f, 0.0f}, CMSkyPlace{2.0f, 0.0f}, CMSkyPlace{0.5f, 1.0f}, 20.0f, 0.3f);
    const CMVector3 towards = sky.GetSkyColor(0.8f, 0.0f);
    const CMVector3 away = sky.GetSkyColor(0.8f, 3.0f);
    EXPECT_FLOAT_EQ(towards.x, away.x);
    EXPECT_FLOAT_EQ(towards.y, away.y);
    EXPECT_FLOAT_EQ(towards.z, away.z);
    // Brighter at the zenith than at the horizon.
    EXPECT_GT(sky.GetSkyLightness(0.0f, 0.0f), sky.GetSkyLightness(1.5f, 0.0f));
}

TEST(SkyModel, DeepNightSitsAtTheLuminanceFloor)
{
    // From 12° below the horizon on, the zenith luminance is the floor
    // min(T - 1, 5) / 30, so a higher turbidity lightens the night sky.
    const float deep = static_cast<float>(std::numbers::pi / 2.0 + DoubleRadians(15.0));
    const CMSkyModel clear(CMSkyPlace{deep, 0.0f}, CMSkyPlace{2.0f, 0.0f}, CMSkyPlace{0.5f, 1.0f}, 2.0f,
                           0.0f);
    const CMSkyModel hazy(CMSkyPlace{deep, 0.0f}, CMSkyPlace{2.0f, 0.0f}, CMSkyPlace{0.5f, 1.0f}, 4.0f, 0.0f);
    EXPECT_LT(clear.GetSkyLightness(0.0f, 0.0f), 0.05f);
    EXPECT_GT(hazy.GetSkyLightness(0.0f, 0.0f), clear.GetSkyLightness(0.0f, 0.0f));
}

TEST(SkyModel, SunColourAndMoonlight)
{
    // A high sun: its light is its sky colour moved 30 % towards its
    // lightness, within 1.35 times the lightness either way.
    const CMSkyModel sky(CMSkyPlace{0.5f, 0.0f}, CMSkyPlace{1.0f, 3.0f}, CMSkyPlace{0.5f, 1.0f}, 2.0f, 0.0f);
    const CMVector3 raw = sky.GetSkyColor(0.5f, 0.0f);
    const float l = (std::max({raw.x, raw.y, raw.z}) + std::min({raw.x, raw.y, raw.z})) / 2.0f;
    const CMVector3 sun = sky.GetSunColor();
    EXPECT_NEAR(sun.x, std::min(1.35f * l, 0.7f * raw.x + 0.3f * l), 1e-6);
    EXPECT_NEAR(sun.y, std::min(1.35f * l, 0.7f * raw.y + 0.3f * l), 1e-6);
    EXPECT_NEAR(sun.z, std::min(1.35f * l, 0.7f * raw.z + 0.3f * l), 1e-6);

    // Moonlight: (1 - sun . moon) x (1 - 0.1 T) x 0.075 for a moon 30° up.
    const float moonZenith = static_cast<float>(DoubleRadians(60.0));
    const CMSkyModel night(CMSkyPlace{2.5f, 0.0f}, CMSkyPlace{moonZenith, 3.0f}, CMSkyPlace{0.5f, 1.0f}, 3.0f,
                           0.0f);
    const float expected = (1.0f - Dot(night.GetSunDirection(), night.GetMoonDirection())) * 0.7f * 0.075f;
    EXPECT_NEAR(night.GetMoonlightColor().x, expected, 1e-6);
    EXPECT_EQ(night.GetMoonlightColor().x, night.GetMoonlightColor().y);
    EXPECT_EQ(night.GetMoonlightColor().x, night.GetMoonlightColor().z);
    // A moon 6° below the horizon gives no light; turbidity 10 neither.
    const CMSkyModel set(CMSkyPlace{2.5f, 0.0f},
                         CMSkyPlace{static_cast<float>(std::numbers::pi / 2.0 + DoubleRadians(6.0)), 3.0f},
                         CMSkyPlace{0.5f, 1.0f}, 3.0f, 0.0f);
    EXPECT_EQ(set.GetMoonlightColor().x, 0.0f);
    const CMSkyModel hazy(CMSkyPlace{2.5f, 0.0f}, CMSkyPlace{moonZenith, 3.0f}, CMSkyPlace{0.5f, 1.0f}, 10.0f,
                          0.0f);
    EXPECT_EQ(hazy.GetMoonlightColor().x, 0.0f);
}

TEST(SkyModel, StarIntensity)
{
    const float deep = static_cast<float>(std::numbers::pi / 2.0 + DoubleRadians(20.0));
    const CMSkyModel night(CMSkyPlace{deep, 0.0f}, CMSkyPlace{3.0f, 0.0f}, CMSkyPlace{0.5f, 1.0f}, 2.0f,
                           0.0f);
    // Bright stars high up show; faint ones and stars at the horizon fade.
    const float bright = night.GetStarIntensity(CMSkyPlace{0.3f, 1.0f}, -1.46f);
    EXPECT_GT(bright, 0.5f);
    EXPECT_LT(night.GetStarIntensity(CMSkyPlace{0.3f, 1.0f}, 5.0f), bright);
    EXPECT_EQ(
        night.GetStarIntensity(CMSkyPlace{static_cast<float>(std::numbers::pi / 2.0) + 0.01f, 1.0f}, -1.46f),
        0.0f);
    // By day no star shows.
    const CMSkyModel day(CMSkyPlace{0.5f, 0.0f}, CMSkyPlace{3.0f, 0.0f}, CMSkyPlace{0.5f, 1.0f}, 2.0f, 0.0f);
    EXPECT_LE(day.GetStarIntensity(CMSkyPlace{0.3f, 1.0f}, -1.46f), 0.0f);
    // Turbidity 12 and above hides them.
    const CMSkyModel hazy(CMSkyPlace{deep, 0.0f}, CMSkyPlace{3.0f, 0.0f}, CMSkyPlace{0.5f, 1.0f}, 12.0f,
                          0.0f);
    EXPECT_EQ(hazy.GetStarIntensity(CMSkyPlace{0.3f, 1.0f}, -1.46f), 0.0f);
}

TEST(SkyModel, WeatherOutsideItsRangeGivesNumbers)
{
    // Turbidity below 2 would divide by a Perez value near 0 (about 1.6) and
    // snowiness 8 or -2 by zero in the overcast distribution: both are held
    // to the weather's range, NaN at the lower end.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float weathers[][2] = {{1.62f, 0.0f}, {0.0f, 0.0f},  {-5.0f, 0.0f}, {nan, 0.5f},  {inf, 0.0f},
                                 {3.0f, 8.0f},  {3.0f, -2.0f}, {15.0f, nan},  {1e30f, 1.0f}};
    for (const auto& weather : weathers)
    {
        const CMSkyModel sky(CMSkyPlace{1.0f, 0.0f}, CMSkyPlace{2.0f, 0.0f}, CMSkyPlace{0.5f, 1.0f},
                             weather[0], weather[1]);
        EXPECT_GE(sky.GetTurbidity(), 2.0f);
        EXPECT_LE(sky.GetTurbidity(), 100.0f);
        EXPECT_GE(sky.GetSnowiness(), 0.0f);
        EXPECT_LE(sky.GetSnowiness(), 1.0f);
        for (float zenith = 0.0f; zenith < 3.2f; zenith += 0.1f)
        {
            const CMVector3 c = sky.GetSkyColor(zenith, 0.3f);
            EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z))
                << weather[0] << " " << weather[1] << " " << zenith;
        }
    }
    EXPECT_EQ(CMSkyModel(CMSkyPlace{1.0f, 0.0f}, CMSkyPlace{}, CMSkyPlace{}, 1.0f, 0.0f).GetTurbidity(),
              2.0f);
    EXPECT_EQ(CMSkyModel(CMSkyPlace{1.0f, 0.0f}, CMSkyPlace{}, CMSkyPlace{}, 250.0f, 0.0f).GetTurbidity(),
              100.0f);
}

TEST(SkyRings, VertexCounts)
{
    const std::vector<uint32_t> dome = {1,  5,  11, 16, 21, 27, 32, 37, 41, 45, 49, 53, 57, 60,
                                        62, 64, 66, 67, 68, 69, 69, 68, 67, 66, 64, 62, 59, 57,
                                        53, 49, 45, 41, 37, 32, 27, 21, 16, 11, 5,  1};
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(SkyRingVertexCount(i, 40), dome[i]) << i;
    const std::vector<CMSkyRing> clouds = SkyRings(80, 70, 79);
    const std::vector<uint32_t> cap = {48, 43, 38, 32, 27, 21, 16, 11, 5, 1};
    ASSERT_EQ(clouds.size(), cap.size());
    for (size_t i = 0; i < cap.size(); ++i)
    {
        EXPECT_EQ(clouds[i].index, 70 + i);
        EXPECT_EQ(clouds[i].vertexCount, cap[i]);
    }
    // The cap spans 69.5° .. 90°.
    EXPECT_NEAR(clouds.front().elevation, 70.0 * std::numbers::pi / 79.0 - std::numbers::pi / 2.0, 1e-6);
    EXPECT_NEAR(clouds.back().elevation, std::numbers::pi / 2.0, 1e-6);
}

TEST(SkyRings, AzimuthOffsets)
{
    // Rings 0 and 1 keep offset 0; ring 2 (11 > 5) turns back by pi / 7.
    const std::vector<CMSkyRing> dome = SkyRings(40, 0, 39);
    EXPECT_EQ(dome[0].azimuthOffset, 0.0f);
    EXPECT_EQ(dome[1].azimuthOffset, 0.0f);
    EXPECT_NEAR(dome[2].azimuthOffset, -std::numbers::pi / 7.0, 1e-6);
    // The last ring (1 vertex) keeps the offset of the ring before.
    EXPECT_EQ(dome[39].azimuthOffset, dome[38].azimuthOffset);
    // The cap's first ring counts from ring 69 (53 vertices): forward by pi / 49.
    EXPECT_NEAR(SkyRings(80, 70, 79)[0].azimuthOffset, std::numbers::pi / 49.0, 1e-6);
    // First and last vertex of a ring coincide.
    EXPECT_NEAR(SkyRingVertexAzimuth(dome[10], dome[10].vertexCount - 1),
                SkyRingVertexAzimuth(dome[10], 0) + 2.0 * std::numbers::pi, 1e-5);
    EXPECT_EQ(SkyRingVertexAzimuth(dome[0], 0), 0.0f);
}

namespace
{

// Faces of the rings as triangles between positions on the unit sphere;
// checks that the surface is closed (every edge between two positions is
// shared by exactly two triangles, apart from the cap's open rim) and returns
// its area.
struct Surface
{
    double area = 0.0;
    size_t openEdges = 0;
    size_t faces = 0;
};

Surface Inspect(const std::vector<CMSkyRing>& rings, uint32_t ringCount)
{
    std::map<uint32_t, std::tuple<double, double, double>> positions;
    for (const CMSkyRing& ring : rings)
    {
        for (uint32_t j = 0; j < ring.vertexCount; ++j)
        {
            const double a = SkyRingVertexAzimuth(ring, j);
            const double e = ring.elevation;
            positions[ring.index + ringCount * j] = {std::cos(e) * std::cos(a), std::sin(e),
                                                     std::cos(e) * std::sin(a)};
        }
    }
    const auto key = [&](uint32_t id)
    {
        const auto [x, y, z] = positions.at(id);
        return std::make_tuple(std::lround(x * 1e4), std::lround(y * 1e4), std::lround(z * 1e4));
    };
    using Key = decltype(key(0));
    std::map<std::pair<Key, Key>, int> edges;
    Surface surface;
    const auto faces = SkyRingFaces(rings, ringCount);
    surface.faces = faces.size();
    for (const auto& face : faces)
    {
        for (int k = 0; k < 3; ++k)
        {
            Key a = key(face[k]);
            Key b = key(face[(k + 1) % 3]);
            if (b < a)
                std::swap(a, b);
            ++edges[{a, b}];
        }
        const auto [ax, ay, az] = positions.at(face[0]);
        const auto [bx, by, bz] = positions.at(face[1]);
        const auto [cx, cy, cz] = positions.at(face[2]);
        const double ux = bx - ax, uy = by - ay, uz = bz - az;
        const double vx = cx - ax, vy = cy - ay, vz = cz - az;
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        surface.area += 0.5 * std::sqrt(nx * nx + ny * ny + nz * nz);
    }
    for (const auto& [edge, count] : edges)
    {
        if (edge.first == edge.second)
            continue; // a degenerate pole triangle
        EXPECT_LE(count, 2);
        if (count == 1)
            ++surface.openEdges;
    }
    return surface;
}

} // namespace

TEST(SkyRings, DomeIsAClosedSphere)
{
    const std::vector<CMSkyRing> rings = SkyRings(40, 0, 39);
    size_t expectedFaces = 0;
    for (size_t b = 0; b + 1 < rings.size(); ++b)
    {
        const uint32_t d = std::max(rings[b].vertexCount, rings[b + 1].vertexCount);
        const uint32_t s = std::min(rings[b].vertexCount, rings[b + 1].vertexCount);
        expectedFaces += (d - 1) + (s - 1);
    }
    const Surface surface = Inspect(rings, 40);
    EXPECT_EQ(surface.faces, expectedFaces);
    EXPECT_EQ(surface.faces, 3322u);
    EXPECT_EQ(surface.openEdges, 0u);
    EXPECT_NEAR(surface.area, 4.0 * std::numbers::pi, 0.02 * 4.0 * std::numbers::pi);
}

TEST(SkyRings, CloudCapIsOpenOnlyAtItsRim)
{
    const std::vector<CMSkyRing> rings = SkyRings(80, 70, 79);
    const Surface surface = Inspect(rings, 80);
    EXPECT_EQ(surface.faces, 47u + 42u + 42u + 37u + 37u + 31u + 31u + 26u + 26u + 20u + 20u + 15u + 15u +
                                 10u + 10u + 4u + 4u);
    // The rim ring of 48 vertices has 47 edges.
    EXPECT_EQ(surface.openEdges, 47u);
    // A cap from 69.5° up: 2 pi (1 - sin 69.5°).
    const double top = 70.0 * std::numbers::pi / 79.0 - std::numbers::pi / 2.0;
    EXPECT_NEAR(surface.area, 2.0 * std::numbers::pi * (1.0 - std::sin(top)),
                0.03 * 2.0 * std::numbers::pi * (1.0 - std::sin(top)));
}

TEST(SkyOrb, TriangleAroundTheBody)
{
    // The triangle lies across the direction to the body, centred on it; the
    // circle of radius size x dome radius around the body fits inside and
    // touches the long edge.
    const float radius = 400.0f;
    const float size = 0.013f;
    const auto corners = SkyOrbCorners(1.0f, 0.7f, size, CMVector3(1.0f, 0.0f, 0.0f), radius);
    const CMVector3 centre = SkyDomeDirection(1.0f / 0.95f, 0.7f) * radius;
    const CMVector3 mean = (corners[0] + corners[1] + corners[2]) / 3.0f;
    EXPECT_NEAR((mean - centre).Length(), 0.0f, 1e-3);
    const CMVector3 normal = Cross(corners[1] - corners[0], corners[2] - corners[0]).Normalized();
    EXPECT_NEAR(std::fabs(Dot(normal, centre.Normalized())), 1.0f, 1e-5);
    const float s = size * radius;
    float distances[3];
    for (int k = 0; k < 3; ++k)
    {
        const CMVector3 a = corners[k];
        const CMVector3 b = corners[(k + 1) % 3];
        const CMVector3 edge = (b - a).Normalized();
        const CMVector3 toCentre = centre - a;
        distances[k] = (toCentre - edge * Dot(toCentre, edge)).Length();
    }
    EXPECT_NEAR(distances[0], s, 1e-3);
    EXPECT_NEAR(distances[1], s * 4.0f / std::sqrt(13.0f), 1e-3);
    EXPECT_NEAR(distances[2], s * 4.0f / std::sqrt(13.0f), 1e-3);
}

TEST(SkyOrb, UpAlongTheViewStillGivesATriangle)
{
    // Sun on the horizon due east with up (1, 0, 0), or a moon exactly in
    // line with the sun: the triangle keeps its size instead of collapsing.
    const float zenith = 0.95f * static_cast<float>(std::numbers::pi / 2.0);
    const CMVector3 d = SkyDomeDirection(zenith / 0.95f, 0.0f);
    for (const CMVector3& up : {CMVector3(1.0f, 0.0f, 0.0f), d, -d})
    {
        const auto corners = SkyOrbCorners(zenith, 0.0f, 0.01f, up, 400.0f);
        const float area = 0.5f * Cross(corners[1] - corners[0], corners[2] - corners[0]).Length();
        // Base 4 s, height 3 s with s = 4.
        EXPECT_NEAR(area, 96.0f, 0.01f);
    }
}
