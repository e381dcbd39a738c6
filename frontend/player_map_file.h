#pragma once

#include <string>

class CMFrontEnd;
class CMPlayerMap;

// "Player Map.xml" as the ski jumper and player screens use it.
namespace player_map_file
{

// The map of the running season in runtime mode, else that of "Offline Game".
std::u16string GetPath(bool runtime);

// The map of the front end's mode as the player knows it: the running
// season's by what it is, the set-up's by its path below his documents
// folder.
std::u16string GetShownName(CMFrontEnd& frontEnd);

enum class Outcome
{
    kRead,
    kMissing,
    kUnread
};

// Loads the map of the front end's mode; a missing file is an empty map, and
// so is one that cannot be read, told in `problem` as the player knows it
// (the file is left alone).
Outcome Load(CMFrontEnd& frontEnd, CMPlayerMap& map, std::u16string* problem);

// How the map stands before it is written again.
enum class WriteStart
{
    // Read: the screens clean it up before they write it.
    kRead,
    // Missing, or damaged and kept aside: an empty map takes its place.
    kEmpty,
    // Something that could not be read and is left where it is (a folder or
    // a pipe in its place, a file the game may not read, a damaged file that
    // could not be moved): not to be written over.
    kLeft
};

// Loads the map before it is written again. A missing file is an empty map;
// a damaged one of the set-up is an empty map too, and the file is first
// kept under the first free "Player Map-n.xml" and the player told through
// the front end, the file named as `shown`. Anything else that cannot be
// read, and the running season's map, are left as they are: the caller
// tells the write that does not happen (DescribeLeftFile).
WriteStart LoadForWriting(CMFrontEnd& frontEnd, CMPlayerMap& map, const std::u16string& path,
                          const std::u16string& shown);

} // namespace player_map_file
