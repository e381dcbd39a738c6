#include "core/vector.h"

#include <cmath>

#include "core/matrix.h"

// Sums of products stay separate roundings on every target, so a build for a
// processor with fused multiply-add computes the same numbers.
#pragma clang fp contract(off)

float CMVector2::Length() const
{
    return std::sqrt(x * x + y * y);
}

CMVector2 CMVector2::Normalized() const
{
    const float length = Length();
    if (length > 0.0f)
        return CMVector2(x / length, y / length);
    return CMVector2(0.0f, 0.0f);
}

float CMVector2::Angle() const
{
    // Adding 0 turns -0 into +0, so -x gives pi (never -pi) and a zero vector 0.
    const double sine = y + 0.0f;
    const double cosine = x + 0.0f;
    return static_cast<float>(std::atan2(sine, cosine));
}

float CMVector2::Dot(const CMVector2& a, const CMVector2& b)
{
    return a.x * b.x + a.y * b.y;
}

float Dot(const CMVector2& a, const CMVector2& b)
{
    return CMVector2::Dot(a, b);
}

float CMVector3::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

float CMVector3::LengthSquared() const
{
    return x * x + y * y + z * z;
}

CMVector3& CMVector3::Normalize()
{
    const float length = Length();
    if (length > 0.0f)
    {
        x /= length;
        y /= length;
        z /= length;
    }
    else
    {
        x = y = z = 0.0f;
    }
    return *this;
}

CMVector3 CMVector3::Normalized() const
{
    CMVector3 copy = *this;
    return copy.Normalize();
}

float CMVector3::Dot(const CMVector3& other) const
{
    return x * other.x + y * other.y + z * other.z;
}

CMVector3 CMVector3::Cross(const CMVector3& other) const
{
    return CMVector3(y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x);
}

float CMVector4::Length() const
{
    return std::sqrt(x * x + y * y + z * z + w * w);
}

CMVector4 CMVector4::Normalized() const
{
    const float length = Length();
    if (length > 0.0f)
        return CMVector4(x / length, y / length, z / length, w / length);
    return CMVector4(0.0f, 0.0f, 0.0f, 0.0f);
}

CMVector4 CMVector4::Transform(const CMMatrix4& m) const
{
    CMVector4 result;
    float* out[4] = {&result.x, &result.y, &result.z, &result.w};
    for (int j = 0; j < 4; ++j)
        *out[j] = x * m(0, j) + y * m(1, j) + z * m(2, j) + w * m(3, j);
    return result;
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
