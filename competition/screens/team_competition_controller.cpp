#include "competition/screens/team_competition_controller.h"

#include "competition/screens/individual_competition_controller.h"
#include "competition/screens/team_competition_sheet.h"
#include "competition/screens/team_jump_screen.h"
#include "competition/screens/team_qualification_sheet.h"
#include "competition/team_competition.h"
#include "competition/team_result.h"
#include "core/exception.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "frontend/screen_log.h"
#include "gui/cursor_visibility.h"
#include "hill/hill.h"
#include "jump/wind.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"

CMTeamCompetitionController::CMTeamCompetitionController(CMWindowManager* windowManager)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
    m_competitionSheet.Reset(new CMTeamCompetitionSheet(windowManager));
    m_trialSheet.Reset(new CMTeamQualificationSheet(windowManager));
    m_jumpScreen.Reset(new CMTeamJumpScreen(windowManager));
    m_competitionSheet->Connect(15, this, &CMTeamCompetitionController::OnSheetContinue, 0);
    m_competitionSheet->Connect(16, this, &CMTeamCompetitionController::OnShowInfo, 0);
    m_competitionSheet->Connect(17, this, &CMTeamCompetitionController::OnShowStats, 0);
    m_trialSheet->Connect(15, this, &CMTeamCompetitionController::OnSheetContinue, 0);
    m_trialSheet->Connect(16, this, &CMTeamCompetitionController::OnShowInfo, 0);
    m_trialSheet->Connect(17, this, &CMTeamCompetitionController::OnShowStats, 0);
    m_jumpScreen->Connect(15, this, &CMTeamCompetitionController::OnJumpFinished, 0);
}

CMTeamCompetitionController::~CMTeamCompetitionController()
{
    RemoveAllChildren();
    m_jumpScreen.Reset();
    m_competitionSheet.Reset();
    m_trialSheet.Reset();
}

void CMTeamCompetitionController::MoveCursorToContinue()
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

bool CMTeamCompetitionController::IsPersonOnTurn() const
{
    const CMSkiJumper* jumper = m_run->GetStartOrderEntry(m_position)->GetTeam()->GetMemberJumper(m_member);
    return jumper != nullptr && jumper->GetPlayer() != nullptr;
}

void CMTeamCompetitionController::SetCompetition(CMTeamCompetition* run)
{
    m_run = run;
    m_position = 0;
    m_member = 0;
    m_roundFinished = false;
    m_waiting = false;
    m_sheetMode = 0;
    run->Begin();
    m_jumpScreen->SetCompetition(run);
    m_trialSheet->ScrollToTop();
    m_competitionSheet->ScrollToTop();
    MoveCursorToContinue();
    UpdateSheet();
}

void CMTeamCompetitionController::UpdateSheet()
{
    // A start order emptied by the run leaves nobody on turn.
    const bool anyone = !m_roundFinished && m_position < m_run->GetStartOrderCount();
    CMTeamResult* team = anyone ? m_run->GetStartOrderEntry(m_position) : nullptr;
    if (m_run->GetRound() == 0)
    {
        m_trialSheet->Fill(m_run, team, m_member, m_sheetMode);
        m_trialSheet->SetWaiting(m_waiting);
        AddChild(m_trialSheet.Get());
        m_currentView = m_trialSheet.Get();
    }
    else
    {
        m_competitionSheet->Fill(m_run, team, m_member, m_sheetMode);
        m_competitionSheet->SetWaiting(m_waiting);
        AddChild(m_competitionSheet.Get());
        m_currentView = m_competitionSheet.Get();
    }
}

void CMTeamCompetitionController::FinishRoundAtOnce()
{
    // Nobody in this round's order: the round ends without a jump, and
    // nothing past the order's end is read.
    m_sheetMode = 2;
    m_position = 0;
    m_member = 0;
    m_roundFinished = true;
    m_waiting = false;
    UpdateSheet();
}

void CMTeamCompetitionController::PlayJumps()
{
    for (;;)
    {
        if (m_position >= m_run->GetStartOrderCount())
        {
            FinishRoundAtOnce();
            return;
        }
        CMWind& wind = *m_run->GetWind();
        wind.PrepareJump(GetClockSeed());
        if (m_position == 0)
        {
            m_run->SetCurrentGroup(m_member);
            const int32_t gate = m_run->GetHill()->ComputeStartGate(wind.GetMeanWind().x);
            m_run->SetGroupGate(m_run->GetRound(), m_member, gate);
        }
        m_sheetMode = 1;
        CMTeamResult* entry = m_run->GetStartOrderEntry(m_position);
        if (IsPersonOnTurn())
        {
            m_jumpScreen->PrepareJump(m_position, m_member);
            AddChild(m_jumpScreen.Get());
            m_currentView = m_jumpScreen.Get();
            m_jumpScreen->ResetView();
            ShowCursor(GetWindowManager(), false);
            m_waiting = false;
            LogScreen("show competition jump");
            return;
        }
        m_lastCpuJumpTime = GetWindowManager()->GetClock()->GetFrameTime();
        m_waiting = true;
        const uint32_t member = m_member;
        m_run->SimulateCpuJump(entry, member);
        const CMSkiJumper* jumper = entry->GetTeam()->GetMemberJumper(member);
        LogScreen("jump recorded round " + std::to_string(m_run->GetRound()) + " " +
                  WideToUtf8(jumper != nullptr ? jumper->GetName() : std::u16string()) + " " +
                  WideToUtf8(FloatToText(entry->GetDistance(m_run->GetRound(), member), 2)) + " " +
                  WideToUtf8(FloatToText(entry->GetPoints(m_run->GetRound(), member), 1)) + " cpu");
        NextJumper();
        if (!m_waiting || m_cpuJumpDelay != 0)
        {
            UpdateSheet();
            return;
        }
    }
}

void CMTeamCompetitionController::NextJumper()
{
    ++m_position;
    if (m_position >= m_run->GetStartOrderCount())
    {
        m_position = 0;
        ++m_member;
        m_run->FinishGroup();
        // The sheet waits for the player between member groups.
        m_waiting = false;
        if (m_member > m_run->GetMemberCount() - 1)
        {
            m_sheetMode = 2;
            m_member = 0;
            m_roundFinished = true;
            m_waiting = false;
            return;
        }
    }
    // FinishGroup may re-sort the order, but never empties it.
    if (m_position < m_run->GetStartOrderCount())
        m_waiting = m_waiting && !IsPersonOnTurn();
}

void CMTeamCompetitionController::Update()
{
    CMUiElement::Update();
    if (m_waiting && m_run != nullptr &&
        GetWindowManager()->GetClock()->GetElapsed(m_lastCpuJumpTime) > m_cpuJumpDelay)
        PlayJumps();
}

void CMTeamCompetitionController::HideSheet()
{
    if (m_run != nullptr && m_run->GetRound() != 0)
        RemoveChild(m_competitionSheet.Get());
    else
        RemoveChild(m_trialSheet.Get());
}

void CMTeamCompetitionController::HideJumpScreen()
{
    m_jumpScreen->Leave();
    RemoveChild(m_jumpScreen.Get());
}

void CMTeamCompetitionController::OnSheetContinue(int32_t)
{
    if (m_run == nullptr)
        return;
    HideSheet();
    if (!m_roundFinished)
    {
        PlayJumps();
        return;
    }
    m_roundFinished = false;
    if (m_run->GetRound() >= m_run->GetSettings().GetRoundCount())
    {
        LogScreen("competition end");
        FireEvent(15);
        return;
    }
    m_sheetMode = 0;
    m_run->NextRound();
    UpdateSheet();
}

void CMTeamCompetitionController::OnJumpFinished(int32_t)
{
    ShowCursor(GetWindowManager(), true);
    HideJumpScreen();
    NextJumper();
    if (!m_waiting)
        MoveCursorToContinue();
    UpdateSheet();
}

void CMTeamCompetitionController::OnShowInfo(int32_t)
{
    m_competitionSheet->ShowHillInfo(true);
    m_trialSheet->ShowHillInfo(true);
}

void CMTeamCompetitionController::OnShowStats(int32_t)
{
    m_competitionSheet->ShowHillInfo(false);
    m_trialSheet->ShowHillInfo(false);
}

void CMTeamCompetitionController::Close()
{
    CMIndividualCompetitionController::Close(*this, *m_jumpScreen);
    m_waiting = false;
    m_currentView = nullptr;
}
