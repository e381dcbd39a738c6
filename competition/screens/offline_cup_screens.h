#pragma once

struct CMFrontEndParts;

// Enters the offline cup menu (1), the participants (5) and the season
// settings (7) into the front end's screen makers.
void AddOfflineCupScreens(CMFrontEndParts& parts);
