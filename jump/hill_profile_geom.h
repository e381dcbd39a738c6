#pragma once

#include <ode/ode.h>

class CMHillProfile;

// Two ODE geometry classes of our own for the hill's surfaces. Each class is
// registered with ODE by its first Create and keeps its class number for the
// rest of the program run (ODE keeps registered classes until it is closed).
// Both have unbounded boxes and collide only with boxes (their eight corners)
// and capsules (their two cap centres); the custom geom is always the first
// geom of a contact, and contacts carry side1 = side2 = -1 as ODE's own
// colliders write them.

// A surface under a profile y(x) from x from to x to, unbounded across the
// hill: it lies `offset` below the profile (perpendicular to it), carries
// snow ripples of the given amplitude, and ignores points deeper than
// maxDepth below it.
class CMHillProfileGeom
{
public:
    static dGeomID Create(dSpaceID space, const CMHillProfile* profile, float xFrom, float xTo, float offset,
                          float maxDepth, float rippleAmplitude);
    static bool IsProfileGeom(dGeomID geom);

    static const CMHillProfile* GetProfile(dGeomID geom);
    static float GetOffset(dGeomID geom);
    static float GetMaxDepth(dGeomID geom);
    static float GetRippleAmplitude(dGeomID geom);
    static float GetStartX(dGeomID geom);
    static float GetEndX(dGeomID geom);

    // The test of one sphere of radius r (0 for a point) against the
    // surface; true with the contact written. A point outside the x range,
    // or a NaN x, never touches.
    static bool CollidePoint(dGeomID geom, dGeomID other, float x, float y, float z, float r,
                             dContactGeom& contact);
    static dColliderFn* GetColliderFn(int geomClass);
};

// A vertical wall along a side profile (its value is the z of the guard at
// x; its side is +1 on the left, -1 on the right) that keeps geoms on the
// inner side.
class CMGuardProfileGeom
{
public:
    static dGeomID Create(dSpaceID space, const CMHillProfile* profile, float offset, float maxDepth);
    static bool IsGuardGeom(dGeomID geom);

    static const CMHillProfile* GetProfile(dGeomID geom);
    static float GetOffset(dGeomID geom);
    static float GetMaxDepth(dGeomID geom);

    static bool CollidePoint(dGeomID geom, dGeomID other, float x, float y, float z, float r,
                             dContactGeom& contact);
    static dColliderFn* GetColliderFn(int geomClass);
};

// The snow's small ripples: sin(a + b) + sin(0.6 a) + sin(0.6 b) + sin(a) +
// sin(b) for the x and z of a point, between -5 and 5.
float SnowRippleHeight(float a, float b);
