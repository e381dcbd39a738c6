#include <algorithm>
#include <cfloat>
#include <cmath>

#include "jump/jumper_body.h"
#include "jump/ode_conversion.h"

#pragma clang fp contract(off)

// What the jumper body does while the jump runs: records of contacts and
// touches, the centre of mass and the readers of its state.

namespace
{

const CMGeomData* DataOf(dGeomID geom)
{
    return static_cast<const CMGeomData*>(dGeomGetData(geom));
}

CMVector3 PointVelocity(dGeomID geom, const dReal* position)
{
    const dBodyID body = dGeomGetBody(geom);
    if (body == nullptr)
        return CMVector3();
    dVector3 velocity;
    dBodyGetPointVel(body, position[0], position[1], position[2], velocity);
    return VectorFromOde(velocity);
}

} // namespace

void CMJumperBody::ComputeCenterOfMass()
{
    CMVector3 sum;
    float total = 0.0f;
    auto add = [&](dBodyID body)
    {
        dMass mass;
        dBodyGetMass(body, &mass);
        const float m = static_cast<float>(mass.mass);
        sum += VectorFromOde(dBodyGetPosition(body)) * m;
        total += m;
    };
    for (const dBodyID part : m_parts)
        add(part);
    for (const Ski& ski : m_skis)
    {
        if (ski.binding == nullptr)
            continue;
        add(ski.front);
        add(ski.middle);
        add(ski.tail);
    }
    const CMVector3 center = sum / total;
    // The first computation has no previous centre, and a body not yet
    // stepped no step length, to take a velocity from.
    if (!m_centerOfMass.IsZero() && m_stepLength > 0.0f)
        m_centerOfMassVelocity = (center - m_centerOfMass) / m_stepLength;
    m_centerOfMass = center;
}

CMVector3 CMJumperBody::GetReferencePosition() const
{
    return VectorFromOde(dBodyGetPosition(m_parts[kPelvis])) * 0.7f +
           VectorFromOde(dBodyGetPosition(m_parts[kChest])) * 0.3f;
}

CMVector3 CMJumperBody::GetVelocity() const
{
    return VectorFromOde(dBodyGetLinearVel(m_parts[kPelvis]));
}

void CMJumperBody::RecordContact(dJointID joint, const dContactGeom& contact)
{
    CMCountedPtr<CMContactRecord> record(new CMContactRecord);
    record->firstGeom = contact.g1;
    record->secondGeom = contact.g2;
    record->relativeVelocity =
        PointVelocity(contact.g1, contact.pos) - PointVelocity(contact.g2, contact.pos);
    record->normal = VectorFromOde(contact.normal);
    record->depth = static_cast<float>(contact.depth);
    record->position = VectorFromOde(contact.pos);
    // The record is its own allocation, so the feedback's address holds
    // while the list grows.
    dJointSetFeedback(joint, &record->feedback);
    m_contacts.push_back(record);
}

int CMJumperBody::GetBodyGeomIndex(dGeomID geom) const
{
    const auto* end = m_bodyGeoms + kBodyGeomCount;
    const auto* found = std::find(m_bodyGeoms, end, geom);
    return found == end ? -1 : static_cast<int>(found - m_bodyGeoms);
}

bool CMJumperBody::IsBoundLegGeom(int index) const
{
    if (index == kLeftShinGeom || index == kLeftFootGeom)
        return HasLeftSki();
    if (index == kRightShinGeom || index == kRightFootGeom)
        return HasRightSki();
    return false;
}

bool CMJumperBody::IsTrailGeom(dGeomID geom) const
{
    return !IsBoundLegGeom(GetBodyGeomIndex(geom));
}

void CMJumperBody::RecordBodyTouch(const dContactGeom& contact)
{
    const dGeomID part = DataOf(contact.g1)->GetKind() != kGeomBodyPart ? contact.g2 : contact.g1;
    const int index = GetBodyGeomIndex(part);
    // A boot on the snow while its ski is bound is the ski's business.
    if (IsBoundLegGeom(index))
        return;
    m_touchX = std::min(m_touchX, static_cast<float>(contact.pos[0]));
    m_bodyTouched = true;
    // Hands, forearms and the pelvis may touch without a hard fall.
    if (index != kPelvisGeom && index != kLeftForearmGeom && index != kLeftHandGeom &&
        index != kRightForearmGeom && index != kRightHandGeom)
        m_bodyHardTouched = true;
}

void CMJumperBody::RecordSensorTouch(const dContactGeom& contact)
{
    const bool firstIsSensor = contact.g1 == m_sensors[0] || contact.g1 == m_sensors[1];
    const dGeomID hill = firstIsSensor ? contact.g2 : contact.g1;
    if (DataOf(hill)->GetMaterial() != kMaterialInrun)
    {
        const float left = static_cast<float>(dBodyGetPosition(m_parts[kLeftFoot])[0]);
        const float right = static_cast<float>(dBodyGetPosition(m_parts[kRightFoot])[0]);
        m_touchX = std::min(m_touchX, (left + right) / 2.0f);
    }
    m_sensorTouched = true;
}
