#include "hill/profile_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/exception.h"

namespace
{

TEST(ProfileCurves, LineThroughTwoPoints)
{
    const CMProfileLine line(10.0f, 4.0f, 30.0f, -6.0f);
    EXPECT_FLOAT_EQ(line.GetX0(), 10.0f);
    EXPECT_FLOAT_EQ(line.GetX1(), 30.0f);
    EXPECT_FLOAT_EQ(line.Slope(17.0f), -0.5f);
    EXPECT_FLOAT_EQ(line.Value(20.0f), -1.0f);
    // Extended beyond its ends; the interval holds both ends.
    EXPECT_FLOAT_EQ(line.Value(0.0f), 9.0f);
    EXPECT_TRUE(line.Contains(10.0f));
    EXPECT_TRUE(line.Contains(30.0f));
    EXPECT_FALSE(line.Contains(30.001f));
    EXPECT_FLOAT_EQ(line.CurvatureRadius(20.0f), std::numeric_limits<float>::max());

    // The ends in either order; a line of no width has slope 0.
    const CMProfileLine reversed(30.0f, -6.0f, 10.0f, 4.0f);
    EXPECT_FLOAT_EQ(reversed.GetX0(), 10.0f);
    EXPECT_FLOAT_EQ(reversed.Value(20.0f), -1.0f);
    const CMProfileLine point(5.0f, 7.0f, 5.0f, 9.0f);
    EXPECT_FLOAT_EQ(point.Slope(5.0f), 0.0f);
    EXPECT_FLOAT_EQ(point.Value(5.0f), 7.0f);
}

TEST(ProfileCurves, Polynom3MeetsItsEndsAndSlopes)
{
    // Flat ends from (0, 0) to (10, 10): through (5, 5) with slope 1.5.
    const CMProfilePolynom3 s(0.0f, 0.0f, 10.0f, 10.0f, 0.0f, 0.0f);
    EXPECT_NEAR(s.Value(5.0f), 5.0f, 1e-5f);
    EXPECT_NEAR(s.Slope(5.0f), 1.5f, 1e-5f);
    EXPECT_NEAR(s.Slope(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(s.Value(10.0f), 10.0f, 1e-5f);
    // At an inflection point where y'' is exactly 0: the straight radius.
    const CMProfilePolynom3 symmetric(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(symmetric.CurvatureRadius(0.0f), std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(symmetric.Slope(0.0f), 1.5f);
    // y = -0.02 x³ + 0.3 x²: y'' = 0.6 at 0, so R = 1 / 0.6.
    EXPECT_NEAR(s.GetA(), -0.02f, 1e-7f);
    EXPECT_NEAR(s.GetB(), 0.3f, 1e-7f);
    EXPECT_NEAR(s.CurvatureRadius(0.0f), 1.0f / 0.6f, 1e-5f);

    // Away from the origin, coefficients in absolute x.
    const CMProfilePolynom3 p(20.0f, 3.0f, 24.0f, 1.0f, -0.25f, 0.5f);
    EXPECT_NEAR(p.Value(20.0f), 3.0f, 1e-4f);
    EXPECT_NEAR(p.Value(24.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(p.Slope(20.0f), -0.25f, 1e-4f);
    EXPECT_NEAR(p.Slope(24.0f), 0.5f, 1e-4f);
    // Concave upwards here: a positive radius, (1 + y'²)^1.5 / y''.
    const float y1 = p.Slope(22.0f);
    const float y2 = 6.0f * p.GetA() * 22.0f + 2.0f * p.GetB();
    EXPECT_GT(p.CurvatureRadius(22.0f), 0.0f);
    EXPECT_NEAR(p.CurvatureRadius(22.0f), std::pow(1.0f + y1 * y1, 1.5f) / y2, 1e-3f);

    // No width: the constant y0.
    const CMProfilePolynom3 flat(3.0f, 2.0f, 3.0f, 8.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(flat.Value(100.0f), 2.0f);
    EXPECT_FLOAT_EQ(flat.Slope(3.0f), 0.0f);
}

TEST(ProfileCurves, ArcOfRadius)
{
    // Radius 50 over the chord (0, 0)-(20, 0): a sag with its centre above.
    const CMProfileArc sag(50.0f, 0.0f, 0.0f, 20.0f, 0.0f);
    EXPECT_EQ(sag.GetSign(), 1);
    EXPECT_FLOAT_EQ(sag.GetCentreX(), 10.0f);
    EXPECT_NEAR(sag.GetCentreY(), std::sqrt(2400.0f), 1e-4f);
    EXPECT_FLOAT_EQ(sag.CurvatureRadius(3.0f), 50.0f);
    EXPECT_NEAR(sag.Value(0.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(sag.Value(10.0f), std::sqrt(2400.0f) - 50.0f, 1e-4f);
    EXPECT_NEAR(sag.Slope(10.0f), 0.0f, 1e-6f);
    EXPECT_LT(sag.Slope(0.0f), 0.0f);

    // Radius -50: a crest of radius 50 with its centre below.
    const CMProfileArc crest(-50.0f, 0.0f, 0.0f, 20.0f, 0.0f);
    EXPECT_EQ(crest.GetSign(), -1);
    EXPECT_FLOAT_EQ(crest.GetRadius(), 50.0f);
    EXPECT_NEAR(crest.GetCentreY(), -std::sqrt(2400.0f), 1e-4f);
    EXPECT_FLOAT_EQ(crest.CurvatureRadius(3.0f), -50.0f);
    EXPECT_NEAR(crest.Value(10.0f), 50.0f - std::sqrt(2400.0f), 1e-4f);
    EXPECT_GT(crest.Slope(0.0f), 0.0f);

    // Shorter than half the chord: the centre is the chord's midpoint.
    const CMProfileArc small(4.0f, 0.0f, 0.0f, 20.0f, 10.0f);
    EXPECT_FLOAT_EQ(small.GetCentreX(), 10.0f);
    EXPECT_FLOAT_EQ(small.GetCentreY(), 5.0f);
    // Outside its circle an arc has the centre's height; its slope stays finite.
    EXPECT_FLOAT_EQ(small.Value(0.0f), 5.0f);
    EXPECT_TRUE(std::isfinite(small.Slope(0.0f)));
}

TEST(ProfileCurves, ArcAroundCentre)
{
    struct Case
    {
        float cy, y0, y1;
        int sign;
    };
    const Case cases[] = {
        {10.0f, 0.0f, 5.0f, 1},   // above both ends: a sag
        {-10.0f, 0.0f, 5.0f, -1}, // below both: a crest
        {5.0f, 5.0f, 0.0f, 1},    // level with the start, above the end
        {0.0f, 5.0f, 0.0f, -1},   // level with the end, below the start
        {3.0f, 3.0f, 3.0f, 1},    // level with both: a sag
    };
    for (const Case& c : cases)
    {
        const CMProfileArc arc(4.0f, c.cy, 0.0f, c.y0, 8.0f, c.y1);
        EXPECT_EQ(arc.GetSign(), c.sign) << c.cy << " " << c.y0 << " " << c.y1;
    }
    // The radius is the distance to the start point.
    const CMProfileArc arc(3.0f, 4.0f, 0.0f, 0.0f, 6.0f, 0.0f);
    EXPECT_FLOAT_EQ(arc.GetRadius(), 5.0f);
    EXPECT_FLOAT_EQ(arc.Value(3.0f), -1.0f);
    EXPECT_NEAR(arc.Slope(0.0f), -3.0f / 4.0f, 1e-6f);

    // A centre strictly between the end heights.
    try
    {
        const CMProfileArc between(4.0f, 2.0f, 0.0f, 0.0f, 8.0f, 5.0f);
        FAIL();
    }
    catch (const CMExceptionInvalidData& e)
    {
        EXPECT_EQ(e.GetMessage(), u"Invalid data exception.");
    }
}

TEST(ProfileCurves, NonFiniteValuesAreRefused)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(CMProfileLine(0.0f, nan, 1.0f, 0.0f), CMExceptionInvalidData);
    // A slope too steep for a float.
    EXPECT_THROW(CMProfileLine(0.0f, 0.0f, 1e-30f, 1e30f), CMExceptionInvalidData);
    EXPECT_THROW(CMProfilePolynom3(0.0f, 0.0f, 1.0f, 1.0f, inf, 0.0f), CMExceptionInvalidData);
    // Coefficients beyond the float range.
    EXPECT_THROW(CMProfilePolynom3(0.0f, 0.0f, 1e-12f, 1e20f, 0.0f, 0.0f), CMExceptionInvalidData);
    EXPECT_THROW(CMProfileArc(nan, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f), CMExceptionInvalidData);
    EXPECT_THROW(CMProfileArc(1e30f, 0.0f, 0.0f, 1.0f, 0.0f), CMExceptionInvalidData);
}

} // namespace
