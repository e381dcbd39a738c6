#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/vector.h"
#include "hill/profile_curves.h"

// A named height curve y(x) of a hill in the vertical plane of the hill axis
// (metres, x down the hill, y up). It keeps its exact pieces side by side with
// a table of sample points, spaced so that neither the step along the curve
// nor the turn of the tangent exceeds the profile's limits. Side profiles use
// y for the lateral z.
//
// Built once (start, pieces and extra points in x order, optional sort, then
// Finish) and only read afterwards; reads move the two segment caches and
// nothing else. All errors are CMExceptionInvalidData; the profile keeps what
// was added before the failing call.
//
// Bounds: a profile holds at most its point limit of sample points (at most
// kMaxPointCount); a call that would go beyond it fails with "Too many points
// in profile "<id>".". A piece whose sampling step is not positive (a
// non-positive maxstep, or on a curve maxturn, an arc of radius 0) fails with
// "Invalid sampling step in profile "<id>"."; non-finite coordinates, slopes or radii
// fail with "Invalid value in profile "<id>".".
class CMHillProfile
{
public:
    static constexpr uint32_t kMaxPointCount = 1000000;

    // Empty profile. maxstep in metres, maxturn in radians; side +1 for a left
    // profile, -1 for a right one (kept for the callers, unused here).
    CMHillProfile(std::u16string id, float maxstep, float maxturn, float side,
                  uint32_t pointLimit = kMaxPointCount);
    virtual ~CMHillProfile();

    CMHillProfile(const CMHillProfile&) = delete;
    CMHillProfile& operator=(const CMHillProfile&) = delete;

    // Construction.

    // Begins the curve at (x, y); refused once a piece exists ("Multiple start
    // points in profile "<id>".").
    void SetStart(float x, float y);
    // Each appends a piece from the current end point to (x, y) and samples it.
    // An x below the end point's fails with "Decreasing X value in profile
    // "<id>"."; an x equal to it adds a vertical step to the table (AddLine)
    // or changes nothing (the others).
    void AddLine(float x, float y);
    // k1: slope at the current end point; k2: slope at (x, y).
    void AddPolynom3(float x, float y, float k1, float k2);
    // An arc around the centre (x0, y0).
    void AddArcWithCentre(float x, float y, float x0, float y0);
    // An arc of signed radius r (>= 0 a sag, < 0 a crest).
    void AddArcWithRadius(float x, float y, float r);
    // Appends one sample point at the end of the table; no piece, no change of
    // the end point or the x range.
    void AddPoint(float x, float y);
    // Sorts the table by x (PointXLess); points of equal x keep their order.
    void SortPoints();
    // Gives a profile of one start point a piece of length 0, so that exact
    // queries answer with its height.
    void Finish();

    // Exact pieces; x is clamped into [first x, last x] first. Where no piece
    // covers the clamped x: "Tried to read profile value out of range in '" +
    // id + "' " + x with 2 decimals.

    const CMProfileSegment* FindSegment(float x) const;
    // At a joint between two pieces: the piece ending there when the previous
    // call returned it (callers walking x upwards), else the one beginning there.
    const CMProfileSegment* FindSegmentLeft(float x) const;
    float GetExactY(float x) const;
    float GetExactSlope(float x) const;
    // atan of the slope, radians.
    float GetExactAngle(float x) const;
    float GetExactRadius(float x) const;
    // (-sin a, cos a) and (cos a, sin a) with a = GetExactAngle.
    CMVector2 GetExactNormal(float x) const;
    CMVector2 GetExactTangent(float x) const;
    // The normal of the piece FindSegmentLeft gives.
    CMVector2 GetExactNormalLeft(float x) const;

    // Sample table. Searches clamp x into [first x, last x] and compare x only.

    uint32_t GetPointCount() const { return static_cast<uint32_t>(m_points.size()); }
    // Point i; (0, 0) for an index beyond the table.
    CMVector2 GetPoint(uint32_t index) const;
    // Inclusive: the first point exactly at x if there is one, else the last
    // point before x; not inclusive: the last point strictly before x. 0 when
    // x is at or before the first point.
    uint32_t FindPointIndex(float x, bool inclusive) const;
    CMVector2 GetPointBefore(float x, bool inclusive) const;
    // The first point with a larger x, else the last point.
    uint32_t FindPointIndexAfter(float x) const;
    CMVector2 GetPointAfter(float x) const;
    // Linear between the points around x; the first chord extended before the
    // first point, the last height beyond the last.
    float GetY(float x) const;
    float GetSlope(float x) const;
    float GetAngle(float x) const;
    CMVector2 GetNormal(float x) const;
    // Length along the sampled curve from x1 to x2 (0 when x1 >= x2). The walk
    // ends at the last sample point when x2 lies beyond it.
    float GetArcLength(float x1, float x2) const;
    // The x reached by walking `length` metres along the samples from x,
    // never beyond the last (forwards) or the first (backwards) sample point.
    float GetXAtDistance(float x, float length) const;
    float GetXAtDistanceBackward(float x, float length) const;
    // The point n metres from the curve along its normal at x. On an inner
    // sample point the offset is mitred (n / cos(half the turn) along the mean
    // normal), so that offset polylines keep their width at the joints.
    CMVector2 GetOffsetPoint(float x, float n) const;

    const std::u16string& GetId() const { return m_id; }
    float GetSide() const { return m_side; }
    float GetEndX() const { return m_endX; }
    float GetEndY() const { return m_endY; }
    float GetFirstX() const { return m_firstX; }
    float GetLastX() const { return m_lastX; }
    float GetMaxStep() const { return m_maxStep; }
    float GetMaxTurn() const { return m_maxTurn; }
    uint32_t GetSegmentCount() const { return static_cast<uint32_t>(m_segments.size()); }
    bool IsInRange(float x) const { return m_firstX <= x && x <= m_lastX; }

private:
    // Checks the end of a new piece; false when it ends at the current end x.
    bool BeginPiece(float x, std::initializer_list<float> values);
    void AppendPiece(CMProfileSegment* segment, float x, float y, bool curved);
    void SamplePiece(const CMProfileSegment& segment, float x, float y, bool curved);
    void AppendPoint(float x, float y);
    [[noreturn]] void FailOutOfRange(float x) const;
    float Clamped(float x) const;
    [[noreturn]] void Fail(const char16_t* text) const;

    std::vector<CMCountedPtr<CMProfileSegment>> m_segments;
    std::vector<CMVector2> m_points;
    mutable const CMProfileSegment* m_segmentCache = nullptr;
    mutable const CMProfileSegment* m_leftSegmentCache = nullptr;
    float m_side;
    float m_endX = 0.0f;
    float m_endY = 0.0f;
    float m_firstX = 0.0f;
    float m_lastX = 0.0f;
    float m_maxStep;
    float m_maxTurn;
    uint32_t m_pointLimit;
    std::u16string m_id;
};

// x ascending.
bool PointXLess(const CMVector2& a, const CMVector2& b);
