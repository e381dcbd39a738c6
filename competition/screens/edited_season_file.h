#pragma once

#include <functional>
#include <string>

#include "competition/season_file_error.h"

class CMFileChanges;
class CMFrontEnd;
class CMLanguageTable;

// The season file `file` (with `id` for a ski jumper, team or cup) at `path`
// as the player knows it: in a running season by what it is ("the calendar
// of the running season"), in the set-up and his own folders by its path
// below his documents folder.
std::u16string ShownEditedSeasonFile(CMFrontEnd& frontEnd, SeasonFile file, const std::u16string& id,
                                     const std::u16string& path);

// Any file a change of the player's writes, as he knows it: one of the
// running season's by what it is ("the standings of the running season"),
// any other by its path below his documents folder.
std::u16string ShownChangedFile(const CMLanguageTable& texts, const std::u16string& path);

// Runs `write`, which writes the season file `file` (with `id` for a ski
// jumper, team or cup) at `path` with what the player changed on a screen;
// a failure is told as WriteTellingTheFile tells it, the file named as he
// knows it (ShownEditedSeasonFile). False after a failure.
bool WriteEditedSeasonFile(CMFrontEnd& frontEnd, SeasonFile file, const std::u16string& id,
                           const std::u16string& path, const std::function<void()>& write);

// Makes `changes`, the files one change the player made on a screen
// writes, whole or not at all (CMFileChanges::Commit); `path` is the file
// he edited, `file` and `id` what it is. A file that could not be written is
// told as WriteEditedSeasonFile tells it, named as he knows it: the one he
// edited as that, any other as a file his change also rewrites. False after
// a failure, with every file as it was.
bool CommitEditedSeasonFiles(CMFrontEnd& frontEnd, CMFileChanges& changes, SeasonFile file,
                             const std::u16string& id, const std::u16string& path);
