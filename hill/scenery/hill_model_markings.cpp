// The markings of the landing hill: lines across the slope, zones along it
// and the distance number boards on both edges.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "hill/hill.h"
#include "hill/scenery/hill_model.h"

namespace
{

// Custom lines repeat at most this often.
constexpr int32_t kMaxRepeatCount = 1000;
// The distance boards have three digit batches.
constexpr uint32_t kMaxNumber = 999;

// A missing side profile counts as z = 0, so the offsets of such a line become absolute positions.
float SideValue(const CMHillProfile* profile, float x)
{
    return profile != nullptr ? profile->GetY(x) : 0.0f;
}

} // namespace

// Custom markings for the current season replace the standard lines entirely. Otherwise summer
// gets K, HS, a shortened line every 5 m and the line at F, and any other season only K and HS.
void CMHillModel::BuildLandingLines()
{
    const bool summer = IsSummer();
    const bool custom = (IsWinter() && m_hill.HasWinterMarkings()) || (summer && m_hill.HasSummerMarkings());
    const CMHillProfile* top = m_hill.GetLandingProfile();
    if (custom)
    {
        for (uint32_t i = 0; i < m_hill.GetCustomLineCount(); ++i)
        {
            const CMHillCustomLine& line = m_hill.GetCustomLine(i);
            if (!((line.GetType() == u"summer" && summer) || (line.GetType() == u"spray" && IsWinter())))
                continue;
            // A distance is a reference plus an offset, and a sum of 0 means not given. dd makes a
            // line across the slope; without it d1 and d2 are the ends of a zone along it. A
            // reference of 120 with D = 5 puts the line at 125.
            const float dd = m_hill.GetReferenceDistance(line.GetRefD()) + line.GetD();
            const float d1 = m_hill.GetReferenceDistance(line.GetRefD1()) + line.GetD1();
            const float d2 = m_hill.GetReferenceDistance(line.GetRefD2()) + line.GetD2();
            const int32_t count = std::min(line.GetCount(), kMaxRepeatCount);
            for (int32_t j = 0; j < count; ++j)
            {
                // The tests below look at the distances without this offset, so they come out the
                // same for every repeat.
                const float offset = static_cast<float>(j) * line.GetStep();
                if (dd != 0.0f)
                {
                    BuildLineStrip(dd + offset, line.GetWidth(), line.GetZ1(), line.GetZ2(), line.GetRefZ1(),
                                   line.GetRefZ2(), 2.0f, line.GetColour(), line.GetFade1(), line.GetFade2());
                    continue;
                }
                if (d1 == 0.0f && d2 == 0.0f)
                    continue;
                float xa = top->GetXAtDistance(0.0f, d1 + offset);
                float xb = top->GetXAtDistance(0.0f, d2 + offset);
                float za = line.GetZ1() + SideValue(m_hill.GetSideProfile(line.GetRefZ1()), xa);
                float zb = line.GetZ2() + SideValue(m_hill.GetSideProfile(line.GetRefZ2()), xb);
                const float fade1 = line.GetFade1();
                const float fade2 = line.GetFade2();
                // A negative fade moves its end outwards along the line.
                const auto along = [&](float x)
                { return xb != xa ? za + (x - xa) * (zb - za) / (xb - xa) : za; };
                if (fade1 < 0.0f)
                {
                    // za has to be computed before xa moves, since along measures from xa. With d1
                    // = 100 and a fade of -2 the zone starts at 98 and in winter reaches full
                    // colour at 100. The second end may then use the moved first end, as that
                    // still lies on the same line.
                    const float x = top->GetXAtDistanceBackward(xa, -fade1);
                    za = along(x);
                    xa = x;
                }
                if (fade2 < 0.0f)
                {
                    const float x = top->GetXAtDistance(xb, -fade2);
                    zb = along(x);
                    xb = x;
                }
                BuildZoneStrip(xa, za, xb, zb, line.GetWidth(), line.GetColour(), std::fabs(fade1),
                               std::fabs(fade2));
            }
        }
        return;
    }
    const float k = static_cast<float>(m_hill.GetK());
    const float hs = static_cast<float>(m_hill.GetHs());
    if (!summer)
    {
        BuildLineStrip(k, 0.2f, 1.0f, -1.0f, u"left", u"right", 2.0f, 0xDDFF0000u, 0.0f, 0.0f);
        if (m_hill.GetHs() != m_hill.GetK())
            BuildLineStrip(hs, 0.2f, 0.0f, 0.0f, u"left", u"right", 2.0f, 0xDDFF0000u, 0.0f, 0.0f);
        return;
    }
    BuildLineStrip(k, 0.4f, 0.0f, 0.0f, u"left", u"right", 2.0f, 0xFF930000u, 0.0f, 0.0f);
    if (m_hill.GetHs() != m_hill.GetK())
        BuildLineStrip(hs, 0.4f, 0.0f, 0.0f, u"left", u"right", 2.0f, 0xFF930000u, 0.0f, 0.0f);
    const float xk = m_hill.GetKPointX();
    // The 5 m lines are shortened at both ends by a fifth of the slope's width at the K point, at
    // most 5 m: a width of 20 gives 4, a width of 30 gives 5.
    const float inset = std::min(5.0f, 0.2f * (m_hill.GetLandingLeftProfile()->GetExactY(xk) -
                                               m_hill.GetLandingRightProfile()->GetExactY(xk)));
    const CMHillMarkingLines& lines = m_hill.GetMarkingLines();
    // Lines beyond the landing hill's end would all lie on its last point.
    const float length = top->GetArcLength(top->GetFirstX(), top->GetLastX());
    for (int64_t d = lines.GetSummerMin(); d <= lines.GetSummerMax(); d += 5)
    {
        if (static_cast<float>(d) > length)
            break;
        if (d == static_cast<int64_t>(m_hill.GetK()) || d == static_cast<int64_t>(m_hill.GetHs()))
            continue;
        BuildLineStrip(static_cast<float>(d), 0.2f, -inset, inset, u"left", u"right", 3.0f, 0xFFEEEEEEu, 0.0f,
                       0.0f);
    }
    BuildLineStrip(m_hill.GetF(), 0.2f, 0.0f, 0.0f, u"left", u"right", 3.0f, 0xFFEEEEEEu, 0.0f, 0.0f);
}

// Walks the landing profile from distance - width / 2, adds a row of vertices for each point the
// walk reports, then joins the rows with faces. A summer row has two vertices; a winter row has
// two more, fully transparent, for soft ends.
void CMHillModel::BuildLineStrip(float distance, float width, float z1, float z2, const std::u16string& refz1,
                                 const std::u16string& refz2, float zBias, uint32_t colour, float fade1,
                                 float fade2)
{
    const bool winter = IsWinter();
    CMModelBatch* batch = AddSingleTextureBatch(
        nullptr, IsSummer() ? u"Textures\\zone-summer.png" : u"Textures\\distance-snow.png",
        IsSummer() ? u"Materials\\plastic.xml" : kSnowMaterial);
    batch->SetOrder(3);
    batch->SetZBias(zBias);
    batch->SetBlending(winter);
    batch->SetZWrite(false);
    if (winter)
        width *= 2.0f;
    const CMHillProfile* side1 = m_hill.GetSideProfile(refz1);
    const CMHillProfile* side2 = m_hill.GetSideProfile(refz2);
    const CMHillProfile* top = m_hill.GetLandingProfile();
    const uint32_t perRow = winter ? 4 : 2;
    uint32_t rows = 0;
    // The exception is caught per strip, so one that runs off a profile does not stop the caller
    // from building the remaining lines.
    try
    {
        const float start = std::max(0.0f, distance - width / 2.0f);
        WalkProfileRows(*top, top->GetXAtDistance(top->GetFirstX(), start), width,
                        [&](const CMVector2& c, float covered)
                        {
                            float za = z1 + SideValue(side1, c.x);
                            float zb = z2 + SideValue(side2, c.x);
                            if (za < zb)
                                std::swap(za, zb);
                            if (winter)
                            {
                                // From here za is the larger z, with fade1 acting on it and fade2
                                // on zb. A positive fade eats into the line, a negative one
                                // reaches beyond it: with za = 5, a fade1 of 2 is solid up to 3
                                // and gone at 5, while -2 is solid up to 5 and gone at 7. The swap
                                // afterwards restores the order if two positive fades cross.
                                if (fade1 > 0.0f)
                                    za -= fade1;
                                if (fade2 > 0.0f)
                                    zb += fade2;
                                if (za < zb)
                                    std::swap(za, zb);
                            }
                            // In winter the texture is scaled to the strip's width; in summer it
                            // follows the distance down the hill at 10 m per repeat, so separate
                            // lines share one pattern.
                            const float u =
                                winter ? covered / width : (distance - width / 2.0f + covered) * 0.1f;
                            const auto put = [&](uint32_t id, float z, uint32_t argb)
                            {
                                CMModelVertex* vertex = AddVertex(*batch, id, CMVector3(c.x, c.y, z));
                                vertex->SetColor(0, argb);
                                vertex->SetTexCoord(0, u, winter ? z : z * 0.1f);
                            };
                            const uint32_t a = rows * perRow;
                            put(a, zb, colour);
                            put(a + 1, za, colour);
                            if (winter)
                            {
                                put(a + 2, zb - std::fabs(fade2), colour & 0x00FFFFFFu);
                                put(a + 3, za + std::fabs(fade1), colour & 0x00FFFFFFu);
                            }
                            ++rows;
                        });
    }
    catch (const CMExceptionInvalidData&)
    {
        // A profile read out of range: the strip keeps its rows, unfaced.
        return;
    }
    // Written as r + 1 < rows so that the unsigned count does not wrap when the walk gave no rows.
    for (uint32_t r = 0; r + 1 < rows; ++r)
    {
        const uint32_t a = r * perRow;
        const uint32_t b = (r + 1) * perRow;
        batch->AddFace(a, a + 1, b);
        batch->AddFace(a + 1, b + 1, b);
        if (winter)
        {
            batch->AddFace(a + 2, a, b + 2);
            batch->AddFace(a, b, b + 2);
            batch->AddFace(a + 1, a + 3, b + 1);
            batch->AddFace(a + 3, b + 3, b + 1);
        }
    }
}

// Builds a ribbon of constant width in z between two points of the slope. Its centre runs straight
// in plan, while its height follows the profile points on the way.
void CMHillModel::BuildZoneStrip(float xa, float za, float xb, float zb, float width, uint32_t colour,
                                 float fade1, float fade2)
{
    // The walk only goes towards larger x, so the ends are put in that order, and z and fade must
    // move with their end.
    if (xa > xb)
    {
        std::swap(xa, xb);
        std::swap(za, zb);
        std::swap(fade1, fade2);
    }
    const bool winter = IsWinter();
    const CMHillProfile* top = m_hill.GetLandingProfile();
    float s = top->GetArcLength(top->GetFirstX(), xa);
    CMModelBatch* batch = AddSingleTextureBatch(
        nullptr, IsSummer() ? u"Textures\\zone-summer.png" : u"Textures\\distance-snow.png",
        IsSummer() ? u"Materials\\plastic.xml" : kSnowMaterial);
    batch->SetOrder(3);
    batch->SetZBias(2.0f);
    batch->SetBlending(winter);
    batch->SetZWrite(false);
    float fa = xa;
    float fb = xb;
    if (winter)
    {
        fa = top->GetXAtDistance(xa, fade1);
        fb = top->GetXAtDistanceBackward(xb, fade2);
    }
    const auto put = [&](uint32_t r, const CMVector2& point)
    {
        const float centre = xb != xa ? za + (point.x - xa) * (zb - za) / (xb - xa) : za;
        uint32_t argb = colour;
        if (winter)
        {
            // Alpha rises evenly in x from 0 at xa to full at fa and falls from fb to 0 at xb; an
            // alpha of 200 is 100 halfway. Each division is reached only when the point lies
            // inside that fade, so its divisor is not 0.
            float f = 1.0f;
            if (point.x < fa)
                f = (point.x - xa) / (fa - xa);
            else if (point.x > fb)
                f = (xb - point.x) / (xb - fb);
            const float alpha = Clamp(0.0f, 255.0f, static_cast<float>(colour >> 24) * f);
            argb = (colour & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
        }
        for (uint32_t k = 0; k < 2; ++k)
        {
            const float z = k == 0 ? centre + width / 2.0f : centre - width / 2.0f;
            CMModelVertex* vertex = AddVertex(*batch, 2 * r + k, CMVector3(point.x, point.y, z));
            vertex->SetColor(0, argb);
            if (winter)
                vertex->SetTexCoord(0, static_cast<float>(k), s);
            else
                vertex->SetTexCoord(0, s * 0.1f, z * 0.1f);
        }
    };
    CMVector2 p(xa, top->GetY(xa));
    put(0, p);
    uint32_t rows = 1;
    // A row per sample point at most: the walk ends with the profile.
    for (uint32_t step = 0; step <= top->GetPointCount() + 2 && p.x < xb; ++step)
    {
        CMVector2 q = top->GetPointAfter(p.x);
        // Extra rows are set exactly at fa and fb, because alpha is interpolated between rows:
        // without them a fade would stretch to the next profile point. The 2 added to the step
        // limit leaves room for them.
        if (winter && p.x < fa && fa < q.x)
            q = CMVector2(fa, top->GetY(fa));
        else if (winter && p.x < fb && fb < q.x)
            q = CMVector2(fb, top->GetY(fb));
        // The strip closes at xb once the next point reaches it, and also when the profile yields
        // no point further on, which would otherwise repeat the same row up to the limit.
        const bool last = !(q.x < xb) || q.x <= p.x;
        if (last)
            q = CMVector2(xb, top->GetY(xb));
        // s must grow before put, which reads it for the new row's texture coordinate.
        s += (q - p).Length();
        put(rows++, q);
        p = q;
        if (last)
            break;
    }
    for (uint32_t r = 0; r + 1 < rows; ++r)
    {
        const uint32_t a = 2 * r;
        batch->AddFace(a, a + 2, a + 1);
        batch->AddFace(a + 1, a + 2, a + 3);
    }
}

void CMHillModel::BuildDistanceNumbers()
{
    const CMHillDistanceNumbers& numbers = m_hill.GetDistanceNumbers();
    const CMHillMarkingLines& lines = m_hill.GetMarkingLines();
    int64_t lo = numbers.GetMin();
    int64_t hi = numbers.GetMax();
    // A limit of 0 means not set and falls back on the season's marking lines. In the rounding
    // below, 95 becomes 90 and -5 becomes -10, which the loop then raises to 0.
    if (lo == 0)
        lo = IsSummer() ? lines.GetSummerMin() : lines.GetWinterMin();
    if (hi == 0)
        hi = IsSummer() ? lines.GetSummerMax() : lines.GetWinterMax();
    // Down to a multiple of 10, rounding towards minus infinity.
    lo = lo >= 0 ? lo / 10 * 10 : -((-lo + 9) / 10 * 10);
    const CMHillProfile* top = m_hill.GetLandingProfile();
    const float length = top->GetArcLength(top->GetFirstX(), top->GetLastX());
    const int64_t k = m_hill.GetK();
    const int64_t hs = m_hill.GetHs();
    // Numbers stop at the end of the landing hill and below 1000 m.
    for (int64_t d = std::max<int64_t>(lo, 0); d <= hi && d <= kMaxNumber; d += 10)
    {
        if (static_cast<float>(d) > length)
            break;
        // K and HS get boards of their own with height H2, so a ten within 1 m of either is left
        // out: K = 121 drops 120. The signed copies let the differences go below zero.
        if (std::llabs(k - d) > 1 && std::llabs(hs - d) > 1)
            BuildDistanceNumber(static_cast<uint32_t>(d), numbers.GetH1(), 0xFFFFFFFFu);
    }
    if (m_hill.GetK() <= kMaxNumber)
        BuildDistanceNumber(m_hill.GetK(), numbers.GetH2(), 0xFFFFFFFFu);
    if (m_hill.GetHs() != m_hill.GetK() && m_hill.GetHs() <= kMaxNumber)
        BuildDistanceNumber(m_hill.GetHs(), numbers.GetH2(), 0xFFFFFFFFu);
}

// Sets a tent-shaped board on both edges of the landing hill, with the digits on the slope of the
// tent that faces the hill's middle. A height that is not positive, NaN included, draws nothing.
void CMHillModel::BuildDistanceNumber(uint32_t distance, float height, uint32_t colour)
{
    if (!(height > 0.0f))
        return;
    CMModelBatch* digits[3];
    for (uint32_t k = 0; k < 3; ++k)
    {
        // k = 0 is the units digit: 125 gives 5, 2, 1. Three batches are made whatever the number,
        // and those beyond its n digits stay empty.
        uint32_t digit = distance;
        for (uint32_t i = 0; i < k; ++i)
            digit /= 10;
        digits[k] = AddSingleTextureBatch(nullptr, u"Textures\\dist-" + UnsignedToText(digit % 10) + u".png",
                                          u"Materials\\plastic.xml");
        digits[k]->SetZBias(3.0f);
    }
    const uint32_t n = distance >= 100 ? 3 : (distance >= 10 ? 2 : 1);
    const float h = height;
    const float w = static_cast<float>(n) * h * 2.0f / 3.0f;
    const float dw = w / static_cast<float>(n);
    const CMHillProfile* top = m_hill.GetLandingProfile();
    const float x = top->GetXAtDistance(top->GetFirstX(), static_cast<float>(distance));
    const float y = top->GetExactY(x);
    const CMVector2 normal = top->GetExactNormal(x);
    const CMVector2 tangent(normal.y, -normal.x);
    // The edges are read once, at the uphill end, so a board keeps the same z along its length
    // instead of bending with the edge.
    const float xs = x - w / 2.0f;
    const float l = m_hill.GetLandingLeftProfile()->GetExactY(xs);
    const float r = m_hill.GetLandingRightProfile()->GetExactY(xs);
    // From the edge inwards come 0.1 m of clearance, the back foot, the ridge at 0.24 h and the
    // front foot at 0.48 h.
    const float zLf = l - 0.1f - 0.48f * h;
    const float zLt = l - 0.1f - 0.24f * h;
    const float zLb = l - 0.1f;
    const float zRf = r + 0.1f + 0.48f * h;
    const float zRt = r + 0.1f + 0.24f * h;
    const float zRb = r + 0.1f;
    // A point at offset s along the edge, raised by h along the normal for a
    // ridge point; on the right the offset runs the other way.
    const auto at = [&](float s, bool left, bool ridge, float z)
    {
        CMVector2 p = CMVector2(x, y) + tangent * (left ? s : -s);
        if (ridge)
            p += normal * h;
        return CMVector3(p.x, p.y, z);
    };
    const auto put = [&](CMModelBatch& batch, uint32_t id, const CMVector3& position, float u, float v)
    {
        CMModelVertex* vertex = AddVertex(batch, id, position);
        vertex->SetColor(0, colour);
        vertex->SetTexCoord(0, u, v);
    };
    for (uint32_t k = 0; k < n; ++k)
    {
        // The units lie at the largest s, the reader's right on both edges because at mirrors s.
        // Inner borders cut 0.15 off the texture; the outermost keep it and reach 0.15 dw further.
        // With three digits and dw = 0.2 the units cover s from 0.1 to 0.33.
        float s1 = w / 2.0f - static_cast<float>(k + 1) * dw;
        float s0 = w / 2.0f - static_cast<float>(k) * dw;
        float uStart = 0.85f;
        float uEnd = 0.15f;
        if (k == 0)
        {
            uStart = 1.0f;
            s0 += 0.15f * dw;
        }
        if (k == n - 1)
        {
            uEnd = 0.0f;
            s1 -= 0.15f * dw;
        }
        CMModelBatch& batch = *digits[k];
        for (uint32_t sideIndex = 0; sideIndex < 2; ++sideIndex)
        {
            const bool left = sideIndex == 0;
            const uint32_t base = 4 * sideIndex;
            const float foot = left ? zLf : zRf;
            const float ridge = left ? zLt : zRt;
            put(batch, base + 1, at(s1, left, false, foot), uEnd, 1.0f);
            put(batch, base + 2, at(s1, left, true, ridge), uEnd, 0.0f);
            put(batch, base + 3, at(s0, left, false, foot), uStart, 1.0f);
            put(batch, base + 4, at(s0, left, true, ridge), uStart, 0.0f);
        }
        // One winding serves both edges: mirroring s and z together amounts to a turn, not a
        // reflection.
        batch.AddFace(1, 2, 3);
        batch.AddFace(2, 4, 3);
        batch.AddFace(5, 6, 7);
        batch.AddFace(6, 8, 7);
    }

    CMModelBatch* board = AddSingleTextureBatch((u"dist-" + UnsignedToText(distance)).c_str(),
                                                u"Textures\\dist-blank.png", u"Materials\\plastic.xml");
    // The same outer limits as the digits, which lie in the plane of the front faces and are
    // lifted off them by their z bias.
    const float sa = w / 2.0f + 0.15f * dw;
    const float sb = -w / 2.0f - 0.15f * dw;
    // Four corners of a face: (s, ridge?) with the face's feet and ridge z.
    const auto face = [&](uint32_t first, bool left, float footZ, float ridgeZ)
    {
        put(*board, first, at(sa, left, false, footZ), 0.0f, 1.0f);
        put(*board, first + 1, at(sa, left, true, ridgeZ), 0.0f, 0.0f);
        put(*board, first + 2, at(sb, left, false, footZ), 1.0f, 1.0f);
        put(*board, first + 3, at(sb, left, true, ridgeZ), 1.0f, 0.0f);
    };
    face(1, true, zLb, zLt);
    face(5, false, zRb, zRt);
    face(9, true, zLf, zLt);
    face(13, false, zRf, zRt);
    face(17, false, zRb, zRt);
    face(21, true, zLb, zLt);
    // Vertices 17 to 24 repeat the back slopes of 1 to 8 with the triangles turned round, so those
    // show from both sides. The front slopes, 9 to 16, are wound one way only, like the digits.
    const uint32_t faces[12][3] = {{9, 10, 11},  {10, 12, 11}, {13, 14, 15}, {14, 16, 15},
                                   {1, 2, 3},    {2, 4, 3},    {5, 6, 7},    {6, 8, 7},
                                   {17, 19, 18}, {18, 19, 20}, {21, 23, 22}, {22, 23, 24}};
    for (const auto& f : faces)
        board->AddFace(f[0], f[1], f[2]);
}
