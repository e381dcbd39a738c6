/*
 * Checks CMMatrix4 and CMMatrix3: layout, rotations, products, inverses, blending and projection
 * onto a plane. The convention throughout is row vectors, with the vector on the left of the
 * matrix, the translation in the fourth row and the left factor of a product applied first.
 * Results built from small whole numbers are compared exactly, those that go through sines,
 * cosines or roots with a tolerance. Rotation matrices are also held against the quaternion code,
 * so a change of sign or order in either one shows up here.
 */
#include <cmath>

#include "core/math_constants.h"
#include "tests/core/math_expect.h"

namespace
{

CMMatrix4 Transposed(const CMMatrix4& m)
{
    // For a pure rotation the transpose is the inverse, which the orthonormality test uses.
    CMMatrix4 t;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            t(column, row) = m(row, column);
    return t;
}

CMVector3 Point(const CMVector4& v)
{
    // Divides out w, which must not be 0. A projection from a point light gives images whose w
    // differs from 1.
    return CMVector3(v.x / v.w, v.y / v.w, v.z / v.w);
}

// A transform with rotation, scale and translation, and a matrix with no
// structure at all.
CMMatrix4 RigidAndScaled()
{
    // The determinant is that of the scaling alone, 2 * 0.5 * 3 = 3, as rotations and translations
    // have determinant 1.
    return CMMatrix4::RotationX(0.7f) * CMMatrix4::Scaling(2.0f, 0.5f, 3.0f) * CMMatrix4::RotationY(-1.1f) *
           CMMatrix4::Translation(4.0f, -5.0f, 6.0f);
}
const CMMatrix4 kGeneral(2, -1, 0, 3, 1, 3, 2, -2, 0, 4, -1, 1, 5, 2, 1, 0); // determinant 124

TEST(Matrix4, ConstructionAndLayout)
{
    // A default matrix is all zeros, not the identity.
    const CMMatrix4 zero;
    for (float e : zero.m)
        EXPECT_EQ(e, 0.0f);
    // Each element holds its own index, so a swap of rows and columns cannot go unnoticed.
    const CMMatrix4 m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            EXPECT_EQ(m(row, column), static_cast<float>(4 * row + column));
            EXPECT_EQ(m.Data()[4 * row + column], static_cast<float>(4 * row + column));
        }
    const CMMatrix4 copy(m);
    EXPECT_TRUE(MatrixEqual(copy, m));
    EXPECT_TRUE(
        MatrixEqual(CMMatrix4::Identity(), CMMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)));
    EXPECT_TRUE(MatrixEqual(CMMatrix4::Translation(1, 2, 3),
                            CMMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1)));
    EXPECT_TRUE(MatrixEqual(CMMatrix4::Translation(CMVector3(1, 2, 3)), CMMatrix4::Translation(1, 2, 3)));
    EXPECT_TRUE(
        MatrixEqual(CMMatrix4::Scaling(2, 3, 4), CMMatrix4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1)));
}

TEST(Matrix4, ZeroMatrixAnnihilates)
{
    const CMMatrix4 zero;
    EXPECT_TRUE(MatrixEqual(zero * kGeneral, zero));
    EXPECT_TRUE(MatrixEqual(kGeneral * zero, zero));
    EXPECT_TRUE(MatrixEqual(zero * CMMatrix4::Identity(), zero));
}

TEST(Matrix4, RotationLayouts)
{
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    EXPECT_TRUE(MatrixNear(CMMatrix4::RotationX(0.3f),
                           CMMatrix4(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1), 1e-7f));
    // The signs of s do not follow the cyclic pattern of x and z, which would put +s at row 2,
    // column 0. This rotation therefore turns the opposite way.
    EXPECT_TRUE(MatrixNear(CMMatrix4::RotationY(0.3f),
                           CMMatrix4(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1), 1e-7f));
    EXPECT_TRUE(MatrixNear(CMMatrix4::RotationZ(0.3f),
                           CMMatrix4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), 1e-7f));
}

TEST(Matrix4, QuarterTurnsOfRowVectors)
{
    struct Case
    {
        CMMatrix4 rotation;
        CMVector4 from, to;
    };
    // A unit axis picks out one row of the matrix. In the first case that is row 0 of RotationY,
    // (c, 0, s), which is (0, 0, 1) at a quarter turn.
    const Case cases[] = {
        {CMMatrix4::RotationY(kPi / 2), {1, 0, 0, 1}, {0, 0, 1, 1}}, // +x towards +z
        {CMMatrix4::RotationZ(kPi / 2), {1, 0, 0, 1}, {0, 1, 0, 1}},
        {CMMatrix4::RotationX(kPi / 2), {0, 1, 0, 1}, {0, 0, 1, 1}},
        {CMMatrix4::RotationX(kPi / 2), {0, 0, 1, 1}, {0, -1, 0, 1}},
        {CMMatrix4::RotationY(kPi / 2), {0, 0, 1, 1}, {-1, 0, 0, 1}},
    };
    // The tolerance is needed because the cosine of a rounded quarter turn is not exactly 0.
    for (const Case& c : cases)
        EXPECT_TRUE(VectorNear(c.from.Transform(c.rotation), c.to, 1e-7f));
}

TEST(Matrix4, RotationsMatchTheQuaternionConversion)
{
    for (float a : {-2.5f, -0.4f, 0.0f, 0.9f, kPi / 2, 3.0f})
    {
        EXPECT_TRUE(MatrixNear(CMMatrix4::RotationX(a),
                               CMMatrix4::FromQuaternion(CMQuaternion::FromAxisAngle(1, 0, 0, a)), 1e-6f));
        EXPECT_TRUE(MatrixNear(CMMatrix4::RotationZ(a),
                               CMMatrix4::FromQuaternion(CMQuaternion::FromAxisAngle(0, 0, 1, a)), 1e-6f));
        // The y rotation turns the other way.
        EXPECT_TRUE(MatrixNear(CMMatrix4::RotationY(a),
                               CMMatrix4::FromQuaternion(CMQuaternion::FromAxisAngle(0, 1, 0, -a)), 1e-6f));
    }
}

TEST(Matrix4, RotationsAreOrthonormal)
{
    // The axis (1, 2, 3) is not of unit length, so the fourth entry passes only if FromAxisAngle
    // normalises it.
    const CMMatrix4 rotations[] = {
        CMMatrix4::RotationX(0.8f),
        CMMatrix4::RotationY(-2.1f),
        CMMatrix4::RotationZ(1.3f),
        CMMatrix4::FromQuaternion(CMQuaternion::FromAxisAngle(1, 2, 3, 2.5f)),
        CMMatrix4::RotationX(0.8f) * CMMatrix4::RotationY(-2.1f) * CMMatrix4::RotationZ(1.3f),
    };
    for (const CMMatrix4& r : rotations)
    {
        EXPECT_TRUE(MatrixNear(r * Transposed(r), CMMatrix4::Identity(), 1e-6f));
        // The transpose test alone would let a mirror image through; its determinant is -1.
        EXPECT_NEAR(r.Determinant(), 1.0f, 1e-6f);
    }
}

TEST(Matrix4, FromQuaternionTurnsLikeTheQuaternionProduct)
{
    const CMQuaternion q = CMQuaternion::FromAxisAngle(-1, 2, 0.5f, 1.7f);
    const CMMatrix4 m = CMMatrix4::FromQuaternion(q);
    for (const CMVector3& v : {CMVector3(1, 0, 0), CMVector3(0, 1, 0), CMVector3(0.3f, -2, 5)})
    {
        // With w = 0 the vector is a direction, which the fourth row cannot move.
        const CMVector4 turned = CMVector4(v, 0.0f).Transform(m);
        EXPECT_TRUE(VectorNear(CMVector3(turned.x, turned.y, turned.z), Rotate(q, v), 1e-5f));
    }
    // Not normalised: a quaternion of length 2 scales by 4.
    const CMMatrix4 scaled = CMMatrix4::FromQuaternion(CMQuaternion(0, 0, 0, 2));
    // Only the upper 3x3 block is scaled. The last element stays 1, so w is unaffected.
    EXPECT_TRUE(MatrixEqual(scaled, CMMatrix4(4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1)));
}

TEST(Matrix4, ToQuaternionInvertsFromQuaternionInEveryCase)
{
    struct Case
    {
        CMQuaternion q;
        int largest; // -1: positive trace, else the largest diagonal element
    };
    // The trace of a rotation by angle a is 1 + 2 cos a: about 2.39 at 0.8, but -0.94 at 2.9. Near
    // a half turn the largest diagonal element belongs to the largest component of the axis, so
    // the axes here select each case in turn.
    const Case cases[] = {
        {CMQuaternion::FromAxisAngle(1, 2, 3, 0.8f), -1},
        {CMQuaternion::FromAxisAngle(1, 0.2f, -0.1f, 2.9f), 0},
        {CMQuaternion::FromAxisAngle(0.1f, -1, 0.3f, 3.0f), 1},
        {CMQuaternion::FromAxisAngle(-0.2f, 0.1f, 1, 2.8f), 2},
        {CMQuaternion::FromAxisAngle(0.1f, -1, 0.3f, -3.0f), 1}, // w > 0, trace negative
    };
    for (const Case& c : cases)
    {
        const CMMatrix4 m = CMMatrix4::FromQuaternion(c.q);
        const float trace = m(0, 0) + m(1, 1) + m(2, 2);
        if (c.largest < 0)
        {
            // These assertions check the table itself, so that an edited entry cannot silently
            // stop exercising the case it stands for.
            ASSERT_GT(trace, 0.0f);
            ASSERT_GT(c.q.w, 0.0f);
            // In this case the sign is fixed too: the result has a positive w, so it can be
            // compared with q directly.
            EXPECT_TRUE(QuaternionNear(m.ToQuaternion(), c.q, 1e-6f));
        }
        else
        {
            ASSERT_LE(trace, 0.0f);
            for (int i = 0; i < 3; ++i)
                if (i != c.largest)
                    ASSERT_GT(m(c.largest, c.largest), m(i, i));
            // Here either sign is accepted, since both describe the same rotation.
            EXPECT_TRUE(SameRotation(m.ToQuaternion(), c.q, 1e-6f));
        }
        // The way back to a matrix needs no care about signs, as q and -q give the same one.
        EXPECT_TRUE(MatrixNear(CMMatrix4::FromQuaternion(m.ToQuaternion()), m, 1e-6f));
    }

    // Equal diagonal elements fall through to the later case, which still
    // finds the rotation: a half turn about (1, 1, 0).
    const CMMatrix4 tie(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
    // The unit axis is (h, h, 0), and w is 0 because the cosine of half a half turn is 0.
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(SameRotation(tie.ToQuaternion(), CMQuaternion(h, h, 0, 0), 1e-7f));
    // With unequal off-diagonal terms the two cases differ: the tie of m00 and
    // m11 is decided for the case of m11.
    const CMMatrix4 uneven(0, 0.25f, 0, 0, 0.25f, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
    // In the case of m11, s is 2 * sqrt(1 + m11 - m00 - m22) = 2 * sqrt(2), y is s / 4 and x is
    // (0.25 + 0.25) / s. The case of m00 would give the same two numbers with x and y exchanged.
    // This matrix is not a rotation, which is what makes the choice visible.
    const float s = 2.0f * std::sqrt(2.0f);
    EXPECT_EQ(uneven.ToQuaternion(), CMQuaternion(0.5f / s, s / 4.0f, 0, 0));
    // Tolerance 0 asks for exact values and so rules out the negated identity as well.
    EXPECT_TRUE(QuaternionNear(CMMatrix4::Identity().ToQuaternion(), CMQuaternion::Identity(), 0.0f));
}

TEST(Matrix4, ProductAppliesTheLeftFactorFirst)
{
    const CMMatrix4 turn = CMMatrix4::RotationZ(kPi / 2);
    const CMMatrix4 move = CMMatrix4::Translation(1, 0, 0);
    const CMVector4 p(1, 0, 0, 1);
    // Turning first takes (1, 0, 0) to (0, 1, 0), and the move makes it (1, 1, 0). Moving first
    // gives (2, 0, 0), which then turns to (0, 2, 0).
    EXPECT_TRUE(VectorNear(p.Transform(turn * move), CMVector4(1, 1, 0, 1), 1e-7f));
    EXPECT_TRUE(VectorNear(p.Transform(move * turn), CMVector4(0, 2, 0, 1), 1e-7f));
    EXPECT_TRUE(VectorNear(p.Transform(turn * move), p.Transform(turn).Transform(move), 1e-7f));

    CMMatrix4 m = turn;
    // The operator must return the object itself, not a copy, and must put the new factor on the
    // right.
    EXPECT_EQ(&(m *= move), &m);
    EXPECT_TRUE(MatrixEqual(m, turn * move));

    // The ordinary product on a general pair.
    const CMMatrix4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // A scaling on the right multiplies columns: row 0 goes from 1, 2, 3, 4 to 1, 20, 300, 4.
    const CMMatrix4 product = a * CMMatrix4::Scaling(1, 10, 100);
    EXPECT_TRUE(
        MatrixEqual(product, CMMatrix4(1, 20, 300, 4, 5, 60, 700, 8, 9, 100, 1100, 12, 13, 140, 1500, 16)));
}

TEST(Matrix4, ElementWiseOperations)
{
    const CMMatrix4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const CMMatrix4 sum = a + CMMatrix4::Identity();
    const CMMatrix4 doubled = a * 2.0f;
    const CMMatrix4 halved = a / 2.0f;
    for (int i = 0; i < 16; ++i)
    {
        // Indices 0, 5, 10 and 15 are the diagonal, the only places where the identity adds
        // anything.
        EXPECT_EQ(sum.m[i], a.m[i] + (i % 5 == 0 ? 1.0f : 0.0f));
        EXPECT_EQ(doubled.m[i], a.m[i] * 2.0f);
        EXPECT_EQ(halved.m[i], a.m[i] / 2.0f);
    }
}

TEST(Matrix4, Determinant)
{
    EXPECT_EQ(CMMatrix4::Identity().Determinant(), 1.0f);
    EXPECT_EQ(CMMatrix4::Scaling(2, 3, 4).Determinant(), 24.0f);
    EXPECT_EQ(CMMatrix4::Translation(5, 6, 7).Determinant(), 1.0f);
    EXPECT_EQ(kGeneral.Determinant(), 124.0f);
    EXPECT_EQ(Transposed(kGeneral).Determinant(), 124.0f);
    // The rows grow by equal steps, so the third is twice the second minus the first, and the
    // determinant is 0.
    EXPECT_EQ(CMMatrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16).Determinant(), 0.0f);
    EXPECT_NEAR(RigidAndScaled().Determinant(), 3.0f, 1e-5f);
}

TEST(Matrix4, InverseTimesMatrixIsIdentity)
{
    // Both orders of the product are checked, since neither a left nor a right factor may be
    // favoured.
    for (const CMMatrix4& m :
         {kGeneral, RigidAndScaled(), CMMatrix4::RotationY(0.4f) * CMMatrix4::Translation(9, 8, 7)})
    {
        const CMMatrix4 inverse = m.Inverse();
        EXPECT_TRUE(MatrixNear(m * inverse, CMMatrix4::Identity(), 1e-5f));
        EXPECT_TRUE(MatrixNear(inverse * m, CMMatrix4::Identity(), 1e-5f));
    }
    EXPECT_TRUE(MatrixEqual(CMMatrix4::Translation(1, -2, 4).Inverse(), CMMatrix4::Translation(-1, 2, -4)));
    EXPECT_TRUE(MatrixEqual(CMMatrix4::Scaling(2, 4, 8).Inverse(), CMMatrix4::Scaling(0.5f, 0.25f, 0.125f)));
    // The adjugate of the general matrix over its determinant 124.
    const CMMatrix4 adjugate(-11, -19, -5, 33, 1, 13, 23, -3, 53, 69, -21, -35, 49, 17, 11, -23);
    // The comparison is exact, so the inverse has to round each element just as the division by
    // 124 does. One check by hand: row 0 of the matrix times column 0 of the adjugate is -22 - 1 +
    // 0 + 147 = 124.
    EXPECT_TRUE(MatrixEqual(kGeneral.Inverse(), adjugate / 124.0f));
}

TEST(Matrix4, SingularInverseIsIdentity)
{
    // A matrix without an inverse yields the identity, not infinities or an exception. The result
    // alone does not tell a caller that the inversion failed.
    EXPECT_TRUE(MatrixEqual(CMMatrix4().Inverse(), CMMatrix4::Identity()));
    EXPECT_TRUE(MatrixEqual(CMMatrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16).Inverse(),
                            CMMatrix4::Identity()));
    EXPECT_TRUE(MatrixEqual(CMMatrix4::Scaling(1, 0, 1).Inverse(), CMMatrix4::Identity()));
}

TEST(Matrix4, InterpolateBlendsRotationAndTranslation)
{
    const CMMatrix4 a = CMMatrix4::RotationZ(0.2f) * CMMatrix4::Translation(0, 2, 0);
    const CMMatrix4 b = CMMatrix4::RotationZ(1.4f) * CMMatrix4::Translation(4, -2, 8);
    EXPECT_TRUE(MatrixNear(CMMatrix4::Interpolate(a, b, 0.0f), a, 1e-6f));
    EXPECT_TRUE(MatrixNear(CMMatrix4::Interpolate(a, b, 1.0f), b, 1e-6f));
    // Halfway, the angle is (0.2 + 1.4) / 2 = 0.8 and the translation is the mean of (0, 2, 0) and
    // (4, -2, 8).
    EXPECT_TRUE(MatrixNear(CMMatrix4::Interpolate(a, b, 0.5f),
                           CMMatrix4::RotationZ(0.8f) * CMMatrix4::Translation(2, 0, 4), 1e-6f));

    // The fourth row is blended linearly, all four elements of it.
    CMMatrix4 c = CMMatrix4::Identity();
    c(3, 3) = 3.0f;
    // 1 + 0.25 * (3 - 1) = 1.5, so the last element is not reset to 1.
    EXPECT_NEAR(CMMatrix4::Interpolate(CMMatrix4::Identity(), c, 0.25f)(3, 3), 1.5f, 1e-7f);

    // Rotations more than a half turn apart still take the short way.
    const CMMatrix4 d = CMMatrix4::RotationX(3.0f);
    const CMMatrix4 e = CMMatrix4::RotationX(-3.0f);
    // The angles 3 and -3 lie 6 radians apart one way but only about 0.28 the other. The midpoint
    // of the short way is a half turn; averaging the angles would give no turn at all.
    EXPECT_TRUE(MatrixNear(CMMatrix4::Interpolate(d, e, 0.5f), CMMatrix4::RotationX(kPi), 1e-5f));
}

// The light comes first and the plane second. A plane (a, b, c, d) holds the points with ax + by +
// cz + d = 0. A light with w = 0 is a direction, one with w = 1 a position.
TEST(Matrix4, PlaneProjectionFlattensAlongTheLight)
{
    // Straight down onto y = 0: y drops out, nothing else changes.
    EXPECT_TRUE(MatrixEqual(CMMatrix4::PlaneProjection(CMVector4(0, 1, 0, 0), CMVector4(0, 1, 0, 0)),
                            CMMatrix4(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)));

    // A slanted light: the point slides away from the light onto y = 2 (the
    // plane's scale does not matter).
    const CMMatrix4 slanted = CMMatrix4::PlaneProjection(CMVector4(1, 1, 0, 0), CMVector4(0, 2, 0, -4));
    // The plane 2y - 4 = 0 is y = 2. The point at y = 5 is 3 above it, so it moves by -3 * (1, 1,
    // 0), from (0, 5, 1) to (-3, 2, 1).
    const CMVector4 shadow = CMVector4(0, 5, 1, 1).Transform(slanted);
    EXPECT_TRUE(VectorNear(shadow, CMVector4(-3, 2, 1, 1), 1e-6f));
}

TEST(Matrix4, PlaneProjectionLandsOnThePlane)
{
    const CMVector4 planes[] = {
        {0.2f, 1.0f, -0.1f, 3.0f}, {-0.5f, 2.0f, 0.3f, -1.0f}, {1.0f, 0.1f, 0.4f, 0.5f}};
    // None of these is parallel to any of the planes. Such a pair would give the identity and
    // leave the points off the plane.
    const CMVector4 directions[] = {
        {0.3f, 1.0f, 0.2f, 0.0f}, {-1.0f, 2.0f, 0.5f, 0.0f}, {1.0f, 0.4f, -0.2f, 0.0f}};
    const CMVector3 points[] = {{1.0f, 4.0f, -2.0f}, {-3.0f, 0.5f, 2.0f}, {10.0f, -6.0f, 7.0f}};
    for (const CMVector4& plane : planes)
    {
        const CMVector3 normal(plane.x, plane.y, plane.z);
        for (const CMVector4& light : directions)
        {
            const CMMatrix4 m = CMMatrix4::PlaneProjection(light, plane);
            for (const CMVector3& p : points)
            {
                const CMVector4 image = CMVector4(p, 1.0f).Transform(m);
                EXPECT_NEAR(image.w, 1.0f, 1e-5f); // a direction light keeps w
                const CMVector3 q = Point(image);
                // The normals are not of unit length, so this is the distance from the plane times
                // the length of the normal.
                EXPECT_NEAR(normal.Dot(q) + plane.w, 0.0f, 1e-4f);
                // It moved along the light.
                const CMVector3 along = (q - p).Cross(CMVector3(light.x, light.y, light.z));
                // The cross product vanishes when the shift is parallel to the light, whichever
                // way along it the point moved.
                EXPECT_LT(along.Length(), 1e-3f);
            }
        }
        // A point light: the image lies on the line from the light through p.
        const CMVector3 lamp(2.0f, 30.0f, -1.0f);
        const CMMatrix4 m = CMMatrix4::PlaneProjection(CMVector4(lamp, 1.0f), plane);
        // Scaled so that the last diagonal element is 1.
        EXPECT_NEAR(m(3, 3), 1.0f, 1e-6f);
        for (const CMVector3& p : points)
        {
            // Here w depends on the point, so the image has to be divided by it before the plane
            // equation can hold.
            const CMVector3 q = Point(CMVector4(p, 1.0f).Transform(m));
            EXPECT_NEAR(normal.Dot(q) + plane.w, 0.0f, 1e-3f);
            // With both vectors normalised, the length of the cross product is the sine of the
            // angle between them, so the limit does not depend on how far away the image is.
            const CMVector3 ray = (q - lamp).Normalized().Cross((p - lamp).Normalized());
            EXPECT_LT(ray.Length(), 1e-4f);
        }
    }
}

TEST(Matrix4, PlaneProjectionWithoutAnImageIsIdentity)
{
    const CMVector4 ground(0, 1, 0, 0);
    // A light parallel to the plane never reaches it.
    EXPECT_TRUE(
        MatrixEqual(CMMatrix4::PlaneProjection(CMVector4(1, 0, 0, 0), ground), CMMatrix4::Identity()));
    // A light without a direction and, below, a plane without a normal are treated like the
    // parallel light. In all three calls the dot product of light and plane is 0, which leaves
    // nothing to divide by.
    EXPECT_TRUE(
        MatrixEqual(CMMatrix4::PlaneProjection(CMVector4(0, 0, 0, 0), ground), CMMatrix4::Identity()));
    EXPECT_TRUE(MatrixEqual(CMMatrix4::PlaneProjection(CMVector4(0, 1, 0, 0), CMVector4(0, 0, 0, 1)),
                            CMMatrix4::Identity()));
}

TEST(Matrix3, FromQuaternionIsTheUpperBlock)
{
    const CMMatrix3 zero;
    for (float e : zero.m)
        EXPECT_EQ(e, 0.0f);
    const CMMatrix3 m(0, 1, 2, 3, 4, 5, 6, 7, 8);
    // Storage is row by row here too: index 5 is row 1, column 2.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m(i / 3, i % 3), static_cast<float>(i));

    const CMQuaternion q = CMQuaternion::FromAxisAngle(0.3f, -1, 2, 1.1f);
    const CMMatrix3 r(q);
    const CMMatrix4 full = CMMatrix4::FromQuaternion(q);
    // The comparison is exact, so both conversions have to compute each element in a way that
    // rounds alike.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(r(row, column), full(row, column));

    // Row i is where the turn takes local axis i.
    const CMMatrix3 quarter(CMQuaternion::FromAxisAngle(0, 0, 1, kPi / 2));
    EXPECT_TRUE(
        VectorNear(CMVector3(quarter(0, 0), quarter(0, 1), quarter(0, 2)), CMVector3(0, 1, 0), 1e-7f));
    // The turn that takes x to y takes y to -x, which fixes its direction as well as its axis.
    EXPECT_TRUE(
        VectorNear(CMVector3(quarter(1, 0), quarter(1, 1), quarter(1, 2)), CMVector3(-1, 0, 0), 1e-7f));
}

} // namespace
