#pragma once

#include <cstdint>

#include "competition/screens/sheet_mode.h"
#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

class CMCompetitionJumpScreen;
class CMCompetitionRun;
class CMResultSheet;

// What the controllers of the offline competitions (individual, team) share,
// so that a round runs alike in both: the sheet of round 0 and that of the
// rounds, the jump screen whenever a player is on turn, CPU jumps at most one
// every delay milliseconds counted from the start of the previous one (with
// a delay of 0 a run of them happens at once), and the cursor put on
// CONTINUE whenever the sheet waits for the player. The rule it keeps:
// exactly one of the sheets and the jump screen is a child at a time.
//
// It owns the two sheets and the jump screen, which each controller makes of
// its own kinds, and borrows the competition; the controllers' getters give
// them typed.
class CMCompetitionController : public CMUiElement
{
public:
    // Its event to the owner: the competition is over.
    enum Event : uint32_t
    {
        kFinishedEvent = 15
    };

    ~CMCompetitionController() override;

    void SetCpuJumpDelay(uint32_t milliseconds) { m_cpuJumpDelay = milliseconds; }
    uint32_t GetCpuJumpDelay() const { return m_cpuJumpDelay; }
    // While paused (a question over the competition) no CPU jump is played;
    // after it the delay before the next one counts from the resume.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }

    void Update() override;
    // The sheet of the round, filled with the one on turn, as the child.
    virtual void UpdateSheet() = 0;
    // Jumps until a player is on turn, the round ends, or a CPU jump must
    // wait for its delay.
    void PlayJumps();
    // On to the next on turn after a jump; the round ends after the last.
    virtual void NextJumper() = 0;
    void RemoveSheet();
    void HideJumpScreen();

    void OnSheetContinue(int32_t);
    void OnJumpFinished(int32_t);
    void OnShowHillInfo(int32_t);
    void OnShowResults(int32_t);

    // Takes the scene down, leaves the jump screen and removes every child,
    // with the cursor shown again: an abort may come in the middle of a
    // player's jump.
    void Close();

    uint32_t GetPosition() const { return m_position; }
    // CPU jumps are due: the sheet waits.
    bool IsCpuRunning() const { return m_cpuRunning; }
    bool IsRoundFinished() const { return m_roundFinished; }
    SheetMode GetSheetMode() const { return m_sheetMode; }

protected:
    explicit CMCompetitionController(CMWindowManager* windowManager);

    // The screens' events, once the controller made them.
    void ConnectScreens();
    // The competition (borrowed) from its start, nobody having jumped.
    void Restart(CMCompetitionRun* competition);
    // Both sheets from the top, and the first one shown.
    void ShowFirstSheet();
    // The sheet shown, waiting while CPU jumps are due.
    void ShowSheet(CMResultSheet& sheet);
    void MoveCursorToContinue();
    // The round over: the final sheet, the first position again.
    void EndRound();

    virtual bool IsPlayerOnTurn() const = 0;
    // The first jump of a round (or member group) sets the gate.
    virtual void SetStartGate(int32_t gate) = 0;
    virtual void PrepareJumpScreen() = 0;
    // The CPU jump of the one on turn, then NextJumper.
    virtual void PlayCpuJump() = 0;
    // A start order that is empty ends its round without a jump.
    virtual void FinishEmptyRound() = 0;
    virtual void StartNextRound() = 0;

    // Made by the controller of each kind, in its constructor.
    CMCountedPtr<CMResultSheet> m_qualificationSheet; // round 0
    CMCountedPtr<CMResultSheet> m_competitionSheet;   // the rounds
    CMCountedPtr<CMCompetitionJumpScreen> m_jumpScreen;
    CMCompetitionRun* m_competition = nullptr;
    uint32_t m_position = 0;
    // CPU jumps are due: the sheet waits.
    bool m_cpuRunning = false;
    bool m_roundFinished = false;
    SheetMode m_sheetMode = kSheetStartList;
    // The sheet or the jump screen that is the child.
    CMUiElement* m_currentView = nullptr;

private:
    uint32_t m_cpuJumpDelay = 100;
    uint32_t m_lastCpuJumpTime = 0;
    bool m_paused = false;
};
