#pragma once

#include "online/rooms/online_cup.h"
#include "online/rooms/online_cup_room_model.h"

// The model of an online individual cup's room: its cup and the competition
// that runs, built from the server's messages.
class CMOnlineIndividualRoomModel
    : public CMOnlineCupRoomModel<CMOnlineIndividualCup, CMOnlineIndividualCompetition>
{
public:
    explicit CMOnlineIndividualRoomModel(const CMLanguageTable& texts);
    ~CMOnlineIndividualRoomModel() override;

    bool IsLocalSlotEnabledForCup() const override;

protected:
    void ReadSnapshotHeader(CMLobbyLines& lines) override;
    void ReadPlayerStandings(CMLobbyLines& lines, const std::u16string& name) override;
    uint32_t GetPlayerStandingsLines() const override;
    void ReadSettingsAfterDay(CMLobbyLines& lines) override;
    void ReadOrderEntry(CMLobbyLines& lines) override;
    uint32_t GetOrderEntryLines() const override;
    bool PassesRound(const CMOnlineRoundResults& entry, uint32_t round) const override;
    bool ShowsStartListAtRoundStart() const override;
};
