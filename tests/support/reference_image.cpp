/*
 * Compares a read-back image with a PNG kept under the source folder, or rewrites that PNG when
 * blessing is on. Sizes are checked first, so that the pixel loop can index both images with one
 * counter. A mismatch writes three images below the build folder; a match writes nothing.
 */
#include "tests/support/reference_image.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/image_decoder.h"

namespace hvr4test
{

namespace
{
namespace fs = std::filesystem;

// An unset variable gives the working folder, so paths built on it become relative.
fs::path EnvironmentFolder(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? fs::path(value) : fs::path(".");
}

bool Blessing()
{
    const char* value = std::getenv("HVR4_BLESS");
    return value != nullptr && std::string(value) == "1";
}
} // namespace

void WritePngImage(const fs::path& path, const PixelImage& pixels, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png;
    // A failed encoding records a fatal test failure and leaves this function only; the caller
    // carries on.
    ASSERT_TRUE(platform::EncodePng(pixels.data(), width, height, png)) << path;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

::testing::AssertionResult MatchesReferenceImage(const std::string& folder, const std::string& name,
                                                 const PixelImage& actual, uint32_t width, uint32_t height,
                                                 uint32_t tolerance)
{
    // Widening before the multiplication keeps the product from wrapping at 32 bits.
    if (actual.size() != static_cast<size_t>(width) * height)
        return ::testing::AssertionFailure()
               << name << ": " << actual.size() << " pixels read back, expected " << width << " x " << height;
    const fs::path reference = EnvironmentFolder("HVR4_SOURCE_DIR") / folder / (name + ".png");
    if (Blessing())
    {
        WritePngImage(reference, actual, width, height);
        return ::testing::AssertionSuccess() << "blessed " << reference;
    }
    std::ifstream in(reference, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened leaves the vector empty, and the decoder gets zero bytes.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::DecodedImage expected;
    if (!platform::DecodeImage(bytes.data(), bytes.size(), expected))
        return ::testing::AssertionFailure()
               << "no reference image " << reference << " (bless with HVR4_BLESS=1)";
    if (expected.width != width || expected.height != height)
        return ::testing::AssertionFailure()
               << "the reference " << reference << " is " << expected.width << " x " << expected.height
               << ", the image " << width << " x " << height;
    size_t differing = 0;
    size_t first = 0;
    // Starts opaque black; differing pixels turn magenta.
    PixelImage difference(actual.size(), 0xFF000000u);
    for (size_t i = 0; i < actual.size(); ++i)
    {
        // Alpha of the back buffer means nothing on screen: colour only.
        if (!NearPixel(actual[i] | 0xFF000000u, expected.pixels[i] | 0xFF000000u, tolerance))
        {
            // Only the first mismatch sets the index, which the message turns into a position:
            // 1290 in an image 640 wide is (10, 2).
            if (differing++ == 0)
                first = i;
            difference[i] = 0xFFFF00FFu;
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    const fs::path out = EnvironmentFolder("HVR4_BUILD_DIR") / "test-output" / "pixels";
    WritePngImage(out / (name + "-actual.png"), actual, width, height);
    WritePngImage(out / (name + "-expected.png"), expected.pixels, width, height);
    WritePngImage(out / (name + "-difference.png"), difference, width, height);
    // std::hex follows the count and the coordinates, so those print in decimal and only the
    // pixels in hexadecimal.
    return ::testing::AssertionFailure()
           << differing << " pixels of " << name << " differ, the first at (" << first % width << ", "
           << first / width << "): actual " << std::hex << actual[first] << ", expected "
           << expected.pixels[first] << "; images in " << out;
}

} // namespace hvr4test
