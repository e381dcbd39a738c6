/*
 * Keeps a hill profile in two forms: exact pieces (lines, cubic polynomials, arcs) and a table of
 * points sampled from them. SetStart comes first, then each Add method for a piece continues from
 * the end of the one before, with x never decreasing. The GetExact methods evaluate the piece that
 * holds x, while GetY, GetSlope, the arc length and the walks interpolate in the table. The table
 * lookups are binary searches, so SortPoints has to follow AddPoint calls that break the order of
 * x.
 */
#include "hill/hill_profile.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/text_conversion.h"

namespace
{

constexpr float kTwoPi = 6.28318530718f;

bool AllFinite(std::initializer_list<float> values)
{
    for (float value : values)
    {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

// Walks `length` along the points from `p`, each step to next(p.x), and
// gives the x where the walk stops: at `endX`, or where it can go no further.
template <typename Next> float WalkAlong(CMVector2 p, float length, float endX, Next next)
{
    // On flat points at x 0, 3 and 6 a walk of 4 from 0 first takes the whole step of 3, then a
    // third of the next one, and stops at 4. Lengths carry no sign, so the same loop walks
    // backward when next gives earlier points. A length of 0 or less returns the start.
    while (length > 0.0f)
    {
        CMVector2 q = next(p.x);
        const float d = (q - p).Length();
        float step = d;
        if (d > length)
        {
            q = p + (q - p) * (length / d);
            step = length;
        }
        if (q.x == endX)
            return q.x;
        // Beyond the range, where extra points lie, the search can find the
        // walker's own point again: the walk ends there.
        if (d == 0.0f)
            return p.x;
        p = q;
        length -= step;
    }
    return p.x;
}

} // namespace

bool PointXLess(const CMVector2& a, const CMVector2& b)
{
    return a.x < b.x;
}

CMHillProfile::CMHillProfile(std::u16string id, float maxstep, float maxturn, float side, uint32_t pointLimit)
    : m_side(side), m_maxStep(maxstep), m_maxTurn(maxturn),
      m_pointLimit(std::min(pointLimit, kMaxPointCount)), m_id(std::move(id))
{
}

CMHillProfile::~CMHillProfile() = default;

void CMHillProfile::Fail(const char16_t* text) const
{
    // The parentheses build a string object first; two plain character pointers could not be
    // added.
    throw CMExceptionInvalidData(text + (u"\"" + m_id + u"\"."));
}

void CMHillProfile::AppendPoint(float x, float y)
{
    // SetStart, AddLine, SamplePiece and AddPoint all add their points through this check, so the
    // table stops at the limit instead of growing with a tiny sampling step.
    if (m_points.size() >= m_pointLimit)
        Fail(u"Too many points in profile ");
    m_points.emplace_back(x, y);
}

// Construction.

void CMHillProfile::SetStart(float x, float y)
{
    if (!m_segments.empty())
        Fail(u"Multiple start points in profile ");
    if (!AllFinite({x, y}))
        Fail(u"Invalid value in profile ");
    AppendPoint(x, y);
    // The range starts as the single value x. Later pieces move m_lastX, while m_firstX stays.
    m_endX = x;
    m_endY = y;
    m_firstX = x;
    m_lastX = x;
}

bool CMHillProfile::BeginPiece(float x, std::initializer_list<float> values)
{
    // This has to come before the comparison with m_endX: NaN compares false with everything and
    // would pass as an increasing x.
    if (!AllFinite(values))
        Fail(u"Invalid value in profile ");
    if (x < m_endX)
        Fail(u"Decreasing X value in profile ");
    // False means a piece without width. AddLine turns that into a vertical step; the curved
    // pieces are then left out.
    return x != m_endX;
}

void CMHillProfile::AddLine(float x, float y)
{
    if (!BeginPiece(x, {x, y}))
    {
        // A vertical step: the table gets the new height, no piece is made.
        AppendPoint(x, y);
        m_endX = x;
        m_endY = y;
        return;
    }
    AppendPiece(new CMProfileLine(m_endX, m_endY, x, y), x, y, false);
}

void CMHillProfile::AddPolynom3(float x, float y, float k1, float k2)
{
    if (!BeginPiece(x, {x, y, k1, k2}))
        return;
    AppendPiece(new CMProfilePolynom3(m_endX, m_endY, x, y, k1, k2), x, y, true);
}

void CMHillProfile::AddArcWithCentre(float x, float y, float x0, float y0)
{
    if (!BeginPiece(x, {x, y, x0, y0}))
        return;
    AppendPiece(new CMProfileArc(x0, y0, m_endX, m_endY, x, y), x, y, true);
}

void CMHillProfile::AddArcWithRadius(float x, float y, float r)
{
    if (!BeginPiece(x, {x, y, r}))
        return;
    AppendPiece(new CMProfileArc(r, m_endX, m_endY, x, y), x, y, true);
}

void CMHillProfile::AppendPiece(CMProfileSegment* created, float x, float y, bool curved)
{
    // Takes ownership at once, so the piece is released if sampling throws. The piece list and the
    // end position change only after sampling has succeeded, which lets the next piece start from
    // a valid end.
    CMCountedPtr<CMProfileSegment> segment(created);
    const size_t pointCount = m_points.size();
    try
    {
        SamplePiece(*segment, x, y, curved);
    }
    catch (...)
    {
        // A piece that cannot be sampled leaves no trace.
        m_points.resize(pointCount);
        throw;
    }
    m_segments.push_back(segment);
    m_endX = x;
    m_endY = y;
    m_lastX = x;
}

void CMHillProfile::SamplePiece(const CMProfileSegment& segment, float x, float y, bool curved)
{
    // Steps of at most maxstep along the curve, and on curved pieces of at
    // most |R| maxturn / 2 pi, so the tangent turns by at most maxturn / 2 pi.
    float xi = segment.GetX0();
    for (;;)
    {
        const float alpha = std::atan(segment.Slope(xi));
        float step = m_maxStep;
        // With a radius of 100, a maxturn of 0.0628 and a maxstep of 5 the step is about 1. The
        // cosine below turns this length along the curve into an advance in x: at 45 degrees a
        // step of 1 moves x by 0.707.
        if (curved)
            step = Min(m_maxStep, std::fabs(segment.CurvatureRadius(xi) * m_maxTurn / kTwoPi));
        // Written as a negation so that NaN fails as well as zero and negative steps. Without it
        // the loop would creep on by single float spacings.
        if (!(step > 0.0f))
            Fail(u"Invalid sampling step in profile ");
        float next = xi + std::cos(alpha) * step;
        // Where the curve is near vertical the step can fall below the float
        // spacing of xi (or cos rounds below 0): move on by the least amount.
        if (!(next > xi))
            next = std::nextafter(xi, x);
        xi = next;
        if (xi >= x)
            break;
        AppendPoint(xi, segment.Value(xi));
    }
    // The given end point closes the piece exactly.
    AppendPoint(x, y);
}

// Leaves the pieces, the end position and the range alone, so such a point may lie outside the
// range that Clamped allows.
void CMHillProfile::AddPoint(float x, float y)
{
    if (!AllFinite({x, y}))
        Fail(u"Invalid value in profile ");
    AppendPoint(x, y);
}

void CMHillProfile::SortPoints()
{
    // The sort has to be stable: the two points of a vertical step have the same x, and their
    // order tells the height before the step from the height after it.
    std::stable_sort(m_points.begin(), m_points.end(), PointXLess);
}

void CMHillProfile::Finish()
{
    // A profile that has points but no width and no pieces gets a line of zero length, so that the
    // exact readers have a piece to find.
    if (m_firstX != m_lastX || m_points.empty() || !m_segments.empty())
        return;
    const CMVector2 point = m_points.front();
    m_segments.emplace_back(new CMProfileLine(point.x, point.y, point.x, point.y));
}

// Exact pieces.

float CMHillProfile::Clamped(float x) const
{
    // Reads before the start or past the end thus use the nearest end of the range.
    return Clamp(m_firstX, m_lastX, x);
}

void CMHillProfile::FailOutOfRange(float x) const
{
    throw CMExceptionInvalidData(u"Tried to read profile value out of range in '" + m_id + u"' " +
                                 FloatToText(x, 2));
}

const CMProfileSegment* CMHillProfile::FindSegment(float x) const
{
    // Tries the piece of the last read first, which spares the search for neighbouring reads. The
    // cache is written although the method is const, and it does not own the piece: it relies on
    // m_segments keeping it alive.
    x = Clamped(x);
    if (m_segmentCache != nullptr && m_segmentCache->Contains(x))
        return m_segmentCache;
    for (const CMCountedPtr<CMProfileSegment>& segment : m_segments)
    {
        if (segment->Contains(x))
        {
            m_segmentCache = segment.Get();
            return m_segmentCache;
        }
    }
    FailOutOfRange(x);
}

const CMProfileSegment* CMHillProfile::FindSegmentLeft(float x) const
{
    x = Clamped(x);
    if (m_leftSegmentCache != nullptr && m_leftSegmentCache->Contains(x) && m_leftSegmentCache->GetX1() == x)
        return m_leftSegmentCache;
    const size_t count = m_segments.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (!m_segments[i]->Contains(x))
            continue;
        // At a joint the search moves on to the piece that begins there: with pieces from 0 to 10
        // and 10 to 25, x = 10 gives the second. The last piece has no successor and is kept at
        // its own end.
        while (x == m_segments[i]->GetX1() && i + 1 < count)
            ++i;
        m_leftSegmentCache = m_segments[i].Get();
        return m_leftSegmentCache;
    }
    FailOutOfRange(x);
}

float CMHillProfile::GetExactY(float x) const
{
    // FindSegment clamps only its own copy, so x is clamped here too; otherwise the piece would be
    // evaluated outside its range.
    x = Clamped(x);
    return FindSegment(x)->Value(x);
}

float CMHillProfile::GetExactSlope(float x) const
{
    x = Clamped(x);
    return FindSegment(x)->Slope(x);
}

float CMHillProfile::GetExactAngle(float x) const
{
    return std::atan(GetExactSlope(x));
}

float CMHillProfile::GetExactRadius(float x) const
{
    x = Clamped(x);
    return FindSegment(x)->CurvatureRadius(x);
}

CMVector2 CMHillProfile::GetExactNormal(float x) const
{
    const float angle = GetExactAngle(x);
    // This is the tangent turned by 90 degrees counterclockwise. The angle comes from atan, so the
    // normal points upward: slope 0 gives (0, 1) and slope -1 gives about (0.707, 0.707).
    return CMVector2(-std::sin(angle), std::cos(angle));
}

CMVector2 CMHillProfile::GetExactTangent(float x) const
{
    const float angle = GetExactAngle(x);
    return CMVector2(std::cos(angle), std::sin(angle));
}

CMVector2 CMHillProfile::GetExactNormalLeft(float x) const
{
    x = Clamped(x);
    const float angle = std::atan(FindSegmentLeft(x)->Slope(x));
    return CMVector2(-std::sin(angle), std::cos(angle));
}

// Sample table.

CMVector2 CMHillProfile::GetPoint(uint32_t index) const
{
    // Also covers the empty table, for which the index searches return 0.
    if (index >= m_points.size())
        return CMVector2();
    return m_points[index];
}

uint32_t CMHillProfile::FindPointIndex(float x, bool inclusive) const
{
    if (m_points.empty())
        return 0;
    x = Clamped(x);
    // With points at 0, 5 and 10, x = 7 finds the point at 10 and steps back to 5. At x = 5 the
    // inclusive search stays on 5 and the exclusive one goes back to 0. Among points of equal x
    // the inclusive search gives the first, and index 0 is the floor even if its point does not
    // qualify.
    size_t index = std::lower_bound(m_points.begin(), m_points.end(), x,
                                    [](const CMVector2& point, float value) { return point.x < value; }) -
                   m_points.begin();
    if (index == m_points.size())
        --index;
    while (index > 0 && !(inclusive ? m_points[index].x <= x : m_points[index].x < x))
        --index;
    return static_cast<uint32_t>(index);
}

CMVector2 CMHillProfile::GetPointBefore(float x, bool inclusive) const
{
    return GetPoint(FindPointIndex(x, inclusive));
}

uint32_t CMHillProfile::FindPointIndexAfter(float x) const
{
    if (m_points.empty())
        return 0;
    x = Clamped(x);
    // Finds the first point strictly to the right, or the last point if there is none: with points
    // at 0, 5 and 10, both x = 5 and x = 10 give the point at 10.
    const size_t index =
        std::upper_bound(m_points.begin(), m_points.end(), x,
                         [](float value, const CMVector2& point) { return value < point.x; }) -
        m_points.begin();
    return static_cast<uint32_t>(index == m_points.size() ? index - 1 : index);
}

CMVector2 CMHillProfile::GetPointAfter(float x) const
{
    return GetPoint(FindPointIndexAfter(x));
}

float CMHillProfile::GetY(float x) const
{
    const CMVector2 p0 = GetPointBefore(x, true);
    const CMVector2 p1 = GetPointAfter(x);
    // Both searches end on the same x at the last point, where the division below would be by
    // zero. Otherwise the height lies on the chord: between (0, 0) and (10, -5), x = 4 gives -2.
    if (p1.x == p0.x)
        return p0.y;
    return p0.y + (p1.y - p0.y) * (x - p0.x) / (p1.x - p0.x);
}

float CMHillProfile::GetSlope(float x) const
{
    const CMVector2 p0 = GetPointBefore(x, true);
    const CMVector2 p1 = GetPointAfter(x);
    if (p1.x == p0.x)
        return 0.0f;
    return (p1.y - p0.y) / (p1.x - p0.x);
}

float CMHillProfile::GetAngle(float x) const
{
    return std::atan(GetSlope(x));
}

CMVector2 CMHillProfile::GetNormal(float x) const
{
    const float angle = GetAngle(x);
    return CMVector2(-std::sin(angle), std::cos(angle));
}

float CMHillProfile::GetArcLength(float x1, float x2) const
{
    if (x1 >= x2)
        return 0.0f;
    float length = 0.0f;
    // The walk starts on the chord at x1 and ends on the chord at x2, so partial intervals count:
    // on flat points at 0, 5 and 10, from 2 to 7 the sum is 3 + 2.
    CMVector2 p(x1, GetY(x1));
    do
    {
        CMVector2 q = GetPointAfter(p.x);
        if (x2 < q.x)
            q = CMVector2(x2, GetY(x2));
        // Past the last sample point there is nothing further to walk.
        if (!(q.x > p.x))
            break;
        length += (q - p).Length();
        p = q;
    } while (p.x < x2);
    return length;
}

float CMHillProfile::GetXAtDistance(float x, float length) const
{
    if (m_points.empty())
        return x;
    return WalkAlong(CMVector2(x, GetY(x)), length, m_points.back().x,
                     [this](float from) { return GetPointAfter(from); });
}

float CMHillProfile::GetXAtDistanceBackward(float x, float length) const
{
    if (m_points.empty())
        return x;
    // The search has to be exclusive: an inclusive one would return the walker's own point, and
    // the walk would end at once.
    return WalkAlong(CMVector2(x, GetY(x)), length, m_points.front().x,
                     [this](float from) { return GetPointBefore(from, false); });
}

CMVector2 CMHillProfile::GetOffsetPoint(float x, float n) const
{
    const CMVector2 p = GetPointBefore(x, true);
    const CMVector2 p0 = GetPointBefore(x, false);
    const CMVector2 q = GetPointAfter(x);
    // True when x falls on an inner sample point, where two chords meet. Moving along the bisector
    // of their normals by n / cos(phi / 2) keeps the distance n to both chords: for a bend of 60
    // degrees and n = 1 that is about 1.155.
    if (p0.x != p.x && p.x != q.x)
    {
        const CMVector2 t1 = (p - p0).Normalized();
        const CMVector2 t2 = (q - p).Normalized();
        const CMVector2 u1(-t1.y, t1.x);
        const CMVector2 u2(-t2.y, t2.x);
        const CMVector2 m = (u1 + u2).Normalized();
        // Rounding can lift the dot product of two unit vectors just above 1, where acos gives
        // NaN.
        const float phi = std::acos(Clamp(-1.0f, 1.0f, Dot(u1, u2)));
        return p + m * (n / std::cos(phi / 2.0f));
    }
    // Between two samples, and at the first and last point, a single chord decides: the point on
    // it at x moves by n along the chord's normal.
    float y = p0.y;
    if (q.x != p0.x)
        y = p0.y + (q.y - p0.y) * (x - p0.x) / (q.x - p0.x);
    const CMVector2 t = (q - p0).Normalized();
    return CMVector2(x, y) + CMVector2(-t.y, t.x) * n;
}
