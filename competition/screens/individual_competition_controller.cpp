/*
 * Drives an individual competition from its start order: m_position, kept in the base, picks the
 * entry on turn, and each step either computes a CPU jump or hands that position to the jump
 * screen. NextJumper moves the position on and ends the round once the order is used up.
 * UpdateSheet then draws whichever sheet fits the round from the competition's present state. The
 * competition is borrowed and is shared by the controller, the sheets and the jump screen, so
 * SetCompetition has to run before anything else here.
 */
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
    : CMCompetitionController(windowManager)
{
    // The getters below cast the base's pointers back to exactly these types without a check, so
    // another screen class put here must be matched there.
    m_competitionSheet.Reset(new CMIndividualCompetitionSheet(windowManager));
    m_qualificationSheet.Reset(new CMIndividualQualificationSheet(windowManager));
    m_jumpScreen.Reset(new CMIndividualJumpScreen(windowManager));
    ConnectScreens();
}

CMIndividualCompetitionController::~CMIndividualCompetitionController() = default;

CMIndividualQualificationSheet* CMIndividualCompetitionController::GetQualificationSheet() const
{
    return static_cast<CMIndividualQualificationSheet*>(m_qualificationSheet.Get());
}

CMIndividualCompetitionSheet* CMIndividualCompetitionController::GetCompetitionSheet() const
{
    return static_cast<CMIndividualCompetitionSheet*>(m_competitionSheet.Get());
}

CMIndividualJumpScreen* CMIndividualCompetitionController::GetJumpScreen() const
{
    return static_cast<CMIndividualJumpScreen*>(m_jumpScreen.Get());
}

CMIndividualCompetition* CMIndividualCompetitionController::GetCompetition() const
{
    return static_cast<CMIndividualCompetition*>(m_competition);
}

bool CMIndividualCompetitionController::IsHumanAt(uint32_t position) const
{
    // Reads the start order without a range check, so callers must keep the position below
    // GetStartOrderCount().
    return GetCompetition()->GetStartOrderEntry(position)->GetSkiJumper()->GetPlayer() != nullptr;
}

void CMIndividualCompetitionController::SetCompetition(CMIndividualCompetition* competition)
{
    Restart(competition);
    competition->Begin();
    GetJumpScreen()->SetCompetition(competition);
    // The sheet keeps its entry between fills, so the one from an earlier competition is dropped
    // before the first fill could look up its pair.
    GetCompetitionSheet()->SetCurrentEntry(nullptr);
    ShowFirstSheet();
}

void CMIndividualCompetitionController::UpdateSheet()
{
    CMIndividualCompetition& competition = *GetCompetition();
    // A start order emptied by the competition leaves nobody on turn.
    const bool anyone = !m_roundFinished && m_position < competition.GetStartOrderCount();
    if (competition.GetRound() != 0)
    {
        // With nobody on turn the sheet gets null, and the start order is not read at m_position,
        // which may lie past its end.
        CMIndividualResult* entry = anyone ? competition.GetStartOrderEntry(m_position) : nullptr;
        GetCompetitionSheet()->Fill(&competition, entry, m_sheetMode);
        ShowSheet(*m_competitionSheet);
    }
    else
    {
        CMSkiJumper* jumper = anyone ? competition.GetStartOrderEntry(m_position)->GetSkiJumper() : nullptr;
        GetQualificationSheet()->Fill(&competition, jumper, m_sheetMode);
        ShowSheet(*m_qualificationSheet);
    }
}

void CMIndividualCompetitionController::SetStartGate(int32_t gate)
{
    CMIndividualCompetition& competition = *GetCompetition();
    competition.SetRoundGate(competition.GetRound(), gate);
}

void CMIndividualCompetitionController::PrepareJumpScreen()
{
    GetJumpScreen()->PrepareJump(m_position);
}

void CMIndividualCompetitionController::PlayCpuJump()
{
    CMIndividualCompetition& competition = *GetCompetition();
    CMIndividualResult* entry = competition.GetStartOrderEntry(m_position);
    competition.SimulateCpuJump(entry);
    // Logged before NextJumper, which may end the round, while GetRound() still names the round of
    // this jump.
    LogScreen("jump recorded round " + std::to_string(competition.GetRound()) + " " +
              WideToUtf8(entry->GetSkiJumper()->GetName()) + " " +
              WideToUtf8(FloatToText(entry->GetDistance(competition.GetRound()), 2)) + " " +
              WideToUtf8(FloatToText(entry->GetPoints(competition.GetRound()), 1)) + " cpu");
    NextJumper();
    // The jumper who has just jumped, not the next one, is set, so that the next Fill of the sheet
    // shows his knockout pair.
    GetCompetitionSheet()->SetCurrentEntry(entry);
}

void CMIndividualCompetitionController::FinishEmptyRound()
{
    // Nobody left in this round's order: the round ends at once.
    GetCompetition()->FinishRound();
    EndRound();
}

void CMIndividualCompetitionController::NextJumper()
{
    CMIndividualCompetition& competition = *GetCompetition();
    const uint32_t round = competition.GetRound();
    // In a knockout round a CPU jumper paired with a player's jumper stops the CPU run, even if
    // the next on turn is another CPU jumper. This must be checked before m_position moves on.
    if (competition.GetSettings().IsKnockoutRound(round) && !IsHumanAt(m_position))
    {
        const CMIndividualResult* opponent = competition.GetStartOrderEntry(m_position)->GetOpponent();
        if (opponent != nullptr && opponent->GetSkiJumper()->GetPlayer() != nullptr)
            m_cpuRunning = false;
    }
    ++m_position;
    // Past the last entry there is nobody to ask about, so this return must stay ahead of the
    // IsHumanAt call below.
    if (m_position >= competition.GetStartOrderCount())
    {
        competition.FinishRound();
        EndRound();
        return;
    }
    // Can only stop a CPU run, not start one.
    m_cpuRunning = m_cpuRunning && !IsHumanAt(m_position);
}

void CMIndividualCompetitionController::StartNextRound()
{
    GetCompetition()->NextRound();
}
