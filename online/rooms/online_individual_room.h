/*
 * Narrows the shared online room to the individual cup, reaching cup and competition through one
 * downcast of the base's model.
 */
#pragma once

#include "online/rooms/online_individual_room_model.h"
#include "online/rooms/online_room.h"

// The room of an online individual cup.
class CMOnlineIndividualRoom : public CMOnlineRoomBase
{
public:
    explicit CMOnlineIndividualRoom(CMWindowManager* windowManager);
    ~CMOnlineIndividualRoom() override;

    CMOnlineIndividualCup& GetCup() { return Model().GetCup(); }
    // Null while no competition runs.
    CMOnlineIndividualCompetition* GetCompetition() const { return Model().GetCompetition(); }

private:
    CMOnlineIndividualRoomModel& Model() const
    {
        // Valid because the constructor passes the base an individual model.
        return static_cast<CMOnlineIndividualRoomModel&>(GetModel());
    }
};
