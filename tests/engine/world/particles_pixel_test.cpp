// Pixel tests of the ambient particle and cloth objects on the OpenGL device:
// snowfall round the camera, rain streaks behind a moving camera, a landing
// splash over a ski trail, and a cloth flag waving on its pole, drawn through
// CMScene on a small hidden window, read back and compared with
// tests/engine/references/particles-<name>.png (tolerance 2 per channel).
// The particle patterns come from a pinned clock seed. HVR4_BLESS=1 writes
// the references instead; a failed comparison writes the actual, expected and
// difference images into the build folder (test-output/pixels/).
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/scene.h"
#include "engine/sprites/sprite_renderer.h"
#include "engine/world/cloth_flag.h"
#include "engine/world/flag_pole.h"
#include "engine/world/precipitation.h"
#include "engine/world/splash.h"
#include "engine/world/trails.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/main_window.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/pixel_test_support.h"
#include "tests/engine/world/world_test_support.h"
#include "tests/support/reference_image.h"
#include "tests/support/text_bytes.h"

namespace
{

using gfxtest::kBackground;
using gfxtest::kTolerance;
using hvr4test::Bytes;
using worldtest::kHeight;
using worldtest::kStep;
using worldtest::kWidth;

using Image = std::vector<uint32_t>;

// Compares with tests/engine/references/particles-<name>.png, or writes it
// when blessing.
::testing::AssertionResult MatchesParticlesReference(const std::string& name, const Image& actual)
{
    // The prefix keeps these images apart from other references in the same folder.
    return hvr4test::MatchesReferenceImage("tests/engine/references", "particles-" + name, actual, kWidth,
                                           kHeight, kTolerance);
}

// A soft white disc in the lower middle of a square, where the particle
// triangles place their flake.
std::vector<uint32_t> Flake(uint32_t size)
{
    std::vector<uint32_t> pixels(size * size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
        {
            // Half a pixel is added to sample at pixel centres. The disc is centred at (0.5, 0.67)
            // because the triangles' texture corners (0, 1), (0.5, 0) and (1, 1) have their
            // centroid at v = 2/3.
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 0.5f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 0.67f;
            const float r = std::sqrt(dx * dx + dy * dy) / 0.3f;
            // Alpha falls linearly from the centre to zero at a radius of 0.3. For size 16, pixel
            // (8, 10) has r = 0.114 and gets 225. The clamp matters: converting a negative float
            // to an unsigned integer is undefined.
            const auto alpha = static_cast<uint32_t>(std::max(0.0f, 1.0f - r) * 255.0f);
            // The colour stays white where alpha is 0, so filtering across the rim does not blend
            // in a dark colour.
            pixels[y * size + x] = alpha << 24 | 0xFFFFFFu;
        }
    return pixels;
}

// Three horizontal bands, for the flag.
std::vector<uint32_t> Bands(uint32_t width, uint32_t height)
{
    std::vector<uint32_t> pixels(width * height);
    // Integer division makes the bands uneven: a height of 8 gives rows 0-1, 2-4 and 5-7.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            pixels[y * width + x] = y < height / 3       ? 0xFFD02030u
                                    : y < 2 * height / 3 ? 0xFFF8F8F8u
                                                         : 0xFF2040C0u;
    return pixels;
}

// A track profile across u: solid walls at the sides, lighter between.
std::vector<uint32_t> Track(uint32_t width)
{
    std::vector<uint32_t> pixels(width * 2);
    for (uint32_t x = 0; x < width; ++x)
    {
        // For a width of 16, columns 0-3 and 12-15 are opaque and columns 4-11 have alpha 0x90.
        const uint32_t alpha = (x < width / 4 || x >= 3 * width / 4) ? 0xFF : 0x90;
        pixels[x] = pixels[width + x] = alpha << 24 | 0xFFFFFFu;
    }
    return pixels;
}

CMByteBuffer WhiteMaterialFile(float emissive)
{
    const std::string e = std::to_string(emissive);
    // The file starts with a UTF-8 byte order mark. The "<" right behind it ends the last hex
    // escape, which would otherwise swallow any hex digit that followed.
    return Bytes("\xEF\xBB\xBF<material><diffuse r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>"
                 "<ambient r=\"1\" g=\"1\" b=\"1\" a=\"1\"/><emissive r=\"" +
                 e + "\" g=\"" + e + "\" b=\"" + e + "\" a=\"1\"/></material>");
}

std::map<std::u16string, CMByteBuffer> ParticleArchiveEntries()
{
    std::map<std::u16string, CMByteBuffer> entries;
    entries[u"Textures\\precipitation.png"] = gfxtest::Png(16, 16, Flake(16));
    entries[u"Textures\\splash.png"] = gfxtest::Png(16, 16, Flake(16));
    entries[u"Textures\\trail.png"] = gfxtest::Png(16, 2, Track(16));
    entries[u"Textures\\flag-test.png"] = gfxtest::Png(16, 8, Bands(16, 8));
    entries[u"Textures\\pole.png"] = gfxtest::Png(2, 2, std::vector<uint32_t>(4, 0xFFC8C8C8u));
    // The splash scene has no light, so its material brings an emissive part of its own. The
    // flag's has none and depends on the sun set up in its test.
    entries[u"Materials\\splash-winter.xml"] = WhiteMaterialFile(0.8f);
    entries[u"Materials\\flag.xml"] = WhiteMaterialFile(0.0f);
    return entries;
}

// Builds a real OpenGL device on a hidden window for each test. The tests place their objects in
// the scene, call Draw and compare the returned pixels. A fatal failure in SetUp skips the test
// body but still runs TearDown, which copes with members that were not created yet because
// resetting an empty pointer does nothing.
class ParticlesPixelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Pinned before a test creates its particles, so that their random pattern matches the
        // stored references.
        SetClockSeedSourceForTesting(CMClockSeedReadings{1700000000u, 2121u});
        ASSERT_TRUE(platform::InitVideo());
        m_window = std::make_unique<platform::HiddenGlWindow>();
        ASSERT_TRUE(m_window->Create(kWidth, kHeight));
        device = std::make_unique<CMRenderDevice>();
        // The device is given a reference to the window, which therefore has to exist first and be
        // destroyed later.
        device->InitWithDevice(std::make_unique<platform::GlDevice>(*m_window, kWidth, kHeight, 0, false), 22,
                               false, 1280, 960);
        device->BeginRenderThread();
        archive = std::make_unique<gfxtest::ArchiveScope>(ParticleArchiveEntries());
        scene.reset(device->GetSpriteRenderer()->CreateScene());
        const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
        scene->SetPerspective(0.9f * aspect, aspect, 0.1f, 60.0f);
    }

    void TearDown() override
    {
        // The order is the reverse of the dependencies: the scene was created through the device,
        // and the device uses the window. The window goes before the video system is shut down.
        scene.reset();
        device.reset();
        archive.reset();
        m_window.reset();
        platform::QuitVideo();
        // An empty source lifts the pin, so later tests in the same process are not seeded by it.
        SetClockSeedSourceForTesting(std::nullopt);
    }

    Image Draw(uint32_t background = kBackground)
    {
        platform::GraphicsDevice* gd = device->GetGraphicsDevice();
        CheckDeviceCall(gd->SetViewport(device->GetViewport()));
        // Colour, depth and stencil are all cleared, so nothing of an earlier frame can influence
        // the next one. The repeated draw in the snowfall test relies on that.
        CheckDeviceCall(gd->Clear(platform::clear_flags::kTarget | platform::clear_flags::kZBuffer |
                                      platform::clear_flags::kStencil,
                                  background, 1.0f, 0));
        scene->Render();
        Image pixels;
        CheckDeviceCall(gd->ReadBackBuffer(pixels));
        return pixels;
    }

    static size_t CountChanged(const Image& image, uint32_t background = kBackground)
    {
        // Alpha is forced to 0xFF in the pixel before comparing, so the alpha read back does not
        // count. The background must be passed with alpha 0xFF as well, or every pixel would count
        // as changed.
        size_t changed = 0;
        for (uint32_t pixel : image)
            changed += (pixel | 0xFF000000u) != background ? 1 : 0;
        return changed;
    }

    std::unique_ptr<CMRenderDevice> device;
    std::unique_ptr<gfxtest::ArchiveScope> archive;
    std::unique_ptr<CMScene> scene;

private:
    // Being declared last, this member would be destroyed first by default, while the device still
    // refers to it. TearDown therefore resets the members by hand.
    std::unique_ptr<platform::HiddenGlWindow> m_window;
};

} // namespace

TEST_F(ParticlesPixelTest, Snowfall)
{
    scene->SetLookAt(CMVector3(3, 2, 1), CMVector3(3, 1.5f, 6), CMVector3(0, 1, 0));
    CMPrecipitation snow(scene.get(), 3000, u"Textures\\precipitation.png");
    snow.SetVisible(true);
    snow.Advance(1.3f, CMVector3(0.4f, 0.0f, 0.2f), 1.0f);
    const Image image = Draw();
    EXPECT_TRUE(MatchesParticlesReference("snow", image));
    // The reference alone would not notice a blank frame once such a frame had been blessed; the
    // pixel count does.
    EXPECT_GT(CountChanged(image), 200u);
    // Drawn a second time unchanged, the frame is the same.
    EXPECT_EQ(Draw(), image);
}

TEST_F(ParticlesPixelTest, RainStreaksBehindAMovingCamera)
{
    scene->SetLookAt(CMVector3(0, 0, 0), CMVector3(0, 0, 5), CMVector3(0, 1, 0));
    CMPrecipitation rain(scene.get(), 2000, u"Textures\\precipitation.png");
    rain.SetRain(true);
    rain.SetVisible(true);
    rain.Advance(0.7f, CMVector3(1.0f, 0.0f, 0.0f), 2.0f);
    // The camera itself stays at the origin. Its motion is handed over as a vector, so the streaks
    // lean while the view stays fixed.
    rain.SetViewMotion(CMVector3(0.03f, 0.0f, 0.0f));
    const Image image = Draw(0xFF000000u);
    EXPECT_TRUE(MatchesParticlesReference("rain", image));
    // The background given here must be the one passed to Draw, or untouched pixels would count
    // too.
    EXPECT_GT(CountChanged(image, 0xFF000000u), 200u);
}

TEST_F(ParticlesPixelTest, SplashOverASkiTrail)
{
    scene->SetLookAt(CMVector3(-3, 2.5f, -1), CMVector3(2, 0, 0), CMVector3(0, 1, 0));
    CMTrails trail(scene.get(), 5, 60.0f, 200.0f, 50.0f, 150.0f, 0x555555u, 0x555555u);
    trail.SetRenderOrder(3);
    trail.SetVisible(true);
    const CMVector3 velocity(20.0f, 0.0f, 0.0f);
    for (uint32_t step = 0; step < 40; ++step)
    {
        // At 20 units a second and 150 steps a second, x advances 0.133 a step, from -1 to 4.2
        // after 40 steps.
        const float x = static_cast<float>(step) * 20.0f / 150.0f - 1.0f;
        const float z = 0.3f * std::sin(x);
        // One round per step: reset with the velocity, report the contacts, accumulate, then
        // update. The two contacts lie 0.24 apart across the path, which winds gently with the
        // sine.
        trail.Reset(velocity);
        trail.TrackContact(CMVector3(x, 0.0f, z - 0.12f));
        trail.TrackContact(CMVector3(x, 0.0f, z + 0.12f));
        trail.Accumulate(1000.0f);
        trail.Update();
    }
    CMSplash splash(scene.get(), u"Textures\\splash.png", u"Materials\\splash-winter.xml", 50);
    splash.SetRenderOrder(8);
    splash.SetVisible(true);
    // Emitting and updating alternate, so the particles differ in age: the first has moved for 12
    // updates, 0.24 seconds, and the last for one. The upward speed grows from 2 to 5.3 over the
    // loop.
    for (int i = 0; i < 12; ++i)
    {
        const float a = static_cast<float>(i);
        splash.Emit(CMVector3(3.0f + 0.05f * a, 0.0f, 0.1f * std::sin(a)), CMVector3(0, 1, 0),
                    CMVector3(6.0f, 2.0f + 0.3f * a, std::cos(a)), 0.4f);
        splash.Update(0.02f, CMVector3(1.0f, 0.0f, 0.0f));
    }
    // Over a snow-grey ground colour.
    const Image image = Draw(0xFF9098A8u);
    EXPECT_TRUE(MatchesParticlesReference("splash-trail", image));
    EXPECT_GT(CountChanged(image, 0xFF9098A8u), 300u);
}

TEST_F(ParticlesPixelTest, ClothFlagOnItsPole)
{
    scene->SetLookAt(CMVector3(0.9f, 2.4f, -3.2f), CMVector3(0.6f, 2.3f, 0), CMVector3(0, 1, 0));
    const CMMatrix4 foot = CMMatrix4::Translation(0.0f, 0.0f, 0.0f);
    CMClothFlag flag(3.0f, 1.5f, 1.0f, 0.15f * 1.5f, foot);
    flag.Reset(kStep, 150, 5.0f, 0.0f, 1.5f);
    // These steps keep the wind values given to Reset, so the flag goes on waving in a steady
    // wind.
    for (int i = 0; i < 40; ++i)
        flag.Step(kStep, 5.0f, 0.0f, 1.5f);
    // Called after the last step, so that the joints used for drawing show the final state of the
    // cloth.
    flag.UpdateMesh(0.0f);
    // Grid size and pole height have to agree with the cloth flag: the vertices find their joints
    // by index. The pole borrows the flag's material because the archive holds no other one for
    // it.
    CMResourceRef<CMFlagPole> model(new CMFlagPole(
        u"Textures\\flag-test.png", u"Materials\\flag.xml", flag.GetColumnCount(), flag.GetRowCount(),
        u"Textures\\pole.png", u"Materials\\flag.xml", 0xFFFFFFFFu, 3.0f, 0.05f, 0.03f));
    CMMeshObject mesh(scene.get());
    // The mesh works with the skeleton owned by the flag, which is declared earlier and so
    // outlives it.
    mesh.AddModel(model.Get(), flag.GetSkeleton(), &foot, CMVector3());
    mesh.Build(false, false);
    mesh.SetVisible(true);
    CMLight sun(scene.get());
    sun.SetType(platform::LightType::Directional);
    // The z part points the way the camera looks, from -3.2 towards 0, so the light falls on the
    // side of the cloth that is seen.
    sun.SetDirection(0.4f, -0.5f, 1.0f);
    sun.SetDiffuse(0.8f, 0.8f, 0.75f);
    sun.SetAmbient(0.35f, 0.35f, 0.4f);
    sun.Enable(true);
    const Image image = Draw();
    EXPECT_TRUE(MatchesParticlesReference("flag", image));
    EXPECT_GT(CountChanged(image), 500u);
}
