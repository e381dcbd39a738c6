/*
 * Turns the hill's railing records into meshes in a scenery model. For a railing it gathers the x
 * stations where its shape can bend, works out a cross-section at each, adds two vertices per
 * section to the batch of every long face the railing has, then links neighbouring stations with
 * triangles; end caps get batches of their own. Profiles, batches and the side sign must be set
 * before the first section, and the running texture lengths carry over between stations, so a
 * builder serves one railing and one Build call.
 */
#include "hill/scenery/railing_builder.h"

#include <cmath>
#include <vector>

#include "core/text_conversion.h"
#include "hill/hill.h"
#include "hill/hill_geometry.h"
#include "hill/scenery/render_variant.h"
#include "hill/scenery/scenery_model.h"

namespace
{

// One cross-section of a railing.
struct Section
{
    // The y member of these two plan points holds z, which is why the corner methods pass near.y
    // and far.y as the third coordinate.
    CMVector2 near; // (x, z)
    CMVector2 far;
    // Heights of the top (t) and bottom (b) edge at the near (n) and far (f) point, before the
    // offsets below are added.
    float tn = 0.0f;
    float tf = 0.0f;
    float bn = 0.0f;
    float bf = 0.0f;
    // Edge normals already scaled by N1 and N2. They lie in the x-y plane, so on a sloping profile
    // they move a corner in x as well as in y.
    CMVector2 nt;
    CMVector2 nb;
    // Extra height of the top (g) and of the bottom (r); constant along a plain railing, ramped
    // along a guard.
    float g = 0.0f;
    float r = 0.0f;

    CMVector3 NearBottom() const { return CMVector3(near.x + nb.x, bn + nb.y + r, near.y); }
    CMVector3 NearTop() const { return CMVector3(near.x + nt.x, tn + nt.y + g, near.y); }
    CMVector3 FarBottom() const { return CMVector3(far.x + nb.x, bf + nb.y + r, far.y); }
    CMVector3 FarTop() const { return CMVector3(far.x + nt.x, tf + nt.y + g, far.y); }
};

// Without a reference profile the height is 0, so texture v is then measured from y = 0.
float ProfileHeight(const CMHillProfile* profile, float x)
{
    return profile != nullptr ? profile->GetY(x) : 0.0f;
}

class RailingBuilder
{
    // The face materials of a railing by number (1 left, 2 right, 3 top, 4
    // bottom, 5 rear cap, 6 front cap).
    enum Face : uint32_t
    {
        // Indices into m_batches, one less than the material number, hence NewBatch(face + 1) in
        // Build.
        kLeft = 0,
        kRight = 1,
        kTop = 2,
        kBottom = 3,
    };

public:
    RailingBuilder(CMSceneryModel& model, const CMHill& hill, const CMHillRailing& railing)
        : m_model(model), m_hill(hill), m_railing(railing),
          m_variant(GetRenderVariant(railing.GetRenderingType(), false)), m_un(railing.GetX1()),
          m_uf(railing.GetX1())
    {
    }

    void Build()
    {
        const CMHillRailing& r = m_railing;
        // These pointers may be null. Edge then falls back to the terrain or to the record's own
        // heights, and MakeSection to the straight line between the end points.
        m_top = m_hill.GetProfile(r.GetTRefY(), true);
        m_bottom = m_hill.GetProfile(r.GetBRefY(), true);
        m_side = m_hill.GetProfile(r.GetRefZ(), true);
        for (uint32_t number : {1u, 2u, 5u, 6u})
            m_textureRef[number] = m_hill.GetProfile(r.GetMaterial(number).GetTextureRefY(), true);
        m_topOnTerrain = r.GetTRefY() == u"terrain";
        m_bottomOnTerrain = r.GetBRefY() == u"terrain";

        const bool faces[4] = {r.HasLeft(), r.HasRight(), r.HasTop(), r.HasBottom()};
        for (uint32_t face = 0; face < 4; ++face)
        {
            if (faces[face])
                m_batches[face] = NewBatch(face + 1);
        }

        // Without a side profile the sign is 0, which AddFaceVertices treats like a negative one.
        m_sign = m_side != nullptr ? m_side->GetSide() : 0.0f;
        const float dx = r.GetX2() - r.GetX1();
        const float dz = r.GetZ2() - r.GetZ1();
        // The plan direction turned by a quarter: a railing from (0, 0) to (10, 0) gets (0, 1), so
        // its near edge lies at z - W/2 and its far edge at z + W/2.
        m_normal = CMVector2(-dz, dx).Normalized();
        m_slope = m_hill.GetInrunProfile()->GetExactSlope(r.GetX1());
        // A guard ramp rises along the inrun's slope; without one it never
        // reaches its height.
        m_guard = r.IsGuard() && m_slope != 0.0f && std::isfinite(m_slope);

        const std::vector<float> stations = Stations();
        Section previous;
        for (uint32_t i = 0; i < stations.size(); ++i)
        {
            const Section section = MakeSection(stations[i], i);
            if (i > 0)
            {
                // The lengths must grow before the vertices of this station are added, since these
                // use them as u. The sides measure along their own edge in plan, the bottom along
                // x and its mean height.
                m_un += (section.near - previous.near).Length();
                m_uf += (section.far - previous.far).Length();
                m_ub += (CMVector2(stations[i], (section.bn + section.bf) / 2.0f) -
                         CMVector2(stations[i - 1], (previous.bn + previous.bf) / 2.0f))
                            .Length();
            }
            AddFaceVertices(section, i);
            AddCap(section, stations[i], i);
            previous = section;
        }
        AddStripTriangles(static_cast<uint32_t>(stations.size()));
    }

private:
    // Caps call this too, but their batch is not kept in m_batches, so the strip triangles never
    // reach it and the cap's ids 1 to 4 cannot clash with strip ids.
    CMModelBatch* NewBatch(uint32_t number)
    {
        CMModelBatch* batch =
            m_model.AddLightMappedBatch(nullptr, m_railing.GetMaterial(number), kSoftLightMap);
        m_variant.Apply(*batch, m_railing.GetZBias());
        return batch;
    }

    std::vector<float> Stations() const
    {
        const CMHillRailing& r = m_railing;
        const float x1 = r.GetX1();
        const float x2 = r.GetX2();
        std::vector<float> stations{x1, x2};
        for (const CMHillProfile* profile :
             {m_top, m_bottom, m_side, m_textureRef[1], m_textureRef[2], m_textureRef[5], m_textureRef[6]})
            MergeProfileStations(stations, x1, x2, profile);
        if (m_guard)
        {
            // The ramp bends at these two places: xa is where the top reaches its full height H,
            // xb where the bottom starts to rise. With slope -0.5, H = 1 and H2 = 0.2 they lie 2 m
            // and 1.6 m beyond x1.
            const float xa = x1 - r.GetH() / m_slope;
            const float xb = x1 - (r.GetH() - r.GetH2()) / m_slope;
            for (float x : {xa, xa, xb, xb})
                AddStation(stations, x);
        }
        // A terrain edge has no profile to supply stations, so regular ones let it follow the
        // ground: from 0 to 10 they are 3, 6 and 9.
        if (m_topOnTerrain || m_bottomOnTerrain)
        {
            // Every 3 m, counted rather than summed so that a far x still ends.
            for (uint32_t k = 1;; ++k)
            {
                const float x = x1 + 3.0f * static_cast<float>(k);
                if (!(x < x2))
                    break;
                AddStation(stations, x);
            }
        }
        // Build measures lengths and joins triangles between neighbours in this list, so it has to
        // be in order.
        SortStations(stations);
        return stations;
    }

    Section MakeSection(float x, uint32_t i) const
    {
        const CMHillRailing& r = m_railing;
        Section section;
        float e = 0.0f;
        if (m_side != nullptr)
        {
            // Both edges are offset against the sign of the side: with sign 1, D = 0.5 and W = 0.2
            // the offsets are -0.5 and -0.7. The record's z and y values are not used here, and e
            // stays 0.
            section.near = m_side->GetOffsetPoint(x, -m_sign * r.GetD());
            section.far = m_side->GetOffsetPoint(x, -m_sign * (r.GetD() + r.GetW()));
        }
        else
        {
            CMVector2 v;
            if (r.GetX1() == r.GetX2())
            {
                // Across the hill: the start values at the first station,
                // the end values at every later one.
                v = i == 0 ? CMVector2(r.GetX1(), r.GetZ1()) : CMVector2(r.GetX2(), r.GetZ2());
                e = i == 0 ? r.GetY1() : r.GetY2();
            }
            else
            {
                // The fraction of the way along the railing. Division by zero is excluded by the
                // branch above. With x1 = 0, x2 = 20, y1 = 1 and y2 = 3, x = 5 gives t = 0.25 and
                // e = 1.5.
                const float t = (x - r.GetX1()) / (r.GetX2() - r.GetX1());
                v = CMVector2(r.GetX1(), r.GetZ1()) +
                    CMVector2(r.GetX2() - r.GetX1(), r.GetZ2() - r.GetZ1()) * t;
                e = r.GetY1() + t * (r.GetY2() - r.GetY1());
            }
            section.near = v - m_normal * (r.GetW() / 2.0f);
            section.far = v + m_normal * (r.GetW() / 2.0f);
        }
        // Edge reads the near and far points, so they must be set by now.
        Edge(m_top, m_topOnTerrain, section, e, section.tn, section.tf, section.nt);
        section.nt *= r.GetN1();
        Edge(m_bottom, m_bottomOnTerrain, section, e, section.bn, section.bf, section.nb);
        section.nb *= r.GetN2();
        if (m_guard)
        {
            // The top climbs from 0 at x1 to H. The bottom stays at 0 until the top is H - H2
            // above it, then climbs along: with H = 1 and H2 = 0.2, g = 0.5 gives r = 0 and g =
            // 0.9 gives r = 0.1. A negative H2 holds from the start.
            section.g = Clamp(0.0f, r.GetH(), -(x - r.GetX1()) * m_slope);
            section.r = Max(Min(0.0f, r.GetH2()), r.GetH2() - r.GetH() + section.g);
        }
        else
        {
            section.g = r.GetH();
            section.r = r.GetH2();
        }
        return section;
    }

    // The heights of one edge (top or bottom) at the near and far points and
    // the normal its offset follows.
    void Edge(const CMHillProfile* profile, bool onTerrain, const Section& section, float e, float& nearY,
              float& farY, CMVector2& normal) const
    {
        // Straight up unless a profile is found, so on terrain or at fixed heights N1 and N2 are
        // plain lifts.
        normal = CMVector2(0.0f, 1.0f);
        if (profile != nullptr)
        {
            nearY = profile->GetY(section.near.x) + e;
            farY = profile->GetY(section.far.x) + e;
            // One normal, taken at the near point, serves both points, which keeps the offset of
            // the two corners parallel.
            normal = profile->GetExactNormalLeft(section.near.x);
        }
        else if (onTerrain)
        {
            nearY = m_hill.GetTerrainHeight(section.near.x, section.near.y) + e;
            farY = m_hill.GetTerrainHeight(section.far.x, section.far.y) + e;
        }
        else
        {
            nearY = e;
            farY = e;
        }
    }

    void SetVertex(CMModelBatch& batch, uint32_t id, const CMVector3& position, float u0, float v0, float u1,
                   float v1, uint32_t colour)
    {
        CMModelVertex* vertex = m_model.AddVertex(batch, id, position);
        vertex->SetColor(0, colour);
        vertex->SetTexCoord(0, u0, v0);
        vertex->SetTexCoord(1, u1, v1);
    }

    // A side face's vertex: v rotated by the material's angle and scaled.
    void SetSideVertex(CMModelBatch& batch, uint32_t id, const CMVector3& position, float u, float v,
                       float lightV, const CMHillMaterial& material)
    {
        // Angle and scale affect the first coordinate pair alone; the second keeps its fixed 0.03
        // per metre, so u = 10 gives 0.3 whatever the material.
        const float a = material.GetAngle();
        const float c = material.GetScale();
        const float ca = std::cos(a);
        const float sa = std::sin(a);
        SetVertex(batch, id, position, c * (u * ca - v * sa), c * (u * sa + v * ca), 0.03f * u,
                  0.03f * lightV, m_variant.Colour(material.GetColour()));
    }

    void AddFaceVertices(const Section& s, uint32_t i)
    {
        const CMHillRailing& r = m_railing;
        // The sign of the side decides on which side of near the far edge lies. Swapping the two
        // ids along with it keeps the faces turned the right way, because AddStripTriangles uses a
        // fixed vertex order.
        const uint32_t a = m_sign > 0.0f ? 2 * i : 2 * i + 1;
        const uint32_t b = m_sign > 0.0f ? 2 * i + 1 : 2 * i;
        const float o1 = r.GetN1();
        const float o2 = r.GetN2();
        // The left face runs along the near edge, the right one along the far edge.
        const auto side = [&](CMModelBatch& batch, uint32_t number, float x, float top, float bottom, float u,
                              const CMVector3& lower, const CMVector3& upper)
        {
            const CMHillMaterial& material = r.GetMaterial(number);
            const float ref = ProfileHeight(m_textureRef[number], x);
            // With Pt set, v is 0 at the top edge and the face's height at the bottom; otherwise
            // it is the distance below the reference profile. With the reference at 100 and edges
            // at 99 and 98, v is 1 and 2. The second pair uses the reference in both cases.
            const float vb = material.GetPt() ? top - bottom + s.g - s.r + o1 - o2 : ref - bottom - s.r;
            const float vt = material.GetPt() ? 0.0f : ref - top - s.g;
            SetSideVertex(batch, a, lower, u, vb, ref - bottom - s.r, material);
            SetSideVertex(batch, b, upper, u, vt, ref - top - s.g, material);
        };
        if (CMModelBatch* batch = m_batches[kLeft])
            side(*batch, 1, s.near.x, s.tn, s.bn, m_un, s.NearBottom(), s.NearTop());
        if (CMModelBatch* batch = m_batches[kRight])
            side(*batch, 2, s.far.x, s.tf, s.bf, m_uf, s.FarBottom(), s.FarTop());
        if (CMModelBatch* batch = m_batches[kTop])
        {
            const CMHillMaterial& material = r.GetMaterial(3);
            const float c = material.GetScale();
            const uint32_t colour = m_variant.Colour(material.GetColour());
            // The top is textured by plan position, so its pattern does not depend on the running
            // lengths.
            SetVertex(*batch, a, s.FarTop(), s.far.x * c, s.far.y * c, 0.03f * s.far.x, 0.03f * s.far.y,
                      colour);
            SetVertex(*batch, b, s.NearTop(), s.near.x * c, s.near.y * c, 0.03f * s.near.x, 0.03f * s.near.y,
                      colour);
        }
        if (CMModelBatch* batch = m_batches[kBottom])
        {
            const CMHillMaterial& material = r.GetMaterial(4);
            const float c = material.GetScale();
            const uint32_t colour = m_variant.Colour(material.GetColour());
            // Near comes first here and far second, the reverse of the top, so that the same
            // triangle order faces down.
            SetVertex(*batch, a, s.NearBottom(), m_ub * c, 0.0f, 0.03f * m_ub, 0.03f * s.near.y, colour);
            SetVertex(*batch, b, s.FarBottom(), m_ub * c, r.GetW() * c, 0.03f * m_ub, 0.03f * s.far.y,
                      colour);
        }
    }

    void AddCap(const Section& s, float x, uint32_t i)
    {
        const CMHillRailing& r = m_railing;
        const float x1 = r.GetX1();
        const float x2 = r.GetX2();
        // Exact comparison works because Stations starts its list with x1 and x2 themselves.
        if (!((x == x1 && r.HasRear()) || (x == x2 && r.HasFront())))
            return;
        const uint32_t number = x == x1 ? 5 : 6;
        const CMHillMaterial& material = r.GetMaterial(number);
        CMModelBatch* batch = NewBatch(number);
        const CMHillProfile* reference = m_textureRef[number];
        const float cn = ProfileHeight(reference, s.near.x);
        const float cf = ProfileHeight(reference, s.far.x);
        const float c = material.GetScale();
        const bool pt = material.GetPt();
        const float rise = s.g - s.r + r.GetN1() - r.GetN2();
        const uint32_t colour = m_variant.Colour(material.GetColour());
        const struct
        {
            CMVector3 position;
            float z;
            float ptV;
            float clearV;
        } corners[4] = {{s.NearBottom(), s.near.y, rise, cn - s.bn - s.r},
                        {s.NearTop(), s.near.y, 0.0f, cn - s.tn - s.g},
                        {s.FarBottom(), s.far.y, rise, cf - s.bf - s.r},
                        {s.FarTop(), s.far.y, 0.0f, cf - s.tf - s.g}};
        // Ids run near bottom, near top, far bottom, far top; the face lists below rely on this
        // order.
        for (uint32_t id = 1; id <= 4; ++id)
        {
            const auto& corner = corners[id - 1];
            const float v = pt ? corner.ptV : corner.clearV;
            SetVertex(*batch, id, corner.position, corner.z * c, v * c, 0.03f * corner.z,
                      0.03f * corner.clearV, colour);
        }
        const bool noSide = m_side == nullptr;
        const bool across = x1 == x2;
        // The two ends look in opposite directions and the sign mirrors near and far, so each case
        // picks one of two opposite windings. With a negative sign, or no side profile, the rear
        // takes this one and the front the other. Across the hill x cannot tell the ends apart, so
        // the station number does.
        if ((x == x1 && m_sign < 0.0f) || (x == x2 && m_sign > 0.0f) || (x == x1 && !across && noSide) ||
            (across && i == 0))
        {
            batch->AddFace(1, 3, 2);
            batch->AddFace(3, 4, 2);
        }
        if ((x == x1 && m_sign > 0.0f) || (x == x2 && m_sign < 0.0f) || (x == x2 && !across && noSide) ||
            (across && i == 1))
        {
            batch->AddFace(1, 2, 3);
            batch->AddFace(3, 2, 4);
        }
    }

    void AddStripTriangles(uint32_t stations)
    {
        // Written as k + 1 < stations so that a count of 0 does not wrap round.
        for (uint32_t k = 0; k + 1 < stations; ++k)
        {
            const uint32_t j = 2 * k;
            if (CMModelBatch* batch = m_batches[kLeft])
            {
                // Both side faces store the lower and upper points under the same ids but look in
                // opposite directions, so the left one needs the reverse order. For k = 1 it gets
                // (2, 4, 3) and (3, 4, 5), the others (2, 3, 4) and (3, 5, 4).
                batch->AddFace(j, j + 2, j + 1);
                batch->AddFace(j + 1, j + 2, j + 3);
            }
            for (uint32_t face : {kRight, kTop, kBottom})
            {
                if (CMModelBatch* batch = m_batches[face])
                {
                    batch->AddFace(j, j + 1, j + 2);
                    batch->AddFace(j + 1, j + 3, j + 2);
                }
            }
        }
    }

    // References to the caller's objects, which must outlive the builder.
    CMSceneryModel& m_model;
    const CMHill& m_hill;
    const CMHillRailing& m_railing;
    const CMRenderVariant& m_variant;
    const CMHillProfile* m_top = nullptr;
    const CMHillProfile* m_bottom = nullptr;
    const CMHillProfile* m_side = nullptr;
    // By material number; 1, 2, 5 and 6 are used.
    const CMHillProfile* m_textureRef[7] = {};
    bool m_topOnTerrain = false;
    bool m_bottomOnTerrain = false;
    // Null for a face the railing does not have; the vertex and triangle steps skip it.
    CMModelBatch* m_batches[4] = {};
    float m_sign = 0.0f;
    CMVector2 m_normal;
    float m_slope = 0.0f;
    bool m_guard = false;
    // Running texture lengths: near and far edges from x1, the bottom from 0.
    float m_un;
    float m_uf;
    float m_ub = 0.0f;
};

} // namespace

// Adds the railings whose rendering type belongs to the model being built, as chosen by
// blendModel. A fresh builder per railing starts the texture lengths and batches anew.
void BuildRailingRecords(CMSceneryModel& model, const CMHill& hill, bool blendModel)
{
    for (uint32_t i = 0; i < hill.GetRailingCount(); ++i)
    {
        const CMHillRailing& railing = hill.GetRailing(i);
        if (!TakesRenderingType(railing.GetRenderingType(), blendModel))
            continue;
        RailingBuilder(model, hill, railing).Build();
    }
}
