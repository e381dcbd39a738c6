#include "core/md5.h"

#include <cstring>

namespace
{

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

uint32_t RotateLeft(uint32_t x, uint32_t n)
{
    return (x << n) | (x >> (32 - n));
}

void ProcessBlock(uint32_t state[4], const uint8_t* block)
{
    uint32_t words[16];
    for (int k = 0; k < 16; ++k)
    {
        const uint8_t* p = block + 4 * k;
        words[k] = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (uint32_t step = 0; step < 64; ++step)
    {
        uint32_t f;
        uint32_t g;
        if (step < 16)
        {
            f = (b & c) | (~b & d);
            g = step;
        }
        else if (step < 32)
        {
            f = (b & d) | (c & ~d);
            g = (5 * step + 1) % 16;
        }
        else if (step < 48)
        {
            f = b ^ c ^ d;
            g = (3 * step + 5) % 16;
        }
        else
        {
            f = c ^ (b | ~d);
            g = (7 * step) % 16;
        }
        const uint32_t rotated = RotateLeft(a + f + kSine[step] + words[g], kShift[step]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

CMBigInteger ComputeMd5(const void* bytes, uint32_t length)
{
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    uint32_t state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

    // Whole blocks straight from the caller's buffer; the tail and the padding
    // (0x80, zeros up to 56 mod 64, the bit count) in one or two local blocks.
    const uint32_t whole = length / 64;
    for (uint32_t k = 0; k < whole; ++k)
        ProcessBlock(state, data + 64 * k);

    uint8_t tail[128] = {};
    const uint32_t rest = length % 64;
    if (rest != 0)
        std::memcpy(tail, data + 64 * whole, rest);
    tail[rest] = 0x80;
    const uint32_t tailLength = rest < 56 ? 64 : 128;
    const uint64_t bitCount = static_cast<uint64_t>(length) * 8;
    for (int k = 0; k < 8; ++k)
        tail[tailLength - 8 + k] = static_cast<uint8_t>(bitCount >> (8 * k));
    ProcessBlock(state, tail);
    if (tailLength == 128)
        ProcessBlock(state, tail + 64);

    // Digest byte 0 (low byte of A) becomes the most significant byte.
    uint8_t reversed[16];
    for (int k = 0; k < 16; ++k)
        reversed[15 - k] = static_cast<uint8_t>(state[k / 4] >> (8 * (k % 4)));
    return CMBigInteger(reversed, 16);
}

std::u16string ComputeMd5Text(const void* bytes, uint32_t length)
{
    std::u16string text = ComputeMd5(bytes, length).ToHexText();
    if (text.size() < 32)
        text.insert(0, 32 - text.size(), u'0');
    return text;
}
