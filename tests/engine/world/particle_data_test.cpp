// The generated particle textures and nation flags as the game finds them in
// the build's data-gen folder: one flag texture and one flag sprite for every
// code of the country table, named as the flag classes ask for them.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/world/flag_texture.h"
#include "platform/image_decoder.h"
#include "tests/engine/data_folder.h"
#include "tests/support/temp_folder.h"

namespace
{

namespace fs = std::filesystem;

using datatest::Folder;

fs::path GeneratedEntry(const std::u16string& name)
{
    std::string relative = hvr4test::U8(name);
    for (char& c : relative)
    {
        if (c == '\\')
            c = '/';
    }
    return Folder("HVR4_BUILD_DIR", "data-gen/archive") / relative;
}

// Decodes an entry; its size through the arguments.
bool LoadImage(const std::u16string& name, uint32_t& width, uint32_t& height,
               std::vector<uint32_t>* pixels = nullptr)
{
    std::ifstream in(GeneratedEntry(name), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::DecodedImage image;
    if (!platform::DecodeImage(bytes.data(), bytes.size(), image))
        return false;
    width = image.width;
    height = image.height;
    if (pixels != nullptr)
        *pixels = image.pixels;
    return true;
}

bool PowerOfTwo(uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

std::vector<std::u16string> CountryCodes()
{
    std::ifstream in(Folder("HVR4_SOURCE_DIR", "data/archive/Language/countries.xml"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::regex id("id=\"CC-([A-Za-z]+)\"");
    std::vector<std::u16string> codes;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), id); it != std::sregex_iterator(); ++it)
        codes.push_back(hvr4test::U16((*it)[1].str()));
    return codes;
}

} // namespace

TEST(ParticleData, ParticleTexturesAreSmallPowerOfTwoImages)
{
    for (const char16_t* name :
         {u"Textures\\precipitation.png", u"Textures\\splash.png", u"Textures\\trail.png"})
    {
        SCOPED_TRACE(hvr4test::U8(name));
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(LoadImage(name, width, height, &pixels));
        EXPECT_TRUE(PowerOfTwo(width) && PowerOfTwo(height));
        EXPECT_LE(width * height, 64u * 64u);
        // Transparent at the corners, where the triangles' coordinates leave
        // the shape (the trail at its rims).
        EXPECT_EQ(pixels[0] >> 24, 0u);
        EXPECT_EQ(pixels[width - 1] >> 24, 0u);
    }
}

TEST(ParticleData, EveryNationHasAFlagTextureAndASprite)
{
    const std::vector<std::u16string> codes = CountryCodes();
    ASSERT_GT(codes.size(), 200u);
    std::set<std::u16string> files;
    for (const std::u16string& code : codes)
    {
        SCOPED_TRACE(hvr4test::U8(code));
        const std::u16string texture = CMFlagTexture::GetTextureFile(code);
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(LoadImage(texture, width, height, &pixels)) << hvr4test::U8(texture);
        EXPECT_TRUE(PowerOfTwo(width) && PowerOfTwo(height));
        EXPECT_EQ(width, 2 * height);
        // The pole side is cloth.
        EXPECT_EQ(pixels[height / 2 * width] >> 24, 0xFFu);
        files.insert(texture);
        ASSERT_TRUE(LoadImage(u"Sprites\\flag-" + LowerCaseNationCode(code) + u".png", width, height));
        // The flag sprites sample texels (0, 0) - (63, 63).
        EXPECT_EQ(width, 64u);
        EXPECT_EQ(height, 64u);
    }
    EXPECT_EQ(files.size(), codes.size());
    EXPECT_EQ(files.count(u"Textures\\flag-sui.png"), 1u);
    EXPECT_EQ(files.count(u"Textures\\flag-nep.png"), 1u);
    EXPECT_EQ(files.count(u"Textures\\flag-aut2.png"), 1u);
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_TRUE(LoadImage(u"Textures\\no-flag.png", width, height));
}

TEST(ParticleData, FlagDesignsDifferBetweenNations)
{
    std::set<std::vector<uint32_t>> designs;
    const std::vector<std::u16string> codes = CountryCodes();
    for (const std::u16string& code : codes)
    {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(LoadImage(CMFlagTexture::GetTextureFile(code), width, height, &pixels));
        designs.insert(pixels);
    }
    // A few codes may draw the same layout and colours; most must not.
    EXPECT_GT(designs.size(), codes.size() * 9 / 10);
}
