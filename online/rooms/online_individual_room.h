#pragma once

#include "online/rooms/online_cup_room.h"
#include "online/rooms/online_individual_room_model.h"
#include "online/screens/online_individual_jump_screen.h"

// The room of an online individual cup.
class CMOnlineIndividualRoom
    : public CMOnlineCupRoom<CMOnlineIndividualRoomModel, CMOnlineIndividualJumpScreen>
{
public:
    explicit CMOnlineIndividualRoom(CMWindowManager* windowManager);
    ~CMOnlineIndividualRoom() override;
};
