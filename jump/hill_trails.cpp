/*
 * Turns the contact between the jumper's geoms and the snow into a force and points for one trail.
 * A call first adds up the matching contact records, then walks the space and its nested spaces,
 * breaks boxes and capsules into line segments and measures how far the segment ends are from the
 * rippled surface. Ends within reach, and the spot where a segment passes that reach, go to the
 * trail. The geometry test does not depend on the contact records, and no state is kept here
 * between calls.
 */
#include "jump/hill_trails.h"

#include <cmath>

#include "engine/world/trails.h"
#include "hill/hill_profile.h"
#include "jump/geom_points.h"
#include "jump/hill_profile_geom.h"
#include "jump/jumper_body.h"
#include "jump/ode_conversion.h"

#pragma clang fp contract(off)

namespace
{

// How close above the snow a segment end still leaves a trail.
constexpr float kTrailReach = 0.05f;

struct SurfaceOfGeom
{
    const CMHillProfile* profile;
    float offset;
    float ripple;
};

// The distance of a segment end above the surface, with the ripple applied
// below `rippleFrom` (the two ends differ in that threshold).
float EndDistance(const SurfaceOfGeom& surface, const CMVector3& end, float radius, float rippleFrom)
{
    const float s = surface.profile->GetExactSlope(end.x);
    // Dividing the height by sqrt(1 + s * s) gives the distance at right angles to the slope, as
    // if the hill were straight there: 0.5 above a slope of 0.75 is 0.4 away.
    float d = (end.y - surface.profile->GetY(end.x)) / std::sqrt(1.0f + s * s) - surface.offset - radius;
    // The ripple sum is at most 5, so an end farther off than this cannot be brought down to the
    // threshold and keeps its plain distance. With a ripple of 0.01 and d = 0.08, a threshold of
    // 0.05 applies the ripple and a threshold of 0 does not.
    if (d - 5.0f * surface.ripple <= rippleFrom)
        d = d - SnowRippleHeight(end.x, end.z) * surface.ripple;
    return d;
}

void TrackPoint(const SurfaceOfGeom& surface, float x, float z, CMTrails& trail)
{
    const CMVector2 n = surface.profile->GetExactNormal(x);
    const float lift = 0.5f * SnowRippleHeight(x, z) * surface.ripple + 0.01f;
    // The point is put on the profile, not at the geom's own height, so a geom sunk into the snow
    // still marks the surface.
    trail.TrackContact(CMVector3(x, surface.profile->GetY(x), z) + CMVector3(n.x, n.y, 0.0f) * lift);
}

void SampleSegmentTrail(const CMVector3& p1, const CMVector3& p2, float radius, const SurfaceOfGeom& surface,
                        CMTrails& trail)
{
    const bool in1 = surface.profile->IsInRange(p1.x);
    const bool in2 = surface.profile->IsInRange(p2.x);
    if (!in1 && !in2)
        return;
    // An end outside the profile gets a placeholder of 0, which would count as touching without
    // the in1 and in2 tests below.
    const float d1 = in1 ? EndDistance(surface, p1, radius, kTrailReach) : 0.0f;
    const float d2 = in2 ? EndDistance(surface, p2, radius, 0.0f) : 0.0f;
    const bool touch1 = in1 && d1 <= kTrailReach;
    const bool touch2 = in2 && d2 <= kTrailReach;
    if (touch1)
        TrackPoint(surface, p1.x, p1.z, trail);
    if (touch2)
        TrackPoint(surface, p2.x, p2.z, trail);
    if (in1 && in2 && touch1 != touch2)
    {
        // Exactly one end is within reach here, so d1 and d2 differ and the division is defined:
        // d1 = 0.01 and d2 = 0.09 give t = 0.5.
        const float t = (kTrailReach - d1) / (d2 - d1);
        TrackPoint(surface, p1.x * (1.0f - t) + p2.x * t, p1.z * (1.0f - t) + p2.z * t, trail);
    }
}

void SampleGeomTrail(dGeomID geom, const SurfaceOfGeom& surface, CMTrails& trail)
{
    const int geomClass = dGeomGetClass(geom);
    if (geomClass == dBoxClass)
    {
        // The four edges along the box's own z axis.
        CMVector3 corners[8];
        SurfaceBoxCorners(geom, corners);
        // Adding 2 to a corner's index flips only its z side, which gives the pairs 0-2, 1-3, 4-6
        // and 5-7.
        for (const int first : {0, 1, 4, 5})
            SampleSegmentTrail(corners[first], corners[first + 2], 0.0f, surface, trail);
        return;
    }
    if (geomClass == dCapsuleClass)
    {
        CMVector3 first;
        CMVector3 second;
        float radius = 0.0f;
        CapsuleEnds(geom, first, second, radius);
        SampleSegmentTrail(first, second, radius, surface, trail);
    }
}

void SampleSpaceTrail(dSpaceID space, const SurfaceOfGeom& surface, const CMJumperBody& body, CMTrails& trail)
{
    const int count = dSpaceGetNumGeoms(space);
    for (int i = 0; i < count; ++i)
    {
        const dGeomID geom = dSpaceGetGeom(space, i);
        if (dGeomIsSpace(geom))
            SampleSpaceTrail(reinterpret_cast<dSpaceID>(geom), surface, body, trail);
        else if (body.IsTrailGeom(geom))
            SampleGeomTrail(geom, surface, trail);
    }
}

} // namespace

void SampleBodyHillContacts(dSpaceID space, dGeomID profileGeom, const CMJumperBody& body, CMTrails& trail)
{
    CMVector3 force;
    for (uint32_t i = 0; i < body.GetContactCount(); ++i)
    {
        const CMContactRecord& record = body.GetContact(i);
        // The jumper's geom can be on either side of a record, so the side decides between f1 and
        // f2. The vectors are added before the length is taken, so opposing forces cancel.
        if (record.secondGeom == profileGeom && dSpaceQuery(space, record.firstGeom))
            force += VectorFromOde(record.feedback.f1);
        else if (record.firstGeom == profileGeom && dSpaceQuery(space, record.secondGeom))
            force += VectorFromOde(record.feedback.f2);
    }
    trail.Accumulate(force.Length());
    const SurfaceOfGeom surface{CMHillProfileGeom::GetProfile(profileGeom),
                                CMHillProfileGeom::GetOffset(profileGeom),
                                CMHillProfileGeom::GetRippleAmplitude(profileGeom)};
    SampleSpaceTrail(space, surface, body, trail);
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
