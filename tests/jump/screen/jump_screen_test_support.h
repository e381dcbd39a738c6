/*
 * Runs the jump screen without a window or real time. JumpScreenTest builds the program folder,
 * its archive, a window manager and the light maps for each test, and owns the screens it attaches
 * to the UI root. A test makes a setup and a screen, applies the setup, calls Begin and then
 * drives the jump with Frame or RunUntilScored. Time is the counter m_now, which the window
 * manager's clock reads through its time source, so it advances only when the fixture or a test
 * adds to it.
 */
#pragma once

// The jump screen on a built-in hill with a recording device and an
// injected clock, for the jump screen's tests.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/input_devices.h"
#include "engine/app/mouse.h"
#include "engine/app/window_manager.h"
#include "gui/edit_box.h"
#include "gui/flag_sprite.h"
#include "gui/hud_text_box.h"
#include "gui/label.h"
#include "hill/hill.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/replay.h"
#include "jump/screen/hud_elements.h"
#include "jump/screen/jump_screen.h"
#include "jump/screen/jump_view.h"
#include "jump/screen/replay_controls.h"
#include "jump/wind.h"
#include "jumpers/bib.h"
#include "jumpers/jumper_models.h"
#include "jumpers/outfit.h"
#include "tests/engine/ui_fixture.h"
#include "tests/jump/screen/jump_view_test_support.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/shared_assets.h"
#include "tests/support/temp_folder.h"
#include "tests/support/user_folder_test.h"

// Writes the playback members directly, so a test can put the screen into a state without going
// through the replay controls.
struct CMJumpScreenTestAccess
{
    static void SetPlayback(CMJumpScreen& screen, bool paused, float speed)
    {
        screen.m_paused = paused;
        screen.m_playbackSpeed = speed;
    }
    static void SetReplayView(CMJumpScreen& screen, bool on) { screen.m_replayView = on; }
};

namespace jumpscreentest
{

// Counts a screen's UI event and notes the simulation's step count then.
struct EventCounter
{
    CMJumpSimulation* simulation = nullptr;
    std::vector<uint32_t> steps;
    // The event's argument is ignored. Without a simulation the entry is 0, so the size of steps
    // still counts the events.
    void On(int32_t) { steps.push_back(simulation != nullptr ? simulation->GetStepCount() : 0); }
};

// The start of the tests' jumps: Jumper (NOR, bib 7) of Player, records of
// 100, 105 and 95 m, and the lead's target line.
inline CMJumpStart JumpStart(uint32_t gate, CMJumperInput* input, const CMOutfit& outfit, const CMBib& bib,
                             float lead = CMJumpScreen::kNoTarget)
{
    CMJumpStart start;
    start.gate = gate;
    // The start gate is also the base gate, so the jump begins with no gate change to account for.
    start.baseGate = gate;
    start.input = input;
    start.jumperName = u"Jumper";
    start.country = u"NOR";
    start.bibNumber = 7;
    start.playerName = u"Player";
    // Only the addresses are stored, so the outfit and the bib must outlive each use of the
    // returned start.
    start.outfit = &outfit;
    start.bib = &bib;
    start.localRecord = 100.0f;
    start.globalRecord = 105.0f;
    start.personalRecord = 95.0f;
    start.targetLead = lead;
    return start;
}

class JumpScreenTest : public hvr4test::UserFolderTest
{
protected:
    explicit JumpScreenTest(uint32_t width = 1280, uint32_t height = 960)
        : hvr4test::UserFolderTest({u"Replays"}), m_width(width), m_height(height)
    {
    }

    void SetUp() override
    {
        // A skip returns from SetUp but TearDown still runs. It then finds no screens and empty
        // pointers, whose resets do nothing.
        if (!std::filesystem::exists(hvr4test::GameFolder() / "Data Files" / "Keys.xml"))
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
        UserFolderTest::SetUp();
        // The screen class keeps state across instances. It is reset here and in TearDown so that
        // no test inherits it from another.
        CMJumpScreen::ResetSharedStateForTesting();
        // Fixed readings make seeds taken from the clock repeatable; TearDown removes them again.
        SetClockSeedSourceForTesting(CMClockSeedReadings{1300000000u, 5000u});
        m_folder = std::make_unique<hvr4test::ProgramFolder>();
        m_archive = std::make_unique<hvr4test::ProgramArchive>(*m_folder);
        m_fixture = std::make_unique<uitest::UiFixture>(m_width, m_height);
        m_fixture->GetWindowManager()->GetInputDevices()->Create();
        // Read once for the process.
        m_sharedModels =
            hvr4test::ShareFigureModels(*m_fixture->GetDevice()->GetModelCache(), m_archive->Get());
        m_models = RegisterJumperModels(*m_fixture->GetDevice()->GetModelCache());
        m_lightMaps = std::make_unique<viewtest::LightMaps>(*m_fixture->GetDevice());
        // The clock holds a lambda that captures this fixture. The Tick that follows makes 100000
        // its current reading before a screen is made.
        m_fixture->GetWindowManager()->GetClock()->SetTimeSource([this] { return m_now; });
        m_fixture->GetWindowManager()->GetClock()->Tick();
    }

    void TearDown() override
    {
        for (auto& screen : m_screens)
        {
            // Each screen leaves and is detached while the root and window manager still exist;
            // only then does the clear below destroy it.
            screen->Leave();
            m_fixture->GetRoot()->RemoveChild(screen.get());
        }
        m_screens.clear();
        // Light maps and models were made with the fixture's device and its model cache, so they
        // are released before the fixture itself.
        m_lightMaps.reset();
        m_models = CMJumperModels();
        m_sharedModels.clear();
        m_fixture.reset();
        m_archive.reset();
        m_folder.reset();
        SetClockSeedSourceForTesting(std::nullopt);
        CMJumpScreen::ResetSharedStateForTesting();
        UserFolderTest::TearDown();
    }

    CMWindowManager* Manager() { return m_fixture->GetWindowManager(); }

    CMJumpScreen& MakeScreen()
    {
        // The vector holds pointers, so a returned reference stays valid when a later screen makes
        // the vector grow.
        m_screens.push_back(std::make_unique<CMJumpScreen>(Manager()));
        m_fixture->GetRoot()->AddChild(m_screens.back().get());
        return *m_screens.back();
    }

    CMJumpScreenSetup CompetitionSetup(const std::u16string& hillName, CMWind& wind, bool windComp = true,
                                       bool gateComp = true)
    {
        CMJumpScreenSetup setup;
        setup.hill = &hvr4test::SharedBuiltinHill(hillName);
        // The setup refers to the caller's wind, which must live as long as the screen uses it.
        setup.wind = &wind;
        setup.snowiness = 1.0f;
        setup.timeOfDay = 12.0f;
        setup.startTimeLimit = 40;
        setup.competitionSeed = 1234;
        setup.windCompensation = windComp;
        setup.gateCompensation = gateComp;
        return setup;
    }

    // A live jump at the hill's computed gate with the given input.
    void Begin(CMJumpScreen& screen, CMJumperInput* input, float lead = CMJumpScreen::kNoTarget)
    {
        // As the modes do: the wind of this jump first.
        screen.GetSimulation()->GetWind()->PrepareJump(4321);
        // The simulation and its wind are used at once, so the screen must have its setup before
        // Begin is called.
        const uint32_t gate = screen.GetSimulation()->GetBaseGate();
        CMOutfit outfit;
        CMBib bib;
        bib.Load(u"Default", u"Default", false);
        screen.BeginJump(JumpStart(gate, input, outfit, bib, lead));
        screen.ResetView();
    }

    // One frame of `ms` milliseconds.
    void Frame(CMJumpScreen& screen, uint32_t ms)
    {
        // The time moves first so that Update sees the new reading. Deferred calls run last, which
        // lets calls queued by the update take effect within the same frame.
        m_now += ms;
        Manager()->GetClock()->Tick();
        screen.Update();
        Manager()->RunDeferredCalls();
    }

    // Frames of 1/60 s until the jump is scored (at most a minute).
    void RunUntilScored(CMJumpScreen& screen)
    {
        // At 17 ms a frame, 3600 frames stop a jump that never scores after 61.2 s of clock time.
        for (int frame = 0; frame < 3600 && !screen.GetSimulation()->IsScored(); ++frame)
            Frame(screen, 17);
        // A failed ASSERT leaves only this function; the calling test goes on unless it checks for
        // the failure.
        ASSERT_TRUE(screen.GetSimulation()->IsScored());
    }

    uint32_t m_now = 100000;
    // The back buffer's size.
    uint32_t m_width;
    uint32_t m_height;
    std::unique_ptr<hvr4test::ProgramFolder> m_folder;
    std::unique_ptr<hvr4test::ProgramArchive> m_archive;
    std::unique_ptr<uitest::UiFixture> m_fixture;
    CMJumperModels m_models;
    std::vector<CMResourceRef<CMModel>> m_sharedModels;
    std::unique_ptr<viewtest::LightMaps> m_lightMaps;
    viewtest::ReducedDetails m_details;
    std::vector<std::unique_ptr<CMJumpScreen>> m_screens;
};

} // namespace jumpscreentest
