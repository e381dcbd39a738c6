// The spectator crowd drawn by the OpenGL device under a hidden window with
// the generated images, compared with reference images (HVR4_BLESS=1 writes
// them into tests/engine/references/; a failed comparison writes actual,
// expected and difference images into the build folder's
// test-output/pixels/).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text_conversion.h"
#include "engine/d3d_device.h"
#include "engine/fog.h"
#include "engine/light.h"
#include "engine/scene.h"
#include "engine/spectator_crowd.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/image_decoder.h"
#include "platform/main_window.h"
#include "tests/engine/graphics_test_support.h"

namespace
{

namespace fs = std::filesystem;

// The 4:3 shape matches the aspect ratio given to SetPerspective. Changing the size makes the
// existing references unusable, as MatchesReference refuses another size.
constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 120;
constexpr uint32_t kSky = 0xFF7FA8D0u;
// Passed to gfxtest::Near as the difference still accepted, so slight rounding differences between
// graphics drivers do not fail a comparison.
constexpr uint32_t kTolerance = 2;

using Image = std::vector<uint32_t>;

std::string EnvironmentFolder(const char* name)
{
    const char* dir = std::getenv(name);
    // Without the variable, paths are relative to the working directory.
    return dir != nullptr ? dir : ".";
}

void WritePng(const fs::path& path, const Image& pixels, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png;
    // The fatal assertion leaves only this function; the caller goes on after it.
    ASSERT_TRUE(platform::EncodePng(pixels.data(), width, height, png));
    // The output folder may not exist on a first run, and ofstream does not create folders.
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
    // Only the exact value 1 blesses. It overwrites the reference and succeeds without comparing,
    // so a blessed run says nothing about whether the picture is right.
    if (bless != nullptr && std::string(bless) == "1")
    {
        WritePng(reference, actual, kWidth, kHeight);
        return ::testing::AssertionSuccess() << "blessed " << reference;
    }
    std::ifstream in(reference, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. A missing file
    // gives no bytes, so the decoding below fails and reports it.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::DecodedImage expected;
    if (!platform::DecodeImage(bytes.data(), bytes.size(), expected))
        return ::testing::AssertionFailure()
               << "no reference image " << reference << " (bless with HVR4_BLESS=1)";
    // Checked before the loop, which indexes both images with the same position.
    if (expected.width != kWidth || expected.height != kHeight || expected.pixels.size() != actual.size())
        return ::testing::AssertionFailure() << "reference " << reference << " has another size";
    size_t differing = 0;
    size_t first = 0;
    // Starts as opaque black; differing pixels are set to magenta, so they stand out in the
    // written image.
    Image difference(actual.size(), 0xFF000000u);
    for (size_t i = 0; i < actual.size(); ++i)
    {
        // Alpha is forced to 255 on both sides, which leaves only the colours to compare.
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
    // The pixel index is turned back into column and row: index 325 at a width of 160 is (5, 2).
    return ::testing::AssertionFailure()
           << differing << " pixels of " << name << " differ, the first at (" << first % kWidth << ", "
           << first / kWidth << "): actual " << std::hex << actual[first] << ", expected "
           << expected.pixels[first] << "; images in " << out;
}

const char kMaterial[] = "<material>\n"
                         "<diffuse r=\"0.8\" g=\"0.8\" b=\"0.8\" a=\"1\"/>\n"
                         "<ambient r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>\n"
                         "<emissive r=\"0\" g=\"0\" b=\"0\" a=\"1\"/>\n"
                         "<specular r=\"0\" g=\"0\" b=\"0\" a=\"1\" p=\"1\"/>\n"
                         "</material>\n";

// The generated crowd images of the build and the material, as archive
// entries. Empty when the images have not been generated.
std::map<std::u16string, CMByteBuffer> GeneratedCrowdImages()
{
    // Two seasons, three parts and 36 numbers make 216 images, with names such as
    // spectator-winter-body-1.png; the other season has no word of its own in the name. The
    // material is entry 217.
    std::map<std::u16string, CMByteBuffer> entries;
    const fs::path folder =
        fs::path(EnvironmentFolder("HVR4_BUILD_DIR")) / "data-gen" / "archive" / "Textures";
    for (const char* season : {"", "winter-"})
    {
        for (const char* part : {"body-", "top-", "bottom-"})
        {
            for (int n = 1; n <= 36; ++n)
            {
                const std::string name =
                    std::string("spectator-") + season + part + std::to_string(n) + ".png";
                std::ifstream in(folder / name, std::ios::binary);
                // One missing image empties the whole result, so SetUp reports an incomplete set
                // instead of a test drawing with gaps.
                if (!in)
                    return {};
                // Widening character by character works because the names are plain ASCII.
                const std::u16string key = u"Textures\\" + std::u16string(name.begin(), name.end());
                entries[key] =
                    CMByteBuffer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            }
        }
    }
    // The minus one leaves out the string's terminating zero, which is not part of the XML.
    entries[u"Materials\\spectator.xml"] = CMByteBuffer(kMaterial, kMaterial + sizeof kMaterial - 1);
    return entries;
}

// Sets up the archive, video, window, device and scene in that order, then the light and fog, as
// the later steps build on the earlier ones. A fatal failure in SetUp skips the test body but
// still runs TearDown.
class SpectatorCrowdPixelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::map<std::u16string, CMByteBuffer> entries = GeneratedCrowdImages();
        ASSERT_FALSE(entries.empty()) << "the spectator images are generated by the target gen_spectators";
        m_archive = std::make_unique<gfxtest::ArchiveScope>(entries);
        ASSERT_TRUE(platform::InitVideo());
        m_window = std::make_unique<platform::HiddenGlWindow>();
        ASSERT_TRUE(m_window->Create(kWidth, kHeight));
        device = std::make_unique<CMD3DDevice>();
        device->InitWithDevice(std::make_unique<platform::GlDevice>(*m_window, kWidth, kHeight, 0, false), 22,
                               false, 1280, 960);
        device->BeginRenderThread();
        scene = std::make_unique<CMScene>(device.get());
        scene->SetPerspective(0.7f * 4.0f / 3.0f, 4.0f / 3.0f, 0.5f, 200.0f);
        // The eye stands at z -9 and looks toward positive z, so the spectator rows at z 0, 3 and
        // 6 lie in front of it, one behind the other.
        scene->SetLookAt(CMVector3(0.0f, 2.2f, -9.0f), CMVector3(0.0f, 1.0f, 0.0f),
                         CMVector3(0.0f, 1.0f, 0.0f));
        sun = std::make_unique<CMLight>(scene.get());
        sun->SetDirection(0.4f, -0.8f, 0.45f);
        sun->SetDiffuse(0.55f, 0.52f, 0.48f);
        sun->SetAmbient(0.45f, 0.47f, 0.52f);
        sun->SetCombined(true);
        sun->Enable(true);
        fog = std::make_unique<CMFog>(scene.get(), 0xFFB0C0D0u, 8.0f, 40.0f, 0.0f);
        scene->SetFog(fog.get());
    }

    void TearDown() override
    {
        // Released in reverse order of creation, because the light, fog and scene were given raw
        // pointers to what they belong to, and the device was built on the window. Resetting an
        // empty pointer does nothing, so this also works after a SetUp that stopped halfway.
        fog.reset();
        sun.reset();
        scene.reset();
        device.reset();
        m_window.reset();
        platform::QuitVideo();
        m_archive.reset();
    }

    // Clears to the sky colour and draws the scene; the back buffer.
    Image Frame()
    {
        platform::GraphicsDevice* gd = device->GetDirect3DDevice();
        CheckDeviceCall(gd->SetViewport(device->GetViewport()));
        CheckDeviceCall(
            gd->Clear(platform::clear_flags::kTarget | platform::clear_flags::kZBuffer, kSky, 1.0f, 0));
        scene->Render();
        Image pixels;
        // Reads the picture straight from the back buffer, without presenting it first.
        CheckDeviceCall(gd->ReadBackBuffer(pixels));
        return pixels;
    }

    // Rows of spectators facing the view point, and measurers on both sides
    // of the middle line facing across it.
    static void Populate(CMSpectatorCrowd& crowd)
    {
        // Adds 18 spectators. Row 0 runs from x -4.0 to 4.0 in steps of 1.6, row 1 is shifted by
        // 0.5 so it does not stand exactly behind row 0, and each row is 0.1 higher and 3 farther
        // back than the one before.
        for (int row = 0; row < 3; ++row)
        {
            for (int i = 0; i < 6; ++i)
            {
                const float x = -4.0f + 1.6f * static_cast<float>(i) + 0.5f * static_cast<float>(row % 2);
                crowd.AddSpectator(x, 0.1f * static_cast<float>(row), 3.0f * static_cast<float>(row));
            }
        }
        // The second of these has the colours of the first with an alpha byte of zero, so the
        // references also cover how that byte is treated.
        crowd.AddSpectatorOfKind1(-2.5f, 0.0f, -2.5f, 0xFFCC2020u, 0xFF202020u);
        crowd.AddSpectatorOfKind1(2.5f, 0.0f, -3.0f, 0x00CC2020u, 0x00202020u);
        crowd.AddSpectatorOfKind1(4.5f, 0.0f, 1.0f, 0xFF20CC20u, 0xFF2020CCu);
    }

    std::unique_ptr<CMD3DDevice> device;
    std::unique_ptr<CMScene> scene;
    std::unique_ptr<CMLight> sun;
    std::unique_ptr<CMFog> fog;

private:
    // Members are destroyed last declared first, so the window would go before the device if
    // TearDown did not reset them explicitly.
    std::unique_ptr<gfxtest::ArchiveScope> m_archive;
    std::unique_ptr<platform::HiddenGlWindow> m_window;
};

TEST_F(SpectatorCrowdPixelTest, SummerCrowdFacingTheViewPoint)
{
    // A local of the test body, so it is gone before TearDown releases the scene it was given.
    CMSpectatorCrowd crowd(scene.get(), true, 0);
    Populate(crowd);
    crowd.SetViewPoint(-3.0f, 1.0f, -12.0f);
    // Called once the spectators are added and the view point is set; the winter test keeps the
    // same order.
    crowd.Build();
    crowd.SetRenderOrder(5);
    crowd.SetVisible(true);
    const Image first = Frame();
    // The second frame discards and refills the buffers: the same picture.
    const Image second = Frame();
    // Compared exactly, without the tolerance: nothing was updated between the two frames, so the
    // same driver must draw the same pixels.
    EXPECT_EQ(first, second);
    EXPECT_TRUE(MatchesReference("crowd-summer", second));
}

TEST_F(SpectatorCrowdPixelTest, WinterCrowdTurnedAwayAfterSwaying)
{
    CMSpectatorCrowd crowd(scene.get(), false, 0);
    Populate(crowd);
    // The view point beyond the crowd: the spectators turn their backs.
    crowd.SetViewPoint(2.0f, 1.0f, 30.0f);
    crowd.Build();
    // 3000 steps of 1/150 s are 20 s of swaying. The step is fixed and not taken from a clock, so
    // the speed of the machine does not change the picture.
    for (int step = 0; step < 3000; ++step)
        crowd.Update(1.0f / 150.0f);
    crowd.SetVisible(true);
    EXPECT_TRUE(MatchesReference("crowd-winter", Frame()));
}

} // namespace
