#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/counted_ptr.h"
#include "jump/screen/player_jump_screen.h"
#include "jumpers/bib.h"

class CMIndividualCompetition;
class CMIndividualResult;
class CMJumperInfoBar;
class CMJumperResultPanel;
class CMMouseInput;
class CMPlayer;

// The jump screen of a player's jumper in an offline individual competition:
// the day's weather, the competition's bibs, the player's cameras and mouse,
// the start gate keys, the two pair panels of knockout rounds and, once the
// jump is scored, the records, statistics and the result in the competition.
class CMIndividualJumpScreen : public CMPlayerJumpScreen
{
public:
    enum BibIndex : uint32_t
    {
        kBibDefault,
        kBibLeader,
        kBibLeaderSfwc,
        kBibLeaderU23,
        kBibKoBlue,
        kBibKoRed,
        kBibCount
    };

    explicit CMIndividualJumpScreen(CMWindowManager* windowManager);
    ~CMIndividualJumpScreen() override;

    // Once per competition: weather, scene and bibs. The scene's errors pass on.
    void SetCompetition(CMIndividualCompetition* competition);
    // Once per jump of a player's jumper at a start-order position.
    void PrepareJump(uint32_t position);

    void Update() override;
    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    void ShowJumperInfo() override;
    void ShowJumperPanels(bool visible) override;

    // Tests drive the jumps with an input of their own; null goes back to the
    // mouse.
    void SetInputForTesting(CMJumperInput* input) { m_testInput = input; }

    const CMBib& GetBib(BibIndex index) const { return m_bibs[index]; }
    // The bib of the jump prepared last.
    const CMBib& GetJumpBib() const { return *m_jumpBib; }
    CMJumperInfoBar* GetInfoBar() const { return m_infoBar.Get(); }
    CMJumperResultPanel* GetDuelPanelFirst() const { return m_duelFirst.Get(); }
    CMJumperResultPanel* GetDuelPanelSecond() const { return m_duelSecond.Get(); }
    CMIndividualResult* GetEntry() const { return m_entry; }
    bool IsDuelMode() const { return m_duelMode; }
    bool IsResultHandled() const { return m_resultHandled; }
    int32_t GetChosenGate() const { return m_chosenGate; }
    int32_t GetJuryGate() const { return m_juryGate; }

    // One try of a bib: a damaged or unreadable file counts as missing, so
    // the next fallback is tried; the bib is then cleared.
    static bool TryLoadBib(CMBib& bib, const std::u16string& design, const std::u16string& variant,
                           bool custom);

private:
    CMPlayer* GetPlayer() const override;
    bool IsFirstOfPair() const;
    void HandleResult();
    void ShowScoredPanels(float distance);

    CMCountedPtr<CMJumperInfoBar> m_infoBar;
    CMCountedPtr<CMJumperResultPanel> m_duelFirst;
    CMCountedPtr<CMJumperResultPanel> m_duelSecond;
    std::unique_ptr<CMMouseInput> m_mouseInput;
    CMJumperInput* m_testInput = nullptr;
    std::array<CMBib, kBibCount> m_bibs;
    CMBib m_leaderXBib;
    const CMBib* m_jumpBib;
    CMIndividualResult* m_entry = nullptr;
    CMIndividualCompetition* m_competition = nullptr;
    bool m_resultHandled = false;
    uint32_t m_opponentRank = 0;
    bool m_duelMode = false;
    int32_t m_chosenGate = 1;
    int32_t m_juryGate = 1;
    float m_personalRecord = 0.0f;
    float m_globalRecord = 0.0f;
};
