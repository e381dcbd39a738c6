#include "competition/screens/individual_competition_controller.h"

#include "competition/individual_competition.h"
#include "competition/individual_result.h"
#include "competition/screens/individual_competition_sheet.h"
#include "competition/screens/individual_jump_screen.h"
#include "competition/screens/individual_qualification_sheet.h"
#include "core/exception.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "frontend/screen_log.h"
#include "gui/cursor_visibility.h"
#include "hill/hill.h"
#include "jump/wind.h"
#include "jumpers/ski_jumper.h"

CMIndividualCompetitionController::CMIndividualCompetitionController(CMWindowManager* windowManager)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
    m_competitionSheet.Reset(new CMIndividualCompetitionSheet(windowManager));
    m_qualificationSheet.Reset(new CMIndividualQualificationSheet(windowManager));
    m_jumpScreen.Reset(new CMIndividualJumpScreen(windowManager));
    m_competitionSheet->Connect(15, this, &CMIndividualCompetitionController::OnSheetContinue, 0);
    m_competitionSheet->Connect(16, this, &CMIndividualCompetitionController::OnShowHillInfo, 0);
    m_competitionSheet->Connect(17, this, &CMIndividualCompetitionController::OnShowResults, 0);
    m_qualificationSheet->Connect(15, this, &CMIndividualCompetitionController::OnSheetContinue, 0);
    m_qualificationSheet->Connect(16, this, &CMIndividualCompetitionController::OnShowHillInfo, 0);
    m_qualificationSheet->Connect(17, this, &CMIndividualCompetitionController::OnShowResults, 0);
    m_jumpScreen->Connect(15, this, &CMIndividualCompetitionController::OnJumpFinished, 0);
}

CMIndividualCompetitionController::~CMIndividualCompetitionController()
{
    RemoveAllChildren();
    m_jumpScreen.Reset();
    m_competitionSheet.Reset();
    m_qualificationSheet.Reset();
}

void CMIndividualCompetitionController::MoveCursorToContinue()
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

bool CMIndividualCompetitionController::IsHumanAt(uint32_t position) const
{
    return m_competition->GetStartOrderEntry(position)->GetSkiJumper()->GetPlayer() != nullptr;
}

void CMIndividualCompetitionController::SetCompetition(CMIndividualCompetition* competition)
{
    m_competition = competition;
    m_position = 0;
    m_roundFinished = false;
    m_cpuRunning = false;
    m_sheetMode = 0;
    competition->Begin();
    m_jumpScreen->SetCompetition(competition);
    m_competitionSheet->ScrollToTop();
    m_qualificationSheet->ScrollToTop();
    m_competitionSheet->SetCurrentEntry(nullptr);
    MoveCursorToContinue();
    UpdateSheet();
}

void CMIndividualCompetitionController::UpdateSheet()
{
    // A start order emptied by the competition leaves nobody on turn.
    const bool anyone = !m_roundFinished && m_position < m_competition->GetStartOrderCount();
    if (m_competition->GetRound() != 0)
    {
        CMIndividualResult* entry = anyone ? m_competition->GetStartOrderEntry(m_position) : nullptr;
        m_competitionSheet->Fill(m_competition, entry, m_sheetMode);
        m_competitionSheet->SetWaiting(m_cpuRunning);
        AddChild(m_competitionSheet.Get());
    }
    else
    {
        CMSkiJumper* jumper =
            anyone ? m_competition->GetStartOrderEntry(m_position)->GetSkiJumper() : nullptr;
        m_qualificationSheet->Fill(m_competition, jumper, m_sheetMode);
        m_qualificationSheet->SetWaiting(m_cpuRunning);
        AddChild(m_qualificationSheet.Get());
    }
}

void CMIndividualCompetitionController::PlayJumps()
{
    for (;;)
    {
        if (m_position >= m_competition->GetStartOrderCount())
        {
            // Nobody left in this round's order: the round ends at once.
            m_sheetMode = 2;
            m_competition->FinishRound();
            m_position = 0;
            m_roundFinished = true;
            m_cpuRunning = false;
            UpdateSheet();
            return;
        }
        CMWind& wind = *m_competition->GetWind();
        wind.PrepareJump(GetClockSeed());
        if (m_position == 0)
        {
            const int32_t gate = m_competition->GetHill()->ComputeStartGate(wind.GetMeanWind().x);
            m_competition->SetRoundGate(m_competition->GetRound(), gate);
        }
        m_sheetMode = 1;
        CMIndividualResult* entry = m_competition->GetStartOrderEntry(m_position);
        if (entry->GetSkiJumper()->GetPlayer() != nullptr)
        {
            m_jumpScreen->PrepareJump(m_position);
            AddChild(m_jumpScreen.Get());
            m_jumpScreen->ResetView();
            ShowCursor(GetWindowManager(), false);
            m_cpuRunning = false;
            LogScreen("show competition jump");
            return;
        }
        m_lastCpuJumpTime = GetWindowManager()->GetClock()->GetFrameTime();
        m_cpuRunning = true;
        m_competition->SimulateCpuJump(entry);
        LogScreen("jump recorded round " + std::to_string(m_competition->GetRound()) + " " +
                  WideToUtf8(entry->GetSkiJumper()->GetName()) + " " +
                  WideToUtf8(FloatToText(entry->GetDistance(m_competition->GetRound()), 2)) + " " +
                  WideToUtf8(FloatToText(entry->GetPoints(m_competition->GetRound()), 1)) + " cpu");
        NextJumper();
        m_competitionSheet->SetCurrentEntry(entry);
        if (!m_cpuRunning || m_cpuJumpDelay != 0)
            UpdateSheet();
        if (!m_cpuRunning || m_cpuJumpDelay != 0)
            return;
    }
}

void CMIndividualCompetitionController::NextJumper()
{
    const uint32_t round = m_competition->GetRound();
    if (m_competition->GetSettings().IsKnockoutRound(round) && !IsHumanAt(m_position))
    {
        const CMIndividualResult* opponent = m_competition->GetStartOrderEntry(m_position)->GetOpponent();
        if (opponent != nullptr && opponent->GetSkiJumper()->GetPlayer() != nullptr)
            m_cpuRunning = false;
    }
    ++m_position;
    if (m_position >= m_competition->GetStartOrderCount())
    {
        m_sheetMode = 2;
        m_competition->FinishRound();
        m_position = 0;
        m_roundFinished = true;
        m_cpuRunning = false;
        return;
    }
    m_cpuRunning = m_cpuRunning && !IsHumanAt(m_position);
}

void CMIndividualCompetitionController::Update()
{
    CMUiElement::Update();
    if (m_cpuRunning && GetWindowManager()->GetClock()->GetElapsed(m_lastCpuJumpTime) > m_cpuJumpDelay)
        PlayJumps();
}

void CMIndividualCompetitionController::RemoveSheet()
{
    if (m_competition != nullptr && m_competition->GetRound() != 0)
        RemoveChild(m_competitionSheet.Get());
    else
        RemoveChild(m_qualificationSheet.Get());
}

void CMIndividualCompetitionController::OnSheetContinue(int32_t)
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
        FireEvent(15);
        return;
    }
    m_competition->NextRound();
    m_sheetMode = 0;
    UpdateSheet();
}

void CMIndividualCompetitionController::OnJumpFinished(int32_t)
{
    ShowCursor(GetWindowManager(), true);
    m_jumpScreen->Leave();
    RemoveChild(m_jumpScreen.Get());
    NextJumper();
    if (!m_cpuRunning)
        MoveCursorToContinue();
    UpdateSheet();
}

void CMIndividualCompetitionController::OnShowHillInfo(int32_t)
{
    m_competitionSheet->ShowHillInfo(true);
    m_qualificationSheet->ShowHillInfo(true);
}

void CMIndividualCompetitionController::OnShowResults(int32_t)
{
    m_competitionSheet->ShowHillInfo(false);
    m_qualificationSheet->ShowHillInfo(false);
}

void CMIndividualCompetitionController::Close(CMUiElement& controller, CMJumpScreen& jumpScreen)
{
    jumpScreen.ClearScene();
    jumpScreen.Leave();
    controller.RemoveAllChildren();
    ShowCursor(controller.GetWindowManager(), true);
}

void CMIndividualCompetitionController::Close()
{
    Close(*this, *m_jumpScreen);
    m_cpuRunning = false;
}
