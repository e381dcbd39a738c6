/*
 * Checks the cloth simulation from single particles up to a whole step. The particle tests trace
 * position-based integration, where velocity is the difference between the current and previous
 * position rescaled to the new step length. The cloth tests then follow one step in order:
 * integrate, run the controllers, relax the constraints. Numbers are chosen so that results can be
 * worked out by hand, with 1/150 s as the step at which a constraint of stiffness 1 is corrected
 * in full.
 */
#include "engine/world/cloth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/exception.h"
#include "core/random.h"

namespace
{

void ExpectClothNear(const CMVector3& actual, const CMVector3& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Notes who was called and with which time step, and leaves the particle where it is.
class RecordingController : public CMClothController
{
public:
    void Apply(CMClothParticle& particle, float timeStep) override
    {
        calls.emplace_back(particle.GetIndex(), timeStep);
    }
    std::vector<std::pair<uint32_t, float>> calls;
};

// Pins the clock seed for the shuffles of a test and lets go afterwards.
class PinnedClothSeed
{
public:
    explicit PinnedClothSeed(uint32_t seconds = 1700000000u)
    {
        // The second reading stays fixed, so the seconds alone decide whether two pins give the
        // same shuffle.
        SetClockSeedSourceForTesting(CMClockSeedReadings{seconds, 12345u});
    }
    ~PinnedClothSeed() { SetClockSeedSourceForTesting(std::nullopt); }
};

} // namespace

TEST(ClothParticle, AccelerationMovesByHalfTheVerletTermAndIsCleared)
{
    CMClothParticle particle(3, 1.0f, 2.0f, 3.0f, 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(particle.GetInverseMass(), 0.5f);
    particle.AddForce(0.0f, -4.0f, 8.0f);
    // Force times inverse mass: -4 * 0.5 = -2 and 8 * 0.5 = 4.
    ExpectClothNear(particle.GetAcceleration(), CMVector3(0.0f, -2.0f, 4.0f));
    particle.Integrate(0.1f);
    // The particle starts at rest, so it moves by acceleration times the step squared: -2 * 0.01 =
    // -0.02 and 4 * 0.01 = 0.04. The acceleration must be cleared afterwards or the force would
    // act again in the next step.
    ExpectClothNear(particle.GetPosition(), CMVector3(1.0f, 2.0f - 0.02f, 3.0f + 0.04f));
    ExpectClothNear(particle.GetPreviousPosition(), CMVector3(1.0f, 2.0f, 3.0f));
    ExpectClothNear(particle.GetAcceleration(), CMVector3());
    EXPECT_FLOAT_EQ(particle.GetLastTimeStep(), 0.1f);
}

TEST(ClothParticle, VelocityTermFollowsAChangedStepLength)
{
    // Moving 0.01 per 0.01 s; a step of 0.02 s must move 0.02, not 0.01.
    CMClothParticle particle(0, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    particle.Integrate(0.01f);
    // Only the current position changes, so this gives the particle a velocity of 0.01 per last
    // step.
    particle.SetPosition(CMVector3(0.01f, 0.0f, 0.0f));
    particle.Integrate(0.02f);
    EXPECT_NEAR(particle.GetPosition().x, 0.03f, 1e-7f);
    // The last move was 0.02 in 0.02 s, so a quarter of that time adds 0.005 to 0.03.
    particle.Integrate(0.005f);
    EXPECT_NEAR(particle.GetPosition().x, 0.035f, 1e-7f);
}

TEST(ClothParticle, FirstStepIsCorrectedAgainstALastStepOfOne)
{
    CMClothParticle particle(0, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    particle.SetPosition(CMVector3(1.0f, 0.0f, 0.0f));
    // A new particle has no last step to compare with and counts it as 1. The difference of 1 is
    // therefore scaled by 0.5 / 1, and the particle goes from 1 to 1.5.
    particle.Integrate(0.5f);
    EXPECT_FLOAT_EQ(particle.GetPosition().x, 1.5f);
}

TEST(ClothParticle, DampingScalesTheWholeStep)
{
    CMClothParticle particle(0, 0.0f, 0.0f, 0.0f, 1.0f, 0.25f);
    particle.AddForce(0.0f, 8.0f, 0.0f);
    particle.Integrate(0.5f);
    // Acceleration 8 times the step squared, 0.25, would move it by 2; damping of 0.25 leaves
    // three quarters of that, 1.5.
    EXPECT_FLOAT_EQ(particle.GetPosition().y, 8.0f * 0.25f * 0.75f);
}

TEST(ClothParticle, FixedParticleIgnoresForcesAndKeepsItsPlace)
{
    CMClothParticle particle(0, 1.0f, 1.0f, 1.0f, 0.0f, 0.005f);
    // Mass 0 marks a fixed particle. Its inverse mass is set to 0, not to the infinity a division
    // would give, and that zero is what cancels forces on it.
    EXPECT_EQ(particle.GetInverseMass(), 0.0f);
    for (int i = 0; i < 10; ++i)
    {
        particle.AddForce(100.0f, -9.81f, 3.0f);
        particle.Integrate(1.0f / 150.0f);
    }
    ExpectClothNear(particle.GetPosition(), CMVector3(1.0f, 1.0f, 1.0f), 0.0f);
}

TEST(ClothParticle, PlaceStopsTheParticle)
{
    CMClothParticle particle(0, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    particle.SetPosition(CMVector3(1.0f, 0.0f, 0.0f));
    particle.AddForce(1.0f, 1.0f, 1.0f);
    // Place has to reset the previous position and drop the waiting force as well. Otherwise the
    // next step would carry the particle on from its old place, or add 0.01 for the force.
    particle.Place(CMVector3(5.0f, 5.0f, 5.0f));
    particle.Integrate(0.1f);
    ExpectClothNear(particle.GetPosition(), CMVector3(5.0f, 5.0f, 5.0f), 0.0f);
}

TEST(ClothParticle, ControllerRunsOnlyOnMovableParticles)
{
    RecordingController controller;
    CMClothParticle fixed(1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    CMClothParticle movable(2, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f);
    CMClothParticle uncontrolled(3, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f);
    fixed.SetController(&controller);
    movable.SetController(&controller);
    fixed.ApplyController(0.25f);
    movable.ApplyController(0.25f);
    // A particle without a controller is allowed, and the call does nothing.
    uncontrolled.ApplyController(0.25f);
    ASSERT_EQ(controller.calls.size(), 1u);
    EXPECT_EQ(controller.calls[0].first, 2u);
    EXPECT_EQ(controller.calls[0].second, 0.25f);
}

TEST(Cloth, ParticlesAreNumberedInOrderAndBadConstraintsRefused)
{
    CMCloth cloth(2);
    EXPECT_EQ(cloth.AddParticle(0, 0, 0, 1, 0), 0u);
    EXPECT_EQ(cloth.AddParticle(1, 0, 0, 1, 0), 1u);
    EXPECT_EQ(cloth.GetParticleCount(), 2u);
    EXPECT_EQ(cloth.GetParticle(1)->GetIndex(), 1u);
    // Looking up a particle past the end gives null, while a constraint naming one throws. The
    // refused constraint must leave nothing behind, which the count of 1 below confirms.
    EXPECT_EQ(cloth.GetParticle(2), nullptr);
    EXPECT_THROW(cloth.AddConstraint(0, 2, 1.0f, 1.0f), CMExceptionInvalidData);
    cloth.AddConstraint(0, 1, 1.0f, 1.0f);
    EXPECT_EQ(cloth.GetConstraintCount(), 1u);
}

TEST(Cloth, FullStepCorrectsAFixedParticlesPartnerAlone)
{
    // A step of 1/150 s with stiffness 1 restores the rest length at once,
    // moving only the free particle.
    CMCloth cloth(1);
    cloth.AddParticle(0, 0, 0, 0.0f, 0.0f);
    cloth.AddParticle(0.5f, 0, 0, 1.0f, 0.0f);
    cloth.AddConstraint(0, 1, 1.0f, 1.0f);
    // The pair is 0.5 apart and should be 1. The fixed end has inverse mass 0 and takes no share,
    // so the free one moves the whole 0.5.
    cloth.Step(1.0f / 150.0f);
    ExpectClothNear(cloth.GetParticle(0)->GetPosition(), CMVector3(), 0.0f);
    ExpectClothNear(cloth.GetParticle(1)->GetPosition(), CMVector3(1.0f, 0, 0), 1e-6f);
}

TEST(Cloth, CorrectionIsSharedByInverseMassAndScaledByStepAndStiffness)
{
    struct Case
    {
        float massA, massB, stiffness, timeStep;
        float expectedA, expectedB;
    };
    // Rest 2, length 1: a full correction moves the pair apart by 1.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 1.0f / 150.0f, -0.5f, 1.5f},
        {1.0f, 3.0f, 1.0f, 1.0f / 150.0f, -0.75f, 1.25f},
        {1.0f, 1.0f, 0.5f, 1.0f / 150.0f, -0.25f, 1.25f},
        {1.0f, 1.0f, 1.0f, 0.5f / 150.0f, -0.25f, 1.25f},
    };
    // Shares follow inverse mass: with masses 1 and 3 these are 1 and 1/3, so the lighter particle
    // takes 0.75 of the correction and the heavier 0.25. Half the stiffness or half the step
    // halves the total, which leaves 0.25 for each of two equal masses.
    for (const Case& c : cases)
    {
        CMCloth cloth(1);
        cloth.AddParticle(0, 0, 0, c.massA, 0.0f);
        cloth.AddParticle(1, 0, 0, c.massB, 0.0f);
        cloth.AddConstraint(0, 1, 2.0f, c.stiffness);
        cloth.Step(c.timeStep);
        EXPECT_NEAR(cloth.GetParticle(0)->GetPosition().x, c.expectedA, 1e-5f)
            << c.massB << " " << c.stiffness;
        EXPECT_NEAR(cloth.GetParticle(1)->GetPosition().x, c.expectedB, 1e-5f)
            << c.massB << " " << c.stiffness;
    }
}

TEST(Cloth, DegenerateConstraintsMoveNothing)
{
    CMCloth cloth(3);
    cloth.AddParticle(1, 1, 1, 1.0f, 0.0f);
    cloth.AddParticle(1, 1, 1, 1.0f, 0.0f); // same place: no direction
    cloth.AddParticle(0, 0, 0, 0.0f, 0.0f);
    cloth.AddParticle(3, 0, 0, 0.0f, 0.0f); // both fixed
    cloth.AddConstraint(0, 1, 1.0f, 1.0f);
    cloth.AddConstraint(2, 3, 1.0f, 1.0f);
    // Both pairs would divide by zero if corrected: the first by its length, the second by its sum
    // of inverse masses. They have to be skipped, or NaN would spread into the positions.
    cloth.Step(1.0f / 150.0f);
    ExpectClothNear(cloth.GetParticle(0)->GetPosition(), CMVector3(1, 1, 1), 0.0f);
    ExpectClothNear(cloth.GetParticle(1)->GetPosition(), CMVector3(1, 1, 1), 0.0f);
    ExpectClothNear(cloth.GetParticle(3)->GetPosition(), CMVector3(3, 0, 0), 0.0f);
}

TEST(Cloth, StepIntegratesThenControlsThenRelaxes)
{
    // The controller sees the integrated position, before any constraint.
    class Probe : public CMClothController
    {
    public:
        void Apply(CMClothParticle& particle, float) override { seen = particle.GetPosition(); }
        CMVector3 seen;
    } probe;
    CMCloth cloth(1);
    cloth.AddParticle(0, 0, 0, 0.0f, 0.0f);
    cloth.AddParticle(1, 0, 0, 1.0f, 0.0f);
    cloth.GetParticle(1)->SetController(&probe);
    cloth.AddConstraint(0, 1, 1.0f, 1.0f);
    // Chosen to cancel the squared step of 1/150, so the particle moves by exactly one unit down.
    // The probe should then see (1, -1, 0), about 1.41 from the fixed particle, and relaxation
    // brings that back to the rest length of 1.
    cloth.GetParticle(1)->AddForce(0, -150.0f * 150.0f, 0);
    cloth.Step(1.0f / 150.0f);
    ExpectClothNear(probe.seen, CMVector3(1, -1, 0), 1e-5f);
    EXPECT_NEAR(cloth.GetParticle(1)->GetPosition().Length(), 1.0f, 1e-5f);
}

TEST(Cloth, ShuffleIsAPermutationRepeatableWithAPinnedClockSeed)
{
    auto order = [](uint32_t seconds)
    {
        PinnedClothSeed pinned(seconds);
        CMCloth cloth(1);
        for (uint32_t i = 0; i < 40; ++i)
            cloth.AddParticle(static_cast<float>(i), 0, 0, 1.0f, 0.0f);
        // The rest length serves as a label here: each constraint gets its own number, so the
        // order can be read back after the shuffle.
        for (uint32_t i = 0; i + 1 < 40; ++i)
            cloth.AddConstraint(i, i + 1, static_cast<float>(i), 1.0f);
        cloth.ShuffleConstraints();
        std::vector<float> rests;
        for (uint32_t i = 0; i < cloth.GetConstraintCount(); ++i)
            rests.push_back(cloth.GetConstraint(i).GetRestLength());
        return rests;
    };
    const std::vector<float> first = order(1700000000u);
    const std::vector<float> again = order(1700000000u);
    const std::vector<float> other = order(1700000999u);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // All 39 labels are still there, so the shuffle neither lost nor repeated a constraint.
    EXPECT_EQ(std::set<float>(first.begin(), first.end()).size(), 39u);
    std::vector<float> sorted(first);
    std::sort(sorted.begin(), sorted.end());
    // The labels were added in rising order, so a sorted result would mean nothing was shuffled.
    // With the seed pinned this cannot fail by chance on some runs only.
    EXPECT_NE(first, sorted);
}

TEST(Cloth, ShuffleOfNoConstraintsDoesNothing)
{
    CMCloth cloth(1);
    cloth.ShuffleConstraints();
    EXPECT_EQ(cloth.GetConstraintCount(), 0u);
}
