#pragma once

#include <cstdint>
#include <string>

#include "online/screens/online_jump_screen.h"

class CMJumperResultPanel;
class CMOnlineIndividualCompetition;
class CMOnlineIndividualResult;

// The jump screen of the individual room. In a knock-out round 1 with an
// opponent (pair mode) the two pair panels take the info bar's place: the
// local jumper's panel on the left, steady, the opponent's on the right,
// pulsing. The cup leader wears "Leader", knock-out pairs red and blue.
class CMOnlineIndividualJumpScreen : public CMOnlineJumpScreen
{
public:
    explicit CMOnlineIndividualJumpScreen(CMWindowManager* windowManager);
    ~CMOnlineIndividualJumpScreen() override;

    void StartJump(CMOnlineRoundResults* entry) override;
    void ShowCountdown(bool on) override;

    void ShowJumperInfo() override;
    void ShowJumperPanels(bool show) override;

    // The bib variant the entry wears in its competition's round.
    static std::u16string BibVariant(const CMOnlineIndividualResult& entry, bool knockOut, uint32_t round);

    CMJumperResultPanel* GetJumperPanel() const { return m_jumperPanel.Get(); }
    CMJumperResultPanel* GetOpponentPanel() const { return m_opponentPanel.Get(); }
    bool IsPairMode() const { return m_pairMode; }

protected:
    CMOnlinePlayer* GetEntryPlayer() const override;
    uint32_t RankAmongStartList(float total) const override;
    void ChooseBib() override;
    uint32_t GetBibNumber() const override;
    uint32_t GetMemberNumber() const override { return 0; }
    void ShowScoredTexts(const std::u16string& distance, const std::u16string& points,
                         const std::u16string& rank) override;
    void ShowCountdownText(const std::u16string& text) override;
    void PreparePanels() override;

private:
    // The base's competition and entry, of the individual room's kinds: only
    // the individual room makes this screen, and it sets it up with its own
    // competition and starts it with its own entries.
    CMOnlineIndividualCompetition* Competition() const;
    CMOnlineIndividualResult* Entry() const;

    CMCountedPtr<CMJumperResultPanel> m_jumperPanel;
    CMCountedPtr<CMJumperResultPanel> m_opponentPanel;
    bool m_pairMode = false;
};
