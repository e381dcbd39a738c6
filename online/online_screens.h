#pragma once

struct CMFrontEndParts;

// Enters the online menu (17) and the lobby (18) into the front end's
// screen makers; the lobby is given the menu's connection and login.
void AddOnlineScreens(CMFrontEndParts& parts);
