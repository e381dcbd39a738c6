#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "engine/scene/mesh_object.h"

class CMModel;
class CMScene;

// The sky of the hill scene: where sun, moon and stars stand for a place and
// a time, and the colour of every direction of the sky dome (an analytic
// daylight model blended with an overcast sky and a twilight tint).
//
// Angles are radians. The dome frame has y up: a direction with zenith angle
// theta and dome azimuth phi is (sin theta cos phi, cos theta, sin theta sin
// phi); a body at astronomical azimuth A (from south, towards west) on a hill
// turned by `orientation` has the dome azimuth -pi/2 - orientation - A.

// The Julian date of a local time (hours east of Greenwich in `timeZone`).
double SkyDayNumber(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                    float seconds, float timeZone);

// The steps from a date to a place on the dome; public so that tests can
// check each against known positions.
struct CMSkyEcliptic
{
    double latitude = 0.0;
    double longitude = 0.0;
};
struct CMSkyEquatorial
{
    double rightAscension = 0.0;
    double declination = 0.0;
};
struct CMSkyHorizon
{
    double altitude = 0.0;
    // From south, positive towards west.
    double azimuth = 0.0;
};
// A place on the dome.
struct CMSkyPlace
{
    float zenith = 0.0f;
    float azimuth = 0.0f;
};

// Low-precision solar and lunar theories (ecliptic of date).
CMSkyEcliptic SkySunPosition(double julianDate);
CMSkyEcliptic SkyMoonPosition(double julianDate);
CMSkyEquatorial SkyEclipticToEquatorial(double julianDate, const CMSkyEcliptic& position);
CMSkyHorizon SkyEquatorialToHorizon(double julianDate, const CMSkyEquatorial& position, float latitude,
                                    float longitude);
CMSkyPlace SkyHorizonToDome(const CMSkyHorizon& position, float orientation);
CMVector3 SkyDomeDirection(float zenith, float azimuth);

// The rings of a dome divided into `ringCount` rings from the bottom pole
// (ring 0) to the top pole (ring ringCount - 1). Vertex j of ring i has the id
// i + ringCount x j; its first and last vertex coincide.
struct CMSkyRing
{
    uint32_t index = 0;
    uint32_t vertexCount = 0;
    float elevation = 0.0f;
    // Azimuth of vertex 0; vertex j lies at offset + 2 pi j / (count - 1).
    float azimuthOffset = 0.0f;
};
uint32_t SkyRingVertexCount(uint32_t ring, uint32_t ringCount);
// Rings first .. last (ring first takes its azimuth offset from ring first - 1).
std::vector<CMSkyRing> SkyRings(uint32_t ringCount, uint32_t first, uint32_t last);
float SkyRingVertexAzimuth(const CMSkyRing& ring, uint32_t vertex);
// The triangles (vertex ids) joining each ring to the next.
std::vector<std::array<uint32_t, 3>> SkyRingFaces(const std::vector<CMSkyRing>& rings, uint32_t ringCount);

// The three corners of an orb: a triangle facing the dome's centre, around
// the dome direction of (zenith / 0.95, azimuth) at the dome radius, in which
// the circle of radius size x dome radius around that point fits (touching
// the edge of corners 1 and 2); `up` turns it.
std::array<CMVector3, 3> SkyOrbCorners(float zenith, float azimuth, float size, const CMVector3& up,
                                       float radius);

// The numbers of one sky, fixed at construction.
class CMSkyModel
{
public:
    // Turbidity is taken in 2 .. 100 (below 2 the daylight model breaks
    // down), snowiness in 0 .. 1; NaN as the lower end.
    CMSkyModel(double julianDate, float latitude, float longitude, float orientation, float turbidity,
               float snowiness);
    // A sky whose sun, moon and ecliptic pole stand at the given places (the
    // stars as on Julian date 0 at latitude and longitude 0): for tests that
    // choose the sun's height.
    CMSkyModel(const CMSkyPlace& sun, const CMSkyPlace& moon, const CMSkyPlace& pole, float turbidity,
               float snowiness);

    // RGB display values (not limited above) of the dome direction.
    CMVector3 GetSkyColor(float zenith, float azimuth) const;
    // (largest + smallest channel) / 2 of GetSkyColor.
    float GetSkyLightness(float zenith, float azimuth) const;

    float GetTurbidity() const { return m_turbidity; }
    float GetSnowiness() const { return m_snowiness; }
    double GetJulianDate() const { return m_julianDate; }
    const CMSkyPlace& GetSunPlace() const { return m_sun; }
    const CMSkyPlace& GetMoonPlace() const { return m_moon; }
    const CMSkyPlace& GetPolePlace() const { return m_pole; }
    // Unit vectors towards sun and moon, held at the horizon once they set.
    const CMVector3& GetSunDirection() const { return m_sunDirection; }
    const CMVector3& GetMoonDirection() const { return m_moonDirection; }
    // The sky colour at the sun, desaturated by 30 %.
    const CMVector3& GetSunColor() const { return m_sunColor; }
    // Three equal channels.
    const CMVector3& GetMoonlightColor() const { return m_moonlightColor; }

    // Where a star stands on this sky.
    CMSkyPlace GetStarPlace(float rightAscension, float declination) const;
    // How brightly a star of that magnitude shows at that place (drawn when
    // above 0.05).
    float GetStarIntensity(const CMSkyPlace& place, float magnitude) const;
    // The moon's phase image 1 (full) .. 10 (6 is new) and the up vector its
    // image is turned to (towards the sun's side).
    uint32_t GetMoonPhaseImage() const { return m_moonPhaseImage; }
    const CMVector3& GetMoonUp() const { return m_moonUp; }
    // Clear air lets sun, moon and stars through: 1 - 0.1 T, limited to 0 .. 1.
    float Haze() const;

private:
    CMSkyPlace ToDome(const CMSkyEquatorial& position) const;
    void Prepare();
    void PrepareDaylight();
    float Perez(int channel, float zenith, float gamma) const;

    double m_julianDate;
    float m_latitude;
    float m_longitude;
    float m_orientation;
    float m_turbidity;
    float m_snowiness;
    CMSkyPlace m_sun;
    CMSkyPlace m_moon;
    CMSkyPlace m_pole;
    CMVector3 m_sunDirection;
    CMVector3 m_sunColor;
    CMVector3 m_moonDirection;
    CMVector3 m_moonlightColor;
    uint32_t m_moonPhaseImage = 6;
    CMVector3 m_moonUp;

    // What the sky colour needs of sun and weather, worked out once.
    float m_zenithLuminance = 0.0f;
    float m_perez[3][5] = {};
    float m_perezZenith[3] = {};
    float m_zenithX = 0.0f;
    float m_zenithY = 0.0f;
    float m_overcastA = 0.0f;
    float m_overcastX = 0.0f;
    float m_overcastY = 0.0f;
    float m_twilight = 0.0f;
};

// The sky dome of the hill scene: a mesh built once by code with the sky
// colour at every vertex, the sun with its glow, the moon in its phase with
// its glow, and the stars that show through the sky's brightness (none of
// the three at turbidity 10 and above). Everything is fixed at construction;
// a new date, place or weather needs a new sky. It draws behind everything
// else (depth range 0.999 .. 1) without writing depth; the jump view centres
// it on the camera each frame (SetTransform).
class CMSky : public CMMeshObject
{
public:
    CMSky(CMScene* scene, float radius, double julianDate, float latitude, float longitude, float orientation,
          float turbidity, float snowiness);
    ~CMSky() override;

    void Render() override;
    bool IsBackdrop() const override { return true; }

    CMVector3 GetSkyColor(float zenith, float azimuth) const { return m_model.GetSkyColor(zenith, azimuth); }
    // The mean sky colour at the horizon around a dome azimuth (itself and
    // half a radian to either side).
    CMVector3 GetHorizonColor(float azimuth) const;
    // The mean colour of the dome above the horizon, half towards grey.
    const CMVector3& GetAverageColor() const { return m_averageColor; }
    const CMVector3& GetSunDirection() const { return m_model.GetSunDirection(); }
    const CMVector3& GetSunColor() const { return m_model.GetSunColor(); }
    const CMVector3& GetMoonDirection() const { return m_model.GetMoonDirection(); }
    const CMVector3& GetMoonlightColor() const { return m_model.GetMoonlightColor(); }
    float GetTurbidity() const { return m_model.GetTurbidity(); }
    float GetRadius() const { return m_radius; }
    const CMSkyModel& GetModel() const { return m_model; }
    // How many stars the sky shows.
    uint32_t GetStarCount() const { return m_starCount; }

private:
    void AddDome(CMModel& model);
    void AddBodies(CMModel& model);
    // A textured triangle facing the dome's centre (SkyOrbCorners) that shows
    // the image's circle of radius 1/4 around (1/2, 3/4) at the body, with a
    // radius of size x dome radius; `up` turns the image. Batch "orb" + a
    // program-wide counter.
    void AddOrb(CMModel& model, const std::u16string& texture, uint32_t colour, float zenith, float azimuth,
                float size, const CMVector3& up, int32_t order);
    // One point; batch "star" + a program-wide counter.
    void AddStar(CMModel& model, uint32_t colour, float zenith, float azimuth, int32_t order);

    CMSkyModel m_model;
    float m_radius;
    CMVector3 m_averageColor;
    uint32_t m_starCount = 0;
};
