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
    auto* players = new CMOnlineIndividualPlayersScreen(windowManager);
    players->SetCup(&Model().GetCup());
    auto* cupStandings = new CMOnlineIndividualCupStandingsScreen(windowManager);
    cupStandings->SetCup(&Model().GetCup());
    auto* qualification = new CMOnlineIndividualQualificationScreen(windowManager);
    qualification->SetCompetitionSource([this] { return Model().GetCompetition(); });
    InstallListScreens(players, cupStandings, qualification);
    auto* competition = new CMOnlineIndividualCompetitionScreen(windowManager);
    competition->SetCompetitionSource([this] { return Model().GetCompetition(); });
    InstallCompetitionScreen(competition);
    m_typedJumpScreen = new CMOnlineIndividualJumpScreen(windowManager);
    InstallJumpScreen(m_typedJumpScreen);
}

CMOnlineIndividualRoom::~CMOnlineIndividualRoom() = default;

void CMOnlineIndividualRoom::CompetitionStarted()
{
    m_typedJumpScreen->SetCompetition(Model().GetCompetition(), Model().GetCup().GetStartTimeLimit());
}

void CMOnlineIndividualRoom::CompetitionDropped()
{
    m_typedJumpScreen->ClearScene();
}
