#include "core/math_constants.h"
#include "hill/hill_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/exception.h"
#include "tests/support/expect_message.h"

using hvr4test::ExpectThrowWithMessage;

namespace
{

TEST(HillProfile, LineIsSampledEveryMaxStep)
{
    CMHillProfile profile(u"line", 3.0f, kPi / 6.0f, 1.0f);
    profile.SetStart(0.0f, 0.0f);
    profile.AddLine(30.0f, -15.0f);
    profile.Finish();
    // 3 m along the line are 3 cos(atan(-0.5)) = 2.683 m in x.
    const float dx = 3.0f * std::cos(std::atan(-0.5f));
    ASSERT_EQ(profile.GetPointCount(), 13u);
    for (uint32_t i = 0; i < 12; ++i)
    {
        EXPECT_NEAR(profile.GetPoint(i).x, dx * static_cast<float>(i), 1e-4f) << i;
        EXPECT_NEAR(profile.GetPoint(i).y, -0.5f * profile.GetPoint(i).x, 1e-4f) << i;
    }
    // The end point closes the line exactly.
    EXPECT_EQ(profile.GetPoint(12).x, 30.0f);
    EXPECT_EQ(profile.GetPoint(12).y, -15.0f);
    EXPECT_EQ(profile.GetFirstX(), 0.0f);
    EXPECT_EQ(profile.GetLastX(), 30.0f);
    EXPECT_EQ(profile.GetEndX(), 30.0f);
    EXPECT_EQ(profile.GetEndY(), -15.0f);
    EXPECT_TRUE(profile.IsInRange(30.0f));
    EXPECT_FALSE(profile.IsInRange(-0.01f));
    EXPECT_NEAR(profile.GetArcLength(0.0f, 30.0f), std::sqrt(30.0f * 30.0f + 15.0f * 15.0f), 1e-4f);
}

TEST(HillProfile, CurvesTurnAtMostMaxTurnPerStep)
{
    // A quarter circle of radius 20 with maxturn pi/30: steps of at most
    // 20 (pi/30) / 2pi = 1/3 m of arc.
    CMHillProfile profile(u"arc", 3.0f, kPi / 30.0f, 1.0f);
    profile.SetStart(0.0f, 20.0f);
    profile.AddArcWithCentre(20.0f, 0.0f, 0.0f, 0.0f);
    const uint32_t count = profile.GetPointCount();
    ASSERT_GT(count, 60u);
    const float step = 20.0f * (kPi / 30.0f) / (2.0f * kPi);
    for (uint32_t i = 1; i < count; ++i)
    {
        const CMVector2 a = profile.GetPoint(i - 1);
        const CMVector2 b = profile.GetPoint(i);
        // Every sample lies on the circle.
        EXPECT_NEAR(b.Length(), 20.0f, 1e-3f) << i;
        // Each step is 1/3 m along the tangent at the previous sample.
        if (i + 1 < count)
            EXPECT_NEAR(b.x - a.x, std::cos(profile.GetExactAngle(a.x)) * step, 1e-4f) << i;
        else
            EXPECT_LT(b.x - a.x, std::cos(profile.GetExactAngle(a.x)) * step + 1e-4f);
    }
    EXPECT_EQ(profile.GetPoint(count - 1).x, 20.0f);
    EXPECT_EQ(profile.GetPoint(count - 1).y, 0.0f);
    // The sampled length of the quarter circle is nearly its arc length.
    EXPECT_NEAR(profile.GetArcLength(0.0f, 20.0f), 10.0f * kPi, 0.01f);
    EXPECT_FLOAT_EQ(profile.GetExactRadius(5.0f), -20.0f);

    // maxstep still bounds flat stretches of a curve.
    CMHillProfile cubic(u"cubic", 0.5f, kPi / 6.0f, 1.0f);
    cubic.SetStart(0.0f, 0.0f);
    cubic.AddPolynom3(10.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(cubic.GetPointCount(), 21u);
}

TEST(HillProfile, StartOnlyProfileAnswersWithItsHeight)
{
    CMHillProfile profile(u"spot", 3.0f, kPi / 6.0f, -1.0f);
    profile.SetStart(5.0f, 7.0f);
    profile.Finish();
    for (float x : {-100.0f, 5.0f, 1000.0f})
    {
        EXPECT_EQ(profile.GetExactY(x), 7.0f);
        EXPECT_EQ(profile.GetY(x), 7.0f);
        EXPECT_EQ(profile.GetExactSlope(x), 0.0f);
    }
    EXPECT_EQ(profile.GetSide(), -1.0f);
    // Finish adds nothing to a profile with pieces.
    CMHillProfile line(u"line", 3.0f, kPi / 6.0f, 1.0f);
    line.SetStart(0.0f, 0.0f);
    line.AddLine(1.0f, 1.0f);
    line.Finish();
    EXPECT_EQ(line.GetSegmentCount(), 1u);
}

TEST(HillProfile, PiecesEndingAtTheCurrentX)
{
    CMHillProfile profile(u"steps", 3.0f, kPi / 6.0f, 1.0f);
    profile.SetStart(0.0f, 0.0f);
    profile.AddLine(6.0f, 0.0f);
    const uint32_t count = profile.GetPointCount();
    // A line to the current x: a vertical step in the table, no piece.
    profile.AddLine(6.0f, -2.0f);
    EXPECT_EQ(profile.GetPointCount(), count + 1);
    EXPECT_EQ(profile.GetSegmentCount(), 1u);
    EXPECT_EQ(profile.GetEndY(), -2.0f);
    // The others change nothing.
    profile.AddPolynom3(6.0f, 5.0f, 1.0f, 1.0f);
    profile.AddArcWithRadius(6.0f, 5.0f, 10.0f);
    profile.AddArcWithCentre(6.0f, 5.0f, 0.0f, 0.0f);
    EXPECT_EQ(profile.GetPointCount(), count + 1);
    EXPECT_EQ(profile.GetSegmentCount(), 1u);
    EXPECT_EQ(profile.GetEndY(), -2.0f);
    // The next piece starts from the bottom of the step.
    profile.AddLine(9.0f, -2.0f);
    EXPECT_EQ(profile.GetExactY(8.0f), -2.0f);
    // At the step the table answers with the first point at that x.
    EXPECT_EQ(profile.GetY(6.0f), 0.0f);
}

TEST(HillProfile, WithoutAStartTheCurveBeginsAtTheOrigin)
{
    CMHillProfile profile(u"nostart", 3.0f, kPi / 6.0f, 1.0f);
    profile.AddLine(4.0f, 2.0f);
    EXPECT_EQ(profile.GetFirstX(), 0.0f);
    EXPECT_EQ(profile.GetExactY(2.0f), 1.0f);
    // The origin itself is no sample point.
    EXPECT_FLOAT_EQ(profile.GetPoint(0).x, 3.0f * std::cos(std::atan(0.5f)));
}

TEST(HillProfile, Errors)
{
    CMHillProfile profile(u"p1", 3.0f, kPi / 6.0f, 1.0f);
    profile.SetStart(0.0f, 0.0f);
    // A second start before any piece is accepted.
    profile.SetStart(1.0f, 0.0f);
    EXPECT_EQ(profile.GetFirstX(), 1.0f);
    profile.AddLine(5.0f, 0.0f);
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { profile.SetStart(9.0f, 0.0f); },
                                                   u"Multiple start points in profile \"p1\".");
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { profile.AddLine(4.0f, 0.0f); },
                                                   u"Decreasing X value in profile \"p1\".");
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { profile.AddPolynom3(4.9f, 0.0f, 0.0f, 0.0f); },
                                                   u"Decreasing X value in profile \"p1\".");
    // The centre strictly between the end heights; nothing is added.
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { profile.AddArcWithCentre(9.0f, 4.0f, 7.0f, 2.0f); },
                                                   u"Invalid data exception.");
    EXPECT_EQ(profile.GetSegmentCount(), 1u);
    EXPECT_EQ(profile.GetEndX(), 5.0f);

    CMHillProfile empty(u"empty", 3.0f, kPi / 6.0f, 1.0f);
    ExpectThrowWithMessage<CMExceptionInvalidData>(
        [&] { empty.GetExactY(12.345f); }, u"Tried to read profile value out of range in 'empty' 0.00");
    ExpectThrowWithMessage<CMExceptionInvalidData>(
        [&] { empty.FindSegmentLeft(1.0f); }, u"Tried to read profile value out of range in 'empty' 0.00");
    // Extra points make no pieces.
    CMHillProfile late(u"late", 3.0f, kPi / 6.0f, 1.0f);
    late.SetStart(2.5f, 1.0f);
    late.AddPoint(7.0f, 1.0f);
    ExpectThrowWithMessage<CMExceptionInvalidData>(
        [&] { late.GetExactY(3.0f); }, u"Tried to read profile value out of range in 'late' 2.50");
}

TEST(HillProfile, SegmentLookupAtJoints)
{
    CMHillProfile profile(u"joints", 3.0f, kPi / 6.0f, 1.0f);
    profile.SetStart(0.0f, 0.0f);
    profile.AddLine(10.0f, -10.0f);
    profile.AddLine(20.0f, -12.0f);
    // The exact queries at the joint take the first piece that contains it.
    EXPECT_EQ(profile.GetExactSlope(10.0f), -1.0f);
    EXPECT_NEAR(profile.GetExactSlope(10.01f), -0.2f, 1e-6f);
    EXPECT_EQ(profile.GetExactSlope(10.0f), -0.2f); // from the cache
    // Walking upwards, the left lookup stays on the piece ending at the joint.
    const CMProfileSegment* first = profile.FindSegmentLeft(5.0f);
    EXPECT_EQ(profile.FindSegmentLeft(10.0f), first);
    // Without that piece in its cache it takes the one beginning there.
    const CMProfileSegment* second = profile.FindSegmentLeft(15.0f);
    EXPECT_NE(second, first);
    EXPECT_EQ(profile.FindSegmentLeft(10.0f), second);
    const CMVector2 normal = profile.GetExactNormalLeft(10.0f);
    EXPECT_NEAR(normal.x, std::sin(std::atan(0.2f)), 1e-6f);
    EXPECT_NEAR(normal.y, std::cos(std::atan(0.2f)), 1e-6f);
    // Queries outside the range are clamped to the ends.
    EXPECT_EQ(profile.GetExactY(-50.0f), 0.0f);
    EXPECT_FLOAT_EQ(profile.GetExactY(50.0f), -12.0f);
    const CMVector2 tangent = profile.GetExactTangent(5.0f);
    EXPECT_NEAR(tangent.x, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(tangent.y, -std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(profile.GetExactAngle(5.0f), -kPi / 4.0f, 1e-6f);
}

TEST(HillProfile, TableSearches)
{
    // Points at x 0, 2, 2, 4 (a step at 2) and 6.
    CMHillProfile profile(u"table", 3.0f, kPi / 6.0f, 1.0f);
    profile.SetStart(0.0f, 0.0f);
    profile.AddLine(2.0f, 1.0f);
    profile.AddLine(2.0f, 3.0f);
    profile.AddLine(4.0f, 3.0f);
    profile.AddLine(6.0f, 1.0f);
    ASSERT_EQ(profile.GetPointCount(), 5u);
    struct Case
    {
        float x;
        uint32_t inclusive;
        uint32_t exclusive;
        uint32_t after;
    };
    const Case cases[] = {
        {-5.0f, 0, 0, 1}, {0.0f, 0, 0, 1}, {1.0f, 0, 0, 1}, {2.0f, 1, 0, 3},
        {3.0f, 2, 2, 3},  {4.0f, 3, 2, 4}, {6.0f, 4, 3, 4}, {9.0f, 4, 3, 4},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(profile.FindPointIndex(c.x, true), c.inclusive) << c.x;
        EXPECT_EQ(profile.FindPointIndex(c.x, false), c.exclusive) << c.x;
        EXPECT_EQ(profile.FindPointIndexAfter(c.x), c.after) << c.x;
    }
    EXPECT_EQ(profile.GetPointAfter(2.5f).x, 4.0f);
    EXPECT_EQ(profile.GetPointBefore(2.0f, false).x, 0.0f);
    // Heights: the first chord extended before the first point, the last
    // height beyond the last.
    EXPECT_FLOAT_EQ(profile.GetY(-2.0f), -1.0f);
    EXPECT_FLOAT_EQ(profile.GetY(1.0f), 0.5f);
    EXPECT_FLOAT_EQ(profile.GetY(5.0f), 2.0f);
    EXPECT_FLOAT_EQ(profile.GetY(8.0f), 1.0f);
    EXPECT_FLOAT_EQ(profile.GetSlope(5.0f), -1.0f);
    EXPECT_FLOAT_EQ(profile.GetSlope(8.0f), 0.0f);
    EXPECT_NEAR(profile.GetAngle(5.0f), -kPi / 4.0f, 1e-6f);
    EXPECT_NEAR(profile.GetNormal(5.0f).x, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(profile.GetNormal(5.0f).y, std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(profile.GetPoint(99).x, 0.0f);
}

TEST(HillProfile, SortKeepsEqualXInOrder)
{
    CMHillProfile profile(u"sort", 10.0f, kPi / 6.0f, 1.0f);
    profile.SetStart(0.0f, 0.0f);
    profile.AddLine(3.0f, 3.0f);
    profile.AddPoint(1.0f, 8.0f);
    profile.AddPoint(1.0f, 9.0f);
    profile.SortPoints();
    ASSERT_EQ(profile.GetPointCount(), 4u);
    EXPECT_EQ(profile.GetPoint(1).y, 8.0f);
    EXPECT_EQ(profile.GetPoint(2).y, 9.0f);
    // Extra points change neither the pieces nor the range.
    EXPECT_EQ(profile.GetLastX(), 3.0f);
    EXPECT_EQ(profile.GetExactY(1.0f), 1.0f);
    EXPECT_TRUE(PointXLess(CMVector2(1.0f, 5.0f), CMVector2(2.0f, 0.0f)));
    EXPECT_FALSE(PointXLess(CMVector2(1.0f, 0.0f), CMVector2(1.0f, 5.0f)));
}

TEST(HillProfile, WalkingAlongTheSamples)
{
    CMHillProfile profile(u"walk", 3.0f, kPi / 6.0f, 1.0f);
    profile.SetStart(0.0f, 0.0f);
    profile.AddLine(30.0f, 0.0f);
    profile.AddLine(60.0f, -40.0f); // 50 m long
    EXPECT_FLOAT_EQ(profile.GetArcLength(10.0f, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(profile.GetArcLength(20.0f, 10.0f), 0.0f);
    EXPECT_NEAR(profile.GetArcLength(10.0f, 60.0f), 70.0f, 1e-3f);
    EXPECT_NEAR(profile.GetArcLength(15.5f, 45.0f), 39.5f, 1e-3f);
    // Beyond the last sample point the walk ends there.
    EXPECT_NEAR(profile.GetArcLength(10.0f, 200.0f), 70.0f, 1e-3f);
    // Before the first point the first chord is walked, extended.
    EXPECT_NEAR(profile.GetArcLength(-10.0f, 10.0f), 20.0f, 1e-4f);

    EXPECT_NEAR(profile.GetXAtDistance(10.0f, 30.0f), 36.0f, 1e-3f);
    EXPECT_NEAR(profile.GetXAtDistance(10.0f, 0.0f), 10.0f, 0.0f);
    EXPECT_NEAR(profile.GetXAtDistance(10.0f, -3.0f), 10.0f, 0.0f);
    // Never past the last or before the first point.
    EXPECT_EQ(profile.GetXAtDistance(10.0f, 1000.0f), 60.0f);
    EXPECT_NEAR(profile.GetXAtDistanceBackward(60.0f, 10.0f), 54.0f, 1e-3f);
    EXPECT_NEAR(profile.GetXAtDistanceBackward(60.0f, 60.0f), 20.0f, 1e-3f);
    EXPECT_EQ(profile.GetXAtDistanceBackward(60.0f, 1000.0f), 0.0f);
    // Walking there and back again.
    const float x = profile.GetXAtDistance(5.0f, 41.0f);
    EXPECT_NEAR(profile.GetArcLength(5.0f, x), 41.0f, 1e-3f);
}

TEST(HillProfile, WalksEndWherePointsOutsideTheRangeLeadBack)
{
    // Extra points beyond the last x: the search for the next point clamps x
    // into the range and keeps finding the same point; the walk ends there.
    CMHillProfile after(u"after", 3.0f, kPi / 6.0f, 1.0f);
    after.SetStart(0.0f, 0.0f);
    after.AddLine(10.0f, 0.0f);
    after.AddPoint(15.0f, 1.0f);
    after.AddPoint(20.0f, 2.0f);
    EXPECT_FLOAT_EQ(after.GetXAtDistance(17.0f, 5.0f), 15.0f);
    EXPECT_FLOAT_EQ(after.GetArcLength(17.0f, 19.0f), 0.0f);
    // Extra points before the first x, sorted in front.
    CMHillProfile before(u"before", 3.0f, kPi / 6.0f, 1.0f);
    before.AddPoint(2.0f, 1.0f);
    before.AddPoint(4.0f, 1.0f);
    before.SetStart(10.0f, 0.0f);
    before.AddLine(20.0f, 0.0f);
    before.SortPoints();
    EXPECT_FLOAT_EQ(before.GetXAtDistanceBackward(3.0f, 5.0f), 4.0f);
    // Before the first sample point a backward walk heads for it and stops on it.
    EXPECT_FLOAT_EQ(after.GetXAtDistanceBackward(-5.0f, 1.0f), -4.0f);
    EXPECT_FLOAT_EQ(after.GetXAtDistanceBackward(-5.0f, 9.0f), 0.0f);
}

TEST(HillProfile, OffsetPoints)
{
    // A corner of 90 degrees at (10, 0): down at 45 degrees, then up at 45.
    CMHillProfile profile(u"corner", 100.0f, kPi / 6.0f, 1.0f);
    profile.SetStart(0.0f, 10.0f);
    profile.AddLine(10.0f, 0.0f);
    profile.AddLine(20.0f, 10.0f);
    // Between samples: along the chord's normal.
    CMVector2 p = profile.GetOffsetPoint(5.0f, 2.0f);
    EXPECT_NEAR(p.x, 5.0f + std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(p.y, 5.0f + std::sqrt(2.0f), 1e-5f);
    // On the inner sample point: mitred, n / cos(phi / 2) = 2 / cos(45°) from
    // the curve, straight up.
    p = profile.GetOffsetPoint(10.0f, 2.0f);
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f * std::sqrt(2.0f), 1e-5f);
    // At the first point the first chord's normal.
    p = profile.GetOffsetPoint(0.0f, 1.0f);
    EXPECT_NEAR(p.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(p.y, 10.0f + std::sqrt(0.5f), 1e-5f);
}

TEST(HillProfile, BoundsAndRefusedValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A step of 0 never moves on along x.
    CMHillProfile still(u"still", 0.0f, kPi / 6.0f, 1.0f);
    still.SetStart(0.0f, 0.0f);
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { still.AddLine(1.0f, 0.0f); },
                                                   u"Invalid sampling step in profile \"still\".");
    EXPECT_EQ(still.GetSegmentCount(), 0u);
    EXPECT_EQ(still.GetPointCount(), 1u);
    CMHillProfile noTurn(u"noturn", 3.0f, 0.0f, 1.0f);
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { noTurn.AddPolynom3(1.0f, 1.0f, 0.0f, 0.0f); },
                                                   u"Invalid sampling step in profile \"noturn\".");
    // An arc of radius 0 has no turn limit to step by.
    CMHillProfile dot(u"dot", 3.0f, 1.0f, 1.0f);
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { dot.AddArcWithRadius(1.0f, 0.0f, 0.0f); },
                                                   u"Invalid sampling step in profile \"dot\".");

    // The point limit of a profile: a failing piece leaves no trace.
    CMHillProfile limited(u"limited", 1.0f, kPi / 6.0f, 1.0f, 10);
    limited.SetStart(0.0f, 0.0f);
    limited.AddLine(5.0f, 0.0f);
    EXPECT_EQ(limited.GetPointCount(), 6u);
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { limited.AddLine(20.0f, 0.0f); },
                                                   u"Too many points in profile \"limited\".");
    EXPECT_EQ(limited.GetPointCount(), 6u);
    EXPECT_EQ(limited.GetSegmentCount(), 1u);
    EXPECT_EQ(limited.GetLastX(), 5.0f);
    limited.AddLine(9.0f, 0.0f);
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { limited.AddPoint(9.5f, 0.0f); },
                                                   u"Too many points in profile \"limited\".");
    // A tiny step over a long way reaches the default limit instead of
    // growing without end.
    CMHillProfile fine(u"fine", 1e-6f, kPi / 6.0f, 1.0f);
    fine.SetStart(0.0f, 0.0f);
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { fine.AddLine(10.0f, 0.0f); },
                                                   u"Too many points in profile \"fine\".");
    EXPECT_EQ(CMHillProfile::kMaxPointCount, 1000000u);

    CMHillProfile values(u"values", 3.0f, kPi / 6.0f, 1.0f);
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { values.SetStart(nan, 0.0f); },
                                                   u"Invalid value in profile \"values\".");
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { values.AddLine(inf, 0.0f); },
                                                   u"Invalid value in profile \"values\".");
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { values.AddPolynom3(1.0f, 0.0f, nan, 0.0f); },
                                                   u"Invalid value in profile \"values\".");
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { values.AddArcWithRadius(1.0f, 0.0f, inf); },
                                                   u"Invalid value in profile \"values\".");
    ExpectThrowWithMessage<CMExceptionInvalidData>([&] { values.AddPoint(0.0f, nan); },
                                                   u"Invalid value in profile \"values\".");
    EXPECT_EQ(values.GetPointCount(), 0u);
}

TEST(HillProfile, NearVerticalArcsAreSampledToTheirEnd)
{
    // A half circle far from the origin: its ends are vertical, where a step
    // along the curve moves x by less than the float spacing.
    CMHillProfile profile(u"far", 3.0f, kPi / 6.0f, 1.0f);
    profile.SetStart(5000.0f, 0.0f);
    profile.AddArcWithCentre(5200.0f, 0.0f, 5100.0f, 0.0f);
    const uint32_t count = profile.GetPointCount();
    EXPECT_GT(count, 50u);
    EXPECT_LT(count, 2000u);
    for (uint32_t i = 1; i < count; ++i)
        EXPECT_LT(profile.GetPoint(i - 1).x, profile.GetPoint(i).x);
    EXPECT_NEAR(profile.GetArcLength(5000.0f, 5200.0f), 100.0f * kPi, 0.5f);
}

TEST(HillProfile, EmptyTableQueriesStaySafe)
{
    const CMHillProfile profile(u"none", 3.0f, kPi / 6.0f, 1.0f);
    EXPECT_EQ(profile.GetPointCount(), 0u);
    EXPECT_EQ(profile.GetY(3.0f), 0.0f);
    EXPECT_EQ(profile.GetArcLength(0.0f, 5.0f), 0.0f);
    EXPECT_EQ(profile.GetXAtDistance(2.0f, 5.0f), 2.0f);
    EXPECT_EQ(profile.GetXAtDistanceBackward(2.0f, 5.0f), 2.0f);
}

} // namespace
