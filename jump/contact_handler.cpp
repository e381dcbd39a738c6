/*
 * Turns a contact point between two geoms into surface settings for an ODE contact joint, or into
 * a report to the jumper's body. Decide fills the contact and answers whether a joint is wanted;
 * once that joint exists, the oriented handlers pass it to the body in AfterJoint. They pick which
 * geom is the part, then share Fill for the friction. With a null body nothing is recorded.
 */
#include "jump/contact_handler.h"

#include <cmath>

#include "jump/geom_data.h"
#include "jump/geom_data_of.h"
#include "jump/jumper_body.h"
#include "jump/ode_conversion.h"

#pragma clang fp contract(off)

namespace
{

// With the two Approx1 flags ODE scales friction by the normal force, so mu is a coefficient;
// without them it would be a force limit.
constexpr int kSurfaceMode =
    dContactBounce | dContactSoftERP | dContactSoftCFM | dContactApprox1_1 | dContactApprox1_2;

} // namespace

void CMContactHandler::AfterJoint(dJointID /*joint*/, const dContactGeom& /*contact*/) {}

CMSurfaceContact::CMSurfaceContact(float mu, float bounce, float softErp, float softCfm)
    : m_mu(mu), m_bounce(bounce), m_softErp(softErp), m_softCfm(softCfm)
{
}

bool CMSurfaceContact::Decide(const dContactGeom& contact, dContact& out)
{
    // Without dContactMu2 ODE uses mu in both friction directions. Fields not set here, such as
    // bounce_vel, rely on out arriving zeroed.
    out.surface.mode = kSurfaceMode;
    out.surface.mu = m_mu;
    out.surface.bounce = m_bounce;
    out.surface.soft_erp = m_softErp;
    out.surface.soft_cfm = m_softCfm;
    out.geom = contact;
    return true;
}

CMTouchdownSensorContact::CMTouchdownSensorContact(CMJumperBody* body)
    : CMSurfaceContact(0.0f, 0.0f, 0.0f, 0.0f), m_body(body)
{
}

bool CMTouchdownSensorContact::Decide(const dContactGeom& contact, dContact& /*out*/)
{
    if (m_body != nullptr)
        m_body->RecordSensorTouch(contact);
    // No joint is wanted, so out can stay unfilled.
    return false;
}

CMOrientedFrictionContact::CMOrientedFrictionContact(CMJumperBody* body, float muAlong, float muAcross,
                                                     float bounce, float softErp, float softCfm)
    : m_body(body), m_muAlong(muAlong), m_muAcross(muAcross), m_bounce(bounce), m_softErp(softErp),
      m_softCfm(softCfm)
{
}

void CMOrientedFrictionContact::Fill(dGeomID part, const dContactGeom& contact, dContact& out) const
{
    const CMVector3 axis = AxisFromOdeRotation(dGeomGetRotation(part), 2);
    const CMVector3 cross = VectorFromOde(contact.normal).Cross(axis);
    // Both vectors have unit length, so s is the sine of the angle between normal and axis: 1 for
    // a part lying flat, 0 for one on its end.
    const float s = cross.Length();
    if (s > 0.0f)
    {
        out.surface.mode = dContactMu2 | dContactFDir1 | kSurfaceMode;
        // The first friction direction is square to the part's axis, so at s = 1 it gets muAcross.
        // With muAlong 0.1, muAcross 0.5 and s = 0.6, mu is 0.34 and mu2 is 0.26.
        out.surface.mu = (1.0f - s) * m_muAlong + s * m_muAcross;
        out.surface.mu2 = (1.0f - s) * m_muAcross + s * m_muAlong;
        const CMVector3 direction = cross / s;
        out.fdir1[0] = direction.x;
        out.fdir1[1] = direction.y;
        out.fdir1[2] = direction.z;
    }
    else
    {
        // A zero cross product gives no direction to normalise, so ODE is left to choose the
        // tangents.
        out.surface.mode = kSurfaceMode;
        out.surface.mu = m_muAlong;
        out.surface.mu2 = 0.0;
        out.fdir1[0] = out.fdir1[1] = out.fdir1[2] = 0.0;
    }
    out.surface.bounce = m_bounce;
    out.surface.bounce_vel = 0.0;
    out.surface.soft_erp = m_softErp;
    out.surface.soft_cfm = m_softCfm;
    out.surface.motion1 = out.surface.motion2 = 0.0;
    out.geom = contact;
}

void CMOrientedFrictionContact::AfterJoint(dJointID joint, const dContactGeom& contact)
{
    if (m_body != nullptr)
        m_body->RecordContact(joint, contact);
}

CMBodyPartContact::CMBodyPartContact(CMJumperBody* body, bool recordTouch, float muAlong, float muAcross,
                                     float bounce, float softErp, float softCfm)
    : CMOrientedFrictionContact(body, muAlong, muAcross, bounce, softErp, softCfm), m_recordTouch(recordTouch)
{
}

bool CMBodyPartContact::Decide(const dContactGeom& contact, dContact& out)
{
    // When both geoms are body parts, g1 counts as the part.
    const dGeomID part = DataOf(contact.g1)->GetKind() != kGeomBodyPart ? contact.g2 : contact.g1;
    Fill(part, contact, out);
    if (m_recordTouch && GetBody() != nullptr)
        GetBody()->RecordBodyTouch(contact);
    return true;
}

CMSkiContact::CMSkiContact(CMJumperBody* body, float muAlong, float muAcross, float bounce, float softErp,
                           float softCfm)
    : CMOrientedFrictionContact(body, muAlong, muAcross, bounce, softErp, softCfm)
{
}

bool CMSkiContact::Decide(const dContactGeom& contact, dContact& out)
{
    const dGeomID part = DataOf(contact.g1)->GetMaterial() == kMaterialSki ? contact.g1 : contact.g2;
    Fill(part, contact, out);
    return true;
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
