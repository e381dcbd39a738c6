#pragma once

#include <string>

class CMFrontEnd;
class CMPlayerMap;

// The season's player map, a file of the season folder.
inline constexpr const char16_t* kPlayerMapFile = u"Player Map.xml";

// The folder of the season the menus work on: "Hovarin\Runtime\" in runtime
// mode, else "Hovarin\Offline Game\", under the documents folder.
std::u16string GetSeasonFolder(const CMFrontEnd& frontEnd);

// Reads the season's "Player Map.xml" into the map and drops players and ski
// jumpers that have no file. A missing file leaves the map empty; a damaged
// one too, after queueing the reader's message (the file stays as it is).
void ReadSeasonPlayerMap(CMFrontEnd& frontEnd, CMPlayerMap& map);
