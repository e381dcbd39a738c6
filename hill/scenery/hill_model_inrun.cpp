// The structures of the inrun: the frame at the table edge with its banner
// and logo, the stairs, the gate number plates and the start gate posts.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/text_conversion.h"
#include "hill/hill.h"
#include "hill/scenery/hill_model.h"

// Turns the hill's stored inrun records and profiles into model batches: a batch is added with its
// texture and material, its vertices get ids, colours and texture coordinates, and faces then
// refer to those ids. The frame and the start gate are built directly, while stairs and gate
// numbers loop over records and pass the index to a record builder. x runs down the hill, y is
// height and z runs across, larger towards the left. Vertex ids belong to their batch, so a face
// can only join vertices added to the same one.
void CMHillModel::BuildFrame()
{
    // The frame stands between x = xe, the last point of the inrun profile, and xf, 0.1 m further
    // down. Heights stack downwards from yt: with ye = 50, By = 0.2 and Bh = 2, yt is 50.2, yu
    // 50.1 and yd 48.1.
    const CMHillFrame& frame = m_hill.GetFrame();
    const CMHillProfile* top = m_hill.GetInrunProfile();
    const float xe = top->GetLastX();
    const float ye = top->GetExactY(xe);
    const float xf = xe + 0.1f;
    const float yt = ye + frame.GetBy();
    const float yu = yt - 0.1f;
    const float yd = yu - frame.GetBh();
    // The side edges are read at xe shifted by their own offsets, although the vertices themselves
    // stand at xe or xf.
    const float zr = m_hill.GetInrunRightProfile()->GetExactY(xe + frame.GetBdrz());
    const float zl = m_hill.GetInrunLeftProfile()->GetExactY(xe + frame.GetBdlz());
    // Divides the cap's texture coordinates: one repeat covers 10 m with snow and 1 m without.
    const float a = m_snowiness > 0.0f ? 10.0f : 1.0f;

    // The cap from the top of the face forward and down by 0.1 m.
    const bool snowed = m_snowiness != 0.0f;
    const CMHillMaterial& capMaterial = frame.GetMaterial(1);
    CMModelBatch* cap =
        snowed ? AddSingleTextureBatch(u"fsnow", kSnowTexture, kSnowMaterial)
               : AddSingleTextureBatch(u"fsnow", capMaterial.GetTexture(), capMaterial.GetMaterial());
    cap->SetZBias(1.0f);
    const uint32_t capColour = snowed ? 0x00FFFFFFu : capMaterial.GetColour();
    // The cap slopes from yt at xe to yu at xf and so closes the top of the block, which has no
    // face of its own there.
    const CMVector3 capCorners[4] = {CMVector3(xf, yu, zr), CMVector3(xe, yt, zr), CMVector3(xe, yt, zl),
                                     CMVector3(xf, yu, zl)};
    for (uint32_t id = 1; id <= 4; ++id)
    {
        const CMVector3& p = capCorners[id - 1];
        CMModelVertex* vertex = AddVertex(*cap, id, p);
        vertex->SetColor(0, capColour);
        vertex->SetTexCoord(0, p.x / a, p.z / a);
    }
    AddQuadFaces(*cap);

    CMModelBatch* banner =
        AddSingleTextureBatch(u"fbanner", u"Textures\\fbanner.png", u"Materials\\banner.xml");
    banner->SetZBias(1.0f);
    const CMVector3 bannerCorners[4] = {CMVector3(xf, yd, zr), CMVector3(xf, yu, zr), CMVector3(xf, yu, zl),
                                        CMVector3(xf, yd, zl)};
    for (uint32_t id = 1; id <= 4; ++id)
    {
        const CMVector3& p = bannerCorners[id - 1];
        AddVertex(*banner, id, p)->SetTexCoord(0, p.z, -p.y);
    }
    AddQuadFaces(*banner);

    // The logo in the middle of the banner, 16:3, from the top 3/16 of its
    // texture; a banner too narrow for it gets one 1 m narrower than itself.
    CMModelBatch* logo =
        AddSingleTextureBatch(u"fbanner-logo", u"Textures\\fbanner-logo.png", u"Materials\\banner.xml");
    // The logo lies in the banner's own plane, so it needs the larger z bias and the later order
    // to show on top.
    logo->SetZBias(2.0f);
    logo->SetBlending(true);
    logo->SetZWrite(false);
    logo->SetOrder(1);
    const float width = zl - zr;
    // An eighth of the banner's height stays free above and below, at most 0.3 m. A 2 m banner
    // gives a margin of 0.25, a logo height of 1.5 and a natural width of 1.5 * 16 / 3 = 8 m.
    const float margin = std::min(frame.GetBh() * 0.125f, 0.3f);
    const float natural = (frame.GetBh() - 2.0f * margin) * 5.3333335f;
    float y0;
    float y1;
    float z0;
    float z1;
    // The natural size is kept only if at least 0.5 m stays free on either side. A natural width
    // of 8 on a 6 m banner shrinks to 5 m by 5 * 0.1875 = 0.9375 m, centred between yd and yu. At
    // a natural width of exactly width - 1 both branches give the same size, so there is no jump.
    if (natural > width - 1.0f)
    {
        const float height = (width - 1.0f) * 0.1875f;
        const float middle = (yd + yu) / 2.0f;
        y0 = middle - height / 2.0f;
        y1 = middle + height / 2.0f;
        z0 = zr + 0.5f;
        z1 = zl - 0.5f;
    }
    else
    {
        y0 = yd + margin;
        y1 = yu - margin;
        const float middle = (zr + zl) / 2.0f;
        z0 = middle - natural / 2.0f;
        z1 = middle + natural / 2.0f;
    }
    const struct
    {
        CMVector3 position;
        float u;
        float v;
    } logoCorners[4] = {{CMVector3(xf, y0, z0), 0.0f, 0.1875f},
                        {CMVector3(xf, y1, z0), 0.0f, 0.0f},
                        {CMVector3(xf, y1, z1), 1.0f, 0.0f},
                        {CMVector3(xf, y0, z1), 1.0f, 0.1875f}};
    for (uint32_t id = 1; id <= 4; ++id)
        AddVertex(*logo, id, logoCorners[id - 1].position)
            ->SetTexCoord(0, logoCorners[id - 1].u, logoCorners[id - 1].v);
    AddQuadFaces(*logo);

    // The block between the table edge and the banner.
    const CMHillMaterial& faceMaterial = frame.GetMaterial(2);
    CMModelBatch* block = AddLightMappedBatch(u"fframe", faceMaterial, kLightMap);
    const bool pt = faceMaterial.GetPt();
    const float q = 0.1f / std::cos(m_hill.GetTakeoffAngle());
    const float at = std::atan(m_hill.GetTakeoffAngle());
    // Ids 1 to 4 form the upright face at xe, 5 to 8 the right side, 9 to 12 the left side and 13
    // to 16 the underside. The eight points appear twice because texture coordinates and colour
    // differ from face to face. The face table below depends on this order.
    const struct
    {
        CMVector3 position;
        CMVector2 plain;
        CMVector2 withPt;
        CMVector2 light;
    } corners[16] = {
        {CMVector3(xe, yt, zr), {zr, yt}, {zr, yt}, {zr, yt}},
        {CMVector3(xe, yd, zr), {zr, yd}, {zr, yd}, {zr, yd}},
        {CMVector3(xe, yd, zl), {zl, yd}, {zl, yd}, {zl, yd}},
        {CMVector3(xe, yt, zl), {zl, yt}, {zl, yt}, {zl, yt}},
        {CMVector3(xe, yt, zr), {xe, yt}, {0.0f, 0.0f}, {xe, yt}},
        {CMVector3(xe, yd, zr), {xe, yd}, {0.0f, yt - yd}, {xe, yd}},
        {CMVector3(xf, yd, zr), {xf, yd}, {q, yt - yd + 0.1f * at}, {xf, yd}},
        {CMVector3(xf, yu, zr), {xf, yu}, {q, 0.1f * (1.0f + at)}, {xf, yu}},
        {CMVector3(xe, yt, zl), {xe, yt}, {0.0f, 0.0f}, {xe, yt}},
        {CMVector3(xe, yd, zl), {xe, yd}, {0.0f, yt - yd}, {xe, yd}},
        {CMVector3(xf, yd, zl), {xf, yd}, {q, yt - yd + 0.1f * at}, {xf, yd}},
        {CMVector3(xf, yu, zl), {xf, yu}, {q, 0.1f * (1.0f + at)}, {xf, yu}},
        {CMVector3(xe, yd, zl), {xe, zl}, {xe, zl}, {xe, zl}},
        {CMVector3(xe, yd, zr), {xe, zr}, {xe, zr}, {xe, zr}},
        {CMVector3(xf, yd, zr), {xf, yd}, {0.1f, 0.0f}, {xf, zr}},
        {CMVector3(xf, yd, zl), {xf, zl}, {xf, zl}, {xf, zl}},
    };
    const uint32_t frontColour = faceMaterial.GetColour();
    // The sides and underside take only their colour from material 3; texture and material stay
    // those of material 2, since one batch holds the whole block.
    const uint32_t sideColour = OpaqueColour(frame.GetMaterial(3).GetColour());
    for (uint32_t id = 1; id <= 16; ++id)
    {
        const auto& corner = corners[id - 1];
        CMModelVertex* vertex = AddVertex(*block, id, corner.position);
        vertex->SetColor(0, id <= 4 ? frontColour : sideColour);
        const CMVector2& uv = pt ? corner.withPt : corner.plain;
        vertex->SetTexCoord(0, uv.x, uv.y);
        vertex->SetTexCoord(1, 0.01f * corner.light.x, 0.01f * corner.light.y);
    }
    // The left side winds its triangles the other way from the right, because the two are mirror
    // images and both must face away from the block. Nothing is built at xf, where the banner
    // stands.
    const uint32_t faces[8][3] = {{1, 2, 3},   {1, 3, 4},   {5, 7, 6},    {5, 8, 7},
                                  {9, 10, 11}, {9, 11, 12}, {13, 14, 15}, {13, 15, 16}};
    for (const auto& face : faces)
        block->AddFace(face[0], face[1], face[2]);
}

void CMHillModel::BuildStairs()
{
    for (uint32_t i = 0; i < m_hill.GetStairsCount(); ++i)
        BuildStairsRecord(i);
}

// Lays one record's steps along the straight line in plan from (X1, Z1) to (X2, Z2). The three
// batches are created before the steps are counted, so a record without steps leaves them empty.
void CMHillModel::BuildStairsRecord(uint32_t index)
{
    const CMHillStairs& stairs = m_hill.GetStairs(index);
    const CMHillMaterial& treadMaterial = stairs.GetFirstMaterial();
    const CMHillMaterial& wallMaterial = stairs.GetSecondMaterial();
    CMModelBatch* treads = AddLightMappedBatch(nullptr, treadMaterial, kSoftLightMap);
    treads->SetOrder(1);
    treads->SetZBias(1.0f);
    CMModelBatch* risers = AddLightMappedBatch(nullptr, wallMaterial, kSoftLightMap);
    risers->SetOrder(1);
    risers->SetZBias(1.0f);
    CMModelBatch* walls = AddLightMappedBatch(nullptr, wallMaterial, kSoftLightMap);
    walls->SetOrder(1);
    const uint32_t treadColour = OpaqueColour(treadMaterial.GetColour());
    const uint32_t wallColour = OpaqueColour(wallMaterial.GetColour());

    // A null profile is allowed and leaves the record's values absolute. Only the height reference
    // can name the terrain instead, and it is used only when no profile was found.
    const CMHillProfile* py = m_hill.GetProfile(stairs.GetRefY(), true);
    const CMHillProfile* pr = m_hill.GetProfile(stairs.GetRefZ1(), true);
    const CMHillProfile* pl = m_hill.GetProfile(stairs.GetRefZ2(), true);
    const bool terrainGround = stairs.GetRefY() == u"terrain";

    const CMVector2 a(stairs.GetX1(), stairs.GetZ1());
    const CMVector2 b(stairs.GetX2(), stairs.GetZ2());
    const float length = (b - a).Length();
    // A step length of 0 or less has no steps (the count would not end).
    const uint32_t n = stairs.GetS() > 0.0f ? SafeCount(length / stairs.GetS() + 0.5f) : 0;
    // The steps are stretched to fill the line exactly: 33 steps on 10 m are 0.303 m each,
    // whatever length was asked for. Leaving at 0 also protects the division by steps below.
    if (n == 0)
        return;
    const auto steps = static_cast<float>(n);
    const CMVector2 e = (b - a) / steps;
    const CMVector2 u = (b - a) / length;
    // A quarter turn of the direction in plan, where the second component is z. For stairs running
    // towards +x it is (0, 1), so the side offsets are then plain z offsets.
    const CMVector2 normal(-u.y, u.x);
    const float stepLength = e.Length();

    // Any difference in z makes the stairs cross the hill. The ground is then read only at the two
    // ends and the steps follow the straight slope between them. Otherwise ya and yb stay bare
    // offsets, and ground and side profiles are added step by step below.
    const bool across = stairs.GetZ1() != stairs.GetZ2();
    float ya = stairs.GetY1();
    float yb = stairs.GetY2();
    if (across)
    {
        if (py != nullptr)
        {
            ya += py->GetY(stairs.GetX1());
            yb += py->GetY(stairs.GetX2());
        }
        else if (terrainGround)
        {
            ya += m_hill.GetTerrainHeight(stairs.GetX1(), stairs.GetZ1());
            yb += m_hill.GetTerrainHeight(stairs.GetX2(), stairs.GetZ2());
        }
    }
    const float rise = yb - ya;

    for (uint32_t i = 0; i < n; ++i)
    {
        const float f0 = static_cast<float>(i) / steps;
        const float f1 = static_cast<float>(i + 1) / steps;
        const float w0 = static_cast<float>(i) * stepLength;
        const float w1 = static_cast<float>(i + 1) * stepLength;
        // c and d are the heights at the start and end of the step: with ya = 10, yb = 11 and five
        // steps, step 0 has 10 and 10.2.
        float c = ya + f0 * rise;
        float d = ya + f1 * rise;
        float r0 = stairs.GetRz1() + f0 * (stairs.GetRz2() - stairs.GetRz1());
        float r1 = stairs.GetRz1() + f1 * (stairs.GetRz2() - stairs.GetRz1());
        float l0 = stairs.GetLz1() + f0 * (stairs.GetLz2() - stairs.GetLz1());
        float l1 = stairs.GetLz1() + f1 * (stairs.GetLz2() - stairs.GetLz1());
        if (!across)
        {
            const float xs = stairs.GetX1() + static_cast<float>(i) * e.x;
            const float xn = stairs.GetX1() + static_cast<float>(i + 1) * e.x;
            if (pr != nullptr)
            {
                r0 += pr->GetY(xs);
                r1 += pr->GetY(xn);
            }
            if (pl != nullptr)
            {
                l0 += pl->GetY(xs);
                l1 += pl->GetY(xn);
            }
            if (py != nullptr)
            {
                c += py->GetY(xs);
                d += py->GetY(xn);
            }
            else if (terrainGround)
            {
                // The edges must be resolved before this point, because the terrain is sampled
                // midway between them.
                c += m_hill.GetTerrainHeight(xs, (l0 + r0) / 2.0f);
                d += m_hill.GetTerrainHeight(xn, (l1 + r1) / 2.0f);
            }
        }
        const CMVector2 start = a + e * static_cast<float>(i);
        const CMVector2 end = a + e * static_cast<float>(i + 1);
        const CMVector2 sl = start + normal * l0;
        const CMVector2 sr = start + normal * r0;
        const CMVector2 el = end + normal * l1;
        const CMVector2 er = end + normal * r1;
        // One pair of offsets serves the tread, riser and walls of a step, so its parts shift
        // together on the light map while neighbouring steps differ. The draws come from the
        // member m_random, so an extra draw here would change the steps that follow.
        const float j1 = m_random.Uniform(-0.05f, 0.05f);
        const float j2 = m_random.Uniform(-0.05f, 0.05f);

        // A vertex at plan point p and height h.
        const auto put = [&](CMModelBatch& batch, uint32_t id, const CMVector2& p, float h, float u0,
                             float v0, float u1, float v1, uint32_t colour)
        {
            CMModelVertex* vertex = AddVertex(batch, id, CMVector3(p.x, h, p.y));
            vertex->SetColor(0, colour);
            vertex->SetTexCoord(0, u0, v0);
            vertex->SetTexCoord(1, u1, v1);
        };
        // The tread is level at the higher of the two heights; riser and walls reach up to it from
        // the lower one.
        const float t = std::max(c, d);
        const struct
        {
            CMVector2 p;
            float u;
            float w;
        } tread[4] = {{er, r1, w1}, {sr, r0, w0}, {sl, l0, w0}, {el, l1, w1}};
        for (uint32_t k = 0; k < 4; ++k)
        {
            const auto& corner = tread[k];
            put(*treads, 4 * i + k, corner.p, t, corner.u, corner.w, 0.02f * corner.p.y + j1,
                0.02f * corner.w + j2, treadColour);
        }
        treads->AddFace(4 * i, 4 * i + 1, 4 * i + 2);
        treads->AddFace(4 * i, 4 * i + 2, 4 * i + 3);

        // Risers and side walls: stage 0 (u, -height), the light map 0.02 of
        // (u, height) plus the step's jitter.
        const auto wall = [&](CMModelBatch& batch, uint32_t id, const CMVector2& p, float h, float u)
        { put(batch, id, p, h, u, -h, 0.02f * u + j1, 0.02f * h + j2, wallColour); };
        // Ten ids are set aside per step: 0 to 3 for the riser, 4 to 6 for the right wall, 7 to 9
        // for the left. Risers and walls are separate batches and a side may be missing, so the
        // ids have gaps.
        const uint32_t base = 10 * i;
        // Rising, the riser stands at the start of the step; falling, at its
        // end, and everything mirrors: start and end, the two heights and the
        // turn of the faces swap.
        const bool rising = d >= c;
        // With c = 10.2 and d = 10 the step falls: near is its end, h0 = 10 and h1 = 10.2. Equal
        // heights count as rising and give a riser of no height.
        const CMVector2& nearR = rising ? sr : er;
        const CMVector2& nearL = rising ? sl : el;
        const CMVector2& farR = rising ? er : sr;
        const CMVector2& farL = rising ? el : sl;
        const float nearUR = rising ? r0 : r1;
        const float nearUL = rising ? l0 : l1;
        const float nearW = rising ? w0 : w1;
        const float farW = rising ? w1 : w0;
        const float h0 = rising ? c : d;
        const float h1 = rising ? d : c;
        const auto face = [rising](CMModelBatch& batch, uint32_t v0, uint32_t v1, uint32_t v2)
        {
            if (rising)
                batch.AddFace(v0, v1, v2);
            else
                batch.AddFace(v0, v2, v1);
        };
        wall(*risers, base, nearR, h0, nearUR);
        wall(*risers, base + 1, nearR, h1, nearUR);
        wall(*risers, base + 2, nearL, h1, nearUL);
        wall(*risers, base + 3, nearL, h0, nearUL);
        face(*risers, base, base + 2, base + 1);
        face(*risers, base, base + 3, base + 2);
        // A side wall is one triangle, filling the wedge between the level tread and the slanted
        // line from the step's lower to its higher end.
        if (stairs.HasRight())
        {
            wall(*walls, base + 4, nearR, h0, nearW);
            wall(*walls, base + 5, farR, h1, farW);
            wall(*walls, base + 6, nearR, h1, nearW);
            face(*walls, base + 4, base + 6, base + 5);
        }
        if (stairs.HasLeft())
        {
            wall(*walls, base + 7, nearL, h0, nearW);
            wall(*walls, base + 8, nearL, h1, nearW);
            wall(*walls, base + 9, farL, h1, farW);
            face(*walls, base + 7, base + 9, base + 8);
        }
    }
}

void CMHillModel::BuildGateNumbers()
{
    for (uint32_t i = 0; i < m_hill.GetGateNumbersCount(); ++i)
    {
        // A record without a digit colour ends the numbers.
        if (m_hill.GetGateNumbers(i).GetC1() == 0)
            return;
        BuildGateNumbersRecord(i);
    }
}

void CMHillModel::BuildGateNumbersRecord(uint32_t index)
{
    const CMHillGateNumbers& numbers = m_hill.GetGateNumbers(index);
    const CMHillProfile* top = m_hill.GetInrunProfile();
    const float size = numbers.GetSize();
    // Only gates the hill stores have places of their own.
    const int32_t highest = std::min<int64_t>(numbers.GetMax(), m_hill.GetStartGate().GetGateCount());
    // Gates count from 1, so that bound holds even if Min is lower. With Min 1, Max 30 and 25
    // stored gates the loop runs from 25 down to 1.
    for (int32_t gate = highest; gate >= numbers.GetMin() && gate >= 1; --gate)
    {
        const CMVector3 position = m_hill.GetGatePosition(gate);
        // The start gate's posts reach 0.06 m back from the gate position, so the numbers stand
        // 0.05 m behind them.
        const float px = position.x - 0.11f;
        const float ground = top->GetExactY(px);
        // py is the lower edge of the digits; the plate starts 0.2 sizes below it. With size 0.2
        // and Y 0 the digits begin 0.24 m above the ground and the plate 0.2 m.
        float py = ground + numbers.GetY() + 1.2f * size;
        float pz = numbers.GetZ();
        // One face at x = px, facing down the hill: (y, z, u, v) per corner.
        const auto quad = [&](CMModelBatch& batch, const float corners[4][4], uint32_t colour)
        {
            for (uint32_t id = 1; id <= 4; ++id)
            {
                const float* c = corners[id - 1];
                CMModelVertex* vertex = AddVertex(batch, id, CMVector3(px, c[0], c[1]));
                vertex->SetColor(0, colour);
                vertex->SetTexCoord(0, c[2], c[3]);
            }
            batch.AddFace(1, 2, 3);
            batch.AddFace(2, 4, 3);
        };
        if (numbers.GetC2() != 0)
        {
            CMModelBatch* plate =
                AddSingleTextureBatch(nullptr, u"Textures\\gate-bg.png", u"Materials\\plastic.xml");
            // Plate and digits share the plane, the bias and the disabled depth writing, so the
            // order, 2 here and 3 for the digits, decides which is on top.
            plate->SetZBias(2.0f);
            plate->SetOrder(2);
            plate->SetBlending(true);
            plate->SetZWrite(false);
            const float corners[4][4] = {{py + 1.2f * size, pz - 0.9f * size, 0.0f, 0.0f},
                                         {py + 1.2f * size, pz + 0.9f * size, 1.0f, 0.0f},
                                         {py - 0.2f * size, pz - 0.9f * size, 0.0f, 1.0f},
                                         {py - 0.2f * size, pz + 0.9f * size, 1.0f, 1.0f}};
            quad(*plate, corners, numbers.GetC2());
        }
        // Digits are laid from the units towards smaller z, leftwards for someone looking up the
        // hill. For gate 12 the 2 covers pz to pz + 0.7 size and the 1 the same width before it,
        // so the pair is centred on pz. A single digit is moved by half its width to be centred
        // too.
        const uint32_t digits = gate < 10 ? 1 : 2;
        if (digits == 1)
            pz -= 0.35f * size;
        for (uint32_t k = 0; k < digits; ++k)
        {
            const uint32_t digit = k == 0 ? gate % 10 : (gate / 10) % 10;
            CMModelBatch* batch = AddSingleTextureBatch(
                nullptr, u"Textures\\gate-" + UnsignedToText(digit) + u".png", u"Materials\\plastic.xml");
            batch->SetZBias(2.0f);
            batch->SetOrder(3);
            batch->SetBlending(true);
            batch->SetZWrite(false);
            const float corners[4][4] = {{py + size, pz, 0.0f, 0.0f},
                                         {py + size, pz + 0.7f * size, 1.0f, 0.0f},
                                         {py, pz, 0.0f, 1.0f},
                                         {py, pz + 0.7f * size, 1.0f, 1.0f}};
            quad(*batch, corners, numbers.GetC1());
            pz -= 0.7f * size;
        }
    }
}

void CMHillModel::BuildStartGate()
{
    const CMHillStartGate& gate = m_hill.GetStartGate();
    const CMHillProfile* top = m_hill.GetInrunProfile();
    const CMHillMaterial& material = gate.GetThirdMaterial();
    const uint32_t colour = OpaqueColour(material.GetColour());
    // Only gates the hill stores have places of their own.
    const uint32_t count = std::min(gate.GetMaxGate(), gate.GetGateCount());
    for (uint32_t n = 1; n <= count; ++n)
    {
        const CMVector3 position = m_hill.GetGatePosition(static_cast<int32_t>(n));
        const float gx = position.x;
        const float topY = position.y - 0.2f + gate.GetPdy();
        // The foot is read separately at the front and back edge, so the post meets the sloping
        // profile at both.
        const float yf = top->GetExactY(gx + 0.04f);
        const float yb = top->GetExactY(gx - 0.06f);
        // Pairs of larger and smaller z, 0.1 m apart, set 0.01 m below Pz2 and above Pz1. Both
        // keep that order, so one face table fits both posts.
        const float posts[2][2] = {{gate.GetPz2() - 0.01f, gate.GetPz2() - 0.11f},
                                   {gate.GetPz1() + 0.11f, gate.GetPz1() + 0.01f}};
        for (const auto& post : posts)
        {
            const float za = post[0];
            const float zb = post[1];
            CMModelBatch* batch =
                AddSingleTextureBatch(nullptr, material.GetTexture(), material.GetMaterial());
            batch->SetZBias(1.0f);
            const CMVector3 corners[8] = {CMVector3(gx + 0.04f, topY, za), CMVector3(gx - 0.06f, topY, za),
                                          CMVector3(gx - 0.06f, yb, za),   CMVector3(gx + 0.04f, yf, za),
                                          CMVector3(gx + 0.04f, topY, zb), CMVector3(gx - 0.06f, topY, zb),
                                          CMVector3(gx - 0.06f, yb, zb),   CMVector3(gx + 0.04f, yf, zb)};
            // Three copies with the texture projected along z, x and y.
            for (uint32_t copy = 0; copy < 3; ++copy)
            {
                for (uint32_t k = 0; k < 8; ++k)
                {
                    const CMVector3& p = corners[k];
                    CMModelVertex* vertex = AddVertex(*batch, 8 * copy + k + 1, p);
                    vertex->SetColor(0, colour);
                    if (copy == 0)
                        vertex->SetTexCoord(0, p.x, p.y);
                    else if (copy == 1)
                        vertex->SetTexCoord(0, p.z, p.y);
                    else
                        vertex->SetTexCoord(0, p.x, p.z);
                }
            }
            // Copy 0 (ids 1 to 8) supplies the two sides across z, copy 1 (9 to 16) the back and
            // front, copy 2 (17 to 24) the top, so a face uses the projection that doesn't smear
            // its texture. The post has no underside, as it stands on the profile.
            const uint32_t faces[10][3] = {{1, 2, 3},    {1, 3, 4},    {6, 5, 8},   {6, 8, 7},
                                           {10, 14, 15}, {10, 15, 11}, {13, 9, 16}, {9, 12, 16},
                                           {17, 22, 18}, {17, 21, 22}};
            for (const auto& face : faces)
                batch->AddFace(face[0], face[1], face[2]);
        }
    }
}
