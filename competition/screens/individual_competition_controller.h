#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

class CMIndividualCompetition;
class CMIndividualCompetitionSheet;
class CMIndividualJumpScreen;
class CMIndividualQualificationSheet;
class CMJumpScreen;

// Runs one individual competition of the offline season on screen: the
// qualification sheet in round 0, the competition sheet in the rounds, the
// jump screen whenever a player's jumper is on turn. CPU jumps are computed
// by the competition one after the other, at most one every delay
// milliseconds counted from the start of the previous one; with a delay of 0
// a whole run of CPU jumps happens at once.
//
// Exactly one of the three screens is a child at a time. Event 15 to the
// owner: the competition is over.
class CMIndividualCompetitionController : public CMUiElement
{
public:
    explicit CMIndividualCompetitionController(CMWindowManager* windowManager);
    ~CMIndividualCompetitionController() override;

    void SetCpuJumpDelay(uint32_t milliseconds) { m_cpuJumpDelay = milliseconds; }
    uint32_t GetCpuJumpDelay() const { return m_cpuJumpDelay; }
    // Begins the competition (borrowed) and shows its first start list.
    void SetCompetition(CMIndividualCompetition* competition);
    CMIndividualCompetition* GetCompetition() const { return m_competition; }

    void Update() override;
    void UpdateSheet();
    void PlayJumps();
    void NextJumper();
    void RemoveSheet();

    void OnSheetContinue(int32_t);
    void OnJumpFinished(int32_t);
    void OnShowHillInfo(int32_t);
    void OnShowResults(int32_t);

    // Takes the scene down, leaves the jump screen and removes every child,
    // with the cursor shown again: an abort may come in the middle of a
    // player's jump. The team controller closes through it too.
    static void Close(CMUiElement& controller, CMJumpScreen& jumpScreen);
    void Close();

    CMIndividualCompetitionSheet* GetCompetitionSheet() const { return m_competitionSheet.Get(); }
    CMIndividualQualificationSheet* GetQualificationSheet() const { return m_qualificationSheet.Get(); }
    CMIndividualJumpScreen* GetJumpScreen() const { return m_jumpScreen.Get(); }
    uint32_t GetPosition() const { return m_position; }
    bool IsCpuRunning() const { return m_cpuRunning; }
    bool IsRoundFinished() const { return m_roundFinished; }
    int32_t GetSheetMode() const { return m_sheetMode; }

private:
    bool IsHumanAt(uint32_t position) const;
    void MoveCursorToContinue();

    CMIndividualCompetition* m_competition = nullptr;
    CMCountedPtr<CMIndividualQualificationSheet> m_qualificationSheet;
    CMCountedPtr<CMIndividualCompetitionSheet> m_competitionSheet;
    CMCountedPtr<CMIndividualJumpScreen> m_jumpScreen;
    uint32_t m_position = 0;
    bool m_cpuRunning = false;
    bool m_roundFinished = false;
    int32_t m_sheetMode = 0;
    uint32_t m_cpuJumpDelay = 100;
    uint32_t m_lastCpuJumpTime = 0;
};
