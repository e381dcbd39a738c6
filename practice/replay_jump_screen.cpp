/*
 * Plays back a borrowed replay and keeps the viewer's camera and mouse settings. The settings
 * object stands between the file and the view: loading reads the file and pushes the values into
 * view and mouse, the Store methods copy them back into the object, and SaveSettings alone writes
 * them to disk. The info bar first shows who jumps, and is given distance and points once the jump
 * is scored.
 */
#include "practice/replay_jump_screen.h"

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/input_devices.h"
#include "engine/app/mouse.h"
#include "engine/app/window_manager.h"
#include "frontend/kept_file.h"
#include "frontend/screen_log.h"
#include "frontend/unwritten_file.h"
#include "jump/jump_simulation.h"
#include "jump/replay.h"
#include "jump/screen/jump_view.h"
#include "jump/screen/jumper_panels.h"

CMReplayJumpScreen::CMReplayJumpScreen(CMWindowManager* windowManager) : CMJumpScreen(windowManager)
{
    m_infoBar.Reset(new CMJumperInfoBar(windowManager, false));
    // One column is enough, as a replay holds a single jump; column 0 takes its distance.
    m_infoBar->SetColumnCount(1);
    AddChild(m_infoBar.Get());
}

CMReplayJumpScreen::~CMReplayJumpScreen() = default;

std::u16string CMReplayJumpScreen::GetSettingsPath()
{
    return GetUserFilePath(kSettingsFolder, u"Replay.cfg");
}

// Number 12 with member 3 gives "12-3", and with member 0 just "12". For number 0 the member is
// not looked at.
std::u16string CMReplayJumpScreen::BibText(uint32_t bibNumber, uint32_t member)
{
    if (bibNumber == 0)
        return u"V1";
    std::u16string text = UnsignedToText(bibNumber);
    if (member != 0)
        text += u"-" + UnsignedToText(member);
    return text;
}

// The recorded points are what is printed; the simulated ones just decide about the mark. Recorded
// 120.5 against simulated 118.0 gives "120.5*".
std::u16string CMReplayJumpScreen::PointsText(float recorded, float simulated)
{
    std::u16string text = FloatToText(recorded, 1);
    if (FloatCompare(simulated, recorded, 0.1f) != 0)
        text += u"*";
    return text;
}

void CMReplayJumpScreen::Play(CMReplay* replay)
{
    // The pointer is set before anything else because ShowJumperInfo and OnJumpScored return early
    // while it is null. It is not owned, so the replay must outlive the playback.
    m_playedReplay = replay;
    BeginReplay(replay, true);
    ShowJumperInfo();
}

std::u16string CMReplayJumpScreen::LoadCameraSettings()
{
    std::u16string problem;
    const std::u16string path = GetSettingsPath();
    try
    {
        m_settings.Read(path);
    }
    catch (const CMExceptionFileNotFound&)
    {
        // The values stay: the defaults or what the last playback left.
    }
    catch (const CMException& error)
    {
        // A damaged file must not end the playback; it is kept aside before
        // the next save writes over its path.
        m_settings = CMReplaySettings();
        problem =
            KeepUnreadFile(*GetWindowManager()->GetLanguageTable(), ShownUserFile(path), path).message;
    }
    // Reached after a good read, a missing file and a damaged one alike, so view and mouse are
    // always set from m_settings.
    CMJumpView* view = GetView();
    view->SelectCamera(static_cast<int32_t>(m_settings.GetCamera()));
    GetWindowManager()->GetInputDevices()->GetMouse()->SetSensitivity(m_settings.GetSensitivity());
    // Each camera gets its values, not just the selected one, so that the viewer finds them when
    // switching during playback.
    for (uint32_t i = 0; i < CMReplaySettings::kCameraCount; ++i)
    {
        view->SetCameraZoomSetting(i, m_settings.GetZoom(i));
        view->SetCameraAlpha(i, m_settings.GetAlpha(i));
        view->SetCameraBeta(i, m_settings.GetBeta(i));
        view->SetCameraDistance(i, m_settings.GetDistance(i));
        view->SetCameraFreeLook(i, m_settings.GetFreeLook(i));
        view->SetCameraAlpha2(i, m_settings.GetAlpha2(i));
        view->SetCameraBeta2(i, m_settings.GetBeta2(i));
        const CMVector3 position = m_settings.GetPosition(i);
        view->SetCameraPosition(i, position.x, position.y, position.z);
    }
    return problem;
}

void CMReplayJumpScreen::ShowJumperInfo()
{
    // Opens the way for the next result: OnJumpScored fills the bar once and then does nothing
    // until this flag is cleared. The distance and points are blanked below so that an earlier
    // result does not stand beside the new jump.
    m_resultShown = false;
    if (m_playedReplay == nullptr)
        return;
    m_infoBar->SetText(CMJumperInfoBar::kBib,
                       BibText(m_playedReplay->GetBibNumber(), m_playedReplay->GetMember()));
    m_infoBar->SetText(CMJumperInfoBar::kName, m_playedReplay->GetJumperName());
    m_infoBar->SetNation(m_playedReplay->GetCountry());
    m_infoBar->SetColumnText(0, std::u16string());
    m_infoBar->SetText(CMJumperInfoBar::kPoints, std::u16string());
}

void CMReplayJumpScreen::OnJumpScored()
{
    const CMJumpSimulation* simulation = GetSimulation();
    if (m_resultShown || m_playedReplay == nullptr)
        return;
    // The distance is the simulated one, while the points beside it are those recorded in the
    // replay.
    m_infoBar->SetColumnText(0, FormatDistance(simulation->GetDistance()));
    m_infoBar->SetText(CMJumperInfoBar::kPoints,
                       PointsText(m_playedReplay->GetPoints(), simulation->GetPoints()));
    m_resultShown = true;
    LogScreen("replay played " + WideToUtf8(FloatToText(simulation->GetDistance(), 2)) + " " +
              WideToUtf8(FloatToText(simulation->GetPoints(), 2)) + " gate " +
              WideToUtf8(UnsignedToText(simulation->GetGate())));
}

// Copies the values of the selected camera alone, so changes to a camera have to be stored while
// it is still selected. A camera number outside the settings' range, such as -1, has no slot
// there; nothing is stored and the result is still true.
bool CMReplayJumpScreen::StoreCameraSettings()
{
    CMJumpView* view = GetView();
    const int32_t camera = view->GetCamera();
    if (camera < 0 || camera >= static_cast<int32_t>(CMReplaySettings::kCameraCount))
        return true;
    const auto i = static_cast<uint32_t>(camera);
    m_settings.SetZoom(i, view->GetCameraZoom(i));
    m_settings.SetAlpha(i, view->GetCameraAlpha(i));
    m_settings.SetBeta(i, view->GetCameraBeta(i));
    m_settings.SetDistance(i, view->GetCameraDistance(i));
    m_settings.SetFreeLook(i, view->GetCameraFreeLook(i));
    m_settings.SetAlpha2(i, view->GetCameraAlpha2(i));
    m_settings.SetBeta2(i, view->GetCameraBeta2(i));
    m_settings.SetPosition(i, view->GetCameraPosition(i));
    return true;
}

void CMReplayJumpScreen::StoreCameraMode()
{
    const int32_t camera = GetView()->GetCamera();
    // An out-of-range camera leaves the stored choice as it was; the check also keeps a negative
    // number from being cast to a huge unsigned one.
    if (camera >= 0 && camera < static_cast<int32_t>(CMReplaySettings::kCameraCount))
        m_settings.SetCamera(static_cast<uint32_t>(camera));
}

void CMReplayJumpScreen::ShowJumperPanels(bool show)
{
    if (m_infoBar)
        m_infoBar->SetVisible(show);
}

void CMReplayJumpScreen::StoreMouseSensitivity()
{
    m_settings.SetSensitivity(GetWindowManager()->GetInputDevices()->GetMouse()->GetSensitivity());
}

void CMReplayJumpScreen::SaveSettings()
{
    try
    {
        // Writes whatever the Store methods have put into m_settings so far, so they have to run
        // first. A failure leaves m_settings untouched by this method, and a later save can try
        // again.
        m_settings.Write(GetSettingsPath());
    }
    catch (const CMException& error)
    {
        // Watching goes on; the file keeps its former values.
        ShowMessage(error.GetMessageText());
    }
}
