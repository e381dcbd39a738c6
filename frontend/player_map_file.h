#pragma once

#include <string>

class CMFrontEnd;
class CMPlayerMap;

// "Player Map.xml" as the ski jumper and player screens use it.
namespace player_map_file
{

// The map of the running season in runtime mode, else that of "Offline Game".
std::u16string GetPath(bool runtime);

enum class Outcome
{
    kRead,
    kMissing,
    kDamaged
};

// Loads the map; a missing file is an empty map, and so is a damaged one,
// whose error goes to `error` (the file is left alone).
Outcome Load(CMPlayerMap& map, const std::u16string& path, std::u16string* error);

// Loads the map before it is written again. A missing file is an empty map;
// a damaged one is an empty map too, and the file is first kept under the
// first free "Player Map-n.xml" and the player told through the front end.
// True when the file was read (only then do the screens clean it up).
bool LoadForWriting(CMFrontEnd& frontEnd, CMPlayerMap& map, const std::u16string& path);

} // namespace player_map_file
