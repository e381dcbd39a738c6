/*
 * Builds the jump screen's tree of elements, fits it to a hill and a competition and switches what
 * the heads-up display shows. The constructor creates the simulation, the view and the HUD parts;
 * SetupCompetition then gives them the hill, the wind and the judges' nations, and has to come
 * before a jump, which reads hill and wind back from the simulation. The HUD modes, the statistics
 * switch and the message's place lie in variables of the program, so a new screen takes over what
 * an earlier one stored. Leave saves the settings through the mode slots and ends the jump or
 * replay.
 */
#include "jump/screen/jump_screen.h"

#include <algorithm>
#include <vector>

#include "core/exception.h"
#include "core/language_table.h"
#include "core/load_timer.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"
#include "gui/hud_text_box.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/text_band.h"
#include "gui/widget_sheet.h"
#include "gui/wind_widgets.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/replay.h"
#include "jump/screen/hud_elements.h"
#include "jump/screen/jump_view.h"
#include "jump/screen/replay_controls.h"
#include "jump/wind.h"

namespace
{

// Shared by every jump screen of the program: they outlive one screen.
CMJumpScreen::HudMode gLiveHudMode = CMJumpScreen::kHudFull;
CMJumpScreen::HudMode gReplayHudMode = CMJumpScreen::kHudReplayControls;
bool gShowSceneStatistics = false;
bool gMessageRaised = true;

constexpr uint32_t kHudColour = 0xDDFFFFu;

// Hands back a plain new label; the caller takes it over with Reset on a counted pointer.
CMLabel* MakeHudLabel(CMWindowManager* windowManager, float x, float y, const std::u16string& text, float size,
                      uint32_t alignment = 0)
{
    return new CMLabel(windowManager, x, y, text, kDefaultFont, size, kHudColour, 1.0f, 1.0f, alignment, 0, -1.0f,
                       -1.0f);
}

// The judges' nations: the pool ordered by code units.
const char16_t* const kJudgeNations[] = {u"AUT", u"CAN", u"CZE", u"FIN", u"FRA", u"GER", u"ITA", u"JPN",
                                         u"NOR", u"POL", u"SLO", u"SUI", u"SVK", u"SWE", u"USA"};

} // namespace

// Draws without replacement: a code leaves the pool when it gets a seat, so no two seats match.
// The same seed and hill nation give the same panel again, which rests on the order of the pool
// and of the draws; changing either would reseat the judges of a given seed.
std::array<std::u16string, kJudgeCount> DrawJudgeNations(uint32_t competitionSeed,
                                                         const std::u16string& hillNation)
{
    CMRandom random(false);
    random.Seed(competitionSeed);
    std::vector<std::u16string> pool(std::begin(kJudgeNations), std::end(kJudgeNations));
    // No loop index reaches this value, so a hill nation outside the pool gets no reserved seat.
    uint32_t hostSeat = kJudgeCount;
    const auto host = std::find(pool.begin(), pool.end(), hillNation);
    if (host != pool.end())
    {
        hostSeat = random.Next() % kJudgeCount;
        pool.erase(host);
    }
    std::array<std::u16string, kJudgeCount> seats;
    for (uint32_t seat = 0; seat < kJudgeCount; ++seat)
    {
        if (seat == hostSeat)
        {
            seats[seat] = hillNation;
            continue;
        }
        // The index counts in the shrunken pool: with NOR taken out as host, 14 codes are left and
        // k = 8 means POL.
        const uint32_t k = random.Next() % static_cast<uint32_t>(pool.size());
        seats[seat] = pool[k];
        pool.erase(pool.begin() + k);
    }
    return seats;
}

CMJumpScreen::HudMode CMJumpScreen::GetLiveHudMode()
{
    return gLiveHudMode;
}

CMJumpScreen::HudMode CMJumpScreen::GetReplayHudMode()
{
    return gReplayHudMode;
}

bool CMJumpScreen::GetShowSceneStatistics()
{
    return gShowSceneStatistics;
}

bool CMJumpScreen::IsMessageRaised()
{
    return gMessageRaised;
}

// Storing a mode changes nothing on the screen; SetHudMode does that and in turn stores nothing.
void CMJumpScreen::StoreLiveHudMode(HudMode mode)
{
    gLiveHudMode = mode;
}

void CMJumpScreen::StoreReplayHudMode(HudMode mode)
{
    gReplayHudMode = mode;
}

void CMJumpScreen::StoreShowSceneStatistics(bool on)
{
    gShowSceneStatistics = on;
}

// Must repeat the initial values given where the variables are defined. A screen that already
// exists keeps its labels as they are.
void CMJumpScreen::ResetSharedStateForTesting()
{
    gLiveHudMode = kHudFull;
    gReplayHudMode = kHudReplayControls;
    gShowSceneStatistics = false;
    gMessageRaised = true;
}

CMJumpScreen::CMJumpScreen(CMWindowManager* windowManager)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    const float s = DeviceOf(windowManager)->GetHalfwayUiScale();
    // The boxes are 120 / s wide, so this left edge puts their right edge at 1260: at s = 1.5 they
    // are 80 wide and start at 1180.
    const float right = 1260.0f - 120.0f / s;

    m_simulation.Reset(new CMJumpSimulation());
    m_replay.Reset(new CMReplay());
    m_view.Reset(new CMJumpView(windowManager));
    m_view->SetSimulation(m_simulation.Get());
    AddChild(m_view.Get());
    m_hud.Reset(new CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f));
    AddChild(m_hud.Get());

    m_startLight.Reset(new CMStartLight(windowManager, right, 12.0f));
    m_hud->AddChild(m_startLight.Get());
    m_windDisplay.Reset(new CMJumpWindDisplay(windowManager, right, 52.0f));
    m_hud->AddChild(m_windDisplay.Get());
    m_speedLabel.Reset(new CMHudLabel(windowManager, right, 182.0f));
    m_hud->AddChild(m_speedLabel.Get());

    m_resultLabel.Reset(MakeHudLabel(windowManager, 20.0f, 125.0f, std::u16string(), 26.0f));
    m_hud->AddChild(m_resultLabel.Get());
    m_hillNameLabel.Reset(MakeHudLabel(windowManager, 20.0f, 15.0f, std::u16string(), 26.0f));
    // White texts over bright snow get a dark band behind them, as the
    // boxes of the right column have.
    m_textBands[0].Reset(new CMTextBand(windowManager, m_hillNameLabel.Get()));
    m_hud->AddChild(m_textBands[0].Get());
    m_hud->AddChild(m_hillNameLabel.Get());
    m_gateLabel.Reset(MakeHudLabel(windowManager, 20.0f, 45.0f, std::u16string(), 24.0f));
    m_textBands[1].Reset(new CMTextBand(windowManager, m_gateLabel.Get()));
    m_hud->AddChild(m_textBands[1].Get());
    m_hud->AddChild(m_gateLabel.Get());
    m_targetCaption[0].Reset(MakeHudLabel(windowManager, 20.0f, 85.0f, texts.GetText(u"JMP004"), 24.0f));
    m_hud->AddChild(m_targetCaption[0].Get());
    m_targetCaption[2].Reset(MakeHudLabel(windowManager, 20.0f, 110.0f, texts.GetText(u"JMP007"), 24.0f));
    m_hud->AddChild(m_targetCaption[2].Get());
    m_targetCaption[1].Reset(MakeHudLabel(windowManager, 20.0f, 110.0f, texts.GetText(u"JMP006"), 24.0f));
    m_hud->AddChild(m_targetCaption[1].Get());
    // Captions 1 and 2 share the row at y = 110, so one of them starts hidden.
    m_targetCaption[1]->SetVisible(false);
    // The values stand in one column, 50 to the right of the widest caption, whatever the
    // language: captions 140, 90 and 180 wide put it at x = 230. The three captions must exist
    // before this loop.
    float widest = 0.0f;
    for (const CMCountedPtr<CMLabel>& caption : m_targetCaption)
        widest = std::max(widest, caption->GetTextWidth(0));
    const float valueY[3] = {85.0f, 110.0f, 110.0f};
    for (uint32_t i : {0u, 2u, 1u})
    {
        m_targetValue[i].Reset(MakeHudLabel(windowManager, widest + 50.0f, valueY[i], std::u16string(), 24.0f));
        m_hud->AddChild(m_targetValue[i].Get());
    }
    m_replayHintLabel.Reset(MakeHudLabel(windowManager, 20.0f, 85.0f, texts.GetText(u"RPLVIEW"), 24.0f));
    m_textBands[2].Reset(new CMTextBand(windowManager, m_replayHintLabel.Get()));
    m_hud->AddChild(m_textBands[2].Get());
    m_hud->AddChild(m_replayHintLabel.Get());
    m_messageLabel.Reset(MakeHudLabel(windowManager, 20.0f, gMessageRaised ? 710.0f : 865.0f, std::u16string(), 24.0f));
    m_messageLabel->SetVisible(false);
    m_textBands[3].Reset(new CMTextBand(windowManager, m_messageLabel.Get()));
    m_hud->AddChild(m_textBands[3].Get());
    m_hud->AddChild(m_messageLabel.Get());

    m_controlBar.Reset(new CMReplayControlBar(windowManager, this));
    AddChild(m_controlBar.Get());
    m_statisticsLabel.Reset(MakeHudLabel(windowManager, 640.0f, 15.0f, std::u16string(), 26.0f, 1));
    m_hud->AddChild(m_statisticsLabel.Get());
    m_landingFixLabel.Reset(MakeHudLabel(windowManager, 640.0f, 15.0f, std::u16string(), 26.0f, 1));
    m_hud->AddChild(m_landingFixLabel.Get());
    // Both labels stand at the same place, so the shared switch shows one and hides the other.
    m_statisticsLabel->SetVisible(gShowSceneStatistics);
    m_landingFixLabel->SetVisible(!gShowSceneStatistics);
    // Not added as a child here: the destructor and Leave take a dialog that has a parent as open.
    m_saveDialog.Reset(new CMSaveReplayDialog(windowManager, this, &CMJumpScreen::OnSaveDialogClosed));

    for (uint32_t i = 0; i < kJudgeCount; ++i)
    {
        m_judgeBoxes[i].Reset(new CMHudBox(windowManager, right, 250.0f + 35.0f * static_cast<float>(i)));
        m_hud->AddChild(m_judgeBoxes[i].Get());
    }
    m_gatePointsBox.Reset(new CMHudTextBox(windowManager, right, 435.0f, texts.GetText(u"GATEPTS")));
    m_hud->AddChild(m_gatePointsBox.Get());
    m_windPointsBox.Reset(new CMHudTextBox(windowManager, right, 470.0f, texts.GetText(u"WINDPTS")));
    m_hud->AddChild(m_windPointsBox.Get());

    // Starts on the screen's own record; BeginReplay points it at the replay to be shown.
    m_replayInput.Reset(new CMReplayInput(m_replay.Get()));
    ResetHud();
    // This calls the mode slot ShowJumperPanels, but during construction C++ runs this class's
    // empty version, so a derived screen's panels are not touched here.
    SetHudMode(kHudFull);
}

CMJumpScreen::~CMJumpScreen()
{
    // A dialog left open must not stay the window manager's modal element.
    if (m_saveDialog && m_saveDialog->GetParent() != nullptr)
        CloseModalDialog(m_saveDialog.Get());
}

// The hill and the wind are used unchecked and must not be null. The simulation, the hill name and
// the judges' nations change before the scene is built, so after an exception they already belong
// to the new hill while the statistics text is still the old one.
void CMJumpScreen::SetupCompetition(CMJumpScreenSetup setup)
{
    const CMLoadTimer timer(CMLoadTimer::kJumpView);
    m_competitionSeed = setup.competitionSeed;
    m_windCompensation = setup.windCompensation;
    m_gateCompensation = setup.gateCompensation;
    // The wind box moves up when gates do not count: y = 260 + 35 x 5 = 435, which is the gate
    // box's place, and otherwise 470, just below it.
    m_windPointsBox->SetPosition(m_windPointsBox->GetX(), 260.0f + 35.0f * (5.0f + (m_gateCompensation ? 1.0f : 0.0f)));

    CMHill* hill = setup.hill;
    const CMHillName name(hill->GetFileName(), hill->IsCustom());
    m_hillNameLabel->SetText(name.GetDisplayName());

    m_simulation->SetHill(hill);
    m_simulation->SetWind(setup.wind);
    m_simulation->SetSnowiness(setup.snowiness);
    m_simulation->GetCountdown()->SetLimit(setup.startTimeLimit);
    m_simulation->SetWindCompensation(m_windCompensation);
    m_simulation->SetGateCompensation(m_gateCompensation);
    // Of the wind, the mean's x component alone enters the choice of gate. Base and jury gate
    // start out equal; BeginJump replaces both.
    const auto gate = static_cast<uint32_t>(hill->ComputeStartGate(setup.wind->GetMeanWind().x));
    m_simulation->SetBaseGate(gate);
    m_simulation->SetJuryGate(gate);

    const std::array<std::u16string, kJudgeCount> nations =
        DrawJudgeNations(m_competitionSeed, name.GetNation());
    for (uint32_t seat = 0; seat < kJudgeCount; ++seat)
        m_judgeBoxes[seat]->SetNation(nations[seat]);

    // An invalid-hill error passes unchanged, and another CMException is turned into one that
    // keeps its message, source and line, so the caller has one type to catch for a scene that
    // failed.
    try
    {
        // The offset of 3 gives the scene a seed different from the judges' draw that still
        // follows from the competition's.
        m_view->BuildScene(hill, setup.snowiness, setup.year, setup.month, setup.day, setup.timeOfDay,
                           setup.turbidity, setup.precipitation, setup.cloudiness, m_competitionSeed + 3);
    }
    catch (const CMExceptionInvalidHill&)
    {
        throw;
    }
    catch (const CMException& error)
    {
        throw CMExceptionInvalidHill(error.GetMessage(), error.GetSource(), error.GetLine());
    }

    m_statisticsLabel->SetText(u"Vertices: " + UnsignedToText(m_view->GetVertexCount()) + u"   Faces: " +
                               UnsignedToText(m_view->GetFaceCount()) + u"   Lights: " +
                               UnsignedToText(m_view->GetLightCount()));
    m_statisticsLabel->SetVisible(gShowSceneStatistics);
    m_landingFixLabel->SetVisible(!gShowSceneStatistics);

    CMRandom random(false);
    random.SeedFromClock();
    // The shift leaves a starting value of 0 to 65535. StepOnce adds 10 for each recorded step, so
    // the value grows from jump to jump until the next set-up.
    m_jumpTimeValue = random.Next() >> 16;
}

// The cursor set here lasts until the next Update, which sets it anew from the stored replay mode;
// a change made in the replay view therefore has to be stored as well.
void CMJumpScreen::SetHudMode(HudMode mode)
{
    if (mode != kHudReplayControls && mode != kHudFull && mode != kHudClean)
        return;
    CMCursor* cursor = DeviceOf(GetWindowManager())->GetCursor();
    if (mode == kHudReplayControls)
    {
        m_hillNameLabel->SetVisible(false);
        m_gateLabel->SetVisible(false);
        m_controlBar->SetVisible(true);
        ShowJumperPanels(true);
        m_hud->SetVisible(true);
        cursor->SetVisible(true);
    }
    else if (mode == kHudFull)
    {
        m_hillNameLabel->SetVisible(true);
        m_gateLabel->SetVisible(true);
        m_controlBar->SetVisible(false);
        ShowJumperPanels(true);
        m_hud->SetVisible(true);
        cursor->SetVisible(false);
    }
    else
    {
        // The bar is a child of the screen and not of m_hud, so hiding m_hud does not take it
        // along.
        m_controlBar->SetVisible(false);
        ShowJumperPanels(false);
        m_hud->SetVisible(false);
        cursor->SetVisible(false);
    }
}

void CMJumpScreen::SetMessageRaised(bool raised)
{
    gMessageRaised = raised;
    m_messageLabel->SetPosition(20.0f, raised ? 710.0f : 865.0f);
}

void CMJumpScreen::ResetView()
{
    if (m_simulation->GetWind() != nullptr)
    {
        const CMVector3 wind = m_simulation->GetWind()->GetCurrentWind();
        m_view->SettleWindScenery(wind.x, wind.y, wind.z);
    }
    // Time that passed before this call must not be stepped: with the old reference the next frame
    // could run up to 100 steps at once.
    m_clockReference = GetWindowManager()->GetClock()->GetTime();
    m_stepTarget = 0.0f;
    m_view->PoseJumper(0.0f, true, 0.0f, m_replayView ? m_playbackSpeed : 1.0f);
}

void CMJumpScreen::ClearScene()
{
    m_view->ClearScene();
}

// The slots run while the flags still tell what is being left, and the flags are cleared
// afterwards, so a second call saves nothing. The camera mode is stored just when m_jumpLive is
// set.
void CMJumpScreen::Leave()
{
    if (m_jumpLive)
        StoreCameraMode();
    if (m_jumpLive || m_replayView)
    {
        StoreMouseSensitivity();
        SaveSettings();
    }
    if (m_saveDialog->GetParent() != nullptr)
        CloseModalDialog(m_saveDialog.Get());
    m_jumpLive = false;
    m_replayView = false;
    m_view->StopSounds();
}

// Clears the shown flags along with the marks, so that UpdateHudFromSimulation writes marks, speed
// and result afresh for the next jump.
void CMJumpScreen::ResetHud()
{
    for (const CMCountedPtr<CMHudBox>& box : m_judgeBoxes)
    {
        box->SetText(std::u16string());
        box->SetCounted(true);
        box->SetOpacity(0.0f);
    }
    m_markShown.fill(false);
    m_resultShown = false;
    m_windPointsBox->SetText(std::u16string(), 0, false);
    m_windPointsBox->SetOpacity(0.0f);
    m_gatePointsBox->SetOpacity(0.0f);
    // Zero in these two times means not shown yet, and UpdateHudFromSimulation tests for it.
    m_marksShownTime = 0.0f;
    m_speedShownTime = 0.0f;
    m_speedLabel->SetOpacity(0.0f);
}
