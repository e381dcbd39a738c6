#pragma once

#include <cstdint>
#include <string>

#include "online/screens/online_jump_screen.h"

class CMOnlineTeamCompetition;
class CMOnlineTeamResult;

// The jump screen of the team room: the info bar shows the team's start
// number with the member ("3-2") and the team before the name; the team bibs
// go by member and by the team's place.
class CMOnlineTeamJumpScreen : public CMOnlineJumpScreen
{
public:
    explicit CMOnlineTeamJumpScreen(CMWindowManager* windowManager);
    ~CMOnlineTeamJumpScreen() override;

    void ShowJumperInfo() override;
    void ShowJumperPanels(bool show) override;

    // The bib attempts of the entry in its competition's round.
    static CMBibChain BibChain(const CMOnlineTeamResult& entry, uint32_t round, const std::u16string& design,
                               bool custom);

protected:
    CMOnlinePlayer* GetEntryPlayer() const override;
    uint32_t RankAmongStartList(float total) const override;
    void ChooseBib() override;
    uint32_t GetBibNumber() const override;
    uint32_t GetMemberNumber() const override;

private:
    // The base's competition and entry, of the team room's kinds: only the
    // team room makes this screen, and it sets it up with its own
    // competition and starts it with its own entries.
    CMOnlineTeamCompetition* Competition() const;
    CMOnlineTeamResult* Entry() const;
    bool InTeamRound() const;
};
