#pragma once

#include <cstdint>
#include <vector>

#include "core/counted_ptr.h"
#include "core/vector.h"

class CMClothParticle;

// Runs on a movable particle after every integration step; the flags keep
// their cloth out of the pole and away from itself through one.
class CMClothController
{
public:
    virtual ~CMClothController() = default;
    virtual void Apply(CMClothParticle& particle, float timeStep) = 0;
};

// One point mass of a cloth, integrated with time-corrected Verlet: the step
// length may change from step to step without the motion jumping. A particle
// of mass 0 is fixed: forces do not move it and constraints move only its
// partners.
class CMClothParticle
{
public:
    CMClothParticle(uint32_t index, float x, float y, float z, float mass, float damping);
    virtual ~CMClothParticle();

    // acceleration += force / mass; nothing for a fixed particle.
    void AddForce(float x, float y, float z);
    // new = position + ((position - previous) x dt / last step + acceleration x dt²) x (1 - damping);
    // the acceleration is cleared and dt becomes the last step.
    void Integrate(float timeStep);
    // Runs the controller on a movable particle that has one.
    void ApplyController(float timeStep);

    void SetPosition(const CMVector3& position) { m_position = position; }
    // Puts the particle at rest there: position and previous position both,
    // no acceleration.
    void Place(const CMVector3& position);

    const CMVector3& GetPosition() const { return m_position; }
    const CMVector3& GetPreviousPosition() const { return m_previousPosition; }
    const CMVector3& GetAcceleration() const { return m_acceleration; }
    float GetMass() const { return m_mass; }
    float GetInverseMass() const { return m_inverseMass; }
    float GetDamping() const { return m_damping; }
    uint32_t GetIndex() const { return m_index; }
    float GetLastTimeStep() const { return m_lastTimeStep; }

    // Not owned; null for none.
    void SetController(CMClothController* controller) { m_controller = controller; }
    CMClothController* GetController() const { return m_controller; }

private:
    CMClothController* m_controller = nullptr;
    CMVector3 m_position;
    CMVector3 m_previousPosition;
    CMVector3 m_acceleration;
    float m_mass;
    float m_inverseMass;
    float m_damping;
    uint32_t m_index;
    float m_lastTimeStep = 1.0f;
};

// Keeps two particles at a rest distance, as far as the stiffness (0 .. 1)
// allows per relaxation.
class CMClothConstraint
{
public:
    CMClothConstraint(CMClothParticle* a, CMClothParticle* b, float restLength, float stiffness)
        : m_a(a), m_b(b), m_restLength(restLength), m_stiffness(stiffness)
    {
    }
    virtual ~CMClothConstraint() = default;

    CMClothParticle* GetA() const { return m_a; }
    CMClothParticle* GetB() const { return m_b; }
    float GetRestLength() const { return m_restLength; }
    float GetStiffness() const { return m_stiffness; }

private:
    CMClothParticle* m_a;
    CMClothParticle* m_b;
    float m_restLength;
    float m_stiffness;
};

// A mass-spring cloth: particles, distance constraints relaxed a number of
// times per step, in an order shuffled once so that no direction of the grid
// is favoured.
class CMCloth
{
public:
    explicit CMCloth(uint32_t iterationCount);
    virtual ~CMCloth();
    CMCloth(const CMCloth&) = delete;
    CMCloth& operator=(const CMCloth&) = delete;

    // The new particle's index (the count before adding).
    uint32_t AddParticle(float x, float y, float z, float mass, float damping);
    // Indices outside the particles throw CMExceptionInvalidData.
    void AddConstraint(uint32_t a, uint32_t b, float restLength, float stiffness);
    // A random order from a shuffling generator seeded from the clock (tests
    // pin the clock seed with SetClockSeedSourceForTesting).
    void ShuffleConstraints();

    // Null outside the particles.
    CMClothParticle* GetParticle(uint32_t index) const;
    // An index below the count, unchecked (for the inner loops).
    CMClothParticle& ParticleAt(uint32_t index) const { return *m_particles[index]; }
    uint32_t GetParticleCount() const { return static_cast<uint32_t>(m_particles.size()); }
    uint32_t GetConstraintCount() const { return static_cast<uint32_t>(m_constraints.size()); }
    const CMClothConstraint& GetConstraint(uint32_t index) const { return *m_constraints[index]; }
    uint32_t GetIterationCount() const { return m_iterationCount; }

    // Integrates every particle, runs the controllers, then relaxes every
    // constraint the iteration count of times in stored order. The
    // correction is scaled by 150 x dt, so a step of 1/150 s corrects fully.
    void Step(float timeStep);

private:
    // The constraints' fields side by side in their order, for the
    // relaxation loop of every step (the constraints never change).
    struct Link
    {
        CMClothParticle* a;
        CMClothParticle* b;
        float restLength;
        float stiffness;
    };
    void RebuildLinks();

    uint32_t m_iterationCount;
    std::vector<CMCountedPtr<CMClothParticle>> m_particles;
    std::vector<CMCountedPtr<CMClothConstraint>> m_constraints;
    std::vector<Link> m_links;
};
