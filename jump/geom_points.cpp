/*
 * Computes the world points that stand for a box or capsule in surface tests from the position,
 * rotation and size ODE holds. BoxFrame reads a box once, and each corner is then a signed sum of
 * its half edges.
 */
#include "jump/geom_points.h"

#include "core/matrix.h"
#include "jump/ode_conversion.h"

#pragma clang fp contract(off)

namespace
{

// A box's position and its three half edges as world vectors.
struct BoxFrame
{
    explicit BoxFrame(dGeomID box)
    {
        dVector3 lengths;
        dGeomBoxGetLengths(box, lengths);
        const CMMatrix3 r = Matrix3FromOdeRotation(dGeomGetRotation(box));
        // Row axis of r is that axis of the box in world coordinates, so a box 2 long in x gets a
        // half[0] of length 1.
        for (int axis = 0; axis < 3; ++axis)
            half[axis] =
                CMVector3(r(axis, 0), r(axis, 1), r(axis, 2)) * (static_cast<float>(lengths[axis]) / 2.0f);
        position = VectorFromOde(dGeomGetPosition(box));
    }

    CMVector3 Corner(float sx, float sy, float sz) const
    {
        return position + half[0] * sx + half[1] * sy + half[2] * sz;
    }

    CMVector3 position;
    CMVector3 half[3];
};

// Corner 5 has bit 0 set, bit 1 clear and is not below 4, so its signs are +1 in x, +1 in y and -1
// in z.
float SurfaceSign(int i, int axis)
{
    switch (axis)
    {
    case 0:
        return (i & 1) != 0 ? 1.0f : -1.0f;
    case 1:
        return i < 4 ? -1.0f : 1.0f;
    default:
        return (i & 2) != 0 ? 1.0f : -1.0f;
    }
}

} // namespace

void SurfaceBoxCorners(dGeomID box, CMVector3 (&corners)[8])
{
    const BoxFrame frame(box);
    for (int i = 0; i < 8; ++i)
        corners[i] = frame.Corner(SurfaceSign(i, 0), SurfaceSign(i, 1), SurfaceSign(i, 2));
}

void CapsuleEnds(dGeomID capsule, CMVector3& first, CMVector3& second, float& radius)
{
    dReal r = 0.0;
    dReal length = 0.0;
    dGeomCapsuleGetParams(capsule, &r, &length);
    const CMVector3 axis = AxisFromOdeRotation(dGeomGetRotation(capsule), 2);
    const CMVector3 position = VectorFromOde(dGeomGetPosition(capsule));
    // ODE's capsule length leaves out the caps, so half of it reaches the cap centres and not the
    // tips.
    const float half = static_cast<float>(length) / 2.0f;
    first = position - axis * half;
    second = position + axis * half;
    radius = static_cast<float>(r);
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
