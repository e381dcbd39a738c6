#pragma once

#include <cstdint>

#include "competition/screens/sheet_mode.h"
#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

class CMCompetitionRun;
class CMJumpScreen;
class CMResultSheet;

// What the controllers of the offline competitions (individual, team) share,
// so that a round runs alike in both: the sheet of round 0 and that of the
// rounds, the jump screen whenever a player is on turn, CPU jumps at most one
// every delay milliseconds counted from the start of the previous one (with
// a delay of 0 a run of them happens at once), and the cursor put on
// CONTINUE whenever the sheet waits for the player. The rule it keeps:
// exactly one of the sheets and the jump screen is a child at a time.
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
    static void Close(CMUiElement& controller, CMJumpScreen& jumpScreen);
    void Close();

    uint32_t GetPosition() const { return m_position; }
    bool IsRoundFinished() const { return m_roundFinished; }
    SheetMode GetSheetMode() const { return m_sheetMode; }

protected:
    explicit CMCompetitionController(CMWindowManager* windowManager);

    // The screens (owned by the controller) and their events.
    void Attach(CMResultSheet* firstSheet, CMResultSheet* roundSheet, CMJumpScreen* jumpScreen);
    // The run (borrowed) from its start, nobody having jumped.
    void Restart(CMCompetitionRun* run);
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

    uint32_t m_position = 0;
    // CPU jumps are due: the sheet waits.
    bool m_cpuRunning = false;
    bool m_roundFinished = false;
    SheetMode m_sheetMode = kSheetStartList;
    // The sheet or the jump screen that is the child.
    CMUiElement* m_currentView = nullptr;

private:
    CMCompetitionRun* m_competitionRun = nullptr;
    CMResultSheet* m_firstSheet = nullptr;
    CMResultSheet* m_roundSheet = nullptr;
    CMJumpScreen* m_attachedJumpScreen = nullptr;
    uint32_t m_cpuJumpDelay = 100;
    uint32_t m_lastCpuJumpTime = 0;
};

// A controller of one kind of competition that makes, attaches and owns its
// own kinds of the round-0 sheet, the rounds' sheet and the jump screen.
template <typename Competition, typename QualificationSheet, typename CompetitionSheet, typename JumpScreen>
class CMCompetitionControllerOf : public CMCompetitionController
{
public:
    ~CMCompetitionControllerOf() override
    {
        // The children go before the screens they are.
        RemoveAllChildren();
        m_jumpScreen.Reset();
        m_competitionSheet.Reset();
        m_qualificationSheet.Reset();
    }

    QualificationSheet* GetQualificationSheet() const { return m_qualificationSheet.Get(); }
    CompetitionSheet* GetCompetitionSheet() const { return m_competitionSheet.Get(); }
    JumpScreen* GetJumpScreen() const { return m_jumpScreen.Get(); }
    Competition* GetCompetition() const { return m_competition; }

protected:
    explicit CMCompetitionControllerOf(CMWindowManager* windowManager)
        : CMCompetitionController(windowManager)
    {
        m_competitionSheet.Reset(new CompetitionSheet(windowManager));
        m_qualificationSheet.Reset(new QualificationSheet(windowManager));
        m_jumpScreen.Reset(new JumpScreen(windowManager));
        Attach(m_qualificationSheet.Get(), m_competitionSheet.Get(), m_jumpScreen.Get());
    }

    // The competition (borrowed) from its start, begun, and on the jump
    // screen.
    void BeginCompetition(Competition* competition)
    {
        m_competition = competition;
        Restart(competition);
        competition->Begin();
        m_jumpScreen->SetCompetition(competition);
    }

    CMCountedPtr<QualificationSheet> m_qualificationSheet;
    CMCountedPtr<CompetitionSheet> m_competitionSheet;
    CMCountedPtr<JumpScreen> m_jumpScreen;
    Competition* m_competition = nullptr;
};
