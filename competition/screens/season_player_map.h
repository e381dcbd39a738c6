#pragma once

#include <string>

class CMFrontEnd;
class CMPlayerMap;

// The season's player map, a file of the season folder.
inline constexpr const char16_t* kPlayerMapFile = u"Player Map.xml";

// The full path, with its "\", of the season folder of the front end's mode.
std::u16string GetSeasonFolder(const CMFrontEnd& frontEnd);

// Reads the season's "Player Map.xml" into the map and drops players and ski
// jumpers that have no file. A missing file leaves the map empty; one that
// cannot be read too, after queueing what the player reads of it, the file
// named as he knows it (the file stays as it is).
void ReadSeasonPlayerMap(CMFrontEnd& frontEnd, CMPlayerMap& map);
