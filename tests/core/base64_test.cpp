/*
 * Checks Base64Encode and Base64Decode against known pairs, against each other and on text that no
 * encoder would write. The decoder refuses nothing: it returns a byte count, fills the buffer to
 * that size, reads unknown characters as zero digits and stops at a NUL.
 */
#include "core/base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/text_bytes.h"

namespace
{

using hvr4test::Bytes;
using hvr4test::U8;

TEST(Base64, Rfc4648Vectors)
{
    struct Case
    {
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"", u""},
        {"f", u"Zg=="},
        {"fo", u"Zm8="},
        {"foo", u"Zm9v"},
        {"foob", u"Zm9vYg=="},
        {"fooba", u"Zm9vYmE="},
        {"foobar", u"Zm9vYmFy"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Base64Encode(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.text) << c.bytes;
        // Filled beforehand, so a decoder that appended to the buffer or left it alone for empty
        // text would be caught.
        CMByteBuffer out{9, 9};
        EXPECT_EQ(Base64Decode(c.text, out), c.bytes.size()) << c.bytes;
        EXPECT_EQ(out, Bytes(c.bytes)) << c.bytes;
    }
}

TEST(Base64, WholeAlphabet)
{
    // Packs the 6-bit values 0 to 63 in order. The first three bytes, 00 10 83, split into 0, 1,
    // 2, 3 and give "ABCD".
    const uint8_t bytes[] = {0x00, 0x10, 0x83, 0x10, 0x51, 0x87, 0x20, 0x92, 0x8B, 0x30, 0xD3, 0x8F,
                             0x41, 0x14, 0x93, 0x51, 0x55, 0x97, 0x61, 0x96, 0x9B, 0x71, 0xD7, 0x9F,
                             0x82, 0x18, 0xA3, 0x92, 0x59, 0xA7, 0xA2, 0x9A, 0xAB, 0xB2, 0xDB, 0xAF,
                             0xC3, 0x1C, 0xB3, 0xD3, 0x5D, 0xB7, 0xE3, 0x9E, 0xBB, 0xF3, 0xDF, 0xBF};
    const std::u16string alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    EXPECT_EQ(Base64Encode(bytes, sizeof(bytes)), alphabet);
    CMByteBuffer out;
    EXPECT_EQ(Base64Decode(alphabet, out), sizeof(bytes));
    EXPECT_EQ(out, CMByteBuffer(bytes, bytes + sizeof(bytes)));
}

TEST(Base64, PaddingOfShortGroups)
{
    const uint8_t bytes[] = {0xFF, 0xEE, 0xDD};
    // FF EE DD splits into 63, 62, 59, 29. With fewer bytes the missing bits are zero, so the last
    // digit before the padding changes: 7 becomes 4 for two bytes, and + becomes w for one.
    EXPECT_EQ(Base64Encode(bytes, 3), u"/+7d");
    EXPECT_EQ(Base64Encode(bytes, 2), u"/+4=");
    EXPECT_EQ(Base64Encode(bytes, 1), u"/w==");
    EXPECT_EQ(Base64Encode(nullptr, 0), u"");

    CMByteBuffer out;
    EXPECT_EQ(Base64Decode(u"/w==", out), 1u);
    EXPECT_EQ(out, (CMByteBuffer{0xFF}));
    EXPECT_EQ(Base64Decode(u"", out), 0u);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(Base64Decode(static_cast<const char16_t*>(nullptr), out), 0u);
}

// Texts the encoder never makes decode without refusal and without reading
// past their end.
TEST(Base64, MalformedText)
{
    struct Case
    {
        std::u16string text;
        CMByteBuffer bytes;
    };
    // The size is three quarters of the length, rounded down, less one for each closing "=" up to
    // two, and not below zero. So "Zm9" gives 2 bytes, "A=" gives 1 - 1 = 0 and "====" gives 3 - 2
    // = 1.
    const Case cases[] = {
        {u"=", {}},
        {u"==", {}},
        {u"A", {}},
        {u"AB", {0x00}},
        {u"A=", {}},
        {u"Zm9", {0x66, 0x6F}},
        {u"Zm9vY", {0x66, 0x6F, 0x6F}},
        {u"Zm9vYg", {0x66, 0x6F, 0x6F, 0x62}}, // unpadded "foob"
        {u"A===", {0x00}},
        {u"====", {0x00}},
        {u"Zm*v", {0x66, 0x60, 0x2F}},           // outside the alphabet: 0
        {u"Zg==Zg==", {0x66, 0x00, 0x00, 0x66}}, // "=" inside the text: 0
        {u"Z\u00e9\u4e00v", {0x64, 0x00, 0x2F}},
        {u"Zm 9v", {0x66, 0x60, 0x3D}},
    };
    for (const Case& c : cases)
    {
        CMByteBuffer out{1, 2, 3};
        EXPECT_EQ(Base64Decode(c.text, out), c.bytes.size()) << U8(c.text);
        EXPECT_EQ(out, c.bytes) << U8(c.text);
    }
}

TEST(Base64, DecodingStopsAtNul)
{
    // The length is passed because the constructor would otherwise end the text at the NUL inside
    // it.
    const std::u16string text(u"Zm9v\0Zm9v", 9);
    CMByteBuffer out;
    EXPECT_EQ(Base64Decode(text, out), 3u);
    EXPECT_EQ(out, Bytes("foo"));
}

TEST(Base64, RoundTrip)
{
    std::mt19937 random(3);
    for (uint32_t length = 0; length < 200; ++length)
    {
        CMByteBuffer bytes(length);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        const std::u16string text = Base64Encode(bytes.data(), length);
        // Each started group of three bytes takes four characters: 4 bytes make two groups and so
        // 8 characters.
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        CMByteBuffer out;
        EXPECT_EQ(Base64Decode(text, out), length);
        EXPECT_EQ(out, bytes);
    }
}

} // namespace
