#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// PNG and JPEG images in memory to 32-bit ARGB pixels (alpha in the top
// byte; JPEG pixels are opaque), and ARGB pixels to PNG or JPEG for test
// images.
namespace platform
{

struct DecodedImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels; // top row first
};

// Larger images are refused.
constexpr uint32_t kMaxImageSide = 8192;
constexpr uint64_t kMaxImagePixels = 32ull << 20;

// False for anything that is not a readable PNG or baseline/progressive JPEG
// of an allowed size; `out` is then left empty.
bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& out);
// The size of an image without decoding its pixels; false as above.
bool ReadImageSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height);

// An 8-bit RGBA PNG of the pixels. False on failure.
bool EncodePng(const uint32_t* pixels, uint32_t width, uint32_t height, std::vector<uint8_t>& out);
// A baseline JPEG of the pixels' colours at a quality of 1 .. 100. False on
// failure.
bool EncodeJpeg(const uint32_t* pixels, uint32_t width, uint32_t height, int quality,
                std::vector<uint8_t>& out);

} // namespace platform
