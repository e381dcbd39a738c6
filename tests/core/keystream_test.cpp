/*
 * Checks that the keystream code XORs a buffer with the bytes that four passes of CMRandom give,
 * one pass per key word. ReferencePasses is the slow model; ApplyKeystream must match it at many
 * lengths, and CMKeystream must give the same bytes when fed piece by piece. The last test covers
 * the byte order of keys made from digests, numbers and texts.
 */
#include "core/keystream.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/md5.h"
#include "core/random.h"
#include "tests/core/codec_test_support.h"

namespace
{

using codectest::Hex;

// Each word is stored least significant byte first: 0x12345678 becomes 78 56 34 12.
CMKey128 KeyFromWords(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3)
{
    const uint32_t words[4] = {w0, w1, w2, w3};
    CMKey128 key;
    for (int i = 0; i < 16; ++i)
        key[i] = static_cast<uint8_t>(words[i / 4] >> (8 * (i % 4)));
    return key;
}

// Four plain passes of the game's generator, one per key word.
CMByteBuffer ReferencePasses(const CMKey128& key, CMByteBuffer bytes)
{
    for (int w = 0; w < 4; ++w)
    {
        CMRandom random(false);
        // Puts the word together again from its four bytes. The top byte is cast before the shift,
        // because as an int a value of 0x80 or more would run into the sign bit.
        random.Seed(key[4 * w] | (key[4 * w + 1] << 8) | (key[4 * w + 2] << 16) |
                    (static_cast<uint32_t>(key[4 * w + 3]) << 24));
        for (uint8_t& b : bytes)
            b ^= static_cast<uint8_t>(random.Next());
    }
    return bytes;
}

TEST(Keystream, MatchesFourGeneratorPassesAtEveryLength)
{
    const CMKey128 keys[] = {KeyFromWords(0, 0, 0, 0), KeyFromWords(1, 2, 3, 4),
                             KeyFromWords(0xFFFFFFFF, 0x80000000, 0x12345678, 0xDEADBEEF)};
    for (const CMKey128& key : keys)
    {
        // The lengths lie just below, at and just above 32 and 64, and some longer ones leave a
        // rest after the last 32 bytes, such as 4099 = 128 * 32 + 3.
        for (size_t length : {0, 1, 31, 32, 33, 63, 64, 65, 100, 1000, 4099})
        {
            CMByteBuffer bytes(length);
            for (size_t i = 0; i < length; ++i)
                bytes[i] = static_cast<uint8_t>(i * 7 + 3);
            CMByteBuffer fast = bytes;
            ApplyKeystream(key, fast.data(), fast.size());
            EXPECT_EQ(Hex(fast), Hex(ReferencePasses(key, bytes))) << "length " << length;
        }
    }
}

TEST(Keystream, PiecesOfAnyLengthGiveTheBytesOfOneWalk)
{
    const CMKey128 key = KeyFromWords(0xFFFFFFFF, 0x80000000, 0x12345678, 0xDEADBEEF);
    CMByteBuffer whole(3000);
    for (size_t i = 0; i < whole.size(); ++i)
        whole[i] = static_cast<uint8_t>(i * 13 + 1);
    CMByteBuffer expected = whole;
    ApplyKeystream(key, expected.data(), expected.size());
    for (size_t piece : {1, 7, 31, 32, 33, 100, 1024, 2999})
    {
        CMByteBuffer bytes = whole;
        CMKeystream keystream(key);
        // One keystream object serves all pieces and must keep its position between calls. The
        // last piece may be short: 3000 bytes in pieces of 7 leave 4.
        for (size_t at = 0; at < bytes.size(); at += piece)
            keystream.Apply(bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(Hex(bytes), Hex(expected)) << "pieces of " << piece;
    }
}

TEST(Keystream, GoldenBytes)
{
    // Words 1, 2, 3 and 4 over 40 zero bytes: the keystream itself.
    CMByteBuffer bytes(40, 0);
    ApplyKeystream(KeyFromWords(1, 2, 3, 4), bytes.data(), bytes.size());
    EXPECT_EQ(Hex(bytes), "2206c6d00807422e018a07c100a0041087c8f8c381c00c1a007b7200bc6408e3601219450770413b");
}

TEST(Keystream, AppliedTwiceRestores)
{
    CMByteBuffer bytes = codectest::Bytes("some body text that is longer than one block of the walk");
    const CMByteBuffer original = bytes;
    const CMKey128 key = KeyFromWords(9, 8, 7, 6);
    ApplyKeystream(key, bytes.data(), bytes.size());
    // Without this check, a keystream that changed nothing would pass the test as well.
    EXPECT_NE(bytes, original);
    ApplyKeystream(key, bytes.data(), bytes.size());
    EXPECT_EQ(bytes, original);
}

TEST(Keystream, Key128Forms)
{
    // The MD5 of the empty message, least significant byte first (digest byte 15 first).
    EXPECT_EQ(Hex(Md5Key128(nullptr, 0).data(), 16), "7e42f8ec980980e904b2008fd98c1dd4");
    // A digest with leading zero bytes still fills 16 bytes.
    const CMKey128 small = Key128FromNumber(CMBigInteger(0x0102u));
    EXPECT_EQ(Hex(small.data(), 16), "02010000000000000000000000000000");
    // Bits 128 to 255.
    CMBigInteger wide(1u);
    // Doubling 1 for 130 times gives 2^130. In the upper half that is bit 130 - 128 = 2, so the
    // first byte is 4.
    for (int i = 0; i < 130; ++i)
        wide = wide + wide;
    EXPECT_EQ(Hex(Key128FromNumberHigh(wide).data(), 16), "04000000000000000000000000000000");
    EXPECT_EQ(Key128ToNumber(small), CMBigInteger(0x0102u));
    // Texts hash as their UTF-16LE code units.
    const uint8_t units[] = {'a', 0, 0xFC, 0};
    EXPECT_EQ(Md5Key128OfText(u"a\u00FC"), Md5Key128(units, 4));
}

} // namespace
