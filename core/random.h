#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/big_integer.h"
#include "core/shuffle_table.h"
#include "platform/machine_state.h"

// The game's seeded pseudo-random generator. Its sequence for a given seed is
// part of the file formats (the signed and protected files use it as their
// keystream) and of replays and online rooms, so every step below must stay
// exactly as it is.
//
// Not locked: each generator belongs to one thread.
class CMRandom
{
public:
    // Seeds with 0. With shuffling on, draws pass through a 128-entry table.
    explicit CMRandom(bool shuffle);
    virtual ~CMRandom() = default;

    // Restarts the sequence; with shuffling on, refills the table with 128 steps.
    void Seed(uint32_t seed);
    // Seeds with GetClockSeed and returns the state afterwards (with shuffling
    // on, the state after the table fill, not the clock value).
    uint32_t SeedFromClock();

    // The next 32-bit draw. Virtual only so that tests can feed chosen draws
    // to Uniform and Gaussian.
    virtual uint32_t Next();
    // a + Next() x (b - a) x 2^-32 in extended precision, rounded to float:
    // a value from a towards b, a itself for Next() == 0. a > b mirrors the range.
    float Uniform(float a, float b);
    // The sum of 16 draws of Uniform(-1, 1) divided by sqrt(16/3): mean 0,
    // variance about 1, never beyond +-6.93.
    float Gaussian();

private:
    uint32_t Step();

    uint32_t m_seed = 0;
    float m_gaussianDivisor;
    CMShuffleTable m_table;
    bool m_shuffle;
};

// The same generator with each state reduced modulo 2^32 - 1. Its sequence is
// part of the player profile's replay token.
class CMModRandom
{
public:
    explicit CMModRandom(bool shuffle);
    virtual ~CMModRandom() = default;

    void Seed(uint32_t seed);
    uint32_t Next();

private:
    uint32_t Step();

    uint32_t m_seed = 0;
    CMShuffleTable m_table;
    bool m_shuffle;
};

// A fresh 32-bit seed: a draw of a process-wide shuffled generator (seeded
// with 0 at its first use) plus the seconds since 1970 plus the milliseconds
// since the machine started, modulo 2^32. Two calls in the same millisecond
// still differ through the shared generator. Window-manager thread only.
uint32_t GetClockSeed();

// The two clock readings that GetClockSeed adds.
struct CMClockSeedReadings
{
    uint32_t secondsSince1970 = 0;
    uint32_t millisecondsSinceBoot = 0;
};

// Tests pin the clock readings of GetClockSeed. Either way the shared
// generator starts again from seed 0, so the seeds that follow are the same on
// every run. std::nullopt returns to the real clocks.
void SetClockSeedSourceForTesting(std::optional<CMClockSeedReadings> readings);

// A 128-bit value that cannot be predicted from outside: the MD5 of a block of
// machine state (user and host name, memory figures, clocks and counters,
// process and thread ids, a call counter) with bytes of the kernel's random
// source mixed in. Two calls give different values. Window-manager thread only.
CMBigInteger CreateEntropySeed();

// The 346-byte block that CreateEntropySeed hashes, all integers little-endian:
//   0 (257) user name, NUL-terminated, rest zero;  257 (16) host name, likewise;
//   273 (32) memory status: eight 32-bit words, the first four its own size
//            (32), the memory load in percent, total and free memory in KiB; the
//            last four (page file and address space figures, which have no
//            counterpart here) carry the 16 bytes of the kernel's random source;
//   305 (4) clock();  309 (8) monotonic counter;  317 (8) mouse position, zero;
//   325 (4) seconds since 1970;  329 (4) milliseconds since boot;
//   333 (4) process id;  337 (4) thread id;  341 (4) call count;  345 (1) zero.
constexpr uint32_t kEntropyBlockSize = 346;
constexpr uint32_t kEntropyRandomBytes = 16;
std::array<uint8_t, kEntropyBlockSize> ComposeEntropyBlock(const CMMachineState& state,
                                                           const uint8_t (&randomBytes)[kEntropyRandomBytes],
                                                           uint32_t callCount);
