// The player's clicks on the jump screen through the real mouse, mouse input,
// screen and simulation: a press released before the next frame still acts at
// the gate, before the edge and before the landing, however long the frame;
// and the message line says why a jump ended without a distance or fell.
#include <functional>

#include <gtest/gtest.h>

#include "tests/jump/screen/jump_screen_test_support.h"

namespace
{

using jumpscreentest::JumpScreenTest;

constexpr uint32_t kLeft = 1;
constexpr uint32_t kLongFrame = 500;

class JumpScreenClicks : public JumpScreenTest
{
protected:
    void SetUp() override
    {
        JumpScreenTest::SetUp();
        if (IsSkipped())
            return;
        m_mouse = Manager()->GetInputDevices()->GetMouse();
        m_mouse->Init(10000);
        m_input = std::make_unique<CMMouseInput>(m_mouse, [this] { return m_now; });
    }

    // A press and its release 80 ms later, both inside the next frame.
    void ClickInNextFrame()
    {
        m_mouse->AddRelativeMotion(0, 0, kLeft, m_now + 100);
        m_mouse->AddRelativeMotion(0, 0, 0, m_now + 180);
    }

    // A calm competition jump on the normal hill, begun with the mouse input,
    // run until its start light runs.
    CMJumpSimulation& StartAtTheGate(CMJumpScreen& screen, CMWind& wind)
    {
        screen.SetupCompetition(CompetitionSetup(u"Lindvika-HS104-NOR", wind));
        CMJumpSimulation& simulation = *screen.GetSimulation();
        Begin(screen, m_input.get());
        FramesUntil(screen, [&] { return simulation.GetCountdown()->IsRunning(); });
        return simulation;
    }

    // Frames of 1/60 s until `done` holds (at most a minute).
    void FramesUntil(CMJumpScreen& screen, const std::function<bool()>& done)
    {
        for (int frame = 0; frame < 3600 && !done(); ++frame)
            Frame(screen, 17);
        ASSERT_TRUE(done());
    }

    std::u16string Text(const char16_t* key) { return Manager()->GetLanguageTable()->GetText(key); }

    CMMouse* m_mouse = nullptr;
    std::unique_ptr<CMMouseInput> m_input;
};

TEST_F(JumpScreenClicks, AClickInsideOneLongFrameLeavesTheGateTakesOffAndLands)
{
    CMWind wind(false);
    CMJumpScreen& screen = MakeScreen();
    CMJumpSimulation& simulation = StartAtTheGate(screen, wind);
    ClickInNextFrame();
    Frame(screen, kLongFrame);
    EXPECT_EQ(simulation.GetPhase(), 1);

    // Half a second before the edge: the take-off begins inside the frame,
    // so the edge is not passed without one.
    const float edge = simulation.GetHill()->GetTakeoffX();
    FramesUntil(screen,
                [&]
                {
                    const CMJumpSimulation& s = simulation;
                    const float x = s.GetJumperBody()->GetReferencePosition().x;
                    const float speed = s.GetJumperBody()->GetVelocity().x;
                    return s.GetPhaseTime() > 1.6f && x + 0.6f * speed > edge;
                });
    ASSERT_EQ(simulation.GetPhase(), 1);
    ClickInNextFrame();
    Frame(screen, kLongFrame);
    EXPECT_TRUE(simulation.GetPhase() == 2 || simulation.GetPhase() == 3) << simulation.GetPhase();

    // In the air, once the landing may be commanded and well before the snow.
    FramesUntil(screen, [&] { return simulation.GetPhase() == 3 && simulation.GetPhaseTime() > 0.6f; });
    ASSERT_GT(simulation.GetPelvisHeight(), 3.0f);
    ClickInNextFrame();
    Frame(screen, kLongFrame);
    EXPECT_EQ(simulation.GetPhase(), 4);
    EXPECT_GT(simulation.GetLandingCommandTime(), 0.0f);
}

TEST_F(JumpScreenClicks, ThePressCountsOnceTheButtonIsUpAgainBeforeTheFrameEnds)
{
    // The same click with a frame of 1/60 s and one of two seconds: the
    // gate is left either way.
    for (const uint32_t ms : {17u, 2000u})
    {
        CMWind wind(false);
        CMJumpScreen& screen = MakeScreen();
        CMJumpSimulation& simulation = StartAtTheGate(screen, wind);
        m_mouse->AddRelativeMotion(0, 0, kLeft, m_now + ms / 4);
        m_mouse->AddRelativeMotion(0, 0, 0, m_now + ms / 2);
        Frame(screen, ms);
        EXPECT_EQ(simulation.GetPhase(), 1) << ms << " ms";
    }
}

TEST_F(JumpScreenClicks, TheMessageLineSaysWhenTheStartLightRanOut)
{
    CMWind wind(false);
    CMJumpScreen& screen = MakeScreen();
    CMJumpScreenSetup setup = CompetitionSetup(u"Lindvika-HS104-NOR", wind);
    setup.startTimeLimit = 1;
    screen.SetupCompetition(setup);
    Begin(screen, m_input.get());
    FramesUntil(screen, [&] { return screen.GetSimulation()->IsScored(); });
    Frame(screen, 17);
    EXPECT_TRUE(screen.GetSimulation()->IsTimedOut());
    EXPECT_TRUE(screen.GetMessageLabel()->IsVisible());
    EXPECT_EQ(screen.GetMessageLabel()->GetText(), Text(u"JMPTIMEOUT"));
}

TEST_F(JumpScreenClicks, TheMessageLineSaysAFallWithoutTheLandingClick)
{
    CMWind wind(false);
    CMJumpScreen& screen = MakeScreen();
    CMJumpSimulation& simulation = StartAtTheGate(screen, wind);
    ClickInNextFrame();
    Frame(screen, 17);
    const float edge = simulation.GetHill()->GetTakeoffX();
    FramesUntil(screen,
                [&]
                {
                    return simulation.GetPhaseTime() > 1.6f &&
                           simulation.GetJumperBody()->GetReferencePosition().x > edge - 8.0f;
                });
    ClickInNextFrame();
    // No landing click: the jumper falls.
    FramesUntil(screen, [&] { return simulation.IsScored(); });
    Frame(screen, 17);
    EXPECT_TRUE(simulation.HasFallen());
    EXPECT_EQ(screen.GetMessageLabel()->GetText(), Text(u"JMPFALLNOLAND"));
}

} // namespace
