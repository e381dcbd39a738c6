/*
 * Builds, combines, inverts and takes apart row-vector transforms in plain float arithmetic.
 * Determinant and Inverse rest on the cofactor helpers, while Interpolate goes through
 * ToQuaternion and back through FromQuaternion. Those two must agree on element signs, so a change
 * to one needs the matching change in the other. Cases without a usable result, such as a zero
 * determinant or a light parallel to the plane, give the identity instead of an error.
 */
#include "core/matrix.h"

#include <cmath>

#include "core/trigonometry.h"

// Sums of products stay separate roundings on every target.
#pragma clang fp contract(off)

namespace
{

// Determinant of the 3 x 3 block left when row skipRow and column skipColumn
// are taken out of the 4 x 4 matrix m.
float MinorDeterminant(const CMMatrix4& m, int skipRow, int skipColumn)
{
    // Both skipped indices must lie in 0 to 3, so that exactly three remain to fill each array.
    // Skipping row 1 leaves rows 0, 2 and 3.
    int rows[3];
    int columns[3];
    for (int i = 0, r = 0, c = 0; i < 4; ++i)
    {
        if (i != skipRow)
            rows[r++] = i;
        if (i != skipColumn)
            columns[c++] = i;
    }
    const auto e = [&](int i, int j) { return m(rows[i], columns[j]); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
           e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

float Cofactor(const CMMatrix4& m, int row, int column)
{
    const float minor = MinorDeterminant(m, row, column);
    // Signs alternate like a chessboard: (0, 0) keeps its minor, (0, 1) negates it.
    return (row + column) % 2 == 0 ? minor : -minor;
}

} // namespace

CMMatrix3::CMMatrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                     float m22)
    : m{m00, m01, m02, m10, m11, m12, m20, m21, m22}
{
}

CMMatrix3::CMMatrix3(const CMQuaternion& q)
{
    // Copying from the 4 x 4 form keeps a single set of rotation formulas for both sizes.
    const CMMatrix4 rotation = CMMatrix4::FromQuaternion(q);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            (*this)(row, column) = rotation(row, column);
}

CMMatrix4::CMMatrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                     float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
    : m{m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33}
{
}

CMMatrix4 CMMatrix4::Identity()
{
    return CMMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

CMMatrix4 CMMatrix4::Translation(float x, float y, float z)
{
    return CMMatrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

CMMatrix4 CMMatrix4::Scaling(float x, float y, float z)
{
    return CMMatrix4(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
}

CMMatrix4 CMMatrix4::RotationX(float angle)
{
    // Row 1 is where +y goes: at a quarter turn it is (0, 0, 1), so +y turns to +z.
    const float c = Cos(angle);
    const float s = Sin(angle);
    return CMMatrix4(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

CMMatrix4 CMMatrix4::RotationY(float angle)
{
    const float c = Cos(angle);
    const float s = Sin(angle);
    return CMMatrix4(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
}

CMMatrix4 CMMatrix4::RotationZ(float angle)
{
    const float c = Cos(angle);
    const float s = Sin(angle);
    return CMMatrix4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

CMMatrix4 CMMatrix4::FromQuaternion(const CMQuaternion& q)
{
    // Each element of the upper block is a sum of products of two components. So q and -q give the
    // same matrix, and a q of length 2 scales the block by 4.
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    return CMMatrix4(w * w + x * x - y * y - z * z, 2.0f * (w * z + x * y), 2.0f * (x * z - w * y), 0.0f,
                     2.0f * (x * y - w * z), w * w - x * x + y * y - z * z, 2.0f * (y * z + w * x), 0.0f,
                     2.0f * (x * z + w * y), 2.0f * (y * z - w * x), w * w - x * x - y * y + z * z, 0.0f,
                     0.0f, 0.0f, 0.0f, 1.0f);
}

CMMatrix4 CMMatrix4::operator*(const CMMatrix4& other) const
{
    CMMatrix4 result;
    // For transforms whose last column is (0, 0, 0, 1), row 3 of the product is this translation
    // carried through the other's upper block, plus the other's translation.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result(row, column) = (*this)(row, 0) * other(0, column) + (*this)(row, 1) * other(1, column) +
                                  (*this)(row, 2) * other(2, column) + (*this)(row, 3) * other(3, column);
    return result;
}

// The product is complete in a temporary before it is assigned, so multiplying a matrix by itself
// in place works.
CMMatrix4& CMMatrix4::operator*=(const CMMatrix4& other)
{
    *this = *this * other;
    return *this;
}

CMMatrix4 CMMatrix4::operator+(const CMMatrix4& other) const
{
    CMMatrix4 result;
    for (int i = 0; i < 16; ++i)
        result.m[i] = m[i] + other.m[i];
    return result;
}

// The bottom right element is scaled too, so a transform times 2 has 2 there, not 1.
CMMatrix4 CMMatrix4::operator*(float scalar) const
{
    CMMatrix4 result;
    for (int i = 0; i < 16; ++i)
        result.m[i] = m[i] * scalar;
    return result;
}

CMMatrix4 CMMatrix4::operator/(float scalar) const
{
    CMMatrix4 result;
    for (int i = 0; i < 16; ++i)
        result.m[i] = m[i] / scalar;
    return result;
}

float CMMatrix4::Determinant() const
{
    return m[0] * Cofactor(*this, 0, 0) + m[1] * Cofactor(*this, 0, 1) + m[2] * Cofactor(*this, 0, 2) +
           m[3] * Cofactor(*this, 0, 3);
}

CMMatrix4 CMMatrix4::Inverse() const
{
    // Compared with exact zero below: a nearly singular matrix is still divided and can give very
    // large elements.
    const float determinant = Determinant();
    // No inverse exists; the identity keeps whatever uses the result intact.
    if (determinant == 0.0f)
        return Identity();
    CMMatrix4 result;
    // Row and column are swapped in the Cofactor call, which makes this the transposed cofactor
    // matrix. Scaling(2, 4, 5) has determinant 40 and cofactor 20 at (0, 0), giving 0.5 there.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result(row, column) = Cofactor(*this, column, row) / determinant;
    return result;
}

CMQuaternion CMMatrix4::ToQuaternion() const
{
    const CMMatrix4& a = *this;
    // For a unit quaternion the trace is 4w² - 1. The four cases below each divide by a component
    // that is well away from zero, since dividing by a tiny w would magnify rounding errors.
    const float trace = a(0, 0) + a(1, 1) + a(2, 2);
    if (trace > 0.0f)
    {
        // s is 4|w|, and the difference a(1, 2) - a(2, 1) is 4wx, so the quotient is x. The
        // identity has trace 3, so s is 4 and w is 1.
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        return CMQuaternion((a(1, 2) - a(2, 1)) / s, (a(2, 0) - a(0, 2)) / s, (a(0, 1) - a(1, 0)) / s,
                            s / 4.0f);
    }
    if (a(0, 0) > a(1, 1) && a(0, 0) > a(2, 2))
    {
        // Here s is 4|x|. A half turn about x has diagonal (1, -1, -1) and trace -1; s becomes 2 x
        // sqrt(4) = 4 and x is 1.
        const float s = 2.0f * std::sqrt(1.0f + a(0, 0) - a(1, 1) - a(2, 2));
        return CMQuaternion(s / 4.0f, (a(0, 1) + a(1, 0)) / s, (a(2, 0) + a(0, 2)) / s,
                            (a(1, 2) - a(2, 1)) / s);
    }
    if (a(1, 1) > a(2, 2))
    {
        const float s = 2.0f * std::sqrt(1.0f + a(1, 1) - a(0, 0) - a(2, 2));
        return CMQuaternion((a(0, 1) + a(1, 0)) / s, s / 4.0f, (a(2, 1) + a(1, 2)) / s,
                            (a(2, 0) - a(0, 2)) / s);
    }
    // Reached when neither of the other diagonal elements wins, ties with a(2, 2) included; s is
    // then 4|z|.
    const float s = 2.0f * std::sqrt(1.0f + a(2, 2) - a(0, 0) - a(1, 1));
    return CMQuaternion((a(2, 0) + a(0, 2)) / s, (a(2, 1) + a(1, 2)) / s, s / 4.0f, (a(0, 1) - a(1, 0)) / s);
}

CMMatrix4 CMMatrix4::Interpolate(const CMMatrix4& a, const CMMatrix4& b, float t)
{
    const CMQuaternion q = CMQuaternion::Slerp(a.ToQuaternion(), b.ToQuaternion(), t);
    CMMatrix4 result = FromQuaternion(q);
    // The last column is blended as well, so two rows ending in 1 give a row ending in 1. Offsets
    // 2 and 10 at t = 0.25 give 0.75 x 2 + 0.25 x 10 = 4.
    for (int column = 0; column < 4; ++column)
        result(3, column) = (1.0f - t) * a(3, column) + t * b(3, column);
    return result;
}

CMMatrix4 CMMatrix4::PlaneProjection(const CMVector4& light, const CMVector4& plane)
{
    const float planeLength = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
    const float lightLength = std::sqrt(light.x * light.x + light.y * light.y + light.z * light.z);
    // Written as negated comparisons so that a NaN length also ends in the identity.
    if (!(planeLength > 0.0f) || !(lightLength > 0.0f))
        return Identity();
    const CMVector4 p = plane / planeLength;
    const CMVector4 l = light / lightLength;
    const float e = p.x * l.x + p.y * l.y + p.z * l.z + p.w * l.w;
    // Leaves only the x, y and z products. For a direction light l.w is 0, so f equals e and the
    // bottom right element comes out as 1.
    const float f = e - p.w * l.w;
    // The light runs parallel to the plane and never meets it.
    if (f == 0.0f)
        return Identity();

    const float pv[4] = {p.x, p.y, p.z, p.w};
    const float lv[4] = {l.x, l.y, l.z, l.w};
    CMMatrix4 result;
    // With light (0, -1, 0, 0) and plane (0, 1, 0, 0), e and f are both -1. Element (1, 1) becomes
    // (-1 + 1) / -1 = 0 and the other diagonal elements 1, so (2, 5, 3) lands on (2, 0, 3).
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result(row, column) = ((row == column ? e : 0.0f) - pv[row] * lv[column]) / f;
    return result;
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
