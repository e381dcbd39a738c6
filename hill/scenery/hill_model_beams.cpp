// Beams, rows of beams and the labels laid on the landing hill.
#include <algorithm>
#include <cmath>

#include "core/math_constants.h"
#include "core/matrix.h"
#include "engine/sprites/bitmap_font.h"
#include "hill/hill.h"
#include "hill/scenery/hill_model.h"

namespace
{

// The beam's frame: a local point (lx, ly, lz) lies at p1 + lx k + ly m + lz u.
struct BeamFrame
{
    // The axis starts here, so a local point with lx = 0 lies in the plane of end 1 and one with
    // lx equal to the beam's length in the plane of end 2.
    CMVector3 p1;
    CMVector3 k;
    CMVector3 m;
    // Lies on the normal's side of the beam: it is the part of the normal square to k, scaled to
    // length 1. For k = (1, 0, 0) and the normal (0, 1, 0), m becomes (0, 0, 1) and u (0, 1, 0).
    CMVector3 u;

    CMVector3 At(float lx, float ly, float lz) const { return p1 + k * lx + m * ly + u * lz; }
};

} // namespace

// Lays out the vertices of both ends first and joins them into faces in a second loop. Both
// batches are added before the flags are looked at, so a beam without sides or caps still adds its
// two batches.
void CMHillModel::BuildBeamMesh(const CMVector3& p1, float r1, float r1b, const CMVector3& p2, float r2,
                                float r2b, int32_t edges, bool smooth, const std::u16string& texture,
                                const std::u16string& material, uint32_t colour, bool side, bool end1,
                                bool end2, float zBias, const CMVector3& normal, bool invert)
{
    // A prism needs sides to go round.
    if (edges < 1)
        return;
    CMModelBatch* sides = AddLightMappedBatch(nullptr, texture, kSoftLightMap, material);
    sides->SetOrder(7);
    sides->SetZBias(zBias);
    CMModelBatch* caps = AddLightMappedBatch(nullptr, texture, kSoftLightMap, material);
    caps->SetOrder(7);
    caps->SetZBias(zBias);

    BeamFrame frame;
    frame.p1 = p1;
    frame.k = (p2 - p1).Normalized();
    CMVector3 l = normal;
    // A vertical beam with the default normal turns against x instead.
    if (normal.x == 0.0f && normal.y == 1.0f && normal.z == 0.0f && frame.k.x == 0.0f && frame.k.z == 0.0f)
        l = CMVector3(1.0f, 0.0f, 0.0f);
    // A normal parallel to the axis would make this cross product zero and leave no direction to
    // turn against, hence the replacement above. That test is exact: a beam that leans even
    // slightly keeps the normal it was given.
    frame.m = frame.k.Cross(l).Normalized();
    frame.u = frame.m.Cross(frame.k);
    const float length = (p2 - p1).Length();
    // The first radius runs along m and the b radius along u, so unequal values give an elliptic
    // section, and different radii at the two ends give a taper.
    const auto cornerA = [&](float t) { return frame.At(0.0f, r1 * std::cos(t), r1b * std::sin(t)); };
    const auto cornerB = [&](float t) { return frame.At(length, r2 * std::cos(t), r2b * std::sin(t)); };

    const auto put = [&](CMModelBatch& batch, uint32_t id, const CMVector3& position, float u0, float v0,
                         float u1, float v1)
    {
        CMModelVertex* vertex = AddVertex(batch, id, position);
        vertex->SetColor(0, colour);
        vertex->SetTexCoord(0, u0, v0);
        vertex->SetTexCoord(1, u1, v1);
        return vertex;
    };
    // The cap centres take ids 0 and 1. The rings follow interleaved, with 2 + 2i for end 1 and 3
    // + 2i for end 2, so the ids stay the same when one of the caps is left out.
    if (end1)
        put(*caps, 0, p1, 0.0f, 0.0f, 0.0f, 0.0f);
    if (end2)
        put(*caps, 1, p2, 0.0f, 0.0f, 0.0f, 0.0f);

    const auto e = static_cast<uint32_t>(edges);
    // Turns the smooth normals inwards together with the reversed winding of the faces below; the
    // two must change together or the lighting would contradict the visible side.
    const float sign = invert ? -1.0f : 1.0f;
    float q = 0.0f;
    for (uint32_t i = 0; i < e; ++i)
    {
        // Side i spans half a step to either side of its own direction, so side 0 faces m
        // squarely. With four edges it runs from -45 to +45 degrees, and its flat face lies at
        // 0.707 r1 from the axis, not at r1.
        const float a = (static_cast<float>(i) - 0.5f) * 2.0f * kPi / static_cast<float>(e);
        const float b = (static_cast<float>(i) + 0.5f) * 2.0f * kPi / static_cast<float>(e);
        if (side)
        {
            // Each side has four vertices of its own, even where two sides meet. This lets flat
            // sides keep separate normals and lets the texture end at the full girth on the last
            // side instead of jumping back to 0 within it.
            const CMVector3 corners[4] = {cornerA(a), cornerB(a), cornerA(b), cornerB(b)};
            for (uint32_t c = 0; c < 4; ++c)
            {
                // The girth advances between the two edges of a side, by the mean of its widths at
                // both ends. With four edges and all radii 1 a side is 1.414 wide, so the first
                // one runs from q = 0 to 1.414 and the next continues from there.
                if (c == 2)
                    q += (((corners[2] - corners[0]) + (corners[3] - corners[1])) * 0.5f).Length();
                const bool atEnd2 = c % 2 == 1;
                CMModelVertex* vertex = put(*sides, 4 * i + c, corners[c], q, atEnd2 ? length : 0.0f,
                                            0.03f * q, atEnd2 ? 0.03f * length : 0.0f);
                if (smooth)
                {
                    // The vector from the axis end to the corner is the same for both sides that
                    // meet there, so the shading runs on across the edge.
                    vertex->SetNormal((corners[c] - (atEnd2 ? p2 : p1)) * sign);
                    vertex->SetAutoNormal(false);
                }
            }
        }
        // Both cap rings take their texture from end 1's radii.
        const float cu = r1 * std::cos(a);
        const float cv = r1b * std::sin(a);
        if (end1)
            put(*caps, 2 + 2 * i, cornerA(a), cu, cv, 0.03f * cu, 0.03f * cv);
        if (end2)
            put(*caps, 3 + 2 * i, cornerB(a), cu, cv, 0.03f * cu, 0.03f * cv);
    }
    // A cap triangle also needs the ring vertex of the following side, so the faces wait until the
    // vertices of the whole ring exist.
    for (uint32_t i = 0; i < e; ++i)
    {
        // Wraps the last side back to the first: with four edges, side 3 is joined to ring point
        // 0.
        const uint32_t j = (i + 1) % e;
        const uint32_t s = 4 * i;
        if (side)
        {
            if (invert)
            {
                sides->AddFace(s, s + 2, s + 1);
                sides->AddFace(s + 1, s + 2, s + 3);
            }
            else
            {
                sides->AddFace(s, s + 1, s + 2);
                sides->AddFace(s + 1, s + 3, s + 2);
            }
        }
        // The caps look in opposite directions along the axis, so their rings are wound in
        // opposite senses. For i = 0 and j = 1, end 1 gets (0, 2, 4) and end 2 gets (1, 5, 3).
        if (end1)
            invert ? caps->AddFace(0, 2 + 2 * j, 2 + 2 * i) : caps->AddFace(0, 2 + 2 * i, 2 + 2 * j);
        if (end2)
            invert ? caps->AddFace(1, 3 + 2 * i, 3 + 2 * j) : caps->AddFace(1, 3 + 2 * j, 3 + 2 * i);
    }
}

void CMHillModel::BuildBeams()
{
    for (uint32_t i = 0; i < m_hill.GetBeamCount(); ++i)
    {
        const CMHillBeam& beam = m_hill.GetBeam(i);
        // The height reference is applied first and the lateral one then works on the moved point.
        // The two ends carry separate references, so one beam can join two different profiles.
        const CMVector3 end1 =
            ReferenceLateral(ReferenceHeight(beam.GetEnd1Point(), beam.GetRefY1(), beam.GetNy1()),
                             beam.GetRefZ1(), beam.GetNz1());
        const CMVector3 end2 =
            ReferenceLateral(ReferenceHeight(beam.GetEnd2Point(), beam.GetRefY2(), beam.GetNy2()),
                             beam.GetRefZ2(), beam.GetNz2());
        const CMHillMaterial& material = beam.GetMaterial();
        BuildBeamMesh(end1, beam.GetR1(), beam.GetR1B(), end2, beam.GetR2(), beam.GetR2B(), beam.GetEdges(),
                      beam.IsSmooth(), material.GetTexture(), material.GetMaterial(), material.GetColour(),
                      beam.GetSide(), beam.HasEnd1(), beam.HasEnd2(), beam.GetZBias(), beam.GetNormal(),
                      beam.IsInverted());
    }
}

void CMHillModel::BuildBeamGroups()
{
    for (uint32_t i = 0; i < m_hill.GetBeamGroupCount(); ++i)
        BuildBeamGroup(i);
}

void CMHillModel::BuildBeamGroup(uint32_t index)
{
    const CMHillBeamGroup& group = m_hill.GetBeamGroup(index);
    // Used as a divisor in the cases below. The negated comparison that follows also turns away a
    // NaN, which a test for step <= 0 would let through.
    const float step = group.GetStep();
    // Without a positive step the members would never end; without edges
    // they would build nothing, however many.
    if (!(step > 0.0f) || group.GetEdges() < 1)
        return;
    const CMHillMaterial& material = group.GetMaterial();
    const auto member = [&](const CMVector3& end1, const CMVector3& end2)
    {
        BuildBeamMesh(end1, group.GetR1(), group.GetR1B(), end2, group.GetR2(), group.GetR2B(),
                      group.GetEdges(), group.IsSmooth(), material.GetTexture(), material.GetMaterial(),
                      material.GetColour(), group.GetSide(), group.HasEnd1(), group.HasEnd2(),
                      group.GetZBias(), group.GetNormal(), false);
    };
    // The members k0 .. n - 1 (+ 1 with last) of a run of n steps.
    const uint32_t k0 = group.HasFirst() ? 0 : 1;
    const auto run = [&](uint32_t n, auto place)
    {
        // Counted in 64 bits, because adding the last member to the largest 32-bit n would wrap to
        // 0.
        const uint64_t end = static_cast<uint64_t>(n) + (group.HasLast() ? 1 : 0);
        for (uint64_t k = k0; k < end; ++k)
            place(static_cast<uint32_t>(k));
    };
    const CMVector3& d1 = group.GetD1();
    const CMVector3& d2 = group.GetD2();
    CMVector3 a(group.GetX1(), group.GetY1(), group.GetZ1());
    CMVector3 b(group.GetX2(), group.GetY2(), group.GetZ2());
    switch (group.GetStepper())
    {
    case 0:
    {
        // A straight row: the references move the two ends of the line, and the members are then
        // spaced evenly in space between them, without following the ground in between.
        a = ReferenceLateral(ReferenceHeight(a, group.GetRefY1(), 0.0f), group.GetRefZ1(), 0.0f);
        b = ReferenceLateral(ReferenceHeight(b, group.GetRefY2(), 0.0f), group.GetRefZ2(), 0.0f);
        // A fitted step rounds the count and stretches the spacing to fill the line; otherwise the
        // step is kept and a rest may stay open. A distance of 11 with step 3 gives 4 spacings of
        // 2.75 when fitted, or 3 of 3 ending at 9. The minimum of 1 keeps the division by n valid.
        const float distance = (b - a).Length();
        const uint32_t n =
            std::max(1u, SafeCount(group.IsFitStep() ? distance / step + 0.5f : distance / step));
        const CMVector3 stepVector =
            group.IsFitStep() ? (b - a) / static_cast<float>(n) : (b - a).Normalized() * step;
        run(n,
            [&](uint32_t k)
            {
                const CMVector3 base = a + stepVector * static_cast<float>(k);
                member(base + d1, base + d2);
            });
        break;
    }
    case 1:
    {
        // Here the height reference is left out of the end points and applied to each member's two
        // ends, so the row follows the height profile between a and b.
        a = ReferenceLateral(a, group.GetRefZ1(), 0.0f);
        b = ReferenceLateral(b, group.GetRefZ2(), 0.0f);
        // This stepper fits its spacing regardless of the fit flag: member k stands at the
        // fraction k / n of the line, which brings member n exactly to b.
        const uint32_t n = std::max(1u, SafeCount((b - a).Length() / step + 0.5f));
        run(n,
            [&](uint32_t k)
            {
                const CMVector3 base = a + (b - a) * (static_cast<float>(k) / static_cast<float>(n));
                member(ReferenceHeight(base, group.GetRefY1(), group.GetNy1()) + d1,
                       ReferenceHeight(base, group.GetRefY2(), group.GetNy2()) + d2);
            });
        break;
    }
    case 2:
    {
        // Along the lateral profile; without one there is no path.
        const CMHillProfile* path = m_hill.GetProfile(group.GetRefZ1(), true);
        if (path == nullptr)
            return;
        const float x1 = group.GetX1();
        const float x2 = group.GetX2();
        // The profile has separate calls for the two directions, so a negative offset is walked
        // backward by its positive length.
        const auto walk = [path](float x, float distance) {
            return distance >= 0.0f ? path->GetXAtDistance(x, distance)
                                    : path->GetXAtDistanceBackward(x, -distance);
        };
        CMVector2 start(x1, path->GetExactY(x1));
        uint32_t next = path->FindPointIndex(x1, true) + 1;
        // One segment per sample point: the walk ends with the points.
        while (start.x < x2 && next < path->GetPointCount())
        {
            // Taking one point in each pass guarantees progress. A point beyond x2 is replaced by
            // the profile's point at x2, which makes this segment the last.
            CMVector2 end = path->GetPoint(next++);
            if (end.x > x2)
                end = CMVector2(x2, path->GetExactY(x2));
            // The spacing is fitted to each segment separately: dx = 5 with step 2 gives 3
            // members' spacings of 1.667 and a ratio of 0.833. A segment below half a step gets no
            // members, and the first and last flags apply within each segment.
            const float dx = end.x - start.x;
            const uint32_t n = SafeCount(dx / step + 0.5f);
            if (n > 0)
            {
                const float spacing = dx / static_cast<float>(n);
                const float ratio = spacing / step;
                // Member k stands k spacings along the path from the start.
                float w = start.x;
                // Remembers how far w has come, so each member walks on from the one before
                // instead of from the segment's start. This depends on run visiting k in rising
                // order.
                uint32_t walked = 0;
                run(n,
                    [&](uint32_t k)
                    {
                        for (; walked < k; ++walked)
                            w = path->GetXAtDistance(w, spacing);
                        const auto placeEnd = [&](const CMVector3& d)
                        {
                            // The offset's x is a distance along the path, scaled like the spacing
                            // so that parts meant to meet their neighbours still do; its z is the
                            // offset to the side. The path's own y becomes the world z, and the
                            // height is d.y alone until the reference is added.
                            const float x = walk(w, d.x * ratio);
                            const CMVector2 p = path->GetOffsetPoint(x, d.z);
                            return CMVector3(p.x, d.y, p.y);
                        };
                        member(ReferenceHeight(placeEnd(d1), group.GetRefY1(), group.GetNy1()),
                               ReferenceHeight(placeEnd(d2), group.GetRefY2(), group.GetNy2()));
                    });
            }
            start = end;
        }
        break;
    }
    case 3:
    case 4:
    {
        const CMHillProfile* along =
            group.GetStepper() == 4 ? m_hill.GetProfile(group.GetRefY1(), true) : nullptr;
        // Stepper 3 measures the run in x, stepper 4 along the height profile's arc. If that
        // profile is missing the span is 0, n becomes 1 and the members stand at X1.
        float span = group.GetX2() - group.GetX1();
        if (group.GetStepper() == 4)
            span = along != nullptr ? along->GetArcLength(group.GetX1(), group.GetX2()) : 0.0f;
        const uint32_t n = std::max(1u, SafeCount(group.IsFitStep() ? span / step + 0.5f : span / step));
        const float spacing = group.IsFitStep() ? span / static_cast<float>(n) : step;
        run(n,
            [&](uint32_t k)
            {
                // Measured from X1 for each member rather than summed, so rounding errors do not
                // build up along the row.
                const float offset = static_cast<float>(k) * spacing;
                float x = group.GetX1() + offset;
                if (group.GetStepper() == 4)
                    x = along != nullptr ? along->GetXAtDistance(group.GetX1(), offset) : group.GetX1();
                const CMVector3 end1 = ReferenceLateral(
                    ReferenceHeight(CMVector3(x + d1.x, d1.y, d1.z), group.GetRefY1(), group.GetNy1()),
                    group.GetRefZ1(), group.GetNz1());
                const CMVector3 end2 = ReferenceLateral(
                    ReferenceHeight(CMVector3(x + d2.x, d2.y, d2.z), group.GetRefY2(), group.GetNy2()),
                    group.GetRefZ2(), group.GetNz2());
                member(end1, end2);
            });
        break;
    }
    default:
        break;
    }
}

// Places each label of the current season by its distance along the landing profile. The slope
// there enters the first rotation, so the text lies on the hill and not level.
void CMHillModel::BuildLabels(const CMBitmapFont* font)
{
    if (font == nullptr)
        return;
    const CMHillProfile* top = m_hill.GetLandingProfile();
    for (uint32_t i = 0; i < m_hill.GetLabelCount(); ++i)
    {
        const CMHillLabel& label = m_hill.GetLabel(i);
        if (label.IsSummer() != IsSummer())
            continue;
        const float s = label.GetD() + m_hill.GetReferenceDistance(label.GetRefD());
        const float x = top->GetXAtDistance(top->GetFirstX(), s);
        const float y = top->GetY(x);
        const float a = top->GetAngle(x);
        float z = label.GetZ();
        // A label without a side profile keeps its z as an absolute position; with one, z is an
        // offset from that side at the same x.
        if (const CMHillProfile* side = m_hill.GetProfile(label.GetRefZ(), false))
            z += side->GetExactY(x);
        const CMMatrix4 transform = CMMatrix4::RotationX(kPi / 2.0f + a) * CMMatrix4::RotationY(kPi / 2.0f) *
                                    CMMatrix4::Translation(x, y, z);
        // Any alignment other than the two named words, an empty one included, falls back to 1.
        const uint32_t alignment =
            label.GetAlignment() == u"left" ? 0 : (label.GetAlignment() == u"right" ? 2 : 1);
        font->BuildTextMesh(*this, transform, IsSummer() ? u"Materials\\plastic.xml" : u"Materials\\snow.xml",
                            label.GetColour(), label.GetText(), label.GetTextSize(), 5.0f, -10.0f, alignment,
                            1, -1.0f, -1.0f, 5.0f);
        // The font writes its mesh into this model from outside, so the model's totals are brought
        // up to date after each label.
        Recount();
    }
}
