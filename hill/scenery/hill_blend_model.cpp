/*
 * Builds blended geometry for a hill scene: light strips along the inrun and twigs that stand, lie
 * or form long crossed strips. The constructor runs the builders once, with ComputeNormals last.
 * They read hill profiles, which map x to a height or a side position, and turn distances along a
 * profile into x before placing anything. Single twigs go through AddTwig or AddScatterTwig to
 * AddTwigQuads and share their caller's batch, while a light or an AddTwigLine strip asks for its
 * own. The twig builders share m_random, so a draw added, removed or moved changes the twigs after
 * it.
 */
#include "hill/scenery/hill_blend_model.h"
#include "core/math_constants.h"

#include <algorithm>
#include <cmath>

#include "core/text_conversion.h"
#include "hill/hill.h"
#include "hill/scenery/railing_builder.h"

namespace
{

// A colour channel of the lights scaled into a byte; 0 for a channel that
// is not a number (a record whose three channels are all 0).
uint32_t LightByte(float value)
{
    // Brightened channels may exceed 1, so the cap comes before the cast: 1.5 ends as 255, while
    // 0.5 gives 127.5 and is cut to 127.
    const float scaled = std::min(1.0f, value) * 255.0f;
    // A negative float has no defined conversion to an unsigned integer, so it must not reach the
    // cast.
    if (!(scaled >= 0.0f))
        return 0;
    return static_cast<uint32_t>(scaled);
}

} // namespace

// Only the three twig builders draw from m_random, in the order inrun, scattered, landing;
// swapping them changes the twigs. The pillar, railing and light builders take no draws, so
// lightsOn has no effect on the twigs.
CMHillBlendModel::CMHillBlendModel(CMHill& hill, float snowiness, bool lightsOn)
    : m_random(false), m_hill(hill), m_snowiness(snowiness), m_lightsOn(lightsOn)
{
    m_random.Seed(0);
    BuildPillars();
    BuildRailings();
    BuildInrunLights();
    BuildInrunTwigs();
    BuildScatteredTwigs();
    BuildLandingTwigs();
    // Needs the finished geometry, so a new builder has to be called above this line.
    ComputeNormals();
}

CMHillBlendModel::~CMHillBlendModel() = default;

void CMHillBlendModel::BuildRailings()
{
    // The flag splits the hill's records between two models: true takes the blended ones, and
    // CMHillModel passes false to the same function.
    BuildRailingRecords(*this, m_hill, true);
}

void CMHillBlendModel::BuildInrunLights()
{
    for (uint32_t i = 0; i < m_hill.GetInrunLightsCount(); ++i)
    {
        // A day record is built in both states, with the unlit look while m_lightsOn is false;
        // other records appear only with the lights on.
        if (m_hill.GetInrunLights(i).IsDay() || m_lightsOn)
            BuildLightsRecord(i);
    }
}

// Walks the side profile from x1 to x2 segment by segment and divides each segment into a whole
// number of equal sections, one light per section, so the spacing starts afresh at every profile
// point.
void CMHillBlendModel::BuildLightsRecord(uint32_t index)
{
    const CMHillInrunLights& lights = m_hill.GetInrunLights(index);
    const CMHillProfile* height = m_hill.GetProfile(lights.GetRefY(), true);
    const CMHillProfile* side = m_hill.GetProfile(lights.GetRefZ(), true);
    // Without both profiles there is no place, without a positive step no
    // end to the lights.
    const float step = lights.GetStep();
    if (height == nullptr || side == nullptr || !(step > 0.0f))
        return;
    const float d = lights.GetD();
    // The sign of GetSide decides to which side of the profile a positive d moves the lights.
    const float offset = -d * side->GetSide();

    uint32_t colour = 0xFFFFFFFFu;
    if (m_lightsOn)
    {
        const float r = lights.GetR();
        const float g = lights.GetG();
        const float b = lights.GetB();
        // Scales the colour so that the mean of its largest and smallest channel becomes 1. For
        // example 0.75, 0.5, 0.25 has the mean 0.5, so f is 2 and the channels become 1.5, 1 and
        // 0.5, stored as 255, 255 and 127.
        const float f = 1.0f / ((std::max({r, g, b}) + std::min({r, g, b})) / 2.0f);
        colour = 0xFF000000u | LightByte(r * f) << 16 | LightByte(g * f) << 8 | LightByte(b * f);
    }

    const float x1 = lights.GetX1();
    const float x2 = lights.GetX2();
    CMVector2 a(x1, side->GetExactY(x1));
    uint32_t next = side->FindPointIndex(x1, true) + 1;
    // One segment per sample point: the walk ends with the points.
    while (a.x < x2 && next < side->GetPointCount())
    {
        CMVector2 c = side->GetPoint(next++);
        // Cuts the last segment at x2, which also brings a.x up to x2 and so ends the loop.
        if (c.x > x2)
            c = CMVector2(x2, side->GetExactY(x2));
        const float xs = side->GetOffsetPoint(a.x, d).x;
        // The height profile may end before the side profile does, so the segment is measured no
        // further than its last x.
        const float xe = side->GetOffsetPoint(std::min(height->GetLastX(), c.x), d).x;
        const float fa = height->GetArcLength(xs, xe);
        // Length of the segment in space, from the arc over the height profile and the sideways
        // change as the two legs of a right triangle: 4 and 3 give 5.
        const float g = std::sqrt((c.y - a.y) * (c.y - a.y) + fa * fa);
        // Rounds to the nearest count: a length of 10 at step 3 gives 3.83 and so 3 lights. A
        // segment shorter than half a step gets none.
        const uint32_t k = SafeCount(std::floor(g / step + 0.5f));
        if (k > 0)
        {
            const float spacing = fa / static_cast<float>(k);
            // The gap between lights stays at step - L and the light's length absorbs the
            // rounding. With length 10, step 3, L 2 and 3 lights, a section is 3.33, the gap 1 and
            // the light 2.33 long, of which half is kept here.
            const float halfLength = (g / static_cast<float>(k) - (step - lights.GetL())) / 2.0f;
            // The first centre lies half a section in and the next ones a full section apart, so
            // the sections fill the segment from end to end.
            float o = height->GetXAtDistance(xs, spacing / 2.0f);
            for (uint32_t light = 0; light < k; ++light)
            {
                if (light > 0)
                    o = height->GetXAtDistance(o, spacing);
                BuildLight(*height, *side, o, spacing, halfLength, offset, lights.GetH(), lights.GetN(),
                           colour);
            }
        }
        a = c;
    }
}

// Lays one flat strip around the section centred at o. The section's two ends are found on the
// height profile, raised by h and moved by n along the profile's normals; the strip then runs
// through their midpoint, parallel to the line between them.
void CMHillBlendModel::BuildLight(const CMHillProfile& height, const CMHillProfile& side, float o,
                                  float spacing, float halfLength, float offset, float h, float n,
                                  uint32_t colour)
{
    const CMVector2 v = side.GetNormal(o);
    float xb = height.GetXAtDistanceBackward(o, spacing / 2.0f);
    float xf = height.GetXAtDistance(o, spacing / 2.0f);
    // The offset is added to the vertices only at the end, but on a slanted side profile it also
    // shifts them in x, so the height is read at the shifted x.
    float yb = h + height.GetExactY(xb + v.x * offset);
    float yf = h + height.GetExactY(xf + v.x * offset);
    const CMVector2 nb = height.GetExactNormal(xb);
    const CMVector2 nf = height.GetExactNormal(xf);
    xb += n * nb.x;
    yb += n * nb.y;
    xf += n * nf.x;
    yf += n * nf.y;
    const float cx = (xb + xf) / 2.0f;
    const CMVector3 centre(cx, (yb + yf) / 2.0f, side.GetExactY(cx));
    // The line from back to front end turned by a quarter: a level section 2 long gives (0, 2, 0),
    // normalized to (0, 1, 0).
    const CMVector3 slopeNormal = CMVector3(yb - yf, xf - xb, 0.0f).Normalized();
    const CMVector3 e(v.x, 0.0f, v.y);
    // f runs along the strip and u up its face. On a level section with e = (0, 0, 1) they are (1,
    // 0, 0) and (0, 1, 0).
    const CMVector3 f = slopeNormal.Cross(e);
    const CMVector3 u = e.Cross(f);

    CMModelBatch* batch = AddSingleTextureBatch(
        nullptr, m_lightsOn ? u"Textures\\inrun-light-on.png" : u"Textures\\inrun-light-off.png", u"");
    batch->SetBlending(true);
    batch->SetBlendMode(m_lightsOn ? 1 : 0);
    batch->SetZBias(1.0f);
    batch->SetOrder(12);
    // Without depth writes the transparent texels of a strip do not hide what is drawn behind it
    // later.
    batch->SetZWrite(false);
    batch->SetMaterial(u"Materials\\light.xml");
    batch->SetCulling(!m_lightsOn);
    const float t = halfLength;
    // Columns are the shift along f, the shift along u, and the texture's u and v. The 0.1 long
    // caps take the two halves of the texture and the middle stretches its centre column, so the
    // ends keep their shape at any length; a halfLength of 1 gives a strip 2.2 long.
    const float corners[8][4] = {{-t - 0.1f, -0.1f, 0.0f, 0.0f}, {-t - 0.1f, 0.1f, 0.0f, 1.0f},
                                 {-t, -0.1f, 0.5f, 0.0f},        {-t, 0.1f, 0.5f, 1.0f},
                                 {t, -0.1f, 0.5f, 0.0f},         {t, 0.1f, 0.5f, 1.0f},
                                 {t + 0.1f, -0.1f, 1.0f, 0.0f},  {t + 0.1f, 0.1f, 1.0f, 1.0f}};
    for (uint32_t id = 1; id <= 8; ++id)
    {
        const float* c = corners[id - 1];
        CMModelVertex* vertex = AddVertex(*batch, id, centre + f * c[0] + u * c[1] + e * offset);
        vertex->SetColor(0, colour);
        vertex->SetTexCoord(0, c[2], c[3]);
    }
    static const uint32_t kFacesLeft[6][3] = {{1, 2, 3}, {3, 2, 4}, {3, 4, 5},
                                              {5, 4, 6}, {5, 6, 7}, {7, 6, 8}};
    static const uint32_t kFacesRight[6][3] = {{1, 3, 2}, {3, 4, 2}, {3, 5, 4},
                                               {5, 6, 4}, {5, 7, 6}, {7, 8, 6}};
    // Both lists hold the same six triangles with opposite winding, so the front follows the
    // profile's side. This matters with the lights off, when culling is on.
    const auto& faces = side.GetSide() >= 0.0f ? kFacesLeft : kFacesRight;
    for (const auto& face : faces)
        batch->AddFace(face[0], face[1], face[2]);
}

CMModelBatch* CMHillBlendModel::AddTwigBatch(bool alphaTest)
{
    CMModelBatch* batch =
        AddSingleTextureBatch(nullptr, u"Textures\\distance-winter.png", u"Materials\\wood.xml");
    batch->SetOrder(3);
    batch->SetZBias(3.0f);
    batch->SetCulling(false);
    batch->SetBlending(true);
    // Depth writes are switched off only without the alpha test, where almost transparent texels
    // are not discarded and would otherwise leave depth behind.
    if (alphaTest)
        batch->SetAlphaTest(31);
    else
        batch->SetZWrite(false);
    return batch;
}

void CMHillBlendModel::AddTwigQuads(CMModelBatch& batch, const CMVector3 corners[8], uint32_t r1, uint32_t r2)
{
    // Ids start at 1 and a twig takes eight, so 16 existing vertices give the ids 17 to 24.
    // Vertices added to the batch by other means could make ids collide.
    const uint32_t k = batch.GetVertexCount() & ~7u;
    for (uint32_t i = 0; i < 8; ++i)
    {
        // Two quads, each picking a row of the 4 x 4 atlas.
        const float row = static_cast<float>(i < 4 ? r1 : r2) / 4.0f;
        const float u = i % 2 == 0 ? 0.0f : 0.25f;
        // Only the middle half of the row's height is used: row 2 spans 0.5 to 0.75 and the quad
        // takes 0.5625 to 0.6875.
        const float v = row + ((i % 4) < 2 ? 1.0f / 16.0f : 3.0f / 16.0f);
        AddVertex(batch, k + 1 + i, corners[i])->SetTexCoord(0, u, v);
    }
    batch.AddFace(k + 1, k + 2, k + 3);
    batch.AddFace(k + 2, k + 4, k + 3);
    batch.AddFace(k + 5, k + 6, k + 7);
    batch.AddFace(k + 6, k + 8, k + 7);
}

// Stands two upright quads, crossed at right angles, on the ground at x and leans them by the
// ground's angle plus up to 0.3 either way. The draws are separate statements because C++ does not
// fix the order of evaluation between arguments of one call.
void CMHillBlendModel::AddTwig(CMModelBatch& batch, float x, float z, float w, float h)
{
    const CMHillProfile* ground = m_hill.GetHeightProfileAt(x);
    const uint32_t r1 = m_random.Next() & 3;
    const uint32_t r2 = m_random.Next() & 3;
    const float tilt = m_random.Uniform(-0.3f, 0.3f) + ground->GetExactAngle(x);
    const float yaw = m_random.Uniform(0.0f, 2.0f * kPi);
    const CMMatrix4 turn = CMMatrix4::RotationY(yaw) * CMMatrix4::RotationZ(tilt);
    const CMVector3 foot(x, ground->GetExactY(x), z);
    const CMVector3 local[8] = {CMVector3(-w / 2, 0, 0), CMVector3(-w / 2, h, 0), CMVector3(w / 2, 0, 0),
                                CMVector3(w / 2, h, 0),  CMVector3(0, 0, -w / 2), CMVector3(0, h, -w / 2),
                                CMVector3(0, 0, w / 2),  CMVector3(0, h, w / 2)};
    CMVector3 corners[8];
    for (uint32_t i = 0; i < 8; ++i)
    {
        const CMVector4 p = CMVector4(local[i].x, local[i].y, local[i].z, 1.0f).Transform(turn);
        // The foot is added after the turn, so the twig pivots about the point where it meets the
        // ground.
        corners[i] = CMVector3(p.x, p.y, p.z) + foot;
    }
    AddTwigQuads(batch, corners, r1, r2);
}

// Places twigs at even steps between two points, measuring x along the ground. The flags first and
// last say whether the end points get a twig, so rows that meet need not double it: n steps give n
// + 1 twigs with both flags and n - 1 with neither.
void CMHillBlendModel::PlaceTwigRow(CMModelBatch& batch, float x1, float z1, float x2, float z2,
                                    float spacing, float width, float height, bool first, bool last)
{
    // A spacing of 0 or less would place twigs without end.
    if (!(spacing > 0.0f))
        return;
    const CMHillProfile* ground = m_hill.GetHeightProfileAt(x1);
    const float length = ground->GetArcLength(x1, x2);
    const float distance = std::sqrt((z2 - z1) * (z2 - z1) + length * length);
    // The added 0.5 makes the real spacing tighter than asked: distance 2 at spacing 0.5 gives
    // 4.5, so 5 steps of 0.4. At least one step keeps the divisions below valid when both points
    // coincide.
    const uint32_t n = std::max(1u, SafeCount(std::ceil(distance / spacing + 0.5f)));
    float x = x1;
    float z = z1;
    const float dz = (z2 - z1) / static_cast<float>(n);
    const float dx = length / static_cast<float>(n);
    // Counted in 64 bits, since n + 1 could wrap to 0 in 32 bits.
    const uint64_t end = static_cast<uint64_t>(n) + (last ? 1 : 0);
    for (uint64_t i = 0; i < end; ++i)
    {
        if (i > 0 || first)
        {
            // The jitter goes into the placed twig only, not into x and z, so it does not add up
            // along the row.
            const float jitterZ = Clamp(-0.01f, 0.01f, 0.005f * m_random.Gaussian());
            const float jitterX = Clamp(-0.01f, 0.01f, 0.005f * m_random.Gaussian());
            AddTwig(batch, x + jitterX, z + jitterZ, width, height);
        }
        x = ground->GetXAtDistance(x, dx);
        z += dz;
    }
}

void CMHillBlendModel::BuildInrunTwigs()
{
    if (!(m_snowiness > 0.0f))
        return;
    CMModelBatch* batch = AddTwigBatch(true);
    if (!m_hill.GetTrack().HasSnow())
        return;
    const float xt = m_hill.GetInrunTopX();
    const float xe = m_hill.GetInrunProfile()->GetLastX();
    const float z0 = m_hill.GetInrunZ0();
    const float lz = m_hill.GetTwigs().lz;
    const float rz = m_hill.GetTwigs().rz;
    // In order: the centre line, the two sides over the last 2 units, the end edge in two halves
    // with a gap of 0.6 around z0, and two diagonals. The diagonals leave out their end twigs
    // because the side and edge rows already start at those points.
    const struct
    {
        float x1, z1, x2, z2, spacing;
        bool ends;
    } rows[7] = {{xt + 2.0f, z0, xe - 0.5f, z0, 1.5f, true},
                 {xe - 2.0f, lz, xe - 0.05f, lz, 0.2f, true},
                 {xe - 2.0f, rz, xe - 0.05f, rz, 0.2f, true},
                 {xe - 0.05f, z0 + 0.3f, xe - 0.05f, lz, 0.2f, true},
                 {xe - 0.05f, z0 - 0.3f, xe - 0.05f, rz, 0.2f, true},
                 {xe - 2.0f, lz, xe - 0.05f, z0 + 0.3f, 0.2f, false},
                 {xe - 2.0f, rz, xe - 0.05f, z0 - 0.3f, 0.2f, false}};
    for (const auto& row : rows)
        PlaceTwigRow(*batch, row.x1, row.z1, row.x2, row.z2, row.spacing, 0.1f, 0.1f, row.ends, row.ends);
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Three pairs of slanted rows, 0.5 apart in x, run from 0.5 beside the centre to lz and
        // rz. The inner end lies 0.7 back in x per unit of width: with lz - rz = 2 that is 0.7 *
        // 0.5 = 0.35.
        const float n = m_hill.GetInrunStartX() + m_hill.GetGuardrail().GetX() - 0.5f * static_cast<float>(i);
        const float m = n - 0.7f * ((lz - rz) / 2.0f - 0.5f);
        PlaceTwigRow(*batch, m, z0 + 0.5f, n, lz, 0.2f, 0.1f, 0.1f, true, true);
        PlaceTwigRow(*batch, m, z0 - 0.5f, n, rz, 0.2f, 0.1f, 0.1f, true, true);
    }
}

// Draws a whole line across the landing hill as two long quads instead of single twigs. Seen from
// the side they cross like an X: one runs from raisedE down to f, the other from g up to raisedH,
// with the feet g and f at the distance and 0.025 beyond it.
void CMHillBlendModel::AddTwigLine(float distance, float za, float zb)
{
    CMModelBatch* batch = AddTwigBatch(true);
    const CMHillProfile* top = m_hill.GetLandingProfile();
    const float e = top->GetXAtDistance(top->GetFirstX(), distance - 0.025f);
    const float f = top->GetXAtDistance(e, 0.05f);
    const float g = top->GetXAtDistance(e, 0.025f);
    const float hx = top->GetXAtDistance(g, 0.05f);
    const CMVector2 normal = top->GetExactNormal(e);
    const CMVector2 raisedE = CMVector2(e, top->GetY(e)) + normal * 0.14f;
    const CMVector2 raisedH = CMVector2(hx, top->GetY(hx)) + normal * 0.14f;
    const float d = m_random.Uniform(0.4f, 0.5f);
    const uint32_t h = m_random.Next();
    const uint32_t k = m_random.Next();
    const uint32_t l = m_random.Next();
    const uint32_t n = m_random.Next();
    // Kept a float: a line of any width gives a count without conversion.
    const float count = std::trunc(std::max(1.0f, std::ceil(std::fabs(zb - za) + 0.5f) / d));
    const float o1 = static_cast<float>(h & 3) / 4.0f;
    // One atlas row is a quarter of v, so 24 rows span 6 and the texture has to repeat. The random
    // start row and direction make the quads differ.
    const float e1 = o1 + ((k & 1) != 0 ? 1.0f : -1.0f) * count / 4.0f;
    const float o2 = static_cast<float>(l & 3) / 4.0f;
    const float e2 = o2 + ((n & 1) != 0 ? 1.0f : -1.0f) * count / 4.0f;
    const struct
    {
        CMVector2 point;
        float z;
        float u;
        float v;
    } corners[8] = {{raisedE, zb, 0.75f, e1},
                    {raisedE, za, 0.75f, o1},
                    {CMVector2(f, top->GetY(f)), zb, 1.0f, e1},
                    {CMVector2(f, top->GetY(f)), za, 1.0f, o1},
                    {CMVector2(g, top->GetY(g)), zb, 0.0f, e2},
                    {CMVector2(g, top->GetY(g)), za, 0.0f, o2},
                    {raisedH, zb, 0.25f, e2},
                    {raisedH, za, 0.25f, o2}};
    for (uint32_t id = 1; id <= 8; ++id)
    {
        const auto& c = corners[id - 1];
        AddVertex(*batch, id, CMVector3(c.point.x, c.point.y, c.z))->SetTexCoord(0, c.u, c.v);
    }
    batch->AddFace(5, 6, 7);
    batch->AddFace(6, 8, 7);
    batch->AddFace(1, 2, 3);
    batch->AddFace(2, 4, 3);
}

void CMHillBlendModel::BuildLandingTwigs()
{
    if (!(m_snowiness > 0.0f))
        return;
    // Holds only the twigs of PlaceTwigRow; AddTwigLine makes its own batch with the fixed ids 1
    // to 8.
    CMModelBatch* batch = AddTwigBatch(true);
    if (m_hill.HasWinterMarkings())
        BuildCustomTwigLines(*batch);
    else
        BuildStandardTwigLines(*batch);
}

void CMHillBlendModel::BuildCustomTwigLines(CMModelBatch& batch)
{
    const CMHillProfile* top = m_hill.GetLandingProfile();
    const auto xAt = [top](float s) { return top->GetXAtDistance(0.0f, s); };
    // Without a side profile the line's own z counts from 0, otherwise from the profile.
    const auto sideValue = [this](const std::u16string& id, float x)
    {
        const CMHillProfile* profile = m_hill.GetSideProfile(id);
        return profile != nullptr ? profile->GetY(x) : 0.0f;
    };
    for (uint32_t i = 0; i < m_hill.GetCustomLineCount(); ++i)
    {
        const CMHillCustomLine& line = m_hill.GetCustomLine(i);
        if (line.GetType() != u"twigs")
            continue;
        // A count of 0 or less skips the loop, and the cap bounds the work for a huge one.
        const int32_t count = std::min(line.GetCount(), kMaxRepeatCount);
        const float t = line.GetD() + m_hill.GetReferenceDistance(line.GetRefD());
        const bool plainTwigs = line.GetSize() == 0.15f && line.GetSpace() == 0.45f;
        // AddTwigLine has a fixed look, so it serves only lines of size 0.15 and space 0.45 that
        // have a distance t and are not forced to detail; the others are placed twig by twig.
        const bool detailed = t == 0.0f || line.IsForceDetailed() || !plainTwigs;
        for (int32_t j = 0; j < count; ++j)
        {
            const float offset = static_cast<float>(j) * line.GetStep();
            if (detailed)
            {
                float b = line.GetD1() + m_hill.GetReferenceDistance(line.GetRefD1());
                float c = line.GetD2() + m_hill.GetReferenceDistance(line.GetRefD2());
                if (b == 0.0f && c == 0.0f)
                {
                    // Reached only when t is 0 too, so the line has no position at all and is left
                    // out.
                    if (plainTwigs && !line.IsForceDetailed())
                        continue;
                    // With only t given, both ends lie at the same distance and the row runs
                    // straight across.
                    b = t;
                    c = t;
                }
                const float xa = xAt(b + offset);
                const float xb = xAt(c + offset);
                PlaceTwigRow(batch, xa, line.GetZ1() + sideValue(line.GetRefZ1(), xa), xb,
                             line.GetZ2() + sideValue(line.GetRefZ2(), xb), line.GetSpace(), line.GetSize(),
                             line.GetSize(), true, true);
            }
            else
            {
                const float x = xAt(t + offset);
                AddTwigLine(t + offset, line.GetZ1() + sideValue(line.GetRefZ1(), x),
                            line.GetZ2() + sideValue(line.GetRefZ2(), x));
            }
        }
    }
}

// Draws the default markings in three zones: before K, from K to HS, and beyond HS. With k = 120
// and hs = 134 the first loop leaves out 120 to 130, the second draws 125 and 130, and the lines
// at 120 and 134 follow on their own.
void CMHillBlendModel::BuildStandardTwigLines(CMModelBatch& batch)
{
    const CMHillProfile* top = m_hill.GetLandingProfile();
    const CMHillProfile* left = m_hill.GetLandingLeftProfile();
    const CMHillProfile* right = m_hill.GetLandingRightProfile();
    const auto xAt = [top](float s) { return top->GetXAtDistance(0.0f, s); };
    const auto l = [left](float x) { return left->GetExactY(x); };
    const auto r = [right](float x) { return right->GetExactY(x); };
    const auto w = [this](float x) { return m_hill.GetTwigLineZ(x); };
    const int64_t k = m_hill.GetK();
    const int64_t hs = m_hill.GetHs();
    const int64_t p = m_hill.GetP();
    const float xk = m_hill.GetKPointX();
    const float xhs = m_hill.GetHsPointX();
    // Lines beyond the end of the landing hill would all lie on its last point.
    const float length = top->GetArcLength(0.0f, top->GetLastX());

    const float xf = m_hill.GetFPointX();
    AddTwigLine(m_hill.GetF() - 0.05f, l(xf - 0.05f), r(xf - 0.05f));

    const float reach = 0.4f * m_hill.GetOutrunRadius();
    const float w0 = w(xk);
    const CMHillMarkingLines& lines = m_hill.GetMarkingLines();
    for (int64_t s = lines.GetWinterMin(); s <= lines.GetWinterMax(); s += 5)
    {
        if (static_cast<float>(s) > length)
            break;
        if (s >= k && s <= hs)
            continue;
        const float x = xAt(static_cast<float>(s));
        const auto distance = static_cast<float>(s);
        // Between P and HS the side lines start 1 inside the edge, elsewhere on the edge itself.
        const float gap = (s < p || s > hs) ? 0.0f : -1.0f;
        // Full-width lines are left for the tens before K. Other distances get two side lines, and
        // the tens beyond HS also a middle piece w0 long.
        if (s % 10 != 0 || s > hs)
        {
            AddTwigLine(distance, l(x) + gap, l(x) - reach);
            AddTwigLine(distance, r(x) - gap, r(x) + reach);
            if (s % 10 == 0)
                AddTwigLine(distance, w0 / 2.0f, -w0 / 2.0f);
        }
        else
            AddTwigLine(distance, l(x), r(x));
    }
    // The first multiple of 5 above k, even if k is one itself: both 120 and 123 give 125.
    for (int64_t s = (k / 5 + 1) * 5; s < hs; s += 5)
    {
        const float x = xAt(static_cast<float>(s));
        AddTwigLine(static_cast<float>(s), l(x) - 1.0f, w(x));
        AddTwigLine(static_cast<float>(s), r(x) + 1.0f, -w(x));
        AddTwigLine(static_cast<float>(s), w0 / 2.0f, -w0 / 2.0f);
    }
    AddTwigLine(static_cast<float>(k), l(xk) - 1.0f, r(xk) + 1.0f);
    if (k != hs)
        AddTwigLine(static_cast<float>(hs), l(xhs) - 1.0f, r(xhs) + 1.0f);
    if (k < hs)
    {
        // The two lengthwise rows stay 0.065 clear of the K and HS lines and skip their end twigs,
        // so they do not run into them.
        const float a = xk + 0.065f;
        const float b = xhs - 0.065f;
        PlaceTwigRow(batch, a, w(a), b, w(b), 0.5f, 0.12f, 0.15f, false, false);
        PlaceTwigRow(batch, a, -w(a), b, -w(b), 0.5f, 0.12f, 0.15f, false, false);
    }
}

// Lays a twig on the ground: one quad flat along the surface, one upright through it, both along
// pv. At scale 0.5 and on level ground it is 0.075 long and 0.06 wide.
void CMHillBlendModel::AddScatterTwig(CMModelBatch& batch, float x, float z, float scale, float angle)
{
    const CMHillProfile* ground = m_hill.GetHeightProfileAt(x);
    const float y = ground->GetY(x);
    const CMVector2 normal = ground->GetExactNormal(x);
    const CMVector3 r(normal.x, normal.y, 0.0f);
    const CMVector3 dv(std::cos(angle), 0.0f, std::sin(angle));
    // Crossing the horizontal heading with the ground normal brings it into the surface; sv and pv
    // are at right angles there. They are not normalized, so a twig pointing down a slope comes
    // out a little shorter.
    const CMVector3 sv = r.Cross(dv);
    const CMVector3 pv = r.Cross(sv);
    const CMVector3 centre = CMVector3(x, y, z) + r * 0.02f;
    const float hl = 0.075f * scale;
    const float hw = 0.06f * scale;
    const uint32_t r1 = m_random.Next() & 3;
    const uint32_t r2 = m_random.Next() & 3;
    const CMVector3 corners[8] = {centre - sv * hw - pv * hl, centre - sv * hw + pv * hl,
                                  centre + sv * hw - pv * hl, centre + sv * hw + pv * hl,
                                  centre - r * hw - pv * hl,  centre - r * hw + pv * hl,
                                  centre + r * hw - pv * hl,  centre + r * hw + pv * hl};
    AddTwigQuads(batch, corners, r1, r2);
}

void CMHillBlendModel::BuildScatteredTwigs()
{
    if (!(m_snowiness > 0.0f))
        return;
    CMModelBatch* batch = AddTwigBatch(false);
    const CMHillProfile* left = m_hill.GetLandingLeftProfile();
    const CMHillProfile* right = m_hill.GetLandingRightProfile();
    const float xhs = m_hill.GetHsPointX();
    const float width = left->GetExactY(xhs) - right->GetExactY(xhs);
    // Twigs thrown around a spot: x from `placeX`, z across the landing hill;
    // only those between its edges stay.
    const auto scatter = [&](float tries, auto placeX)
    {
        const uint32_t n = std::min(SafeCount(tries), kMaxScatterTries);
        for (uint32_t i = 0; i < n; ++i)
        {
            const float x = placeX();
            // All four values are drawn before the edge test, and AddScatterTwig draws two more
            // for a kept twig only. Changing the edges therefore also changes the twigs that
            // follow.
            const float z = m_random.Gaussian() * width / 3.0f;
            const float angle = m_random.Uniform(0.0f, 2.0f * kPi);
            const float scale = m_random.Uniform(0.2f, 0.7f);
            if (right->GetExactY(x) < z && z < left->GetExactY(x))
                AddScatterTwig(*batch, x, z, scale, angle);
        }
    };
    // With xhs = 120 and a width of 20 this makes 480 tries around x = 125, the Gaussian scaled by
    // 8.
    scatter(xhs * width * 0.2f, [&] { return xhs + m_random.Gaussian() * xhs / 15.0f + 5.0f; });
    const float xf = m_hill.GetFPointX();
    scatter(6.0f * width, [&] { return xf + 5.0f * m_random.Gaussian() + 7.0f; });
}

void CMHillBlendModel::BuildPillars()
{
    // Split like the railings, with CMHillModel passing false.
    BuildPillarRecords(*this, m_hill, true);
}
