/*
 * Takes a team competition through its rounds, each jumped in member groups: every team in the
 * start order sends its first member, then every team its second, and so on. m_position (the place
 * in the order) and m_member (the group) together say who is on turn, and the sheets, the start
 * gate and the jump screen are all fed from that pair. A computer jump is simulated, logged and
 * then handed to NextJumper, which moves the pair on and closes groups and rounds.
 */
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
    : CMCompetitionController(windowManager)
{
    // The getters below cast the shared fields to these types without a check, so whatever is
    // stored here must stay of the matching class. All three are set before ConnectScreens is
    // called.
    m_competitionSheet.Reset(new CMTeamCompetitionSheet(windowManager));
    m_qualificationSheet.Reset(new CMTeamQualificationSheet(windowManager));
    m_jumpScreen.Reset(new CMTeamJumpScreen(windowManager));
    ConnectScreens();
}

CMTeamCompetitionController::~CMTeamCompetitionController() = default;

CMTeamQualificationSheet* CMTeamCompetitionController::GetQualificationSheet() const
{
    return static_cast<CMTeamQualificationSheet*>(m_qualificationSheet.Get());
}

CMTeamCompetitionSheet* CMTeamCompetitionController::GetCompetitionSheet() const
{
    return static_cast<CMTeamCompetitionSheet*>(m_competitionSheet.Get());
}

CMTeamJumpScreen* CMTeamCompetitionController::GetJumpScreen() const
{
    return static_cast<CMTeamJumpScreen*>(m_jumpScreen.Get());
}

CMTeamCompetition* CMTeamCompetitionController::GetCompetition() const
{
    return static_cast<CMTeamCompetition*>(m_competition);
}

bool CMTeamCompetitionController::IsPlayerOnTurn() const
{
    // The position must lie within the start order, which UpdateSheet and NextJumper test
    // themselves. A missing jumper, or one without a player, counts as the computer's turn.
    const CMSkiJumper* jumper =
        GetCompetition()->GetStartOrderEntry(m_position)->GetTeam()->GetMemberJumper(m_member);
    return jumper != nullptr && jumper->GetPlayer() != nullptr;
}

void CMTeamCompetitionController::SetCompetition(CMTeamCompetition* competition)
{
    // Back to the first group before anything restarts; the first sheet is shown last, when the
    // competition has begun and the jump screen knows it.
    m_member = 0;
    Restart(competition);
    competition->Begin();
    GetJumpScreen()->SetCompetition(competition);
    ShowFirstSheet();
}

void CMTeamCompetitionController::UpdateSheet()
{
    CMTeamCompetition& competition = *GetCompetition();
    // A start order emptied by the competition leaves nobody on turn.
    const bool anyone = !m_roundFinished && m_position < competition.GetStartOrderCount();
    // Null when the round is over or the order is empty; the sheet is still filled and shown, with
    // no team on turn.
    CMTeamResult* team = anyone ? competition.GetStartOrderEntry(m_position) : nullptr;
    // Round 0 is the qualification, and all later rounds share the competition sheet.
    if (competition.GetRound() == 0)
    {
        GetQualificationSheet()->Fill(&competition, team, m_member, m_sheetMode);
        ShowSheet(*m_qualificationSheet);
    }
    else
    {
        GetCompetitionSheet()->Fill(&competition, team, m_member, m_sheetMode);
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
    CMTeamCompetition& competition = *GetCompetition();
    // The gate is kept by round and member group, not by team, so one change holds for the whole
    // group.
    competition.SetCurrentGroup(m_member);
    competition.SetGroupGate(competition.GetRound(), m_member, gate);
}

void CMTeamCompetitionController::PrepareJumpScreen()
{
    GetJumpScreen()->PrepareJump(m_position, m_member);
}

void CMTeamCompetitionController::PlayCpuJump()
{
    CMTeamCompetition& competition = *GetCompetition();
    CMTeamResult* entry = competition.GetStartOrderEntry(m_position);
    const uint32_t member = m_member;
    // Comes before the log line, which reads back the distance and points of this round and
    // member. NextJumper comes last, because it may change the member or end the round.
    competition.SimulateCpuJump(entry, member);
    const CMSkiJumper* jumper = entry->GetTeam()->GetMemberJumper(member);
    LogScreen("jump recorded round " + std::to_string(competition.GetRound()) + " " +
              WideToUtf8(jumper != nullptr ? jumper->GetName() : std::u16string()) + " " +
              WideToUtf8(FloatToText(entry->GetDistance(competition.GetRound(), member), 2)) + " " +
              WideToUtf8(FloatToText(entry->GetPoints(competition.GetRound(), member), 1)) + " cpu");
    NextJumper();
}

void CMTeamCompetitionController::NextJumper()
{
    CMTeamCompetition& competition = *GetCompetition();
    ++m_position;
    // With 8 teams of 4 members, position 7 becomes 8, so the order starts again at 0 with the
    // next member. After the last group m_member reaches 4, which is above 3, and the round ends
    // with the member back at 0. FinishGroup runs after the last group too, before EndRound.
    if (m_position >= competition.GetStartOrderCount())
    {
        m_position = 0;
        ++m_member;
        competition.FinishGroup();
        // The sheet waits for the player between member groups.
        m_cpuRunning = false;
        if (m_member > competition.GetMemberCount() - 1)
        {
            m_member = 0;
            EndRound();
            return;
        }
    }
    // FinishGroup may re-sort the order, but never empties it.
    if (m_position < competition.GetStartOrderCount())
        m_cpuRunning = m_cpuRunning && !IsPlayerOnTurn();
}

void CMTeamCompetitionController::StartNextRound()
{
    // Only the competition moves on here; NextJumper or FinishEmptyRound has already set the
    // member back to 0.
    GetCompetition()->NextRound();
}
