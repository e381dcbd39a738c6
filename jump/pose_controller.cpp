#include <cmath>

#include "core/text_conversion.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"

#pragma clang fp contract(off)

// The jumper's per-step motor control and the measurements it shares with
// the jump's phases.

namespace
{

using Body = CMJumperBody;

} // namespace

void CMJumpSimulation::ControlPose(float dt)
{
    for (CMCountedPtr<CMJointTarget>& target : m_jointTargets)
        target->Update(dt);
}

void CMJumpSimulation::MoveTrunkLean(float target, float step)
{
    if (m_trunkLean >= target)
        m_trunkLean = Max(m_trunkLean - step, target);
    else
        m_trunkLean = Min(m_trunkLean + step, target);
}

float CMJumpSimulation::GetPelvisHeight() const
{
    const CMVector3 pelvis = Part(Body::kPelvis).GetPosition();
    return Max(0.0f, (pelvis.y - 0.8f) - m_hill->GetHeightProfileAt(pelvis.x)->GetExactY(pelvis.x));
}

float CMJumpSimulation::GetTimeToLanding() const
{
    const float h = GetPelvisHeight();
    if (m_poseSet != 4 || !(h > 0.0f))
        return 0.0f;
    CMVector3 v = m_body->GetVelocity();
    v.x *= 0.95f;
    // Flying back or straight down: no approach to estimate.
    if (!(v.x > 0.0f))
        return 5.0f;
    const float x = Part(Body::kPelvis).GetPosition().x;
    const float s = m_hill->GetHeightProfileAt(x)->GetExactSlope(x);
    const float r = Min(5.0f, h / (s - v.y / v.x) / v.x);
    return r >= 0.0f ? r : 5.0f;
}

float CMJumpSimulation::GetSkiPitch() const
{
    const CMVector3 tipLeft = Part(Body::kLeftSkiFront).GetRelativePointPosition(0.0f, 0.0f, -0.65f);
    const CMVector3 tipRight = Part(Body::kRightSkiFront).GetRelativePointPosition(0.0f, 0.0f, -0.65f);
    const CMVector3 d = (tipLeft + tipRight) * 0.5f - Part(Body::kLeftFoot).GetPosition();
    return std::atan2(d.y, d.x);
}
