#pragma once

#include <cstdint>
#include <string>

#include "online/screens/online_room_jump_screen.h"

// The jump screen of the team room: the info bar shows the team's start
// number with the member ("3-2") and the team before the name; the team bibs
// go by member and by the team's place.
class CMOnlineTeamJumpScreen : public CMOnlineRoomJumpScreen<CMOnlineTeamCompetition, CMOnlineTeamResult>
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
    void ChooseBib() override;
    uint32_t GetBibNumber() const override;
    int32_t GetMemberNumber() const override;

private:
    bool InTeamRound() const;
};
