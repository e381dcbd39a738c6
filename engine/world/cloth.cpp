/*
 * Simulates cloth as point masses joined by distance constraints. Forces gather in each particle's
 * acceleration until Step integrates them, lets the controllers correct the new positions, and
 * then relaxes the links. The cloth owns particles and constraints; the links are a flat copy of
 * the constraints that Step reads instead, so the two lists must be kept in the same order.
 * Particles have to be added before the constraints that name them.
 */
#include "engine/world/cloth.h"

#include <cmath>
#include <utility>

#include "core/exception.h"
#include "core/random.h"

// Equal current and previous positions mean a start at rest. Mass 0 is stored as inverse mass 0,
// which makes every mass-weighted correction of this particle vanish.
CMClothParticle::CMClothParticle(uint32_t index, float x, float y, float z, float mass, float damping)
    : m_position(x, y, z), m_previousPosition(x, y, z), m_mass(mass),
      m_inverseMass(mass != 0.0f ? 1.0f / mass : 0.0f), m_damping(damping), m_index(index)
{
}

CMClothParticle::~CMClothParticle() = default;

void CMClothParticle::AddForce(float x, float y, float z)
{
    if (m_mass == 0.0f)
        return;
    m_acceleration += CMVector3(x, y, z) * m_inverseMass;
}

void CMClothParticle::Integrate(float timeStep)
{
    const CMVector3 old = m_position;
    // The last displacement is rescaled to the new step: 0.02 covered in 0.01 s counts as 0.04 for
    // a step of 0.02 s. The time step must not be zero, since the next call divides by it.
    const CMVector3 velocityTerm = (m_position - m_previousPosition) * timeStep / m_lastTimeStep;
    m_position = m_position + (velocityTerm + m_acceleration * (timeStep * timeStep)) * (1.0f - m_damping);
    // Later SetPosition calls leave this value alone, so a correction by a controller or link also
    // becomes velocity in the next step.
    m_previousPosition = old;
    m_acceleration = CMVector3();
    m_lastTimeStep = timeStep;
}

void CMClothParticle::ApplyController(float timeStep)
{
    if (m_controller != nullptr && m_mass != 0.0f)
        m_controller->Apply(*this, timeStep);
}

void CMClothParticle::Place(const CMVector3& position)
{
    m_position = position;
    m_previousPosition = position;
    m_acceleration = CMVector3();
}

CMCloth::CMCloth(uint32_t iterationCount) : m_iterationCount(iterationCount) {}

CMCloth::~CMCloth() = default;

uint32_t CMCloth::AddParticle(float x, float y, float z, float mass, float damping)
{
    const auto index = static_cast<uint32_t>(m_particles.size());
    m_particles.emplace_back(new CMClothParticle(index, x, y, z, mass, damping));
    return index;
}

void CMCloth::AddConstraint(uint32_t a, uint32_t b, float restLength, float stiffness)
{
    if (a >= m_particles.size() || b >= m_particles.size())
        throw CMExceptionInvalidData();
    m_constraints.emplace_back(
        new CMClothConstraint(m_particles[a].Get(), m_particles[b].Get(), restLength, stiffness));
    // The raw pointers stay valid when m_particles grows, because the vector holds pointers and
    // not the particles themselves.
    m_links.push_back({m_particles[a].Get(), m_particles[b].Get(), restLength, stiffness});
}

void CMCloth::RebuildLinks()
{
    m_links.clear();
    for (const CMCountedPtr<CMClothConstraint>& constraint : m_constraints)
        m_links.push_back({constraint->GetA(), constraint->GetB(), constraint->GetRestLength(),
                           constraint->GetStiffness()});
}

void CMCloth::ShuffleConstraints()
{
    CMRandom random(true);
    random.SeedFromClock();
    const auto count = static_cast<uint32_t>(m_constraints.size());
    for (uint32_t i = 0; i < count; ++i)
    {
        // j is drawn from i to count - 1, so an entry already placed is not moved again. The
        // divisor is at least 1 because i stays below count.
        const uint32_t j = i + random.Next() % (count - i);
        std::swap(m_constraints[i], m_constraints[j]);
    }
    RebuildLinks();
}

CMClothParticle* CMCloth::GetParticle(uint32_t index) const
{
    return index < m_particles.size() ? m_particles[index].Get() : nullptr;
}

void CMCloth::Step(float timeStep)
{
    for (const CMCountedPtr<CMClothParticle>& particle : m_particles)
        particle->Integrate(timeStep);
    // A separate loop, so that a controller comparing particles finds all of them already
    // integrated.
    for (const CMCountedPtr<CMClothParticle>& particle : m_particles)
        particle->ApplyController(timeStep);
    for (uint32_t iteration = 0; iteration < m_iterationCount; ++iteration)
    {
        for (const Link& link : m_links)
        {
            CMClothParticle& a = *link.a;
            CMClothParticle& b = *link.b;
            const CMVector3 d = b.GetPosition() - a.GetPosition();
            // As Length, kept in this loop.
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            const float weightA = a.GetInverseMass();
            const float weightB = b.GetInverseMass();
            // Coinciding particles give no direction to correct along, and two fixed ones would
            // divide by zero.
            if (!(length > 0.0f) || !(weightA + weightB > 0.0f))
                continue;
            // With rest length 0.1, length 0.2, stiffness 1 and both inverse masses 1, m is -0.25.
            // At a step of 1/150 s each end then moves 0.05 toward the other, which restores 0.1.
            // Positions change in place, so later links see the result.
            const float m = (link.restLength - length) / ((weightA + weightB) * length) * link.stiffness;
            a.SetPosition(a.GetPosition() - d * (weightA * m) * 150.0f * timeStep);
            b.SetPosition(b.GetPosition() + d * (weightB * m) * 150.0f * timeStep);
        }
    }
}
