/*
 * Puts together the room of an individual cup by handing the shared room base a newly made
 * individual model, then giving it the five individual screens.
 */
#include "online/rooms/online_individual_room.h"

#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "online/screens/competition_screen.h"
#include "online/screens/cup_standings_screen.h"
#include "online/screens/online_individual_jump_screen.h"
#include "online/screens/online_players_screen.h"
#include "online/screens/qualification_screen.h"

CMOnlineIndividualRoom::CMOnlineIndividualRoom(CMWindowManager* windowManager)
    : CMOnlineRoomBase(windowManager,
                       std::make_unique<CMOnlineIndividualRoomModel>(*windowManager->GetLanguageTable()))
{
    // The base is complete and already holds its model when this body runs, so the screens are
    // made and installed after the model.
    InstallScreens(new CMOnlineIndividualPlayersScreen(windowManager),
                   new CMOnlineIndividualCupStandingsScreen(windowManager),
                   new CMOnlineIndividualQualificationScreen(windowManager),
                   new CMOnlineIndividualCompetitionScreen(windowManager),
                   new CMOnlineIndividualJumpScreen(windowManager));
}

CMOnlineIndividualRoom::~CMOnlineIndividualRoom() = default;
