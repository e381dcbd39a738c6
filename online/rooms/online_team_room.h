#pragma once

#include "online/rooms/online_cup_room.h"
#include "online/rooms/online_team_room_model.h"
#include "online/screens/online_team_jump_screen.h"

// The room of an online team cup.
class CMOnlineTeamRoom : public CMOnlineCupRoom<CMOnlineTeamRoomModel, CMOnlineTeamJumpScreen>
{
public:
    explicit CMOnlineTeamRoom(CMWindowManager* windowManager);
    ~CMOnlineTeamRoom() override;
};
