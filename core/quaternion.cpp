#include "core/quaternion.h"
#include "core/math_constants.h"

#include <cmath>

#include "core/trigonometry.h"

// Sums of products stay separate roundings on every target.
#pragma clang fp contract(off)

CMQuaternion CMQuaternion::FromAxisAngle(float ax, float ay, float az, float angle)
{
    const float length = std::sqrt(ax * ax + ay * ay + az * az);
    if (!(length > 0.0f))
        return Identity();
    const float half = angle / 2.0f;
    const float s = Sin(half);
    return CMQuaternion(ax * s / length, ay * s / length, az * s / length, Cos(half));
}

CMQuaternion CMQuaternion::FromAxisAngle(const CMVector3& axis, float angle)
{
    return FromAxisAngle(axis.x, axis.y, axis.z, angle);
}

float CMQuaternion::NormSquared() const
{
    return x * x + y * y + z * z + w * w;
}

CMQuaternion CMQuaternion::Inverse() const
{
    const float norm = NormSquared();
    if (norm == 0.0f)
        return Identity();
    return Conjugate() / norm;
}

CMVector3 CMQuaternion::Axis() const
{
    const CMVector3 axis(x, y, z);
    const float length = axis.Length();
    if (length > 0.0f)
        return axis / length;
    return CMVector3(1.0f, 0.0f, 0.0f);
}

float CMQuaternion::Angle() const
{
    float c = w;
    if (c < -1.0f)
        c = -1.0f;
    if (c > 1.0f)
        c = 1.0f;
    return 2.0f * Acos(c);
}

float CMQuaternion::Dot(const CMQuaternion& a, const CMQuaternion& b)
{
    // Summed in double and rounded once: interpolation decides its branch on
    // this value.
    const double sum = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                       static_cast<double>(a.z) * b.z + static_cast<double>(a.w) * b.w;
    return static_cast<float>(sum);
}

CMQuaternion CMQuaternion::Multiply(const CMQuaternion& a, const CMQuaternion& b)
{
    return CMQuaternion(
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

CMQuaternion CMQuaternion::Slerp(const CMQuaternion& a, const CMQuaternion& b, float t)
{
    const float d = Dot(a, b);
    const float theta = Acos(d);
    // Also true for a NaN angle, which a dot product beyond +-1 gives.
    if (!(theta > 0.0f))
        return a;
    if (d > 0.0f)
        return (a * Sin((1.0f - t) * theta) + b * Sin(t * theta)) / Sin(theta);

    // The shorter arc leads to -b. Opposite quaternions leave no arc at all:
    // -b is then a itself.
    const CMQuaternion other = b.Negate();
    const float shorter = kPi - theta;
    if (!(shorter > 0.0f))
        return a;
    return (a * Sin((1.0f - t) * shorter) + other * Sin(t * shorter)) / Sin(shorter);
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
