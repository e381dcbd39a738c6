// The jump view drawn by OpenGL under a hidden window at 320 x 240 with the
// program folder's archive and reduced details, compared with the references
// in tests/jump/references/ (HVR4_BLESS=1 writes them; a failed comparison
// writes actual, expected and difference images into the build folder):
// each built-in hill in snow from the judges' camera, one hill at night and
// in summer, the jumper in flight with his shadow, and the start banner in
// each lamp colour.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/display_settings.h"
#include "core/random.h"
#include "hill/hill.h"
#include "engine/scene/stencil_mesh_object.h"
#include "jump/countdown.h"
#include "jump/jump_simulation.h"
#include "jump/screen/jump_view.h"
#include "jump/wind.h"
#include "jumpers/jumper_models.h"
#include "jumpers/outfit.h"
#include "tests/gui/gl_screen.h"
#include "tests/jump/screen/jump_view_test_support.h"
#include "tests/jumpers/figure_test_support.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/reference_image.h"

namespace
{

constexpr uint32_t kViewWidth = 320;
constexpr uint32_t kViewHeight = 240;
constexpr uint32_t kViewTolerance = 8;

class JumpViewPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!jumpertest::HasBuiltGameFolder())
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
        // The snow's particles and the cloth take clock seeds: pinned, every
        // run draws the same; no splash, whose generator all views share.
        SetClockSeedSourceForTesting(CMClockSeedReadings{1300000000u, 5000u});
        SetSplashSetting(0.0f);
        m_folder = std::make_unique<jumpertest::ProgramFolderScope>();
        // Straight over the program folder's archive and its models, read
        // once for the process.
        m_screen = std::make_unique<guitest::GlScreen>(kViewWidth, kViewHeight);
        m_sharedModels = hvr4test::ShareFigureModels(*m_screen->device->GetModelCache(), m_folder->GetPack());
        m_models = RegisterJumperModels(*m_screen->device->GetModelCache());
        m_lightMaps = std::make_unique<viewtest::LightMaps>(*m_screen->device);
    }

    void TearDown() override
    {
        m_view = nullptr;
        m_simulation.reset();
        m_lightMaps.reset();
        m_models = CMJumperModels();
        m_sharedModels.clear();
        m_screen.reset();
        m_folder.reset();
        SetSplashSetting(1.0f);
        SetClockSeedSourceForTesting(std::nullopt);
    }

    CMJumpView& Make(const std::u16string& hillName, const viewtest::Weather& weather)
    {
        m_hill = &hvr4test::SharedBuiltinHill(hillName);
        m_simulation = std::make_unique<CMJumpSimulation>();
        m_simulation->SetHill(m_hill);
        m_simulation->SetWind(&m_wind);
        m_simulation->SetSnowiness(weather.snowiness);
        m_simulation->Prepare(m_hill->GetStartGate().GetDefaultGate(), 7, 1000);
        m_view = m_screen->Keep(std::make_unique<CMJumpView>(m_screen->GetWindowManager()));
        m_view->SetSimulation(m_simulation.get());
        m_view->BuildScene(m_hill, weather.snowiness, 2011, 1, 19, weather.timeOfDay, 3.0f, weather.precipitation,
                           weather.cloudiness, 5);
        CMOutfit outfit;
        m_view->SetJumperOutfit(outfit);
        m_view->ShowStartBanner(static_cast<int32_t>(m_simulation->GetGate()));
        m_view->ShowWorldRecordLine(static_cast<float>(m_hill->GetK()) + 5.0f);
        m_view->PrepareJump();
        m_view->SettleWindScenery(0.0f, 0.0f, 0.0f);
        m_view->PoseJumper(0.0f, true, 0.0f, 1.0f);
        return *m_view;
    }

    // A frame from the camera after one update.
    guitest::Image Frame(int32_t camera)
    {
        m_view->SelectCamera(camera);
        m_view->Update(0.0f, 1.0f);
        return m_screen->Draw(0xFF000000u);
    }

    ::testing::AssertionResult Matches(const std::string& name, const guitest::Image& image)
    {
        return hvr4test::MatchesReferenceImage("tests/jump/references", name, image, kViewWidth, kViewHeight,
                                               kViewTolerance);
    }

    viewtest::ReducedDetails m_details;
    std::unique_ptr<jumpertest::ProgramFolderScope> m_folder;
    std::unique_ptr<guitest::GlScreen> m_screen;
    CMJumperModels m_models;
    std::vector<CMResourceRef<CMModel>> m_sharedModels;
    std::unique_ptr<viewtest::LightMaps> m_lightMaps;
    CMHill* m_hill = nullptr;
    CMWind m_wind{false};
    std::unique_ptr<CMJumpSimulation> m_simulation;
    CMJumpView* m_view = nullptr;
};

std::string Place(const std::u16string& name)
{
    std::string text;
    for (char16_t c : name.substr(0, name.find(u'-')))
        text += static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
    return text;
}

} // namespace

TEST_F(JumpViewPixelTest, EachHillInSnowFromTheJudges)
{
    for (const char16_t* name : hvr4test::kBuiltinHillNames)
    {
        SCOPED_TRACE(Place(name));
        Make(name, viewtest::Weather());
        EXPECT_TRUE(Matches("judges-" + Place(name) + "-snow", Frame(6)));
        m_screen->root->RemoveChild(m_view);
    }
}

TEST_F(JumpViewPixelTest, NightAndSummer)
{
    viewtest::Weather night;
    night.timeOfDay = 22.5f;
    Make(u"Wolkenried-HS137-AUT", night);
    EXPECT_TRUE(Matches("start-wolkenried-night", Frame(4)));
    EXPECT_TRUE(Matches("judges-wolkenried-night", Frame(6)));
    m_screen->root->RemoveChild(m_view);

    viewtest::Weather summer;
    summer.snowiness = 0.0f;
    summer.precipitation = 0.0f;
    Make(u"Lindvika-HS104-NOR", summer);
    EXPECT_TRUE(Matches("judges-lindvika-summer", Frame(6)));
}

TEST_F(JumpViewPixelTest, JumperInFlightWithShadow)
{
    SetPrecipitationSetting(0.0f);
    Make(u"Lindvika-HS104-NOR", viewtest::Weather());
    const float step = 1.0f / 150.0f;
    // Wait for the start, push off, roll down and off the table.
    uint32_t steps = 0;
    while (m_simulation->GetPhase() == 0 && steps < 600)
    {
        m_simulation->Step(step, 0, 0, steps >= 90, false);
        m_view->PoseJumper(step, true, 0.0f, 1.0f);
        ++steps;
    }
    for (uint32_t i = 0; i < 3000 && m_simulation->GetPhase() < 3; ++i)
    {
        m_simulation->Step(step, 0, 0, false, false);
        m_view->PoseJumper(step, true, 0.0f, 1.0f);
    }
    ASSERT_GE(m_simulation->GetPhase(), 3);
    for (uint32_t i = 0; i < 60; ++i)
    {
        m_simulation->Step(step, 0, 0, false, false);
        m_view->PoseJumper(step, true, 0.0f, 1.0f);
    }
    const guitest::Image frame = Frame(1);
    EXPECT_TRUE(m_view->GetLandingShadow(0)->IsVisible());
    EXPECT_TRUE(Matches("flight-lindvika", frame));
    SetPrecipitationSetting(1.0f);
}

TEST_F(JumpViewPixelTest, BannerInEachLampColour)
{
    viewtest::Weather dusk;
    dusk.timeOfDay = 17.5f;
    dusk.precipitation = 0.0f;
    Make(u"Lindvika-HS104-NOR", dusk);
    CMCountdown& timer = *m_simulation->GetCountdown();
    const char* names[3] = {"banner-yellow", "banner-green", "banner-red"};
    for (int32_t lamp = 0; lamp < 3; ++lamp)
    {
        SCOPED_TRACE(names[lamp]);
        timer.Reset();
        if (lamp == 1)
            timer.Update(1.0f);
        for (int second = 0; lamp == 2 && second < 30; ++second)
            timer.Update(1.0f);
        ASSERT_EQ(timer.GetState(), lamp);
        EXPECT_TRUE(Matches(names[lamp], Frame(4)));
    }
}
