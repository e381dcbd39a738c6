#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core/counted_ptr.h"
#include "jump/screen/player_jump_screen.h"
#include "jumpers/bib.h"
#include "jumpers/player.h"

class CMJumperInfoBar;
class CMMouseInput;

// The jump screen of practice: the practice player's profile (cameras, mouse
// sensitivity, statistics), the practice bib, the mouse as input, the gate
// the player moves with Page Up and Page Down before the start, and the
// information bar with each jump's rank among the jumps of the run.
//
// Practice writes no records: the records only show during the jump, and
// only the profile's statistics grow.
class CMPracticeJumpScreen : public CMPlayerJumpScreen
{
public:
    explicit CMPracticeJumpScreen(CMWindowManager* windowManager);
    ~CMPracticeJumpScreen() override;

    // The profile "name.plr" (encoded name) of "Hovarin\Players"; its errors
    // pass on. The mouse takes the profile's sensitivity.
    void LoadPlayer(const std::u16string& name);
    // The path of that profile.
    static std::u16string GetPlayerPath(const std::u16string& name);
    // Falls back to the shipped "Default" bib; that load's result.
    bool SetBib(const std::u16string& name, const std::u16string& variant, bool custom);
    void SetGates(uint32_t gate);
    void ClearResults() { m_results.clear(); }
    void StartJump(const CMOutfit& outfit, float localRecord, float globalRecord);

    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;
    void Update() override;
    void OnJumpScored() override;

    void ShowJumperInfo() override;
    void ShowJumperPanels(bool show) override;

    // The rank a jump of these points takes among `results` (equal points
    // share the better rank).
    static uint32_t RankAmong(const std::multiset<float, std::greater<float>>& results, float points);

    // What tests look at.
    uint32_t GetGate() const { return m_gate; }
    uint32_t GetBaseGate() const { return m_baseGate; }
    uint32_t GetRank() const { return m_rank; }
    const std::multiset<float, std::greater<float>>& GetResults() const { return m_results; }
    CMPlayer& GetPlayer() { return *m_player; }
    CMJumperInfoBar* GetInfoBar() const { return m_infoBar.Get(); }
    const CMBib& GetBib() const { return m_bib; }
    bool IsResultShownInBar() const { return m_resultShown; }

protected:
    CMPlayer* GetPlayer() const override { return m_player.get(); }

private:
    CMCountedPtr<CMJumperInfoBar> m_infoBar;
    std::unique_ptr<CMMouseInput> m_mouseInput;
    bool m_resultShown = false;
    // Held apart so that the profile hooks of the base may change it from a const accessor.
    std::unique_ptr<CMPlayer> m_player = std::make_unique<CMPlayer>();
    std::multiset<float, std::greater<float>> m_results;
    uint32_t m_rank = 0;
    uint32_t m_gate = 1;
    uint32_t m_baseGate = 1;
    CMBib m_bib;
};
