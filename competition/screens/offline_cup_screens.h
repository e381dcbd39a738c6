#pragma once

struct CMFrontEndParts;

// Enters the offline season's screens (the offline cup menu, the participants,
// the season settings, the hill information, the season screen, the cup
// standings, the calendar, the cups, the competition setup, the team
// selections and the team editors) into the front end's screen makers.
void AddOfflineCupScreens(CMFrontEndParts& parts);
