// The sky and the cloud layers drawn by the OpenGL device under a hidden
// window with the generated textures, compared with reference images
// (HVR4_BLESS=1 writes them into tests/engine/references/; a failed
// comparison writes actual, expected and difference images into the build
// folder's test-output/pixels/).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/cloud_layer.h"
#include "engine/d3d_device.h"
#include "engine/fog.h"
#include "engine/scene.h"
#include "engine/sky.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/image_decoder.h"
#include "platform/main_window.h"
#include "tests/engine/graphics_test_support.h"

namespace
{

namespace fs = std::filesystem;

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 120;
constexpr uint32_t kTolerance = 2;
constexpr float kPi = 3.14159265f;

using Image = std::vector<uint32_t>;

std::string EnvironmentFolder(const char* name)
{
    const char* dir = std::getenv(name);
    return dir != nullptr ? dir : ".";
}

void WritePng(const fs::path& path, const Image& pixels, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png;
    ASSERT_TRUE(platform::EncodePng(pixels.data(), width, height, png));
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// Compares with tests/engine/references/<name>.png (or writes it when
// blessing), colour channels only.
::testing::AssertionResult MatchesReference(const std::string& name, const Image& actual)
{
    const fs::path reference =
        fs::path(EnvironmentFolder("HVR4_SOURCE_DIR")) / "tests" / "engine" / "references" / (name + ".png");
    const char* bless = std::getenv("HVR4_BLESS");
    if (bless != nullptr && std::string(bless) == "1")
    {
        WritePng(reference, actual, kWidth, kHeight);
        return ::testing::AssertionSuccess() << "blessed " << reference;
    }
    std::ifstream in(reference, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::DecodedImage expected;
    if (!platform::DecodeImage(bytes.data(), bytes.size(), expected))
        return ::testing::AssertionFailure()
               << "no reference image " << reference << " (bless with HVR4_BLESS=1)";
    if (expected.width != kWidth || expected.height != kHeight || expected.pixels.size() != actual.size())
        return ::testing::AssertionFailure() << "reference " << reference << " has another size";
    size_t differing = 0;
    size_t first = 0;
    Image difference(actual.size(), 0xFF000000u);
    for (size_t i = 0; i < actual.size(); ++i)
    {
        if (!gfxtest::Near(actual[i] | 0xFF000000u, expected.pixels[i] | 0xFF000000u, kTolerance))
        {
            if (differing == 0)
                first = i;
            ++differing;
            difference[i] = 0xFFFF00FFu;
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    const fs::path out = fs::path(EnvironmentFolder("HVR4_BUILD_DIR")) / "test-output" / "pixels";
    WritePng(out / (name + "-actual.png"), actual, kWidth, kHeight);
    WritePng(out / (name + "-expected.png"), expected.pixels, kWidth, kHeight);
    WritePng(out / (name + "-difference.png"), difference, kWidth, kHeight);
    return ::testing::AssertionFailure()
           << differing << " pixels of " << name << " differ, the first at (" << first % kWidth << ", "
           << first / kWidth << "): actual " << std::hex << actual[first] << ", expected "
           << expected.pixels[first] << "; images in " << out;
}

// The generated sky textures of the build as archive entries; empty when
// they have not been generated.
std::map<std::u16string, CMByteBuffer> GeneratedSkyImages()
{
    std::map<std::u16string, CMByteBuffer> entries;
    const fs::path folder =
        fs::path(EnvironmentFolder("HVR4_BUILD_DIR")) / "data-gen" / "archive" / "Textures";
    std::vector<std::string> names = {"sun.png", "shine.png", "clouds1.png", "clouds2.png", "clouds3.png"};
    for (int phase = 1; phase <= 10; ++phase)
        names.push_back("moon" + std::to_string(phase) + ".png");
    for (const std::string& name : names)
    {
        std::ifstream in(folder / name, std::ios::binary);
        if (!in)
            return {};
        entries[u"Textures\\" + std::u16string(name.begin(), name.end())] =
            CMByteBuffer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return entries;
}

float Radians(float degrees)
{
    return degrees * kPi / 180.0f;
}

class SkyPixelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::map<std::u16string, CMByteBuffer> entries = GeneratedSkyImages();
        ASSERT_FALSE(entries.empty()) << "the sky textures are generated by the target gen_sky";
        m_archive = std::make_unique<gfxtest::ArchiveScope>(entries);
        ASSERT_TRUE(platform::InitVideo());
        m_window = std::make_unique<platform::HiddenGlWindow>();
        ASSERT_TRUE(m_window->Create(kWidth, kHeight));
        device = std::make_unique<CMD3DDevice>();
        device->InitWithDevice(std::make_unique<platform::GlDevice>(*m_window, kWidth, kHeight, 0, false), 22,
                               false, 1280, 960);
        device->BeginRenderThread();
        // Filtering index 0 also sets the models' default mip-map bias,
        // which is process-wide: earlier tests must not change the picture.
        device->SetTextureFiltering(0);
        scene = std::make_unique<CMScene>(device.get());
        scene->SetPerspective(1.0f * 4.0f / 3.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
    }

    void TearDown() override
    {
        clouds.clear();
        sky.reset();
        if (scene)
            scene->SetFog(nullptr);
        fog.reset();
        scene.reset();
        device.reset();
        m_window.reset();
        platform::QuitVideo();
        m_archive.reset();
    }

    // A sky over a hill at 47° N, 11° E (time zone +1), drawn around the
    // camera, with the fog the jump view gives it.
    void MakeSky(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, float turbidity, float snowiness)
    {
        sky =
            std::make_unique<CMSky>(scene.get(), 400.0f, SkyDayNumber(year, month, day, hour, 0, 0.0f, 1.0f),
                                    Radians(47.0f), Radians(11.0f), 0.2f, turbidity, snowiness);
        sky->SetRenderOrder(1);
        sky->SetVisible(true);
        fog = std::make_unique<CMFog>(scene.get(), 0xFF000000u, 0.0f, 0.0f, 0.00009f * sky->GetTurbidity());
        scene->SetFog(fog.get());
    }

    // Looks from `eye` along the dome direction of (zenith, azimuth); the sky
    // and clouds follow the eye and the fog takes the horizon's colour.
    void Look(const CMVector3& eye, float zenith, float azimuth)
    {
        scene->SetLookAt(eye, eye + SkyDomeDirection(zenith, azimuth), CMVector3(0.0f, 1.0f, 0.0f));
        sky->SetTransform(CMMatrix4::Translation(eye));
        for (const auto& layer : clouds)
            layer->SetCenter(eye);
        const CMVector3 c = sky->GetHorizonColor(azimuth);
        const auto channel = [](float v)
        { return static_cast<uint32_t>(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f); };
        fog->SetColor(0xFF000000u | channel(c.x) << 16 | channel(c.y) << 8 | channel(c.z));
    }

    Image Frame()
    {
        platform::GraphicsDevice* gd = device->GetDirect3DDevice();
        CheckDeviceCall(gd->SetViewport(device->GetViewport()));
        CheckDeviceCall(gd->Clear(platform::clear_flags::kTarget | platform::clear_flags::kZBuffer |
                                      platform::clear_flags::kStencil,
                                  0xFFFF00FFu, 1.0f, 0));
        scene->Render();
        Image pixels;
        CheckDeviceCall(gd->ReadBackBuffer(pixels));
        return pixels;
    }

    std::unique_ptr<CMD3DDevice> device;
    std::unique_ptr<CMScene> scene;
    std::unique_ptr<CMSky> sky;
    std::unique_ptr<CMFog> fog;
    std::vector<std::unique_ptr<CMCloudLayer>> clouds;

private:
    std::unique_ptr<gfxtest::ArchiveScope> m_archive;
    std::unique_ptr<platform::HiddenGlWindow> m_window;
};

TEST_F(SkyPixelTest, DaySkyWithTheSun)
{
    // A June afternoon: the camera looks at the horizon below the sun, which
    // stands in the upper part of the picture.
    MakeSky(2011, 6, 1, 17, 2.5f, 0.0f);
    const CMSkyPlace sun = sky->GetModel().GetSunPlace();
    ASSERT_LT(sun.zenith, Radians(70.0f));
    ASSERT_GT(sun.zenith, Radians(50.0f));
    Look(CMVector3(10.0f, 2.0f, -5.0f), sun.zenith + Radians(20.0f), sun.azimuth);
    const Image frame = Frame();
    // Every pixel is sky: no clear colour shows through.
    for (uint32_t pixel : frame)
        ASSERT_NE(pixel & 0xFFFFFFu, 0xFF00FFu);
    EXPECT_TRUE(MatchesReference("sky-day", frame));
}

TEST_F(SkyPixelTest, NightSkyWithMoonAndStars)
{
    // 2011 January 19, 22:00: a full moon in the east-south-east, drawn a
    // little lower than it stands (the bodies sit at zenith / 0.95).
    MakeSky(2011, 1, 19, 22, 2.0f, 1.0f);
    const CMSkyPlace moon = sky->GetModel().GetMoonPlace();
    ASSERT_LT(moon.zenith, Radians(80.0f));
    ASSERT_EQ(sky->GetModel().GetMoonPhaseImage(), 1u);
    Look(CMVector3(0.0f, 0.0f, 0.0f), moon.zenith / 0.95f, moon.azimuth);
    const Image wide = Frame();
    // Stars: points brighter than the night sky, away from the moon.
    size_t stars = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
    {
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            const int dx = static_cast<int>(x) - static_cast<int>(kWidth / 2);
            const int dy = static_cast<int>(y) - static_cast<int>(kHeight / 2);
            if (dx * dx + dy * dy > 10 * 10 && gfxtest::Channel(wide[y * kWidth + x], 8) > 60)
                ++stars;
        }
    }
    EXPECT_GT(stars, 5u);
    EXPECT_TRUE(MatchesReference("sky-night", wide));

    // Closer (a tenth of the angle): the full moon's disc with its glow.
    scene->SetPerspective(0.1f * 4.0f / 3.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
    const Image close = Frame();
    const uint32_t middle = close[(kHeight / 2) * kWidth + kWidth / 2];
    EXPECT_GT(gfxtest::Channel(middle, 8), 150u);
    EXPECT_TRUE(MatchesReference("sky-moon", close));
}

TEST_F(SkyPixelTest, ThreeCloudLayers)
{
    MakeSky(2011, 3, 10, 11, 3.0f, 0.5f);
    const CMVector3 light = sky->GetAverageColor();
    const struct
    {
        const char16_t* image;
        float height;
        uint32_t order;
    } layers[] = {{u"Textures\\clouds1.png", 5000.0f, 2},
                  {u"Textures\\clouds2.png", 2000.0f, 3},
                  {u"Textures\\clouds3.png", 1000.0f, 4}};
    uint32_t number = 1;
    for (const auto& layer : layers)
    {
        auto cloud = std::make_unique<CMCloudLayer>(scene.get(), layer.image, number++, 60000.0f,
                                                    layer.height, 10000.0f);
        cloud->SetColors(0.6f, 0.2f, 0.5f, light.x, light.y, light.z);
        cloud->SetDriftVelocity(3.0f, 0.0f, 1.0f);
        cloud->Drift(100.0f);
        cloud->SetTextureOffset(0.3f * static_cast<float>(number), 0.1f);
        cloud->SetRenderOrder(layer.order);
        cloud->SetVisible(true);
        clouds.push_back(std::move(cloud));
    }
    Look(CMVector3(120.0f, 30.0f, -400.0f), Radians(60.0f), Radians(30.0f));
    const Image frame = Frame();
    for (uint32_t pixel : frame)
        ASSERT_NE(pixel & 0xFFFFFFu, 0xFF00FFu);
    EXPECT_TRUE(MatchesReference("sky-clouds", frame));
}

} // namespace
