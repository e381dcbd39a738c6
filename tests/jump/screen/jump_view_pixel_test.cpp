// The jump view drawn by OpenGL under a hidden window at 320 x 240 with the
// program folder's archive and reduced details, compared with the references
// in tests/jump/references/ (HVR4_BLESS=1 writes them; a failed comparison
// writes actual, expected and difference images into the build folder):
// each built-in hill in snow from the judges' camera, one hill at night and
// in summer, the jumper in flight with his shadow, and the start banner in
// each lamp colour. Two more read pixels without references: the backs of the
// landing hill's fence in their colour, and the jumper seen over the in-run's
// side walls by the follow cameras.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/display_settings.h"
#include "core/random.h"
#include "engine/scene/stencil_mesh_object.h"
#include "hill/hill.h"
#include "hill/hill_profile.h"
#include "jump/countdown.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_body.h"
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

    // Steps the jump from the gate, pushing off, until the jumper is `before`
    // metres before the table edge.
    void RollTo(float before)
    {
        const float step = 1.0f / 150.0f;
        for (uint32_t steps = 0; steps < 150 * 30; ++steps)
        {
            if (m_simulation->GetPhase() == 1 &&
                m_simulation->GetJumperBody()->GetReferencePosition().x >= m_hill->GetTakeoffX() - before)
                return;
            m_simulation->Step(step, 0, 0, m_simulation->GetPhase() == 0 && steps >= 90, false);
            m_view->PoseJumper(step, true, 0.0f, 1.0f);
        }
        FAIL() << "the jumper never came down the in-run";
    }

    // The pixels of a frame from the camera that change when the jumper is
    // hidden.
    uint32_t JumperPixels(int32_t camera)
    {
        const guitest::Image with = Frame(camera);
        CMMeshObject* parts[4] = {m_view->GetBodyModel(), m_view->GetHeadModel(), m_view->GetLeftSki(),
                                  m_view->GetRightSki()};
        for (CMMeshObject* part : parts)
            part->SetVisible(false);
        const guitest::Image without = m_screen->Draw(0xFF000000u);
        for (CMMeshObject* part : parts)
            part->SetVisible(true);
        uint32_t count = 0;
        for (size_t i = 0; i < with.size() && i < without.size(); ++i)
        {
            for (uint32_t shift : {0u, 8u, 16u})
            {
                const int32_t a = static_cast<int32_t>((with[i] >> shift) & 0xFFu);
                const int32_t b = static_cast<int32_t>((without[i] >> shift) & 0xFFu);
                if (std::abs(a - b) > 24)
                {
                    ++count;
                    break;
                }
            }
        }
        return count;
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

// The backs of the fence along both edges of the landing hill, seen from just
// outside it: lit in the fence's own colour, as the banners in front are, not
// a black band.
TEST_F(JumpViewPixelTest, FenceBacksShowTheirColour)
{
    viewtest::Weather clear;
    clear.precipitation = 0.0f;
    Make(u"Lindvika-HS104-NOR", clear);
    const CMHillProfile& landing = *m_hill->GetLandingProfile();
    const float x = 60.0f;
    const float h = m_hill->GetFence().GetHeight();
    const float a = landing.GetExactAngle(x);
    const CMVector3 up(-std::sin(a), std::cos(a), 0.0f);
    for (const float side : {1.0f, -1.0f})
    {
        SCOPED_TRACE(side > 0.0f ? "left" : "right");
        const CMHillProfile& edge =
            side > 0.0f ? *m_hill->GetLandingLeftProfile() : *m_hill->GetLandingRightProfile();
        const CMVector3 back =
            CMVector3(x, landing.GetExactY(x), edge.GetExactY(x) + side * 0.14f * h) + up * (0.5f * h);
        CMVector3 eye = back + CMVector3(0.0f, 0.5f, side * 3.0f);
        float ground = m_hill->GetGroundHeight(eye.x, eye.z);
        for (const float dx : {-0.5f, 0.5f})
        {
            for (const float dz : {-0.5f, 0.5f})
                ground = std::max(ground, m_hill->GetGroundHeight(eye.x + dx, eye.z + dz));
        }
        eye.y = std::max(eye.y, ground + 0.3f);
        // The landing-hill camera, moved beside the fence and turned to it.
        const CMVector3 look = (back - eye).Normalized();
        m_view->SetCameraPosition(0, eye.x - 50.0f, eye.y - 1.0f, eye.z + 25.0f);
        m_view->SetCameraFreeLook(0, true);
        m_view->SetCameraAlpha2(0, -std::atan2(look.z, look.x));
        m_view->SetCameraBeta2(0, -std::asin(look.y));
        const guitest::Image frame = Frame(0);
        ASSERT_LT((m_view->GetCameraEye() - eye).Length(), 0.01f);
        uint32_t sum[3] = {0, 0, 0};
        uint32_t count = 0;
        for (uint32_t row = kViewHeight / 2 - 3; row < kViewHeight / 2 + 3; ++row)
        {
            for (uint32_t column = kViewWidth / 2 - 3; column < kViewWidth / 2 + 3; ++column)
            {
                const uint32_t pixel = frame[row * kViewWidth + column];
                for (uint32_t c = 0; c < 3; ++c)
                    sum[c] += (pixel >> (8 * c)) & 0xFFu;
                ++count;
            }
        }
        for (uint32_t c = 0; c < 3; ++c)
            EXPECT_GE(sum[c] / count, 80u) << "channel " << c;
    }
}

// In the last metres before the edge, where the take-off is timed, the follow
// cameras see the jumper over the in-run's side walls on every built-in hill.
TEST_F(JumpViewPixelTest, FollowCamerasSeeTheJumperBeforeTheEdge)
{
    SetPrecipitationSetting(0.0f);
    for (const char16_t* name : hvr4test::kBuiltinHillNames)
    {
        SCOPED_TRACE(Place(name));
        Make(name, viewtest::Weather());
        RollTo(6.0f);
        for (const int32_t camera : {1, 11})
        {
            const uint32_t pixels = JumperPixels(camera);
            EXPECT_GE(pixels, 100u) << "camera " << camera;
        }
        m_screen->root->RemoveChild(m_view);
    }
    SetPrecipitationSetting(1.0f);
}
