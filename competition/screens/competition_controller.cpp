#include "competition/screens/competition_controller.h"

#include "competition/competition_run.h"
#include "competition/screens/result_sheet.h"
#include "core/exception.h"
#include "core/random.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "frontend/screen_log.h"
#include "gui/cursor_visibility.h"
#include "hill/hill.h"
#include "jump/screen/jump_screen.h"
#include "jump/wind.h"

CMCompetitionController::CMCompetitionController(CMWindowManager* windowManager)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
}

CMCompetitionController::~CMCompetitionController() = default;

void CMCompetitionController::Attach(CMResultSheet* firstSheet, CMResultSheet* roundSheet,
                                     CMJumpScreen* jumpScreen)
{
    m_firstSheet = firstSheet;
    m_roundSheet = roundSheet;
    m_attachedJumpScreen = jumpScreen;
    roundSheet->Connect(CMResultSheet::kContinueEvent, this, &CMCompetitionController::OnSheetContinue, 0);
    roundSheet->Connect(CMResultSheet::kHillInfoEvent, this, &CMCompetitionController::OnShowHillInfo, 0);
    roundSheet->Connect(CMResultSheet::kStatsEvent, this, &CMCompetitionController::OnShowResults, 0);
    firstSheet->Connect(CMResultSheet::kContinueEvent, this, &CMCompetitionController::OnSheetContinue, 0);
    firstSheet->Connect(CMResultSheet::kHillInfoEvent, this, &CMCompetitionController::OnShowHillInfo, 0);
    firstSheet->Connect(CMResultSheet::kStatsEvent, this, &CMCompetitionController::OnShowResults, 0);
    jumpScreen->Connect(CMJumpScreen::kContinueEvent, this, &CMCompetitionController::OnJumpFinished, 0);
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

void CMCompetitionController::Restart(CMCompetitionRun* run)
{
    m_competitionRun = run;
    m_position = 0;
    m_roundFinished = false;
    m_cpuRunning = false;
    m_sheetMode = kSheetStartList;
}

void CMCompetitionController::ShowFirstSheet()
{
    m_roundSheet->ScrollToTop();
    m_firstSheet->ScrollToTop();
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
        if (m_position >= m_competitionRun->GetStartOrderCount())
        {
            FinishEmptyRound();
            UpdateSheet();
            return;
        }
        CMWind& wind = *m_competitionRun->GetWind();
        wind.PrepareJump(GetClockSeed());
        if (m_position == 0)
            SetStartGate(m_competitionRun->GetHill()->ComputeStartGate(wind.GetMeanWind().x));
        m_sheetMode = kSheetRoundRunning;
        if (IsPlayerOnTurn())
        {
            PrepareJumpScreen();
            AddChild(m_attachedJumpScreen);
            m_currentView = m_attachedJumpScreen;
            m_attachedJumpScreen->ResetView();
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

void CMCompetitionController::Update()
{
    CMUiElement::Update();
    if (m_cpuRunning && m_competitionRun != nullptr &&
        GetWindowManager()->GetClock()->GetElapsed(m_lastCpuJumpTime) > m_cpuJumpDelay)
        PlayJumps();
}

void CMCompetitionController::RemoveSheet()
{
    if (m_competitionRun != nullptr && m_competitionRun->GetRound() != 0)
        RemoveChild(m_roundSheet);
    else
        RemoveChild(m_firstSheet);
}

void CMCompetitionController::HideJumpScreen()
{
    m_attachedJumpScreen->Leave();
    RemoveChild(m_attachedJumpScreen);
}

void CMCompetitionController::OnSheetContinue(int32_t)
{
    if (m_competitionRun == nullptr)
        return;
    RemoveSheet();
    if (!m_roundFinished)
    {
        PlayJumps();
        return;
    }
    m_roundFinished = false;
    if (m_competitionRun->GetRound() >= m_competitionRun->GetSettings().GetRoundCount())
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
    m_roundSheet->ShowHillInfo(true);
    m_firstSheet->ShowHillInfo(true);
}

void CMCompetitionController::OnShowResults(int32_t)
{
    m_roundSheet->ShowHillInfo(false);
    m_firstSheet->ShowHillInfo(false);
}

void CMCompetitionController::Close(CMUiElement& controller, CMJumpScreen& jumpScreen)
{
    jumpScreen.ClearScene();
    jumpScreen.Leave();
    controller.RemoveAllChildren();
    ShowCursor(controller.GetWindowManager(), true);
}

void CMCompetitionController::Close()
{
    Close(*this, *m_attachedJumpScreen);
    m_cpuRunning = false;
    m_currentView = nullptr;
}
