/*
 * Reorders and rounds rotation data between ODE's arrays and the game's types, without normalising
 * anything.
 */
#include "jump/ode_conversion.h"

CMQuaternion QuaternionFromOde(const dReal* q)
{
    return CMQuaternion(static_cast<float>(q[1]), static_cast<float>(q[2]), static_cast<float>(q[3]),
                        static_cast<float>(q[0]));
}

void QuaternionToOde(const CMQuaternion& q, dQuaternion out)
{
    out[0] = q.w;
    out[1] = q.x;
    out[2] = q.y;
    out[3] = q.z;
}

CMMatrix3 Matrix3FromOdeRotation(const dReal* rotation)
{
    CMMatrix3 matrix;
    // The stride is 4 because each ODE row carries a padding element. Row 1, column 2 here reads
    // element 9, which is ODE's row 2, column 1.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            matrix(row, column) = static_cast<float>(rotation[4 * column + row]);
    return matrix;
}

CMVector3 AxisFromOdeRotation(const dReal* rotation, int axis)
{
    return CMVector3(static_cast<float>(rotation[axis]), static_cast<float>(rotation[4 + axis]),
                     static_cast<float>(rotation[8 + axis]));
}
