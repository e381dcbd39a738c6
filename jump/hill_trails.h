#pragma once

#include <ode/ode.h>

class CMJumperBody;
class CMTrails;

// Feeds one trail of the jump view from the jumper's geoms in `space` (the
// body space or a ski space) against one of the hill's profile geoms: the
// summed contact force of the body's records between them, and the points
// where the geoms' edges (boxes) or axes (capsules) meet the snow. Geoms the
// body does not leave trails with (shins and feet on a bound ski) are left out.
void SampleBodyHillContacts(dSpaceID space, dGeomID profileGeom, const CMJumperBody& body, CMTrails& trail);
