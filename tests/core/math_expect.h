/*
 * Lets the math tests compare vectors, quaternions and matrices and show both values when they
 * differ. GoogleTest finds the PrintTo overloads by argument type, and PrintToString goes through
 * them to build the failure texts. The comparisons return an AssertionResult, which is why tests
 * wrap them in EXPECT_TRUE and still get a full message. The functions are inline so that several
 * test files can include them.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "core/matrix.h"
#include "core/quaternion.h"
#include "core/vector.h"

// Printers, tolerant comparisons and helpers shared by the math tests.

inline void PrintTo(const CMVector2& v, std::ostream* out)
{
    *out << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const CMVector3& v, std::ostream* out)
{
    *out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const CMVector4& v, std::ostream* out)
{
    *out << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const CMQuaternion& q, std::ostream* out)
{
    *out << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const CMMatrix4& m, std::ostream* out)
{
    // Rows are parted by a slash, which the first row goes without.
    for (int row = 0; row < 4; ++row)
        *out << (row ? " / " : "") << m(row, 0) << ", " << m(row, 1) << ", " << m(row, 2) << ", "
             << m(row, 3);
}

inline bool Near(float a, float b, float tolerance)
{
    // The tolerance is absolute and inclusive, so 0 accepts equal values. A NaN on either side
    // makes the comparison false and so fails the test.
    return std::fabs(a - b) <= tolerance;
}

inline ::testing::AssertionResult VectorNear(const CMVector3& actual, const CMVector3& expected,
                                             float tolerance)
{
    if (Near(actual.x, expected.x, tolerance) && Near(actual.y, expected.y, tolerance) &&
        Near(actual.z, expected.z, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ::testing::PrintToString(actual) << " differs from " << ::testing::PrintToString(expected);
}

inline ::testing::AssertionResult VectorNear(const CMVector4& actual, const CMVector4& expected,
                                             float tolerance)
{
    if (Near(actual.x, expected.x, tolerance) && Near(actual.y, expected.y, tolerance) &&
        Near(actual.z, expected.z, tolerance) && Near(actual.w, expected.w, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ::testing::PrintToString(actual) << " differs from " << ::testing::PrintToString(expected);
}

// Compares component by component, so q and -q count as different. Use SameRotation where the sign
// is open.
inline ::testing::AssertionResult QuaternionNear(const CMQuaternion& actual, const CMQuaternion& expected,
                                                 float tolerance)
{
    if (Near(actual.x, expected.x, tolerance) && Near(actual.y, expected.y, tolerance) &&
        Near(actual.z, expected.z, tolerance) && Near(actual.w, expected.w, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ::testing::PrintToString(actual) << " differs from " << ::testing::PrintToString(expected);
}

inline ::testing::AssertionResult MatrixNear(const CMMatrix4& actual, const CMMatrix4& expected,
                                             float tolerance)
{
    // Elements are stored row by row: index 6 is reported as element 1,2. Only the first mismatch
    // is named, but both matrices are printed whole.
    for (int i = 0; i < 16; ++i)
        if (!Near(actual.m[i], expected.m[i], tolerance))
            return ::testing::AssertionFailure()
                   << "element " << i / 4 << "," << i % 4 << ": " << ::testing::PrintToString(actual)
                   << " differs from " << ::testing::PrintToString(expected);
    return ::testing::AssertionSuccess();
}

// For results that must be exact. Since this is float equality, 0 and -0 are equal, which matters
// for products of zeros with negative elements, and a NaN differs even from itself.
inline ::testing::AssertionResult MatrixEqual(const CMMatrix4& actual, const CMMatrix4& expected)
{
    for (int i = 0; i < 16; ++i)
        if (actual.m[i] != expected.m[i])
            return ::testing::AssertionFailure()
                   << "element " << i / 4 << "," << i % 4 << ": " << ::testing::PrintToString(actual)
                   << " differs from " << ::testing::PrintToString(expected);
    return ::testing::AssertionSuccess();
}

// q or -q: the same rotation.
inline ::testing::AssertionResult SameRotation(const CMQuaternion& actual, const CMQuaternion& expected,
                                               float tolerance)
{
    // Negating all four components leaves the rotation as it is, because q enters q v q^-1 twice
    // and the signs cancel.
    if (QuaternionNear(actual, expected, tolerance) || QuaternionNear(actual, expected.Negate(), tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ::testing::PrintToString(actual) << " is not +-" << ::testing::PrintToString(expected);
}

// v turned by the unit quaternion q as q v q^-1.
inline CMVector3 Rotate(const CMQuaternion& q, const CMVector3& v)
{
    // The vector goes in as a quaternion with w = 0. The conjugate equals the inverse only at
    // length 1; another length would scale the result by its square. For example, q = (0, 0, 1,
    // 0), a half turn about z, takes (1, 0, 0) to (-1, 0, 0).
    const CMQuaternion p = q * CMQuaternion(v.x, v.y, v.z, 0.0f) * q.Conjugate();
    return CMVector3(p.x, p.y, p.z);
}
