#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "competition/screens/competition_jump_screen.h"
#include "core/counted_ptr.h"
#include "jumpers/bib.h"

class CMIndividualCompetition;
class CMIndividualResult;
class CMJumperResultPanel;
class CMPlayer;

// The jump screen of a player's jumper in an offline individual competition:
// the day's weather, the competition's bibs, the player's cameras and mouse,
// the start gate keys, the two pair panels of knockout rounds and, once the
// jump is scored, the records, statistics and the result in the competition.
class CMIndividualJumpScreen : public CMCompetitionJumpScreen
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

    // The info bar or the pair panels of the jumper prepared.
    void ShowJumperInfo() override;
    void ShowJumperPanels(bool visible) override;
    // The result to the competition, the player's records and the panels.
    void OnJumpScored() override;

    const CMBib& GetBib(BibIndex index) const { return m_bibs[index]; }
    CMJumperResultPanel* GetDuelPanelFirst() const { return m_duelFirst.Get(); }
    CMJumperResultPanel* GetDuelPanelSecond() const { return m_duelSecond.Get(); }
    CMIndividualResult* GetEntry() const { return m_entry; }
    bool IsDuelMode() const { return m_duelMode; }

    // One try of a bib: a damaged or unreadable file counts as missing, so
    // the next fallback is tried; the bib is then cleared.
    static bool TryLoadBib(CMBib& bib, const std::u16string& design, const std::u16string& variant,
                           bool custom);

private:
    // The base's competition, of this kind: SetCompetition gives only this one.
    CMIndividualCompetition* GetCompetition() const;
    CMPlayer* GetPlayer() const override;
    bool IsFirstOfPair() const;
    // The bib of the entry prepared: its cup leader's, its knockout side's
    // or the default; a custom cup's leader bib is loaded for the jump,
    // falling back to the design's and then the default "Leader-X".
    void ChooseJumpBib();
    void LoadCustomLeaderBib();
    void ShowScoredPanels(float distance);

    CMCountedPtr<CMJumperResultPanel> m_duelFirst;
    CMCountedPtr<CMJumperResultPanel> m_duelSecond;
    std::array<CMBib, kBibCount> m_bibs;
    CMBib m_leaderXBib;
    CMIndividualResult* m_entry = nullptr;
    uint32_t m_opponentRank = 0;
    bool m_duelMode = false;
};
