#include "competition/screens/offline_cup_screens.h"

#include "competition/screens/calendar_screen.h"
#include "competition/screens/competition_setup_screen.h"
#include "competition/screens/cup_editor_screen.h"
#include "competition/screens/cup_list_screen.h"
#include "competition/screens/cup_standings_screen.h"
#include "competition/screens/edit_comp_screen.h"
#include "competition/screens/offline_cup_menu.h"
#include "competition/screens/offline_cup_settings_screen.h"
#include "competition/screens/offline_game_screen.h"
#include "competition/screens/participants_screen.h"
#include "competition/screens/team_editor_screen.h"
#include "competition/screens/team_selection_screen.h"
#include "frontend/front_end.h"

void AddOfflineCupScreens(CMFrontEndParts& parts)
{
    parts.screens[1] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMOfflineCupMenu(frontEnd)); };
    parts.screens[5] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMParticipantsScreen(frontEnd)); };
    parts.screens[7] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMOfflineCupSettingsScreen(frontEnd)); };
    parts.screens[14] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMEditCompScreen(frontEnd)); };
    parts.screens[15] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMOfflineGameScreen(frontEnd)); };
    parts.screens[16] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMCupStandingsScreen(frontEnd)); };
    parts.screens[10] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMTeamSelectionScreen(frontEnd, false)); };
    parts.screens[11] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMTeamSelectionScreen(frontEnd, true)); };
    parts.screens[12] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMTeamEditorScreen(frontEnd, false)); };
    parts.screens[13] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMTeamEditorScreen(frontEnd, true)); };
    parts.screens[2] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMCalendarScreen(frontEnd)); };
    parts.screens[3] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMCupListScreen(frontEnd)); };
    parts.screens[4] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMCupEditorScreen(frontEnd)); };
    parts.screens[42] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMCompetitionSetupScreen(frontEnd)); };
}
