#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"
#include "jump/judge.h"

class CMBib;
class CMHill;
class CMOnlineHillRecords;
class CMHudBox;
class CMHudLabel;
class CMHudTextBox;
class CMJumperInput;
class CMJumpSimulation;
class CMJumpView;
class CMJumpWindDisplay;
class CMLabel;
class CMTextBand;
class CMOutfit;
class CMReplay;
class CMReplayControlBar;
class CMReplayInput;
class CMSaveReplayDialog;
class CMStartLight;
class CMWind;
struct CMJumpStart;

// The judges' nations of a competition: a hill nation of the pool sits
// on one seat drawn by the seeded generator, the other seats draw distinct
// codes of the pool.
std::array<std::u16string, kJudgeCount> DrawJudgeNations(uint32_t competitionSeed,
                                                         const std::u16string& hillNation);

// What a game mode gives the jump screen for a hill and a competition.
struct CMJumpScreenSetup
{
    CMHill* hill = nullptr; // borrowed
    CMWind* wind = nullptr; // borrowed
    float snowiness = 1.0f;
    int32_t year = 2011;
    int32_t month = 1;
    int32_t day = 1;
    float timeOfDay = 12.0f;
    float turbidity = 2.0f;
    float precipitation = 0.0f;
    float cloudiness = 0.0f;
    uint32_t startTimeLimit = 0;
    uint32_t competitionSeed = 0;
    bool windCompensation = false;
    bool gateCompensation = false;
};

// The full-screen element on which every jump is made or watched again. It
// owns the 3-D view, the simulation, the replay record, the replay's input
// source, the replay bar, the save dialog and the heads-up display, drives
// the simulation in real time in fixed steps of 1/150 s and records (or, in
// playback, checks) one control frame per step. Every game mode derives its
// own screen and fills the mode slots, the hooks under "Mode slots".
//
// Files: jump_screen.cpp (construction, set-up, HUD modes), jump_screen_driving.cpp
// (jumps, replays, stepping), jump_screen_input.cpp (keys, mouse, texts, saving).
class CMJumpScreen : public CMUiElement
{
public:
    static constexpr float kStepTime = 1.0f / 150.0f;
    // The points of a target line that is not drawn (the lowest float):
    // what the competitions give when nobody is there to compare with.
    static constexpr float kNoTarget = -3.4028235e38f;
    static constexpr uint32_t kMaxStepsPerFrame = 100;
    // Its own UI events: the player continues after the jump (or leaves the
    // replay), and a replay's state checksum disagreed during playback.
    enum Event : uint32_t
    {
        kContinueEvent = 15,
        kReplayMismatchEvent
    };
    // What the heads-up display shows: the replay view's controls with the
    // cursor, the full display of a live jump, or a clean picture. Ctrl+H
    // cycles the replay view through all three and a live jump between the
    // last two.
    enum HudMode : int32_t
    {
        kHudReplayControls = 0,
        kHudFull = 1,
        kHudClean = 2,
    };

    explicit CMJumpScreen(CMWindowManager* windowManager);
    ~CMJumpScreen() override;

    // Throws CMExceptionInvalidHill when the scene cannot be built.
    void SetupCompetition(CMJumpScreenSetup setup);
    // Starts a recorded live jump.
    void BeginJump(const CMJumpStart& start);
    void BeginReplay(CMReplay* replay, bool resetSlope);
    void RestartReplay();
    void RetryJump(uint32_t gate);
    void ResetView();
    // Works before or after Leave.
    void ClearScene();
    void Leave();
    // A value outside HudMode changes nothing.
    void SetHudMode(HudMode mode);
    void SetMessageRaised(bool raised);
    static bool IsMessageRaised();
    bool IsReplayView() const { return m_replayView; }
    // The screen's own record (not the one being played).
    CMReplay* GetReplay() const { return m_replay.Get(); }
    CMJumpSimulation* GetSimulation() const { return m_simulation.Get(); }
    CMJumpView* GetView() const { return m_view.Get(); }

    // Per frame: the jump and its HUD, then the bands behind the HUD's texts.
    void Update() override;
    // Steps until the simulation reaches the target step time; the number of
    // steps taken.
    uint32_t AdvanceTo(float target);
    void StepOnce();

    // Input.
    bool OnLeftDown(float x, float y, uint32_t keyState, uint8_t modifiers) override;
    bool OnWheel(float x, float y, float notches, int16_t delta, uint8_t modifiers) override;
    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    bool OnChar(char16_t, uint16_t, uint16_t, uint8_t) override { return false; }

    // The replay bar's handlers (also keys 1 to 5).
    void OnRestartPressed();
    void OnPlayPressed();
    void OnPausePressed();
    void OnSlowPressed();
    void OnFastPressed();
    void OnSavePressed();
    void OnLeavePressed();
    void OnReplaySpeedChanged();
    void OnSaveDialogClosed(int32_t result);

    // Texts.
    void ShowGateText();
    void ShowTargetDistances();
    float GetRequiredDistance(float points) const;
    void ShowResult(uint32_t rank, float distance, float listBest, float hillRecord, float personalRecord);
    // The online records the jump beat (world, national, personal; each may
    // be null) and the offline hill and personal records it beat.
    void ShowOnlineResult(const CMOnlineHillRecords* world, const CMOnlineHillRecords* national,
                          const CMOnlineHillRecords* personal, float distance, float hillRecord, float personalRecord);
    void ShowMouseSensitivity(float value);
    void ShowMessage(const std::u16string& text);
    // Writes the replay being shown under the documents' "Hovarin\Replays";
    // the writer's errors pass out. Returns the path written.
    std::u16string SaveReplay(const std::u16string& name, bool overwrite, bool personalBest);
    // The name Ctrl+S saves under: hill title with the player, and the length.
    std::u16string GetDefaultReplayName() const;

    // Mode slots.
    virtual void ShowJumperInfo() {}
    virtual bool StoreCameraSettings() { return false; }
    virtual void StoreCameraMode() {}
    virtual void ShowJumperPanels(bool) {}
    virtual void StoreMouseSensitivity() {}
    virtual void SaveSettings() {}
    // Once a jump, live or replayed, the frame its score is shown, after the
    // screen's own update: where a mode takes the result. The screen keeps
    // the once (IsScoreHandled); a mode's handler needs no flag of its own.
    virtual void OnJumpScored() {}

    // What tests look at.
    CMReplayControlBar* GetControlBar() const { return m_controlBar.Get(); }
    CMSaveReplayDialog* GetSaveDialog() const { return m_saveDialog.Get(); }
    CMReplayInput* GetReplayInput() const { return m_replayInput.Get(); }
    CMUiElement* GetHud() const { return m_hud.Get(); }
    CMStartLight* GetStartLight() const { return m_startLight.Get(); }
    CMJumpWindDisplay* GetWindDisplay() const { return m_windDisplay.Get(); }
    CMHudLabel* GetSpeedLabel() const { return m_speedLabel.Get(); }
    CMHudBox* GetJudgeBox(uint32_t i) const { return m_judgeBoxes[i].Get(); }
    CMHudTextBox* GetWindPointsBox() const { return m_windPointsBox.Get(); }
    CMHudTextBox* GetGatePointsBox() const { return m_gatePointsBox.Get(); }
    CMLabel* GetResultLabel() const { return m_resultLabel.Get(); }
    CMLabel* GetHillNameLabel() const { return m_hillNameLabel.Get(); }
    CMLabel* GetGateLabel() const { return m_gateLabel.Get(); }
    CMLabel* GetTargetCaption(uint32_t i) const { return m_targetCaption[i].Get(); }
    CMLabel* GetTargetValue(uint32_t i) const { return m_targetValue[i].Get(); }
    CMLabel* GetReplayHintLabel() const { return m_replayHintLabel.Get(); }
    CMLabel* GetMessageLabel() const { return m_messageLabel.Get(); }
    // The bands behind the hill name, the gate, the replay hint and the message.
    CMTextBand* GetTextBand(uint32_t index) const { return m_textBands[index].Get(); }
    CMLabel* GetStatisticsLabel() const { return m_statisticsLabel.Get(); }
    CMLabel* GetLandingFixLabel() const { return m_landingFixLabel.Get(); }
    bool IsJumpLive() const { return m_jumpLive; }
    bool IsPaused() const { return m_paused; }
    float GetPlaybackSpeed() const { return m_playbackSpeed; }
    int32_t GetSlowMotionIndex() const { return m_slowMotionIndex; }
    float GetStepTarget() const { return m_stepTarget; }
    uint32_t GetClockReference() const { return m_clockReference; }
    uint32_t GetJumpTimeValue() const { return m_jumpTimeValue; }
    bool IsResultShown() const { return m_resultShown; }
    // OnJumpScored ran for the jump (or replay) begun last.
    bool IsScoreHandled() const { return m_scoreHandled; }
    CMJumperInput* GetInputSource() const { return m_inputSource; }

    // The program-wide HUD state shared by every jump screen.
    static HudMode GetLiveHudMode();
    static HudMode GetReplayHudMode();
    static bool GetShowSceneStatistics();
    static void ResetSharedStateForTesting();

private:
    friend struct CMJumpScreenTestAccess;

    static void StoreLiveHudMode(HudMode mode);
    static void StoreReplayHudMode(HudMode mode);
    static void StoreShowSceneStatistics(bool on);
    void ResetHud();
    // The frame's input, steps of the jump, view and HUD.
    void AdvanceFrame();
    // What the jump shows coming, for a test hand on the mouse.
    void TellCue() const;
    void UpdateHudFromSimulation();
    void ShowScoredResult();
    // Says why a live jump ended without a distance or with a fall.
    void ShowJumpEndMessage();
    void ShowMessageKey(const char16_t* key);
    // The parts of OnKeyDown: keys 1 to 7 in the replay view (the replay
    // bar's buttons and speeds), the Ctrl commands (false: not taken), and
    // numpad + and - (the camera's zoom; with Ctrl the mouse sensitivity).
    void OnReplayKey(uint32_t key);
    bool OnCommandKey(uint32_t key);
    bool OnZoomKey(float sign, float repeat, uint8_t modifiers);
    float GetSpeedFactor() const;
    CMReplay* GetShownReplay() const;
    void SaveReplayShowingErrors(const std::u16string& name);
    void PoseFromStart();
    // The jumper's outfit textures and printed bib; what cannot be drawn is
    // told in the message line and the jump goes on.
    void DressJumper(const CMOutfit& outfit, const CMBib& bib, uint32_t number, uint32_t member,
                     const std::u16string& name, const std::u16string& country, const std::u16string& place,
                     const std::u16string& cup);

    CMCountedPtr<CMReplayInput> m_replayInput;
    CMJumperInput* m_inputSource = nullptr;
    CMCountedPtr<CMJumpSimulation> m_simulation;
    CMCountedPtr<CMJumpView> m_view;
    CMCountedPtr<CMUiElement> m_hud;
    CMCountedPtr<CMReplayControlBar> m_controlBar;
    CMCountedPtr<CMReplay> m_replay;
    CMCountedPtr<CMStartLight> m_startLight;
    CMCountedPtr<CMJumpWindDisplay> m_windDisplay;
    CMCountedPtr<CMHudLabel> m_speedLabel;
    std::array<CMCountedPtr<CMHudBox>, kJudgeCount> m_judgeBoxes;
    CMCountedPtr<CMHudTextBox> m_windPointsBox;
    CMCountedPtr<CMHudTextBox> m_gatePointsBox;
    CMCountedPtr<CMLabel> m_resultLabel;
    CMCountedPtr<CMLabel> m_hillNameLabel;
    CMCountedPtr<CMLabel> m_gateLabel;
    std::array<CMCountedPtr<CMLabel>, 3> m_targetCaption;
    std::array<CMCountedPtr<CMLabel>, 3> m_targetValue;
    CMCountedPtr<CMLabel> m_replayHintLabel;
    CMCountedPtr<CMLabel> m_messageLabel;
    std::array<CMCountedPtr<CMTextBand>, 4> m_textBands;
    uint32_t m_messageTime = 0;
    CMCountedPtr<CMLabel> m_statisticsLabel;
    CMCountedPtr<CMLabel> m_landingFixLabel;
    CMCountedPtr<CMSaveReplayDialog> m_saveDialog;
    bool m_jumpLive = false;
    std::array<bool, kJudgeCount> m_markShown{};
    bool m_resultShown = false;
    // The mode heard of the score (OnJumpScored); cleared as a jump or a
    // replay begins.
    bool m_scoreHandled = false;
    float m_stepTarget = 0.0f;
    uint32_t m_clockReference = 0;
    bool m_replayView = false;
    bool m_paused = false;
    float m_playbackSpeed = 1.0f;
    int32_t m_slowMotionIndex = 5;
    uint32_t m_jumpTimeValue = 0;
    uint32_t m_competitionSeed = 0;
    float m_speedShownTime = 0.0f;
    float m_marksShownTime = 0.0f;
    bool m_windCompensation = false;
    bool m_gateCompensation = false;
    std::array<float, 3> m_targetPoints{kNoTarget, kNoTarget, kNoTarget};
    // The step count at which the target lines were last refreshed at the gate.
    uint32_t m_targetRefreshStep = 0;
};

// Who jumps, from which gate and with what on the landing hill: what a game
// mode gives the jump screen to start one live jump (BeginJump), filled field
// by field.
struct CMJumpStart
{
    // The member number of a jumper in no team (practice), as the replay's
    // "member" keeps it.
    static constexpr uint32_t kNoMember = 0xFFFFFFFFu;

    // The start gate, which is also the jump's jury gate, and the gate the
    // gate compensation counts from.
    uint32_t gate = 1;
    uint32_t baseGate = 1;
    CMJumperInput* input = nullptr; // borrowed: the hand on the mouse or the computer
    // On the bib, the flag and in the replay.
    std::u16string jumperName;
    std::u16string country; // nation code
    uint32_t bibNumber = 0;
    // The team member number from 1; 0 for an individual jumper, kNoMember
    // for none (practice).
    uint32_t member = 0;
    std::u16string bibCup;            // the cup whose leader wears the bib, or empty
    std::u16string playerName;        // empty for a computer jumper
    const CMOutfit* outfit = nullptr; // borrowed, required
    const CMBib* bib = nullptr;       // borrowed, required
    // Record distances in metres (0: none), drawn as the local-record,
    // world-record and personal-best lines and kept in the replay as
    // "lhillrecord", "ghillrecord" and "phillrecord".
    float localRecord = 0.0f;
    float globalRecord = 0.0f;
    float personalRecord = 0.0f;
    // The points of the three target lines: behind the leader ("JMP004"),
    // to beat ("JMP006") and to qualify or advance ("JMP007").
    float targetLead = CMJumpScreen::kNoTarget;
    float targetSecondLead = CMJumpScreen::kNoTarget;
    float targetQualify = CMJumpScreen::kNoTarget;
};
