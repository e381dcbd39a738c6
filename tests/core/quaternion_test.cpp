/*
 * Checks CMQuaternion: plain arithmetic, the Hamilton product, conversion from and to axis and
 * angle, inverse, rotation and Slerp. Components are given in the order x, y, z, w, with the
 * identity at (0, 0, 0, 1). Exact comparison is used where the result should have no rounding
 * error, and the Near helpers with a small tolerance elsewhere. Much of the file pins the edge
 * cases that could give NaN: a zero axis, a zero quaternion, w just past 1, and equal or opposite
 * Slerp ends.
 */
#include <cmath>

#include "core/math_constants.h"
#include "tests/core/math_expect.h"

namespace
{

// The product is the turn that leads from a to b, and its angle is the distance between them.
// Angle runs up to two pi, so the result is the shorter way only while the dot product of a and b
// is not negative.
float AngleBetween(const CMQuaternion& a, const CMQuaternion& b)
{
    return (a.Inverse() * b).Angle();
}

TEST(Quaternion, ConstructionIdentityAndSimpleOperations)
{
    // A default quaternion is all zeros and not the identity, so it is no rotation until it is
    // set.
    EXPECT_EQ(CMQuaternion(), CMQuaternion(0, 0, 0, 0));
    EXPECT_EQ(CMQuaternion::Identity(), CMQuaternion(0, 0, 0, 1));
    const CMQuaternion q(1.0f, -2.0f, 3.0f, 4.0f);
    // 1 + 4 + 9 + 16 = 30; the square root is not taken.
    EXPECT_EQ(q.NormSquared(), 30.0f);
    // Conjugate flips only x, y and z, which reverses the turn of a unit quaternion. Negate flips
    // w too and leaves the rotation as it was.
    EXPECT_EQ(q.Conjugate(), CMQuaternion(-1, 2, -3, 4));
    EXPECT_EQ(q.Negate(), CMQuaternion(-1, 2, -3, -4));
    EXPECT_EQ(CMQuaternion::Dot(q, CMQuaternion(1, 1, 1, 1)), 6.0f);
    EXPECT_EQ(Dot(q, q), 30.0f);
    EXPECT_EQ(q + q, CMQuaternion(2, -4, 6, 8));
    EXPECT_EQ(q - q, CMQuaternion(0, 0, 0, 0));
    EXPECT_EQ(q * 2.0f, CMQuaternion(2, -4, 6, 8));
    EXPECT_EQ(2.0f * q, CMQuaternion(2, -4, 6, 8));
    EXPECT_EQ(q / 2.0f, CMQuaternion(0.5f, -1, 1.5f, 2));
}

TEST(Quaternion, HamiltonProduct)
{
    const CMQuaternion one(0, 0, 0, 1), i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0);
    struct Case
    {
        CMQuaternion a, b, product;
    };
    // The products of i, j and k give the third unit in cyclic order and its negative when
    // swapped, which would expose exchanged factors. In the last case w is 4 * 8 - (1 * 5 + 2 * 6
    // + 3 * 7) = -6.
    const Case cases[] = {
        {i, j, k},          {j, k, i},          {k, i, j},
        {j, i, k.Negate()}, {k, j, i.Negate()}, {i, i, one.Negate()},
        {one, j, j},        {k, one, k},        {{1, 2, 3, 4}, {5, 6, 7, 8}, {24, 48, 48, -6}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CMQuaternion::Multiply(c.a, c.b), c.product)
            << ::testing::PrintToString(c.a) << " * " << ::testing::PrintToString(c.b);
        EXPECT_EQ(c.a * c.b, c.product);
    }
}

TEST(Quaternion, FromAxisAngle)
{
    // Sine and cosine of 45 degrees, the half angle of a quarter turn; also each component of the
    // axis (1, 1, 0) once scaled to length 1.
    const float h = std::sqrt(0.5f);
    struct Case
    {
        float ax, ay, az, angle;
        CMQuaternion q;
    };
    const Case cases[] = {
        {1, 0, 0, kPi / 2, {h, 0, 0, h}}, {0, 0, 5, kPi / 2, {0, 0, h, h}}, // the axis need not be of unit
                                                                            // length
        {0, -2, 0, kPi, {0, -1, 0, 0}},   {1, 1, 0, kPi, {h, h, 0, 0}},     {3, 0, 4, 0.0f, {0, 0, 0, 1}},
        {0, 0, 0, 1.0f, {0, 0, 0, 1}}, // a zero axis gives the identity whatever the angle
        {0, 0, 0, kPi, {0, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(QuaternionNear(CMQuaternion::FromAxisAngle(c.ax, c.ay, c.az, c.angle), c.q, 1e-7f));
        EXPECT_EQ(CMQuaternion::FromAxisAngle(CMVector3(c.ax, c.ay, c.az), c.angle),
                  CMQuaternion::FromAxisAngle(c.ax, c.ay, c.az, c.angle));
    }
    EXPECT_EQ(CMQuaternion::FromAxisAngle(0, 0, 0, 2.0f), CMQuaternion::Identity());
}

TEST(Quaternion, AxisAndAngle)
{
    // With no vector part there is no direction to return, so x is the fixed answer.
    EXPECT_EQ(CMQuaternion::Identity().Axis(), CMVector3(1, 0, 0));
    EXPECT_EQ(CMQuaternion::Identity().Angle(), 0.0f);
    // w pushed just past 1 by rounding: still angle 0, not NaN.
    EXPECT_EQ(CMQuaternion(0, 0, 0, 1.0000001f).Angle(), 0.0f);
    // At the other end w is limited to -1, and twice its arc cosine is a full turn, not 0.
    EXPECT_NEAR(CMQuaternion(0, 0, 0, -1.0000001f).Angle(), 2 * kPi, 1e-6f);

    const CMQuaternion q = CMQuaternion::FromAxisAngle(2, -1, 2, 1.25f);
    // The axis comes back at unit length: (2, -1, 2) has length 3.
    EXPECT_TRUE(VectorNear(q.Axis(), CMVector3(2.0f / 3, -1.0f / 3, 2.0f / 3), 1e-6f));
    EXPECT_NEAR(q.Angle(), 1.25f, 1e-6f);
    EXPECT_EQ(CMQuaternion(0, 0, 0, 0.5f).Axis(), CMVector3(1, 0, 0));
}

TEST(Quaternion, InverseUndoesTheRotation)
{
    // The squared length is 14.25, and the inverse is the conjugate divided by it. The conjugate
    // alone would give 14.25 instead of 1 for w in the products below.
    const CMQuaternion q(0.5f, -1.0f, 2.0f, 3.0f); // not of unit length
    EXPECT_TRUE(QuaternionNear(q * q.Inverse(), CMQuaternion::Identity(), 1e-6f));
    EXPECT_TRUE(QuaternionNear(q.Inverse() * q, CMQuaternion::Identity(), 1e-6f));
    EXPECT_EQ(CMQuaternion(0, 0, 0, 2).Inverse(), CMQuaternion(0, 0, 0, 0.5f));
    // The zero quaternion has no inverse: the identity, not NaNs.
    EXPECT_EQ(CMQuaternion().Inverse(), CMQuaternion::Identity());
}

TEST(Quaternion, ProductTurnsByTheRightFactorFirst)
{
    const CMQuaternion a = CMQuaternion::FromAxisAngle(0, 0, 1, kPi / 2);
    const CMQuaternion b = CMQuaternion::FromAxisAngle(1, 0, 0, kPi / 2);
    // b takes +y to +z, a leaves +z alone.
    EXPECT_TRUE(VectorNear(Rotate(a * b, CMVector3(0, 1, 0)), CMVector3(0, 0, 1), 1e-6f));
    // The matrices of the same turns compose the other way round.
    EXPECT_TRUE(MatrixNear(CMMatrix4::FromQuaternion(a * b),
                           CMMatrix4::FromQuaternion(b) * CMMatrix4::FromQuaternion(a), 1e-6f));
}

TEST(Quaternion, SlerpEndpointsAndMidpoint)
{
    const CMQuaternion a = CMQuaternion::FromAxisAngle(0, 0, 1, 0.2f);
    const CMQuaternion b = CMQuaternion::FromAxisAngle(0, 0, 1, 1.4f);
    EXPECT_TRUE(QuaternionNear(CMQuaternion::Slerp(a, b, 0.0f), a, 1e-6f));
    EXPECT_TRUE(QuaternionNear(CMQuaternion::Slerp(a, b, 1.0f), b, 1e-6f));
    // Halfway in angle: 0.2 + 0.5 * (1.4 - 0.2) = 0.8.
    EXPECT_TRUE(
        QuaternionNear(CMQuaternion::Slerp(a, b, 0.5f), CMQuaternion::FromAxisAngle(0, 0, 1, 0.8f), 1e-6f));

    // Along a general arc the angle grows evenly and the length stays 1.
    const CMQuaternion c = CMQuaternion::FromAxisAngle(1, 2, -1, 0.3f);
    const CMQuaternion d = CMQuaternion::FromAxisAngle(-2, 1, 3, 1.9f);
    // The dot product of c and d is positive, so this angle is that of the shorter arc and Slerp
    // does not flip either end.
    const float whole = AngleBetween(c, d);
    for (float t : {0.1f, 0.25f, 0.5f, 0.8f})
    {
        const CMQuaternion s = CMQuaternion::Slerp(c, d, t);
        EXPECT_NEAR(s.NormSquared(), 1.0f, 1e-5f);
        EXPECT_NEAR(AngleBetween(c, s), t * whole, 1e-4f) << t;
        EXPECT_NEAR(AngleBetween(s, d), (1 - t) * whole, 1e-4f) << t;
    }
}

TEST(Quaternion, SlerpTakesTheShorterArc)
{
    const CMQuaternion a = CMQuaternion::FromAxisAngle(0, 1, 0, 0.5f);
    // -b is the same rotation as b, on the far side of the sphere.
    const CMQuaternion b = CMQuaternion::FromAxisAngle(0, 1, 0, 1.5f).Negate();
    // Guards the setup: with a positive dot product Slerp would have nothing to flip and the
    // checks below would prove little.
    ASSERT_LT(Dot(a, b), 0.0f);
    EXPECT_TRUE(QuaternionNear(CMQuaternion::Slerp(a, b, 0.0f), a, 1e-6f));
    // The end reached is the flipped form of b. It is the same rotation, but its components have
    // the opposite sign, so callers cannot expect b itself at t = 1.
    EXPECT_TRUE(QuaternionNear(CMQuaternion::Slerp(a, b, 1.0f), b.Negate(), 1e-6f));
    EXPECT_TRUE(
        QuaternionNear(CMQuaternion::Slerp(a, b, 0.5f), CMQuaternion::FromAxisAngle(0, 1, 0, 1.0f), 1e-6f));

    // A dot product of exactly 0 already counts as the far side.
    const CMQuaternion one = CMQuaternion::Identity();
    const CMQuaternion half(1, 0, 0, 0); // a half turn about x
    // Both ways round are equally long here, so the choice is a convention; this pins it, sign
    // included.
    ASSERT_EQ(Dot(one, half), 0.0f);
    EXPECT_TRUE(QuaternionNear(CMQuaternion::Slerp(one, half, 1.0f), half.Negate(), 1e-6f));
    EXPECT_TRUE(QuaternionNear(CMQuaternion::Slerp(one, half, 0.0f), one, 1e-6f));
}

TEST(Quaternion, SlerpOfEqualQuaternionsIsTheFirst)
{
    // With no angle between the ends, dividing by its sine would be 0 / 0, so Slerp needs a
    // separate path that returns the first end.
    const CMQuaternion exact(0.6f, 0.0f, 0.0f, 0.8f); // its dot product with itself rounds to 1
    const CMQuaternion general = CMQuaternion::FromAxisAngle(1, -3, 2, 2.2f);
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f})
    {
        EXPECT_EQ(CMQuaternion::Slerp(exact, exact, t), exact);
        EXPECT_TRUE(QuaternionNear(CMQuaternion::Slerp(general, general, t), general, 1e-6f));
    }
    // A dot product beyond 1 would make the angle NaN.
    const CMQuaternion longer(0.0f, 0.0f, 0.0f, 1.0000001f);
    EXPECT_EQ(CMQuaternion::Slerp(longer, longer, 0.5f), longer);
}

TEST(Quaternion, SlerpOfOppositeQuaternionsIsTheFirst)
{
    // a and -a are one rotation; there is no arc between them.
    for (const CMQuaternion& a : {CMQuaternion::Identity(), CMQuaternion(0.6f, 0.0f, 0.0f, 0.8f),
                                  CMQuaternion::FromAxisAngle(1, -3, 2, 2.2f)})
    {
        for (float t : {0.0f, 0.5f, 1.0f})
        {
            // Flipping the sign of the second end makes it equal to a, so the result is a even at
            // t = 1, not -a.
            const CMQuaternion s = CMQuaternion::Slerp(a, a.Negate(), t);
            EXPECT_FALSE(std::isnan(s.x) || std::isnan(s.w));
            EXPECT_TRUE(QuaternionNear(s, a, 1e-6f)) << t;
        }
    }
}

} // namespace
