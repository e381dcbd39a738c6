// The jump screen and its widgets drawn by OpenGL under a hidden window at
// 640 x 480 with the program folder's archive, compared with the references
// in tests/jump/references/ (HVR4_BLESS=1 writes them): the HUD at the gate
// of the normal hill, the replay view with its bar, the save dialog, and the
// jumper bars with the hill panel.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/display_settings.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "gui/button_base.h"
#include "gui/hud_text_box.h"
#include "gui/panels.h"
#include "gui/wind_widgets.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/replay.h"
#include "jump/screen/hill_panels.h"
#include "jump/screen/hud_elements.h"
#include "jump/screen/jump_screen.h"
#include "jump/screen/jumper_panels.h"
#include "jump/screen/replay_controls.h"
#include "jump/wind.h"
#include "jumpers/bib.h"
#include "jumpers/jumper_models.h"
#include "jumpers/outfit.h"
#include "tests/gui/gl_screen.h"
#include "tests/jump/screen/jump_screen_test_support.h"
#include "tests/jump/screen/jump_view_test_support.h"
#include "tests/jumpers/figure_test_support.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/reference_image.h"
#include "tests/support/text_span.h"

namespace
{

// Draws HUD and result widgets off screen and judges the pixels in two ways. The fixture tests
// build widgets with fixed contents, draw them over a plain colour and hand the image to a
// reference comparison. The last test needs no reference: it draws empty boxes over white and
// measures the contrast left behind them. The fixture's SetUp brings up folder, screen and models
// in that order and TearDown takes them down in reverse. Widgets belong to the GlScreen that keeps
// them, so the raw pointers in the tests are only valid while that screen exists.
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
constexpr uint32_t kTolerance = 8;

// Time comes from m_now alone, and the clock seeds, splash setting and shared jump screen state
// are fixed in SetUp, so that a picture does not depend on the real time or on a test that ran
// before.
class JumpScreenPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once and the test body is not run, but GoogleTest still
        // calls TearDown, which therefore has to cope with every pointer being null.
        if (!jumpertest::HasBuiltGameFolder())
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
        SetClockSeedSourceForTesting(CMClockSeedReadings{1300000000u, 5000u});
        SetSplashSetting(0.0f);
        CMJumpScreen::ResetSharedStateForTesting();
        m_folder = std::make_unique<jumpertest::ProgramFolderScope>();
        m_keys = std::make_unique<hvr4test::ProgramFolder>();
        // Straight over the program folder's archive and its models, read
        // once for the process.
        m_screen = std::make_unique<guitest::GlScreen>(kWidth, kHeight);
        // The lambda reads m_now through the fixture, so time stands still until a test raises
        // m_now.
        m_screen->GetWindowManager()->GetClock()->SetTimeSource([this] { return m_now; });
        m_sharedModels = hvr4test::ShareFigureModels(*m_screen->device->GetModelCache(), m_folder->GetPack());
        m_models = RegisterJumperModels(*m_screen->device->GetModelCache());
        m_lightMaps = std::make_unique<viewtest::LightMaps>(*m_screen->device);
    }

    void TearDown() override
    {
        // Null when a test did not call MakeJump or SetUp was skipped. Otherwise the jump is left
        // and its scene cleared while the device and models it draws with still exist.
        if (m_jump != nullptr)
        {
            m_jump->Leave();
            m_jump->ClearScene();
        }
        // m_screen owns the jump screen, so this pointer is dropped before the reset below would
        // leave it dangling.
        m_jump = nullptr;
        // The reverse of the order in SetUp: light maps and model references were made with the
        // device inside m_screen and go before it, and the folder goes last because everything
        // else was set up over it.
        m_lightMaps.reset();
        m_models = CMJumperModels();
        m_sharedModels.clear();
        m_screen.reset();
        m_keys.reset();
        m_folder.reset();
        // These are process-wide settings. The splash setting goes back to a fixed 1.0, not to a
        // value remembered from before SetUp.
        SetSplashSetting(1.0f);
        SetClockSeedSourceForTesting(std::nullopt);
        CMJumpScreen::ResetSharedStateForTesting();
    }

    // Sets up a competition jump with fixed weather and seed and begins it at the base gate with
    // m_input, returning the screen that m_screen keeps.
    CMJumpScreen& MakeJump()
    {
        CMHill& hill = hvr4test::SharedBuiltinHill(u"Lindvika-HS104-NOR");
        m_jump = m_screen->Keep(std::make_unique<CMJumpScreen>(m_screen->GetWindowManager()));
        CMJumpScreenSetup setup;
        setup.hill = &hill;
        setup.wind = &m_wind;
        setup.snowiness = 0.8f;
        setup.timeOfDay = 13.0f;
        setup.precipitation = 0.0f;
        setup.cloudiness = 0.3f;
        setup.startTimeLimit = 40;
        setup.competitionSeed = 1234;
        setup.windCompensation = true;
        setup.gateCompensation = true;
        m_jump->SetupCompetition(setup);
        CMOutfit outfit;
        CMBib bib;
        bib.Load(u"Default", u"Default", false);
        // The simulation gets its base gate from the competition set-up, so this has to follow
        // SetupCompetition.
        const uint32_t gate = m_jump->GetSimulation()->GetBaseGate();
        CMJumpStart start = jumpscreentest::JumpStart(gate, &m_input, outfit, bib, 130.0f);
        start.targetQualify = 90.0f;
        m_jump->BeginJump(start);
        m_jump->ResetView();
        return *m_jump;
    }

    // Needs MakeJump first, since m_jump is used unchecked. Each round adds 17 ms, about 1/60 s,
    // and ticks the clock before Update so that the screen sees the new time; calls deferred by
    // the update run before the next round.
    void Frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            m_now += 17;
            m_screen->GetWindowManager()->GetClock()->Tick();
            m_jump->Update();
            m_screen->GetWindowManager()->RunDeferredCalls();
        }
    }

    ::testing::AssertionResult Matches(const std::string& name, const guitest::Image& image)
    {
        return hvr4test::MatchesReferenceImage("tests/jump/references", name, image, kWidth, kHeight, kTolerance);
    }

    uint32_t m_now = 100000;
    viewtest::ReducedDetails m_details;
    std::unique_ptr<jumpertest::ProgramFolderScope> m_folder;
    std::unique_ptr<hvr4test::ProgramFolder> m_keys;
    std::unique_ptr<guitest::GlScreen> m_screen;
    CMJumperModels m_models;
    std::vector<CMResourceRef<CMModel>> m_sharedModels;
    std::unique_ptr<viewtest::LightMaps> m_lightMaps;
    // MakeJump passes the addresses of m_wind and m_input to the jump screen. As they are declared
    // after m_screen they would be destroyed before it, so TearDown resets m_screen explicitly
    // while both are still alive.
    CMWind m_wind{false};
    CMCpuInput m_input;
    CMJumpScreen* m_jump = nullptr;
};

TEST_F(JumpScreenPixelTest, HudColumnReplayBarAndSaveDialog)
{
    CMWindowManager* windowManager = m_screen->GetWindowManager();
    // Positions are in units of a 1280 x 960 picture, whatever the window size. The column starts
    // 120 scaled units left of 1260: a scale of 1 gives x = 1140.
    const float right = 1260.0f - 120.0f / m_screen->device->GetHalfwayUiScale();
    CMStartLight* light = m_screen->Keep(std::make_unique<CMStartLight>(windowManager, right, 12.0f));
    light->Update(7.25f, 1);
    CMHudLabel* speed = m_screen->Keep(std::make_unique<CMHudLabel>(windowManager, right, 182.0f));
    speed->SetText(u"88.4 km/h");
    const char16_t* const nations[5] = {u"NOR", u"AUT", u"FIN", u"", u"XXX"};
    // Five judge boxes 35 units apart, at y 250 to 390, with marks from 17.0 to 19.0. The first
    // and last, the lowest and highest mark, are shown as not counted. The nations include an
    // empty code and the made-up XXX, and the fourth box is half transparent, so one picture
    // covers these cases too.
    for (uint32_t i = 0; i < 5; ++i)
    {
        CMHudBox* box = m_screen->Keep(
            std::make_unique<CMHudBox>(windowManager, right, 250.0f + 35.0f * static_cast<float>(i)));
        box->SetNation(nations[i]);
        box->SetText(FloatToText(17.0f + 0.5f * static_cast<float>(i), 1));
        box->SetCounted(i != 0 && i != 4);
        box->SetOpacity(i == 3 ? 0.5f : 1.0f);
    }
    CMHudTextBox* gate = m_screen->Keep(std::make_unique<CMHudTextBox>(windowManager, right, 435.0f, u"Gate"));
    gate->SetText(u"-1.5", -1, true);
    CMHudTextBox* wind = m_screen->Keep(std::make_unique<CMHudTextBox>(windowManager, right, 470.0f, u"Wind"));
    wind->SetText(u"+3.2", 1, false);
    CMReplayControlBar* bar = m_screen->Keep(std::make_unique<CMReplayControlBar>(windowManager, nullptr));
    bar->SetSpeedIndex(4);
    // No frame loop runs here, so queued calls wait until asked for. The highlight is set
    // afterwards, so that none of them can change it before the draw.
    windowManager->RunDeferredCalls();
    bar->GetButton(CMReplayControlBar::kPause)->SetVisualState(CMButtonBase::kHighlighted);
    EXPECT_TRUE(Matches("jump-screen-hud-column", m_screen->Draw(0xFF305070u)));

    // The dialog wants an object and a member function to report to; this one ignores the answer.
    struct Sink
    {
        void On(int32_t) {}
    } sink;
    // The widgets of the first picture have not been removed, so a change to the HUD column can
    // alter this reference as well.
    CMSaveReplayDialog* dialog = m_screen->Keep(std::make_unique<CMSaveReplayDialog>(windowManager, &sink, &Sink::On));
    dialog->Show();
    EXPECT_TRUE(Matches("jump-screen-save-dialog", m_screen->Draw(0xFF305070u)));
    // Key 27 is Escape. It is sent while the sink is still in scope, because m_screen keeps the
    // dialog until TearDown, after the sink has gone.
    dialog->OnKeyDown(27, 1, 0, 0);
}

TEST_F(JumpScreenPixelTest, JumperBarsAndHillPanel)
{
    CMWindowManager* windowManager = m_screen->GetWindowManager();
    CMHillInfoPanel* panel = m_screen->Keep(std::make_unique<CMHillInfoPanel>(windowManager));
    panel->Fill(hvr4test::SharedBuiltinHill(u"Lindvika-HS104-NOR"));
    CMJumperInfoBar* bar = m_screen->Keep(std::make_unique<CMJumperInfoBar>(windowManager, true));
    bar->SetPosition(20.0f, 720.0f);
    bar->SetText(CMJumperInfoBar::kBib, u"17");
    bar->SetText(CMJumperInfoBar::kName, u"Jumper Name");
    bar->SetNation(u"NOR");
    // Two columns, numbered 0 and 1 in the calls below.
    bar->SetColumnCount(2);
    bar->SetColumnText(0, u"101.5 m");
    bar->SetColumnText(1, u"98.0 m");
    bar->SetText(CMJumperInfoBar::kRank, u"3");
    bar->SetText(CMJumperInfoBar::kPoints, u"245.6");
    bar->SetText(CMJumperInfoBar::kExtra, u"+1");
    CMJumperResultPanel* left = m_screen->Keep(std::make_unique<CMJumperResultPanel>(windowManager, true));
    CMJumperResultPanel* right = m_screen->Keep(std::make_unique<CMJumperResultPanel>(windowManager, false));
    // As a room shows a pair: the left panel after its jump, the right one
    // with its start countdown in the last cell (its figures not yet set).
    for (CMJumperResultPanel* p : {left, right})
    {
        p->SetText(CMJumperResultPanel::kBib, u"5");
        p->SetText(CMJumperResultPanel::kName, u"Name");
        p->SetNation(u"AUT");
    }
    left->SetDistanceText(u"101.50 m");
    left->SetText(CMJumperResultPanel::kPoints, u"120.1");
    left->SetText(CMJumperResultPanel::kRank, u"1");
    left->ShowLastCell(false);
    right->SetText(CMJumperResultPanel::kLastCell, u"(12)");
    right->ShowLastCell(true);
    left->SetHighlighted(false);
    right->SetHighlighted(true);
    right->SetActive(false);
    // Comes after the highlight and active states are set, so that the picture does not catch a
    // fade between two states.
    right->StopFade();
    EXPECT_TRUE(Matches("jumper-bars-hill-panel", m_screen->Draw(0xFF203040u)));
}

// Over a bright picture (a fence banner, sunlit snow) the boxes of the HUD
// column still hold their white figures: the strip behind them lets little of
// the picture through, at both display sizes.
TEST(HudBoxesOverABrightPicture, KeepTheirFiguresReadable)
{
    if (!jumpertest::HasBuiltGameFolder())
        GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
    // Declared outside the loop so that it outlives each screen made over it.
    jumpertest::ProgramFolderScope folder;
    for (const hvr4test::DisplaySize& size : hvr4test::kDisplaySizes)
    {
        // A new screen for each size, so boxes of the previous size are gone and the UI scale is
        // read from the matching device.
        guitest::GlScreen screen(size.width, size.height);
        CMWindowManager* windowManager = screen.GetWindowManager();
        const float right = 1260.0f - 120.0f / screen.device->GetHalfwayUiScale();
        std::vector<CMFramedPanel*> boxes;
        boxes.push_back(screen.Keep(std::make_unique<CMStartLight>(windowManager, right, 12.0f)));
        boxes.push_back(screen.Keep(std::make_unique<CMJumpWindDisplay>(windowManager, right, 52.0f)));
        boxes.push_back(screen.Keep(std::make_unique<CMHudLabel>(windowManager, right, 182.0f)));
        boxes.push_back(screen.Keep(std::make_unique<CMHudBox>(windowManager, right, 250.0f)));
        // The three tones of the points boxes.
        for (int32_t tone = -1; tone <= 1; ++tone)
        {
            CMHudTextBox* box = screen.Keep(std::make_unique<CMHudTextBox>(
                windowManager, right, 435.0f + 35.0f * static_cast<float>(tone + 1), u""));
            // Tones -1, 0 and 1 land at y 435, 470 and 505. The text stays empty so that the
            // samples meet the strip and not a white figure.
            box->SetText(u"", tone, false);
            boxes.push_back(box);
        }
        windowManager->RunDeferredCalls();
        // White is the worst case for white figures: with no strip the contrast would be 1 : 1, so
        // whatever is measured comes from the strip alone.
        const guitest::Image image = screen.Draw(0xFFFFFFFFu);
        // Pixels per unit. At 640 x 480 both are 0.5, so the 3.0f / sx used below is 6 units, or 3
        // pixels at any size.
        const float sx = static_cast<float>(size.width) / 1280.0f;
        const float sy = static_cast<float>(size.height) / 960.0f;
        for (const CMFramedPanel* box : boxes)
        {
            // Inside the frame, left of anything the box shows and right of
            // its value, across the bottom row of 30 units that holds the
            // figures (the wind's speed lies below its arrow).
            const float left = box->GetX() + 3.0f / sx;
            const float end = box->GetX() + box->GetWidth() - 3.0f / sx;
            const float bottom = box->GetY() + box->GetHeight();
            for (const float x : {left, end})
            {
                // Three heights near the top, middle and bottom of the figures' row, so that a
                // strip covering only part of it fails.
                for (const float y : {bottom - 26.0f + 1.0f / sy, bottom - 15.0f, bottom - 4.0f / sy})
                {
                    // Rows are stored one after another. The row is cut to a whole number before
                    // it is multiplied by the width, since a fraction of a row would shift the
                    // sample sideways. At 640 x 480 the point (1140, 300) is column 570 of row
                    // 150, index 150 * 640 + 570 = 96570.
                    const uint32_t pixel =
                        image[static_cast<uint32_t>(y * sy) * size.width + static_cast<uint32_t>(x * sx)];
                    // Figures of 24 units and more are large text, which
                    // reads well from 3 : 1 on.
                    EXPECT_GE(hvr4test::Contrast(0xFFFFFFFFu, pixel), 3.0f)
                        << size.width << " box at y " << box->GetY() << " (" << x << ", " << y << ") "
                        << std::hex << pixel;
                }
            }
        }
    }
}

} // namespace
