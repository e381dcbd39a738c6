/*
 * Starts live jumps and replays and carries them forward frame by frame. BeginJump, BeginReplay
 * and RetryJump prepare the simulation, the view and the input or record; Update then turns the
 * clock time since the last frame into a target step, AdvanceTo runs StepOnce up to it and poses
 * the jumper in between, and the HUD is filled from the simulation's state. The controls come
 * through m_inputSource, from a live hand or from the recorded frames. For a replay the seeds,
 * wind and jump time are restored before the first step, and state checksums show where it departs
 * from the record.
 */
#include <algorithm>
#include <cmath>

#include "core/date.h"
#include "core/exception.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/input_devices.h"
#include "engine/app/mouse.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"
#include "gui/hud_text_box.h"
#include "gui/label.h"
#include "gui/text_band.h"
#include "gui/widget_sheet.h"
#include "gui/wind_widgets.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "jump/jump_cue.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/replay.h"
#include "jump/screen/hud_elements.h"
#include "jump/screen/jump_screen.h"
#include "jump/screen/jump_view.h"
#include "jump/screen/replay_controls.h"
#include "jump/wind.h"
#include "jumpers/bib.h"
#include "jumpers/outfit.h"
#include "platform/key_snapshot.h"

namespace
{

// Leaves the generator seeded, so a caller can go on drawing from it, as RetryJump does for the
// wind seed.
uint32_t ClockSeededDraw(CMRandom& random)
{
    random.SeedFromClock();
    return random.Next();
}

} // namespace

// The outfit and the bib must be set, as they are used at once; the input may be null, and then
// frames pass without steps. m_stepTarget and m_clockReference are not touched here: ResetView
// restarts them.
void CMJumpScreen::BeginJump(const CMJumpStart& start)
{
    const uint32_t gate = start.gate;
    const uint32_t baseGate = start.baseGate;
    const CMOutfit& outfit = *start.outfit;
    const CMBib& bib = *start.bib;
    m_targetPoints = {start.targetLead, start.targetSecondLead, start.targetQualify};
    GetWindowManager()->GetClock()->ResetFrame();
    m_inputSource = start.input;
    m_controlBar->SetVisible(false);
    m_replayHintLabel->SetVisible(false);
    // Hidden before DressJumper runs, which may put up a message of its own.
    m_messageLabel->SetVisible(false);
    m_hillNameLabel->SetVisible(true);
    m_gateLabel->SetVisible(true);
    m_replayView = false;

    CMRandom random(false);
    const uint32_t seed = ClockSeededDraw(random);

    m_simulation->SetReplayVersion(CMReplay::kPlayVersion);
    // The same seed and time value go into the record below, because RestartReplay hands them to
    // Prepare again to repeat the jump.
    m_simulation->Prepare(gate, seed, m_jumpTimeValue);
    m_simulation->SetJuryGate(gate);
    m_simulation->SetBaseGate(baseGate);
    ShowGateText();

    CMHill* hill = m_simulation->GetHill();
    CMWind* wind = m_simulation->GetWind();
    CMReplay& replay = *m_replay;
    // The record is reused from jump to jump, so the old frames must go before StepOnce appends
    // new ones.
    replay.ClearFrames();
    replay.SetPlayVersion(CMReplay::kPlayVersion);
    replay.SetHillFile(hill->GetPath(), hill->GetHash());
    replay.SetGameVersion(CMReplay::kGameVersion);
    replay.SetPlayable(true);
    // Length and points stay zero until ShowScoredResult fills in the simulation's values.
    replay.SetLength(0.0f);
    replay.SetPoints(0.0f);
    replay.SetJumperName(start.jumperName);
    replay.SetCountry(start.country);
    replay.SetPlayer(start.playerName);
    replay.SetOutfit(outfit);
    replay.SetBibNumber(start.bibNumber);
    replay.SetMember(start.member);
    replay.SetBib(bib.GetName(), bib.GetVariant(), bib.IsCustom(), bib.GetLeaderBib());
    replay.SetBibCup(start.bibCup);
    replay.SetDate(GetTodayText());
    replay.SetLocalRecord(start.localRecord);
    replay.SetGlobalRecord(start.globalRecord);
    replay.SetPersonalRecord(start.personalRecord);
    replay.SetJumpSeed(seed);
    const CMVector3 mean = wind->GetMeanWind();
    const CMVector3 gust = wind->GetGustWind();
    replay.SetWindTarget(mean.x, mean.y, mean.z);
    replay.SetWindStart(gust.x, gust.y, gust.z);
    replay.SetWindSeed(wind->GetSeed());
    // Taken before the first step, since StepOnce adds 10 to the value at each recorded step.
    replay.SetJumpTime(m_jumpTimeValue);
    replay.SetStartLightTime(m_simulation->GetCountdown()->GetLimit());
    replay.SetSnowiness(m_simulation->GetSnowiness());
    replay.SetGameDate(m_view->GetYear(), m_view->GetMonth(), m_view->GetDay());
    replay.SetTime(m_view->GetTimeOfDay());
    replay.SetTurbidity(m_view->GetTurbidity());
    replay.SetPrecipitation(m_view->GetPrecipitation());
    replay.SetCloudiness(m_view->GetCloudiness());
    replay.SetJudgeSeed(m_competitionSeed);
    replay.SetGate(gate);
    replay.SetBaseGate(baseGate);
    replay.SetJuryGate(gate);
    replay.SetWindCompensation(m_windCompensation);
    replay.SetGateCompensation(m_gateCompensation);
    replay.SetWindFactorHead(hill->GetHeadWindFactor());
    replay.SetWindFactorTail(hill->GetTailWindFactor());
    replay.SetGateFactor(hill->GetGateFactor());

    m_windDisplay->Reset();

    const CMHillName hillName(hill->GetFileName(), hill->IsCustom());
    DressJumper(outfit, bib, start.bibNumber, start.member, start.jumperName, start.country,
                hillName.GetPlace(), start.bibCup);
    m_view->SetFlagNation(start.country);
    m_view->PrepareJump();
    m_view->ShowLocalRecordLine(start.localRecord);
    m_view->ShowWorldRecordLine(start.globalRecord);
    m_view->ShowPersonalBestLine(start.personalRecord);
    m_view->ShowStartBanner(static_cast<int32_t>(gate));
    m_view->ResetSlopeAngle();

    ResetHud();
    m_scoreHandled = false;
    m_jumpLive = true;
    m_slowMotionIndex = 5;
    m_playbackSpeed = 1.0f;
    // This comes after the labels were made visible above and has the last word: a stored clean
    // mode hides the whole HUD for this jump too.
    SetHudMode(GetLiveHudMode());
    ShowTargetDistances();
    m_targetRefreshStep = 0;
    // The input source starts last, when simulation, view and HUD are ready for it.
    if (m_inputSource != nullptr)
        m_inputSource->StartJump();
}

void CMJumpScreen::DressJumper(const CMOutfit& outfit, const CMBib& bib, uint32_t number, uint32_t member,
                               const std::u16string& name, const std::u16string& country,
                               const std::u16string& place, const std::u16string& cup)
{
    // Outfit and bib are tried separately, so that a failed outfit does not cost the jumper the
    // bib. If both fail, the outfit's message is the one shown.
    std::u16string problem;
    try
    {
        m_view->SetJumperOutfit(outfit);
    }
    catch (const CMException& error)
    {
        problem = error.GetMessage();
    }
    try
    {
        m_view->RenderBib(bib, number, member, name, country, place, cup);
    }
    catch (const CMException& error)
    {
        if (problem.empty())
            problem = error.GetMessage();
    }
    if (!problem.empty())
        ShowMessage(problem);
}

// The replay must not be null, and it is read again at restarts and while stepping, so it has to
// stay valid while shown. It opens paused at speed 0.
void CMJumpScreen::BeginReplay(CMReplay* replay, bool resetSlope)
{
    CMWindowManager* windowManager = GetWindowManager();
    windowManager->GetClock()->ResetFrame();
    DeviceOf(windowManager)->GetCursor()->SetVisible(true);
    // Moving the system cursor fails without a window (headless playback);
    // the cursor's place does not matter there.
    try
    {
        windowManager->SetCursorPos(27, 27);
    }
    catch (const CMException&)
    {
    }
    m_resultLabel->SetVisible(false);
    m_controlBar->SetVisible(true);
    m_controlBar->SetSpeedIndex(7);
    m_replayHintLabel->SetVisible(false);
    m_messageLabel->SetVisible(false);
    m_hillNameLabel->SetVisible(false);
    m_gateLabel->SetVisible(false);

    // Must come before RestartReplay, which fetches the replay from the input source.
    m_replayInput->SetReplay(replay);
    m_replayView = true;
    m_paused = true;
    m_playbackSpeed = 0.0f;
    m_slowMotionIndex = 5;

    CMBib bib;
    bool loaded = false;
    // The bib is sought in up to four tries: the leader's bib if the replay names one, the plain
    // bib, Default in the recorded variant and at last Default in the variant Default. An
    // exception in the first try skips the second and goes straight on to Default.
    try
    {
        if (!replay->GetLeaderBib().empty())
            loaded = bib.LoadLeaderBib(replay->GetBibName(), replay->GetBibVariant(), replay->IsCustomBib(),
                                       replay->GetLeaderBib());
        if (!loaded)
            loaded = bib.Load(replay->GetBibName(), replay->GetBibVariant(), replay->IsCustomBib());
    }
    catch (const CMException&)
    {
        // A replay from elsewhere may name a bib this machine cannot read.
        loaded = false;
    }
    if (!loaded)
        loaded = bib.Load(u"Default", replay->GetBibVariant(), false);
    if (!loaded)
        bib.Load(u"Default", u"Default", false);
    CMHill* hill = m_simulation->GetHill();
    const CMHillName hillName(hill->GetFileName(), hill->IsCustom());
    DressJumper(replay->GetOutfit(), bib, replay->GetBibNumber(), replay->GetMember(),
                replay->GetJumperName(), replay->GetCountry(), hillName.GetPlace(), replay->GetBibCup());
    m_view->SetFlagNation(replay->GetCountry());
    m_view->ShowStartBanner(static_cast<int32_t>(replay->GetGate()));
    m_view->ShowLocalRecordLine(replay->GetLocalRecord());
    m_view->ShowWorldRecordLine(replay->GetGlobalRecord());
    m_view->ShowPersonalBestLine(replay->GetPersonalRecord());
    if (resetSlope)
        m_view->ResetSlopeAngle();

    // AdvanceFrame takes the cursor's visibility from the stored mode. If a clean picture were
    // still stored from the last replay, the cursor would vanish again in the next frame.
    StoreReplayHudMode(kHudReplayControls);
    SetHudMode(kHudReplayControls);
    RestartReplay();
    ShowGateText();
}

// Rewinds to the gate with the recorded wind, seeds and jump time, so that the same controls lead
// to the same states and the checksums in StepOnce can agree. Without a replay it stops after
// ShowJumperInfo.
void CMJumpScreen::RestartReplay()
{
    ShowJumperInfo();
    CMReplay* replay = m_replayInput->GetReplay();
    if (replay == nullptr)
        return;
    CMWind* wind = m_simulation->GetWind();
    // The last run left the wind in some other state, so mean, start value and seed are put back
    // together, before the simulation is prepared.
    wind->SetMeanWind(replay->GetWindTarget());
    wind->SetCurrentWind(replay->GetWindStart());
    wind->Reseed(replay->GetWindSeed());

    m_simulation->SetReplayVersion(replay->GetPlayVersion());
    m_simulation->Prepare(replay->GetGate(), replay->GetJumpSeed(), replay->GetJumpTime());

    m_windDisplay->Reset();
    m_view->PrepareJump();
    const CMVector3 current = wind->GetCurrentWind();
    m_view->SettleWindScenery(current.x, current.y, current.z);

    for (const CMCountedPtr<CMLabel>& caption : m_targetCaption)
        caption->SetVisible(false);
    m_view->ShowLeadLine(0.0f);
    m_view->ShowSecondLeadLine(0.0f);
    m_view->ShowQualifyLine(0.0f);

    m_clockReference = GetWindowManager()->GetClock()->GetFrameTime();
    m_stepTarget = 0.0f;
    ResetHud();
    m_scoreHandled = false;
    // From here on the recorded frames steer; BeginJump puts a live hand back.
    m_inputSource = m_replayInput.Get();
    m_inputSource->StartJump();
    m_view->PoseJumper(0.0f, true, 0.0f, m_playbackSpeed);
    m_landingFixLabel->SetText(std::u16string());
}

// Starts the same jumper again from the given gate. In the record the frames, gate, seeds, wind
// and jump time are replaced; outfit, bib, names and conditions stay as they were, and so does the
// input source.
void CMJumpScreen::RetryJump(uint32_t gate)
{
    CMRandom random(false);
    const uint32_t seed = ClockSeededDraw(random);
    m_simulation->Prepare(gate, seed, m_jumpTimeValue);
    m_view->ShowStartBanner(static_cast<int32_t>(gate));
    m_replay->ClearFrames();
    m_replay->SetGate(gate);
    m_replay->SetJumpSeed(seed);
    // A second draw from the same generator gives the wind its own seed. The wind is reseeded with
    // the very value that goes into the record, as a replay will do.
    const uint32_t windSeed = random.Next();
    CMWind* wind = m_simulation->GetWind();
    wind->Reseed(windSeed);
    const CMVector3 mean = wind->GetMeanWind();
    const CMVector3 current = wind->GetCurrentWind();
    m_replay->SetWindTarget(mean.x, mean.y, mean.z);
    m_replay->SetWindStart(current.x, current.y, current.z);
    m_replay->SetWindSeed(windSeed);
    m_replay->SetJumpTime(m_jumpTimeValue);
    m_clockReference = GetWindowManager()->GetClock()->GetTime();
    m_stepTarget = 0.0f;
    m_view->PoseJumper(0.0f, true, 0.0f, m_playbackSpeed);
    ShowGateText();
    ShowTargetDistances();
}

// A live jump runs in real time whatever m_playbackSpeed holds.
float CMJumpScreen::GetSpeedFactor() const
{
    return m_replayView ? m_playbackSpeed : 1.0f;
}

void CMJumpScreen::Update()
{
    AdvanceFrame();
    // After all the frame changed, so that a band goes in the frame its text
    // goes (a faded message) and never stays behind as an empty box.
    for (const CMCountedPtr<CMTextBand>& band : m_textBands)
        band->Follow();
}

// The order within the frame matters: camera input, then the steps, then view and HUD from the new
// state, and the mode's score handler at the end. Without an input source it returns before the
// steps.
void CMJumpScreen::AdvanceFrame()
{
    CMWindowManager* windowManager = GetWindowManager();
    CMCursor* cursor = DeviceOf(windowManager)->GetCursor();
    // Set anew each frame, because a held Ctrl or left Alt hides the cursor below and it has to
    // come back on release.
    cursor->SetVisible(m_replayView && GetReplayHudMode() == kHudReplayControls);

    // While a dialog is open, mouse motion does not move the camera. Without a mouse device the
    // motion counts as 0.
    if (windowManager->GetModal() == nullptr)
    {
        CMMouse* mouse = windowManager->GetInputDevices() != nullptr
                             ? windowManager->GetInputDevices()->GetMouse()
                             : nullptr;
        const float motionX = mouse != nullptr ? mouse->GetFrameMotionX() : 0.0f;
        const float motionY = mouse != nullptr ? mouse->GetFrameMotionY() : 0.0f;
        if (platform::IsControlHeld())
        {
            windowManager->ClearInputTargets();
            cursor->SetVisible(false);
            m_view->AddCameraAngleInput(motionX * 0.0002f, motionY * 0.0002f);
        }
        if (platform::IsLeftAltHeld())
        {
            windowManager->ClearInputTargets();
            cursor->SetVisible(false);
            m_view->AddCameraDistanceInput(motionY * 0.002f);
        }
    }

    // The target lines belong to the wait at the gate and go once the jumper has left it.
    if (m_simulation->GetPhase() != kPhaseGate)
    {
        for (uint32_t i = 0; i < 3; ++i)
        {
            m_targetCaption[i]->SetVisible(false);
            m_targetValue[i]->SetVisible(false);
        }
    }

    // Before the first jump there is no prepared jumper to step or show.
    if (m_inputSource == nullptr)
        return;
    CMClock* clock = windowManager->GetClock();
    const float f = GetSpeedFactor();
    uint32_t elapsed = 0;
    if (m_replayView && m_paused)
    {
        // The reference moves on during a pause as well; otherwise the paused time would be
        // stepped on resuming. The elapsed time still reaches the view as dt.
        elapsed = clock->GetElapsedNow(m_clockReference);
        m_clockReference += elapsed;
    }
    else
    {
        float target = m_stepTarget;
        for (;;)
        {
            elapsed = clock->GetElapsedNow(m_clockReference);
            // The clock counts milliseconds and a step lasts 1/150 s, so 1 ms is 0.15 steps: 20 ms
            // make 3 steps at speed 1 and 1.5 at speed 0.5. After a long stall at most 100 steps
            // are taken and the rest of the time is dropped, since m_clockReference moves on by
            // the full amount.
            target = std::min(m_stepTarget + static_cast<float>(elapsed) * 0.15f * f,
                              m_stepTarget + static_cast<float>(kMaxStepsPerFrame));
            // At speed 0 no amount of waiting reaches a new step.
            if (target != m_stepTarget || f == 0.0f)
                break;
            // When no whole millisecond has passed yet the target stands still, so the loop sleeps
            // until the clock moves.
            PreciseSleep(1);
        }
        m_clockReference += elapsed;
        if (target != m_stepTarget && m_inputSource != nullptr && m_simulation->GetHill() != nullptr)
        {
            const uint32_t count = m_simulation->GetStepCount();
            // This has to match the number of steps AdvanceTo takes, as each samples the input
            // once: from count 8 to target 10.4 it is 11 - 8 = 3. With count 11 and target 10.8
            // the step is already made and the number is 0.
            const float needed = std::ceil(target) - static_cast<float>(count);
            m_inputSource->BeginFrame(needed > 0.0f ? static_cast<uint32_t>(needed) : 0u);
            AdvanceTo(target);
            TellCue();
        }
    }
    // Real seconds, not scaled by the playback speed, which the view gets separately.
    const float dt = static_cast<float>(elapsed) * 0.001f;

    CMCountdown* countdown = m_simulation->GetCountdown();
    m_startLight->Update(countdown->GetRemaining(), countdown->GetState());
    m_view->Update(dt, f);
    m_windDisplay->SetViewDirection(m_view->GetViewDirection(), m_view->GetCameraUp());
    if (m_simulation->GetWind() != nullptr)
    {
        const CMVector3 wind = m_simulation->GetWind()->GetSmoothedWind();
        m_windDisplay->Update(wind.x, wind.y, wind.z);
    }
    UpdateHudFromSimulation();

    if (m_messageLabel->IsVisible())
    {
        const float seconds = static_cast<float>(clock->GetElapsed(m_messageTime)) * 0.001f;
        // Full for 3 s, then faded out within half a second: at 3.25 s a is 0.5 and alpha 127.
        // Clamp takes its limits first and the value last.
        const float a = Clamp(0.0f, 1.0f, 1.0f - 2.0f * (seconds - 3.0f));
        const auto alpha = static_cast<uint32_t>(a * 255.0f);
        if (alpha == 0)
            m_messageLabel->SetVisible(false);
        else
            m_messageLabel->SetAlpha(alpha);
    }

    const uint32_t steps = m_simulation->GetStepCount();
    // 150 steps are one second of waiting at the gate. Several frames can see the same step count,
    // and m_targetRefreshStep keeps them from refreshing twice for it.
    if (!m_replayView && m_jumpLive && m_simulation->GetPhase() == kPhaseGate &&
        !m_simulation->IsTimedOut() && steps != 0 && steps % 150 == 0 && steps != m_targetRefreshStep)
    {
        m_targetRefreshStep = steps;
        ShowTargetDistances();
    }
    // Last in the frame, so the mode sees the score as the HUD shows it.
    if (!m_scoreHandled && m_simulation->IsScored())
    {
        // Set before the call: a handler that begins the next jump clears the flag again, and
        // setting it afterwards would swallow that jump's score.
        m_scoreHandled = true;
        OnJumpScored();
    }
}

// Called after the frame's steps, so the cue is made from the state they led to. The cast gives
// null when the input source is not mouse input, and then nothing is told.
void CMJumpScreen::TellCue() const
{
    if (!AreJumpCuesWatched() || m_replayView || !m_jumpLive)
        return;
    const auto* mouse = dynamic_cast<const CMMouseInput*>(m_inputSource);
    if (mouse == nullptr)
        return;
    TellJumpCue(MakeJumpCue(*m_simulation, mouse->GetFrameEnd()));
}

void CMJumpScreen::UpdateHudFromSimulation()
{
    const float t = m_simulation->GetTime();
    for (uint32_t i = 0; i < kJudgeCount; ++i)
    {
        const CMJudge* judge = m_simulation->GetJudge(static_cast<int>(i));
        if (!m_markShown[i] && judge != nullptr && judge->HasMark())
        {
            m_judgeBoxes[i]->SetText(FloatToText(judge->GetMark(), 1));
            m_markShown[i] = true;
            // A later mark moves this time on, so the common fade counts from the newest mark.
            m_marksShownTime = t;
        }
    }
    if (m_marksShownTime > 0.0f)
    {
        for (uint32_t i = 0; i < kJudgeCount; ++i)
        {
            // Box i starts 0.05 x i s after the newest mark and takes 0.3 s to full opacity: box 2
            // begins at 0.1 s and is solid at 0.4 s.
            m_judgeBoxes[i]->SetOpacity(
                Clamp(0.0f, 1.0f, (t - 0.05f * static_cast<float>(i) - m_marksShownTime) * 3.3333333f));
        }
        if (m_windCompensation)
            m_windPointsBox->SetOpacity(Clamp(0.0f, 1.0f, (t - 0.25f - m_marksShownTime) * 3.3333333f));
        if (m_gateCompensation)
        {
            // The gate box follows the judges in the stagger, one place of 0.05 s later when the
            // wind box fades in as well.
            const float delay =
                0.05f * (static_cast<float>(kJudgeCount) + (m_windCompensation ? 1.0f : 0.0f));
            m_gatePointsBox->SetOpacity(Clamp(0.0f, 1.0f, (t - delay - m_marksShownTime) * 3.3333333f));
        }
    }

    const float speed = m_simulation->GetTakeoffSpeed();
    // A negative speed means there is none yet. Once filled, m_speedShownTime is no longer 0, so
    // the text is written once per jump and the time stays fixed for the fade.
    if (m_speedShownTime == 0.0f && speed >= 0.0f)
    {
        // Metres per second times 3.6: 25 m/s is shown as 90.0 km/h.
        m_speedLabel->SetText(FloatToText(speed * 3.6f, 1) + u" km/h");
        m_speedShownTime = t;
    }
    if (m_speedShownTime != 0.0f)
        m_speedLabel->SetOpacity(Clamp(0.0f, 1.0f, 2.0f * (t - m_speedShownTime)));

    if (!m_resultShown && m_simulation->IsScored())
        ShowScoredResult();
}

// m_resultShown, set here, keeps this to once per jump and also ends the recording in StepOnce.
// After a live jump length and points go into the screen's own record; a watched replay leaves
// that record as it was.
void CMJumpScreen::ShowScoredResult()
{
    for (uint32_t i = 0; i < kJudgeCount; ++i)
    {
        const CMJudge* judge = m_simulation->GetJudge(static_cast<int>(i));
        // A seat without a judge counts as counted, so its box stays white.
        m_judgeBoxes[i]->SetCounted(judge == nullptr || judge->IsCounted());
    }
    m_resultShown = true;
    if (!m_replayView)
    {
        m_replay->SetLength(m_simulation->GetDistance());
        m_replay->SetPoints(m_simulation->GetPoints());
        m_replayHintLabel->SetVisible(true);
        ShowJumpEndMessage();
        for (uint32_t i = 0; i < 3; ++i)
        {
            m_targetCaption[i]->SetVisible(false);
            m_targetValue[i]->SetVisible(false);
        }
    }
    if (m_windCompensation)
    {
        const float points = m_simulation->GetWindPoints();
        // A tone of 1 stands for a bonus above zero by more than the tolerance of 0.1, and then a
        // plus goes before the number: 4.2 becomes +4.2. A negative number brings its own minus.
        const int32_t tone = FloatCompare(points, 0.0f, 0.1f);
        m_windPointsBox->SetText((tone == 1 ? u"+" : u"") + FloatToText(points, 1), tone, false);
    }
    if (m_gateCompensation)
    {
        const float points = m_simulation->GetGatePoints();
        const int32_t tone = FloatCompare(points, 0.0f, 0.1f);
        m_gatePointsBox->SetText((tone == 1 ? u"+" : u"") + FloatToText(points, 1), tone,
                                 m_simulation->IsGateBonusWithheld());
    }
}

uint32_t CMJumpScreen::AdvanceTo(float target)
{
    const float f = GetSpeedFactor();
    uint32_t n = 0;
    const float tt = target - std::floor(target);
    float tc = m_stepTarget - std::floor(m_stepTarget);
    if (std::floor(m_stepTarget) < std::floor(target) && tc != 0.0f)
    {
        m_view->PoseJumper((1.0f - tc) * kStepTime, true, 0.0f, f);
        tc = 0.0f;
    }
    while (static_cast<float>(m_simulation->GetStepCount()) < target)
    {
        StepOnce();
        ++n;
        // A step that lands beyond a fractional target is not posed in full; the part of it up to
        // the target follows after the loop.
        if (static_cast<float>(m_simulation->GetStepCount()) <= target)
            m_view->PoseJumper(kStepTime, true, 0.0f, f);
    }
    // The difference leaves out what earlier frames have posed of this step: going from 2.4 to 2.7
    // makes no step and poses 0.3 of one. A whole target leaves nothing to pose here.
    if (tt > 0.0f)
        m_view->PoseJumper((tt - tc) * kStepTime, false, tt, f);
    m_stepTarget = target;
    return n;
}

// Needs an input source. Sample comes first, because the deltas and buttons read after it are
// those of this step.
void CMJumpScreen::StepOnce()
{
    CMJumperInput* input = m_inputSource;
    input->Sample(kStepTime);
    const int8_t vertical = input->GetVerticalDelta();
    const bool left = input->GetLeftButton();
    const bool right = input->GetRightButton();
    m_simulation->Step(kStepTime, vertical, input->GetHorizontalDelta(), left, right);
    const uint32_t checksum = m_simulation->GetStateChecksum();
    // Recording goes on until ShowScoredResult sets the flag after the frame's steps, so steps of
    // the scoring frame that follow the score are still kept.
    if (!m_replayView && !m_resultShown)
    {
        m_jumpTimeValue += 10;
        m_replay->AddFrame(vertical, left, right, checksum);
    }
    if (m_replayView)
    {
        const CMReplay* played = m_replayInput->GetReplay();
        // The step just made has raised the count, so the first step compares with frame 0. Steps
        // past the last recorded frame have nothing to compare with.
        const uint32_t k = m_simulation->GetStepCount() - 1;
        if (played != nullptr && k < played->GetFrameCount() && played->GetFrameChecksum(k) != checksum)
        {
            // With the landing fix applied, a differing checksum is explained in the label and the
            // mismatch event is left out.
            if (m_simulation->GetJumperBody()->IsLandingFixApplied())
                m_landingFixLabel->SetText(u"*** Landing bug fix applied ***");
            else
                FireEvent(kReplayMismatchEvent);
        }
    }
}
