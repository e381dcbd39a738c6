#pragma once

// Float vectors of two, three and four components: the value types of all
// geometry in the game (positions, directions, velocities, colours as floats).
// Components are 32-bit floats and every operation works in single precision,
// so results are the same wherever they are computed.
//
// Normalising a vector of length 0 yields the zero vector without dividing.
// Equality tests compare with < and >: a component pair that is neither less
// nor greater (a NaN included) counts as equal.

#include <type_traits>

class CMMatrix4;

class CMVector2
{
public:
    float x = 0.0f;
    float y = 0.0f;

    CMVector2() = default;
    CMVector2(float x, float y) : x(x), y(y) {}

    // sqrt(x² + y²).
    float Length() const;
    // A copy divided by the length; (0, 0) when the length is 0.
    CMVector2 Normalized() const;
    // atan2(y, x), in (-pi, pi].
    float Angle() const;

    CMVector2& operator+=(const CMVector2& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    CMVector2& operator-=(const CMVector2& other)
    {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    CMVector2& operator*=(float scalar)
    {
        x *= scalar;
        y *= scalar;
        return *this;
    }
    CMVector2& operator/=(float scalar)
    {
        x /= scalar;
        y /= scalar;
        return *this;
    }

    CMVector2 operator+() const { return *this; }
    CMVector2 operator-() const { return CMVector2(-x, -y); }

    static float Dot(const CMVector2& a, const CMVector2& b);
};

inline CMVector2 operator+(const CMVector2& a, const CMVector2& b)
{
    return CMVector2(a.x + b.x, a.y + b.y);
}
inline CMVector2 operator-(const CMVector2& a, const CMVector2& b)
{
    return CMVector2(a.x - b.x, a.y - b.y);
}
inline CMVector2 operator*(const CMVector2& v, float s)
{
    return CMVector2(v.x * s, v.y * s);
}
inline CMVector2 operator*(float s, const CMVector2& v)
{
    return CMVector2(v.x * s, v.y * s);
}
inline CMVector2 operator/(const CMVector2& v, float s)
{
    return CMVector2(v.x / s, v.y / s);
}
inline bool operator!=(const CMVector2& a, const CMVector2& b)
{
    return a.x < b.x || a.x > b.x || a.y < b.y || a.y > b.y;
}
inline bool operator==(const CMVector2& a, const CMVector2& b)
{
    return !(a != b);
}

// a.x b.x + a.y b.y.
float Dot(const CMVector2& a, const CMVector2& b);

class CMVector3
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    CMVector3() = default;
    CMVector3(float x, float y, float z) : x(x), y(y), z(z) {}

    // sqrt(x² + y² + z²) and x² + y² + z².
    float Length() const;
    float LengthSquared() const;
    // True when all three components are exactly 0.
    bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }

    // Divide by the length; a vector of length 0 becomes (0, 0, 0).
    CMVector3& Normalize();
    CMVector3 Normalized() const;

    // x bx + y by + z bz.
    float Dot(const CMVector3& other) const;
    // this x other: (y bz - z by, z bx - x bz, x by - y bx).
    CMVector3 Cross(const CMVector3& other) const;
    static float Dot(const CMVector3& a, const CMVector3& b) { return a.Dot(b); }
    static CMVector3 Cross(const CMVector3& a, const CMVector3& b) { return a.Cross(b); }

    CMVector3& operator+=(const CMVector3& other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
    CMVector3& operator-=(const CMVector3& other)
    {
        x -= other.x;
        y -= other.y;
        z -= other.z;
        return *this;
    }
    CMVector3& operator*=(float scalar)
    {
        x *= scalar;
        y *= scalar;
        z *= scalar;
        return *this;
    }
    CMVector3& operator/=(float scalar)
    {
        x /= scalar;
        y /= scalar;
        z /= scalar;
        return *this;
    }

    CMVector3 operator+() const { return *this; }
    CMVector3 operator-() const { return CMVector3(-x, -y, -z); }
};

inline CMVector3 operator+(const CMVector3& a, const CMVector3& b)
{
    return CMVector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline CMVector3 operator-(const CMVector3& a, const CMVector3& b)
{
    return CMVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline CMVector3 operator*(const CMVector3& v, float s)
{
    return CMVector3(v.x * s, v.y * s, v.z * s);
}
inline CMVector3 operator*(float s, const CMVector3& v)
{
    return CMVector3(v.x * s, v.y * s, v.z * s);
}
inline CMVector3 operator/(const CMVector3& v, float s)
{
    return CMVector3(v.x / s, v.y / s, v.z / s);
}
inline bool operator!=(const CMVector3& a, const CMVector3& b)
{
    return a.x < b.x || a.x > b.x || a.y < b.y || a.y > b.y || a.z < b.z || a.z > b.z;
}
inline bool operator==(const CMVector3& a, const CMVector3& b)
{
    return !(a != b);
}

inline float Dot(const CMVector3& a, const CMVector3& b)
{
    return a.Dot(b);
}
inline CMVector3 Cross(const CMVector3& a, const CMVector3& b)
{
    return a.Cross(b);
}

class CMVector4
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    CMVector4() = default;
    CMVector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    // A point (w = 1) or a direction (w = 0) ready for a matrix.
    CMVector4(const CMVector3& v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}

    // The four-component Euclidean length.
    float Length() const;
    // A copy divided by the length; (0, 0, 0, 0) when the length is 0.
    CMVector4 Normalized() const;

    // The row vector times m: component j = x m0j + y m1j + z m2j + w m3j.
    CMVector4 Transform(const CMMatrix4& m) const;

    CMVector4& operator+=(const CMVector4& other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        w += other.w;
        return *this;
    }
    CMVector4& operator/=(float scalar)
    {
        x /= scalar;
        y /= scalar;
        z /= scalar;
        w /= scalar;
        return *this;
    }
};

// The component-wise operations of the four-component types (CMVector4 and
// CMQuaternion, which opts in beside its class).
template <typename T> inline constexpr bool kFourComponents = false;
template <> inline constexpr bool kFourComponents<CMVector4> = true;
template <typename T, typename Result = T>
using FourComponentsOnly = std::enable_if_t<kFourComponents<T>, Result>;

template <typename T> FourComponentsOnly<T> operator+(const T& a, const T& b)
{
    return T(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
template <typename T> FourComponentsOnly<T> operator-(const T& a, const T& b)
{
    return T(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
template <typename T> FourComponentsOnly<T> operator*(const T& v, float s)
{
    return T(v.x * s, v.y * s, v.z * s, v.w * s);
}
template <typename T> FourComponentsOnly<T> operator*(float s, const T& v)
{
    return T(v.x * s, v.y * s, v.z * s, v.w * s);
}
template <typename T> FourComponentsOnly<T> operator/(const T& v, float s)
{
    return T(v.x / s, v.y / s, v.z / s, v.w / s);
}
template <typename T> FourComponentsOnly<T, bool> operator!=(const T& a, const T& b)
{
    return a.x < b.x || a.x > b.x || a.y < b.y || a.y > b.y || a.z < b.z || a.z > b.z || a.w < b.w ||
           a.w > b.w;
}
template <typename T> FourComponentsOnly<T, bool> operator==(const T& a, const T& b)
{
    return !(a != b);
}
