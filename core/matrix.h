#pragma once

#include "core/quaternion.h"
#include "core/vector.h"

// 3 x 3 and 4 x 4 float matrices stored row by row (element (row, column) at
// index row x size + column). They act on row vectors: a point p becomes p M, so
// the translation of a transform lies in the fourth row and the product A B
// applies A first, then B. The layout is the one the device loads unchanged.
//
// Rotations take radians. RotationX and RotationZ of a equal FromQuaternion of
// FromAxisAngle about +x and +z by a; RotationY of a equals it about +y by -a
// (a positive angle turns +x towards +z), which the scene relies on.

class CMMatrix3
{
public:
    float m[9] = {};

    // All zeros.
    CMMatrix3() = default;
    CMMatrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
              float m22);
    // The upper 3 x 3 block of CMMatrix4::FromQuaternion: row i is the
    // direction of the rotated frame's local axis i.
    explicit CMMatrix3(const CMQuaternion& q);

    float& operator()(int row, int column) { return m[3 * row + column]; }
    float operator()(int row, int column) const { return m[3 * row + column]; }
};

class CMMatrix4
{
public:
    float m[16] = {};

    // All zeros, not the identity: its product with anything is all zeros.
    CMMatrix4() = default;
    CMMatrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
              float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33);

    float& operator()(int row, int column) { return m[4 * row + column]; }
    float operator()(int row, int column) const { return m[4 * row + column]; }
    const float* Data() const { return m; }

    static CMMatrix4 Identity();
    // The identity with the fourth row (x, y, z, 1).
    static CMMatrix4 Translation(float x, float y, float z);
    static CMMatrix4 Translation(const CMVector3& offset)
    {
        return Translation(offset.x, offset.y, offset.z);
    }
    // Diagonal (x, y, z, 1).
    static CMMatrix4 Scaling(float x, float y, float z);
    // Rows (1, 0, 0), (0, cos, sin), (0, -sin, cos).
    static CMMatrix4 RotationX(float angle);
    // Rows (cos, 0, sin), (0, 1, 0), (-sin, 0, cos).
    static CMMatrix4 RotationY(float angle);
    // Rows (cos, sin, 0), (-sin, cos, 0), (0, 0, 1).
    static CMMatrix4 RotationZ(float angle);
    // The rotation of q, which is not normalised first; for a unit q a row
    // vector v turns as q v q^-1 does.
    static CMMatrix4 FromQuaternion(const CMQuaternion& q);

    // this x other.
    CMMatrix4 operator*(const CMMatrix4& other) const;
    CMMatrix4& operator*=(const CMMatrix4& other);
    // Element by element.
    CMMatrix4 operator+(const CMMatrix4& other) const;
    CMMatrix4 operator*(float scalar) const;
    CMMatrix4 operator/(float scalar) const;

    // The full determinant by cofactor expansion along the first row.
    float Determinant() const;
    // The adjugate divided element by element by the determinant; a singular
    // matrix (determinant 0) gives the identity.
    CMMatrix4 Inverse() const;

    // The rotation of the upper 3 x 3 block; inverts FromQuaternion for
    // rotation matrices, giving q or -q.
    CMQuaternion ToQuaternion() const;

    // The blend of two rigid transforms at t: the rotations by Slerp, the
    // fourth rows linearly. Any scale in the upper blocks is lost.
    static CMMatrix4 Interpolate(const CMMatrix4& a, const CMMatrix4& b, float t);

    // Projects points onto the plane (a, b, c, d) along the light: a direction
    // when light.w is 0, else a point. A point p (w = 1) maps to a multiple of
    // e p - (p . plane) light, on the plane; with a direction light it keeps
    // w = 1. A light parallel to the plane, a zero light vector or a plane
    // without a normal give the identity.
    static CMMatrix4 PlaneProjection(const CMVector4& light, const CMVector4& plane);
};
