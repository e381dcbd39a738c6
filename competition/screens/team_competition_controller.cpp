#include "competition/screens/team_competition_controller.h"

#include "competition/screens/team_competition_sheet.h"
#include "competition/screens/team_jump_screen.h"
#include "competition/screens/team_qualification_sheet.h"
#include "competition/team_competition.h"
#include "competition/team_result.h"
#include "core/text_conversion.h"
#include "frontend/screen_log.h"
#include "jumpers/season/team.h"
#include "jumpers/ski_jumper.h"

CMTeamCompetitionController::CMTeamCompetitionController(CMWindowManager* windowManager)
    : CMCompetitionControllerOf(windowManager)
{
}

CMTeamCompetitionController::~CMTeamCompetitionController() = default;

bool CMTeamCompetitionController::IsPlayerOnTurn() const
{
    const CMSkiJumper* jumper =
        m_competition->GetStartOrderEntry(m_position)->GetTeam()->GetMemberJumper(m_member);
    return jumper != nullptr && jumper->GetPlayer() != nullptr;
}

void CMTeamCompetitionController::SetCompetition(CMTeamCompetition* run)
{
    m_member = 0;
    BeginCompetition(run);
    ShowFirstSheet();
}

void CMTeamCompetitionController::UpdateSheet()
{
    // A start order emptied by the run leaves nobody on turn.
    const bool anyone = !m_roundFinished && m_position < m_competition->GetStartOrderCount();
    CMTeamResult* team = anyone ? m_competition->GetStartOrderEntry(m_position) : nullptr;
    if (m_competition->GetRound() == 0)
    {
        m_qualificationSheet->Fill(m_competition, team, m_member, m_sheetMode);
        ShowSheet(*m_qualificationSheet);
    }
    else
    {
        m_competitionSheet->Fill(m_competition, team, m_member, m_sheetMode);
        ShowSheet(*m_competitionSheet);
    }
}

void CMTeamCompetitionController::FinishEmptyRound()
{
    // Nobody in this round's order: the round ends without a jump, and
    // nothing past the order's end is read.
    m_member = 0;
    EndRound();
}

void CMTeamCompetitionController::SetStartGate(int32_t gate)
{
    m_competition->SetCurrentGroup(m_member);
    m_competition->SetGroupGate(m_competition->GetRound(), m_member, gate);
}

void CMTeamCompetitionController::PrepareJumpScreen()
{
    m_jumpScreen->PrepareJump(m_position, m_member);
}

void CMTeamCompetitionController::PlayCpuJump()
{
    CMTeamResult* entry = m_competition->GetStartOrderEntry(m_position);
    const uint32_t member = m_member;
    m_competition->SimulateCpuJump(entry, member);
    const CMSkiJumper* jumper = entry->GetTeam()->GetMemberJumper(member);
    LogScreen("jump recorded round " + std::to_string(m_competition->GetRound()) + " " +
              WideToUtf8(jumper != nullptr ? jumper->GetName() : std::u16string()) + " " +
              WideToUtf8(FloatToText(entry->GetDistance(m_competition->GetRound(), member), 2)) + " " +
              WideToUtf8(FloatToText(entry->GetPoints(m_competition->GetRound(), member), 1)) + " cpu");
    NextJumper();
}

void CMTeamCompetitionController::NextJumper()
{
    ++m_position;
    if (m_position >= m_competition->GetStartOrderCount())
    {
        m_position = 0;
        ++m_member;
        m_competition->FinishGroup();
        // The sheet waits for the player between member groups.
        m_cpuRunning = false;
        if (m_member > m_competition->GetMemberCount() - 1)
        {
            m_member = 0;
            EndRound();
            return;
        }
    }
    // FinishGroup may re-sort the order, but never empties it.
    if (m_position < m_competition->GetStartOrderCount())
        m_cpuRunning = m_cpuRunning && !IsPlayerOnTurn();
}

void CMTeamCompetitionController::StartNextRound()
{
    m_competition->NextRound();
}
