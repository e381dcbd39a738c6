/*
 * Runs a practice session from the loading screen to the player's decision to leave. The setters
 * come first; Start then loads the hill and its records, sets up the jump screen and begins the
 * first jump. Each continue event of the jump screen leads to NextJump, with the hill, wind and
 * records kept for the whole session. Escape opens the pause menu, whose answer reaches
 * OnPauseResult; leaving goes through Leave and ends with kDoneEvent. Failures in Start end in an
 * error box that uses the same handler.
 */
#include "practice/practice_mode.h"

#include "core/display_settings.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/load_timer.h"
#include "core/random.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"
#include "frontend/loading_screen.h"
#include "frontend/player_screens.h"
#include "frontend/screen_log.h"
#include "frontend/unread_hill.h"
#include "gui/cursor_visibility.h"
#include "gui/modal_box.h"
#include "hill/custom_hill_factors.h"
#include "hill/global_hill_records.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "hill/hill_records.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/wind.h"
#include "platform/input_messages.h"
#include "practice/language_text.h"
#include "practice/practice_jump_screen.h"

namespace
{

// Seconds the start light waits before the jumper goes by himself.
constexpr uint32_t kStartTimeLimit = 10;

} // namespace

CMPracticeMode::CMPracticeMode(CMWindowManager* windowManager)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
    // The screens, the menu and the wind are made once and kept for later sessions. Whether a
    // screen is showing is told by its having a parent.
    m_jumpScreen.Reset(new CMPracticeJumpScreen(windowManager));
    m_jumpScreen->Connect(CMJumpScreen::kContinueEvent, this, &CMPracticeMode::NextJump, 0);
    m_loadingScreen.Reset(new CMLoadingScreen(windowManager));
    const std::u16string yes = Text(windowManager, u"YES");
    const std::u16string no = Text(windowManager, u"NO");
    m_pauseMenu.Reset(new CMMessageBox(windowManager, Text(windowManager, u"PRAABORT"), this,
                                       &CMPracticeMode::OnPauseResult, yes.c_str(), no.c_str()));
    // Index 1 is the No button, so Escape in the menu carries on with practice.
    m_pauseMenu->SetEscapeIndex(1);
    m_wind.Reset(new CMWind(false));
}

CMPracticeMode::~CMPracticeMode()
{
    RemoveAllChildren();
}

void CMPracticeMode::SetHill(const std::u16string& name, bool custom)
{
    m_hillName = name;
    m_customHill = custom;
}

void CMPracticeMode::SetDate(int32_t year, int32_t month, int32_t day)
{
    m_year = year;
    m_month = month;
    m_day = day;
}

void CMPracticeMode::SetWind(const CMVector3& wind)
{
    // Mean and current wind are set together, so the session begins at the chosen wind instead of
    // one left from before.
    m_wind->SetMeanWind(wind);
    m_wind->SetCurrentWind(wind);
    m_wind->Reseed(GetClockSeed());
}

void CMPracticeMode::LoadPlayer(const std::u16string& name)
{
    m_jumpScreen->LoadPlayer(name);
}

bool CMPracticeMode::LoadFirstPlayer(const std::vector<std::u16string>& names, std::u16string& unreadable)
{
    // Stops at the first profile that loads, so the text may be filled even when the result is
    // true: with a damaged first name and a good second one, it describes the first. An empty list
    // gives false and an empty text.
    unreadable.clear();
    for (const std::u16string& name : names)
    {
        try
        {
            LoadPlayer(name);
            return true;
        }
        catch (const CMException&)
        {
            // One damaged profile does not keep the others from practice.
            if (!unreadable.empty())
                unreadable += u"\n\n";
            unreadable += DescribeUnreadPlayerFile(*GetWindowManager()->GetLanguageTable(),
                                                   CMPracticeJumpScreen::GetPlayerPath(name));
        }
    }
    return false;
}

void CMPracticeMode::SetBib(const std::u16string& name, const std::u16string& variant, bool custom)
{
    m_jumpScreen->SetBib(name, variant, custom);
}

float CMPracticeMode::GetLocalRecord() const
{
    // 0 stands for no record, also before LoadRecords has run.
    return m_hillRecords ? m_hillRecords->GetBestLength() : 0.0f;
}

void CMPracticeMode::LoadRecords()
{
    // Practice only reads the records to show them: a file that cannot be
    // read counts as no records rather than ending the run.
    m_hillRecords.Reset(new CMHillRecords());
    try
    {
        // The path comes from the hill, so m_hill must be loaded before this method is called.
        m_hillRecords->Load(m_hill->GetRecordFilePath(), false);
    }
    catch (const CMException&)
    {
        // Load leaves no entries after an error.
    }
    // Cleared first, so that a custom hill, which returns just below, does not show the record of
    // the hill before it.
    m_globalRecord = 0.0f;
    if (m_customHill)
        return;
    try
    {
        CMGlobalHillRecords global;
        global.Load(GetUserFilePath(kHillRecordsFolder, u"Global Hill Records.ghr"));
        // A hill without a global record gives a null pointer and leaves the 0.
        if (const CMCountedPtr<CMGlobalHillRecord> record = global.FindRecord(m_hillName))
            m_globalRecord = record->GetLength();
    }
    catch (const CMException&)
    {
        m_globalRecord = 0.0f;
    }
}

void CMPracticeMode::Start()
{
    CMWindowManager* windowManager = GetWindowManager();
    ShowCursor(windowManager, false);
    const CMHillName hillName(m_hillName, m_customHill);
    m_loadingScreen->SetHillName(hillName.GetDisplayName());
    AddChild(m_loadingScreen.Get());
    {
        const CMLoadTimer timer(CMLoadTimer::kLoadingScreen);
        // Draws the loading screen at once, because the loading below holds up this call and no
        // frame would come before it ends. The timer's block covers just this redraw.
        windowManager->Redraw();
    }

    try
    {
        m_hill.Reset(new CMHill());
        m_hill->Load(CMHill::GetHillFilePath(m_hillName, m_customHill), m_customHill, GetVisibilitySetting(), false);
        CMCustomFactors::ApplyToHill(*m_hill);
    }
    catch (const CMException& error)
    {
        // Drops the partly loaded hill. The loading screen stays a child until Leave removes it.
        m_hill.Reset();
        // The hill's own files, changed since the list looked at them, are
        // told as the player knows them.
        std::u16string unread;
        const bool reads =
            CheckHillReads(*GetWindowManager()->GetLanguageTable(), m_hillName, m_customHill, true, unread);
        // When the hill's files do read, the cause lies elsewhere and the exception's own message
        // is shown; otherwise the description from the check is.
        ShowError(reads ? error.GetMessage() : unread);
        return;
    }
    // Keeps the time within the hill's hours: with 9 to 17, a time of 20 becomes 17. This must
    // come before the setup below, which copies the time.
    if (m_timeOfDay < m_hill->GetMinHour())
        m_timeOfDay = m_hill->GetMinHour();
    if (m_timeOfDay > m_hill->GetMaxHour())
        m_timeOfDay = m_hill->GetMaxHour();
    LoadRecords();

    CMJumpScreenSetup setup;
    setup.hill = m_hill.Get();
    setup.wind = m_wind.Get();
    setup.snowiness = m_snowiness;
    setup.year = m_year;
    setup.month = m_month;
    setup.day = m_day;
    setup.timeOfDay = m_timeOfDay;
    setup.turbidity = m_turbidity;
    setup.precipitation = m_precipitation;
    setup.cloudiness = m_cloudiness;
    setup.startTimeLimit = kStartTimeLimit;
    setup.competitionSeed = GetClockSeed();
    setup.windCompensation = m_windCompensation;
    setup.gateCompensation = m_gateCompensation;
    try
    {
        m_jumpScreen->SetupCompetition(setup);
    }
    catch (const CMException& error)
    {
        // The scene is cleared before the hill it was being built from is released; Leave keeps
        // the same order.
        m_jumpScreen->ClearScene();
        m_hillRecords.Reset();
        m_hill.Reset();
        ShowError(error.GetMessageText());
        return;
    }
    // The gate depends on the x part of the mean wind, so SetWind has to come before Start. A
    // result of 0 or less becomes gate 1, the lowest the page keys allow too.
    const int32_t gate = m_hill->ComputeStartGate(m_wind->GetMeanWind().x);
    m_jumpScreen->SetGates(gate > 0 ? static_cast<uint32_t>(gate) : 1u);
    // Ranks count within one session, so the jumps of an earlier one are dropped.
    m_jumpScreen->ClearResults();

    RemoveChild(m_loadingScreen.Get());
    // The jump is begun before the screen is added, so the screen never shows without one.
    NextJump();
    AddChild(m_jumpScreen.Get());
    LogScreen("show practice");
}

void CMPracticeMode::ShowError(const std::u16string& message)
{
    CMWindowManager* windowManager = GetWindowManager();
    // The box reports to the pause menu's handler, so its index 0 ends practice just as Yes does.
    m_errorBox.Reset(new CMInfoBox(windowManager, message, CMResultHandler(this, &CMPracticeMode::OnPauseResult),
                                   Text(windowManager, u"OK")));
    // Start hid the cursor, and the box needs it.
    ShowCursor(windowManager, true);
    AddChild(m_errorBox.Get());
    ShowModalBox(m_errorBox.Get());
    LogScreen("practice error");
}

void CMPracticeMode::NextJump(int32_t)
{
    // Also the handler of the continue event. The records were read once in Start, so every jump
    // of the session is shown the same ones.
    m_jumpScreen->StartJump(m_outfit, GetLocalRecord(), m_globalRecord);
    m_jumpScreen->ResetView();
}

void CMPracticeMode::Leave()
{
    // After a failed Start the jump screen was never added, and there is nothing of it to take
    // down. The hill is released further below, after the scene that uses it.
    if (m_jumpScreen->GetParent() != nullptr)
    {
        m_jumpScreen->ClearScene();
        m_jumpScreen->Leave();
        m_jumpScreen->ClearResults();
        RemoveChild(m_jumpScreen.Get());
    }
    if (m_loadingScreen->GetParent() != nullptr)
        RemoveChild(m_loadingScreen.Get());
    m_hill.Reset();
    m_hillRecords.Reset();
    ShowCursor(GetWindowManager(), true);
}

bool CMPracticeMode::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    // Other keys are reported as not handled. The parent test keeps the menu from being added a
    // second time while it is open.
    if (key != kKeyEscape || m_pauseMenu->GetParent() != nullptr)
        return false;
    // The input stays frozen while the menu is up; OnPauseResult releases it.
    SetInputFrozen(true);
    AddChild(m_pauseMenu.Get());
    ShowModalBox(m_pauseMenu.Get());
    return true;
}

void CMPracticeMode::OnPauseResult(int32_t index)
{
    // Released before the answer is looked at, so that both carrying on and leaving have working
    // input again.
    SetInputFrozen(false);
    if (index != 0)
        return;
    // Everything is taken down before the event, so its receiver can open other screens or start a
    // new session.
    Leave();
    FireEvent(kDoneEvent);
}
