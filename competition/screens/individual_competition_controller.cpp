#include "competition/screens/individual_competition_controller.h"

#include "competition/individual_competition.h"
#include "competition/individual_result.h"
#include "competition/screens/individual_competition_sheet.h"
#include "competition/screens/individual_jump_screen.h"
#include "competition/screens/individual_qualification_sheet.h"
#include "core/text_conversion.h"
#include "frontend/screen_log.h"
#include "jumpers/ski_jumper.h"

CMIndividualCompetitionController::CMIndividualCompetitionController(CMWindowManager* windowManager)
    : CMCompetitionControllerOf(windowManager)
{
}

CMIndividualCompetitionController::~CMIndividualCompetitionController() = default;

bool CMIndividualCompetitionController::IsHumanAt(uint32_t position) const
{
    return m_competition->GetStartOrderEntry(position)->GetSkiJumper()->GetPlayer() != nullptr;
}

void CMIndividualCompetitionController::SetCompetition(CMIndividualCompetition* competition)
{
    BeginCompetition(competition);
    m_competitionSheet->SetCurrentEntry(nullptr);
    ShowFirstSheet();
}

void CMIndividualCompetitionController::UpdateSheet()
{
    // A start order emptied by the competition leaves nobody on turn.
    const bool anyone = !m_roundFinished && m_position < m_competition->GetStartOrderCount();
    if (m_competition->GetRound() != 0)
    {
        CMIndividualResult* entry = anyone ? m_competition->GetStartOrderEntry(m_position) : nullptr;
        m_competitionSheet->Fill(m_competition, entry, m_sheetMode);
        ShowSheet(*m_competitionSheet);
    }
    else
    {
        CMSkiJumper* jumper =
            anyone ? m_competition->GetStartOrderEntry(m_position)->GetSkiJumper() : nullptr;
        m_qualificationSheet->Fill(m_competition, jumper, m_sheetMode);
        ShowSheet(*m_qualificationSheet);
    }
}

void CMIndividualCompetitionController::SetStartGate(int32_t gate)
{
    m_competition->SetRoundGate(m_competition->GetRound(), gate);
}

void CMIndividualCompetitionController::PrepareJumpScreen()
{
    m_jumpScreen->PrepareJump(m_position);
}

void CMIndividualCompetitionController::PlayCpuJump()
{
    CMIndividualResult* entry = m_competition->GetStartOrderEntry(m_position);
    m_competition->SimulateCpuJump(entry);
    LogScreen("jump recorded round " + std::to_string(m_competition->GetRound()) + " " +
              WideToUtf8(entry->GetSkiJumper()->GetName()) + " " +
              WideToUtf8(FloatToText(entry->GetDistance(m_competition->GetRound()), 2)) + " " +
              WideToUtf8(FloatToText(entry->GetPoints(m_competition->GetRound()), 1)) + " cpu");
    NextJumper();
    m_competitionSheet->SetCurrentEntry(entry);
}

void CMIndividualCompetitionController::FinishEmptyRound()
{
    // Nobody left in this round's order: the round ends at once.
    m_competition->FinishRound();
    EndRound();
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
        m_competition->FinishRound();
        EndRound();
        return;
    }
    m_cpuRunning = m_cpuRunning && !IsHumanAt(m_position);
}

void CMIndividualCompetitionController::StartNextRound()
{
    m_competition->NextRound();
}
