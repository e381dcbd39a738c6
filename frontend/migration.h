#pragma once

#include <string>

// Brings data that older versions left in the user folders into the current
// files, once: old ski jumper files become current ones (their player links
// go into the offline game's player map), and every old file dealt with is
// moved into "Hovarin\Old", so the next start finds nothing left to do. Old
// team files, the old team-cup save and the old team cup's files are only set
// aside. Called at every start, after the case tables are loaded and before
// the window exists.
//
// Old files are outside input: one that cannot be read is moved to its
// "Hovarin\Old" folder unconverted and reported as a start-up notice instead
// of stopping every start; an old ski jumper whose current file exists
// already is set aside the same way, never overwriting that file; a player
// map that cannot be read is kept beside the new one as the first free
// "Player Map-n.xml". Errors of the saves and moves themselves pass on.
//
// The old season save ("World Cup.sav") becomes a saved season through
// `convertWorldCupSave`, which the competitions layer provides (it sits above
// this one); without it the save stays where it is.
using WorldCupSaveConverter = void (*)(const std::u16string& savePath, const std::u16string& target);
void MigrateOldUserData(WorldCupSaveConverter convertWorldCupSave = nullptr);
