#include "online/rooms/online_individual_room.h"

#include "online/screens/competition_screen.h"
#include "online/screens/cup_standings_screen.h"
#include "online/screens/online_players_screen.h"
#include "online/screens/qualification_screen.h"

CMOnlineIndividualRoom::CMOnlineIndividualRoom(CMWindowManager* windowManager)
    : CMOnlineCupRoom(windowManager)
{
    InstallScreens<CMOnlineIndividualPlayersScreen, CMOnlineIndividualCupStandingsScreen,
                   CMOnlineIndividualQualificationScreen, CMOnlineIndividualCompetitionScreen>(windowManager);
}

CMOnlineIndividualRoom::~CMOnlineIndividualRoom() = default;
