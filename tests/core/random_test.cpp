/*
 * Checks the random generators draw by draw against ReferenceGenerator, a slow copy of the
 * algorithm written out here. CMRandom and CMModRandom differ in the modulus of the state, and
 * both can pass their output through a shuffle table. Uniform and Gaussian are tested with fixed
 * draws for exact results and with real sequences for range and spread. The clock tests pin the
 * time readings, and since the generator behind GetClockSeed is shared, their order of calls
 * matters. The last tests check the byte layout of the entropy block and the seeds made by
 * CreateEntropySeed.
 */
#include "core/random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// A straightforward second implementation of the generator: the two linear
// congruential states in 64-bit arithmetic, reduced by an explicit modulus.
struct ReferenceGenerator
{
    // The state has to be set before the table is filled, because filling it takes 128 steps from
    // the seed. A shuffled generator therefore starts its draws 128 steps further on than a plain
    // one.
    ReferenceGenerator(uint64_t modulus, bool shuffle, uint32_t seed) : modulus(modulus), shuffle(shuffle)
    {
        state = seed;
        if (shuffle)
        {
            for (int i = 0; i < 128; ++i)
            {
                table.push_back(Step());
            }
        }
    }

    // One step advances the state twice and joins the upper 16 bits of both values, the second on
    // top. From seed 0 the two values are 1 and 134775814, or 0x08088406, which gives 0x08080000,
    // the first draw checked below.
    uint32_t Step()
    {
        // The state stays below 2^32 and the factor below 2^28, so the product fits 64 bits
        // without wrapping.
        uint64_t first = (state * 134775813ull + 1) % modulus;
        uint64_t second = (first * 134775813ull + 1) % modulus;
        state = second;
        uint32_t high = static_cast<uint32_t>(second >> 16) << 16;
        return high + static_cast<uint32_t>(first >> 16);
    }

    uint32_t Next()
    {
        if (!shuffle)
        {
            return Step();
        }
        // A shuffled draw costs two steps: the first picks the slot to return, the second refills
        // it. Swapping them would change the whole sequence.
        uint32_t index = Step() % 128;
        uint32_t result = table[index];
        table[index] = Step();
        return result;
    }

    uint64_t modulus;
    bool shuffle;
    uint64_t state = 0;
    std::vector<uint32_t> table;
};

// Reducing by 2^32 equals the natural wrap of 32-bit arithmetic; the constant itself needs 64
// bits.
constexpr uint64_t kPowerModulus = 1ull << 32;
// One less than 2^32, so a 32-bit wrap does not give the right remainder here.
constexpr uint64_t kModModulus = 4294967295ull;

// Feeds a fixed draw to Uniform and Gaussian.
class FixedDraws : public CMRandom
{
public:
    explicit FixedDraws(uint32_t draw) : CMRandom(false), m_draw(draw) {}
    // Uniform and Gaussian get their draws through this virtual call, so the test chooses their
    // input and the counter shows how many draws they took.
    uint32_t Next() override
    {
        ++m_count;
        return m_draw;
    }
    int Count() const { return m_count; }

private:
    uint32_t m_draw;
    int m_count = 0;
};

// Given by its bits so that the expected values match to the last bit, with no decimal conversion
// in between.
float Divisor()
{
    return std::bit_cast<float>(0x4013CD3Au);
}

class ClockSeedTest : public ::testing::Test
{
protected:
    // The pinned readings are global, so they are cleared after each test, even one that failed;
    // otherwise they would leak into later tests.
    void TearDown() override { SetClockSeedSourceForTesting(std::nullopt); }
};

} // namespace

TEST(Random, FirstDrawOfSeedZeroWithoutShuffle)
{
    CMRandom random(false);
    EXPECT_EQ(random.Next(), 0x08080000u);
}

TEST(Random, FirstDrawWithShuffleIsTheEntryPickedByThe129thStep)
{
    ReferenceGenerator plain(kPowerModulus, false, 0);
    std::vector<uint32_t> steps;
    for (int i = 0; i < 130; ++i)
    {
        steps.push_back(plain.Step());
    }
    CMRandom random(true);
    // Steps 0 to 127 fill the table, so steps[128] is the one that picks the slot. A generator
    // that was never seeded runs from seed 0.
    EXPECT_EQ(random.Next(), steps[steps[128] % 128]);
}

TEST(Random, SequencesMatchTheReference)
{
    for (bool shuffle : {false, true})
    {
        for (uint32_t seed : {0u, 12345u, 0xFFFFFFFFu, 0x80000000u})
        {
            CMRandom random(shuffle);
            random.Seed(seed);
            ReferenceGenerator reference(kPowerModulus, shuffle, seed);
            for (int i = 0; i < 10; ++i)
            {
                EXPECT_EQ(random.Next(), reference.Next())
                    << "shuffle " << shuffle << " seed " << seed << " draw " << i;
            }
            // Far into the sequence the table and states still agree.
            for (int i = 0; i < 5000; ++i)
            {
                random.Next();
                reference.Next();
            }
            EXPECT_EQ(random.Next(), reference.Next());
        }
    }
}

TEST(Random, ReseedingRepeatsTheSequence)
{
    CMRandom random(true);
    random.Seed(777);
    std::vector<uint32_t> first;
    for (int i = 0; i < 300; ++i)
    {
        first.push_back(random.Next());
    }
    // Seeding again has to rebuild the shuffle table as well as the state. Entries left from the
    // first 300 draws would otherwise turn up in the second run.
    random.Seed(777);
    for (int i = 0; i < 300; ++i)
    {
        ASSERT_EQ(random.Next(), first[i]) << i;
    }
}

TEST(Random, UniformOfFixedDraws)
{
    struct Case
    {
        uint32_t draw;
        float a;
        float b;
        float expected;
    };
    // The result is a + draw / 2^32 * (b - a), rounded to float. The draw 0x40000000 is a quarter,
    // so 2 to 6 gives 2 + 0.25 * 4 = 3; 0xC0000000 is three quarters, so 10 to 2 gives 10 - 0.75 *
    // 8 = 4.
    const Case cases[] = {
        {0u, 0.0f, 1.0f, 0.0f},
        {0u, -1.0f, 1.0f, -1.0f},
        {0x80000000u, -1.0f, 1.0f, 0.0f},
        {0x40000000u, 2.0f, 6.0f, 3.0f},
        {0x80000000u, 1.0f, 0.0f, 0.5f}, // a > b mirrors the range
        {0xC0000000u, 10.0f, 2.0f, 4.0f},
        {0xFFFFFFFFu, 0.0f, 1.0f, 1.0f},        // only rounding near 2^32 reaches b
        {0xFFFFFF00u, 0.0f, 1.0f, 0.99999994f}, // 1 - 2^-24 is exact in a float
        {0x12345678u, 5.0f, 5.0f, 5.0f},
    };
    for (const Case& c : cases)
    {
        FixedDraws random(c.draw);
        EXPECT_EQ(random.Uniform(c.a, c.b), c.expected) << std::hex << c.draw << " " << c.a << " " << c.b;
    }
}

TEST(Random, UniformStaysInItsRange)
{
    CMRandom random(false);
    random.Seed(99);
    for (int i = 0; i < 20000; ++i)
    {
        float value = random.Uniform(-3.0f, 7.0f);
        ASSERT_GE(value, -3.0f);
        // The upper end is allowed, since a draw near 2^32 can round up to it.
        ASSERT_LE(value, 7.0f);
    }
}

TEST(Random, UniformOfEqualEndsReturnsThem)
{
    CMRandom random(true);
    // The span is 0, so the end must come back unchanged at any magnitude.
    for (float a : {0.0f, -2.5f, 1e20f, 3.0e-30f})
    {
        EXPECT_EQ(random.Uniform(a, a), a);
    }
}

TEST(Random, UniformUsesOneDrawInExtendedPrecision)
{
    // The span 2.1 needs 29 bits, its product with a 32-bit draw 61: formed
    // exactly in extended precision, where double would round it first.
    CMRandom random(false);
    random.Seed(4242);
    ReferenceGenerator reference(kPowerModulus, false, 4242);
    for (int i = 0; i < 1000; ++i)
    {
        uint32_t draw = reference.Next();
        long double span = static_cast<long double>(0.1f) + 2.0L;
        // Dividing by 2^32 only shifts the exponent, so it costs no precision before the final
        // rounding to float.
        long double exact = -2.0L + static_cast<long double>(draw) * span / 4294967296.0L;
        ASSERT_EQ(random.Uniform(-2.0f, 0.1f), static_cast<float>(exact)) << i;
    }
}

TEST(Random, GaussianDivisorAndExtremes)
{
    FixedDraws lowest(0);
    // A draw of 0 makes each uniform value -1, so the sum is -16, the lowest Gaussian can reach.
    EXPECT_EQ(lowest.Gaussian(), -16.0f / Divisor());
    EXPECT_EQ(lowest.Count(), 16);

    FixedDraws middle(0x80000000u);
    EXPECT_EQ(middle.Gaussian(), 0.0f);
}

TEST(Random, GaussianSumsSixteenUniformDraws)
{
    CMRandom random(true);
    random.Seed(31337);
    CMRandom twin(true);
    twin.Seed(31337);
    for (int round = 0; round < 100; ++round)
    {
        float sum = 0.0f;
        for (int i = 0; i < 16; ++i)
        {
            // Added in float and in draw order: a double sum would round differently and break the
            // exact comparison.
            sum = sum + twin.Uniform(-1.0f, 1.0f);
        }
        ASSERT_EQ(random.Gaussian(), sum / Divisor()) << round;
    }
    // Equal next draws show that each Gaussian used exactly sixteen draws and left the generator
    // in step with its twin.
    EXPECT_EQ(random.Next(), twin.Next());
}

TEST(Random, GaussianIsRoughlyStandardNormal)
{
    CMRandom random(false);
    random.Seed(5);
    double sum = 0.0;
    double squares = 0.0;
    const int count = 20000;
    for (int i = 0; i < count; ++i)
    {
        float value = random.Gaussian();
        ASSERT_LE(std::fabs(value), 16.0f / Divisor());
        sum += value;
        squares += static_cast<double>(value) * value;
    }
    double mean = sum / count;
    // With 20000 values the mean has a standard error of about 0.007, so 0.05 leaves wide room.
    // The seed is fixed, so the outcome does not vary between runs.
    EXPECT_NEAR(mean, 0.0, 0.05);
    // A uniform value on -1 to 1 has variance 1/3 and sixteen add up to 16/3, so a divisor near
    // 2.31 is needed for a variance of 1.
    EXPECT_NEAR(squares / count - mean * mean, 1.0, 0.05);
}

TEST(ModRandom, SequencesMatchTheReference)
{
    for (bool shuffle : {false, true})
    {
        // 4294967294 is the largest state below the modulus, where a reduction that is off by one
        // would show.
        for (uint32_t seed : {0u, 12345u, 4294967294u, 0x9E3779B9u})
        {
            CMModRandom random(shuffle);
            random.Seed(seed);
            ReferenceGenerator reference(kModModulus, shuffle, seed);
            for (int i = 0; i < 1000; ++i)
            {
                ASSERT_EQ(random.Next(), reference.Next())
                    << "shuffle " << shuffle << " seed " << seed << " draw " << i;
            }
        }
    }
}

TEST(ModRandom, LargestSeedRunsLikeSeedZero)
{
    for (bool shuffle : {false, true})
    {
        CMModRandom largest(shuffle);
        // This seed equals the modulus and so counts as 0: the first step gives 1 from either
        // seed, and the sequences agree from there on.
        largest.Seed(4294967295u);
        CMModRandom zero(shuffle);
        zero.Seed(0);
        for (int i = 0; i < 200; ++i)
        {
            ASSERT_EQ(largest.Next(), zero.Next()) << i;
        }
    }
}

TEST(ModRandom, DiffersFromThePlainGenerator)
{
    CMModRandom mod(false);
    CMRandom plain(false);
    mod.Seed(12345);
    plain.Seed(12345);
    bool differs = false;
    for (int i = 0; i < 20; ++i)
    {
        differs = differs || mod.Next() != plain.Next();
    }
    EXPECT_TRUE(differs);
}

TEST_F(ClockSeedTest, PinnedClockGivesTheSharedGeneratorsDrawsPlusTheClock)
{
    SetClockSeedSourceForTesting(CMClockSeedReadings{1700000000u, 4000000000u});
    ReferenceGenerator shared(kPowerModulus, true, 0);
    for (int i = 0; i < 5; ++i)
    {
        // The sum wraps at 2^32: the two readings alone make 5700000000, which becomes 1405032704.
        // The shared generator is shuffled, starts from seed 0 and moves on by one draw per call.
        uint32_t expected = shared.Next() + 1700000000u + 4000000000u;
        EXPECT_EQ(GetClockSeed(), expected) << i;
    }
    // Pinning again restarts the shared generator.
    SetClockSeedSourceForTesting(CMClockSeedReadings{0, 0});
    EXPECT_EQ(GetClockSeed(), ReferenceGenerator(kPowerModulus, true, 0).Next());
}

TEST_F(ClockSeedTest, SeedFromClockReturnsTheStateAfterSeeding)
{
    SetClockSeedSourceForTesting(CMClockSeedReadings{1000, 234});
    uint32_t clockSeed = ReferenceGenerator(kPowerModulus, true, 0).Next() + 1234u;

    CMRandom plain(false);
    EXPECT_EQ(plain.SeedFromClock(), clockSeed);
    EXPECT_EQ(plain.Next(), ReferenceGenerator(kPowerModulus, false, clockSeed).Next());

    // Pinning again puts the shared generator back at its start, so this object gets the same
    // clock seed as the plain one. Without it the second shared draw would go in.
    SetClockSeedSourceForTesting(CMClockSeedReadings{1000, 234});
    CMRandom shuffled(true);
    uint32_t state = shuffled.SeedFromClock();
    ReferenceGenerator reference(kPowerModulus, true, clockSeed);
    // Filling the table moves the state on by 128 steps, and that later state is what is returned.
    // Without shuffle no step is taken, so the plain generator above returned the seed itself.
    EXPECT_EQ(state, static_cast<uint32_t>(reference.state));
    EXPECT_NE(state, clockSeed);
    EXPECT_EQ(shuffled.Next(), reference.Next());
}

TEST_F(ClockSeedTest, RealClockSeedsDifferBetweenCalls)
{
    uint32_t first = GetClockSeed();
    uint32_t second = GetClockSeed();
    // The shared generator moves on with each call, so the seeds do not depend on the clock alone
    // to differ.
    EXPECT_NE(first, second);
}

TEST(EntropySeed, BlockLayout)
{
    CMMachineState state;
    state.userName = "skier";
    state.hostName = "hill-top";
    // Each field gets a different value, so two fields swapped in the block would be noticed.
    state.memoryLoad = 0x11223344u;
    state.totalMemoryKiB = 0x55667788u;
    state.freeMemoryKiB = 0x99AABBCCu;
    state.processorClock = 0x01020304u;
    state.monotonicNanoseconds = 0x0A0B0C0D0E0F1011ull;
    state.secondsSince1970 = 0x21222324u;
    state.millisecondsSinceBoot = 0x31323334u;
    state.processId = 0x41424344u;
    state.threadId = 0x51525354u;
    uint8_t random[kEntropyRandomBytes];
    for (uint32_t i = 0; i < kEntropyRandomBytes; ++i)
    {
        random[i] = static_cast<uint8_t>(0xE0 + i);
    }
    auto block = ComposeEntropyBlock(state, random, 0x61626364u);

    // Reads four bytes, lowest first, one at a time: the words start at odd offsets such as 273,
    // and the result does not depend on the byte order of the machine.
    auto word = [&](size_t offset)
    {
        return static_cast<uint32_t>(block[offset]) | static_cast<uint32_t>(block[offset + 1]) << 8 |
               static_cast<uint32_t>(block[offset + 2]) << 16 |
               static_cast<uint32_t>(block[offset + 3]) << 24;
    };
    EXPECT_EQ(std::memcmp(block.data(), "skier\0", 6), 0);
    // The user name has bytes 0 to 256 and the host name 257 to 272; what a name leaves free must
    // be zero.
    for (size_t i = 6; i < 257; ++i)
    {
        ASSERT_EQ(block[i], 0) << i;
    }
    EXPECT_EQ(std::memcmp(block.data() + 257, "hill-top\0", 9), 0);
    for (size_t i = 266; i < 273; ++i)
    {
        ASSERT_EQ(block[i], 0) << i;
    }
    EXPECT_EQ(word(273), 32u);
    EXPECT_EQ(word(277), 0x11223344u);
    EXPECT_EQ(word(281), 0x55667788u);
    EXPECT_EQ(word(285), 0x99AABBCCu);
    EXPECT_EQ(std::memcmp(block.data() + 289, random, kEntropyRandomBytes), 0);
    EXPECT_EQ(word(305), 0x01020304u);
    // The 64-bit nanosecond count is stored as two words, the low half first.
    EXPECT_EQ(word(309), 0x0E0F1011u);
    EXPECT_EQ(word(313), 0x0A0B0C0Du);
    EXPECT_EQ(word(317), 0u);
    EXPECT_EQ(word(321), 0u);
    EXPECT_EQ(word(325), 0x21222324u);
    EXPECT_EQ(word(329), 0x31323334u);
    EXPECT_EQ(word(333), 0x41424344u);
    EXPECT_EQ(word(337), 0x51525354u);
    EXPECT_EQ(word(341), 0x61626364u);
    EXPECT_EQ(block[345], 0);
}

TEST(EntropySeed, LongNamesAreCutAndStayTerminated)
{
    CMMachineState state;
    state.userName = std::string(400, 'u');
    state.hostName = std::string(40, 'h');
    uint8_t random[kEntropyRandomBytes] = {};
    auto block = ComposeEntropyBlock(state, random, 0);
    // Of 400 letters 256 remain, in bytes 0 to 255, with the NUL at 256. The host name keeps 15 of
    // its 40, up to byte 271.
    EXPECT_EQ(block[255], 'u');
    EXPECT_EQ(block[256], 0);
    EXPECT_EQ(block[257], 'h');
    EXPECT_EQ(block[271], 'h');
    EXPECT_EQ(block[272], 0);
    // The word after the host name still has its own value, so the long name did not run into it.
    EXPECT_EQ(block[273], 32);
}

TEST(EntropySeed, CallsGiveDifferent128BitValues)
{
    CMBigInteger first = CreateEntropySeed();
    CMBigInteger second = CreateEntropySeed();
    EXPECT_NE(first, second);
    // An upper limit and not an exact length, because a value may start with zero bits.
    EXPECT_LE(first.GetBitLength(), 128u);
    EXPECT_LE(second.GetBitLength(), 128u);
}
