#include "core/keystream.h"

#include "core/md5.h"
#include "core/random_step.h"

namespace
{

// One step of the generator is s -> kRandomMultiplier x s + 1 (mod 2^32);
// each draw takes two steps, and the low byte of a draw is bits 16 to 23 of
// the state after its first step.

constexpr size_t kBlock = 32;

// s after k steps is a[k] x s + c[k].
struct CMJumpTable
{
    uint32_t a[2 * kBlock + 1];
    uint32_t c[2 * kBlock + 1];
};

constexpr CMJumpTable MakeJumpTable()
{
    CMJumpTable table{};
    table.a[0] = 1;
    table.c[0] = 0;
    for (size_t k = 1; k <= 2 * kBlock; ++k)
    {
        table.a[k] = table.a[k - 1] * kRandomMultiplier;
        table.c[k] = table.c[k - 1] * kRandomMultiplier + 1;
    }
    return table;
}

constexpr CMJumpTable kJump = MakeJumpTable();

// For draw j of a block: the state after its first step, 2j + 1 steps in.
struct CMDrawTable
{
    uint32_t a[kBlock];
    uint32_t c[kBlock];
};

constexpr CMDrawTable MakeDrawTable()
{
    CMDrawTable table{};
    for (size_t j = 0; j < kBlock; ++j)
    {
        table.a[j] = kJump.a[2 * j + 1];
        table.c[j] = kJump.c[2 * j + 1];
    }
    return table;
}

constexpr CMDrawTable kDraw = MakeDrawTable();

uint32_t Word(const CMKey128& key, int w)
{
    return static_cast<uint32_t>(key[4 * w]) | (static_cast<uint32_t>(key[4 * w + 1]) << 8) |
           (static_cast<uint32_t>(key[4 * w + 2]) << 16) | (static_cast<uint32_t>(key[4 * w + 3]) << 24);
}

CMKey128 BytesOf(const CMByteBuffer& bytes, size_t from)
{
    CMKey128 out{};
    for (size_t i = 0; i < 16 && from + i < bytes.size(); ++i)
        out[i] = bytes[from + i];
    return out;
}

} // namespace

CMKey128 Key128FromNumber(const CMBigInteger& value)
{
    CMByteBuffer bytes;
    value.ToBytes(bytes);
    return BytesOf(bytes, 0);
}

CMKey128 Key128FromNumberHigh(const CMBigInteger& value)
{
    CMByteBuffer bytes;
    value.ToBytes(bytes);
    return BytesOf(bytes, 16);
}

CMBigInteger Key128ToNumber(const CMKey128& value)
{
    return CMBigInteger(value.data(), static_cast<uint32_t>(value.size()));
}

CMKey128 Key128Xor(const CMKey128& a, const CMKey128& b)
{
    CMKey128 out;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(a[i] ^ b[i]);
    return out;
}

CMKey128 Md5Key128(const void* bytes, uint32_t length)
{
    return Key128FromNumber(ComputeMd5(bytes, length));
}

CMKey128 Md5Key128OfText(const std::u16string& text)
{
    CMByteBuffer units(2 * text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        units[2 * i] = static_cast<uint8_t>(text[i]);
        units[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    return Md5Key128(units.data(), static_cast<uint32_t>(units.size()));
}

void ApplyKeystream(const CMKey128& key, uint8_t* bytes, size_t count)
{
    CMKeystream(key).Apply(bytes, count);
}

CMKeystream::CMKeystream(const CMKey128& key)
{
    for (int w = 0; w < 4; ++w)
        m_state[w] = Word(key, w);
}

void CMKeystream::Apply(uint8_t* bytes, size_t count)
{
    // A local copy: the bytes written below could otherwise alias the state.
    uint32_t state[4] = {m_state[0], m_state[1], m_state[2], m_state[3]};
    size_t at = 0;
    for (; at + kBlock <= count; at += kBlock)
    {
        uint8_t mask[kBlock];
        for (size_t j = 0; j < kBlock; ++j)
        {
            const uint32_t x0 = kDraw.a[j] * state[0] + kDraw.c[j];
            const uint32_t x1 = kDraw.a[j] * state[1] + kDraw.c[j];
            const uint32_t x2 = kDraw.a[j] * state[2] + kDraw.c[j];
            const uint32_t x3 = kDraw.a[j] * state[3] + kDraw.c[j];
            mask[j] = static_cast<uint8_t>((x0 ^ x1 ^ x2 ^ x3) >> 16);
        }
        for (size_t j = 0; j < kBlock; ++j)
            bytes[at + j] ^= mask[j];
        for (int w = 0; w < 4; ++w)
            state[w] = kJump.a[2 * kBlock] * state[w] + kJump.c[2 * kBlock];
    }
    // The rest byte by byte; the state stays right for a later piece.
    for (; at < count; ++at)
    {
        uint32_t x = 0;
        for (int w = 0; w < 4; ++w)
        {
            const uint32_t first = state[w] * kRandomMultiplier + 1;
            state[w] = first * kRandomMultiplier + 1;
            x ^= first;
        }
        bytes[at] ^= static_cast<uint8_t>(x >> 16);
    }
    for (int w = 0; w < 4; ++w)
        m_state[w] = state[w];
}
