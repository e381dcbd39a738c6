// The jump screen on a built-in hill with a recording device and an injected
// clock: set-up, HUD modes, keys, texts, stepping, saving and messages.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "hill/online_hill_records.h"

#include "gui/text_band.h"
#include "tests/jump/screen/jump_screen_test_support.h"
#include "tests/support/text_span.h"

namespace
{

using hvr4test::U8;
using jumpscreentest::EventCounter;
using jumpscreentest::JumpScreenTest;

constexpr uint8_t kCtrl = 2;

TEST(JudgeNations, HostSeatAndDistinctCodes)
{
    const auto nor = DrawJudgeNations(1234, u"NOR");
    EXPECT_EQ(std::count(nor.begin(), nor.end(), u"NOR"), 1);
    EXPECT_EQ(nor, DrawJudgeNations(1234, u"NOR"));
    const auto gbr = DrawJudgeNations(1234, u"GBR");
    EXPECT_EQ(std::count(gbr.begin(), gbr.end(), u"GBR"), 0);
    for (const auto& seats : {nor, gbr})
    {
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ(seats[i].size(), 3u);
            for (size_t j = i + 1; j < 5; ++j)
                EXPECT_NE(seats[i], seats[j]);
        }
    }
    // Another seed, another set.
    EXPECT_NE(DrawJudgeNations(1234, u"GBR"), DrawJudgeNations(99, u"GBR"));
}

TEST_F(JumpScreenTest, ConstructionLayoutAndSharedState)
{
    EXPECT_TRUE(CMJumpScreen::IsMessageRaised());
    CMJumpScreen& screen = MakeScreen();
    EXPECT_FLOAT_EQ(screen.GetStartLight()->GetX(), 1140.0f);
    EXPECT_FLOAT_EQ(screen.GetStartLight()->GetY(), 12.0f);
    EXPECT_FLOAT_EQ(screen.GetSpeedLabel()->GetY(), 182.0f);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(screen.GetJudgeBox(i)->GetY(), 250.0f + 35.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(screen.GetGatePointsBox()->GetY(), 435.0f);
    EXPECT_FLOAT_EQ(screen.GetWindPointsBox()->GetY(), 470.0f);
    EXPECT_FLOAT_EQ(screen.GetMessageLabel()->GetY(), 710.0f);
    EXPECT_FALSE(screen.GetTargetCaption(1)->IsVisible());
    EXPECT_FALSE(screen.GetControlBar()->IsVisible());
    screen.SetMessageRaised(false);
    EXPECT_FALSE(CMJumpScreen::IsMessageRaised());
    EXPECT_FLOAT_EQ(screen.GetMessageLabel()->GetY(), 865.0f);
    // A mode outside HudMode changes nothing.
    screen.SetHudMode(CMJumpScreen::kHudClean);
    EXPECT_FALSE(screen.GetHud()->IsVisible());
    screen.SetHudMode(static_cast<CMJumpScreen::HudMode>(3));
    EXPECT_FALSE(screen.GetHud()->IsVisible());
    screen.SetHudMode(CMJumpScreen::kHudReplayControls);
    EXPECT_TRUE(screen.GetHud()->IsVisible());
    EXPECT_TRUE(screen.GetControlBar()->IsVisible());
    EXPECT_FALSE(screen.GetHillNameLabel()->IsVisible());
}

TEST_F(JumpScreenTest, SetupSeatsJudgesAndPlacesTheWindBox)
{
    CMWind wind(false);
    CMJumpScreen& screen = MakeScreen();
    screen.SetupCompetition(CompetitionSetup(u"Lindvika-HS104-NOR", wind, true, false));
    EXPECT_FLOAT_EQ(screen.GetWindPointsBox()->GetY(), 435.0f);
    const auto seats = DrawJudgeNations(1234, u"NOR");
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(screen.GetJudgeBox(i)->GetFlag()->GetSprite() != nullptr, true) << U8(seats[i]);
    EXPECT_NE(screen.GetHillNameLabel()->GetText().find(u"Lindvika"), std::u16string::npos);
    EXPECT_EQ(screen.GetSimulation()->GetBaseGate(), screen.GetSimulation()->GetJuryGate());
    EXPECT_NE(screen.GetStatisticsLabel()->GetText().find(u"Vertices: "), std::u16string::npos);
    screen.SetupCompetition(CompetitionSetup(u"Lindvika-HS104-NOR", wind, true, true));
    EXPECT_FLOAT_EQ(screen.GetWindPointsBox()->GetY(), 470.0f);
}

TEST_F(JumpScreenTest, GateTextsAndRequiredDistances)
{
    CMWind wind(false);
    CMJumpScreen& screen = MakeScreen();
    screen.SetupCompetition(CompetitionSetup(u"Lindvika-HS104-NOR", wind, true, true));
    CMJumpSimulation& simulation = *screen.GetSimulation();
    CMHill& hill = *simulation.GetHill();
    const CMLanguageTable& texts = *Manager()->GetLanguageTable();
    simulation.Prepare(12, 1, 0);
    simulation.SetBaseGate(10);
    simulation.SetJuryGate(12);
    screen.ShowGateText();
    const float up = hill.GetGatePoints(12, 10);
    EXPECT_EQ(U8(screen.GetGateLabel()->GetText()),
              U8(texts.GetText(u"JMP005") + u" 12 (+2) [" + (FloatCompare(up, 0.0f, 0.1f) == -1 ? u"" : u"+") +
                 FloatToText(up, 1) + u" " + texts.GetText(u"PTS") + u"]"));
    simulation.Prepare(8, 1, 0);
    simulation.SetJuryGate(10);
    screen.ShowGateText();
    const float down = hill.GetGatePoints(8, 10);
    EXPECT_EQ(U8(screen.GetGateLabel()->GetText()),
              U8(texts.GetText(u"JMP005") + u" 8 (-2) [" + (FloatCompare(down, 0.0f, 0.1f) == -1 ? u"" : u"+") +
                 FloatToText(down, 1) + u" " + texts.GetText(u"PTS") + u", " + texts.GetText(u"REQ") + u" " +
                 FloatToText(hill.GetHs95Distance(), 1) + u" m]"));
    // Gate equal to the base gate, but another jury gate: "-0".
    simulation.Prepare(10, 1, 0);
    simulation.SetJuryGate(11);
    screen.ShowGateText();
    EXPECT_NE(screen.GetGateLabel()->GetText().find(u" (-0)"), std::u16string::npos);
    // All three the same: the gate alone.
    simulation.SetJuryGate(10);
    screen.ShowGateText();
    EXPECT_EQ(U8(screen.GetGateLabel()->GetText()), U8(texts.GetText(u"JMP005") + u" 10"));

    EXPECT_EQ(screen.GetRequiredDistance(0.0f), 0.0f);
    EXPECT_EQ(screen.GetRequiredDistance(-5.0f), 0.0f);
    EXPECT_EQ(screen.GetRequiredDistance(0.04f), 0.0f);
    const float k = static_cast<float>(hill.GetK());
    EXPECT_FLOAT_EQ(screen.GetRequiredDistance(114.0f), k);
    const float d = screen.GetRequiredDistance(115.0f);
    EXPECT_EQ(std::fmod(d * 2.0f, 1.0f), 0.0f);
    EXPECT_GE(d, k + 1.0f / hill.GetMeterValue());
}

TEST_F(JumpScreenTest, FlyingHillCountsFromOneHundredTwentyPoints)
{
    CMWind wind(false);
    CMJumpScreen& screen = MakeScreen();
    screen.SetupCompetition(CompetitionSetup(u"Gorazdna-HS232-SLO", wind));
    const CMHill& hill = *screen.GetSimulation()->GetHill();
    ASSERT_TRUE(hill.IsFlyingHill());
    EXPECT_FLOAT_EQ(screen.GetRequiredDistance(174.0f), static_cast<float>(hill.GetK()));
}

TEST_F(JumpScreenTest, ResultTexts)
{
    CMWind wind(false);
    CMJumpScreen& screen = MakeScreen();
    const CMLanguageTable& texts = *Manager()->GetLanguageTable();
    screen.ShowResult(0, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(screen.GetResultLabel()->IsVisible());
    screen.ShowResult(2, 101.5f, 103.0f, 100.0f, 98.0f);
    EXPECT_EQ(U8(screen.GetResultLabel()->GetText()),
              U8(texts.GetText(u"JMP002") + u"!\n\n101.50m (+1.50m)\n\n\n" + texts.GetText(u"JMP001") +
                 u"2!\n\n101.50 m (-1.50m)\n\n\n" + texts.GetText(u"JMP003") + u"!\n\n101.50m (+3.50m)\n\n\n"));
    EXPECT_TRUE(screen.GetResultLabel()->IsVisible());
    CMJumpScreenTestAccess::SetReplayView(screen, true);
    screen.ShowResult(2, 101.5f, 103.0f, 100.0f, 98.0f);
    EXPECT_FALSE(screen.GetResultLabel()->IsVisible());
}

TEST_F(JumpScreenTest, OnlineResultTexts)
{
    CMWind wind(false);
    CMJumpScreen& screen = MakeScreen();
    screen.SetupCompetition(CompetitionSetup(u"Lindvika-HS104-NOR", wind));
    const std::u16string hill = screen.GetSimulation()->GetHill()->GetId();
    const CMLanguageTable& texts = *Manager()->GetLanguageTable();
    CMOnlineHillRecords world;
    CMOnlineHillRecords national;
    world.Add(31, hill, u"A", u"AUT", 110.0f);
    national.Add(24, hill, u"B", u"NOR", 120.0f);
    national.Add(7, hill, u"C", u"NOR", 90.0f);
    // 105 m beats no world record, the national one of 30 days (period 2) and
    // every personal period (none stored: period 4 first), and the offline
    // personal record.
    screen.ShowOnlineResult(&world, &national, nullptr, 105.0f, 120.0f, 104.0f);
    EXPECT_EQ(U8(screen.GetResultLabel()->GetText()),
              U8(texts.GetText(u"ONLINE-HR") + u"\n\n\n  " + texts.GetText(u"ONR-2") +
                 u"\n\n  105.00m (+15.00m)\n\n\n\n\n" + texts.GetText(u"OFFLINE-HR") + u"\n\n\n  " +
                 texts.GetText(u"JMP003") + u"!\n\n  105.00m (+1.00m)\n\n\n"));
    CMOnlineHillRecords personal;
    screen.ShowOnlineResult(nullptr, nullptr, &personal, 80.0f, 0.0f, 90.0f);
    EXPECT_EQ(U8(screen.GetResultLabel()->GetText()),
              U8(texts.GetText(u"ONLINE-HR") + u"\n\n\n  " + texts.GetText(u"OPB-4") +
                 u"\n\n  80.00m (+80.00m)\n\n\n"));
    screen.ShowOnlineResult(nullptr, nullptr, nullptr, 80.0f, 0.0f, 90.0f);
    EXPECT_FALSE(screen.GetResultLabel()->IsVisible());
}

TEST_F(JumpScreenTest, KeysOfTheLiveJumpAndTheReplayView)
{
    CMWind wind(false);
    CMJumpScreen& screen = MakeScreen();
    screen.SetupCompetition(CompetitionSetup(u"Lindvika-HS104-NOR", wind));
    CMCpuInput input;
    Begin(screen, &input);
    // Ctrl+H alternates the full display and the clean picture in a live jump.
    for (const CMJumpScreen::HudMode expected :
         {CMJumpScreen::kHudClean, CMJumpScreen::kHudFull, CMJumpScreen::kHudClean, CMJumpScreen::kHudFull})
    {
        EXPECT_TRUE(screen.OnKeyDown('H', 1, 0, kCtrl));
        EXPECT_EQ(CMJumpScreen::GetLiveHudMode(), expected);
    }
    // Replay keys need the replay view.
    EXPECT_FALSE(screen.OnKeyDown('1', 1, 0, 0));
    // Ctrl+R and Ctrl+S need the scored result.
    EXPECT_FALSE(screen.OnKeyDown('R', 1, 0, kCtrl));
    EXPECT_FALSE(screen.OnKeyDown('S', 1, 0, kCtrl));
    // A left click before the score is not used.
    EXPECT_FALSE(screen.OnLeftDown(640.0f, 480.0f, 1, 0));
    // F keys select cameras; Ctrl with Alt is no Ctrl key.
    EXPECT_TRUE(screen.OnKeyDown(0x72, 1, 0, 0));
    EXPECT_EQ(screen.GetView()->GetCamera(), 2);
    EXPECT_FALSE(screen.OnKeyDown('H', 1, 0, kCtrl | 4));
    // Ctrl+I toggles the statistics line against the landing-fix line.
    EXPECT_TRUE(screen.OnKeyDown('I', 1, 0, kCtrl));
    EXPECT_TRUE(screen.GetStatisticsLabel()->IsVisible());
    EXPECT_FALSE(screen.GetLandingFixLabel()->IsVisible());
    EXPECT_TRUE(screen.OnKeyDown('I', 1, 0, kCtrl));
    EXPECT_FALSE(screen.GetStatisticsLabel()->IsVisible());
    // Numpad zoom and the mouse sensitivity within 0.05 .. 10.
    const auto camera = static_cast<uint32_t>(screen.GetView()->GetCamera());
    const float zoom = screen.GetView()->GetCameraZoom(camera);
    EXPECT_TRUE(screen.OnKeyDown(0x6B, 1, 0, 0));
    EXPECT_NEAR(screen.GetView()->GetCameraZoom(camera), std::min(zoom * 1.1f, 50.0f), 1e-3f);
    CMMouse* mouse = Manager()->GetInputDevices()->GetMouse();
    mouse->SetSensitivity(0.05f);
    EXPECT_TRUE(screen.OnKeyDown(0x6D, 1, 0, kCtrl));
    EXPECT_FLOAT_EQ(mouse->GetSensitivity(), 0.05f);
    EXPECT_TRUE(screen.OnKeyDown(0x6B, 3, 0, kCtrl));
    EXPECT_NEAR(mouse->GetSensitivity(), 0.20f, 1e-5f);
    EXPECT_TRUE(screen.GetMessageLabel()->IsVisible());
    mouse->SetSensitivity(1.0f);
    EXPECT_FALSE(screen.OnKeyDown('Q', 1, 0, 0));
    EXPECT_FALSE(screen.OnChar(u'a', 1, 0, 0));

    // In the replay view: 6 and 7 stop at 0 and 8; Ctrl+H cycles through the three modes.
    CMJumpScreenTestAccess::SetReplayView(screen, true);
    screen.GetControlBar()->SetSpeedIndex(0);
    EXPECT_TRUE(screen.OnKeyDown('6', 1, 0, 0));
    EXPECT_EQ(screen.GetControlBar()->GetSpeedIndex(), 0u);
    screen.GetControlBar()->SetSpeedIndex(8);
    EXPECT_TRUE(screen.OnKeyDown('7', 1, 0, 0));
    EXPECT_EQ(screen.GetControlBar()->GetSpeedIndex(), 8u);
    for (const CMJumpScreen::HudMode expected : {CMJumpScreen::kHudFull, CMJumpScreen::kHudClean,
                                                 CMJumpScreen::kHudReplayControls, CMJumpScreen::kHudFull})
    {
        EXPECT_TRUE(screen.OnKeyDown('H', 1, 0, kCtrl));
        EXPECT_EQ(CMJumpScreen::GetReplayHudMode(), expected);
    }
}

// A mode that counts what it hears of the score.
class ScoreCountingScreen : public CMJumpScreen
{
public:
    using CMJumpScreen::CMJumpScreen;
    void OnJumpScored() override
    {
        ++heard;
        resultShownThen = IsResultShown();
    }
    int heard = 0;
    bool resultShownThen = false;
};

TEST_F(JumpScreenTest, TheModeHearsOfTheScoreOnceAJumpAndOnceEachRunOfItsReplay)
{
    CMWind wind(false);
    auto* screen = new ScoreCountingScreen(Manager());
    m_screens.emplace_back(screen);
    m_fixture->GetRoot()->AddChild(screen);
    CMJumpScreenSetup setup = CompetitionSetup(u"Lindvika-HS104-NOR", wind);
    // The start light runs out: a scored jump without a hand on the mouse.
    setup.startTimeLimit = 1;
    screen->SetupCompetition(setup);
    CMCpuInput input;
    Begin(*screen, &input);
    EXPECT_FALSE(screen->IsScoreHandled());
    RunUntilScored(*screen);
    EXPECT_EQ(screen->heard, 1);
    EXPECT_TRUE(screen->resultShownThen);
    EXPECT_TRUE(screen->IsScoreHandled());
    for (int i = 0; i < 30; ++i)
        Frame(*screen, 17);
    EXPECT_EQ(screen->heard, 1);

    // Its replay, and the replay restarted, are scored anew.
    screen->BeginReplay(screen->GetReplay(), false);
    EXPECT_FALSE(screen->IsScoreHandled());
    screen->OnPlayPressed();
    RunUntilScored(*screen);
    EXPECT_EQ(screen->heard, 2);
    screen->OnRestartPressed();
    EXPECT_FALSE(screen->IsScoreHandled());
    RunUntilScored(*screen);
    for (int i = 0; i < 30; ++i)
        Frame(*screen, 17);
    EXPECT_EQ(screen->heard, 3);

    // The next live jump is still to be heard of.
    Begin(*screen, &input);
    EXPECT_FALSE(screen->IsScoreHandled());
    RunUntilScored(*screen);
    EXPECT_EQ(screen->heard, 4);
}

TEST_F(JumpScreenTest, SteppingFollowsTheClock)
{
    CMWind wind(false);
    CMJumpScreen& screen = MakeScreen();
    screen.SetupCompetition(CompetitionSetup(u"Lindvika-HS104-NOR", wind));
    CMCpuInput input;
    Begin(screen, &input);
    // 100 ms: 15 steps (0.15 in single precision lies a little above, so the
    // 16th step has begun and the view shows a sliver of it).
    Frame(screen, 100);
    EXPECT_FLOAT_EQ(screen.GetStepTarget(), 15.0f);
    const uint32_t steps = static_cast<uint32_t>(std::ceil(screen.GetStepTarget()));
    EXPECT_EQ(screen.GetSimulation()->GetStepCount(), steps);
    EXPECT_EQ(screen.GetReplay()->GetFrameCount(), steps);
    // A long frame runs 100 steps at most and drops the rest.
    Frame(screen, 5000);
    EXPECT_FLOAT_EQ(screen.GetStepTarget(), 115.0f);
    // A frame without time waits for the clock to move: the source moves on
    // its second reading.
    uint32_t readings = 0;
    Manager()->GetClock()->SetTimeSource([this, &readings] { return m_now + (++readings > 1 ? 20u : 0u); });
    screen.Update();
    EXPECT_GT(screen.GetStepTarget(), 115.0f);
    Manager()->GetClock()->SetTimeSource([this] { return m_now; });

    // Replay view, paused: the reference follows the clock, nothing steps.
    CMReplay replay;
    CMByteBuffer copy;
    screen.GetReplay()->Write(nullptr, &copy);
    replay.LoadFromMemory(copy.data(), static_cast<uint32_t>(copy.size()));
    screen.BeginReplay(&replay, false);
    EXPECT_TRUE(screen.IsPaused());
    Frame(screen, 500);
    EXPECT_EQ(screen.GetStepTarget(), 0.0f);
    EXPECT_EQ(screen.GetClockReference(), Manager()->GetClock()->GetTime());
    // Pause while paused: a tenth of a step.
    screen.OnPausePressed();
    EXPECT_NEAR(screen.GetStepTarget(), 0.1f, 1e-6f);
    // Speed 0 outside the pause steps nothing and returns.
    CMJumpScreenTestAccess::SetPlayback(screen, false, 0.0f);
    Frame(screen, 0);
    EXPECT_NEAR(screen.GetStepTarget(), 0.1f, 1e-6f);
    // The slowest speed: one second is 150 x 2 / 256 steps.
    screen.GetControlBar()->SetSpeedIndex(0);
    CMJumpScreenTestAccess::SetPlayback(screen, false, screen.GetControlBar()->GetSpeed());
    Frame(screen, 1000);
    EXPECT_NEAR(screen.GetStepTarget(), 0.1f + 150.0f * 2.0f / 256.0f, 1e-4f);
    // Double speed for a second: 100 steps, not 300.
    screen.OnFastPressed();
    const float before = screen.GetStepTarget();
    Frame(screen, 1000);
    EXPECT_NEAR(screen.GetStepTarget(), before + 100.0f, 1e-3f);
    // Play, then slow motion: the slow index chosen last below 7 returns.
    screen.GetControlBar()->SetSpeedIndex(3);
    Manager()->RunDeferredCalls();
    screen.OnPlayPressed();
    EXPECT_FLOAT_EQ(screen.GetPlaybackSpeed(), 1.0f);
    screen.OnSlowPressed();
    EXPECT_EQ(screen.GetControlBar()->GetSpeedIndex(), 3u);
    EXPECT_FLOAT_EQ(screen.GetPlaybackSpeed(), 1.0f / 16.0f);
}

TEST_F(JumpScreenTest, SavingNamesFilesUniquelyAndShowsFailures)
{
    CMWind wind(false);
    CMJumpScreen& screen = MakeScreen();
    screen.SetupCompetition(CompetitionSetup(u"Lindvika-HS104-NOR", wind));
    CMCpuInput input;
    Begin(screen, &input);
    Frame(screen, 100);
    const std::u16string folder = GetDocumentsPath(u"Hovarin\\Replays", true);
    const std::u16string first = screen.SaveReplay(u"My jump", false, true);
    EXPECT_EQ(U8(first), U8(folder + u"My jump.rpl"));
    EXPECT_TRUE(screen.GetReplay()->IsPersonalBest());
    const std::u16string second = screen.SaveReplay(u"My jump", false, false);
    EXPECT_EQ(U8(second), U8(folder + u"My jump[2].rpl"));
    const std::u16string saved = Manager()->GetLanguageTable()->GetText(u"RPLSAVED");
    EXPECT_EQ(U8(screen.GetMessageLabel()->GetText()), U8(ReplaceAll(saved, u"%1", u"My jump[2].rpl")));
    EXPECT_EQ(U8(screen.SaveReplay(u"My jump", true, false)), U8(first));

    // The dialog: Enter saves under the text, an empty text under the
    // default name; the dialog has left the screen before.
    screen.OnSavePressed();
    EXPECT_EQ(screen.GetSaveDialog()->GetParent(), &screen);
    EXPECT_EQ(Manager()->GetModal(), screen.GetSaveDialog());
    screen.GetSaveDialog()->OnKeyDown(13, 1, 0, 0);
    EXPECT_EQ(screen.GetSaveDialog()->GetParent(), nullptr);
    const std::u16string defaultName = screen.GetDefaultReplayName();
    EXPECT_NE(defaultName.find(u" m"), std::u16string::npos);
    EXPECT_TRUE(FileExists(folder + EncodeFileName(defaultName) + u".rpl"));
    screen.OnSavePressed();
    screen.GetSaveDialog()->OnKeyDown(27, 1, 0, 0);
    EXPECT_EQ(screen.GetSaveDialog()->GetParent(), nullptr);
    EXPECT_FALSE(FileExists(folder + EncodeFileName(defaultName) + u"[2].rpl"));

    // A write that fails: the writer's error from SaveReplay, a message from
    // the dialog's OK, and the game goes on.
    const auto native = [](std::u16string path) {
        for (char16_t& c : path)
            c = c == u'\\' ? u'/' : c;
        return std::filesystem::path(U8(path));
    };
    std::filesystem::remove_all(native(folder));
    const std::filesystem::path replays = native(GetDocumentsPath(u"Hovarin\\Replays", false));
    {
        std::ofstream file(replays);
        file << "not a folder";
    }
    EXPECT_THROW(screen.SaveReplay(u"x", false, false), CMException);
    screen.OnSavePressed();
    screen.GetSaveDialog()->OnKeyDown(13, 1, 0, 0);
    EXPECT_TRUE(screen.GetMessageLabel()->IsVisible());
    EXPECT_EQ(screen.GetMessageLabel()->GetText().find(u"%1"), std::u16string::npos);
}

TEST_F(JumpScreenTest, MessagesFadeAfterThreeSeconds)
{
    CMWind wind(false);
    CMJumpScreen& screen = MakeScreen();
    screen.SetupCompetition(CompetitionSetup(u"Lindvika-HS104-NOR", wind));
    CMCpuInput input;
    Begin(screen, &input);
    screen.ShowMessage(u"hello");
    CMLabel* label = screen.GetMessageLabel();
    const std::pair<uint32_t, int> steps[] = {{2999, 255}, {1, 254}, {250, 127}, {250, -1}};
    m_now += 17;
    Manager()->GetClock()->Tick();
    screen.ShowMessage(u"hello");
    for (const auto& [ms, alpha] : steps)
    {
        m_now += ms;
        Manager()->GetClock()->Tick();
        screen.Update();
        if (alpha < 0)
            EXPECT_FALSE(label->IsVisible());
        else
            EXPECT_EQ(static_cast<int>(label->GetAlpha()), alpha);
    }
}

// The jump screen at the sizes it is drawn at.
class JumpScreenAtSize : public JumpScreenTest, public ::testing::WithParamInterface<hvr4test::DisplaySize>
{
protected:
    JumpScreenAtSize() : JumpScreenTest(GetParam().width, GetParam().height) {}
};

// The dark band behind a message fades with it and goes in the frame its
// text goes, so that no empty box is left on the screen; while shown it lies
// behind the whole text.
TEST_P(JumpScreenAtSize, AMessagesBandFadesWithItAndGoesWithIt)
{
    CMWind wind(false);
    CMJumpScreen& screen = MakeScreen();
    screen.SetupCompetition(CompetitionSetup(u"Lindvika-HS104-NOR", wind));
    CMCpuInput input;
    Begin(screen, &input);
    const CMLabel& label = *screen.GetMessageLabel();
    const CMTextBand& band = *screen.GetTextBand(3);
    screen.ShowMessage(u"Ctrl+R: watch the replay, Ctrl+S: save it");
    uint32_t fullAlpha = 0;
    for (uint32_t elapsed = 50; elapsed <= 3600; elapsed += 50)
    {
        Frame(screen, 50);
        SCOPED_TRACE(elapsed);
        ASSERT_EQ(band.IsVisible(), label.IsVisible());
        if (!label.IsVisible())
            break;
        if (elapsed == 50)
        {
            fullAlpha = band.GetAlpha();
            const auto ink = hvr4test::InkSpan(label);
            EXPECT_LT(band.GetX(), ink.first);
            EXPECT_GT(band.GetX() + band.GetWidth(), ink.second);
        }
        EXPECT_EQ(band.GetAlpha(), fullAlpha * label.GetAlpha() / 255u) << label.GetAlpha();
    }
    EXPECT_GT(fullAlpha, 0u);
    EXPECT_FALSE(label.IsVisible());
}

INSTANTIATE_TEST_SUITE_P(Sizes, JumpScreenAtSize, ::testing::ValuesIn(hvr4test::kDisplaySizes));

} // namespace

namespace
{

// Player designs whose pictures cannot be read: the jump and its replay go
// on with the built-in designs and the built-in "Default" bib, and the
// message line tells why.
TEST_F(JumpScreenTest, PicturesThatCannotBeReadLeaveTheJumpGoingOn)
{
    const auto write = [](const std::u16string& file, const std::string& text)
    {
        FileSave(GetDocumentsPath(u"Hovarin\\" + file, false), reinterpret_cast<const uint8_t*>(text.data()),
                 static_cast<uint32_t>(text.size()));
    };
    for (const char16_t* folder : {u"Custom Outfits", u"Custom Outfits\\Helmets", u"Custom Outfits\\Bibs"})
        UserFolder(folder);
    UserFolder(u"Custom Outfits\\Helmets\\Broken");
    write(u"Custom Outfits\\Helmets\\Broken\\top.png", "not a picture");
    UserFolder(u"Custom Outfits\\Bibs\\Broken");
    write(u"Custom Outfits\\Bibs\\Broken\\Default.xml",
          "<bib version=\"HVR4-1.11.0\"><front texture=\"p.png\"/></bib>");
    write(u"Custom Outfits\\Bibs\\Broken\\p.png", "not a picture");

    CMWind wind(false);
    CMJumpScreen& screen = MakeScreen();
    screen.SetupCompetition(CompetitionSetup(u"Lindvika-HS104-NOR", wind));
    screen.GetSimulation()->GetWind()->PrepareJump(4321);
    const uint32_t gate = screen.GetSimulation()->GetBaseGate();
    CMOutfit outfit;
    outfit.SetColour(kHelmetShell, 0xff336699u);
    outfit.SetHelmetTexture(u"Broken", true);
    CMBib bib;
    ASSERT_TRUE(bib.Load(u"Broken", u"Default", true));
    CMCpuInput input;
    screen.BeginJump(jumpscreentest::JumpStart(gate, &input, outfit, bib));
    EXPECT_TRUE(screen.GetMessageLabel()->IsVisible());
    EXPECT_EQ(U8(screen.GetMessageLabel()->GetText()), "Graphics device exception.");
    CMTextureCache& textures = *m_fixture->GetDevice()->GetTextureCache();
    CMResourceRef<CMTexture> top(textures.GetNamedTexture(u"%helmet-top"));
    CMResourceRef<CMTexture> front(textures.GetNamedTexture(u"%bib-front"));
    const auto pixel = [](CMTexture& texture)
    { return texture.GetDeviceTexture()->GetLevelPixels(0)[5 * 512 + 5]; };
    // The helmet in its colour without the design; the bib not red (printed
    // from the built-in bib, not left without its picture).
    EXPECT_EQ(pixel(*top), 0xff336699u);
    EXPECT_NE(pixel(*front) & 0xffffu, 0u);
    Frame(screen, 100);
    EXPECT_GT(screen.GetSimulation()->GetStepCount(), 0u);

    CMReplay replay;
    CMByteBuffer copy;
    screen.GetReplay()->Write(nullptr, &copy);
    replay.LoadFromMemory(copy.data(), static_cast<uint32_t>(copy.size()));
    EXPECT_EQ(U8(replay.GetOutfit().GetHelmetTexture()), "Broken");
    screen.GetMessageLabel()->SetVisible(false);
    screen.BeginReplay(&replay, false);
    EXPECT_TRUE(screen.GetMessageLabel()->IsVisible());
    EXPECT_EQ(pixel(*top), 0xff336699u);
    EXPECT_NE(pixel(*front) & 0xffffu, 0u);
}

} // namespace
