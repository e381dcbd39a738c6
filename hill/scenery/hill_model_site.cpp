// The buildings of the site and the distance markers beside the landing hill.
#include <algorithm>
#include <cmath>

#include "core/display_settings.h"
#include "core/exception.h"
#include "core/math_constants.h"
#include "core/matrix.h"
#include "core/text_conversion.h"
#include "engine/graphics/hue_colour.h"
#include "engine/sprites/bitmap_font.h"
#include "hill/hill.h"
#include "hill/scenery/hill_model.h"
#include "hill/scenery/placement_grid.h"

namespace
{

} // namespace

// Shares the buildings setting among the house groups, then draws candidate spots and puts them
// through tests of attribute, distance, slope, altitude and free space in m_grid. Without a
// terrain the slope test drops each candidate, so nothing is built.
void CMHillModel::BuildBuildings()
{
    float total = 0.0f;
    for (uint32_t i = 0; i < m_hill.GetHousesCount(); ++i)
        total += static_cast<float>(std::max(0, m_hill.GetHouses(i).GetCount()));
    // Scales the groups down together when they ask for more than the setting. Groups of 400 and
    // 200 with a setting of 300 give 0.5, so about 200 and 100. A zero total skips the division.
    const float factor = total > 0.0f ? std::min(1.0f, GetBuildingsSetting() / total) : 0.0f;
    const CMHillTerrain* terrain = m_hill.GetTerrain();
    // Houses are built only nearer to the landing area than this: a visibility of 1000 gives 700,
    // one of 2000 the cap of 900.
    const float reach = terrain != nullptr ? std::min(900.0f, 0.7f * terrain->GetVisibility()) : 0.0f;
    const float boxX1 = m_hill.GetInrunStartX() - 900.0f;
    const float boxX2 = m_hill.GetLandingEndX() + 900.0f;
    const float boxZ = m_hill.GetOutrunRadius() + 900.0f;
    for (uint32_t i = 0; i < m_hill.GetHousesCount(); ++i)
    {
        const CMHillHouses& houses = m_hill.GetHouses(i);
        CMRandom random(false);
        // Seeding from the group makes its draws repeatable. BuildHouse draws from m_random
        // instead, so its choices of windows and light map can't shift the positions.
        random.Seed(static_cast<uint32_t>(houses.GetSeed()));
        const uint32_t n = SafeCount(static_cast<float>(std::max(0, houses.GetCount())) * factor);
        CMTerrainMask* mask = houses.GetMask();
        if (mask != nullptr)
            mask->Build(static_cast<uint32_t>(houses.GetSeed()) + 1);
        const bool blocks = houses.IsBlocks();
        uint32_t placed = 0;
        // Rejected candidates use up attempts too, so a group on poor ground ends with fewer
        // houses instead of looping on: 100 wanted houses get at most 300 tries.
        for (uint64_t attempt = 0; attempt < 3ull * n && placed < n; ++attempt)
        {
            float x = 0.0f;
            float z = 0.0f;
            const std::optional<CMVector2> point =
                mask != nullptr && !mask->IsEmpty() ? mask->GetRandomPoint() : std::nullopt;
            if (point)
            {
                x = point->x;
                z = point->y;
            }
            else
            {
                x = random.Uniform(boxX1, boxX2);
                z = random.Uniform(-boxZ, boxZ);
            }
            const float distance = m_hill.GetDistanceToLandingArea(x, z);
            const float attribute = terrain != nullptr ? terrain->GetAttribute3(x, z) : 0.0f;
            // The chance grows with the attribute: 0.3 under a threshold of 0.6 passes about half
            // the time. The negated comparison makes a NaN reject the candidate.
            if (!(attribute > random.Uniform(0.0f, houses.GetFractalThreshold())))
                continue;
            if (!(houses.GetMinDistance() < distance))
                continue;
            if (terrain == nullptr || !(terrain->GetNormalAt(x, z).y > 0.95f))
                continue;
            const float height = m_hill.GetAltitude() + m_hill.GetTerrainHeight(x, z);
            // Houses thin out with height: the chance is 1 up to the normal altitude and falls
            // evenly to 0 at the maximum. Between 600 and 1000, a spot at 900 has 100 / 400 =
            // 0.25.
            if (!((houses.GetMaxAltitude() - height) /
                      (houses.GetMaxAltitude() - houses.GetNormalAltitude()) >
                  random.Uniform(0.0f, 1.0f)))
                continue;
            // A maximum below the minimum gives the minimum.
            const int64_t spread =
                std::max<int64_t>(1, static_cast<int64_t>(houses.GetMaxFloors()) - houses.GetMinFloors() + 1);
            // Both limits can be drawn: 2 to 4 floors give a spread of 3 and remainders 0 to 2.
            // The 64-bit arithmetic keeps extreme limits from overflowing.
            const auto floors = static_cast<uint32_t>(
                std::max<int64_t>(0, houses.GetMinFloors() + static_cast<int64_t>(random.Next() % spread)));
            const float angle = random.Uniform(0.0f, 2.0f * kPi);
            const float w = blocks ? random.Uniform(15.0f, 25.0f) + static_cast<float>(floors)
                                   : random.Uniform(10.0f, 15.0f) + 2.0f * static_cast<float>(floors);
            const float l = random.Uniform(0.5f, 1.0f) * w;
            // The grid is asked after the other tests and is shared by the groups, so later groups
            // have to fit around earlier ones.
            if (!m_grid.TryPlace(x, z, angle, w, l, blocks ? 5.0f : 3.0f))
                continue;
            const float pitch = blocks ? 0.0f : random.Uniform(kPi / 8.0f, kPi / 4.0f);
            const float hue = random.Uniform(0.0f, 1.0f);
            const float saturation = random.Uniform(houses.GetMinSaturation(), houses.GetMaxSaturation());
            const float wall = blocks ? random.Uniform(0.4f, 0.7f) : random.Uniform(0.2f, 0.5f);
            const float roof =
                Clamp(0.0f, 1.0f, wall - (blocks ? random.Uniform(0.1f, 0.3f) : random.Uniform(0.2f, 0.3f)));
            ++placed;
            // A house out of reach still counts as placed, and its random numbers are already
            // drawn. Visibility therefore changes which houses are built, not where they stand.
            if (distance < reach)
                BuildHouse(x, z, angle, w, l, floors, pitch, HueToColour(hue, saturation, wall),
                           HueToColour(hue, saturation, roof));
        }
        if (mask != nullptr)
            mask->Release();
    }
}

// Builds one house from four batches: walls, roof, roof underside and windows. w runs along the
// ridge and l across it, and a pitch of 0 means a flat roof without gables. The walls reach into
// the ground, while windows and roof start from one level base, so the house stands upright on a
// slope.
void CMHillModel::BuildHouse(float x, float z, float angle, float w, float l, uint32_t floors, float pitch,
                             uint32_t wallColour, uint32_t roofColour)
{
    const bool snowy = m_snowiness > 0.7f;
    CMModelBatch* walls =
        AddLightMappedBatch(nullptr, u"Textures\\wood3.png", kSoftLightMap, u"Materials\\wood.xml");
    walls->SetOrder(7);
    CMModelBatch* roof =
        snowy ? AddLightMappedBatch(nullptr, kSnowTexture, kSoftLightMap, kSnowMaterial)
              : AddLightMappedBatch(nullptr, u"Textures\\wood3.png", kSoftLightMap, u"Materials\\wood.xml");
    roof->SetOrder(8);
    roof->SetZBias(2.0f);
    CMModelBatch* under = AddSingleTextureBatch(nullptr, u"Textures\\wood3.png", u"Materials\\wood.xml");
    under->SetOrder(8);
    // The windows are blended quads in the same planes as the walls. The depth bias keeps the two
    // from flickering, and the windows leave the depth buffer unchanged.
    CMModelBatch* windows = AddSingleTextureBatch(nullptr, u"Textures\\windows.png", u"Materials\\light.xml");
    windows->SetOrder(8);
    windows->SetBlending(true);
    windows->SetZWrite(false);
    windows->SetZBias(6.0f);
    windows->SetMipMapLodBias(0.25f);

    const uint32_t wallArgb = OpaqueColour(wallColour);
    // The roof fades to white as snowiness nears 0.7, and is halfway there at 0.35. Above that the
    // snow texture is drawn in plain white, so the colour doesn't jump at the switch.
    const uint32_t roofArgb =
        snowy ? 0xFFFFFFFFu : OpaqueColour(LerpColour(roofColour, 0x00FFFFFFu, m_snowiness / 0.7f));
    const uint32_t underArgb = OpaqueColour(roofColour);
    const float k = snowy ? 0.1f : 1.0f;
    const float m = snowy ? 0.01f : 0.02f;
    const bool pitched = pitch != 0.0f;
    const float overhang = pitched ? 0.4f : 0.05f;

    // u and v are the house's own horizontal axes. Corners 0 and 1 lie at the -u end, 2 and 3 at
    // the +u end, the -v corner first in each pair. The wall order, gables and ridge rely on this
    // numbering.
    const CMVector3 u(std::cos(angle), 0.0f, std::sin(angle));
    const CMVector3 v(-std::sin(angle), 0.0f, std::cos(angle));
    const float wallHeight = 3.0f * static_cast<float>(floors);
    const CMVector3 centre(x, 0.0f, z);
    CMVector3 corners[4] = {centre - u * (w / 2) - v * (l / 2), centre - u * (w / 2) + v * (l / 2),
                            centre + u * (w / 2) - v * (l / 2), centre + u * (w / 2) + v * (l / 2)};
    CMVector3 feet[4];
    // The highest ground under a corner sets the base. With ground at 10, 11, 12 and 13 the base
    // is 13, the feet sit at 8 to 11, and two floors put the wall tops at 19.
    float base = -1e30f;
    for (uint32_t c = 0; c < 4; ++c)
    {
        const float ground = m_hill.GetTerrainHeight(corners[c].x, corners[c].z);
        feet[c] = CMVector3(corners[c].x, ground - 2.0f, corners[c].z);
        base = std::max(base, ground);
    }
    for (CMVector3& corner : corners)
        corner.y = base;
    CMVector3 tops[4];
    for (uint32_t c = 0; c < 4; ++c)
        tops[c] = corners[c] + CMVector3(0.0f, wallHeight, 0.0f);

    // The walls in the order C1-C2, C4-C3, C3-C1, C2-C4 (first corner first).
    const uint32_t order[4][2] = {{0, 1}, {3, 2}, {2, 0}, {1, 3}};
    const float spanL = std::floor(l / 6.0f) * 0.25f;
    const float spanW = std::floor(w / 6.0f) * 0.25f;
    // One start row, start column and mirror sign serve all four walls, so they match. Each floor
    // takes an eighth of the texture height: row 0.25 with 3 floors ends at 0.625.
    const float row = static_cast<float>(m_random.Next() & 7u) * 0.125f;
    const float column = static_cast<float>(m_random.Next() & 3u) * 0.25f;
    const float sign = (m_random.Next() & 1u) == 0 ? -1.0f : 1.0f;
    for (uint32_t n = 0; n < 4; ++n)
    {
        const uint32_t a = order[n][0];
        const uint32_t b = order[n][1];
        const float span = sign * (n < 2 ? spanL : spanW);
        const float bottomV = row + static_cast<float>(floors) / 8.0f;
        const CMVector3 points[4] = {corners[a], corners[b], tops[a], tops[b]};
        const float uv[4][2] = {
            {column, bottomV}, {column + span, bottomV}, {column, row}, {column + span, row}};
        for (uint32_t c = 0; c < 4; ++c)
        {
            CMModelVertex* vertex = AddVertex(*windows, 4 * n + c + 1, points[c]);
            vertex->SetColor(0, 0xFFFFFFFFu);
            vertex->SetTexCoord(0, uv[c][0], uv[c][1]);
        }
        windows->AddFace(4 * n + 1, 4 * n + 2, 4 * n + 4);
        windows->AddFace(4 * n + 1, 4 * n + 4, 4 * n + 3);
    }

    // Six random light-map offsets: four walls and the two roof planes.
    float offsets[6][2];
    for (auto& offset : offsets)
    {
        offset[0] = m_random.Uniform(0.0f, 1.0f);
        offset[1] = m_random.Uniform(0.0f, 1.0f);
    }
    // Half the depth times the slope: l = 12 at 45 degrees rises 6. ridge1 stands over wall C1-C2
    // and ridge2 over C4-C3, which is why only the first two walls get a gable.
    const float ridgeRise = (l / 2.0f) * std::tan(pitch);
    const CMVector3 ridgeUp(0.0f, wallHeight + ridgeRise, 0.0f);
    const CMVector3 ridge1 = centre + CMVector3(0.0f, base, 0.0f) - u * (w / 2) + ridgeUp;
    const CMVector3 ridge2 = centre + CMVector3(0.0f, base, 0.0f) + u * (w / 2) + ridgeUp;
    for (uint32_t n = 0; n < 4; ++n)
    {
        const uint32_t a = order[n][0];
        const uint32_t b = order[n][1];
        const float length = (corners[b] - corners[a]).Length();
        const CMVector3 points[4] = {feet[a], feet[b], tops[a], tops[b]};
        const float us[4] = {0.0f, length, 0.0f, length};
        for (uint32_t c = 0; c < 4; ++c)
        {
            // v: 0 at the top, the top's height above the foot at the foot.
            const float heightAbove = c < 2 ? tops[c == 0 ? a : b].y - points[c].y : 0.0f;
            CMModelVertex* vertex = AddVertex(*walls, 4 * n + c + 1, points[c]);
            vertex->SetColor(0, wallArgb);
            vertex->SetTexCoord(0, us[c], heightAbove);
            vertex->SetTexCoord(1, 0.02f * us[c] + offsets[n][0], 0.02f * heightAbove + offsets[n][1]);
        }
        walls->AddFace(4 * n + 1, 4 * n + 2, 4 * n + 4);
        walls->AddFace(4 * n + 1, 4 * n + 4, 4 * n + 3);
        if (pitched && n < 2)
        {
            // The gable under the ridge end over this wall.
            const uint32_t id = 17 + n;
            // The wall quads take ids 1 to 16, so the gable tips get 17 and 18. Texture v is 0 at
            // the wall top and grows downwards, hence the negative values at the tip.
            CMModelVertex* vertex = AddVertex(*walls, id, n == 0 ? ridge1 : ridge2);
            vertex->SetColor(0, wallArgb);
            vertex->SetTexCoord(0, l / 2.0f, -ridgeRise);
            vertex->SetTexCoord(1, 0.02f * l / 2.0f + offsets[n][0], -0.02f * ridgeRise + offsets[n][1]);
            walls->AddFace(4 * n + 3, 4 * n + 4, id);
        }
    }

    // The roof: eave corners 1, 3 (first plane) and 2, 4 (second plane) at
    // the first and second end of the ridge, the ridge points 5, 6 and 7, 8.
    const float ho = l / 2.0f + overhang;
    // slant is the length from ridge to eave along the plane, drop the height lost on it. The
    // overhang continues the slope below the wall tops: l = 10 at 45 degrees rises 5 but drops
    // 5.4.
    const float slant = pitched ? ho / std::cos(pitch) : ho;
    const float drop = pitched ? ho * std::tan(pitch) : 0.0f;
    const CMVector3 roofBase = centre + CMVector3(0.0f, base + wallHeight + ridgeRise, 0.0f);
    const CMVector3 end1 = roofBase - u * (w / 2.0f + overhang);
    const CMVector3 end2 = roofBase + u * (w / 2.0f + overhang);
    const CMVector3 down(0.0f, -drop, 0.0f);
    const float uEnd = (w + 2.0f * overhang);
    struct RoofPoint
    {
        uint32_t id;
        CMVector3 position;
        float u;
        float v;
        uint32_t plane;
    };
    std::vector<RoofPoint> points = {{1, end1 - v * ho + down, 0.0f, 2.0f * slant, 0},
                                     {3, end2 - v * ho + down, uEnd, 2.0f * slant, 0},
                                     {2, end1 + v * ho + down, 0.0f, 0.0f, 1},
                                     {4, end2 + v * ho + down, uEnd, 0.0f, 1}};
    if (pitched)
    {
        // The ridge points are doubled because each plane has its own light-map offset, which one
        // shared vertex couldn't hold.
        points.push_back({5, end1, 0.0f, slant, 0});
        points.push_back({6, end2, uEnd, slant, 0});
        points.push_back({7, end1, 0.0f, slant, 1});
        points.push_back({8, end2, uEnd, slant, 1});
    }
    for (const RoofPoint& p : points)
    {
        CMModelVertex* top = AddVertex(*roof, p.id, p.position);
        top->SetColor(0, roofArgb);
        top->SetTexCoord(0, p.u * k, p.v * k);
        top->SetTexCoord(1, p.u * m + offsets[4 + p.plane][0], p.v * m + offsets[4 + p.plane][1]);
        // The underside repeats the roof's points with its faces wound the other way, to be seen
        // from below, and keeps the plain roof colour under snow.
        CMModelVertex* below = AddVertex(*under, p.id, p.position);
        below->SetColor(0, underArgb);
        below->SetTexCoord(0, p.u, p.v);
    }
    if (pitched)
    {
        roof->AddFace(1, 5, 6);
        roof->AddFace(1, 6, 3);
        roof->AddFace(7, 2, 4);
        roof->AddFace(7, 4, 8);
        under->AddFace(1, 6, 5);
        under->AddFace(1, 3, 6);
        under->AddFace(7, 4, 2);
        under->AddFace(7, 8, 4);
    }
    else
    {
        roof->AddFace(1, 4, 3);
        roof->AddFace(1, 2, 4);
        under->AddFace(1, 3, 4);
        under->AddFace(1, 4, 2);
    }
}

// For each listed distance, takes the height from refy and the sideways position from refz, and
// builds a plate there, with a pole if wanted and a label if there is a font. An undefined profile
// throws before its marker adds a plate, but earlier markers are already in the model.
void CMHillModel::BuildDistanceMarkers(const CMBitmapFont* font)
{
    for (uint32_t i = 0; i < m_hill.GetDistanceMarkerCount(); ++i)
    {
        const CMHillDistanceMarker& marker = m_hill.GetDistanceMarker(i);
        // Both references must name profiles: the empty id too is refused.
        const auto profile = [this](const std::u16string& id)
        {
            const CMHillProfile* found = m_hill.GetProfile(id, true);
            if (found == nullptr)
                throw CMExceptionInvalidData(u"Referencing undefined profile: \"" + id + u"\".");
            return found;
        };
        const CMHillProfile* refy = profile(marker.refy);
        const CMHillProfile* refz = profile(marker.refz);
        // sign follows the refz profile and is used for the shift along its normal. side can be
        // flipped by invert and decides which way plate, pole and label face.
        const float sign = refz->GetSide();
        const float side = marker.invert ? -sign : sign;
        // The added quarter turn makes 0 degrees point straight up, while 30 degrees gives (-0.5,
        // 0.87).
        const float angle = marker.angle * kPi / 180.0f + kPi / 2.0f;
        const CMVector3 plateNormal(std::cos(angle), std::sin(angle), 0.0f);
        for (uint32_t d : marker.distances)
        {
            const float xd = refy->GetXAtDistance(0.0f, static_cast<float>(d)) + marker.dx;
            const CMVector2 q1 = refz->GetExactNormal(xd);
            const float xa = xd + (marker.thickness + marker.nz) * q1.x * sign;
            const float y1 = refy->GetExactY(xa);
            const CMVector2 q2 = refy->GetExactNormal(xa);
            const float xb = xa - marker.ny * q2.x;
            const float zr = refz->GetExactY(xb);
            const CMVector2 q3 = refz->GetExactNormal(xb);
            const float a2 = refz->GetExactAngle(xb);
            const float a1 = refy->GetExactAngle(xa);
            // ny is measured along refy's normal, yet x stays at xa, so the tangent term corrects
            // the height for the slope. With a1 at -30 degrees, a normal of (0.5, 0.866) and ny =
            // 1 the lift is 0.866 + 0.289 = 1.155.
            const CMVector3 back(xa, y1 + marker.dy + marker.ny * q2.y - std::tan(a1) * marker.ny * q2.x,
                                 zr + marker.dz + marker.nz * q3.y);
            const CMVector3 across(q3.x, 0.0f, q3.y);
            // The extra 0.001 keeps front and back apart at thickness 0, so the beam between them
            // still has a direction.
            const CMVector3 front = back - across * ((marker.thickness + 0.001f) * side);
            const auto plate = [&](uint32_t colour, bool sides, bool end1, bool end2, float zBias)
            {
                BuildBeamMesh(front, marker.r1, marker.r1b, back, marker.r2, marker.r2b, marker.edges,
                              marker.smooth, u"Textures\\metal.png", u"Materials\\metal.xml", colour, sides,
                              end1, end2, zBias, plateNormal, false);
            };
            plate(marker.frontColor, false, true, false, marker.zbias + 2.0f);
            if (marker.thickness > 0.0f)
                plate(marker.sideColor, true, false, false, marker.zbias);
            if (marker.rear)
                plate(marker.rearColor, false, false, true, marker.zbias);
            if (marker.pole)
            {
                // The distance from the pole's centre to the middle of a flat side: four edges and
                // a radius of 0.05 give about 0.035. Moving the axis back by it lets a flat side
                // touch the plate when poleDdepth is 0.
                const float apothem = marker.poleRb * std::cos(kPi / static_cast<float>(marker.poleEdges));
                const CMVector3 axis = back + across * ((apothem - marker.poleDdepth) * side);
                const CMVector3 foot(axis.x, y1 - marker.poleR / 2.0f, axis.z);
                const CMVector3 head(axis.x, back.y + marker.poleDheight, axis.z);
                const CMVector3 normal(a2 + side < 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f);
                BuildBeamMesh(foot, marker.poleRb, marker.poleR, head, marker.poleRb, marker.poleR,
                              marker.poleEdges, marker.poleSmooth, u"Textures\\metal.png",
                              u"Materials\\metal.xml", marker.poleColor, true, false, true, marker.zbias,
                              normal, false);
            }
            if (font == nullptr)
                continue;
            std::u16string text = marker.label;
            if (text.empty())
            {
                uint32_t shown = d;
                // A positive value keeps only the last places: 125 with 2 digits gives 25, and 105
                // gives 5. Zero or less shows the whole distance.
                if (marker.digits > 0)
                {
                    uint32_t modulus = 1;
                    for (int32_t k = 0; k < marker.digits; ++k)
                        modulus *= 10;
                    shown = d % modulus;
                }
                text = UnsignedToText(shown);
            }
            // The text is turned first and moved to the plate afterwards; the reverse order would
            // swing it around the origin. The negative side needs the extra half turn to face the
            // other way.
            const CMMatrix4 transform =
                CMMatrix4::RotationY(a2 + (side < 0.0f ? kPi : 0.0f)) * CMMatrix4::Translation(front);
            font->BuildTextMesh(*this, transform, u"Materials\\metal.xml", OpaqueColour(marker.fontColor),
                                text, marker.fontSize, 10.0f, 1.0f, 1, 1, -1.0f, -1.0f, marker.zbias + 5.0f);
            Recount();
        }
    }
}
