#pragma once

#include <ode/ode.h>

#include "core/vector.h"

// The points by which the hill's surfaces see a geom: a box's corners and a
// capsule's cap centres, in world coordinates.

// A box's eight corners in the order the surfaces test them: corner i has x
// positive when bit 0 is set, z positive when bit 1 is set, y negative for
// i < 4.
void SurfaceBoxCorners(dGeomID box, CMVector3 (&corners)[8]);
// The two cap centres (position -+ length / 2 along the capsule's axis) and
// its radius.
void CapsuleEnds(dGeomID capsule, CMVector3& first, CMVector3& second, float& radius);
