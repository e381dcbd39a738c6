#pragma once

#include <cstdint>

#include "competition/screens/competition_controller.h"

class CMTeamCompetition;
class CMTeamCompetitionSheet;
class CMTeamJumpScreen;
class CMTeamQualificationSheet;

// Runs one team or super team competition of the offline season on screen,
// member group by member group: the trial sheet in round 0, the competition
// sheet in the rounds, the jump screen whenever a person's member is on
// turn. CPU members jump as CMCompetitionController paces them; with a delay
// of 0 a member group's CPU jumps happen at once. The sheet stops between
// member groups.
//
// The season starts a team event with SetCpuJumpDelay and SetCompetition,
// shows the controller, and on its kFinishedEvent takes
// the results and calls Close.
class CMTeamCompetitionController : public CMCompetitionController
{
public:
    explicit CMTeamCompetitionController(CMWindowManager* windowManager);
    ~CMTeamCompetitionController() override;

    // Begins the competition (borrowed) and shows its first start list.
    void SetCompetition(CMTeamCompetition* competition);

    CMUiElement* GetCurrentView() const { return m_currentView; }
    uint32_t GetMember() const { return m_member; }

    // The screens and the competition of the base, as this kind has them.
    CMTeamQualificationSheet* GetQualificationSheet() const;
    CMTeamCompetitionSheet* GetCompetitionSheet() const;
    CMTeamJumpScreen* GetJumpScreen() const;
    CMTeamCompetition* GetCompetition() const;

    void UpdateSheet() override;
    void NextJumper() override;

private:
    bool IsPlayerOnTurn() const override;
    void SetStartGate(int32_t gate) override;
    void PrepareJumpScreen() override;
    void PlayCpuJump() override;
    void FinishEmptyRound() override;
    void StartNextRound() override;

    uint32_t m_member = 0;
};
