#pragma once

struct CMFrontEndParts;

// Enters the offline cup menu (1), the participants (5), the season
// settings (7), the hill information (14), the season screen (15) and the cup standings (16) into the
// front end's screen makers.
// The team selection screens (10, 11) and the team editors (12, 13) too.
void AddOfflineCupScreens(CMFrontEndParts& parts);
