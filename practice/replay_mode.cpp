/*
 * Plays one recorded jump back by restoring its hill, weather and wind and letting the jump screen
 * simulate it again. Start shows the loading screen, StartPlayback builds the hill and the setup
 * and tries out which wind generator fits, and then the jump screen takes the loading screen's
 * place. A failed load ends in the error box instead. The finish, a mismatch, a confirmed abort
 * and the error box's OK go through Leave and then fire one event; m_playing keeps a later notice
 * from ending the playback twice.
 */
#include "practice/replay_mode.h"

#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"
#include "frontend/loading_screen.h"
#include "frontend/screen_log.h"
#include "frontend/unread_hill.h"
#include "gui/cursor_visibility.h"
#include "gui/modal_box.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/replay.h"
#include "jump/wind.h"
#include "platform/input_messages.h"
#include "practice/language_text.h"
#include "practice/replay_jump_screen.h"

CMReplayMode::CMReplayMode(CMWindowManager* windowManager)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
    m_jumpScreen.Reset(new CMReplayJumpScreen(windowManager));
    m_jumpScreen->Connect(CMJumpScreen::kContinueEvent, this, &CMReplayMode::OnReplayFinished, 0);
    m_jumpScreen->Connect(CMJumpScreen::kReplayMismatchEvent, this, &CMReplayMode::OnReplayMismatch, 0);
    m_loadingScreen.Reset(new CMLoadingScreen(windowManager));
    const std::u16string yes = Text(windowManager, u"YES");
    const std::u16string no = Text(windowManager, u"NO");
    m_pauseMenu.Reset(new CMMessageBox(windowManager, Text(windowManager, u"RPLABORT"), this,
                                       &CMReplayMode::OnPauseResult, yes.c_str(), no.c_str()));
    // Yes is button 0 and no is button 1. OnPauseResult leaves only on 0, so Escape answers no and
    // the playback goes on.
    m_pauseMenu->SetEscapeIndex(1);
}

CMReplayMode::~CMReplayMode()
{
    RemoveAllChildren();
}

// Has to come before Start, which uses the replay without a null test. The pointer is only
// borrowed, so the replay must outlive the playback; the path is copied.
void CMReplayMode::SetReplay(CMReplay* replay, const std::u16string& hillPath)
{
    m_playedReplay = replay;
    m_hillPath = hillPath;
}

// On a range of 8 to 20, 6.5 gives 8, 21 gives 20 and 12 stays 12.
float CMReplayMode::ClampHours(float hours, float minimum, float maximum)
{
    if (hours < minimum)
        return minimum;
    if (hours > maximum)
        return maximum;
    return hours;
}

void CMReplayMode::Start()
{
    CMWindowManager* windowManager = GetWindowManager();
    // Set before anything can fail: the error box answers through OnPauseResult, which ignores
    // results while this is false, so its OK could not end the playback.
    m_playing = true;
    ShowCursor(windowManager, false);
    const CMHillName hillName(GetFileName(m_hillPath, false), m_playedReplay->IsCustomHill());
    m_loadingScreen->SetHillName(hillName.GetDisplayName());
    AddChild(m_loadingScreen.Get());
    windowManager->Redraw();
    try
    {
        StartPlayback();
    }
    catch (const CMException& error)
    {
        // A hill that is gone or damaged ends this playback, not the game.
        m_jumpScreen->ClearScene();
        m_hill.Reset();
        // The hill's own file, changed since the replay screen looked at it,
        // is told as the player knows it.
        std::u16string unread;
        const bool reads = CheckHillReads(*windowManager->GetLanguageTable(), GetFileName(m_hillPath, false),
                                          m_playedReplay->IsCustomHill(), false, unread);
        ShowError(reads ? error.GetMessage() : unread);
        return;
    }
    // Reached only on success; after a failure the loading screen stays behind the error box until
    // Leave removes it.
    RemoveChild(m_loadingScreen.Get());
    m_jumpScreen->Play(m_playedReplay);
    AddChild(m_jumpScreen.Get());
    LogScreen("show replay");
}

void CMReplayMode::StartPlayback()
{
    const CMReplay& replay = *m_playedReplay;
    m_hill.Reset(new CMHill());
    m_hill->Load(m_hillPath, replay.IsCustomHill(), GetVisibilitySetting(), false);
    m_hill->SetHeadWindFactor(replay.GetWindFactorHead());
    m_hill->SetTailWindFactor(replay.GetWindFactorTail());
    m_hill->SetGateFactor(replay.GetGateFactor());
    // A first wind for the setup only. Which generator recorded the jump can be tried out once the
    // simulation is set up, so ChooseRecordedWind replaces it below.
    m_wind.Reset(new CMWind(false));
    m_wind->SetMeanWind(replay.GetWindTarget());
    m_wind->SetCurrentWind(replay.GetWindStart());
    m_wind->Reseed(replay.GetWindSeed());

    CMJumpScreenSetup setup;
    setup.hill = m_hill.Get();
    setup.wind = m_wind.Get();
    setup.snowiness = replay.GetSnowiness();
    setup.year = replay.GetYear();
    setup.month = replay.GetMonth();
    setup.day = replay.GetDay();
    setup.timeOfDay = ClampHours(replay.GetTime(), m_hill->GetMinHour(), m_hill->GetMaxHour());
    setup.turbidity = replay.GetTurbidity();
    setup.precipitation = replay.GetPrecipitation();
    setup.cloudiness = replay.GetCloudiness();
    setup.startTimeLimit = replay.GetStartLightTime();
    setup.competitionSeed = replay.GetJudgeSeed();
    setup.windCompensation = replay.GetWindCompensation();
    setup.gateCompensation = replay.GetGateCompensation();
    m_jumpScreen->SetupCompetition(setup);
    CMJumpSimulation* simulation = m_jumpScreen->GetSimulation();
    if (replay.GetBaseGate() != 0)
        simulation->SetBaseGate(replay.GetBaseGate());
    if (replay.GetJuryGate() != 0)
        simulation->SetJuryGate(replay.GetJuryGate());
    // Comes after the gates, since the trial runs need the whole setup. The simulation already
    // holds the chosen wind when the assignment lets go of the first one.
    m_wind = ChooseRecordedWind(*simulation, *m_playedReplay);
    const std::u16string problem = m_jumpScreen->LoadCameraSettings();
    if (!problem.empty())
        m_jumpScreen->ShowMessage(problem);
}

// Runs the recording's start against a plain wind, then a shuffled one, each freshly made from the
// same mean, start value and seed. If the plain wind departs at step 40 and the shuffled one
// holds, the shuffled one is returned; if both depart or the plain one holds, the plain one is.
CMCountedPtr<CMWind> CMReplayMode::ChooseRecordedWind(CMJumpSimulation& simulation, CMReplay& replay)
{
    CMCountedPtr<CMWind> chosen;
    for (const bool shuffle : {false, true})
    {
        CMCountedPtr<CMWind> wind(new CMWind(shuffle));
        wind->SetMeanWind(replay.GetWindTarget());
        wind->SetCurrentWind(replay.GetWindStart());
        wind->Reseed(replay.GetWindSeed());
        simulation.SetWind(wind.Get());
        if (StartsAsRecorded(simulation, replay))
        {
            chosen = wind;
            break;
        }
        if (!chosen)
            chosen = wind;
    }
    // Either way the playback prepares the jump again from the replay.
    simulation.SetWind(chosen.Get());
    return chosen;
}

// Compares the state after step i with the checksum of frame i and stops at the first difference.
// At 150 steps of 1/150 s this covers one second; a replay of 90 frames is compared over 90, and
// one without frames counts as matching.
bool CMReplayMode::StartsAsRecorded(CMJumpSimulation& simulation, CMReplay& replay)
{
    constexpr uint32_t kCheckedSteps = 150;
    constexpr float kStep = 1.0f / 150.0f;
    simulation.SetReplayVersion(replay.GetPlayVersion());
    simulation.Prepare(replay.GetGate(), replay.GetJumpSeed(), replay.GetJumpTime());
    CMReplayInput input(&replay);
    input.StartJump();
    const uint32_t steps = replay.GetFrameCount() < kCheckedSteps ? replay.GetFrameCount() : kCheckedSteps;
    for (uint32_t i = 0; i < steps; ++i)
    {
        input.Sample(kStep);
        simulation.Step(kStep, input.GetVerticalDelta(), input.GetHorizontalDelta(), input.GetLeftButton(),
                        input.GetRightButton());
        if (simulation.GetStateChecksum() != replay.GetFrameChecksum(i))
            return false;
    }
    return true;
}

void CMReplayMode::ShowError(const std::u16string& message)
{
    CMWindowManager* windowManager = GetWindowManager();
    m_errorBox.Reset(new CMInfoBox(windowManager, message, CMResultHandler(this, &CMReplayMode::OnPauseResult),
                                   Text(windowManager, u"OK")));
    ShowCursor(windowManager, true);
    AddChild(m_errorBox.Get());
    ShowModalBox(m_errorBox.Get());
    LogScreen("replay error");
}

// Takes down whatever is attached, so it works for a running jump as well as for a failed load,
// where the loading screen is still up. Fires nothing itself; the callers do that afterwards.
void CMReplayMode::Leave()
{
    m_playing = false;
    if (m_jumpScreen->GetParent() != nullptr)
    {
        m_jumpScreen->StoreCameraMode();
        m_jumpScreen->ClearScene();
        m_jumpScreen->Leave();
        RemoveChild(m_jumpScreen.Get());
    }
    if (m_loadingScreen->GetParent() != nullptr)
        RemoveChild(m_loadingScreen.Get());
    if (m_pauseMenu->GetParent() != nullptr)
        CloseModalBox(m_pauseMenu.Get());
    m_hill.Reset();
    ShowCursor(GetWindowManager(), true);
}

bool CMReplayMode::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    if (key != kKeyEscape || m_pauseMenu->GetParent() != nullptr || !m_playing)
        return false;
    ShowCursor(GetWindowManager(), true);
    AddChild(m_pauseMenu.Get());
    ShowModalBox(m_pauseMenu.Get());
    return true;
}

void CMReplayMode::OnPauseResult(int32_t index)
{
    if (index != 0 || !m_playing)
        return;
    Leave();
    FireEvent(kDoneEvent);
}

void CMReplayMode::OnReplayFinished(int32_t)
{
    if (!m_playing)
        return;
    // Leaves first, since the listener takes this element out of the tree.
    Leave();
    FireEvent(kDoneEvent);
}

void CMReplayMode::OnReplayMismatch(int32_t)
{
    // Several steps of one frame may each disagree; the playback ends once.
    if (!m_playing)
        return;
    LogScreen("replay mismatch");
    Leave();
    FireEvent(kMismatchEvent);
}
