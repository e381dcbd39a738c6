/*
 * Checks ComputeMd5 and the incremental CMMd5 against known digests: short standard messages,
 * lengths near the block end, a million letters, and one input cut into pieces of many sizes. A
 * digest comes back as a CMBigInteger, whose hex text drops leading zeros, so most comparisons go
 * through PaddedHex. The last test fixes the byte order of that number: digest byte 0 is the most
 * significant, while ToBytes puts the least significant byte first.
 */
#include "core/md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace
{

// Brings the hex text back to the 32 digits of a digest. The digest of "168" comes as 30 digits,
// so two zeros go in front. The value must fit 128 bits, since a longer text would wrap the
// unsigned subtraction.
std::u16string PaddedHex(const CMBigInteger& digest)
{
    std::u16string text = digest.ToHexText();
    return std::u16string(32 - text.size(), u'0') + text;
}

CMBigInteger Md5Of(const std::string& text)
{
    return ComputeMd5(text.data(), static_cast<uint32_t>(text.size()));
}

TEST(Md5, Rfc1321TestSuite)
{
    struct Case
    {
        std::string message;
        std::u16string digest;
    };
    const Case cases[] = {
        {"", u"D41D8CD98F00B204E9800998ECF8427E"},
        {"a", u"0CC175B9C0F1B6A831C399E269772661"},
        {"abc", u"900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", u"F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", u"C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         u"D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         u"57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaddedHex(Md5Of(c.message)), c.digest) << c.message;
    // Without padding, as ToHexText writes it.
    EXPECT_EQ(Md5Of("abc").ToHexText(), u"900150983CD24FB0D6963F7D28E17F72");
}

// Lengths around the block end, where the padding spills into a second block.
TEST(Md5, PaddingBoundaries)
{
    struct Case
    {
        uint32_t length;
        std::u16string digest;
    };
    // Padding adds one marker byte and an 8-byte length. 55 + 9 fills one 64-byte block exactly,
    // while 56 already needs a second; 119 and 120 do the same at the end of the second block.
    const Case cases[] = {
        {55, u"52C0E574E1198DE5FE3F8F11440DCB1B"},  {56, u"46C9907FC908EE68B1E7B8E71286A518"},
        {57, u"1C805DD236C35CAB25FCB1BC73802C51"},  {63, u"A62F6D59E837867693F042F5B8F5A236"},
        {64, u"7160B8FB5E9E4023D549C3971FBAEEAD"},  {65, u"70BD662E7AEFBDA85A0F7244167B7897"},
        {119, u"E84905D4214F4D1CA56C2CDCC152B143"}, {120, u"E3EB5A6C8669EA01A8C185B8ABC8A5DC"},
        {128, u"10B2DA1A82F16D99A81A7203FE9F02CB"},
    };
    for (const Case& c : cases)
    {
        // Exactly `length` bytes on the heap, so reading past the end is caught.
        std::vector<uint8_t> bytes(c.length);
        for (uint32_t k = 0; k < c.length; ++k)
            bytes[k] = static_cast<uint8_t>(k * 7 + 3);
        EXPECT_EQ(PaddedHex(ComputeMd5(bytes.data(), c.length)), c.digest) << c.length;
    }
}

TEST(Md5, PiecesOfAnyLengthGiveTheDigestOfTheWhole)
{
    std::vector<uint8_t> bytes(5000);
    for (size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<uint8_t>(k * 31 + 7);
    const CMBigInteger whole = ComputeMd5(bytes.data(), static_cast<uint32_t>(bytes.size()));
    for (size_t piece : {1, 3, 55, 63, 64, 65, 128, 1000, 4999})
    {
        CMMd5 md5;
        // The last piece is cut to what is left: pieces of 4999 end with a single byte.
        for (size_t at = 0; at < bytes.size(); at += piece)
            md5.Update(bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(PaddedHex(md5.Finish()), PaddedHex(whole)) << "pieces of " << piece;
    }
}

TEST(Md5, MillionLetters)
{
    const std::string text(1000000, 'a');
    EXPECT_EQ(PaddedHex(Md5Of(text)), u"7707D6AE4E027C70EEA2A935C2296F21");
}

TEST(Md5, DigestIsA128BitNumberWithByteZeroOnTop)
{
    // The digest of "168" begins with the byte 00 and the digit 6.
    const CMBigInteger digest = Md5Of("168");
    EXPECT_EQ(digest.ToHexText(), u"6F52E9102A8D3BE2FE5614F42BA989");
    EXPECT_EQ(PaddedHex(digest), u"006F52E9102A8D3BE2FE5614F42BA989");
    // The top byte 00 adds no bits and 6F needs seven, so the length is 7 + 14 * 8 = 119.
    EXPECT_EQ(digest.GetBitLength(), 119u);

    CMByteBuffer bytes;
    EXPECT_EQ(Md5Of("abc").ToBytes(bytes), 16u);
    EXPECT_EQ(bytes.front(), 0x72); // digest byte 15
    EXPECT_EQ(bytes.back(), 0x90);  // digest byte 0
}

} // namespace
