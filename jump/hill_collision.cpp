/*
 * Turns a hill's profiles and measurements into ODE geoms, all built once by the constructor in a
 * hash space nested in the world's space. The builders create geoms and pass them through Attach,
 * which links them to a material record shared by geoms of the same kind of surface. In these
 * coordinates x runs along the hill with the take-off edge at 0, y points up and z runs across.
 * Since the geoms only point at the records, this object must live as long as they are used for
 * collision.
 */
#include "jump/hill_collision.h"

#include <cfloat>
#include <cmath>

#include "core/exception.h"
#include "hill/hill.h"
#include "jump/hill_profile_geom.h"
#include "jump/physics_world.h"

#pragma clang fp contract(off)

namespace
{

CMCountedPtr<CMGeomData> HillData(int32_t material)
{
    return CMCountedPtr<CMGeomData>(new CMGeomData(material, kGeomHill));
}

constexpr float kInrunOffset = 0.005f;
constexpr float kInrunMaxDepth = 0.2f;
constexpr float kInrunRipple = 0.0015f;
constexpr float kLandingOffset = 0.02f;
constexpr float kLandingRipple = 0.006f;

} // namespace

CMHillCollision::CMHillCollision(CMPhysicsWorld* world, CMHill* hill, bool splitLanding, int32_t gate)
    : m_hill(hill), m_splitLanding(splitLanding)
{
    // The records must exist before the builders run, because Attach stores their addresses in the
    // geoms.
    m_guardData = HillData(kMaterialGuard);
    m_landingData = HillData(kMaterialLandingHill);
    m_landingNearData = HillData(kMaterialLandingNear);
    m_landingFarData = HillData(kMaterialLandingFar);
    m_inrunData = HillData(kMaterialInrun);
    m_inrunTrackData = HillData(kMaterialInrunTrack);
    m_startBarData = HillData(kMaterialStartBar);
    m_space = dHashSpaceCreate(world->GetSpace());
    BuildInrun();
    BuildInrunExtension();
    BuildTakeoff();
    BuildInrunGuards();
    BuildStartBar(gate);
    BuildLanding();
    BuildLandingGuards();
    BuildInrunTracks();
}

dGeomID CMHillCollision::Attach(dGeomID geom, const CMCountedPtr<CMGeomData>& data)
{
    // ODE keeps just the raw address; the counted pointer in the member is what keeps the record
    // alive.
    dGeomSetData(geom, data.Get());
    return geom;
}

void CMHillCollision::BuildInrun()
{
    const CMHillProfile* inrun = m_hill->GetInrunProfile();
    m_inrunGeom = Attach(CMHillProfileGeom::Create(m_space, inrun, inrun->GetFirstX(), inrun->GetLastX(),
                                                   kInrunOffset, kInrunMaxDepth, kInrunRipple),
                         m_inrunData);
}

void CMHillCollision::BuildInrunExtension()
{
    const CMHillProfile* extension = m_hill->GetProfile(u"inrun-extension", false);
    // The extension is optional, and a hill without one gets no geom for it.
    if (extension == nullptr)
        return;
    Attach(CMHillProfileGeom::Create(m_space, extension, extension->GetFirstX(), extension->GetLastX(),
                                     kInrunOffset, kInrunMaxDepth, kInrunRipple),
           m_inrunData);
}

void CMHillCollision::BuildTakeoff()
{
    const float h = m_hill->GetInrunProfile()->GetExactY(0.0f);
    const float zl = m_hill->GetLandingLeftProfile()->GetExactY(0.0f);
    const float zr = m_hill->GetLandingRightProfile()->GetExactY(0.0f);
    // The left side has the larger z, so w is the width across the hill.
    const float w = zl - zr;
    const float faceHeight = h - CMHill::kTakeoffFaceGap;
    // ODE would refuse a negative length. A fully loaded hill has been
    // refused for this already.
    if (!m_hill->HasTakeoffFace())
        throw CMExceptionInvalidData(u"Invalid take-off geometry.");
    const dGeomID edge = Attach(dCreateCapsule(m_space, 0.1, w), m_inrunData);
    // An unrotated ODE capsule lies along z, here across the hill. Its top is 0.01 below the
    // in-run's height: for h = 3 the centre is at 2.89 and, with radius 0.1, the top at 2.99.
    dGeomSetPosition(edge, 0.0, h - 0.11f, 0.0);
    const dGeomID face = Attach(dCreateBox(m_space, 0.2, faceHeight, w), m_inrunData);
    // Centred at half its height, the box stands from y = 0 up to faceHeight and covers x from
    // -0.1 to 0.1.
    dGeomSetPosition(face, 0.0, faceHeight / 2.0f, (zl + zr) / 2.0f);
}

void CMHillCollision::BuildInrunGuards()
{
    for (const char16_t* id : {u"inrun-left-guard", u"inrun-right-guard"})
        Attach(CMGuardProfileGeom::Create(m_space, m_hill->GetProfile(id, true), 0.0f, FLT_MAX), m_guardData);
    // An ODE plane is solid on the side its normal points away from, so this wall fills everything
    // below the in-run's first x.
    Attach(dCreatePlane(m_space, 1.0, 0.0, 0.0, m_hill->GetInrunProfile()->GetFirstX()), m_guardData);
}

void CMHillCollision::BuildStartBar(int32_t gate)
{
    const CMVector3 position = m_hill->GetGatePosition(gate);
    const float z1 = m_hill->GetGuardrail().GetLegacyZ1();
    const float z2 = m_hill->GetGuardrail().GetLegacyZ2();
    // Ends given right to left still span the bar between them.
    m_startBarGeom = Attach(dCreateCapsule(m_space, 0.055, std::fabs(z2 - z1)), m_startBarData);
    // The straight part spans z1 to z2, and the rounded ends reach 0.055 beyond it.
    dGeomSetPosition(m_startBarGeom, position.x, position.y, (z1 + z2) / 2.0f);
}

void CMHillCollision::BuildLanding()
{
    const CMHillProfile* landing = m_hill->GetLandingProfile();
    const float first = landing->GetFirstX();
    const float last = landing->GetLastX();
    if (!m_splitLanding)
    {
        m_landingGeom = Attach(
            CMHillProfileGeom::Create(m_space, landing, first, last, kLandingOffset, FLT_MAX, kLandingRipple),
            m_landingData);
        return;
    }
    // A split beyond the last x leaves a far part whose range is empty.
    const float split = m_hill->GetFPointX() + 20.0f;
    // Both parts meet at the split x: with the F point at 100, the near part ends and the far part
    // begins at 120.
    m_landingGeom = Attach(
        CMHillProfileGeom::Create(m_space, landing, first, split, kLandingOffset, FLT_MAX, kLandingRipple),
        m_landingNearData);
    m_landingFarGeom = Attach(
        CMHillProfileGeom::Create(m_space, landing, split, last, kLandingOffset, FLT_MAX, kLandingRipple),
        m_landingFarData);
}

void CMHillCollision::BuildLandingGuards()
{
    Attach(CMGuardProfileGeom::Create(m_space, m_hill->GetLandingLeftProfile(), 0.01f, FLT_MAX), m_guardData);
    Attach(CMGuardProfileGeom::Create(m_space, m_hill->GetLandingRightProfile(), 0.01f, FLT_MAX),
           m_guardData);
    const float last = m_hill->GetLandingProfile()->GetLastX();
    // Normal and distance are both negated, so the solid side is at larger x: for a last x of 200
    // the wall starts at 199.99.
    Attach(dCreatePlane(m_space, -1.0, 0.0, 0.0, -(last - 0.01f)), m_guardData);
}

void CMHillCollision::BuildInrunTracks()
{
    const float z0 = m_hill->GetInrunZ0();
    // The two planes are solid outside z0 - 0.21 and z0 + 0.21, and the slab fills z0 - 0.09 to z0
    // + 0.09. That leaves two grooves, each 0.12 wide, as the tracks.
    Attach(dCreatePlane(m_space, 0.0, 0.0, 1.0, z0 - 0.21f), m_inrunTrackData);
    Attach(dCreatePlane(m_space, 0.0, 0.0, -1.0, -(z0 + 0.21f)), m_inrunTrackData);
    const dGeomID slab = Attach(dCreateBox(m_space, 10000.0, 10000.0, 0.18), m_inrunTrackData);
    dGeomSetPosition(slab, 0.0, 0.0, z0);
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
