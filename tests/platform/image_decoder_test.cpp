/*
 * Checks decoding, encoding and size reading of PNG and JPEG images, with the encoders supplying
 * the data for the other two. PNG pixels must come back exactly, JPEG pixels only nearly so. Bad
 * input is made from good files by cutting them short, flipping a byte or writing another size
 * into the header.
 */
#include "platform/image_decoder.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include <zlib.h>

namespace
{

using platform::DecodedImage;
using platform::DecodeImage;
using platform::EncodeJpeg;
using platform::EncodePng;
using platform::ReadImageSize;

std::vector<uint8_t> Png(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> bytes;
    // EXPECT, because ASSERT cannot leave a function that returns a value.
    EXPECT_TRUE(EncodePng(pixels.data(), width, height, bytes));
    return bytes;
}

void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    // The highest byte goes first: 8192 (0x2000) is stored as 00 00 20 00. The caller must leave
    // four bytes from `at` on.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// A PNG whose header claims another size (with a correct checksum).
std::vector<uint8_t> WithHeaderSize(std::vector<uint8_t> png, uint32_t width, uint32_t height)
{
    // Signature (8), length (4), "IHDR" (4), then width and height.
    PutBigEndian(png, 16, width);
    PutBigEndian(png, 20, height);
    // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
    // stored right after them at 12 + 17 = 29. Without this the file would be refused for its
    // checksum and not for its size.
    PutBigEndian(png, 29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

TEST(ImageDecoder, PngPixelsComeBackExactlyWithTheirAlpha)
{
    // 0x00FF0000 is fully transparent but has a colour, so a decoder that multiplied by alpha or
    // cleared such pixels would fail.
    const std::vector<uint32_t> pixels = {0xFF0000FFu, 0x8000FF00u, 0x00FF0000u,
                                          0x12345678u, 0xFFFFFFFFu, 0x00000000u};
    DecodedImage image;
    // Unequal sides show up a swap of width and height.
    const std::vector<uint8_t> png = Png(3, 2, pixels);
    ASSERT_TRUE(DecodeImage(png.data(), png.size(), image));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.pixels, pixels);
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(ReadImageSize(png.data(), png.size(), width, height));
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 2u);
}

TEST(ImageDecoder, JpegPixelsAreOpaqueAndCloseToTheOriginal)
{
    // One colour: no edges for the compression to blur.
    std::vector<uint32_t> pixels(16 * 8, 0xFFC04020u);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(EncodeJpeg(pixels.data(), 16, 8, 100, jpeg));
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(jpeg.data(), jpeg.size(), image));
    ASSERT_EQ(image.width, 16u);
    ASSERT_EQ(image.height, 8u);
    for (uint32_t i = 0; i < pixels.size(); ++i)
    {
        // JPEG stores no alpha, so the top byte must be exactly 0xFF; the three colour bytes below
        // it may each be off by 4.
        EXPECT_EQ(image.pixels[i] >> 24, 0xFFu);
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(static_cast<int>((image.pixels[i] >> shift) & 0xFF),
                        static_cast<int>((pixels[i] >> shift) & 0xFF), 4)
                << i;
    }
}

TEST(ImageDecoder, DamagedAndForeignDataIsRefusedAndLeavesNothing)
{
    const std::vector<uint8_t> png = Png(4, 4, std::vector<uint32_t>(16, 0xFF102030u));
    std::vector<uint32_t> jpegPixels(64, 0xFF102030u);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(EncodeJpeg(jpegPixels.data(), 8, 8, 90, jpeg));
    std::vector<uint8_t> corruptPng = png;
    // The signature and the header chunk take 8 + 25 = 33 bytes and the next chunk's length four
    // more, so byte 40 is the last letter of that chunk's type. Flipping it breaks both the type
    // and its checksum.
    corruptPng[40] ^= 0xFF;
    // The last three have a valid header checksum and fail by size alone: no width, one past the
    // side limit, and 67108864 pixels claimed by a tiny file.
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {0x89, 'P', 'N', 'G'},
        {'B', 'M', 0, 0, 0, 0},
        std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2),
        std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20),
        corruptPng,
        WithHeaderSize(png, 0, 4),
        WithHeaderSize(png, platform::kMaxImageSide + 1, 1),
        WithHeaderSize(png, 8192, 8192),
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        DecodedImage image;
        // Leftovers from an earlier image, which a refusal must clear.
        image.width = 99;
        image.pixels.assign(3, 1u);
        EXPECT_FALSE(DecodeImage(cases[i].data(), cases[i].size(), image)) << i;
        EXPECT_EQ(image.width, 0u) << i;
        EXPECT_TRUE(image.pixels.empty()) << i;
    }
    DecodedImage image;
    EXPECT_FALSE(DecodeImage(nullptr, 10, image));
}

TEST(ImageDecoder, SizesAreReadWithoutThePixels)
{
    // Noise, so that the compressed pixels outweigh the header.
    std::vector<uint32_t> pixels(240 * 100);
    uint32_t seed = 1;
    for (uint32_t& pixel : pixels)
    {
        // The unsigned product wraps, so the sequence is the same on each run. The shift leaves 24
        // bits, which fit below the opaque alpha byte.
        seed = seed * 1103515245u + 12345u;
        pixel = 0xFF000000u | (seed >> 8);
    }
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(EncodeJpeg(pixels.data(), 240, 100, 75, jpeg));
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(ReadImageSize(jpeg.data(), jpeg.size(), width, height));
    EXPECT_EQ(width, 240u);
    EXPECT_EQ(height, 100u);
    // The size is known from the header alone.
    ASSERT_TRUE(ReadImageSize(jpeg.data(), jpeg.size() / 2, width, height));
    const std::vector<uint8_t> huge = WithHeaderSize(Png(1, 1, {0u}), 9000, 9000);
    // The size limits hold here too, although no pixel memory would be needed.
    EXPECT_FALSE(ReadImageSize(huge.data(), huge.size(), width, height));
}

TEST(ImageDecoder, EncodersRefuseNothingToEncode)
{
    // Old content, which a refused call must remove.
    std::vector<uint8_t> out = {1, 2};
    EXPECT_FALSE(EncodePng(nullptr, 1, 1, out));
    EXPECT_TRUE(out.empty());
    const uint32_t pixel = 0;
    // The pointer is valid here, so the zero side alone causes the refusal.
    EXPECT_FALSE(EncodePng(&pixel, 0, 1, out));
    EXPECT_FALSE(EncodeJpeg(&pixel, 1, 0, 90, out));
}

} // namespace
