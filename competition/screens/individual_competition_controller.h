#pragma once

#include <cstdint>

#include "competition/screens/competition_controller.h"

class CMIndividualCompetition;
class CMIndividualCompetitionSheet;
class CMIndividualJumpScreen;
class CMIndividualQualificationSheet;

// Runs one individual competition of the offline season on screen: the
// qualification sheet in round 0, the competition sheet in the rounds, the
// jump screen whenever a player's jumper is on turn. CPU jumps are computed
// by the competition one after the other (see CMCompetitionController).
class CMIndividualCompetitionController : public CMCompetitionController
{
public:
    explicit CMIndividualCompetitionController(CMWindowManager* windowManager);
    ~CMIndividualCompetitionController() override;

    // Begins the competition (borrowed) and shows its first start list.
    void SetCompetition(CMIndividualCompetition* competition);

    void UpdateSheet() override;
    void NextJumper() override;

    // The screens and the competition of the base, as this kind has them.
    CMIndividualQualificationSheet* GetQualificationSheet() const;
    CMIndividualCompetitionSheet* GetCompetitionSheet() const;
    CMIndividualJumpScreen* GetJumpScreen() const;
    CMIndividualCompetition* GetCompetition() const;

private:
    bool IsHumanAt(uint32_t position) const;
    bool IsPlayerOnTurn() const override { return IsHumanAt(m_position); }
    void SetStartGate(int32_t gate) override;
    void PrepareJumpScreen() override;
    void PlayCpuJump() override;
    void FinishEmptyRound() override;
    void StartNextRound() override;
};
