#include "online/rooms/online_team_room.h"

#include "online/screens/competition_screen.h"
#include "online/screens/cup_standings_screen.h"
#include "online/screens/online_players_screen.h"
#include "online/screens/qualification_screen.h"

CMOnlineTeamRoom::CMOnlineTeamRoom(CMWindowManager* windowManager) : CMOnlineCupRoom(windowManager)
{
    InstallScreens<CMOnlineTeamPlayersScreen, CMOnlineTeamCupStandingsScreen, CMOnlineTeamQualificationScreen,
                   CMOnlineTeamCompetitionScreen>(windowManager);
}

CMOnlineTeamRoom::~CMOnlineTeamRoom() = default;
