#include "jump/jump_simulation.h"

#include "core/exception.h"
#include "hill/hill.h"
#include "jump/wind.h"

#pragma clang fp contract(off)

CMJumpSimulation::CMJumpSimulation() = default;

CMJumpSimulation::~CMJumpSimulation() = default;

void CMJumpSimulation::Prepare(uint32_t gate, uint32_t /*seed*/, uint32_t /*startLightTime*/)
{
    if (m_hill == nullptr || m_wind == nullptr)
        throw CMExceptionNullPointer();
    m_gate = gate;
    m_world.Reset(new CMPhysicsWorld);
    m_atmosphere.Reset(new CMAtmosphere(m_hill, m_wind, m_hill->GetAltitude(), 273.15f, 101325.0f));
    m_hillCollision.Reset(
        new CMHillCollision(m_world.Get(), m_hill, m_snowiness == 0.0f, static_cast<int32_t>(gate)));
    m_body.Reset(new CMJumperBody(m_world.Get(), m_atmosphere.Get(), m_fixedLanding));
    for (int joint = 0; joint < kJointTargetCount; ++joint)
        m_jointTargets[joint].Reset(new CMJointTarget(m_body->GetPoseMotor(joint)));
    m_phase = 0;
    SetPose(0);
}
