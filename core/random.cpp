/*
 * Implements two seeded generators, a clock-based seed and a hashed entropy seed. A step of either
 * generator advances its state twice and joins the upper halves of the two states into one 32-bit
 * draw; with shuffling on, draws go through a table that Seed fills. Clock seeds come from one
 * process-wide generator that carries on from call to call, so each request changes the next
 * result. The entropy seed lays machine figures and random bytes into a fixed block and takes its
 * MD5.
 */
#include "core/random.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/md5.h"
#include "core/random_step.h"

namespace
{

// 2^32 - 1, so a remainder is at most 4294967294 and fits the 32-bit state.
constexpr uint64_t kModulus = 4294967295u;

// sqrt(16/3) as the generator has always computed it: 16/3 as a float,
// widened, its square root rounded back to float (2.3094010).
float GaussianDivisor()
{
    return static_cast<float>(std::sqrt(static_cast<double>(16.0f / 3.0f)));
}

struct CMClockSeedState
{
    std::optional<CMClockSeedReadings> pinned;
    std::optional<CMRandom> generator;
};

CMClockSeedState& ClockSeedState()
{
    // Built at the first call, so it does not depend on the order in which global objects are
    // initialised.
    static CMClockSeedState state;
    return state;
}

void PutWord(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        // Lowest byte first whatever the machine's own order: 32 is stored as 20 00 00 00 in
        // hexadecimal.
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Writes no terminator itself, so the field must already be zero. A name of 300 bytes in a field
// of 257 is cut to 256.
void PutText(uint8_t* at, const std::string& text, size_t fieldSize)
{
    // The last byte of the field always stays the terminating zero.
    size_t length = std::min(text.size(), fieldSize - 1);
    std::memcpy(at, text.data(), length);
}

} // namespace

CMRandom::CMRandom(bool shuffle) : m_gaussianDivisor(GaussianDivisor()), m_shuffle(shuffle)
{
    Seed(0);
}

void CMRandom::Seed(uint32_t seed)
{
    // Must be set before the fill, because the table is filled by Step, which starts from m_seed.
    m_seed = seed;
    if (m_shuffle)
        m_table.Fill([this] { return Step(); });
}

uint32_t CMRandom::SeedFromClock()
{
    Seed(GetClockSeed());
    return m_seed;
}

uint32_t CMRandom::Step()
{
    // Unsigned overflow supplies the reduction modulo 2^32. From state 0, s1 is 1 and s2 is
    // 134775814 (0x08088406), so the draw is 0x08080000 and s2 becomes the state.
    uint32_t s1 = m_seed * kRandomMultiplier + 1;
    uint32_t s2 = s1 * kRandomMultiplier + 1;
    m_seed = s2;
    return (s2 & 0xFFFF0000u) + (s1 >> 16);
}

uint32_t CMRandom::Next()
{
    return m_shuffle ? m_table.Draw([this] { return Step(); }) : Step();
}

float CMRandom::Uniform(float a, float b)
{
    long double draw = Next();
    long double low = a;
    long double span = static_cast<long double>(b) - low;
    // Rounded to float only here. For the range -1 to 1, a draw of 2^31 gives exactly 0, while the
    // highest draw gives 1 - 2^-31, which rounds to 1, so b itself can be returned.
    return static_cast<float>(low + draw * span * 0x1p-32L);
}

float CMRandom::Gaussian()
{
    float sum = 0.0f;
    for (int i = 0; i < 16; ++i)
    {
        // Each call uses up 16 draws. The sum is rounded to float after every addition, so the
        // order of the additions is part of the result.
        sum = sum + Uniform(-1.0f, 1.0f);
    }
    return sum / m_gaussianDivisor;
}

CMModRandom::CMModRandom(bool shuffle) : m_shuffle(shuffle)
{
    Seed(0);
}

void CMModRandom::Seed(uint32_t seed)
{
    m_seed = seed;
    if (m_shuffle)
        m_table.Fill([this] { return Step(); });
}

uint32_t CMModRandom::Step()
{
    // The 64-bit product cannot overflow: a 32-bit state times a 28-bit multiplier stays below
    // 2^60. A seed of 4294967295 acts like 0, as both give s1 = 1.
    uint64_t s1 = (static_cast<uint64_t>(m_seed) * kRandomMultiplier + 1) % kModulus;
    uint64_t s2 = (s1 * kRandomMultiplier + 1) % kModulus;
    m_seed = static_cast<uint32_t>(s2);
    return (static_cast<uint32_t>(s2) & 0xFFFF0000u) + static_cast<uint32_t>(s1 >> 16);
}

uint32_t CMModRandom::Next()
{
    return m_shuffle ? m_table.Draw([this] { return Step(); }) : Step();
}

uint32_t GetClockSeed()
{
    CMClockSeedState& state = ClockSeedState();
    if (!state.generator)
    {
        state.generator.emplace(true);
    }
    CMClockSeedReadings readings;
    if (state.pinned)
    {
        readings = *state.pinned;
    }
    else
    {
        readings.secondsSince1970 = GetSecondsSince1970();
        readings.millisecondsSinceBoot = GetMillisecondsSinceBoot();
    }
    // The shared generator is drawn from even when the clocks are pinned, so calls with equal
    // readings still move along its sequence. The sum wraps modulo 2^32.
    return state.generator->Next() + readings.secondsSince1970 + readings.millisecondsSinceBoot;
}

void SetClockSeedSourceForTesting(std::optional<CMClockSeedReadings> readings)
{
    CMClockSeedState& state = ClockSeedState();
    state.pinned = readings;
    // The next GetClockSeed finds no generator and makes a new one, which starts from seed 0.
    state.generator.reset();
}

std::array<uint8_t, kEntropyBlockSize> ComposeEntropyBlock(const CMMachineState& state,
                                                           const uint8_t (&randomBytes)[kEntropyRandomBytes],
                                                           uint32_t callCount)
{
    // Zeroed first, because the ends of the text fields, the mouse position and the last byte are
    // not written below.
    std::array<uint8_t, kEntropyBlockSize> block{};
    uint8_t* bytes = block.data();
    PutText(bytes + 0, state.userName, 257);
    PutText(bytes + 257, state.hostName, 16);
    PutWord(bytes + 273, 32);
    PutWord(bytes + 277, state.memoryLoad);
    PutWord(bytes + 281, state.totalMemoryKiB);
    PutWord(bytes + 285, state.freeMemoryKiB);
    std::memcpy(bytes + 289, randomBytes, kEntropyRandomBytes);
    PutWord(bytes + 305, state.processorClock);
    // Low word, then high word, which together form one little-endian 64-bit value at 309.
    PutWord(bytes + 309, static_cast<uint32_t>(state.monotonicNanoseconds));
    PutWord(bytes + 313, static_cast<uint32_t>(state.monotonicNanoseconds >> 32));
    // 317: the mouse position stays zero.
    PutWord(bytes + 325, state.secondsSince1970);
    PutWord(bytes + 329, state.millisecondsSinceBoot);
    PutWord(bytes + 333, state.processId);
    PutWord(bytes + 337, state.threadId);
    PutWord(bytes + 341, callCount);
    return block;
}

CMBigInteger CreateEntropySeed()
{
    static uint32_t callCount = 0;
    uint8_t randomBytes[kEntropyRandomBytes] = {};
    ReadSystemRandomBytes(randomBytes, sizeof(randomBytes));
    std::array<uint8_t, kEntropyBlockSize> block =
        ComposeEntropyBlock(ReadMachineState(), randomBytes, callCount++);
    return ComputeMd5(block.data(), kEntropyBlockSize);
}
