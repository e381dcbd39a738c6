#include "competition/screens/competition_controller.h"

#include "competition/competition_run.h"
#include "competition/screens/competition_jump_screen.h"
#include "competition/screens/result_sheet.h"
#include "core/exception.h"
#include "core/random.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "frontend/screen_log.h"
#include "gui/cursor_visibility.h"
#include "hill/hill.h"
#include "jump/wind.h"

CMCompetitionController::CMCompetitionController(CMWindowManager* windowManager)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
}

CMCompetitionController::~CMCompetitionController()
{
    // The children go before the screens they are.
    RemoveAllChildren();
    m_jumpScreen.Reset();
    m_competitionSheet.Reset();
    m_qualificationSheet.Reset();
}

void CMCompetitionController::ConnectScreens()
{
    for (CMResultSheet* sheet : {m_competitionSheet.Get(), m_qualificationSheet.Get()})
    {
        sheet->Connect(CMResultSheet::kContinueEvent, this, &CMCompetitionController::OnSheetContinue, 0);
        sheet->Connect(CMResultSheet::kHillInfoEvent, this, &CMCompetitionController::OnShowHillInfo, 0);
        sheet->Connect(CMResultSheet::kStatsEvent, this, &CMCompetitionController::OnShowResults, 0);
    }
    m_jumpScreen->Connect(CMJumpScreen::kContinueEvent, this, &CMCompetitionController::OnJumpFinished, 0);
}

void CMCompetitionController::MoveCursorToContinue()
{
    try
    {
        GetWindowManager()->SetCursorPos(190, 907);
    }
    catch (const CMException&)
    {
        // Without a window to move the cursor in (tests), it stays put.
    }
}

void CMCompetitionController::Restart(CMCompetitionRun* competition)
{
    m_competition = competition;
    m_position = 0;
    m_roundFinished = false;
    m_cpuRunning = false;
    m_sheetMode = kSheetStartList;
}

void CMCompetitionController::ShowFirstSheet()
{
    m_competitionSheet->ScrollToTop();
    m_qualificationSheet->ScrollToTop();
    MoveCursorToContinue();
    UpdateSheet();
}

void CMCompetitionController::ShowSheet(CMResultSheet& sheet)
{
    sheet.SetWaiting(m_cpuRunning);
    AddChild(&sheet);
    m_currentView = &sheet;
}

void CMCompetitionController::EndRound()
{
    m_sheetMode = kSheetRoundResult;
    m_position = 0;
    m_roundFinished = true;
    m_cpuRunning = false;
}

void CMCompetitionController::PlayJumps()
{
    for (;;)
    {
        if (m_position >= m_competition->GetStartOrderCount())
        {
            FinishEmptyRound();
            UpdateSheet();
            return;
        }
        CMWind& wind = *m_competition->GetWind();
        wind.PrepareJump(GetClockSeed());
        if (m_position == 0)
            SetStartGate(m_competition->GetHill()->ComputeStartGate(wind.GetMeanWind().x));
        m_sheetMode = kSheetRoundRunning;
        if (IsPlayerOnTurn())
        {
            PrepareJumpScreen();
            AddChild(m_jumpScreen.Get());
            m_currentView = m_jumpScreen.Get();
            m_jumpScreen->ResetView();
            ShowCursor(GetWindowManager(), false);
            m_cpuRunning = false;
            LogScreen("show competition jump");
            return;
        }
        m_lastCpuJumpTime = GetWindowManager()->GetClock()->GetFrameTime();
        m_cpuRunning = true;
        PlayCpuJump();
        if (!m_cpuRunning || m_cpuJumpDelay != 0)
        {
            UpdateSheet();
            return;
        }
    }
}

void CMCompetitionController::SetPaused(bool paused)
{
    if (m_paused && !paused)
        m_lastCpuJumpTime = GetWindowManager()->GetClock()->GetFrameTime();
    m_paused = paused;
}

void CMCompetitionController::Update()
{
    CMUiElement::Update();
    if (!m_paused && m_cpuRunning && m_competition != nullptr &&
        GetWindowManager()->GetClock()->GetElapsed(m_lastCpuJumpTime) > m_cpuJumpDelay)
        PlayJumps();
}

void CMCompetitionController::RemoveSheet()
{
    if (m_competition != nullptr && m_competition->GetRound() != 0)
        RemoveChild(m_competitionSheet.Get());
    else
        RemoveChild(m_qualificationSheet.Get());
}

void CMCompetitionController::HideJumpScreen()
{
    m_jumpScreen->Leave();
    RemoveChild(m_jumpScreen.Get());
}

void CMCompetitionController::OnSheetContinue(int32_t)
{
    if (m_competition == nullptr)
        return;
    RemoveSheet();
    if (!m_roundFinished)
    {
        PlayJumps();
        return;
    }
    m_roundFinished = false;
    if (m_competition->GetRound() >= m_competition->GetSettings().GetRoundCount())
    {
        LogScreen("competition end");
        FireEvent(kFinishedEvent);
        return;
    }
    m_sheetMode = kSheetStartList;
    StartNextRound();
    UpdateSheet();
}

void CMCompetitionController::OnJumpFinished(int32_t)
{
    ShowCursor(GetWindowManager(), true);
    HideJumpScreen();
    NextJumper();
    if (!m_cpuRunning)
        MoveCursorToContinue();
    UpdateSheet();
}

void CMCompetitionController::OnShowHillInfo(int32_t)
{
    m_competitionSheet->ShowHillInfo(true);
    m_qualificationSheet->ShowHillInfo(true);
}

void CMCompetitionController::OnShowResults(int32_t)
{
    m_competitionSheet->ShowHillInfo(false);
    m_qualificationSheet->ShowHillInfo(false);
}

void CMCompetitionController::Close()
{
    m_jumpScreen->ClearScene();
    m_jumpScreen->Leave();
    RemoveAllChildren();
    ShowCursor(GetWindowManager(), true);
    m_cpuRunning = false;
    m_paused = false;
    m_currentView = nullptr;
}
