/*
 * Builds the hill's main scenery model in one pass from the constructor; the code here covers the
 * inrun's surface and helpers for placing points and mixing colours. The inrun is made of
 * lengthwise strips: profile points are merged into a sorted list of x stations, each station
 * gives a strip two vertices, and AddStripFaces joins them. BuildInrunSnow covers the stretch
 * above the inrun top and BuildInrunTrack the rest, with arc length carried over between them.
 * Snow replaces frame materials part by part, depending on snowiness and the hill's own flags.
 */
#include "hill/scenery/hill_model.h"

#include <cmath>
#include <vector>

#include "hill/hill.h"
#include "hill/hill_geometry.h"
#include "hill/scenery/railing_builder.h"

CMHillModel::CMHillModel(CMHill& hill, const CMBitmapFont* font, CMPlacementGrid& grid, float snowiness)
    : m_random(false), m_hill(hill), m_grid(grid), m_snowiness(snowiness)
{
    m_random.Seed(0);
    // A hill without terrain skips this step. With one, the weights are computed for this
    // snowiness before any builder runs.
    if (CMHillTerrain* terrain = hill.GetTerrain())
        terrain->ComputeSurfaceWeights(snowiness);
    BuildRailings();
    BuildFrame();
    BuildStairs();
    BuildGateNumbers();
    BuildStartGate();
    BuildInrunSnow();
    BuildInrunTrack();
    BuildPillars();
    BuildBeams();
    BuildBeamGroups();
    BuildLabels(font);
    BuildFence();
    BuildLandingLines();
    BuildDistanceNumbers();
    BuildCustomBanners();
    BuildLandingSurface();
    BuildTerrainSurface();
    BuildBuildings();
    BuildDistanceMarkers(font);
    // Stays last, after the builders have added their vertices and faces.
    ComputeNormals();
}

CMHillModel::~CMHillModel() = default;

void CMHillModel::BuildRailings()
{
    BuildRailingRecords(*this, m_hill, false);
}

void CMHillModel::BuildPillars()
{
    BuildPillarRecords(*this, m_hill, false);
}

void CMHillModel::BuildInrunSnow()
{
    const CMHillFrame& frame = m_hill.GetFrame();
    const bool snowedTop = m_snowiness != 0.0f && frame.HasTopSnow();
    const CMHillMaterial& material = frame.GetMaterial(2);
    CMModelBatch* batch = snowedTop ? AddLightMappedBatch(u"inrund", kSnowTexture, kLightMap, kSnowMaterial)
                                    : AddLightMappedBatch(u"inrund", material, kLightMap);
    batch->SetOrder(2);
    // Snow takes plain white, so the frame material's colour does not tint it.
    const uint32_t colour = snowedTop ? 0xFFFFFFFFu : OpaqueColour(material.GetColour());

    const CMHillProfile* top = m_hill.GetInrunProfile();
    const CMHillProfile* left = m_hill.GetInrunLeftProfile();
    const CMHillProfile* right = m_hill.GetInrunRightProfile();
    const float x0 = top->GetFirstX();
    const float x1 = m_hill.GetInrunTopX();
    std::vector<float> stations{x0, x1};
    // The points of both edge profiles become stations, so the strip bends exactly where an edge
    // does instead of cutting the corner.
    MergeProfileStations(stations, x0, x1, left);
    MergeProfileStations(stations, x0, x1, right);
    SortStations(stations);

    ForEachStation(stations, *top, 0.0f,
                   [&](uint32_t k, const CMVector2& point, float s)
                   {
                       const float x = point.x;
                       const float zr = right->GetExactY(x);
                       const float zl = left->GetExactY(x);
                       for (uint32_t side = 0; side < 2; ++side)
                       {
                           const float z = side == 0 ? zr : zl;
                           // Two ids per station, right edge first and left edge second;
                           // AddStripFaces relies on this pairing.
                           CMModelVertex* vertex = AddVertex(*batch, 2 * k + side, CMVector3(x, point.y, z));
                           vertex->SetColor(0, colour);
                           vertex->SetTexCoord(0, s, z);
                           // The second set belongs to the light map and is 100 times coarser: 50
                           // units along the inrun move it by 0.5.
                           vertex->SetTexCoord(1, 0.01f * s, 0.01f * z);
                       }
                   });
    AddStripFaces(*batch, static_cast<uint32_t>(stations.size()));
}

namespace
{

// The track laid in the middle of the inrun: its texture, material, width
// and the length over which its texture repeats.
struct TrackSurface
{
    const char16_t* texture;
    const char16_t* material;
    float width;
    float repeat;
};

// Snow wins over the type, so a ceramic track under snow looks like any other snowed one. A type
// other than "ceramic" gets the summer track.
TrackSurface ChooseTrack(bool snowed, const std::u16string& type)
{
    if (snowed)
        return {u"Textures\\track-winter.png", u"Materials\\snow.xml", 0.43f, 0.43f};
    if (type == u"ceramic")
        return {u"Textures\\track-ceramic.png", u"Materials\\metal.xml", 0.4703125f, 1.5f};
    return {u"Textures\\track-summer.png", u"Materials\\plastic.xml", 0.86f, 1.5f};
}

// Adds a profile's height at the point's x to `across` (the point's y or z)
// and, for an n other than 0, moves the point n along the profile's normal
// there (its x and `across`).
void OffsetFromProfile(CMVector3& point, float& across, const CMHillProfile& profile, float n)
{
    // The point's own value acts as an offset: with y = 2 over a height of 30, n = 1 and the
    // normal (-0.6, 0.8), the result is y = 32.8 and x moved by -0.6. `across` must refer to a
    // coordinate of the same point.
    across += profile.GetExactY(point.x);
    if (n != 0.0f)
    {
        // Read before x changes, so height and normal belong to the same spot on the profile.
        const CMVector2 normal = profile.GetExactNormal(point.x);
        point.x += n * normal.x;
        across += n * normal.y;
    }
}

} // namespace

void CMHillModel::BuildInrunTrack()
{
    const CMHillFrame& frame = m_hill.GetFrame();
    // Two separate switches: the track's snow covers the middle and the inner strips, the frame's
    // snow the outer ones. One can be snowed while the other shows its material.
    const bool snowedTrack = m_snowiness > 0.0f && m_hill.GetTrack().HasSnow();
    const bool snowedSides = m_snowiness != 0.0f && frame.HasSnow();
    const TrackSurface track = ChooseTrack(snowedTrack, m_hill.GetTrack().GetType());

    // A side strip: snow, or the frame material of its pair.
    struct Strip
    {
        CMModelBatch* batch;
        uint32_t colour;
        bool snow;
    };
    // Makes the batch of one side strip and keeps its colour and snow state for the vertex step.
    // Material 0 serves the inner pair and material 1 the outer pair.
    const auto sideStrip = [&](const char16_t* name, bool snowed, uint32_t materialIndex)
    {
        const CMHillMaterial& material = frame.GetMaterial(materialIndex);
        CMModelBatch* batch = snowed ? AddLightMappedBatch(name, kSnowTexture, kLightMap, kSnowMaterial)
                                     : AddLightMappedBatch(name, material, kLightMap);
        batch->SetOrder(2);
        return Strip{batch, snowed ? 0xFFFFFFFFu : OpaqueColour(material.GetColour()), snowed};
    };
    const Strip leftInner = sideStrip(u"inrunl", snowedTrack, 0);
    const Strip leftOuter = sideStrip(u"inrunl2", snowedSides, 1);
    CMModelBatch* middle = AddLightMappedBatch(u"inrunm", track.texture, kLightMap, track.material);
    middle->SetOrder(2);
    const Strip rightInner = sideStrip(u"inrunr", snowedTrack, 0);
    const Strip rightOuter = sideStrip(u"inrunr2", snowedSides, 1);

    const CMHillProfile* top = m_hill.GetInrunProfile();
    const CMHillProfile* left = m_hill.GetInrunLeftProfile();
    const CMHillProfile* right = m_hill.GetInrunRightProfile();
    const float x0 = m_hill.GetInrunTopX();
    const float x1 = top->GetLastX();
    std::vector<float> stations{x0, x1};
    // The five strips share one station list, so a bend in any of these profiles adds a row of
    // vertices to all of them and neighbouring strips meet without gaps.
    MergeProfileStations(stations, x0, x1, top);
    MergeProfileStations(stations, x0, x1, left);
    MergeProfileStations(stations, x0, x1, right);
    MergeProfileStations(stations, x0, x1, m_hill.GetProfile(u"inrun-left-guard", false));
    MergeProfileStations(stations, x0, x1, m_hill.GetProfile(u"inrun-right-guard", false));
    SortStations(stations);

    const float g1 = m_hill.GetGuardrail().GetZ1();
    const float g2 = m_hill.GetGuardrail().GetZ2();
    const float z0 = m_hill.GetInrunZ0();
    // The track is centred on z0: a width of 0.43 puts its edges at z0 - 0.215 and z0 + 0.215.
    const float c = z0 - track.width / 2.0f;
    const float d = z0 + track.width / 2.0f;
    // The texture goes on from the snowed top part.
    ForEachStation(stations, *top, top->GetArcLength(top->GetFirstX(), x0),
                   [&](uint32_t k, const CMVector2& point, float s)
                   {
                       const float x = point.x;
                       const float zr = right->GetY(x);
                       const float zl = left->GetY(x);
                       const auto sideVertices = [&](const Strip& strip, float za, float zb)
                       {
                           // Snow repeats every 10 units, frame materials every single unit.
                           const float scale = strip.snow ? 0.1f : 1.0f;
                           for (uint32_t side = 0; side < 2; ++side)
                           {
                               const float z = side == 0 ? za : zb;
                               CMModelVertex* vertex =
                                   AddVertex(*strip.batch, 2 * k + side, CMVector3(x, point.y, z));
                               vertex->SetColor(0, strip.colour);
                               vertex->SetTexCoord(0, scale * s, scale * z);
                               vertex->SetTexCoord(1, 0.01f * s, 0.01f * z);
                           }
                       };
                       // Across the inrun the strips run zr, g1, c, d, g2, zl, each starting at
                       // the z where the previous one ends. A changed border has to change in both
                       // neighbours.
                       sideVertices(rightOuter, zr, g1);
                       sideVertices(rightInner, g1, c);
                       for (uint32_t side = 0; side < 2; ++side)
                       {
                           const float z = side == 0 ? c : d;
                           CMModelVertex* vertex = AddVertex(*middle, 2 * k + side, CMVector3(x, point.y, z));
                           // Across the track the texture is stretched once from edge to edge;
                           // along it, it repeats by track.repeat, so 4.3 units of the winter
                           // track show it 10 times.
                           vertex->SetTexCoord(0, s / track.repeat, static_cast<float>(side));
                           vertex->SetTexCoord(1, 0.01f * s, 0.01f * z);
                       }
                       sideVertices(leftInner, d, g2);
                       sideVertices(leftOuter, g2, zl);
                   });
    const auto count = static_cast<uint32_t>(stations.size());
    AddStripFaces(*leftInner.batch, count);
    AddStripFaces(*middle, count);
    AddStripFaces(*rightInner.batch, count);
    // Without this side of the frame the outer strip keeps its vertices but gets no faces, so
    // nothing of it is drawn.
    if (frame.HasLeft())
        AddStripFaces(*leftOuter.batch, count);
    if (frame.HasRight())
        AddStripFaces(*rightOuter.batch, count);
}

// Turns a y relative to the named reference into an absolute one. A profile takes precedence and
// may also shift x when ny is not 0; "terrain" ignores ny, and any other name leaves the point
// unchanged.
CMVector3 CMHillModel::ReferenceHeight(CMVector3 point, const std::u16string& refy, float ny) const
{
    if (const CMHillProfile* profile = m_hill.GetProfile(refy, true))
        OffsetFromProfile(point, point.y, *profile, ny);
    else if (refy == u"terrain")
        point.y += m_hill.GetTerrainHeight(point.x, point.z);
    return point;
}

// The same for z, with no terrain case. Since either method can move x, calling them in the other
// order can give a different point.
CMVector3 CMHillModel::ReferenceLateral(CMVector3 point, const std::u16string& refz, float nz) const
{
    if (const CMHillProfile* profile = m_hill.GetProfile(refz, true))
        OffsetFromProfile(point, point.z, *profile, nz);
    return point;
}

// Mixes the four bytes separately, alpha included: 0xFF000000 and 0xFFFFFFFF at t = 0.5 give
// 0xFF7F7F7F, because 127.5 is cut to 127.
uint32_t LerpColour(uint32_t a, uint32_t b, float t)
{
    uint32_t result = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8)
    {
        const auto ca = static_cast<float>((a >> shift) & 0xFFu);
        const auto cb = static_cast<float>((b >> shift) & 0xFFu);
        const float value = ca * (1.0f - t) + cb * t;
        // Clamped before the conversion: a t beyond [0, 1] or not a number must
        // not overflow it.
        const float clamped = !(value >= 0.0f) ? 0.0f : (value > 255.0f ? 255.0f : value);
        // The clamped value fits in one byte, so it cannot spill into the next channel.
        result |= static_cast<uint32_t>(clamped) << shift;
    }
    return result;
}
