#pragma once

#include <ode/ode.h>

#include "core/matrix.h"
#include "core/quaternion.h"
#include "core/vector.h"

// The one place that knows ODE's layouts: its quaternions are (w, x, y, z)
// and its rotation matrices are 3 x 4 rows whose columns are the world
// directions of a body's local axes, while the game's CMQuaternion is
// (x, y, z, w) and a CMMatrix3 row i is the world direction of local axis i.
// ODE computes in double here; the jump keeps its values in float and
// rounds once at this boundary.

CMQuaternion QuaternionFromOde(const dReal* q);
void QuaternionToOde(const CMQuaternion& q, dQuaternion out);
CMMatrix3 Matrix3FromOdeRotation(const dReal* rotation);
// Column `axis` of an ODE rotation: the world direction of local axis `axis`.
CMVector3 AxisFromOdeRotation(const dReal* rotation, int axis);

inline CMVector3 VectorFromOde(const dReal* v)
{
    return CMVector3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}
