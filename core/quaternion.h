#pragma once

#include "core/vector.h"

// A rotation quaternion (x, y, z, w), w being the scalar part. A new
// quaternion is all zeros, not the identity. A unit q turns a vector v into
// q v q^-1, so the product a * b turns by b first, then by a: in the row-vector
// matrices of CMMatrix4, FromQuaternion(a * b) = FromQuaternion(b) x
// FromQuaternion(a).
class CMQuaternion
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    CMQuaternion() = default;
    CMQuaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    // (0, 0, 0, 1).
    static CMQuaternion Identity() { return CMQuaternion(0.0f, 0.0f, 0.0f, 1.0f); }

    // The rotation by angle radians about the axis, which need not be of unit
    // length; a zero axis gives the identity whatever the angle.
    static CMQuaternion FromAxisAngle(float ax, float ay, float az, float angle);
    static CMQuaternion FromAxisAngle(const CMVector3& axis, float angle);

    // x² + y² + z² + w².
    float NormSquared() const;
    // (-x, -y, -z, w).
    CMQuaternion Conjugate() const { return CMQuaternion(-x, -y, -z, w); }
    // The conjugate divided by NormSquared; the zero quaternion, which has
    // no inverse, gives the identity.
    CMQuaternion Inverse() const;
    // (-x, -y, -z, -w): the same rotation.
    CMQuaternion Negate() const { return CMQuaternion(-x, -y, -z, -w); }

    // (x, y, z) divided by its length; (1, 0, 0) when that length is 0.
    CMVector3 Axis() const;
    // 2 acos(w), with w clamped to [-1, 1] first.
    float Angle() const;

    // The four-component dot product.
    static float Dot(const CMQuaternion& a, const CMQuaternion& b);
    // The Hamilton product a b (also operator *).
    static CMQuaternion Multiply(const CMQuaternion& a, const CMQuaternion& b);

    // Spherical interpolation from a (t = 0) to b (t = 1) along the shorter
    // arc: when Dot(a, b) <= 0 it heads for -b instead. Not renormalised.
    // Equal quaternions (or a dot product at or beyond 1) give a; so do two
    // exactly opposite ones, which are the same rotation.
    static CMQuaternion Slerp(const CMQuaternion& a, const CMQuaternion& b, float t);
};

inline CMQuaternion operator*(const CMQuaternion& a, const CMQuaternion& b)
{
    return CMQuaternion::Multiply(a, b);
}

// The four-component vector operations, as on CMVector4.
template <> inline constexpr bool kFourComponents<CMQuaternion> = true;

inline float Dot(const CMQuaternion& a, const CMQuaternion& b)
{
    return CMQuaternion::Dot(a, b);
}
