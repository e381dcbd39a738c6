#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

class CMTeamCompetition;
class CMTeamCompetitionSheet;
class CMTeamJumpScreen;
class CMTeamQualificationSheet;

// Runs one team or super team competition of the offline season on screen,
// member group by member group: the trial sheet in round 0, the competition
// sheet in the rounds, the jump screen whenever a person's member is on
// turn. CPU members jump at most one every delay milliseconds counted from
// the start of the previous one; with a delay of 0 a member group's CPU
// jumps happen at once. The sheet stops between member groups.
//
// The season starts a team event with SetCpuJumpDelay and SetCompetition,
// shows the controller, and on its event 15 (the competition is over) takes
// the results and calls Close.
class CMTeamCompetitionController : public CMUiElement
{
public:
    explicit CMTeamCompetitionController(CMWindowManager* windowManager);
    ~CMTeamCompetitionController() override;

    void SetCpuJumpDelay(uint32_t milliseconds) { m_cpuJumpDelay = milliseconds; }
    uint32_t GetCpuJumpDelay() const { return m_cpuJumpDelay; }
    // Begins the run (borrowed) and shows its first start list.
    void SetCompetition(CMTeamCompetition* run);
    CMTeamCompetition* GetCompetition() const { return m_run; }
    // Leaves the jump screen and removes every child, the cursor shown.
    void Close();

    void Update() override;
    void UpdateSheet();
    void PlayJumps();
    void NextJumper();
    void HideSheet();
    void HideJumpScreen();

    void OnSheetContinue(int32_t);
    void OnJumpFinished(int32_t);
    void OnShowInfo(int32_t);
    void OnShowStats(int32_t);

    CMTeamCompetitionSheet* GetCompetitionSheet() const { return m_competitionSheet.Get(); }
    CMTeamQualificationSheet* GetTrialSheet() const { return m_trialSheet.Get(); }
    CMTeamJumpScreen* GetJumpScreen() const { return m_jumpScreen.Get(); }
    CMUiElement* GetCurrentView() const { return m_currentView; }
    uint32_t GetPosition() const { return m_position; }
    uint32_t GetMember() const { return m_member; }
    bool IsWaiting() const { return m_waiting; }
    bool IsRoundFinished() const { return m_roundFinished; }
    int32_t GetSheetMode() const { return m_sheetMode; }

private:
    bool IsPersonOnTurn() const;
    void FinishRoundAtOnce();
    void MoveCursorToContinue();

    CMTeamCompetition* m_run = nullptr;
    CMCountedPtr<CMTeamQualificationSheet> m_trialSheet;
    CMCountedPtr<CMTeamCompetitionSheet> m_competitionSheet;
    CMCountedPtr<CMTeamJumpScreen> m_jumpScreen;
    uint32_t m_position = 0;
    uint32_t m_member = 0;
    bool m_roundFinished = false;
    bool m_waiting = false;
    int32_t m_sheetMode = 0;
    uint32_t m_cpuJumpDelay = 100;
    uint32_t m_lastCpuJumpTime = 0;
    CMUiElement* m_currentView = nullptr;
};
