#pragma once

#include <functional>
#include <string>

#include "competition/season_file_error.h"

class CMFrontEnd;

// The season file `file` (with `id` for a ski jumper, team or cup) at `path`
// as the player knows it: in a running season by what it is ("the calendar
// of the running season"), in the set-up and his own folders by its path
// below his documents folder.
std::u16string ShownEditedSeasonFile(CMFrontEnd& frontEnd, SeasonFile file, const std::u16string& id,
                                     const std::u16string& path);

// Runs `write`, which writes the season file `file` (with `id` for a ski
// jumper, team or cup) at `path` with what the player changed on a screen;
// a failure is told as WriteTellingTheFile tells it, the file named as he
// knows it (ShownEditedSeasonFile). False after a failure.
bool WriteEditedSeasonFile(CMFrontEnd& frontEnd, SeasonFile file, const std::u16string& id,
                           const std::u16string& path, const std::function<void()>& write);
