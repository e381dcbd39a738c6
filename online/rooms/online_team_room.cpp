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
    auto* players = new CMOnlineTeamPlayersScreen(windowManager);
    players->SetCup(&Model().GetCup());
    auto* cupStandings = new CMOnlineTeamCupStandingsScreen(windowManager);
    cupStandings->SetCup(&Model().GetCup());
    auto* qualification = new CMOnlineTeamQualificationScreen(windowManager);
    qualification->SetCompetitionSource([this] { return Model().GetCompetition(); });
    InstallListScreens(players, cupStandings, qualification);
    auto* competition = new CMOnlineTeamCompetitionScreen(windowManager);
    competition->SetCompetitionSource([this] { return Model().GetCompetition(); });
    InstallCompetitionScreen(competition);
    m_typedJumpScreen = new CMOnlineTeamJumpScreen(windowManager);
    InstallJumpScreen(m_typedJumpScreen);
}

CMOnlineTeamRoom::~CMOnlineTeamRoom() = default;

void CMOnlineTeamRoom::CompetitionStarted()
{
    m_typedJumpScreen->SetCompetition(Model().GetCompetition(), Model().GetCup().GetStartTimeLimit());
}

void CMOnlineTeamRoom::CompetitionDropped()
{
    m_typedJumpScreen->ClearScene();
}
