/*
 * Registers a maker for each of the offline season's screens in the front end's table, keyed by
 * screen id. No screen is built here: a maker creates its screen when it is called, with the front
 * end it is handed, and returns it in a counted pointer to the common base CMMenuScreen. The
 * makers capture nothing, so they do not depend on anything in this function staying alive.
 */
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
    // The season runner finds the chosen save by casting a screen to CMOfflineCupMenu; with
    // another class here its load event would do nothing.
    parts.screens[ScreenId::OfflineCupMenu] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMOfflineCupMenu(frontEnd)); };
    // The cup menu has buttons for this screen and for the settings, both team selections, the
    // calendar and the cup list. A button whose id has no maker is shown inactive.
    parts.screens[ScreenId::Participants] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMParticipantsScreen(frontEnd)); };
    parts.screens[ScreenId::OfflineCupSettings] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMOfflineCupSettingsScreen(frontEnd)); };
    parts.screens[ScreenId::EditComp] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMEditCompScreen(frontEnd)); };
    parts.screens[ScreenId::OfflineGame] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMOfflineGameScreen(frontEnd)); };
    parts.screens[ScreenId::CupStandings] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMCupStandingsScreen(frontEnd)); };
    // One class serves both selections: false makes the team screen, true the super team screen.
    // The two editors below are told apart in the same way.
    parts.screens[ScreenId::TeamSelection] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMTeamSelectionScreen(frontEnd, false)); };
    parts.screens[ScreenId::SuperTeamSelection] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMTeamSelectionScreen(frontEnd, true)); };
    parts.screens[ScreenId::TeamEditor] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMTeamEditorScreen(frontEnd, false)); };
    parts.screens[ScreenId::SuperTeamEditor] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMTeamEditorScreen(frontEnd, true)); };
    parts.screens[ScreenId::Calendar] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMCalendarScreen(frontEnd)); };
    parts.screens[ScreenId::CupList] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMCupListScreen(frontEnd)); };
    parts.screens[ScreenId::CupEditor] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMCupEditorScreen(frontEnd)); };
    parts.screens[ScreenId::CompetitionSetup] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMCompetitionSetupScreen(frontEnd)); };
}
