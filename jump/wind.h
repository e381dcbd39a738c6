#pragma once

#include <cstdint>

#include "core/random.h"
#include "core/vector.h"

// The wind of a competition or practice run: a mean wind drifting slowly
// around a base wind, a gust wind around the mean that changes between
// jumpers, and during a jump a current wind wandering around the mean with a
// smoothed copy of it. Vectors are horizontal, (x, 0, z) in m/s with x down
// the hill.
//
// Everything but the mean's drift draws from the wind's own generator, so the
// same seeds and steps give the same winds; the mean drifts from a generator
// seeded from the clock (GetClockSeed), which is not reproducible.
class CMWind
{
public:
    // The shuffle flag of the wind's generator.
    explicit CMWind(bool shuffle);
    virtual ~CMWind() = default;

    // Mean and base wind; not random. A vector that is not finite throws
    // CMExceptionInvalidData (replays bring their winds from files).
    void SetMeanWind(const CMVector3& wind);
    // Current, smoothed and gust wind; not random. Not finite: as above.
    void SetCurrentWind(const CMVector3& wind);
    // Stores the seed and restarts the generator (with two draws thrown
    // away); not random.
    void Reseed(uint32_t seed);
    // A wind of random direction and a strength below 2 m/s as mean, base and
    // gust; random.
    void Randomize(uint32_t seed);
    void SetVariable(bool variable) { m_variable = variable; }
    bool IsVariable() const { return m_variable; }
    bool IsRandom() const { return m_random; }

    // Moves the mean by a random amount scaled by x, within 2 m/s and within
    // 1 m/s of the base; the gust moves with it.
    void DriftMean(float x);
    // Moves the gust by a random amount scaled by x, within 0.5 m/s of the mean.
    void DriftGust(float x);
    // Between jumpers: reseeds, drifts the mean (when variable) and the gust.
    void NextJumper(uint32_t seed);
    // Before a jump: reseeds, drifts a little, stores the seed, and starts the
    // current and smoothed wind at the gust.
    void PrepareJump(uint32_t seed);
    // One physics step of the current and smoothed wind.
    void Step(float dt);

    CMVector3 GetMeanWind() const { return m_mean; }
    CMVector3 GetGustWind() const { return m_gust; }
    CMVector3 GetCurrentWind() const { return m_current; }
    CMVector3 GetSmoothedWind() const { return m_smoothed; }
    CMVector3 GetBaseWind() const { return m_base; }
    uint32_t GetSeed() const { return m_seed; }

private:
    uint32_t m_seed = 0;
    CMVector3 m_current;
    CMVector3 m_smoothed;
    CMVector3 m_base;
    CMVector3 m_mean;
    CMVector3 m_gust;
    CMRandom m_generator;
    bool m_variable = false;
    bool m_random = false;
};
