/*
 * Keeps the jumper's ragdoll in step with the ODE world. Update clears the contact count and the
 * touch flags and sets limits and motors, the Record functions then fill a pool of contact
 * records, and AfterStep turns the results into smoothed loads. The solver writes the contact
 * forces into the records during the world step, so records must be made between Update and the
 * step, and read before the next Update resets the count. Loads above their limits release a ski,
 * which changes how later contacts of that leg are classed. The matrix readers place the drawn
 * parts from the current body poses.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/math_constants.h"
#include "core/text_conversion.h"
#include "jump/air_model.h"
#include "jump/degree.h"
#include "jump/geom_data_of.h"
#include "jump/jumper_body.h"
#include "jump/ode_conversion.h"

#pragma clang fp contract(off)

// What the jumper body does while the jump runs: the work before and after
// each world step, records of contacts and touches, the loss of a ski, the
// readers of its state and the transforms of the 3-D figure.

namespace
{

// Includes the body's spin, since the velocity is taken at the contact point and not at the body's
// centre. A static geom has no body and counts as at rest.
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

// Takes the mass-weighted mean of the attached bodies' positions, and the velocity as the change
// since the last call divided by the step length that Update stored.
void CMJumperBody::ComputeCenterOfMass()
{
    CMVector3 sum;
    float total = 0.0f;
    ForEachAttachedBody(
        [&](dBodyID body)
        {
            dMass mass;
            dBodyGetMass(body, &mass);
            const float m = static_cast<float>(mass.mass);
            sum += VectorFromOde(dBodyGetPosition(body)) * m;
            total += m;
        });
    const CMVector3 center = sum / total;
    // The first computation has no previous centre, and a body not yet
    // stepped no step length, to take a velocity from.
    if (!m_centerOfMass.IsZero() && m_stepLength > 0.0f)
        m_centerOfMassVelocity = (center - m_centerOfMass) / m_stepLength;
    // Stored last, because the velocity above still needs the previous centre.
    m_centerOfMass = center;
}

// A point 30% of the way from the pelvis to the chest: with the pelvis at x = 10 and the chest at
// x = 11 it lies at x = 10.3.
CMVector3 CMJumperBody::GetReferencePosition() const
{
    return VectorFromOde(dBodyGetPosition(m_parts[kPelvis])) * 0.7f +
           VectorFromOde(dBodyGetPosition(m_parts[kChest])) * 0.3f;
}

CMVector3 CMJumperBody::GetVelocity() const
{
    return VectorFromOde(dBodyGetLinearVel(m_parts[kPelvis]));
}

// Reuses the records of earlier steps. The list grows when all its slots are taken, so after a
// step of 12 contacts a step of 5 allocates nothing and leaves 7 slots with old data beyond
// m_contactCount.
void CMJumperBody::RecordContact(dJointID joint, const dContactGeom& contact)
{
    if (m_contactCount == m_contacts.size())
        m_contacts.emplace_back(new CMContactRecord);
    CMCountedPtr<CMContactRecord>& slot = m_contacts[m_contactCount++];
    // A record that someone else still holds is replaced, not overwritten, so that holder keeps
    // its data.
    if (slot.GetCount() != 1)
        slot.Reset(new CMContactRecord);
    CMContactRecord* record = slot.Get();
    // A reused record still has the forces of an earlier step, and the solver fills in new ones no
    // sooner than the world step.
    record->feedback = dJointFeedback{};
    record->firstGeom = contact.g1;
    record->secondGeom = contact.g2;
    // First geom minus second, the order that matches ODE's normal, which points into the first
    // geom. UpdateContactLevels depends on this sign.
    record->relativeVelocity =
        PointVelocity(contact.g1, contact.pos) - PointVelocity(contact.g2, contact.pos);
    record->normal = VectorFromOde(contact.normal);
    record->depth = static_cast<float>(contact.depth);
    record->position = VectorFromOde(contact.pos);
    // The record is its own allocation, so the feedback's address holds
    // while the list grows.
    dJointSetFeedback(joint, &record->feedback);
}

// Returns -1 for a geom that is not one of the jumper's body parts.
int CMJumperBody::GetBodyGeomIndex(dGeomID geom) const
{
    const auto* end = m_bodyGeoms + kBodyGeomCount;
    const auto* found = std::find(m_bodyGeoms, end, geom);
    return found == end ? -1 : static_cast<int>(found - m_bodyGeoms);
}

// Holds for the shin and foot of a side whose ski is still on. Once the ski is released the same
// geoms count as ordinary body parts; an index of -1 gives false.
bool CMJumperBody::IsBoundLegGeom(int index) const
{
    if (index == kLeftShinGeom || index == kLeftFootGeom)
        return HasLeftSki();
    if (index == kRightShinGeom || index == kRightFootGeom)
        return HasRightSki();
    return false;
}

// True also for geoms that are not part of the body, as their index is -1.
bool CMJumperBody::IsTrailGeom(dGeomID geom) const
{
    return !IsBoundLegGeom(GetBodyGeomIndex(geom));
}

void CMJumperBody::RecordBodyTouch(const dContactGeom& contact)
{
    // One of the two geoms must be a body part: when the first is not, the second is taken without
    // a check.
    const dGeomID part = DataOf(contact.g1)->GetKind() != kGeomBodyPart ? contact.g2 : contact.g1;
    const int index = GetBodyGeomIndex(part);
    // A boot on the snow while its ski is bound is the ski's business.
    if (IsBoundLegGeom(index))
        return;
    // Update starts m_touchX at FLT_MAX, so the first touch sets it and later ones in the step can
    // only lower it.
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
    // A touch on the inrun still sets the sensor flag but leaves the touch position alone.
    if (DataOf(hill)->GetMaterial() != kMaterialInrun)
    {
        // The position is the middle between the feet, not the contact point: feet at x = 101.2
        // and 100.8 give 101.0.
        const float left = static_cast<float>(dBodyGetPosition(m_parts[kLeftFoot])[0]);
        const float right = static_cast<float>(dBodyGetPosition(m_parts[kRightFoot])[0]);
        m_touchX = std::min(m_touchX, (left + right) / 2.0f);
    }
    m_sensorTouched = true;
}

namespace
{

// Rotates without translating, so it suits forces and torques but not positions.
CMVector3 VectorFromWorld(dBodyID body, const dReal* v)
{
    dVector3 local;
    dBodyVectorFromWorld(body, v[0], v[1], v[2], local);
    return VectorFromOde(local);
}

// The angle between the x axes of two bodies.
float AngleBetweenXAxes(dBodyID a, dBodyID b)
{
    // The arctangent of cross length and dot product stays accurate for nearly parallel axes,
    // where an arccosine loses digits. The result lies between 0 and pi and has no sign.
    const CMVector3 xa = AxisFromOdeRotation(dBodyGetRotation(a), 0);
    const CMVector3 xb = AxisFromOdeRotation(dBodyGetRotation(b), 0);
    return std::atan2(xa.Cross(xb).Length(), xa.Dot(xb));
}

CMMatrix4 Rotation(const CMVector3& axis, float angle)
{
    return CMMatrix4::FromQuaternion(CMQuaternion::FromAxisAngle(axis, angle));
}

} // namespace

// Must run before the step's contacts are recorded. The step length dt has to be above zero, as
// the ski accelerations are divided by it.
void CMJumperBody::Update(float dt)
{
    m_stepLength = dt;
    m_contactCount = 0;
    m_touchX = FLT_MAX;
    m_bodyTouched = false;
    m_bodyHardTouched = false;
    m_sensorTouched = false;

    // A straight knee lets the hip bend to 60 degrees, a knee bent 90 degrees
    // or more to 130.
    const int knees[2] = {kLeftKnee, kRightKnee};
    const int hipSlots[2] = {4, 5};
    for (int side = 0; side < 2; ++side)
    {
        const float knee = static_cast<float>(dJointGetUniversalAngle1(m_joints[knees[side]]));
        // Linear between the two ends: a knee at 45 degrees gives 130 - 0.5 x 70 = 95 degrees. The
        // clamp holds an overstretched knee at 60.
        const float high =
            130.0f * kDegree -
            Clamp(0.0f, 1.0f, (90.0f * kDegree - knee) / (90.0f * kDegree)) * (70.0f * kDegree);
        dJointSetAMotorParam(m_limitMotors[hipSlots[side]], dParamHiStop, high);
    }

    for (auto& [joint, motor] : m_poseMotors)
        motor->Update(dt);

    if (m_airModel != nullptr)
    {
        m_airForce = CMVector3();
        // An ODE space is itself a geom, which the cast relies on. Floating-point sums depend on
        // their order, so reordering the spaces can change the last digits of the force.
        for (const dSpaceID space : {m_skiSpaces[1], m_skiSpaces[0], m_bodySpace})
            m_airForce +=
                m_airModel->ComputeSurfaceAerodynamics(reinterpret_cast<dGeomID>(space), m_airScale);
    }

    for (int side = 0; side < 2; ++side)
    {
        const CMVector3 velocity = VectorFromOde(dBodyGetLinearVel(m_skis[side].middle));
        // One percent of each new difference quotient enters the average, which calms contact
        // jitter but lags: a steady acceleration of 5 reads about 3.2 after 100 steps.
        m_skiAcceleration[side] =
            m_skiAcceleration[side] * 0.99f + (velocity - m_previousSkiVelocity[side]) / dt * 0.01f;
        m_previousSkiVelocity[side] = velocity;
    }

    // While bound, the angle follows the hinge, so a hinge at 10 degrees gives -6. After a release
    // it opens at 180 degrees per second up to 90, which takes about 0.53 s from -6.
    for (int side = 0; side < 2; ++side)
    {
        const dJointID binding = m_skis[side].binding;
        if (binding != nullptr)
            m_bindingDisplayAngle[side] =
                -3.0f * kDegree - 0.3f * static_cast<float>(dJointGetHingeAngle(binding));
        else
            m_bindingDisplayAngle[side] =
                std::min(90.0f * kDegree, m_bindingDisplayAngle[side] + 180.0f * kDegree * dt);
    }
}

// Must follow the world step, whose joint feedback it reads. Releases come before the contact
// pass, so a ski lost here no longer adds to the ski loads of this step.
void CMJumperBody::AfterStep(bool inFlight)
{
    ComputeCenterOfMass();
    for (int side = 0; side < 2; ++side)
        m_legLoad[side] = m_legLoad[side] * 0.95f + VectorFromOde(m_feedback[2 + side].f1) * 0.05f;

    // The right twist starts from the left one (kept as the jump's motion
    // depends on it).
    if (HasLeftSki() && UpdateBindingLoad(0, m_bindingTwist[0]))
        ReleaseLeftSki();
    if (HasRightSki() && UpdateBindingLoad(1, m_bindingTwist[0]))
        ReleaseRightSki();

    float leftLoad = 0.0f;
    float rightLoad = 0.0f;
    UpdateContactLevels(leftLoad, rightLoad);

    if (!inFlight)
        return;
    // Outside flight these averages keep their last values. A steady load of 300 passes the limit
    // of 100 on the eighth step, so a brief knock does not release a ski.
    m_skiLoad[0] = m_skiLoad[0] * 0.95f + leftLoad * 0.05f;
    m_skiLoad[1] = m_skiLoad[1] * 0.95f + rightLoad * 0.05f;
    // A ski that lands alone in flight comes off.
    if (!HasLeftSki() || !HasRightSki())
        return;
    // The ski with the greater load goes, and on equal loads the right one. The check above means
    // that at most one ski is lost this way.
    if (m_skiLoad[0] > m_skiLoad[1] && m_skiLoad[0] > 100.0f)
    {
        ReleaseLeftSki();
        m_landingFixApplied = true;
    }
    else if (m_skiLoad[1] > 100.0f)
    {
        ReleaseRightSki();
        m_landingFixApplied = true;
    }
}

// Averages the binding's torque, force and twist in the ski's own axes, with 10% of the new value
// per step, and returns true as soon as one of them is out of range. The caller passes the old
// twist that the new average starts from.
bool CMJumperBody::UpdateBindingLoad(int side, float twistBase)
{
    const dBodyID middle = m_skis[side].middle;
    const dJointFeedback& feedback = m_feedback[side];
    m_bindingTorque[side] = m_bindingTorque[side] * 0.9f + VectorFromWorld(middle, feedback.t2) * 0.1f;
    m_bindingForce[side] = m_bindingForce[side] * 0.9f + VectorFromWorld(middle, feedback.f2) * 0.1f;
    m_bindingTwist[side] =
        twistBase * 0.9f + AngleBetweenXAxes(middle, m_parts[side == 0 ? kLeftFoot : kRightFoot]) * 0.1f;
    const float s = m_releaseScale;
    const CMVector3& t = m_bindingTorque[side];
    const CMVector3& f = m_bindingForce[side];
    // The ranges scale with m_releaseScale and are not all symmetric: at scale 1 the torque about
    // x may run from -375 to 120, and f.y is limited on its negative side alone. The twist limit
    // is then 9 degrees.
    return t.x < -375.0f * s || t.x > 120.0f * s || std::fabs(t.y) > 135.0f * s ||
           std::fabs(t.z) > 52.5f * s || std::fabs(f.x) > 675.0f * s || f.y < -1800.0f * s ||
           std::fabs(f.z) > 450.0f * s || std::fabs(m_bindingTwist[side]) > 0.05f * kPi * s;
}

// Adds to the two loads without clearing them, so the caller must pass them in as zero.
void CMJumperBody::UpdateContactLevels(float& leftLoad, float& rightLoad)
{
    // The decay of 1% matches the 0.01 weight below, so a steady contact force of 800 settles at
    // 800. The impact level and slide speeds start anew each step.
    m_bodyContactForce *= 0.99f;
    m_skiContactForce *= 0.99f;
    m_impactLevel = 0.0f;
    m_bodySlideSpeed = 0.0f;
    m_skiSlideSpeed = 0.0f;
    for (uint32_t i = 0; i < m_contactCount; ++i)
    {
        const CMContactRecord& record = *m_contacts[i];
        // The hill may be either geom of a contact; contacts without it are skipped.
        const bool hillSecond = DataOf(record.secondGeom)->GetKind() == kGeomHill;
        if (!hillSecond && DataOf(record.firstGeom)->GetKind() != kGeomHill)
            continue;
        const dGeomID jumper = hillSecond ? record.firstGeom : record.secondGeom;
        // ODE reports the force on the first body in f1 and on the second in f2, so this picks the
        // force on the jumper's side.
        const CMVector3 force = VectorFromOde(hillSecond ? record.feedback.f1 : record.feedback.f2);
        const CMVector3& n = record.normal;
        const float vn = std::fabs(record.relativeVelocity.Dot(n));
        // For closing contacts the normal part of the velocity is negative, and adding n x vn
        // cancels it. A velocity of (20, -3, 0) on a normal of (0, 1, 0) gives vn = 3 and a slide
        // speed of 20.
        const float u = (record.relativeVelocity + n * vn).Length();
        const float fn = std::fabs(force.Dot(n));
        const int32_t kind = DataOf(jumper)->GetKind();
        if ((kind == kGeomLeftSki && HasLeftSki()) || (kind == kGeomRightSki && HasRightSki()))
        {
            m_skiContactForce += 0.01f * fn;
            (kind == kGeomLeftSki ? leftLoad : rightLoad) += fn;
            m_skiSlideSpeed = std::max(m_skiSlideSpeed, u);
        }
        else if (kind == kGeomBodyPart && !IsBoundLegGeom(GetBodyGeomIndex(jumper)))
        {
            m_bodyContactForce += 0.01f * fn;
            // Force times closing speed, summed over the contacts: 500 at 2 m/s adds 1000, while
            // pure sliding adds nothing.
            m_impactLevel += fn * vn;
            m_bodySlideSpeed = std::max(m_bodySlideSpeed, u);
        }
    }
}

// Scales the force by each body's mass so that all bodies gain the same acceleration and the pose
// is not strained. ODE clears forces after a step, so a lasting effect needs a call for every
// step.
void CMJumperBody::ApplyAccelerationToAll(const CMVector3& acceleration)
{
    ForEachAttachedBody(
        [&](dBodyID body)
        {
            dMass mass;
            dBodyGetMass(body, &mass);
            const CMVector3 force = acceleration * static_cast<float>(mass.mass);
            dBodyAddForce(body, force.x, force.y, force.z);
        });
}

CMVector3 CMJumperBody::GetLeftSkiPosition() const
{
    return VectorFromOde(dBodyGetPosition(m_skis[0].middle));
}

CMVector3 CMJumperBody::GetRightSkiPosition() const
{
    return VectorFromOde(dBodyGetPosition(m_skis[1].middle));
}

CMVector3 CMJumperBody::GetLeftSkiVelocity() const
{
    return VectorFromOde(dBodyGetLinearVel(m_skis[0].middle));
}

CMVector3 CMJumperBody::GetRightSkiVelocity() const
{
    return VectorFromOde(dBodyGetLinearVel(m_skis[1].middle));
}

// Reads 0 after a release, when there is no joint left to ask.
float CMJumperBody::GetLeftBindingAngle() const
{
    return HasLeftSki() ? static_cast<float>(dJointGetHingeAngle(m_skis[0].binding)) : 0.0f;
}

float CMJumperBody::GetRightBindingAngle() const
{
    return HasRightSki() ? static_cast<float>(dJointGetHingeAngle(m_skis[1].binding)) : 0.0f;
}

float CMJumperBody::GetLeftKneeAngle() const
{
    return static_cast<float>(dJointGetUniversalAngle1(m_joints[kLeftKnee]));
}

float CMJumperBody::GetRightKneeAngle() const
{
    return static_cast<float>(dJointGetUniversalAngle1(m_joints[kRightKnee]));
}

// Matrices act on row vectors, so the left factor applies first: out of the rest pose into the
// body's frame, then to where the body is now. The map must hold the body, as at() throws
// otherwise.
CMMatrix4 CMJumperBody::GetBodyPartMatrix(int part) const
{
    const dBodyID body = GetPartBody(part);
    return m_restInverse.at(body) * GetBodyTransform(body);
}

CMMatrix4 CMJumperBody::GetSkiMatrix(int side) const
{
    const CMMatrix4 m = GetBodyPartMatrix(side == 0 ? kLeftSkiMiddle : kRightSkiMiddle);
    const CMVector3 axis(m(0, 0), m(0, 1), m(0, 2));
    // The pin is given in rest-pose coordinates, for the left ski (0.15, -1.0712, 0.061), and m
    // carries it to its current place.
    const CMVector4 pin =
        CMVector4(CMVector3(side == 0 ? 0.15f : -0.15f, -1.09f, -0.23f) + CMVector3(0.0f, 0.0188f, 0.291f),
                  1.0f)
            .Transform(m);
    const CMVector3 p(pin.x, pin.y, pin.z);
    // Moving the pin to the origin and back makes the ski turn about the pin instead of the
    // world's origin.
    return m * CMMatrix4::Translation(-p) * Rotation(axis, m_bindingDisplayAngle[side]) *
           CMMatrix4::Translation(p);
}

// A bound binding turns about its live hinge. A released one has no hinge, so the offset from the
// ski that ReleaseSki stored is applied to the ski's current matrix.
CMMatrix4 CMJumperBody::GetBindingMatrix(int side) const
{
    const dJointID binding = m_skis[side].binding;
    if (binding == nullptr)
        return m_releasedBindingTransform[side] * GetSkiMatrix(side);
    dVector3 axis;
    dVector3 anchor;
    dJointGetHingeAxis(binding, axis);
    dJointGetHingeAnchor2(binding, anchor);
    const CMVector3 q = VectorFromOde(anchor);
    const float angle = static_cast<float>(dJointGetHingeAngle(binding)) - 5.0f * kDegree;
    return GetBodyPartMatrix(side == 0 ? kLeftSkiMiddle : kRightSkiMiddle) * CMMatrix4::Translation(-q) *
           Rotation(VectorFromOde(axis), angle) * CMMatrix4::Translation(q);
}

CMMatrix4 CMJumperBody::GetLeftSkiMatrix() const
{
    return GetSkiMatrix(0);
}

CMMatrix4 CMJumperBody::GetRightSkiMatrix() const
{
    return GetSkiMatrix(1);
}

CMMatrix4 CMJumperBody::GetLeftBindingMatrix() const
{
    return GetBindingMatrix(0);
}

CMMatrix4 CMJumperBody::GetRightBindingMatrix() const
{
    return GetBindingMatrix(1);
}

// The offset is applied first and so is measured in the head's own axes, turning with the head.
CMMatrix4 CMJumperBody::GetEyesMatrix() const
{
    return CMMatrix4::Translation(0.0f, 0.03f, -0.04f) * GetBodyTransform(m_parts[kHead]);
}

void CMJumperBody::ReleaseLeftSki()
{
    ReleaseSki(0);
}

void CMJumperBody::ReleaseRightSki()
{
    ReleaseSki(1);
}

// Safe to repeat: a side without a binding is left as it is.
void CMJumperBody::ReleaseSki(int side)
{
    Ski& ski = m_skis[side];
    if (ski.binding == nullptr)
        return;
    // Taken while the binding exists, so the drawn binding stays where it is
    // on the ski.
    m_releasedBindingTransform[side] = GetBindingMatrix(side) * GetSkiMatrix(side).Inverse();
    // The motor leaves m_poseMotors before the joint is destroyed, because Update runs every motor
    // in that map.
    const int motor = side == 0 ? kLeftBinding : kRightBinding;
    m_poseMotors[motor]->DestroyMotor();
    m_poseMotors.erase(motor);
    dJointDestroy(ski.binding);
    ski.binding = nullptr;
    dGeomDestroy(m_sensors[side]);
    // Cleared so that RecordSensorTouch does not compare contacts with a destroyed geom.
    m_sensors[side] = nullptr;
    for (CMGeomData* data : m_liftingSkiData[side])
        data->SetLiftFactor(0.0f);
}

// The contraction setting above ends with this file.
#pragma STDC FP_CONTRACT DEFAULT
