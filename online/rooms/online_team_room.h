/*
 * Joins the shared room base to the team model, so callers get the team's own types.
 */
#pragma once

#include "online/rooms/online_room.h"
#include "online/rooms/online_team_room_model.h"

// The room of an online team cup.
class CMOnlineTeamRoom : public CMOnlineRoomBase
{
public:
    explicit CMOnlineTeamRoom(CMWindowManager* windowManager);
    ~CMOnlineTeamRoom() override;

    CMOnlineTeamCup& GetCup() { return Model().GetCup(); }
    CMOnlineTeamCompetition* GetCompetition() const { return Model().GetCompetition(); }

private:
    // The cast holds because the constructor gives the base a CMOnlineTeamRoomModel.
    CMOnlineTeamRoomModel& Model() const { return static_cast<CMOnlineTeamRoomModel&>(GetModel()); }
};
