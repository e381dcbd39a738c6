#pragma once

#include <string>

// Turns a season saved by older versions of the game ("World Cup.sav", a
// protected file with root "worldcup-save") into the folder of a saved season
// at `target` (no trailing separator): its ski jumpers, calendar, player map,
// world cup and nations cup standings, start list and season settings, and
// empty results (the old save kept no places: its standings count the
// competitions it held as held without places, so the season loads). The
// folder is made before the save is read, so a refused save leaves it
// (empty) and is not tried again. A refused save: CMExceptionInvalidFile
// "Invalid file: " + path or CMExceptionInvalidVersion "Invalid version: " +
// path.
void ConvertOldWorldCupSave(const std::u16string& savePath, const std::u16string& target);
