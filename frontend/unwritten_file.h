#pragma once

#include <functional>
#include <string>

class CMFrontEnd;
class CMLanguageTable;

// The screens that edit the player's files write what he changed on them when
// he leaves them. A write that fails is told in his words: the file as he
// knows it, what stood in the way, that his changes to it are not kept, and
// how to go on; never by the machine's path or the system's own words.

// A file of the player's own folders as he knows it: its path below the
// documents folder, quoted ("Hovarin/Teams/NOR.xml").
std::u16string ShownUserFile(const std::u16string& path);

// A file of the running season as he knows it, from the words for what it is
// ("the calendar", "team Norway (NOR)"): "the calendar of the running season".
std::u16string ShownSeasonFile(const CMLanguageTable& texts, const std::u16string& what);

// What the player reads when the file at `path`, `shown` as he knows it,
// could not be written: what stands there now (a folder, something that is
// not a file, else a file or folder the game may not write, or a full disk),
// and the way on. With `alsoRewritten` it is not the file he changed but one
// his change rewrites too, and the change was made whole or not at all.
std::u16string DescribeUnwrittenFile(const CMLanguageTable& texts, const std::u16string& shown,
                                     const std::u16string& path, bool alsoRewritten = false);

// Runs `write`, which writes the file at `path`, `shown` as the player knows
// it; an error it throws is queued on `frontEnd` as DescribeUnwrittenFile
// tells it. False after an error.
bool WriteTellingTheFile(CMFrontEnd& frontEnd, const std::u16string& shown, const std::u16string& path,
                         const std::function<void()>& write);

// Deletes the file at `path`, `shown` as the player knows it; a failure is
// queued on `frontEnd` in his words. False after a failure.
bool DeleteTellingTheFile(CMFrontEnd& frontEnd, const std::u16string& shown, const std::u16string& path);
