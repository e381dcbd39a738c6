/*
 * Puts the room of a team cup together: a team model is made with the window manager's language
 * table and handed to the shared room base, which must hold it before the five team screens are
 * installed.
 */
#include "online/rooms/online_team_room.h"

#include "core/language_table.h"
#include "engine/app/window_manager.h"
#include "online/screens/competition_screen.h"
#include "online/screens/cup_standings_screen.h"
#include "online/screens/online_players_screen.h"
#include "online/screens/online_team_jump_screen.h"
#include "online/screens/qualification_screen.h"

CMOnlineTeamRoom::CMOnlineTeamRoom(CMWindowManager* windowManager)
    : CMOnlineRoomBase(windowManager,
                       std::make_unique<CMOnlineTeamRoomModel>(*windowManager->GetLanguageTable()))
{
    InstallScreens(
        new CMOnlineTeamPlayersScreen(windowManager), new CMOnlineTeamCupStandingsScreen(windowManager),
        new CMOnlineTeamQualificationScreen(windowManager), new CMOnlineTeamCompetitionScreen(windowManager),
        new CMOnlineTeamJumpScreen(windowManager));
}

CMOnlineTeamRoom::~CMOnlineTeamRoom() = default;
