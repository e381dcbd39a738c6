#pragma once

#include <cstdint>

#include <ode/ode.h>

#include "core/counted_ptr.h"
#include "jump/geom_data.h"

class CMHill;
class CMPhysicsWorld;

// The collision geometry of a hill for one jump, in a hash space of the
// world's top space: the in-run and landing surfaces following the hill's
// profiles, guards along both sides, the take-off edge and face, the walls
// behind the in-run top and at the landing hill's end, the start bar at the
// jump's gate and the two in-run tracks. The world owns the geoms; this
// object keeps their data. The hill is borrowed and must outlive it.
//
// Hill values ODE would refuse are refused here instead: a take-off face of
// negative height (the in-run's height at the edge below 0.105 m) or width
// (the landing hill's right side left of its left side) throws
// CMExceptionInvalidData "Invalid take-off geometry.". A start bar whose ends
// are given right to left keeps its length; a landing split beyond the
// landing hill's end leaves the far part empty.
class CMHillCollision
{
public:
    // splitLanding: the landing surface in two materials, near and far of
    // the F point + 20 m (a day without snow).
    CMHillCollision(CMPhysicsWorld* world, CMHill* hill, bool splitLanding, int32_t gate);
    virtual ~CMHillCollision() = default;

    CMHillCollision(const CMHillCollision&) = delete;
    CMHillCollision& operator=(const CMHillCollision&) = delete;

    dSpaceID GetSpace() const { return m_space; }
    dGeomID GetInrunGeom() const { return m_inrunGeom; }
    // The near part when the landing is split.
    dGeomID GetLandingGeom() const { return m_landingGeom; }
    // Null unless split.
    dGeomID GetLandingFarGeom() const { return m_landingFarGeom; }
    dGeomID GetStartBarGeom() const { return m_startBarGeom; }
    bool IsLandingSplit() const { return m_splitLanding; }

private:
    void BuildInrun();
    void BuildInrunExtension();
    void BuildTakeoff();
    void BuildInrunGuards();
    void BuildStartBar(int32_t gate);
    void BuildLanding();
    void BuildLandingGuards();
    void BuildInrunTracks();
    dGeomID Attach(dGeomID geom, const CMCountedPtr<CMGeomData>& data);

    dSpaceID m_space = nullptr;
    CMHill* m_hill;
    bool m_splitLanding;
    dGeomID m_inrunGeom = nullptr;
    dGeomID m_landingGeom = nullptr;
    dGeomID m_landingFarGeom = nullptr;
    dGeomID m_startBarGeom = nullptr;
    CMCountedPtr<CMGeomData> m_guardData;
    CMCountedPtr<CMGeomData> m_landingData;
    CMCountedPtr<CMGeomData> m_landingNearData;
    CMCountedPtr<CMGeomData> m_landingFarData;
    CMCountedPtr<CMGeomData> m_inrunData;
    CMCountedPtr<CMGeomData> m_inrunTrackData;
    CMCountedPtr<CMGeomData> m_startBarData;
};
