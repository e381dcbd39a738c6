// The ground of the hill scene: the landing hill's surface, the terrain's two
// layers, the fence along the landing hill and the strips painted or grassed
// on its slope.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/math_constants.h"
#include "core/text_conversion.h"
#include "hill/hill.h"
#include "hill/hill_geometry.h"
#include "hill/scenery/hill_model.h"

namespace
{

// Stand in when the hill has no terrain. Their top byte is zero, which leaves room for the weight
// that SetGroundVertex puts there.
constexpr uint32_t kDefaultColour1 = 0x4B4011;
constexpr uint32_t kDefaultColour2 = 0x6E7745;

uint32_t WeightAlpha(float weight)
{
    return static_cast<uint32_t>(Clamp(0.0f, 1.0f, weight) * 255.0f) << 24;
}

// The grid faces of rows of five vertices (ids 5r + j): (p+k, p+k+1, c+k) and
// (p+k+1, c+k+1, c+k) for consecutive rows from `first` to `last`.
void AddGridFaces(CMModelBatch& batch, uint32_t first, uint32_t last)
{
    // A last row of UINT32_MAX means that there are no rows. Without that check, row <= last would
    // hold for every 32-bit value and the loop would not end. One row alone gives no faces, since
    // faces need a row before them.
    for (uint32_t row = first + 1; row <= last && last != UINT32_MAX; ++row)
    {
        const uint32_t p = 5 * (row - 1);
        const uint32_t c = 5 * row;
        // Four quads lie between two rows of five. For rows 0 and 1 the first quad is made of the
        // triangles (0, 1, 5) and (1, 6, 5).
        for (uint32_t k = 0; k < 4; ++k)
        {
            batch.AddFace(p + k, p + k + 1, c + k);
            batch.AddFace(p + k + 1, c + k + 1, c + k);
        }
    }
}

} // namespace

void CMHillModel::SetGroundVertex(CMModelVertex& vertex)
{
    const float x = vertex.GetX();
    const float z = vertex.GetZ();
    const CMHillTerrain* terrain = m_hill.GetTerrain();
    float weight = 0.0f;
    // Where the terrain has a vertex at this very x and z, its own weight is taken over, so that
    // both meshes show the same mix at the shared point.
    const CMTerrainVertex* exact = terrain != nullptr ? terrain->FindVertex(x, z) : nullptr;
    if (exact != nullptr)
        weight = exact->GetRockWeight();
    else
    {
        // The rule the terrain weighs its own vertices by, so that the grass
        // edge joins the terrain.
        const float slope = m_hill.GetLandingProfile()->GetExactAngle(x);
        const float attribute = terrain != nullptr ? terrain->GetAttribute1(x, z) : 0.5f;
        // The slope gives the base, reaching full rock at 63 degrees, and the terrain's attribute
        // shifts it around its neutral 0.5. A slope of 31.5 degrees gives 0.5, and an attribute of
        // 1 raises it by 0.35 to 0.85. Without a terrain the slope alone decides.
        weight = Clamp(0.0f, 1.0f, Min(std::fabs(slope) / (0.35f * kPi), 1.0f) + (attribute - 0.5f) * 0.7f);
    }
    // The coordinates come from the world position, one repeat in 12 units for the first texture
    // and in 15 for the second. BuildTerrainSurface uses the same factors, so the patterns run on
    // across the border; change them together.
    vertex.SetTexCoord(0, x * 0.0833333f, z * 0.0833333f);
    vertex.SetTexCoord(1, x * 0.0666667f, z * 0.0666667f);
    const uint32_t c1 = terrain != nullptr ? terrain->GetColour1() : kDefaultColour1;
    const uint32_t c2 = terrain != nullptr ? terrain->GetColour2() : kDefaultColour2;
    // The rock weight travels in the alpha of the first colour. It is joined by OR, so the colour
    // must bring an empty top byte or it would alter the weight.
    vertex.SetColor(0, WeightAlpha(weight) | c1);
    vertex.SetColor(1, c2 | 0xFF000000u);
}

// Walks the landing profile once and lays a row of five vertices at each point from the start x
// on. In winter the snow runs to the profile's end; in summer the plastic stops past F and a
// second batch continues as grass from the same point.
void CMHillModel::BuildLandingSurface()
{
    const CMHillProfile* top = m_hill.GetLandingProfile();
    const CMHillProfile* left = m_hill.GetLandingLeftProfile();
    const CMHillProfile* right = m_hill.GetLandingRightProfile();
    const bool summer = IsSummer();
    CMModelBatch* surface =
        summer ? AddLightMappedBatch(nullptr, u"Textures\\plastic.png", kLightMap, u"Materials\\plastic.xml")
               : AddLightMappedBatch(nullptr, kSnowTexture, kLightMap, kSnowMaterial);
    surface->SetOrder(1);
    const uint32_t colour = summer ? m_hill.GetPlasticColour() : 0xFFFFFFFFu;
    const float k = m_snowiness > 0.0f ? 0.003f : 0.01f;
    const float x0 = m_hill.GetLandingProfileStartX();

    // A row of five vertices across the landing hill at (x, y).
    const auto row =
        [&](CMModelBatch& batch, uint32_t r, const CMVector2& point, float s, bool ground, bool axis)
    {
        // The row runs from the right side profile to the left one. With zr = -8 and zl = 8 the
        // five vertices stand at -8, -4, 0, 4 and 8. With `axis` set they all fall on z = 0, which
        // draws the surface together to a point.
        const float zr = right->GetExactY(point.x);
        const float zl = left->GetExactY(point.x);
        for (uint32_t j = 0; j < 5; ++j)
        {
            const float z = axis ? 0.0f : zr + static_cast<float>(j) * (zl - zr) / 4.0f;
            CMModelVertex* vertex = AddVertex(batch, 5 * r + j, CMVector3(point.x, point.y, z));
            if (ground)
                SetGroundVertex(*vertex);
            else
            {
                vertex->SetTexCoord(0, s * 0.1f, z * 0.1f);
                vertex->SetColor(0, colour);
                vertex->SetTexCoord(1, point.x * k, z * k);
            }
        }
    };

    uint32_t n = top->GetPointCount();
    // The texture distance counts from x = 0 and not from the first row, so a later start leaves
    // the pattern in the same place on the hill.
    float s = x0 > 0.0f ? top->GetArcLength(0.0f, x0) : 0.0f;
    bool started = false;
    uint32_t rows = 0;
    uint32_t lastPoint = UINT32_MAX;
    CMVector2 previous;
    for (uint32_t i = 0; i < n; ++i)
    {
        CMVector2 point = top->GetPoint(i);
        if (!started)
        {
            // Points are skipped until the next one reaches x0, and the point before x0 is then
            // replaced by the profile's point at x0. With points at 0, 5 and 10 and x0 = 7, the
            // rows stand at 7 and 10.
            const CMVector2 following = i + 1 < n ? top->GetPoint(i + 1) : CMVector2(0.0f, 0.0f);
            if (following.x < x0)
                continue;
            point = CMVector2(x0, top->GetY(x0));
            started = true;
        }
        else
            s += (point - previous).Length();
        previous = point;
        // The plastic ends 20 m beyond F in summer; the grass goes on.
        if (summer && m_hill.GetFPointX() + 19.99f <= point.x)
            n = i + 1;
        // Rows are numbered from 0 however many points were skipped, because the faces below count
        // rows and not profile points.
        row(*surface, rows++, point, s, false, false);
        lastPoint = i;
    }
    AddGridFaces(*surface, 0, rows == 0 ? UINT32_MAX : rows - 1);

    if (!summer || lastPoint == UINT32_MAX)
        return;
    CMModelBatch* grass =
        AddLightMappedBatch(nullptr, u"Textures\\rock.png", u"Textures\\grass.png", u"Materials\\rock.xml");
    grass->SetMultiTextureMode(0);
    grass->SetOrder(1);
    // Read again, since n may have been cut down to the end of the plastic.
    const uint32_t m = top->GetPointCount();
    // The grass begins with the point at which the plastic stopped, so no gap opens between them.
    // Its ids use the profile index i instead of a row count, which is why the faces below start
    // at lastPoint. The final row is drawn together on the axis.
    for (uint32_t i = lastPoint; i < m; ++i)
        row(*grass, i, top->GetPoint(i), 0.0f, true, i == m - 1);
    AddGridFaces(*grass, lastPoint, m - 1);
}

void CMHillModel::BuildTerrainSurface()
{
    const CMHillTerrain* terrain = m_hill.GetTerrain();
    if (terrain == nullptr)
        return;
    const uint32_t c1 = terrain->GetColour1();
    const uint32_t c2 = terrain->GetColour2() | 0xFF000000u;
    // Both layers share the terrain's numbering; a terrain beyond what one
    // batch can number is split into further pairs of batches.
    CMModelBatch* ground = nullptr;
    CMModelBatch* snow = nullptr;
    // Replaces the pair that the lambda below fills; earlier pairs stay in the model as they are.
    // Ground and snow must be replaced together because they share vertex ids and triangles.
    const auto newPair = [&]
    {
        ground = AddLightMappedBatch(nullptr, u"Textures\\rock.png", u"Textures\\grass.png",
                                     u"Materials\\rock.xml");
        ground->SetMultiTextureMode(0);
        ground->SetOrder(3);
        snow = AddLightMappedBatch(nullptr, kSnowTexture, kLightMap, kSnowMaterial);
        snow->SetOrder(4);
        snow->SetBlending(true);
        // The snow lies over the ground on the same triangles: a renderer
        // may draw both layers in one pass.
        snow->SetLayerBase(ground);
    };
    const auto addVertex = [&](uint32_t index)
    {
        // Ground and snow receive their vertices together, so looking in the ground batch answers
        // for both.
        if (ground->FindVertex(index) != nullptr)
            return;
        const CMTerrainVertex& v = terrain->GetVertex(index);
        const CMVector3& p = v.GetPosition();
        CMModelVertex* g = AddVertex(*ground, index, p);
        g->SetTexCoord(0, p.x * 0.0833333f, p.z * 0.0833333f);
        g->SetTexCoord(1, p.x * 0.0666667f, p.z * 0.0666667f);
        g->SetColor(0, WeightAlpha(v.GetRockWeight()) | c1);
        g->SetColor(1, c2);
        CMModelVertex* w = AddVertex(*snow, index, p);
        w->SetTexCoord(0, p.x * 0.1f, p.z * 0.1f);
        w->SetTexCoord(1, p.x * 0.003f, p.z * 0.003f);
        // The snow is white, with its weight as alpha: the ground shows through where the weight
        // is low. The season is not asked for here; the terrain's weights alone decide how much
        // snow appears.
        w->SetColor(0, WeightAlpha(v.GetSnowWeight()) | 0xFFFFFFu);
    };
    newPair();
    // A larger terrain adds no vertices here. They then come in with the triangles that use them,
    // so each pair holds just what its own triangles need.
    if (terrain->GetVertexCount() <= CMModelBatch::kMaxVertexCount)
    {
        // The usual case: every vertex in order, id i in both batches.
        for (uint32_t i = 0; i < terrain->GetVertexCount(); ++i)
            addVertex(i);
    }
    for (uint32_t t = 0; t < terrain->GetTriangleCount(); ++t)
    {
        const CMTerrainTriangle& triangle = terrain->GetTriangle(t);
        // Counted before anything is added, so that a triangle never has its corners spread over
        // two pairs. When a new pair opens, all its corners are added there again under their
        // terrain index, and border vertices exist in both pairs.
        uint32_t missing = 0;
        for (int corner = 0; corner < 3; ++corner)
            missing += ground->FindVertex(triangle.GetVertex(corner)) == nullptr ? 1 : 0;
        if (ground->GetVertexCount() + missing > CMModelBatch::kMaxVertexCount)
            newPair();
        for (int corner = 0; corner < 3; ++corner)
            addVertex(triangle.GetVertex(corner));
        ground->AddFace(triangle.GetVertex(0), triangle.GetVertex(1), triangle.GetVertex(2));
        snow->AddFace(triangle.GetVertex(0), triangle.GetVertex(1), triangle.GetVertex(2));
    }
}

// Lays an outline down the left side of the landing hill and back up the right, divides it into
// equal panels and walks it, setting a cross-section at each outline point and panel end. Each
// panel has its own banner, back and top batches; the two end caps share one batch.
void CMHillModel::BuildFence()
{
    const CMHillFence& fence = m_hill.GetFence();
    const float h = fence.GetHeight();
    // Written as a negation so that a NaN height is turned away along with heights up to 0.1.
    if (!(h > 0.1f))
        return;
    const CMHillMaterial& material = fence.GetMaterial();
    const uint32_t colour = OpaqueColour(material.GetColour());
    // Takes the pointers by reference, so that endPanel can move on to fresh batches while
    // `section` keeps writing through the same variables.
    const auto panelBatches = [&](CMModelBatch*& banner, CMModelBatch*& back, CMModelBatch*& top)
    {
        banner = AddLightMappedBatch(nullptr, u"Textures\\banner.jpg", kLightMap, u"Materials\\banner.xml");
        back = AddLightMappedBatch(nullptr, material, kLightMap);
        top = AddLightMappedBatch(nullptr, material, kLightMap);
    };
    CMModelBatch* banner = nullptr;
    CMModelBatch* back = nullptr;
    CMModelBatch* topStrip = nullptr;
    panelBatches(banner, back, topStrip);
    CMModelBatch* caps = AddLightMappedBatch(nullptr, material, kLightMap);

    const CMHillProfile* profile = m_hill.GetLandingProfile();
    const CMHillProfile* sides[2] = {m_hill.GetLandingLeftProfile(), m_hill.GetLandingRightProfile()};
    const float startX = fence.GetStartDistance() > 0.0f
                             ? profile->GetXAtDistance(0.0f, fence.GetStartDistance())
                             : m_hill.GetLandingProfileStartX();
    const uint32_t n = profile->GetPointCount();
    struct OutlinePoint
    {
        CMVector3 position;
        uint32_t side;
        bool moved;
    };
    std::vector<OutlinePoint> outline;
    outline.reserve(2 * n);
    for (uint32_t i = 0; i < 2 * n; ++i)
    {
        const uint32_t side = i < n ? 0 : 1;
        // The second half runs through the points backward. With n = 3 the indices are 0, 1, 2, 2,
        // 1, 0, so the fence crosses from left to right at the profile's last point.
        CMVector2 point = profile->GetPoint(i < n ? i : 2 * n - 1 - i);
        bool moved = false;
        // Points before the start are moved onto it instead of being dropped. Several may then
        // coincide; the walk below passes over the zero-length segments this leaves.
        if (point.x < startX)
        {
            point = CMVector2(startX, profile->GetY(startX));
            moved = true;
        }
        outline.push_back({CMVector3(point.x, point.y, sides[side]->GetExactY(point.x)), side, moved});
    }
    float length = 0.0f;
    for (size_t i = 1; i < outline.size(); ++i)
        length += (outline[i].position - outline[i - 1].position).Length();
    // Rejects a NaN as well as an infinite length before either reaches the panel count.
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    // A fence shorter than half a panel still gets one panel.
    const uint32_t panels = std::max(1u, SafeCount(std::floor(length / (5.12f * h) + 0.5f)));
    // The panels are stretched or shrunk to fill the fence exactly. A height of 1 and a length of
    // 100 give 19.53, rounded to 20 panels of 5.
    const float s = length / static_cast<float>(panels);

    // State shared by the lambdas below: the panel's number, the cross-sections in its batches so
    // far, the distance since its start, and the distance along the whole fence. The last one is
    // not reset between panels.
    uint32_t panel = 0;
    uint32_t sections = 0;
    float inPanel = 0.0f;
    float walked = 0.0f;
    CMVector3 first[4];
    CMVector3 last[4];
    bool haveFirst = false;
    const float lastX = profile->GetLastX();
    // A cross-section at `position` on side `side`: feet, tops and the
    // vertices of the panel's three strips.
    const auto section = [&](CMVector3 position, uint32_t side)
    {
        // Held within the profile's range before the angle and the normals are read there; the
        // position itself is left as it is.
        const float x = Clamp(0.0f, lastX, position.x);
        const float a = profile->GetExactAngle(x);
        const CMVector2 normal = sides[side]->GetExactNormal(x) * sides[side]->GetSide();
        const float ca = std::cos(a);
        const float sa = std::sin(a);
        // Lays the side's plan normal into the plane of the slope, with `up` square to that plane.
        // On level ground nv is (normal.x, 0, normal.y) and `up` is (0, 1, 0).
        const CMVector3 nv(normal.x * ca, normal.x * sa, normal.y);
        const CMVector3 up(-sa, ca, 0.0f);
        // The corners of the section: f is the front foot, t the front top, k the back top and r
        // the rear foot. On level ground with h = 1, measured from b, t is 1 up and 0.075 along
        // nv, k is 1 up and 0.125 along, and r is 0.15 along and 0.1 below the surface.
        const CMVector3 f = position;
        const CMVector3 b = f - nv * 0.01f;
        const CMVector3 t = b + up * h + nv * (0.075f * h);
        const CMVector3 k = b + up * h + nv * (0.125f * h);
        const CMVector3 r = b + CMVector3(0.15f * nv.x + 0.1f * sa, nv.y - 0.1f * ca, 0.15f * nv.z) * h;
        // Neighbouring panels alternate between two bands of the banner image: even ones use rows
        // 0 to 99 of 511, odd ones rows 100 to 199.
        const float odd = static_cast<float>(panel & 1u);
        const float u = inPanel / s;
        // The back and top strips run the other way from the banner, since they are seen from the
        // opposite side.
        const float reverse = (s - inPanel) / s;
        const float light = 0.03f * walked;
        const auto put = [&](CMModelBatch& batch, uint32_t id, const CMVector3& p, float u0, float v0,
                             float v1, uint32_t c)
        {
            CMModelVertex* vertex = AddVertex(batch, id, p);
            vertex->SetColor(0, c);
            vertex->SetTexCoord(0, u0, v0);
            vertex->SetTexCoord(1, light, v1);
        };
        // Each section adds two vertices to each strip. The ids restart with every panel because
        // its batches are new.
        const uint32_t id = 2 * sections;
        put(*banner, id, f, u, (100.0f * odd + 99.0f) / 511.0f, 0.0f, 0xFFFFFFFFu);
        put(*banner, id + 1, t, u, 100.0f * odd / 511.0f, 0.03f, 0xFFFFFFFFu);
        put(*back, id, r, reverse, 0.0f, 0.0f, colour);
        put(*back, id + 1, k, reverse, 0.3f, 0.06f, colour);
        put(*topStrip, id, k, reverse, 0.0f, 0.06f, colour);
        put(*topStrip, id + 1, t, reverse, 0.05f / s, 0.0015f, colour);
        ++sections;
        // The first section's corners are kept once and the last ones overwritten each time, so
        // both ends of the fence are at hand for the caps after the walk.
        const CMVector3 corners[4] = {r, k, t, f};
        for (uint32_t c = 0; c < 4; ++c)
        {
            if (!haveFirst)
                first[c] = corners[c];
            last[c] = corners[c];
        }
        haveFirst = true;
    };
    // Ends the panel: its strips are faced, and unless the fence ends here
    // the next panel starts with a cross-section at the same place.
    const auto endPanel = [&](const CMVector3& position, uint32_t side, bool atEnd)
    {
        for (uint32_t r = 0; r + 1 < sections; ++r)
        {
            // The banner is wound one way, the back and top strips the other, as they face away
            // from it.
            const uint32_t a = 2 * r;
            banner->AddFace(a, a + 1, a + 2);
            banner->AddFace(a + 1, a + 3, a + 2);
            for (CMModelBatch* batch : {back, topStrip})
            {
                batch->AddFace(a, a + 2, a + 1);
                batch->AddFace(a + 1, a + 2, a + 3);
            }
        }
        // The number and the distance must change before the next section is placed: it reads them
        // for its image band and for u = 0. The new batches and the reset section count must be in
        // place by then too.
        ++panel;
        inPanel = 0.0f;
        if (atEnd)
            return;
        panelBatches(banner, back, topStrip);
        sections = 0;
        section(position, side);
    };

    // The fence ends at the last outline point that moves it on (the points
    // moved to the start x at the end of the right side add nothing).
    size_t end = 0;
    for (size_t i = 1; i < outline.size(); ++i)
    {
        if ((outline[i].position - outline[i - 1].position).Length() > 0.0f)
            end = i;
    }
    section(outline[0].position, outline[0].side);
    for (size_t i = 1; i <= end; ++i)
    {
        const CMVector3 from = outline[i - 1].position;
        const CMVector3 to = outline[i].position;
        const float segment = (to - from).Length();
        // Skipping a segment cannot lose the fence's end, because `end` was chosen as a point with
        // a segment longer than zero before it.
        if (!(segment > 0.0f))
            continue;
        const CMVector3 direction = (to - from) / segment;
        float done = 0.0f;
        // Panel ends inside the segment, then its end.
        while (segment - done > s - inPanel)
        {
            // With s = 5, inPanel = 3 and a segment of 9, panels end at 2 and at 7, and the
            // remaining 2 begin the next panel. Both sums need the old inPanel, so it is set
            // afterwards, and to s itself, which makes u exactly 1 at the panel's edge.
            done += s - inPanel;
            walked += s - inPanel;
            inPanel = s;
            const CMVector3 at = from + direction * done;
            section(at, outline[i].side);
            endPanel(at, outline[i].side, false);
        }
        walked += segment - done;
        inPanel += segment - done;
        section(to, outline[i].side);
        const bool atEnd = i == end;
        // The loop above stops when the segment ends exactly on a panel's edge, so that case is
        // closed here. At the fence's end the panel is closed whatever its length, and no new
        // batches are opened.
        if (atEnd || outline[i].moved || inPanel >= s)
            endPanel(to, outline[i].side, atEnd);
    }
    if (!haveFirst)
        return;
    // The caps take ids 1 to 4 for the first section and 5 to 8 for the last, in the order r, k,
    // t, f. Each is split into two triangles, and the second cap is wound in reverse because it
    // faces the other way.
    const CMVector3* ends[2] = {first, last};
    for (uint32_t e = 0; e < 2; ++e)
    {
        for (uint32_t c = 0; c < 4; ++c)
            AddVertex(*caps, 1 + 4 * e + c, ends[e][c])->SetColor(0, colour);
    }
    caps->AddFace(1, 2, 3);
    caps->AddFace(1, 3, 4);
    caps->AddFace(5, 7, 6);
    caps->AddFace(5, 8, 7);
}

void CMHillModel::BuildCustomBanners()
{
    // A hill with markings of its own for this season gets no standard zones at all, even if none
    // of its banners matches the season.
    const bool custom =
        (IsWinter() && m_hill.HasWinterMarkings()) || (IsSummer() && m_hill.HasSummerMarkings());
    if (custom)
    {
        const std::u16string season = IsSummer() ? u"summer" : u"winter";
        for (uint32_t i = 0; i < m_hill.GetCustomBannerCount(); ++i)
        {
            const CMHillCustomBanner& b = m_hill.GetCustomBanner(i);
            if (b.GetSeason() != season)
                continue;
            const float d1 = m_hill.GetReferenceDistance(b.GetRefD1()) + b.GetD1();
            const float d2 = m_hill.GetReferenceDistance(b.GetRefD2()) + b.GetD2();
            const uint32_t colour = OpaqueColour(b.GetColour());
            const std::u16string& side = b.GetSide();
            // With a width of 1 and a margin of 0.5 the left strip covers z from -1.5 to -0.5
            // relative to the left profile, and the right strip 0.5 to 1.5 relative to the right
            // one. The side "both" passes both tests and builds two strips.
            if (side == u"left" || side == u"both")
                BuildBannerStrip(d1, d2, -b.GetWidth() - b.GetMargin(), -b.GetMargin(), u"left", u"left",
                                 colour, b.IsGrass());
            if (side == u"right" || side == u"both")
                BuildBannerStrip(d1, d2, b.GetMargin(), b.GetWidth() + b.GetMargin(), u"right", u"right",
                                 colour, b.IsGrass());
            if (side == u"custom")
                BuildBannerStrip(d1, d2, b.GetZ1(), b.GetZ2(), b.GetRefZ1(), b.GetRefZ2(), colour,
                                 b.IsGrass());
        }
        return;
    }
    // The standard zones: blue from P to K, red from K to HS, and green over the last 5 before F.
    // The loop leaves the green one out in summer.
    const struct
    {
        float from;
        float to;
        uint32_t colour;
    } zones[3] = {{static_cast<float>(m_hill.GetP()), static_cast<float>(m_hill.GetK()), 0xFF000093u},
                  {static_cast<float>(m_hill.GetK()), static_cast<float>(m_hill.GetHs()), 0xFF930000u},
                  {m_hill.GetF() - 5.0f, m_hill.GetF(), 0xFF007800u}};
    for (uint32_t zone = 0; zone < (IsWinter() ? 3u : 2u); ++zone)
    {
        BuildBannerStrip(zones[zone].from, zones[zone].to, -1.0f, 0.0f, u"left", u"left", zones[zone].colour,
                         false);
        BuildBannerStrip(zones[zone].from, zones[zone].to, 0.0f, 1.0f, u"right", u"right", zones[zone].colour,
                         false);
    }
}

void CMHillModel::BuildBannerStrip(float d1, float d2, float z1, float z2, const std::u16string& refz1,
                                   const std::u16string& refz2, uint32_t colour, bool grass)
{
    CMModelBatch* batch =
        grass
            ? AddLightMappedBatch(nullptr, u"Textures\\rock.png", u"Textures\\grass.png",
                                  u"Materials\\rock.xml")
            : AddSingleTextureBatch(nullptr,
                                    IsSummer() ? u"Textures\\zone-summer.png" : u"Textures\\zone-winter.png",
                                    IsSummer() ? u"Materials\\plastic.xml" : kSnowMaterial);
    if (grass)
        batch->SetMultiTextureMode(0);
    // The strip lies at the same height as the landing surface, which has order 1. The later order
    // and the depth bias let it show on top of that surface, and it leaves the depth buffer
    // unchanged.
    batch->SetOrder(2);
    batch->SetZBias(2.0f);
    batch->SetZWrite(false);
    // A reference that yields no side profile adds 0 below, so z1 or z2 then counts from the
    // hill's axis.
    const CMHillProfile* side1 = m_hill.GetSideProfile(refz1);
    const CMHillProfile* side2 = m_hill.GetSideProfile(refz2);
    // The stations run with rising x and d1 is handed on as their starting distance, so the
    // smaller distance has to come first.
    if (d1 > d2)
        std::swap(d1, d2);
    const CMHillProfile* top = m_hill.GetLandingProfile();
    const float xa = top->GetXAtDistance(0.0f, d1);
    const float xb = top->GetXAtDistance(0.0f, d2);
    // Both ends plus the profile's stations between them, so that the strip bends where the
    // surface under it does. They must be in order before use, since the faces below join each
    // station to the next.
    std::vector<float> stations{xa, xb};
    MergeProfileStations(stations, xa, xb, top);
    SortStations(stations);
    ForEachStation(stations, *top, d1,
                   [&](uint32_t r, const CMVector2& point, float s)
                   {
                       const float zb = z2 + (side2 != nullptr ? side2->GetY(point.x) : 0.0f);
                       const float za = z1 + (side1 != nullptr ? side1->GetY(point.x) : 0.0f);
                       for (uint32_t k = 0; k < 2; ++k)
                       {
                           // Vertex 2r stands on the z2 edge and 2r + 1 on the z1 edge; the faces
                           // below rely on this numbering.
                           const float z = k == 0 ? zb : za;
                           CMModelVertex* vertex =
                               AddVertex(*batch, 2 * r + k, CMVector3(point.x, point.y, z));
                           if (grass)
                               SetGroundVertex(*vertex);
                           else
                           {
                               vertex->SetTexCoord(0, s * 0.1f, z * 0.1f);
                               vertex->SetColor(0, colour);
                           }
                       }
                   });
    // Written as r + 1 < size so that an empty list cannot wrap below zero; n stations give n - 1
    // quads.
    for (uint32_t r = 0; r + 1 < stations.size(); ++r)
    {
        const uint32_t a = 2 * r;
        batch->AddFace(a, a + 2, a + 1);
        batch->AddFace(a + 1, a + 2, a + 3);
    }
}
