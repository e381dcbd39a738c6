// The hill scenery drawn by the OpenGL device under a hidden window, with
// the program folder's archive and the game's light maps, compared with
// reference images (HVR4_BLESS=1 writes them into tests/frontend/references/;
// a failed comparison writes actual, expected and difference images into the
// build folder's test-output/pixels/).
//
// Each built-in hill's inrun from its "startgate" camera: a winter day, a
// winter night with the lights on, a summer day (the models alone, 320 x
// 240); and each hill from its four cameras with sky, clouds, terrain and
// both models, a summer day and a winter night (640 x 480).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/model_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/skeleton.h"
#include "engine/sprites/bitmap_font.h"
#include "engine/world/cloth_flag.h"
#include "frontend/light_maps.h"
#include "hill/scenery/hill_blend_model.h"
#include "hill/scenery/hill_model.h"
#include "hill/scenery/placement_grid.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/main_window.h"
#include "tests/frontend/hill_scene_support.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/reference_image.h"

namespace
{

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
constexpr uint32_t kSmallWidth = 320;
constexpr uint32_t kSmallHeight = 240;
constexpr uint32_t kTolerance = 6;

using Image = std::vector<uint32_t>;

// The weather of a picture.
struct Conditions
{
    const char* name;
    float snowiness;
    bool night;
};

// The daylight the single-model pictures are lit with.
void LightLikeTheDay(CMLight& sun)
{
    sun.SetType(platform::LightType::Directional);
    sun.SetDirection(0.4f, -0.8f, 0.3f);
    sun.SetDiffuse(0.85f, 0.85f, 0.8f);
    sun.SetAmbient(0.5f, 0.5f, 0.6f);
    sun.Enable(true);
}

class HillScenePixelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::make_unique<hvr4test::ProgramFolder>();
        m_archive = std::make_unique<hvr4test::ProgramArchive>(*m_folder);
        ASSERT_TRUE(platform::InitVideo());
        m_window = std::make_unique<platform::HiddenGlWindow>();
        ASSERT_TRUE(m_window->Create(kWidth, kHeight));
        m_device = std::make_unique<CMRenderDevice>();
        m_device->InitWithDevice(std::make_unique<platform::GlDevice>(*m_window, kWidth, kHeight, 0, false),
                                 22, false, 1280, 960);
        m_device->BeginRenderThread();
        m_device->SetTextureFiltering(0);
        m_lightMaps = std::make_unique<CMLightMaps>(*m_device);
        m_font = CMResourceRef<CMBitmapFont>(new CMBitmapFont(m_device.get(), u"Fonts\\hill.xml"));
    }

    void TearDown() override
    {
        m_font.Release();
        m_lightMaps.reset();
        if (m_device)
            m_device->EndRenderThread();
        m_device.reset();
        m_window.reset();
        platform::QuitVideo();
        m_archive.reset();
        m_folder.reset();
    }

    // Both models of the hill drawn from `eye` towards `target` under a sun
    // (or, at night, a dim moon) with the sky's colour behind.
    // The frame of the scene, read back.
    Image Frame(CMScene& scene, uint32_t clearColour)
    {
        platform::GraphicsDevice* gd = m_device->GetGraphicsDevice();
        CheckDeviceCall(gd->SetViewport(m_device->GetViewport()));
        CheckDeviceCall(gd->Clear(platform::clear_flags::kTarget | platform::clear_flags::kZBuffer |
                                      platform::clear_flags::kStencil,
                                  clearColour, 1.0f, 0));
        scene.Render();
        Image pixels;
        CheckDeviceCall(gd->ReadBackBuffer(pixels));
        return pixels;
    }

    // The models alone in the upper left quarter of the window's size.
    Image Draw(CMHill& hill, const Conditions& conditions, const CMVector3& eye, const CMVector3& target)
    {
        CMScene scene(m_device.get());
        scene.SetPerspective(1.0f, 4.0f / 3.0f, 0.5f, 2000.0f);
        scene.SetLookAt(eye, target, CMVector3(0.0f, 1.0f, 0.0f));
        CMLight sun(&scene);
        sun.SetType(platform::LightType::Directional);
        sun.SetDirection(0.4f, -0.8f, -0.3f);
        const float level = conditions.night ? 0.25f : 0.85f;
        sun.SetDiffuse(level, level, level * 0.95f);
        sun.SetAmbient(level * 0.6f, level * 0.6f, level * 0.7f);
        sun.Enable(true);

        CMPlacementGrid grid;
        CMResourceRef<CMHillModel> model(new CMHillModel(hill, m_font.Get(), grid, conditions.snowiness));
        CMResourceRef<CMHillBlendModel> blend(
            new CMHillBlendModel(hill, conditions.snowiness, conditions.night));
        CMMeshObject opaque(&scene);
        opaque.AddModel(model.Get(), nullptr, nullptr, CMVector3());
        opaque.Build(false, false);
        opaque.SetRenderOrder(5);
        opaque.SetVisible(true);
        CMMeshObject blended(&scene);
        blended.AddModel(blend.Get(), nullptr, nullptr, CMVector3());
        blended.Build(false, false);
        blended.SetRenderOrder(6);
        blended.SetVisible(true);

        return Half(Frame(scene, conditions.night ? 0xFF0A1020u : 0xFF8CB4E0u));
    }

    // Every other pixel of every other row: the small pictures.
    static Image Half(const Image& full)
    {
        Image half(kSmallWidth * kSmallHeight);
        for (uint32_t y = 0; y < kSmallHeight; ++y)
        {
            for (uint32_t x = 0; x < kSmallWidth; ++x)
                half[y * kSmallWidth + x] = full[(2 * y) * kWidth + 2 * x];
        }
        return half;
    }

    std::unique_ptr<hvr4test::ProgramFolder> m_folder;
    std::unique_ptr<hvr4test::ProgramArchive> m_archive;
    std::unique_ptr<platform::HiddenGlWindow> m_window;
    std::unique_ptr<CMRenderDevice> m_device;
    std::unique_ptr<CMLightMaps> m_lightMaps;
    CMResourceRef<CMBitmapFont> m_font;
};

std::string Lower(const std::u16string& name)
{
    std::string text;
    for (char16_t c : name)
        text += static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
    return text;
}

} // namespace

TEST_F(HillScenePixelTest, InrunFromTheStartGateCamera)
{
    const Conditions conditions[] = {
        {"winter-day", 0.8f, false}, {"winter-night", 0.8f, true}, {"summer-day", 0.0f, false}};
    for (const char16_t* name : hvr4test::kBuiltinHillNames)
    {
        CMHill& hill = hvr4test::SharedBuiltinHill(name);
        const CMHillCamera* camera = hill.GetCamera(u"startgate");
        ASSERT_NE(camera, nullptr);
        // The camera stands beside the start; where the file's height (over
        // the terrain) leaves it below the inrun, it is lifted to 2.5 m over
        // the inrun there, so that the picture shows the track. It looks at
        // the default gate.
        CMVector3 eye = camera->GetPosition();
        eye.y = std::fmax(eye.y, hill.GetInrunProfile()->GetY(eye.x) + 2.5f);
        const CMVector3 target =
            hill.GetGatePosition(static_cast<int32_t>(hill.GetStartGate().GetDefaultGate())) +
            CMVector3(4.0f, -1.0f, 0.0f);
        for (const Conditions& c : conditions)
        {
            const std::string image = "inrun-" + Lower(name).substr(0, Lower(name).find('-')) + "-" + c.name;
            SCOPED_TRACE(image);
            EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/frontend/references", image,
                                                        Draw(hill, c, eye, target), kSmallWidth, kSmallHeight,
                                                        kTolerance));
        }
    }
}

TEST_F(HillScenePixelTest, EachCameraWithSkyTerrainAndModels)
{
    const hillscene::Conditions conditions[] = {{"summer-day", 0.0f, false}, {"winter-night", 0.8f, true}};
    for (const char16_t* name : hvr4test::kBuiltinHillNames)
    {
        CMHill& hill = hvr4test::SharedBuiltinHill(name);
        const std::string place = Lower(name).substr(0, Lower(name).find('-'));
        for (const hillscene::Conditions& c : conditions)
        {
            CMScene scene(m_device.get());
            scene.SetPerspective(1.0f, 4.0f / 3.0f, 1.0f, 3000.0f);
            hillscene::HillScene view(scene, hill, c, m_font.Get());
            for (const char16_t* camera : {u"judge", u"audience", u"startgate", u"takeoff"})
            {
                CMVector3 eye;
                CMVector3 target;
                hillscene::CameraView(hill, camera, eye, target);
                view.Look(eye, target);
                const std::string image = "scene-" + place + "-" + Lower(camera) + "-" + c.name;
                SCOPED_TRACE(image);
                EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/frontend/references", image,
                                                            Frame(scene, 0xFF000000u), kWidth, kHeight,
                                                            kTolerance));
            }
        }
    }
}

// At full snowiness the ground around the landing hill is snow: no pixel
// below the horizon shows the summer ground's grass or earth.
TEST_F(HillScenePixelTest, AtFullSnowinessTheLandingGroundIsWhite)
{
    CMHill& hill = hvr4test::SharedBuiltinHill(u"Lindvika-HS104-NOR");
    {
        // An earlier scene of the same hill in summer, as an earlier event
        // of the same session leaves it.
        CMScene summerScene(m_device.get());
        summerScene.SetPerspective(1.0f, 4.0f / 3.0f, 1.0f, 3000.0f);
        hillscene::HillScene summer(summerScene, hill, {"summer", 0.0f, false}, m_font.Get());
        CMVector3 eye;
        CMVector3 target;
        hillscene::CameraView(hill, u"judge", eye, target);
        summer.Look(eye, target);
        Frame(summerScene, 0xFF000000u);
    }
    const hillscene::Conditions full = {"full-snow", 1.0f, false};
    CMScene scene(m_device.get());
    scene.SetPerspective(1.0f, 4.0f / 3.0f, 1.0f, 3000.0f);
    hillscene::HillScene view(scene, hill, full, m_font.Get());
    for (const char16_t* camera : {u"judge", u"audience"})
    {
        SCOPED_TRACE(Lower(camera));
        CMVector3 eye;
        CMVector3 target;
        hillscene::CameraView(hill, camera, eye, target);
        view.Look(eye, target);
        const Image frame = Frame(scene, 0xFF000000u);
        uint32_t coloured = 0;
        uint32_t counted = 0;
        for (uint32_t y = kHeight * 3 / 4; y < kHeight; ++y)
        {
            for (uint32_t x = 0; x < kWidth; ++x)
            {
                const uint32_t pixel = frame[y * kWidth + x];
                const int r = static_cast<int>((pixel >> 16) & 0xFFu);
                const int g = static_cast<int>((pixel >> 8) & 0xFFu);
                const int b = static_cast<int>(pixel & 0xFFu);
                ++counted;
                // Grass is greener than it is blue, earth redder than blue.
                if (g > b + 24 || r > b + 24)
                    ++coloured;
            }
        }
        EXPECT_LT(coloured, counted / 50) << coloured << " of " << counted;
        if (coloured >= counted / 50)
        {
            const std::filesystem::path picture = std::filesystem::path("test-output") / "pixels" /
                                                  ("full-snow-lindvika-" + Lower(camera) + ".png");
            hvr4test::WritePngImage(picture, frame, kWidth, kHeight);
            ADD_FAILURE() << "the picture is " << picture;
        }
    }
}

// The near trees hang on sway skeletons, so the scene lights them itself
// from their material, not from their vertex colours: a summer spruce must
// still come out green and a winter one white.
TEST_F(HillScenePixelTest, SwayingNearTreesHaveTheirSeasonsColour)
{
    const struct
    {
        const char16_t* model;
        bool winter;
    } cases[] = {{u"3DModels\\tree-summer.xml", false}, {u"3DModels\\tree-winter.xml", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.model));
        const bool failedBefore = HasFailure();
        CMScene scene(m_device.get());
        scene.SetPerspective(1.0f, 4.0f / 3.0f, 0.5f, 100.0f);
        scene.SetLookAt(CMVector3(0.0f, 5.0f, -12.0f), CMVector3(0.0f, 5.0f, 0.0f),
                        CMVector3(0.0f, 1.0f, 0.0f));
        CMLight sun(&scene);
        LightLikeTheDay(sun);
        CMCountedPtr<CMSkeleton> sway(new CMSkeleton);
        sway->AddJoint(u"top")->BlendToward(CMMatrix4::Identity(), 0.0f);
        sway->AddJoint(u"bottom")->BlendToward(CMMatrix4::Identity(), 0.0f);
        const CMResourceRef<CMModel> tree(m_device->GetModelCache()->GetModel(c.model));
        const CMMatrix4 placement = CMMatrix4::Scaling(8.0f, 10.0f, 8.0f);
        CMMeshObject mesh(&scene);
        mesh.AddModel(tree.Get(), sway.Get(), &placement, CMVector3(0.0f, 1.0f, 0.0f));
        mesh.Build(false, false);
        mesh.SetRenderOrder(6);
        mesh.SetVisible(true);
        const Image frame = Frame(scene, 0xFF000000u);

        // The crown's lower tier across the middle of the picture.
        uint64_t sum[3] = {0, 0, 0};
        uint32_t counted = 0;
        for (uint32_t y = kHeight / 2 - 20; y < kHeight / 2 + 20; ++y)
        {
            for (uint32_t x = kWidth / 2 - 60; x < kWidth / 2 + 60; ++x)
            {
                const uint32_t pixel = frame[y * kWidth + x];
                if ((pixel & 0xFFFFFFu) == 0)
                    continue;
                sum[0] += (pixel >> 16) & 0xFFu;
                sum[1] += (pixel >> 8) & 0xFFu;
                sum[2] += pixel & 0xFFu;
                ++counted;
            }
        }
        ASSERT_GT(counted, 1000u);
        const uint64_t r = sum[0] / counted;
        const uint64_t g = sum[1] / counted;
        const uint64_t b = sum[2] / counted;
        if (c.winter)
        {
            EXPECT_GT(std::min({r, g, b}), 140u) << r << " " << g << " " << b;
        }
        else
        {
            EXPECT_GT(g, r + 20) << r << " " << g << " " << b;
            EXPECT_GT(g, b + 20) << r << " " << g << " " << b;
            EXPECT_LT(std::max({r, g, b}), 140u) << r << " " << g << " " << b;
        }
        if (HasFailure() && !failedBefore)
        {
            const std::filesystem::path picture = std::filesystem::path("test-output") / "pixels" /
                                                  (std::string(c.winter ? "winter" : "summer") + "-tree.png");
            hvr4test::WritePngImage(picture, frame, kWidth, kHeight);
            ADD_FAILURE() << "the picture is " << picture;
        }
    }
}

// The wind flags' ribbons hang on cloth strips, so the scene lights them
// from their material as it does the near trees: drawn on its strip as the
// jump view draws it, a ribbon still shows red and white. Each vertex sits on
// its particle, so in still air the ribbon hangs as the 0.05 x 0.4 strip does,
// from its top down.
TEST_F(HillScenePixelTest, WindFlagRibbonShowsRedAndWhiteStripes)
{
    CMScene scene(m_device.get());
    scene.SetPerspective(1.0f, 4.0f / 3.0f, 0.5f, 100.0f);
    scene.SetLookAt(CMVector3(0.0f, 4.8f, -1.5f), CMVector3(0.0f, 4.8f, 0.0f), CMVector3(0.0f, 1.0f, 0.0f));
    CMLight sun(&scene);
    LightLikeTheDay(sun);
    // The pole's metal, as a built-in hill's wind flags name it.
    const CMResourceRef<CMTexture> poleTexture(m_device->GetTextureCache()->GetNamedTexture(u"%windpole"));
    poleTexture->LoadFile(u"Textures\\metal.png", 3, 0);
    const CMResourceRef<CMMaterial> poleMaterial(m_device->GetMaterialCache()->CreateMaterial(u"%windpole"));
    poleMaterial->Load(u"Materials\\metal.xml");
    poleMaterial->Modulate(0xFFCCCCCCu);
    // One ribbon settled in still air on its strip.
    const CMMatrix4 place = CMMatrix4::Translation(0.0f, 5.0f, 0.0f);
    CMCountedPtr<CMClothStrip> strip(new CMClothStrip(place));
    strip->Reset(0.01f, 150, 0.0f, 0.0f, 0.0f);
    strip->UpdateMesh(1.0f);
    const CMResourceRef<CMModel> flag(m_device->GetModelCache()->GetModel(u"3DModels\\windflag.xml"));
    CMMeshObject mesh(&scene);
    mesh.AddModel(flag.Get(), strip->GetSkeleton(), &place, CMVector3());
    mesh.Build(false, false);
    mesh.SetRenderOrder(0);
    mesh.SetVisible(true);
    const Image frame = Frame(scene, 0xFF000000u);

    // Only the ribbon is red: its red pixels bound it.
    const auto isRed = [](uint32_t r, uint32_t g, uint32_t b) { return r > 120 && r > 2 * g && r > 2 * b; };
    uint32_t left = kWidth;
    uint32_t right = 0;
    uint32_t top = kHeight;
    uint32_t bottom = 0;
    uint32_t red = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
    {
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            const uint32_t pixel = frame[y * kWidth + x];
            if (!isRed((pixel >> 16) & 0xFFu, (pixel >> 8) & 0xFFu, pixel & 0xFFu))
                continue;
            ++red;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    uint32_t white = 0;
    for (uint32_t y = top; y <= bottom && y < kHeight; ++y)
    {
        for (uint32_t x = left; x <= right && x < kWidth; ++x)
        {
            const uint32_t pixel = frame[y * kWidth + x];
            if (std::min({(pixel >> 16) & 0xFFu, (pixel >> 8) & 0xFFu, pixel & 0xFFu}) > 150)
                ++white;
        }
    }
    EXPECT_GT(red, 300u) << red << " red, " << white << " white";
    EXPECT_GT(white, 150u) << red << " red, " << white << " white";
    // The strip's top (y 5) shows about row 158, its foot (y 4.6) about row
    // 322, and it is 0.05 wide: about 20 columns.
    const std::string box = std::to_string(left) + ".." + std::to_string(right) + " x " +
                            std::to_string(top) + ".." + std::to_string(bottom);
    EXPECT_GE(top, 152u) << box;
    EXPECT_LE(top, 166u) << box;
    EXPECT_GE(bottom, 314u) << box;
    EXPECT_LE(bottom, 330u) << box;
    EXPECT_GT(bottom - top, 4 * (right - left)) << box;
    if (HasFailure())
    {
        const std::filesystem::path picture =
            std::filesystem::path("test-output") / "pixels" / "windflag.png";
        hvr4test::WritePngImage(picture, frame, kWidth, kHeight);
        ADD_FAILURE() << "the picture is " << picture;
    }
}
