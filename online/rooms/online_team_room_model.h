#pragma once

#include "online/rooms/online_cup.h"
#include "online/rooms/online_cup_room_model.h"

// The model of an online team cup's room: its cup and the competition
// that runs, built from the server's messages.
class CMOnlineTeamRoomModel : public CMOnlineCupRoomModel<CMOnlineTeamCup, CMOnlineTeamCompetition>
{
public:
    explicit CMOnlineTeamRoomModel(const CMLanguageTable& texts);
    ~CMOnlineTeamRoomModel() override;

    bool IsLocalSlotEnabledForCup() const override;

protected:
    void ReadTeamStandings(CMLobbyLines& lines) override;
    void ReadOrderEntry(CMLobbyLines& lines) override;
    uint32_t GetOrderEntryLines() const override;
    bool PassesRound(const CMOnlineRoundResults& entry, uint32_t round) const override;
};
