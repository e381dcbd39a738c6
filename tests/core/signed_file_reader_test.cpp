/*
 * Signs test bodies with EncodeSignedFile and the test signer, then checks that CMSignedFileReader
 * gives them back, from memory through Decode and from disk through Read. An image is a 256-byte
 * signature block followed by as many bytes as the body has. The name is bound into the signature,
 * so signing and reading must use the same one. A refusal has to leave the caller's output buffer
 * as it was, and unusable keys are refused as early as the reader's constructor.
 */
#include "core/signed_file_reader.h"

#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "tests/core/codec_test_support.h"
#include "tests/support/codec_test_keys.h"

namespace
{

using codectest::Bytes;
using codectest::ExpectThrowWithMessage;
using codectest::Hex;
using codectest::kBody;
using hvr4test::TempFolder;

// Returns the complete file image for a body under the given name. The image can be read back with
// TestReader, whose key belongs to the same signer.
CMByteBuffer Sign(const std::u16string& name, const CMByteBuffer& body)
{
    CMByteBuffer image;
    EncodeSignedFile(name, body.data(), static_cast<uint32_t>(body.size()), hvr4test::TestSigner(), image);
    return image;
}

CMSignedFileReader TestReader()
{
    return CMSignedFileReader(hvr4test::kTestExponent, hvr4test::kTestModulus);
}

// Pins the exact bytes. A change made alike to encoding and decoding would still pass the round
// trips below, but existing files could no longer be read.
TEST(SignedFile, GoldenImage)
{
    const CMByteBuffer body = Bytes(kBody.substr(0, 70));
    const CMByteBuffer image = Sign(u"Data Files\\Languages\\English.lan", body);
    // An assertion, because the Hex calls below read up to byte 326 through a raw pointer.
    ASSERT_EQ(image.size(), 256u + 70u);
    // S least significant byte first: 64 bytes for the 512-bit test key, then zeros.
    EXPECT_EQ(Hex(image.data(), 64),
              "70c7f14daf0e3bee90b9d2ea08747fcaa82ec1eaf52598949b2744888b123bac110e9af390788ff7"
              "efcd7d0e2db8c9cf4eef46d8c191a79b4ceec3f0efc785a1");
    // The 192 bytes after the 64-byte signature fill the 256-byte block; as hexadecimal they are
    // 384 digits.
    EXPECT_EQ(Hex(image.data() + 64, 192), std::string(384, '0'));
    EXPECT_EQ(Hex(image.data() + 256, 70),
              "238ee1224acebe50d9390390cd163f5ed3a1471d7a3a680f39b8c911affc863975b49a1"
              "2209add29dbfc3b0baaebb6660f56d4b570a7cd16410da933f399c1a2822c179f9af6");
}

TEST(SignedFile, DecodesWhatWasSigned)
{
    const std::u16string name = u"Data Files\\Languages\\English.lan";
    // Length 0 gives an image that is the signature block alone, which is still a valid file.
    for (size_t length : {0, 1, 70, 5000})
    {
        CMByteBuffer body(length);
        // The cast keeps the low byte. As 13 is odd, the pattern runs through 256 different byte
        // values before it repeats.
        for (size_t i = 0; i < length; ++i)
            body[i] = static_cast<uint8_t>(i * 13);
        const CMByteBuffer image = Sign(name, body);
        // Old contents show that Decode replaces the buffer instead of appending, even when the
        // body is empty.
        CMByteBuffer out = Bytes("old");
        EXPECT_EQ(TestReader().Decode(name, image.data(), static_cast<uint32_t>(image.size()), out), length);
        EXPECT_EQ(out, body);
    }
}

TEST(SignedFile, ReadsFromDisk)
{
    TempFolder temp;
    const std::u16string path = temp.Wide("English.lan");
    // Signed under the full path, because that is the name Read is given below.
    const CMByteBuffer image = Sign(path, Bytes(kBody));
    FileSave(path, image.data(), static_cast<uint32_t>(image.size()));
    CMByteBuffer out;
    CMSignedFileReader reader = TestReader();
    EXPECT_EQ(reader.Read(path, out), kBody.size());
    EXPECT_EQ(out, Bytes(kBody));
    EXPECT_TRUE(reader.Exists(path));
    EXPECT_FALSE(reader.Exists(temp.Wide("other.lan")));
}

TEST(SignedFile, LargeFilesAreDecodedAsTheyAreRead)
{
    // Bodies of many load pieces, and of pieces that end inside the
    // signature block.
    TempFolder temp;
    const std::u16string path = temp.Wide("Resource.001");
    CMSignedFileReader reader = TestReader();
    // A body of 32 * 1024 - 256 bytes makes an image of exactly 32768 bytes once the signature
    // block is added.
    for (size_t size : {size_t{0}, size_t{1}, size_t{32 * 1024 - 256}, size_t{100000}})
    {
        SCOPED_TRACE(size);
        CMByteBuffer body(size);
        // i * 7 alone repeats every 256 bytes, so pieces put in the wrong place could go
        // unnoticed. The i / 251 term shifts the pattern as it goes on.
        for (size_t i = 0; i < size; ++i)
            body[i] = static_cast<uint8_t>(i * 7 + i / 251);
        CMByteBuffer image = Sign(path, body);
        FileSave(path, image.data(), static_cast<uint32_t>(image.size()));
        CMByteBuffer out;
        EXPECT_EQ(reader.Read(path, out), size);
        EXPECT_EQ(out, body);

        // One byte changed far into the file, or the file cut short.
        image.back() ^= 0x01;
        // With a body of 0 bytes the changed byte is the last one of the signature block, so the
        // zeros that fill up the block are checked too.
        FileSave(path, image.data(), static_cast<uint32_t>(image.size()));
        EXPECT_THROW(reader.Read(path, out), CMExceptionInvalidFile);
        // One byte less than the signature block, too short for any body size.
        FileSave(path, image.data(), 255);
        EXPECT_THROW(reader.Read(path, out), CMExceptionInvalidFile);
        // The buffer still holds the body from the successful read above, although two reads have
        // failed since.
        EXPECT_EQ(out, body) << "left untouched";
    }
}

// Each case departs from one good image in a single respect: its bytes, the name or the key. All
// must end in the same exception with the same message form.
TEST(SignedFile, RefusesDamagedRenamedShortOrForeignFiles)
{
    const std::u16string name = u"Data Files\\Hills\\Oslo.hil";
    const CMByteBuffer good = Sign(name, Bytes(kBody));
    struct Case
    {
        const char* what;
        CMByteBuffer image;
        std::u16string name;
        const char16_t* modulus;
    };
    CMByteBuffer bodyByte = good;
    bodyByte[256 + 10] ^= 1;
    CMByteBuffer signatureByte = good;
    signatureByte[3] ^= 0x40;
    CMByteBuffer lastByte = good;
    lastByte.back() ^= 0x80;
    // Here the signature block itself is incomplete, while cutBody below keeps the whole block and
    // lacks one body byte, so its length alone looks acceptable.
    const CMByteBuffer truncated(good.begin(), good.begin() + 255);
    const CMByteBuffer cutBody(good.begin(), good.end() - 1);
    const Case cases[] = {
        {"body byte", bodyByte, name, hvr4test::kTestModulus},
        {"last byte", lastByte, name, hvr4test::kTestModulus},
        {"signature byte", signatureByte, name, hvr4test::kTestModulus},
        {"255 bytes", truncated, name, hvr4test::kTestModulus},
        {"no bytes", CMByteBuffer(), name, hvr4test::kTestModulus},
        {"one byte cut", cutBody, name, hvr4test::kTestModulus},
        {"other name", good, u"Data Files\\Hills\\Lahti.hil", hvr4test::kTestModulus},
        {"name case", good, u"Data Files\\Hills\\oslo.hil", hvr4test::kTestModulus},
        {"other key", good, name, hvr4test::kOtherTestModulus},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMSignedFileReader reader(hvr4test::kTestExponent, c.modulus);
        CMByteBuffer out = Bytes("untouched");
        // The message names the file in the form PathForMessage gives it, not as the raw name.
        ExpectThrowWithMessage<CMExceptionInvalidFile>(
            [&] { reader.Decode(c.name, c.image.data(), static_cast<uint32_t>(c.image.size()), out); },
            u"Invalid file: " + PathForMessage(c.name));
        EXPECT_EQ(out, Bytes("untouched"));
    }
}

TEST(SignedFile, FileErrorsPassThrough)
{
    TempFolder temp;
    CMByteBuffer out;
    // A missing file keeps its own exception type, so callers can tell it from a damaged one.
    EXPECT_THROW(TestReader().Read(temp.Wide("missing.lan"), out), CMExceptionFileNotFound);
}

TEST(SignedFile, RefusesUnusableKeys)
{
    // 513 hexadecimal digits of 4 bits each, more than the 2048 bits that a 256-byte block holds.
    const std::u16string tooLarge(513, u'F'); // 2052 bits
    // Exponent first, then modulus, in the order of the constructor. Empty, zero and malformed
    // numbers are refused in either place, and so is a modulus of unsuitable length.
    const std::pair<std::u16string, std::u16string> keys[] = {
        {u"10001", u""},
        {u"10001", u"XYZ"},
        {u"", hvr4test::kTestModulus},
        {u"0", hvr4test::kTestModulus},
        {u"10001", u"0"},
        {u"10001", u"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
        {u"10001", tooLarge},
        {u"10 01", hvr4test::kTestModulus}};
    for (const auto& [exponent, modulus] : keys)
        EXPECT_THROW(CMSignedFileReader(exponent, modulus), CMExceptionInvalidData) << hvr4test::U8(modulus);
    // 512 digits are 2048 bits and just fit. The digit is the same as in the refused moduli, so it
    // is the length that decides.
    EXPECT_NO_THROW(CMSignedFileReader(u"10001", std::u16string(512, u'F')));
}

TEST(SignedFile, SignatureMustFitItsBlock)
{
    const CMByteBuffer body = Bytes("x");
    CMByteBuffer out;
    // A signer whose result needs 257 bytes.
    auto oversized = [](const CMBigInteger&)
    {
        // The bytes count from the least significant, so a 1 in the last of 257 makes the number
        // 256 to the power 256, the smallest that no longer fits into 256 bytes.
        CMByteBuffer bytes(257, 0);
        bytes.back() = 1;
        return CMBigInteger(bytes.data(), 257);
    };
    EXPECT_THROW(EncodeSignedFile(u"x", body.data(), 1, oversized, out), CMExceptionInvalidData);
}

} // namespace
