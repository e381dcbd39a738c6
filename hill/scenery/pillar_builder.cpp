/*
 * Turns the pillar records of a hill into mesh faces: up to four long sides and two end caps,
 * repeated at a fixed step. A builder looks up the reference profiles and makes one batch for each
 * wanted face. Each copy then collects stations along x, computes a cross-section at each and
 * joins neighbouring sections with triangles. The copies share batches and colour, so these have
 * to be ready before the first copy, and a face without a batch is skipped throughout.
 */
#include <cmath>
#include <vector>

#include "hill/hill.h"
#include "hill/hill_geometry.h"
#include "hill/scenery/railing_builder.h"
#include "hill/scenery/render_variant.h"
#include "hill/scenery/scenery_model.h"

namespace
{

// One cross-section of a pillar copy.
struct PillarSection
{
    // The top pair shares one x and the bottom pair another. They can differ within a section,
    // because top and bottom are each shifted along their own profile's normal.
    CMVector3 tl;
    CMVector3 tr;
    CMVector3 bl;
    CMVector3 br;
    // Height of the texture reference profile at this station, or 0 without one; side textures and
    // light maps measure downwards from it.
    float r = 0.0f;
};

class PillarBuilder
{
    // The long faces of a pillar, in the order their batches are made.
    enum Face : uint32_t
    {
        kRight = 0,
        kLeft = 1,
        kBottom = 2,
        kTop = 3,
        kRear = 4,
        kFront = 5,
    };

public:
    PillarBuilder(CMSceneryModel& model, const CMHill& hill, const CMHillPillar& pillar)
        : m_model(model), m_hill(hill), m_pillar(pillar),
          m_variant(GetRenderVariant(pillar.GetRenderingType(), true))
    {
    }

    void Build()
    {
        const CMHillPillar& p = m_pillar;
        m_top = m_hill.GetProfile(p.GetTRefY(), true);
        m_topLeft = m_hill.GetProfile(p.GetTRefLZ(), true);
        m_topRight = m_hill.GetProfile(p.GetTRefRZ(), true);
        m_bottom = m_hill.GetProfile(p.GetBRefY(), true);
        m_bottomLeft = m_hill.GetProfile(p.GetBRefLZ(), true);
        m_bottomRight = m_hill.GetProfile(p.GetBRefRZ(), true);
        m_textureRef = m_hill.GetProfile(p.GetMaterial().GetTextureRefY(), true);
        // Terrain is recognised by its id. MakeSection asks for the profile first, so this flag
        // counts only when the lookup found none.
        m_topOnTerrain = p.GetTRefY() == u"terrain";
        m_bottomOnTerrain = p.GetBRefY() == u"terrain";

        const bool faces[6] = {p.HasRight(), p.HasLeft(), p.HasBottom(),
                               p.HasTop(),   p.HasRear(), p.HasFront()};
        bool any = false;
        // An unwanted face leaves its entry in m_batches null, which is what the later steps test
        // before they add vertices or triangles.
        for (uint32_t face = 0; face < 6; ++face)
        {
            if (!faces[face])
                continue;
            CMModelBatch* batch = m_model.AddLightMappedBatch(nullptr, p.GetMaterial(), kSoftLightMap);
            m_variant.Apply(*batch, p.GetZBias());
            m_batches[face] = batch;
            any = true;
        }
        // Copies without a face would build nothing, however many.
        if (!any)
            return;
        m_colour = OpaqueColour(p.GetMaterial().GetColour());
        for (int32_t j = 0; j < p.GetCount(); ++j)
            BuildCopy(static_cast<float>(j));
    }

private:
    // Builds one copy, shifted by j steps: with x1 = 10 and a step of 5, copy 2 starts at 20. Each
    // copy gets its own stations, since the profiles may bend elsewhere under it.
    void BuildCopy(float j)
    {
        const CMHillPillar& p = m_pillar;
        const float x1 = p.GetX1() + j * p.GetStep();
        const float x2 = p.GetX2() + j * p.GetStep();
        // The copies share batches, so vertex ids count on from what earlier copies left. The
        // counts have to be taken before this copy adds its first vertex.
        uint32_t bases[6];
        for (uint32_t face = 0; face < 6; ++face)
            bases[face] = m_batches[face] != nullptr ? m_batches[face]->GetVertexCount() : 0;

        std::vector<float> stations{x1, x2};
        for (const CMHillProfile* profile :
             {m_top, m_topLeft, m_topRight, m_bottom, m_bottomLeft, m_bottomRight, m_textureRef})
            MergeProfileStations(stations, x1, x2, profile);
        const CMHillTerrain* terrain = m_hill.GetTerrain();
        if ((m_topOnTerrain || m_bottomOnTerrain) && terrain != nullptr)
        {
            // On the terrain's own grid lines, counted from the first at or
            // after x1 so that a far x still ends.
            const float a = terrain->GetStepX();
            // Grid lines are counted from the start of the landing profile. With that at 0, a grid
            // step of 5 and x1 = 12, first is 3 and the stations are 15, 20 and so on, short of
            // x2.
            const float x0 = m_hill.GetLandingProfileStartX();
            const float first = std::ceil((x1 - x0) / a);
            for (uint32_t k = 0;; ++k)
            {
                const float x = (first + static_cast<float>(k)) * a + x0;
                if (!(x < x2))
                    break;
                AddStation(stations, x);
            }
        }
        // The running lengths and the triangles below link each station to the one before it, so
        // the order along x matters.
        SortStations(stations);

        // Texture lengths that grow from station to station. ut and ub average the left and right
        // edges, ul and ur follow the top edges in space, and ulp and urp add only the horizontal
        // part. The last two start at x1, so on a straight pillar along x they equal x: from 20, a
        // station at 23 has 23.
        float ut = 0.0f;
        float ub = 0.0f;
        float ul = 0.0f;
        float ur = 0.0f;
        float ulp = x1;
        float urp = x1;
        bool frontBuilt = false;
        PillarSection previous;
        for (uint32_t i = 0; i < stations.size(); ++i)
        {
            const PillarSection s = MakeSection(stations[i], x1, x2);
            if (i > 0)
            {
                const auto planar = [](const CMVector3& a, const CMVector3& b)
                { return std::hypot(a.x - b.x, a.y - b.y); };
                const auto ground = [](const CMVector3& a, const CMVector3& b)
                { return std::hypot(a.x - b.x, a.z - b.z); };
                ut += (planar(s.tl, previous.tl) + planar(s.tr, previous.tr)) / 2.0f;
                ub += (planar(s.bl, previous.bl) + planar(s.br, previous.br)) / 2.0f;
                ul += (s.tl - previous.tl).Length();
                ur += (s.tr - previous.tr).Length();
                ulp += ground(s.tl, previous.tl);
                urp += ground(s.tr, previous.tr);
            }
            previous = s;
            const float c = m_pillar.GetMaterial().GetScale();
            const bool pt = m_pillar.GetMaterial().GetPt();
            // With pt set, side textures start at the pillar's own top edge; otherwise they hang
            // from the reference height. For r = 10, a top at 8 and a bottom at 3, v is 0 and 5
            // with pt, 2 and 7 without. The material scale applies to the first texture set only.
            const auto put = [&](uint32_t face, uint32_t id, const CMVector3& position, float u0, float v0,
                                 float u1, float v1)
            {
                CMModelVertex* vertex = m_model.AddVertex(*m_batches[face], bases[face] + id, position);
                vertex->SetColor(0, m_colour);
                vertex->SetTexCoord(0, u0 * c, v0 * c);
                vertex->SetTexCoord(1, u1, v1);
            };
            const uint32_t a = 2 * i;
            if (m_batches[kRight] != nullptr)
            {
                put(kRight, a, s.tr, pt ? ur : urp, pt ? 0.0f : s.r - s.tr.y, 0.03f * urp,
                    0.03f * (s.r - s.tr.y));
                put(kRight, a + 1, s.br, pt ? ur : urp, pt ? s.tr.y - s.br.y : s.r - s.br.y, 0.03f * urp,
                    0.03f * (s.r - s.br.y));
            }
            if (m_batches[kLeft] != nullptr)
            {
                put(kLeft, a, s.tl, pt ? ul : ulp, pt ? 0.0f : s.r - s.tl.y, 0.03f * ulp,
                    0.03f * (s.r - s.tl.y));
                put(kLeft, a + 1, s.bl, pt ? ul : ulp, pt ? s.tl.y - s.bl.y : s.r - s.bl.y, 0.03f * ulp,
                    0.03f * (s.r - s.bl.y));
            }
            if (m_batches[kBottom] != nullptr)
            {
                put(kBottom, a, s.br, s.br.z, ub, 0.03f * s.br.x, 0.03f * s.br.z);
                put(kBottom, a + 1, s.bl, s.bl.z, ub, 0.03f * s.bl.x, 0.03f * s.bl.z);
            }
            if (m_batches[kTop] != nullptr)
            {
                put(kTop, a, s.tr, s.tr.z, ut, 0.03f * s.tr.x, 0.03f * s.tr.z);
                put(kTop, a + 1, s.tl, s.tl.z, ut, 0.03f * s.tl.x, 0.03f * s.tl.z);
            }
            if (i == 0 && m_batches[kRear] != nullptr)
                AddCap(kRear, bases[kRear], s, pt, c);
            // Once per copy, though several stations may sit on x2.
            if (!frontBuilt && stations[i] == x2 && m_batches[kFront] != nullptr)
            {
                AddCap(kFront, bases[kFront], s, pt, c);
                frontBuilt = true;
            }
        }
        const auto count = static_cast<uint32_t>(stations.size());
        // Each pair of stations makes one quad from vertices j2 and j2 + 1 here and j2 + 2 and j2
        // + 3 at the next. Writing k + 1 < count avoids an unsigned wrap on an empty list.
        for (uint32_t k = 0; k + 1 < count; ++k)
        {
            const uint32_t j2 = 2 * k;
            for (uint32_t face : {kRight, kBottom})
            {
                if (CMModelBatch* batch = m_batches[face])
                {
                    batch->AddFace(bases[face] + j2, bases[face] + j2 + 2, bases[face] + j2 + 1);
                    batch->AddFace(bases[face] + j2 + 1, bases[face] + j2 + 2, bases[face] + j2 + 3);
                }
            }
            // Left and top look the opposite way from right and bottom, so their triangles are
            // wound in reverse.
            for (uint32_t face : {kLeft, kTop})
            {
                if (CMModelBatch* batch = m_batches[face])
                {
                    batch->AddFace(bases[face] + j2, bases[face] + j2 + 1, bases[face] + j2 + 2);
                    batch->AddFace(bases[face] + j2 + 1, bases[face] + j2 + 3, bases[face] + j2 + 2);
                }
            }
        }
    }

    // Computes the four corners at x. Offsets are blended between the pillar's ends, so 2 and 4
    // give 3 halfway, and the reference heights are added. The z values come first because the
    // terrain height is sampled at them.
    PillarSection MakeSection(float x, float x1, float x2) const
    {
        const CMHillPillar& p = m_pillar;
        // A pillar without length has no slope between its ends: the values
        // at x1 hold everywhere.
        const float t = x2 != x1 ? (x - x1) / (x2 - x1) : 0.0f;
        const auto lerp = [t](float a, float b) { return a + t * (b - a); };
        const auto side = [x](const CMHillProfile* profile)
        { return profile != nullptr ? profile->GetY(x) : 0.0f; };
        const float ztl = lerp(p.GetTlz1(), p.GetTlz2()) + side(m_topLeft);
        const float ztr = lerp(p.GetTrz1(), p.GetTrz2()) + side(m_topRight);
        const float zbl = lerp(p.GetBlz1(), p.GetBlz2()) + side(m_bottomLeft);
        const float zbr = lerp(p.GetBrz1(), p.GetBrz2()) + side(m_bottomRight);
        float ytl = lerp(p.GetTly1(), p.GetTly2());
        float ytr = lerp(p.GetTry1(), p.GetTry2());
        float ybl = lerp(p.GetBly1(), p.GetBly2());
        float ybr = lerp(p.GetBry1(), p.GetBry2());
        // Straight up is the default, so without a profile the NTop and NBottom offsets are purely
        // vertical.
        CMVector2 nt(0.0f, 1.0f);
        CMVector2 nb(0.0f, 1.0f);
        if (m_top != nullptr)
        {
            const float y = m_top->GetY(x);
            ytl += y;
            ytr += y;
            nt = m_top->GetExactNormalLeft(x);
        }
        else if (m_topOnTerrain)
        {
            ytl += m_hill.GetTerrainHeight(x, ztl);
            ytr += m_hill.GetTerrainHeight(x, ztr);
        }
        if (m_bottom != nullptr)
        {
            const float y = m_bottom->GetY(x);
            ybl += y;
            ybr += y;
            nb = m_bottom->GetExactNormalLeft(x);
        }
        else if (m_bottomOnTerrain)
        {
            ybl += m_hill.GetTerrainHeight(x, zbl);
            ybr += m_hill.GetTerrainHeight(x, zbr);
        }
        PillarSection s;
        s.r = m_textureRef != nullptr ? m_textureRef->GetY(x) : 0.0f;
        // The shift follows the profile's normal: an offset of 0.5 along (0.6, 0.8) moves the top
        // by 0.3 in x and 0.4 in y. z keeps its value from the unshifted x.
        const float xt = x + nt.x * p.GetNTop();
        const float xb = x + nb.x * p.GetNBottom();
        ytl += nt.y * p.GetNTop();
        ytr += nt.y * p.GetNTop();
        ybl += nb.y * p.GetNBottom();
        ybr += nb.y * p.GetNBottom();
        s.tl = CMVector3(xt, ytl, ztl);
        s.tr = CMVector3(xt, ytr, ztr);
        s.bl = CMVector3(xb, ybl, zbl);
        s.br = CMVector3(xb, ybr, zbr);
        return s;
    }

    // Closes one end with four vertices of its own, numbered from base + 1. Rear and front have
    // separate batches, so these ids don't meet those of the long faces, which start at base.
    void AddCap(uint32_t face, uint32_t base, const PillarSection& s, bool pt, float c)
    {
        CMModelBatch& batch = *m_batches[face];
        const struct
        {
            const CMVector3* corner;
            float ptV;
        } corners[4] = {{&s.tr, 0.0f}, {&s.tl, 0.0f}, {&s.br, s.tr.y - s.br.y}, {&s.bl, s.tl.y - s.bl.y}};
        for (uint32_t k = 0; k < 4; ++k)
        {
            const CMVector3& p = *corners[k].corner;
            const float clear = s.r - p.y;
            CMModelVertex* vertex = m_model.AddVertex(batch, base + k + 1, p);
            vertex->SetColor(0, m_colour);
            vertex->SetTexCoord(0, p.z * c, (pt ? corners[k].ptV : clear) * c);
            vertex->SetTexCoord(1, 0.03f * p.z, 0.03f * clear);
        }
        // The two caps face opposite ways along the pillar, so their windings are mirrored.
        if (face == kRear)
        {
            batch.AddFace(base + 1, base + 3, base + 2);
            batch.AddFace(base + 3, base + 4, base + 2);
        }
        else
        {
            batch.AddFace(base + 1, base + 2, base + 3);
            batch.AddFace(base + 3, base + 2, base + 4);
        }
    }

    CMSceneryModel& m_model;
    const CMHill& m_hill;
    const CMHillPillar& m_pillar;
    const CMRenderVariant& m_variant;
    const CMHillProfile* m_top = nullptr;
    const CMHillProfile* m_topLeft = nullptr;
    const CMHillProfile* m_topRight = nullptr;
    const CMHillProfile* m_bottom = nullptr;
    const CMHillProfile* m_bottomLeft = nullptr;
    const CMHillProfile* m_bottomRight = nullptr;
    const CMHillProfile* m_textureRef = nullptr;
    bool m_topOnTerrain = false;
    bool m_bottomOnTerrain = false;
    CMModelBatch* m_batches[6] = {};
    uint32_t m_colour = 0;
};

} // namespace

// Builds only the pillars whose rendering type belongs to the model being filled, as chosen by
// blendModel. Each builder lives for one pillar and keeps references to model, hill and record,
// which must outlast its Build call.
void BuildPillarRecords(CMSceneryModel& model, const CMHill& hill, bool blendModel)
{
    for (uint32_t i = 0; i < hill.GetPillarCount(); ++i)
    {
        const CMHillPillar& pillar = hill.GetPillar(i);
        if (TakesRenderingType(pillar.GetRenderingType(), blendModel))
            PillarBuilder(model, hill, pillar).Build();
    }
}
