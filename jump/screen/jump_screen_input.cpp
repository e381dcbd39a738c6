/*
 * Handles player input during a live jump and during its replay, and writes the texts that follow
 * a jump. Keys, wheel and clicks change the camera zoom, HUD, replay speed and mouse sensitivity,
 * end the screen through kContinueEvent, or save a replay. m_replayView decides which of these are
 * open, and m_paused with m_playbackSpeed holds the playback state that the replay buttons and
 * digit keys share. Results go to labels: short notices pass through ShowMessage, while gate,
 * target distances and records are built from the simulation and its hill.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/clock.h"
#include "engine/app/input_devices.h"
#include "engine/app/mouse.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"
#include "gui/edit_box.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"
#include "hill/hill.h"
#include "hill/online_hill_records.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/screen/jump_screen.h"

#include "jump/replay.h"
#include "jump/screen/jump_view.h"
#include "jump/screen/replay_controls.h"

namespace
{

// Bits of the modifiers byte, so they are tested with & and can be set together.
constexpr uint8_t kCtrl = 2;
constexpr uint8_t kAlt = 4;
constexpr uint32_t kKeyF1 = 0x70;
constexpr uint32_t kKeyF12 = 0x7B;
constexpr uint32_t kKeyNumpadAdd = 0x6B;
constexpr uint32_t kKeyNumpadSubtract = 0x6D;
constexpr float kZoomStep = 1.1f;

std::u16string Key(CMWindowManager* windowManager, std::u16string_view key)
{
    return windowManager->GetLanguageTable()->GetText(key);
}

} // namespace

// Leaves the screen once the jump is scored. Before that, and in a replay, the click returns false
// and is not consumed. Camera mode and sensitivity are stored before SaveSettings, and all of it
// comes before the event, since the handler may move on from this screen.
bool CMJumpScreen::OnLeftDown(float, float, uint32_t, uint8_t)
{
    if (!m_simulation->IsScored() || m_replayView)
        return false;
    StoreCameraMode();
    StoreMouseSensitivity();
    SaveSettings();
    m_jumpLive = false;
    FireEvent(kContinueEvent);
    return true;
}

bool CMJumpScreen::OnWheel(float, float, float notches, int16_t, uint8_t)
{
    if (notches != 0.0f)
    {
        // The zoom is multiplied, not added to, so equal turns in opposite directions cancel out:
        // 2 notches give a factor of 1.21 and -2 notches give 1 / 1.21.
        const auto camera = static_cast<uint32_t>(m_view->GetCamera());
        m_view->SetCameraZoom(camera, m_view->GetCameraZoom(camera) * std::pow(kZoomStep, notches));
    }
    return true;
}

bool CMJumpScreen::OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t, uint8_t modifiers)
{
    // Ctrl counts as the command key only without Alt, because Windows reports AltGr as Ctrl+Alt
    // and typing with it must not trigger commands.
    const bool ctrl = (modifiers & kCtrl) != 0 && (modifiers & kAlt) == 0;
    if (key >= '1' && key <= '7' && !ctrl)
    {
        // Digits drive the replay bar, so during a live jump they are left unconsumed.
        if (!m_replayView)
            return false;
        OnReplayKey(key);
        return true;
    }
    // A command that does not apply returns false, and the key then goes on through the tests
    // below.
    if (ctrl && OnCommandKey(key))
        return true;
    if (key >= kKeyF1 && key <= kKeyF12)
    {
        // F1 selects camera 0 and F12 camera 11.
        m_view->SelectCamera(static_cast<int32_t>(key - kKeyF1));
        return true;
    }
    if (key == kKeyNumpadAdd || key == kKeyNumpadSubtract)
        return OnZoomKey(key == kKeyNumpadAdd ? 1.0f : -1.0f, static_cast<float>(repeatCount), modifiers);
    return false;
}

void CMJumpScreen::OnReplayKey(uint32_t key)
{
    switch (key)
    {
    case '1':
        OnRestartPressed();
        break;
    case '2':
        OnPlayPressed();
        break;
    case '3':
        OnPausePressed();
        break;
    case '4':
        OnSlowPressed();
        break;
    case '5':
        OnFastPressed();
        break;
    case '6':
        // The index is unsigned, so 0 must be kept as it is: 0 - 1 would wrap to a huge value.
        m_controlBar->SetSpeedIndex(m_controlBar->GetSpeedIndex() == 0 ? 0
                                                                       : m_controlBar->GetSpeedIndex() - 1);
        break;
    // OnKeyDown passes '1' to '7' only, so this case is '7'. It stops at index 8, the one
    // OnFastPressed selects.
    default:
        m_controlBar->SetSpeedIndex(std::min(8u, m_controlBar->GetSpeedIndex() + 1));
        break;
    }
}

bool CMJumpScreen::OnCommandKey(uint32_t key)
{
    switch (key)
    {
    case 'D':
        m_view->ResetCameraSettings(static_cast<uint32_t>(m_view->GetCamera()));
        ShowMessageKey(u"CAMDFLT");
        return true;
    case 'F':
        if (StoreCameraSettings())
            ShowMessageKey(u"CAMSAVED");
        return true;
    case 'H':
        if (m_replayView)
        {
            // A replay cycles through three modes: controls, full, clean and back to controls. A
            // live jump has no controls to show and switches between full and clean. The two modes
            // are stored separately, so changing one leaves the other alone.
            const HudMode mode = GetReplayHudMode();
            StoreReplayHudMode(mode == kHudReplayControls ? kHudFull
                               : mode == kHudFull         ? kHudClean
                                                          : kHudReplayControls);
            SetHudMode(GetReplayHudMode());
        }
        else
        {
            StoreLiveHudMode(GetLiveHudMode() == kHudFull ? kHudClean : kHudFull);
            SetHudMode(GetLiveHudMode());
        }
        return true;
    case 'I':
        StoreShowSceneStatistics(!GetShowSceneStatistics());
        m_statisticsLabel->SetVisible(GetShowSceneStatistics());
        // The two labels take turns: the landing label is visible exactly when the statistics are
        // not.
        m_landingFixLabel->SetVisible(!GetShowSceneStatistics());
        return true;
    case 'R':
        // Needs a finished jump with its result on show, and does nothing from within a replay.
        if (!m_resultShown || m_replayView)
            return false;
        StoreCameraMode();
        m_jumpLive = false;
        BeginReplay(m_replay.Get(), false);
        return true;
    case 'S':
        // Saving works in a replay or after the result, but not while the jump is still running.
        if (!m_resultShown && !m_replayView)
            return false;
        SaveReplayShowingErrors(GetDefaultReplayName());
        return true;
    case 'V':
        m_view->ToggleFreeLook();
        return true;
    default:
        return false;
    }
}

// Without Ctrl the key zooms, with Ctrl it changes the mouse sensitivity. The sign gives the
// direction and repeat counts the key repeats merged into one event, so a held key loses no steps.
bool CMJumpScreen::OnZoomKey(float sign, float repeat, uint8_t modifiers)
{
    if ((modifiers & kCtrl) == 0)
    {
        const auto camera = static_cast<uint32_t>(m_view->GetCamera());
        m_view->SetCameraZoom(camera, m_view->GetCameraZoom(camera) * std::pow(kZoomStep, sign * repeat));
        return true;
    }
    // Ctrl+Alt leaves the key to others.
    if ((modifiers & kAlt) != 0)
        return false;
    CMMouse* mouse = GetWindowManager()->GetInputDevices() != nullptr
                         ? GetWindowManager()->GetInputDevices()->GetMouse()
                         : nullptr;
    // With no mouse there is nothing to set, but the key still counts as handled.
    if (mouse == nullptr)
        return true;
    // Steps of 0.05 per repeat: from 1.00, the plus key with a repeat count of 3 gives 1.15. The
    // lower limit keeps the sensitivity above zero, where the mouse would stop responding.
    const float value = Clamp(0.05f, 10.0f, mouse->GetSensitivity() + sign * 0.05f * repeat);
    mouse->SetSensitivity(value);
    ShowMouseSensitivity(value);
    return true;
}

void CMJumpScreen::OnRestartPressed()
{
    RestartReplay();
}

void CMJumpScreen::OnPlayPressed()
{
    // The pause must be lifted first, because OnReplaySpeedChanged leaves the playback speed alone
    // while m_paused is set.
    m_paused = false;
    m_controlBar->SetSpeedIndex(7);
    OnReplaySpeedChanged();
}

// The first press pauses. Further presses while paused step the replay on by 0.1 from
// m_stepTarget, with the playback speed held at 0.
void CMJumpScreen::OnPausePressed()
{
    m_playbackSpeed = 0.0f;
    if (m_paused)
        AdvanceTo(m_stepTarget + 0.1f);
    else
        m_paused = true;
}

void CMJumpScreen::OnSlowPressed()
{
    m_paused = false;
    // Returns to the slow speed last chosen, which OnReplaySpeedChanged remembers.
    m_controlBar->SetSpeedIndex(static_cast<uint32_t>(m_slowMotionIndex));
    OnReplaySpeedChanged();
}

void CMJumpScreen::OnFastPressed()
{
    m_paused = false;
    m_controlBar->SetSpeedIndex(8);
    OnReplaySpeedChanged();
}

void CMJumpScreen::OnSavePressed()
{
    AddChild(m_saveDialog.Get());
    m_saveDialog->Show();
}

// Unlike OnLeftDown, this does not store the camera mode, so the one chosen for the replay does
// not replace the stored one here.
void CMJumpScreen::OnLeavePressed()
{
    StoreMouseSensitivity();
    SaveSettings();
    m_replayView = false;
    DeviceOf(GetWindowManager())->GetCursor()->SetVisible(false);
    FireEvent(kContinueEvent);
}

void CMJumpScreen::OnReplaySpeedChanged()
{
    const uint32_t index = m_controlBar->GetSpeedIndex();
    // Indices 0 to 6 are the slow speeds. 7 and 8 belong to play and fast and are not remembered,
    // so the slow button still finds the earlier choice.
    if (index < 7)
        m_slowMotionIndex = static_cast<int32_t>(index);
    // While paused the bar may move, but the speed stays 0 until a button lifts the pause.
    if (!m_paused)
        m_playbackSpeed = m_controlBar->GetSpeed();
}

void CMJumpScreen::OnSaveDialogClosed(int32_t result)
{
    // Result 0 means the name was confirmed; any other result drops the save.
    if (result != 0)
        return;
    std::u16string name = m_saveDialog->GetText();
    // An empty name would save a file that is only an extension.
    if (name.empty())
        name = GetDefaultReplayName();
    SaveReplayShowingErrors(name);
}

// Saves under a free file name and without the personal best mark. Exceptions of types other than
// CMException pass through to the caller.
void CMJumpScreen::SaveReplayShowingErrors(const std::u16string& name)
{
    // A full disk or a missing folder is the player's to fix: say so and go
    // on instead of ending the game.
    try
    {
        SaveReplay(name, false, false);
    }
    catch (const CMException& error)
    {
        ShowMessage(error.GetMessage());
    }
}

void CMJumpScreen::ShowMessage(const std::u16string& text)
{
    m_messageLabel->SetText(text);
    // Alpha is set back to full and the time taken anew, so a message that replaces another does
    // not inherit its state.
    m_messageLabel->SetAlpha(255);
    m_messageLabel->SetVisible(true);
    m_messageTime = GetWindowManager()->GetClock()->GetFrameTime();
}

void CMJumpScreen::ShowMessageKey(const char16_t* key)
{
    ShowMessage(Key(GetWindowManager(), key));
}

// A timeout is tested before a fall and wins if both hold. A landing command time of exactly 0
// stands for no landing click. A jump that ended normally shows nothing here.
void CMJumpScreen::ShowJumpEndMessage()
{
    // A player who never learnt the clicks sees only a score of nothing: the
    // line says which click was missing.
    if (m_simulation->IsTimedOut())
        ShowMessageKey(LanguageKey(u"JMPTIMEOUT"));
    else if (m_simulation->HasFallen())
        ShowMessageKey(m_simulation->GetLandingCommandTime() == 0.0f ? LanguageKey(u"JMPFALLNOLAND")
                                                                     : LanguageKey(u"JMPFALL"));
}

void CMJumpScreen::ShowMouseSensitivity(float value)
{
    ShowMessage(Key(GetWindowManager(), u"PLE003") + u" " + FloatToText(value, 2));
}

// Prefers the replay being played and falls back on the jump just made. The naming and saving code
// uses the result without a null test, so one of the two must be present.
CMReplay* CMJumpScreen::GetShownReplay() const
{
    CMReplay* shown = m_replayInput->GetReplay();
    return shown != nullptr ? shown : m_replay.Get();
}

std::u16string CMJumpScreen::GetDefaultReplayName() const
{
    const CMReplay* replay = GetShownReplay();
    const CMHill* hill = m_simulation->GetHill();
    const std::u16string title = hill != nullptr ? hill->FormatTitle(replay->GetPlayer()) : replay->GetPlayer();
    return title + u" - " + FloatToText(replay->GetLength(), 2) + u" m";
}

std::u16string CMJumpScreen::SaveReplay(const std::u16string& name, bool overwrite, bool personalBest)
{
    std::u16string path = GetUserFilePath(kReplaysFolder, EncodeFileName(name) + u".rpl");
    // Without overwrite the path is changed to an unused one, so the returned path can differ from
    // the name asked for.
    if (!overwrite)
        path = MakeUniquePath(path);
    CMReplay* replay = GetShownReplay();
    // The mark is set on the shown replay itself, not on a copy, and stays there after the save.
    replay->SetPersonalBest(personalBest);
    replay->Write(&path, nullptr);
    // Comes after Write, so an exception from writing skips the success message.
    ShowMessage(ReplaceAll(Key(GetWindowManager(), u"RPLSAVED"), u"%1", GetFileName(path, true)));
    return path;
}

void CMJumpScreen::ShowGateText()
{
    CMWindowManager* windowManager = GetWindowManager();
    const uint32_t g = m_simulation->GetGate();
    const uint32_t b = m_simulation->GetBaseGate();
    const uint32_t j = m_simulation->GetJuryGate();
    std::u16string text = Key(windowManager, u"JMP005") + u" " + UnsignedToText(g);
    if (g != b || b != j)
    {
        // The smaller gate is taken from the larger because both are unsigned. With base gate 10,
        // gate 12 gives (+2) and gate 8 gives (-2).
        text += u" (" + (g > b ? u"+" + UnsignedToText(g - b) : u"-" + UnsignedToText(b - g)) + u")";
        CMHill* hill = m_simulation->GetHill();
        if (m_gateCompensation && hill != nullptr)
        {
            const float p = hill->GetGatePoints(static_cast<int32_t>(g), static_cast<int32_t>(b));
            // Negative points bring their own minus sign, so only the plus has to be added.
            text += u" [" + std::u16string(FloatCompare(p, 0.0f, 0.1f) == -1 ? u"" : u"+") + FloatToText(p, 1) +
                    u" " + Key(windowManager, u"PTS");
            // Below the jury gate the distance needed is added; ShowTargetDistances applies the
            // same distance as a minimum.
            if (g < j)
                text += u", " + Key(windowManager, u"REQ") + u" " + FloatToText(hill->GetHs95Distance(), 1) + u" m";
            text += u"]";
        }
    }
    m_gateLabel->SetText(text);
}

// Turns points into the distance that earns them, or 0 when no points are needed. The hill must
// exist; ShowTargetDistances checks that before calling.
float CMJumpScreen::GetRequiredDistance(float points) const
{
    if (points <= 0.0f || FloatCompare(points, 0.0f, 0.1f) <= 0)
        return 0.0f;
    const CMHill* hill = m_simulation->GetHill();
    const float base = hill->IsFlyingHill() ? 120.0f : 60.0f;
    // Example with GetK 120, a meter value of 1.8 and no flying hill: 133 points leave 133 - 54 -
    // 60 = 19, and 19 / 1.8 = 10.56 gives 130.56. The maximum keeps low targets from giving a
    // negative distance.
    const float d =
        std::max(0.0f, static_cast<float>(hill->GetK()) + (points - 54.0f - base) / hill->GetMeterValue());
    // Rounds up to the next half metre, so 130.56 becomes 131.0. Rounding to the nearest could
    // give a distance that falls short of the target.
    return std::ceil(2.0f * d) / 2.0f;
}

void CMJumpScreen::ShowTargetDistances()
{
    CMHill* hill = m_simulation->GetHill();
    if (hill == nullptr)
        return;
    const float wind = m_simulation->EstimateWindPoints();
    const auto base = static_cast<int32_t>(m_simulation->GetBaseGate());
    // Points the jumper has apart from distance and style: a for the gate in use, b as if started
    // from the jury gate.
    const float a = wind + hill->GetGatePoints(static_cast<int32_t>(m_simulation->GetGate()), base);
    const float b = wind + hill->GetGatePoints(static_cast<int32_t>(m_simulation->GetJuryGate()), base);
    const float h = hill->GetHs95Distance();
    std::array<float, 3> distance{};
    const uint32_t order[3] = {0, 2, 1};
    for (const uint32_t i : order)
    {
        const float target = m_targetPoints[i];
        const bool on = target != kNoTarget;
        // Two ways lead to the target: with the points of the gate in use, but at least h, or with
        // those of the jury gate at whatever distance. The shorter one counts. With h 130 and
        // distances of 125 and 128, max(130, 125) = 130 and min(130, 128) = 128. If both gates are
        // equal, a equals b and h has no effect.
        if (on)
            distance[i] = std::min(std::max(h, GetRequiredDistance(target - a)), GetRequiredDistance(target - b));
        m_targetCaption[i]->SetVisible(on);
        m_targetValue[i]->SetVisible(on);
        // A slot without a target still passes 0 to its line, so a line from an earlier target
        // does not keep its old distance.
        const float line = on ? distance[i] : 0.0f;
        if (i == 0)
            m_view->ShowLeadLine(line);
        else if (i == 2)
            m_view->ShowQualifyLine(line);
        else
            m_view->ShowSecondLeadLine(line);
    }
    // The widest texts are measured before any label is filled, so the values line up in columns
    // across the slots.
    float maxPoints = 0.0f;
    float maxDistance = 0.0f;
    for (uint32_t i = 0; i < 3; ++i)
    {
        if (m_targetPoints[i] != kNoTarget)
        {
            maxPoints = std::max(maxPoints, m_targetPoints[i]);
            maxDistance = std::max(maxDistance, distance[i]);
        }
    }
    const auto pointsWidth = static_cast<uint32_t>(FloatToText(maxPoints, 1).size());
    const auto distanceWidth = static_cast<uint32_t>(FloatToText(maxDistance, 1).size());
    for (uint32_t i = 0; i < 3; ++i)
    {
        if (m_targetPoints[i] == kNoTarget)
            continue;
        // The 6 covers five characters for the brackets, spaces and m, plus one to spare as a gap.
        m_targetValue[i]->SetText(FitTextRight(FloatToText(m_targetPoints[i], 1), pointsWidth) +
                                  FitTextRight(u" (" + FloatToText(distance[i], 1) + u" m)", distanceWidth + 6));
    }
}

// Builds an online and an offline part, each with a heading only if it has entries. It fills the
// same label as ShowResult, so the later call replaces the text of the earlier one. In a replay
// the label is left as it is.
void CMJumpScreen::ShowOnlineResult(const CMOnlineHillRecords* world, const CMOnlineHillRecords* national,
                                    const CMOnlineHillRecords* personal, float distance, float hillRecord,
                                    float personalRecord)
{
    if (m_replayView)
        return;
    CMWindowManager* windowManager = GetWindowManager();
    const auto metres = [](float value) { return FloatToText(value, 2); };
    const CMHill* hill = m_simulation->GetHill();
    const std::u16string hillId = hill != nullptr ? hill->GetId() : std::u16string();
    std::u16string online;
    const std::pair<const CMOnlineHillRecords*, const char16_t*> tables[] = {
        {world, u"OWR-"}, {national, u"ONR-"}, {personal, u"OPB-"}};
    for (const auto& [records, prefix] : tables)
    {
        // A null table is skipped, as is one where no period was beaten, reported as -1.
        if (records == nullptr)
            continue;
        const int32_t period = records->FindBeatenPeriod(hillId, distance);
        if (period == -1)
            continue;
        const CMOnlineHillRecord* previous = records->Find(period, hillId);
        // With no earlier record the gain is counted from 0 and equals the whole distance.
        const float before = previous != nullptr ? previous->GetDistance() : 0.0f;
        online += u"  " + Key(windowManager, prefix + IntegerToText(period)) + u"\n\n  " + metres(distance) +
                  u"m (+" + metres(std::fabs(distance - before)) + u"m)\n\n\n";
    }
    std::u16string offline;
    // A hill record of 0 means none is known and gives no entry. With hill record 140, personal
    // record 138 and a jump of 141.5, both entries appear, with gains of 1.5 and 3.5.
    if (hillRecord > 0.0f && distance > hillRecord && distance > personalRecord)
        offline += u"  " + Key(windowManager, u"JMP002") + u"!\n\n  " + metres(distance) + u"m (+" +
                   metres(std::fabs(distance - hillRecord)) + u"m)\n\n\n";
    if (distance > personalRecord)
        offline += u"  " + Key(windowManager, u"JMP003") + u"!\n\n  " + metres(distance) + u"m (+" +
                   metres(std::fabs(distance - personalRecord)) + u"m)\n\n\n";
    std::u16string text;
    if (!online.empty())
        text = Key(windowManager, u"ONLINE-HR") + u"\n\n\n" + online;
    // The blank lines go in only when an online part stands above.
    if (!offline.empty())
        text += (text.empty() ? u"" : u"\n\n") + Key(windowManager, u"OFFLINE-HR") + u"\n\n\n" + offline;
    m_resultLabel->SetText(text);
    m_resultLabel->SetVisible(!text.empty());
}

// In a replay the text stays empty, which clears and hides the label, whereas ShowOnlineResult
// leaves it untouched.
void CMJumpScreen::ShowResult(uint32_t rank, float distance, float listBest, float hillRecord, float personalRecord)
{
    std::u16string text;
    if (!m_replayView)
    {
        CMWindowManager* windowManager = GetWindowManager();
        const auto metres = [](float value) { return FloatToText(value, 2); };
        if (hillRecord > 0.0f && distance > hillRecord && distance > personalRecord)
            text += Key(windowManager, u"JMP002") + u"!\n\n" + metres(distance) + u"m (+" +
                    metres(std::fabs(distance - hillRecord)) + u"m)\n\n\n";
        // Rank 0 means no place in the list. The sign is written by hand because fabs drops it:
        // 128 against a best of 130 shows a minus and a difference of 2.
        if (rank != 0)
            text += Key(windowManager, u"JMP001") + UnsignedToText(rank) + u"!\n\n" + metres(distance) + u" m (" +
                    (distance > listBest ? u"+" : u"-") + metres(std::fabs(distance - listBest)) + u"m)\n\n\n";
        if (distance > personalRecord)
            text += Key(windowManager, u"JMP003") + u"!\n\n" + metres(distance) + u"m (+" +
                    metres(std::fabs(distance - personalRecord)) + u"m)\n\n\n";
    }
    m_resultLabel->SetText(text);
    m_resultLabel->SetVisible(!text.empty());
}
