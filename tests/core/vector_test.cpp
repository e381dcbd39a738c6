/*
 * Checks arithmetic, lengths, normalisation, angles, products and comparison of vectors with two,
 * three and four components, and their product with a matrix. Inputs are mostly chosen so that
 * floats hold the results exactly, which is why EXPECT_EQ is common and a tolerance rare.
 * EXPECT_EQ relies on the vectors' own ==, which is built on less and greater: it treats -0 as 0
 * and a NaN as equal to anything. Where that matters, the tests look at single components instead.
 */
#include <cmath>
#include <limits>

#include "core/math_constants.h"
#include "tests/core/math_expect.h"
#include "tests/core/quiet_nan.h"

namespace
{

TEST(Vector2, LengthNormalizedAndOperators)
{
    const CMVector2 v(3.0f, 4.0f);
    EXPECT_EQ(v.Length(), 5.0f);
    EXPECT_EQ(v.Normalized(), CMVector2(0.6f, 0.8f));
    EXPECT_EQ(v + CMVector2(1.0f, -1.0f), CMVector2(4.0f, 3.0f));
    EXPECT_EQ(v - CMVector2(1.0f, -1.0f), CMVector2(2.0f, 5.0f));
    EXPECT_EQ(v * 2.0f, CMVector2(6.0f, 8.0f));
    EXPECT_EQ(2.0f * v, CMVector2(6.0f, 8.0f));
    EXPECT_EQ(v / 2.0f, CMVector2(1.5f, 2.0f));
    EXPECT_EQ(-v, CMVector2(-3.0f, -4.0f));
    EXPECT_EQ(+v, v);
    // The second factor must act on w itself: (3, 4) becomes (6, 8) and then (3, 4) again. If *=
    // returned a copy, w would stay at (6, 8).
    CMVector2 w = v;
    (w *= 2.0f) *= 0.5f;
    EXPECT_EQ(w, v);
    EXPECT_EQ(Dot(v, CMVector2(2.0f, -1.0f)), 2.0f);
    EXPECT_EQ(CMVector2::Dot(v, v), 25.0f);
    EXPECT_EQ(CMVector2(), CMVector2(0.0f, 0.0f));
}

TEST(Vector2, AngleCoversTheCircleOnce)
{
    struct Case
    {
        CMVector2 v;
        float angle;
    };
    // Angles lie above -kPi and up to kPi. The rows with -0.0f matter because plain atan2 gives
    // -pi for (-1, -0) and for (-0, -0), while kPi and 0 are wanted here.
    const Case cases[] = {
        {{1, 0}, 0.0f},           {{0, 1}, kPi / 2},   {{-1, 0}, kPi},
        {{-1, -0.0f}, kPi},       {{0, -1}, -kPi / 2}, {{1, 1}, kPi / 4},
        {{-1, -1}, -3 * kPi / 4}, {{0, 0}, 0.0f},      {{-0.0f, -0.0f}, 0.0f},
    };
    for (const Case& c : cases)
    {
        const float angle = c.v.Angle();
        EXPECT_NEAR(angle, c.angle, 1e-6f) << ::testing::PrintToString(c.v);
        // The lower end is excluded, so that a half turn has one value and not two.
        EXPECT_GT(angle, -kPi) << ::testing::PrintToString(c.v);
    }
}

TEST(Vector, ZeroVectorsNormaliseToZero)
{
    EXPECT_EQ(CMVector2(0.0f, 0.0f).Normalized(), CMVector2(0.0f, 0.0f));
    EXPECT_EQ(CMVector3(0.0f, 0.0f, 0.0f).Normalized(), CMVector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(CMVector4(0.0f, 0.0f, 0.0f, 0.0f).Normalized(), CMVector4(0.0f, 0.0f, 0.0f, 0.0f));
    CMVector3 v(-0.0f, 0.0f, -0.0f);
    v.Normalize();
    // == can't tell -0 from 0, so the sign bit is read directly: the negative zero in x must come
    // out positive.
    EXPECT_FALSE(std::signbit(v.x) || std::isnan(v.x));

    // So small that its square vanishes: still a defined result, never NaN.
    const CMVector3 tiny = CMVector3(1e-30f, 0.0f, 0.0f).Normalized();
    // Needed beside the comparison below, which would also accept a NaN. The square of 1e-30 is
    // 1e-60, far below the smallest float, so the length is 0 and the vector is treated as zero.
    EXPECT_FALSE(std::isnan(tiny.x));
    EXPECT_EQ(tiny, CMVector3(0.0f, 0.0f, 0.0f));
}

TEST(Vector3, LengthAndNormalisation)
{
    // 4 + 9 + 36 = 49, so the length is exactly 7.
    CMVector3 v(2.0f, 3.0f, 6.0f);
    EXPECT_EQ(v.Length(), 7.0f);
    EXPECT_EQ(v.LengthSquared(), 49.0f);
    EXPECT_EQ(v.Normalized(), CMVector3(2.0f / 7.0f, 3.0f / 7.0f, 6.0f / 7.0f));
    EXPECT_EQ(v, CMVector3(2.0f, 3.0f, 6.0f)); // the copy leaves it alone
    // Normalize changes the vector itself and returns a reference to it, which the address check
    // confirms.
    CMVector3& same = v.Normalize();
    EXPECT_EQ(&same, &v);
    EXPECT_EQ(v, CMVector3(2.0f / 7.0f, 3.0f / 7.0f, 6.0f / 7.0f));
    EXPECT_NEAR(v.Length(), 1.0f, 1e-7f);
}

TEST(Vector3, IsZeroOnlyForExactZero)
{
    EXPECT_TRUE(CMVector3().IsZero());
    EXPECT_TRUE(CMVector3(-0.0f, 0.0f, -0.0f).IsZero());
    // This value and the next are so small that their squares vanish. A test based on the squared
    // length would call both vectors zero.
    EXPECT_FALSE(CMVector3(0.0f, 1e-38f, 0.0f).IsZero());
    EXPECT_FALSE(CMVector3(0.0f, 0.0f, -1e-45f).IsZero());
}

TEST(Vector3, ArithmeticInPlaceAndByValue)
{
    const CMVector3 a(1.0f, -2.0f, 3.0f);
    const CMVector3 b(4.0f, 5.0f, -6.0f);
    EXPECT_EQ(a + b, CMVector3(5.0f, 3.0f, -3.0f));
    EXPECT_EQ(a - b, CMVector3(-3.0f, -7.0f, 9.0f));
    EXPECT_EQ(a * 3.0f, CMVector3(3.0f, -6.0f, 9.0f));
    EXPECT_EQ(3.0f * a, CMVector3(3.0f, -6.0f, 9.0f));
    EXPECT_EQ(b / 2.0f, CMVector3(2.0f, 2.5f, -3.0f));
    EXPECT_EQ(-a, CMVector3(-1.0f, 2.0f, -3.0f));
    EXPECT_EQ(+a, a);

    // Each operator must return c itself, hence the compared addresses. The values are small whole
    // numbers, so adding and taking away b, or scaling by 4 and back, restores a exactly.
    CMVector3 c = a;
    EXPECT_EQ(&(c += b), &c);
    EXPECT_EQ(c, a + b);
    EXPECT_EQ(&(c -= b), &c);
    EXPECT_EQ(c, a);
    EXPECT_EQ(&(c *= 4.0f), &c);
    EXPECT_EQ(c, a * 4.0f);
    EXPECT_EQ(&(c /= 4.0f), &c);
    EXPECT_EQ(c, a);
}

TEST(Vector3, DotAndCross)
{
    const CMVector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_EQ(x.Cross(y), z);
    EXPECT_EQ(y.Cross(z), x);
    EXPECT_EQ(z.Cross(x), y);
    // Swapping the operands turns the sign.
    EXPECT_EQ(y.Cross(x), -z);

    const CMVector3 a(1.0f, -2.0f, 3.0f);
    const CMVector3 b(4.0f, 5.0f, -6.0f);
    const CMVector3 c = a.Cross(b);
    // x = (-2)(-6) - 3 * 5 = -3, y = 3 * 4 - 1 * (-6) = 18, z = 1 * 5 - (-2) * 4 = 13.
    EXPECT_EQ(c, CMVector3(-3.0f, 18.0f, 13.0f));
    EXPECT_EQ(Cross(a, b), c);
    EXPECT_EQ(CMVector3::Cross(a, b), c);
    EXPECT_EQ(b.Cross(a), -c);
    // The cross product is perpendicular to both operands: -3 - 36 + 39 = 0.
    EXPECT_EQ(c.Dot(a), 0.0f);
    EXPECT_EQ(Dot(c, b), 0.0f);
    EXPECT_EQ(a.Dot(b), -24.0f);
    EXPECT_EQ(CMVector3::Dot(a, b), -24.0f);
}

TEST(Vector, EqualityComparesWithLessAndGreater)
{
    EXPECT_TRUE(CMVector3(0.0f, 1.0f, 2.0f) == CMVector3(-0.0f, 1.0f, 2.0f));
    EXPECT_FALSE(CMVector3(0.0f, 1.0f, 2.0f) == CMVector3(0.0f, 1.0f, 2.5f));
    EXPECT_TRUE(CMVector3(0.0f, 1.0f, 2.0f) != CMVector3(0.0f, 1.5f, 2.0f));
    // A NaN is neither less nor greater than anything.
    EXPECT_TRUE(CMVector3(kNaN, 1.0f, 2.0f) == CMVector3(5.0f, 1.0f, 2.0f));
    // != follows the same rule as ==: a NaN in one component does not make two vectors different.
    EXPECT_FALSE(CMVector2(kNaN, 0.0f) != CMVector2(1.0f, 0.0f));
    EXPECT_TRUE(CMVector2(1.0f, 0.0f) != CMVector2(1.0f, -1.0f));
    EXPECT_TRUE(CMVector4(1, 2, 3, 4) != CMVector4(1, 2, 3, 5));
    EXPECT_FALSE(CMVector4(1, 2, 3, 4) != CMVector4(1, 2, 3, 4));
}

TEST(Vector4, LengthNormalizedAndArithmetic)
{
    // 1 + 4 + 4 + 16 = 25, which gives the whole length 5.
    const CMVector4 v(1.0f, 2.0f, 2.0f, 4.0f);
    EXPECT_EQ(v.Length(), 5.0f);
    EXPECT_EQ(v.Normalized(), CMVector4(0.2f, 0.4f, 0.4f, 0.8f));
    EXPECT_EQ(v + CMVector4(1, 1, 1, 1), CMVector4(2, 3, 3, 5));
    EXPECT_EQ(v - CMVector4(1, 1, 1, 1), CMVector4(0, 1, 1, 3));
    EXPECT_EQ(2.0f * v, CMVector4(2, 4, 4, 8));
    EXPECT_EQ(v * 2.0f, CMVector4(2, 4, 4, 8));
    EXPECT_EQ(v / 2.0f, CMVector4(0.5f, 1, 1, 2));
    CMVector4 w = v;
    w += v;
    EXPECT_EQ(w, CMVector4(2, 4, 4, 8));
    w /= 4.0f;
    EXPECT_EQ(w, CMVector4(0.5f, 1, 1, 2));
    EXPECT_EQ(CMVector4(CMVector3(1, 2, 3), 1.0f), CMVector4(1, 2, 3, 1));
    EXPECT_EQ(CMVector4(), CMVector4(0, 0, 0, 0));
}

TEST(Vector4, TransformIsRowVectorTimesMatrix)
{
    // Filled row by row with 1 to 16, so row 0 is 1, 2, 3, 4. The first component below is 1 * 1 +
    // 2 * 5 + 3 * 9 + 4 * 13 = 90.
    CMMatrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(i + 1);
    // Component j = 1 m0j + 2 m1j + 3 m2j + 4 m3j.
    EXPECT_EQ(CMVector4(1, 2, 3, 4).Transform(m), CMVector4(90, 100, 110, 120));
    EXPECT_EQ(CMVector4(0, 1, 0, 0).Transform(m), CMVector4(5, 6, 7, 8)); // picks row 1

    // A point moves by the fourth row; a direction does not.
    const CMMatrix4 t = CMMatrix4::Translation(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(CMVector4(0, 0, 0, 1).Transform(t), CMVector4(1, 2, 3, 1));
    EXPECT_EQ(CMVector4(5, 6, 7, 1).Transform(t), CMVector4(6, 8, 10, 1));
    EXPECT_EQ(CMVector4(5, 6, 7, 0).Transform(t), CMVector4(5, 6, 7, 0));
}

} // namespace
