/*
 * Works out where the sun, moon and stars stand for a date and place and what colour the sky has
 * in a given direction, then builds a fixed sky model from both. Positions pass from ecliptic to
 * equatorial to horizon to dome coordinates, in radians throughout. CMSkyModel first prepares the
 * daylight terms from the sun's place and the turbidity, because GetSkyColor reads them. CMSky
 * samples that model in its constructor for the dome's vertex colours and the alpha of sun, moon
 * and stars, and Render only draws the result behind the scene.
 */
#include "engine/world/sky.h"
#include "core/math_constants.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/model.h"
#include "engine/scene/scene.h"
#include "engine/world/star_table.h"
#include "engine/world/textured_format.h"

namespace
{

constexpr float kHalfPi = 1.57079632679490f;
constexpr double kPiDouble = 3.14159265358979323846;
// The dome shows at zenith angle z the sky colour of 0.95 z, so a body at angle a is drawn at a /
// 0.95 to lie on its own part of the sky.
constexpr float kOnDome = 1.0526316f; // 1 / 0.95: places drawn on the dome
// Scales the daylight model's luminance to display values.
constexpr float kLuminanceScale = 0.04f;

// Published coefficients of the daylight model: Perez distribution
// parameters A .. E of luminance Y and chromaticities x, y, each a x T + b.
constexpr float kPerez[3][5][2] = {
    {{0.1787f, -1.463f}, {-0.3554f, 0.4275f}, {-0.0227f, 5.3251f}, {0.1206f, -2.5771f}, {-0.067f, 0.3703f}},
    {{-0.0193f, -0.2592f},
     {-0.0665f, 0.0008f},
     {-0.0004f, 0.2125f},
     {-0.0641f, -0.8989f},
     {-0.0033f, 0.0452f}},
    {{-0.0167f, -0.2608f},
     {-0.095f, 0.0092f},
     {-0.0079f, 0.2102f},
     {-0.0441f, -1.6537f},
     {-0.0109f, 0.0529f}},
};

// Zenith chromaticity: rows for T², T and 1, columns for θs³, θs², θs, 1.
constexpr float kZenithX[3][4] = {
    {0.00166f, -0.00375f, 0.00209f, 0.0f},
    {-0.02903f, 0.06377f, -0.03203f, 0.00394f},
    {0.11693f, -0.21196f, 0.06052f, 0.25886f},
};
constexpr float kZenithY[3][4] = {
    {0.00275f, -0.0061f, 0.00317f, 0.0f},
    {-0.04214f, 0.0897f, -0.04153f, 0.00516f},
    {0.15346f, -0.26756f, 0.0667f, 0.26688f},
};

// Each row is a cubic in the sun's zenith angle, and the rows are summed with the weights T², T
// and 1. With the sun overhead only the last column counts: x at T = 2 is 2 x 0.00394 + 0.25886 =
// 0.26674.
float ZenithChromaticity(const float (&m)[3][4], float turbidity, float sunZenith)
{
    const float t3 = sunZenith * sunZenith * sunZenith;
    const float t2 = sunZenith * sunZenith;
    const float weights[3] = {turbidity * turbidity, turbidity, 1.0f};
    float sum = 0.0f;
    for (int row = 0; row < 3; ++row)
        sum += weights[row] * (m[row][0] * t3 + m[row][1] * t2 + m[row][2] * sunZenith + m[row][3]);
    return sum;
}

float SrgbTransfer(float c)
{
    // The negated test sends NaN to 0 along with negative channels, which colours outside the
    // display's range produce. Results above 1 are passed on, and ChannelByte limits them.
    if (!(c > 0.0f))
        return 0.0f;
    if (c <= 0.0031308f)
        return 12.92f * c;
    return 1.055f * std::pow(c, 0.41666665f) - 0.055f;
}

float Lightness(const CMVector3& c)
{
    const float largest = std::max({c.x, c.y, c.z});
    const float smallest = std::min({c.x, c.y, c.z});
    return (largest + smallest) * 0.5f;
}

} // namespace

double SkyDayNumber(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                    float seconds, float timeZone)
{
    const double y = year;
    const double m = month;
    // The floors account for month lengths and leap years. 1 January 2000 at 0 hours gives 734000
    // - 3500 - 15 + 30 + 1 + 1721028.5 = 2451544.5.
    const double date = 367.0 * y - std::floor(1.75 * (y + std::floor((m + 9.0) / 12.0))) -
                        std::floor(0.75 * (std::floor((y + (m - 9.0) / 7.0) * 0.01) + 1.0)) +
                        std::floor(30.555555555555554 * m) + static_cast<double>(day) + 1721028.5;
    // Subtracting the time zone gives universal time. The hours may then fall below 0 or pass 24,
    // which simply moves the day number across midnight.
    const double hours = static_cast<double>(hour) + static_cast<double>(minute) / 60.0 +
                         static_cast<double>(seconds) / 3600.0 - static_cast<double>(timeZone);
    return date + hours / 24.0;
}

CMSkyEcliptic SkySunPosition(double julianDate)
{
    // Centuries of 36525 days from noon on 1 January 2000. The longitude grows without being
    // wrapped to one turn, as only its sine and cosine are used later.
    const double t = (julianDate - 2451545.0) / 36525.0;
    // Single-precision constants in double arithmetic.
    const double anomaly = static_cast<double>(628.302f) * t + static_cast<double>(6.24f);
    CMSkyEcliptic result;
    result.longitude =
        static_cast<double>(628.332f) * t + static_cast<double>(4.895048f) +
        (static_cast<double>(0.033417f) - static_cast<double>(0.000084f) * t) * std::sin(anomaly) +
        static_cast<double>(0.000351f) * std::sin(2.0 * anomaly);
    return result;
}

CMSkyEcliptic SkyMoonPosition(double julianDate)
{
    const double t = (julianDate - 2451545.0) / 36525.0;
    const double m = 628.3019 * t + 6.23;     // the sun's mean anomaly
    const double f = 8433.4663 * t + 1.628;   // argument of latitude
    const double mm = 8328.6911 * t + 2.3554; // the moon's mean anomaly
    const double d = 7771.3772 * t + 5.1985;  // mean elongation
    CMSkyEcliptic result;
    result.longitude = 3.8104 + 8399.7091 * t + 0.1098 * std::sin(mm) + 0.0222 * std::sin(2.0 * d - mm) +
                       0.0115 * std::sin(2.0 * d) + 0.0037 * std::sin(2.0 * mm) - 0.0032 * std::sin(m) -
                       0.002 * std::sin(2.0 * f) + 0.001 * std::sin(2.0 * d - 2.0 * mm) +
                       0.001 * std::sin(2.0 * d - m - mm) + 0.0007 * std::sin(mm - m) +
                       0.0009 * std::sin(2.0 * d + mm) + 0.0008 * std::sin(2.0 * d - m) -
                       0.0006 * std::sin(d) - 0.0005 * std::sin(mm + m);
    result.latitude = 0.0895 * std::sin(f) + 0.0049 * std::sin(mm + f) + 0.0048 * std::sin(mm - f) +
                      0.003 * std::sin(2.0 * d - f) + 0.0008 * std::sin(2.0 * d - f - mm) +
                      0.001 * std::sin(2.0 * d + f - mm) + 0.0006 * std::sin(2.0 * d + f);
    return result;
}

// Turns the direction about the x axis by the tilt of the earth's axis. For the ecliptic pole x is
// 0, y is -sinE and the height cosE, so its declination comes to pi/2 - 0.409, about 1.162.
CMSkyEquatorial SkyEclipticToEquatorial(double julianDate, const CMSkyEcliptic& position)
{
    const double t = (julianDate - 2451544.5) / 36525.0;
    const double obliquity = 0.409093 - 0.000227 * t;
    const double sinE = std::sin(obliquity);
    const double cosE = std::cos(obliquity);
    const double cosB = std::cos(position.latitude);
    const double sinB = std::sin(position.latitude);
    const double sinL = std::sin(position.longitude);
    const double x = cosB * std::cos(position.longitude);
    const double y = cosE * sinL * cosB - sinE * sinB;
    CMSkyEquatorial result;
    result.declination = std::atan2(sinE * sinL * cosB + cosE * sinB, std::sqrt(x * x + y * y));
    result.rightAscension = std::atan2(y, x);
    return result;
}

CMSkyHorizon SkyEquatorialToHorizon(double julianDate, const CMSkyEquatorial& position, float latitude,
                                    float longitude)
{
    // Here t counts from midnight, half a day before the epoch of the position series, and the
    // constant 1.7533682589874271 goes with that start. Half a day turns the sky by about 3.15
    // radians, so neither can be changed alone.
    const double t = (julianDate - 2451544.5) / 36525.0;
    const double hourAngle =
        230121.675315 * t + static_cast<double>(longitude) + 1.7533682589874271 - position.rightAscension;
    const double lat = latitude;
    const double cosH = std::cos(hourAngle);
    const double cosD = std::cos(position.declination);
    const double sinD = std::sin(position.declination);
    // Rounding can carry the sine of a body at the zenith past 1.
    const double sine = std::clamp(std::cos(lat) * cosH * cosD + std::sin(lat) * sinD, -1.0, 1.0);
    CMSkyHorizon result;
    result.altitude = std::asin(sine);
    // Measured from south and growing towards west: on the meridian the hour angle's sine is 0,
    // and a body south of the zenith gives atan2(0, positive) = 0.
    result.azimuth =
        std::atan2(std::sin(hourAngle) * cosD, std::sin(lat) * cosH * cosD - std::cos(lat) * sinD);
    return result;
}

// With orientation 0 a body due south lands at dome azimuth -pi/2, which SkyDomeDirection turns
// into -z, and one due west at -pi, which is -x. Bodies below the horizon keep a zenith angle
// above pi/2.
CMSkyPlace SkyHorizonToDome(const CMSkyHorizon& position, float orientation)
{
    CMSkyPlace place;
    place.zenith = static_cast<float>(kPiDouble / 2.0 - position.altitude);
    place.azimuth =
        static_cast<float>(-kPiDouble / 2.0 - static_cast<double>(orientation) - position.azimuth);
    return place;
}

CMVector3 SkyDomeDirection(float zenith, float azimuth)
{
    const float s = std::sin(zenith);
    return CMVector3(s * std::cos(azimuth), std::cos(zenith), s * std::sin(azimuth));
}

uint32_t SkyRingVertexCount(uint32_t ring, uint32_t ringCount)
{
    // The count follows the ring's circumference, which keeps the triangles of about one size: of
    // 40 rings, ring 1 gets 5 vertices and ring 20 gets 69, while the two ends are single points.
    // ringCount must be at least 2, or the division fails.
    const double n = std::sin(kPiDouble * ring / (ringCount - 1.0)) * std::sqrt(3.0) * ringCount;
    const uint32_t count = n > 0.0 ? static_cast<uint32_t>(n) : 0u;
    const uint32_t least = ring == 0 || ring + 1 == ringCount ? 1u : 3u;
    return std::max(count, least);
}

std::vector<CMSkyRing> SkyRings(uint32_t ringCount, uint32_t first, uint32_t last)
{
    std::vector<CMSkyRing> rings;
    float offset = 0.0f;
    uint32_t previous = first > 0 ? SkyRingVertexCount(first - 1, ringCount) : 0;
    for (uint32_t i = first; i <= last; ++i)
    {
        const uint32_t count = SkyRingVertexCount(i, ringCount);
        // Ring 1 has only the single bottom point below it, so there is nothing to stagger
        // against. From then on d is the mean number of steps round the two rings: 5 and 11
        // vertices give 7, and a turn of pi / 7.
        if (i > 1 && count > 1)
        {
            // Turning every other ring by half a step keeps the triangles even.
            const uint32_t d = (count + previous) / 2 - 1;
            const float step = kPi / static_cast<float>(d);
            if (count > previous)
                offset -= step;
            else
                offset += step;
        }
        CMSkyRing ring;
        ring.index = i;
        ring.vertexCount = count;
        // Ring 0 is the bottom and the last ring the top. With 40 rings none lies on the horizon;
        // the middle two are pi / 78 below and above it.
        ring.elevation = static_cast<float>(i) * kPi / static_cast<float>(ringCount - 1) - kHalfPi;
        ring.azimuthOffset = offset;
        rings.push_back(ring);
        previous = count;
    }
    return rings;
}

// The last vertex repeats the first one full turn on, which closes the ring, so the turn is
// divided by the count less one. Five vertices without an offset stand at 0, pi/2, pi, 3 pi/2 and
// 2 pi.
float SkyRingVertexAzimuth(const CMSkyRing& ring, uint32_t vertex)
{
    if (ring.vertexCount <= 1)
        return 0.0f;
    return ring.azimuthOffset +
           2.0f * kPi * static_cast<float>(vertex) / static_cast<float>(ring.vertexCount - 1);
}

std::vector<std::array<uint32_t, 3>> SkyRingFaces(const std::vector<CMSkyRing>& rings, uint32_t ringCount)
{
    std::vector<std::array<uint32_t, 3>> faces;
    for (size_t b = 0; b + 1 < rings.size(); ++b)
    {
        const bool upperLarger = rings[b + 1].vertexCount > rings[b].vertexCount;
        const CMSkyRing& large = upperLarger ? rings[b + 1] : rings[b];
        const CMSkyRing& small = upperLarger ? rings[b] : rings[b + 1];
        const bool largeLower = large.index < small.index;
        const uint32_t d = large.vertexCount;
        const uint32_t s = small.vertexCount;
        // These ids must match the ones AddDome gives its vertices: the ring's index plus the ring
        // count times the place in the ring.
        const auto L = [&](uint32_t j) { return large.index + ringCount * j; };
        const auto S = [&](uint32_t j) { return small.index + ringCount * j; };
        uint32_t previousF = 0;
        // Walks the ring with more vertices and ties each step to f, the nearest vertex of the
        // other. For d = 11 and s = 5, f runs 0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4.
        for (uint32_t j = 0; j < d; ++j)
        {
            // s >= 2 implies d >= s >= 2, so d - 1 is never 0 here.
            const uint32_t f = s < 2 ? 0 : (j * (s - 1) + (d - 1) / 2) / (d - 1);
            if (j + 1 < d)
            {
                if (largeLower)
                    faces.push_back({L(j), L(j + 1), S(f)});
                else
                    faces.push_back({L(j), S(f), L(j + 1)});
            }
            // When the nearest vertex moves on, a triangle on the smaller ring's edge fills the
            // gap. As s is at most d, f advances by no more than one per step, so no edge is
            // skipped.
            if (f != previousF)
            {
                if (largeLower)
                    faces.push_back({L(j), S(f), S(previousF)});
                else
                    faces.push_back({L(j), S(previousF), S(f)});
                previousF = f;
            }
        }
    }
    return faces;
}

CMSkyModel::CMSkyModel(double julianDate, float latitude, float longitude, float orientation, float turbidity,
                       float snowiness)
    : m_julianDate(julianDate), m_latitude(latitude), m_longitude(longitude), m_orientation(orientation),
      m_turbidity(Clamp(2.0f, 100.0f, turbidity)), m_snowiness(Clamp(0.0f, 1.0f, snowiness))
{
    m_sun = ToDome(SkyEclipticToEquatorial(julianDate, SkySunPosition(julianDate)));
    m_moon = ToDome(SkyEclipticToEquatorial(julianDate, SkyMoonPosition(julianDate)));
    CMSkyEcliptic pole;
    pole.latitude = kPiDouble / 2.0;
    m_pole = ToDome(SkyEclipticToEquatorial(julianDate, pole));
    Prepare();
}

// Takes the places as given. The date, latitude, longitude and orientation stay 0, and
// GetStarPlace then answers for those zeros.
CMSkyModel::CMSkyModel(const CMSkyPlace& sun, const CMSkyPlace& moon, const CMSkyPlace& pole, float turbidity,
                       float snowiness)
    : m_julianDate(0.0), m_latitude(0.0f), m_longitude(0.0f), m_orientation(0.0f),
      m_turbidity(Clamp(2.0f, 100.0f, turbidity)), m_snowiness(Clamp(0.0f, 1.0f, snowiness)), m_sun(sun),
      m_moon(moon), m_pole(pole)
{
    Prepare();
}

void CMSkyModel::Prepare()
{
    PrepareDaylight();

    m_sunDirection = SkyDomeDirection(std::min(m_sun.zenith, kHalfPi), m_sun.azimuth);
    const CMVector3 sun = GetSkyColor(std::min(m_sun.zenith, kHalfPi), m_sun.azimuth);
    m_moonDirection = SkyDomeDirection(std::min(m_moon.zenith, kHalfPi), m_moon.azimuth);
    // The first factor is 0 with the moon beside the sun and 2 with it opposite. The clamp is 1
    // for a moon above the horizon and falls to 0 at 6 degrees below it. A full moon at turbidity
    // 2 thus gives 2 x 0.8 x 0.075 = 0.12.
    const float moonlight = (1.0f - Dot(m_sunDirection, m_moonDirection)) * Haze() *
                            Clamp(0.0f, 1.0f, (kHalfPi - m_moon.zenith) * 9.549296f + 1.0f) * 0.075f;
    m_moonlightColor = CMVector3(moonlight, moonlight, moonlight);

    // The sun's light: its sky colour, a little towards grey, and within
    // 1.35 times its lightness either way.
    const float l = Lightness(sun);
    const auto desaturate = [l](float c) { return Clamp(0.7407407f * l, 1.35f * l, 0.7f * c + 0.3f * l); };
    m_sunColor = CMVector3(desaturate(sun.x), desaturate(sun.y), desaturate(sun.z));

    // The phase: the angle from the sun to the moon, negative while the moon
    // lies on the far side of the plane through sun, moon and ecliptic pole.
    const CMVector3 moon = SkyDomeDirection(m_moon.zenith * kOnDome, m_moon.azimuth);
    CMVector3 toSun = SkyDomeDirection(m_sun.zenith * kOnDome, m_sun.azimuth);
    const CMVector3 pole3 = SkyDomeDirection(m_pole.zenith * kOnDome, m_pole.azimuth);
    float elongation = std::acos(Clamp(-1.0f, 1.0f, Dot(toSun, moon)));
    if (Dot(pole3, Cross(moon, toSun)) < 0.0f)
    {
        elongation = -elongation;
        toSun = -toSun;
    }
    // 0.5 .. 10.5 for an elongation in -pi .. pi; places that are not
    // numbers give the new moon rather than an undefined conversion.
    const float step = elongation * 1.5915494f + 5.5f;
    const uint32_t index = step >= 0.0f && step < 11.0f ? static_cast<uint32_t>(step) : 5u;
    // A new moon has step 5.5 and gets image 6. A full moon has 10.5 or 0.5 depending on the sign,
    // and the remainder brings both to image 1.
    m_moonPhaseImage = index % 10 + 1;
    m_moonUp = -toSun;
}

float CMSkyModel::Haze() const
{
    // Falls as the turbidity rises, from 0.8 at 2 to 0 at 10 and beyond, and serves as a factor on
    // the light of sun and moon.
    return Clamp(0.0f, 1.0f, 1.0f - 0.1f * m_turbidity);
}

CMSkyPlace CMSkyModel::ToDome(const CMSkyEquatorial& position) const
{
    return SkyHorizonToDome(SkyEquatorialToHorizon(m_julianDate, position, m_latitude, m_longitude),
                            m_orientation);
}

void CMSkyModel::PrepareDaylight()
{
    const float t = m_turbidity;
    const float sunZenith = m_sun.zenith;
    // Zenith luminance, dimmed once the sun is below the horizon, never below
    // the night floor.
    const float t8 = std::min(t, 8.0f);
    const float chi = (kPi - 2.0f * sunZenith) * (4.0f / 9.0f - t8 / 120.0f);
    float zenith = (4.0453f * t8 - 4.971f) * std::tan(chi) - 0.2155f * t8 + 2.4192f;
    // The factor reaches 0 with the sun 12 degrees below the horizon and is negative after that.
    // Without the test on zenith, a negative luminance would then be turned into a positive one.
    if (sunZenith > kHalfPi && zenith > 0.0f)
        zenith *= 1.0f - (sunZenith - kHalfPi) * 4.774648f;
    // The floor is 1/30 at turbidity 2 and 1/6 from 6 on. The cap matters for a high sun: overhead
    // at turbidity 2 the formula gives about 15.5, held at 12.
    m_zenithLuminance = Clamp(std::min(t - 1.0f, 5.0f) / 30.0f, 12.0f, zenith);

    for (int c = 0; c < 3; ++c)
    {
        // The coefficients of a channel must be in place before Perez is called for it, as that
        // reads them from m_perez.
        for (int k = 0; k < 5; ++k)
            m_perez[c][k] = kPerez[c][k][0] * t + kPerez[c][k][1];
        m_perezZenith[c] = Perez(c, 0.0f, sunZenith);
    }
    m_zenithX = ZenithChromaticity(kZenithX, t, sunZenith);
    m_zenithY = ZenithChromaticity(kZenithY, t, sunZenith);

    const float k = 0.6f * m_snowiness + 0.2f; // how overcast the sky is
    // Sets how much brighter the overcast sky is overhead than at the horizon. Without snow it is
    // 1, and the horizon has half the zenith's luminance; at full snowiness it is about 0.17, and
    // the horizon has about 0.86 of it.
    m_overcastA = 1.5f * (1.0f - k) / (1.0f + k);
    const float s = 0.65f * m_snowiness + 0.25f;
    m_overcastX = 0.3227f - 0.03f * s;
    m_overcastY = 0.329f - 0.01f * s;
    // Rises from 0 with the sun 0.1 radians above the horizon to 1 with it 0.3 below.
    m_twilight = Clamp(0.0f, 1.0f, 2.5f * (sunZenith + 0.1f - kHalfPi));
}

float CMSkyModel::Perez(int channel, float zenith, float gamma) const
{
    const float* p = m_perez[channel];
    const float cosGamma = std::cos(gamma);
    // The zenith angle stops just short of pi/2, because the cosine in the exponent's divisor
    // would otherwise reach 0 or turn negative below the horizon.
    return (1.0f + p[0] * std::exp(p[1] / std::cos(std::min(zenith, 1.5550884f)))) *
           (1.0f + p[2] * std::exp(p[3] * gamma) + p[4] * cosGamma * cosGamma);
}

CMVector3 CMSkyModel::GetSkyColor(float zenith, float azimuth) const
{
    const float sunZenith = m_sun.zenith;
    const float cosGamma = std::sin(sunZenith) * std::sin(zenith) * std::cos(azimuth - m_sun.azimuth) +
                           std::cos(zenith) * std::cos(sunZenith);
    const float gamma = std::acos(Clamp(-1.0f, 1.0f, cosGamma));

    const float t = m_turbidity;
    const float w = m_twilight;
    const float overcast = (1.0f + m_overcastA * std::cos(zenith)) / (1.0f + m_overcastA);
    float luminance = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    // From turbidity 12 on the sky is purely overcast and needs no Perez terms, up to 6 it is
    // clear, and between them the two are mixed.
    if (t >= 12.0f)
    {
        luminance = kLuminanceScale * m_zenithLuminance * overcast;
        x = m_overcastX;
        y = m_overcastY;
    }
    else
    {
        // Dividing by the value overhead leaves a ratio that is 1 at the zenith and scales the
        // zenith's luminance or chromaticity elsewhere.
        const float ratioY = Perez(0, 0.95f * zenith, gamma) / m_perezZenith[0];
        const float ratioX = Perez(1, 0.95f * zenith, gamma) / m_perezZenith[1];
        const float ratioCy = Perez(2, 0.95f * zenith, gamma) / m_perezZenith[2];
        if (t <= 6.0f)
        {
            luminance = kLuminanceScale * m_zenithLuminance * ratioY;
            x = (1.0f - w) * m_zenithX * ratioX + 0.2827f * w;
            y = (1.0f - w) * m_zenithY * ratioCy + 0.289f * w;
        }
        else
        {
            // The weight of the clear sky: 1 at turbidity 6, 0.5 at 9, and towards 0 at 12.
            const float clear = (12.0f - t) / 6.0f;
            luminance = kLuminanceScale * m_zenithLuminance * (clear * ratioY + (1.0f - clear) * overcast);
            x = clear * ((1.0f - w) * m_zenithX * ratioX + 0.2827f * w) + (1.0f - clear) * m_overcastX;
            y = clear * ((1.0f - w) * m_zenithY * ratioCy + 0.2827f * w) + (1.0f - clear) * m_overcastY;
        }
    }

    // Chromaticity and luminance become X, Y and Z, and the matrix below turns these into linear
    // red, green and blue. A channel can come out negative here, which SrgbTransfer cuts to 0.
    const float bigX = x * luminance / y;
    const float bigZ = (1.0f - x - y) * luminance / y;
    const float r = 3.240479f * bigX - 1.53715f * luminance - 0.498535f * bigZ;
    const float g = -0.969256f * bigX + 1.875991f * luminance + 0.041556f * bigZ;
    const float b = 0.055648f * bigX - 0.204043f * luminance + 1.057311f * bigZ;
    return CMVector3(SrgbTransfer(r), SrgbTransfer(g), SrgbTransfer(b));
}

float CMSkyModel::GetSkyLightness(float zenith, float azimuth) const
{
    return Lightness(GetSkyColor(zenith, azimuth));
}

CMSkyPlace CMSkyModel::GetStarPlace(float rightAscension, float declination) const
{
    CMSkyEquatorial position;
    position.rightAscension = rightAscension;
    position.declination = declination;
    return ToDome(position);
}

float CMSkyModel::GetStarIntensity(const CMSkyPlace& place, float magnitude) const
{
    const float lightness = GetSkyLightness(place.zenith / 0.95f, place.azimuth);
    // Four factors, each within 0 to 1: a sky of lightness 0.25 hides the star, turbidity dims it
    // from 1 at 2 to 0 at 12, the magnitude counts fully up to about 0.5 and gives 0.10 at 3, and
    // the last fades it over the lowest 18 degrees to 0 at the horizon.
    return (1.0f - std::min(1.0f, 4.0f * lightness)) * Clamp(0.0f, 1.0f, 1.0f - 0.1f * (m_turbidity - 2.0f)) *
           Clamp(0.0f, 1.0f, 1.6f / std::pow(2.512f, magnitude)) *
           Clamp(0.0f, 1.0f, (kHalfPi - place.zenith) * 3.1830988f);
}

namespace
{

constexpr uint32_t kDomeRings = 40;
constexpr uint32_t kColourFormat = 0x042; // position and diffuse colour

// Names of the orb and star batches: counted over the whole program.
uint32_t gOrbCounter = 0;
uint32_t gStarCounter = 0;

// A channel 0 .. 1 (not limited above) as a byte; NaN is 0.
uint32_t ChannelByte(float c)
{
    if (!(c > 0.0f))
        return 0;
    return static_cast<uint32_t>(std::min(1.0f, c) * 255.0f);
}

// An alpha 0 .. 1 as the top byte of a white colour.
uint32_t WhiteWithAlpha(float alpha)
{
    return ChannelByte(alpha) << 24 | 0xFFFFFFu;
}

} // namespace

std::array<CMVector3, 3> SkyOrbCorners(float zenith, float azimuth, float size, const CMVector3& up,
                                       float radius)
{
    const CMVector3 d = SkyDomeDirection(zenith * kOnDome, azimuth);
    CMVector3 across = Cross(d, up);
    // An up vector along the view direction leaves no plane to draw in: any
    // other up then turns the image instead of flattening it to a line.
    if (across.LengthSquared() < 1e-12f)
        across = Cross(d, CMVector3(0.0f, 0.0f, 1.0f));
    if (across.LengthSquared() < 1e-12f)
        across = Cross(d, CMVector3(0.0f, 1.0f, 0.0f));
    const CMVector3 r = across.Normalized();
    const CMVector3 v = Cross(d, r).Normalized();
    const float s = size * radius;
    const CMVector3 c = d * radius;
    // The offsets along r and v add up to zero, so the triangle is centred on the body, with room
    // for a disc of radius s inside it. At radius 1000 a size of 0.013 makes s = 13.
    return {c + s * r + 2.0f * s * v, c + s * r - 2.0f * s * v, c - 2.0f * s * r};
}

CMSky::CMSky(CMScene* scene, float radius, double julianDate, float latitude, float longitude,
             float orientation, float turbidity, float snowiness)
    : CMMeshObject(scene), m_model(julianDate, latitude, longitude, orientation, turbidity, snowiness),
      m_radius(radius)
{
    CMResourceRef<CMModel> model(new CMModel(u"%sky"));
    AddDome(*model);
    AddBodies(*model);
    model->ComputeNormals();
    AddModel(model.Get(), nullptr, nullptr, CMVector3(0.0f, 0.0f, 0.0f));
    Build(true, false);
}

CMSky::~CMSky() = default;

void CMSky::AddDome(CMModel& model)
{
    CMModelBatch* batch = model.AddBatch(u"sky", kColourFormat);
    batch->SetCulling(false);
    batch->SetZWrite(false);
    const std::vector<CMSkyRing> rings = SkyRings(kDomeRings, 0, kDomeRings - 1);
    CMVector3 sum;
    uint32_t summed = 0;
    for (const CMSkyRing& ring : rings)
    {
        const float e = ring.elevation;
        for (uint32_t j = 0; j < ring.vertexCount; ++j)
        {
            const float phi = SkyRingVertexAzimuth(ring, j);
            CMModelVertex* vertex = batch->AddVertex(ring.index + kDomeRings * j);
            vertex->SetPosition(m_radius * std::cos(e) * std::cos(phi), m_radius * std::sin(e),
                                m_radius * std::cos(e) * std::sin(phi));
            // The factor 0.95 is the inverse of kOnDome. Changing one without the other would
            // shift the sun, moon and stars against the colours behind them.
            const CMVector3 c = m_model.GetSkyColor((kHalfPi - e) * 0.95f, phi);
            vertex->SetColor(0,
                             0xFF000000u | ChannelByte(c.x) << 16 | ChannelByte(c.y) << 8 | ChannelByte(c.z));
            // Only vertices above the horizon enter the mean. They need no weights, because the
            // ring counts already follow the circumference and spread the vertices about evenly.
            if (e > 0.0f)
            {
                sum += c;
                ++summed;
            }
        }
    }
    for (const auto& face : SkyRingFaces(rings, kDomeRings))
        batch->AddFace(face[0], face[1], face[2]);

    // The mean colour of the upper half, moved halfway to its lightness.
    const CMVector3 mean = summed > 0 ? sum / static_cast<float>(summed) : CMVector3();
    const float lightness = std::max(0.0f, Lightness(mean));
    m_averageColor = CMVector3(0.5f * mean.x + 0.5f * lightness, 0.5f * mean.y + 0.5f * lightness,
                               0.5f * mean.z + 0.5f * lightness);
}

void CMSky::AddBodies(CMModel& model)
{
    // From here on Haze is 0, so sun and moon would be drawn with no alpha. The stars go as well,
    // although their own turbidity factor is still 0.2 at 10.
    if (m_model.GetTurbidity() >= 10.0f)
        return;
    const float haze = m_model.Haze();
    const CMVector3 east(1.0f, 0.0f, 0.0f);

    const CMSkyPlace& sun = m_model.GetSunPlace();
    const uint32_t sunColour = WhiteWithAlpha(haze);
    AddOrb(model, u"Textures\\sun.png", sunColour, sun.zenith, sun.azimuth, 0.013f, east, 1);
    AddOrb(model, u"Textures\\shine.png", sunColour, sun.zenith, sun.azimuth, 0.03f, east, 3);

    // The moon fades into a bright sky, its glow sooner.
    const CMSkyPlace& moon = m_model.GetMoonPlace();
    const float lightness = m_model.GetSkyLightness(moon.zenith / 0.95f, moon.azimuth);
    // The moon is gone at a sky lightness of 0.4 and its glow at 0.15. At 0.1 they keep 0.75 and
    // about 0.33 of the haze factor.
    const float moonAlpha = haze * (1.0f - std::min(1.0f, 2.5f * lightness));
    const float shineAlpha = haze * (1.0f - std::min(1.0f, 6.6666665f * lightness));
    AddOrb(model, u"Textures\\moon" + UnsignedToText(m_model.GetMoonPhaseImage()) + u".png",
           WhiteWithAlpha(moonAlpha), moon.zenith, moon.azimuth, 0.01f, m_model.GetMoonUp(), 2);
    AddOrb(model, u"Textures\\shine.png", WhiteWithAlpha(shineAlpha), moon.zenith, moon.azimuth, 0.03f, east,
           3);

    for (const CMStarRecord& star : kStarTable)
    {
        const CMSkyPlace place = m_model.GetStarPlace(star.rightAscension, star.declination);
        const float intensity = m_model.GetStarIntensity(place, star.magnitude);
        // The negated tests also drop a star whose place or intensity is NaN. The limit of 0.05
        // leaves out stars fainter than about magnitude 3.76 even in a dark, clear sky.
        if (!(place.zenith < kPi) || !(intensity > 0.05f))
            continue;
        AddStar(model, WhiteWithAlpha(intensity), place.zenith, place.azimuth, 1);
        AddOrb(model, u"Textures\\sun.png", WhiteWithAlpha(intensity / 4.0f), place.zenith, place.azimuth,
               0.0015f, east, 1);
        ++m_starCount;
    }
}

void CMSky::AddOrb(CMModel& model, const std::u16string& texture, uint32_t colour, float zenith,
                   float azimuth, float size, const CMVector3& up, int32_t order)
{
    // The counter runs on across skies, so batch names do not repeat within the program.
    CMModelBatch* batch = model.AddBatch(u"orb" + UnsignedToText(++gOrbCounter), kTexturedFormat);
    batch->SetTexture(0, texture);
    batch->SetBlending(true);
    batch->SetBlendMode(1);
    batch->SetCulling(false);
    batch->SetZWrite(false);
    batch->SetOrder(order);

    const std::array<CMVector3, 3> corners = SkyOrbCorners(zenith, azimuth, size, up, m_radius);
    const float uv[3][2] = {{1.0f, 1.0f}, {0.0f, 1.0f}, {0.5f, 0.25f}};
    for (uint32_t i = 0; i < 3; ++i)
    {
        CMModelVertex* vertex = batch->AddVertex(i + 1);
        vertex->SetPosition(corners[i].x, corners[i].y, corners[i].z);
        vertex->SetColor(0, colour);
        vertex->SetTexCoord(0, uv[i][0], uv[i][1]);
    }
    batch->AddFace(1, 2, 3);
}

void CMSky::AddStar(CMModel& model, uint32_t colour, float zenith, float azimuth, int32_t order)
{
    CMModelBatch* batch = model.AddBatch(u"star" + UnsignedToText(++gStarCounter), kColourFormat);
    batch->SetBlending(true);
    batch->SetBlendMode(1);
    batch->SetPrimitiveType(1);
    batch->SetCulling(false);
    batch->SetZWrite(false);
    batch->SetOrder(order);
    const CMVector3 p = SkyDomeDirection(zenith * kOnDome, azimuth) * m_radius;
    // The batch is a single vertex without a face, and its colour's alpha carries the star's
    // brightness.
    CMModelVertex* vertex = batch->AddVertex(0);
    vertex->SetPosition(p.x, p.y, p.z);
    vertex->SetColor(0, colour);
}

CMVector3 CMSky::GetHorizonColor(float azimuth) const
{
    // Averages three directions half a radian apart, about 29 degrees, which softens the glow
    // round a low sun. The mean is taken over display values, after the transfer curve.
    const CMVector3 sum = m_model.GetSkyColor(kHalfPi, azimuth) +
                          m_model.GetSkyColor(kHalfPi, azimuth + 0.5f) +
                          m_model.GetSkyColor(kHalfPi, azimuth - 0.5f);
    return sum * 0.33333334f;
}

void CMSky::Render()
{
    // Behind everything: the far end of the depth range, no depth writes.
    m_device->SetRenderState(platform::RenderState::ZWriteEnable, false);
    // Only this copy gets the narrow depth range, so SetViewport at the end can bring the scene's
    // own viewport back. Leaving it out would squeeze whatever is drawn next into the far end as
    // well.
    platform::Viewport viewport = m_scene->GetViewport();
    viewport.minZ = 0.999f;
    viewport.maxZ = 1.0f;
    CheckDeviceCall(m_device->GetGraphicsDevice()->SetViewport(viewport));
    CMMeshObject::Render();
    m_device->SetRenderState(platform::RenderState::ZWriteEnable, true);
    m_scene->SetViewport();
}
