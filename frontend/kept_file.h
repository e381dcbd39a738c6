#pragma once

#include <string>

class CMLanguageTable;

// A file a screen reads that could not be read, as it stands right after the
// failure: damaged (a file that opened, whose content is of no use), a
// folder or something else that is not a file (a pipe, a device) in its
// place, or a file the game may not read (its permissions, or those of a
// folder on its way).
enum class UnreadFault
{
    kDamaged,
    kFolder,
    kNotAFile,
    kNoAccess
};

UnreadFault FindUnreadFault(const std::u16string& path);

// A few words on why a list's entry cannot be opened, for its row beside its
// name ("damaged file", "a folder in its place").
std::u16string DescribeUnreadCause(const CMLanguageTable& texts, UnreadFault fault);

// What the player reads of the file at `path` that could not be read,
// `shown` as he knows it (ShownUserFile, ShownSeasonFile): what stands in the
// way and how to go on. Nothing is moved.
std::u16string DescribeUnreadFile(const CMLanguageTable& texts, const std::u16string& shown,
                                  const std::u16string& path);

// A damaged file is moved out of the way before anything is written to its
// path, so that nothing the player had is overwritten: renamed to the first
// free "name-n.ext". Returns the new path; the rename's own errors pass on.
std::u16string KeepDamagedFile(const std::u16string& path);

// What came of a file that could not be read before a screen that writes its
// path took its place.
struct CMUnreadFile
{
    // The damaged file was moved aside: nothing stands at its path now. When
    // false, what stands there was left as it is, and the screen must not
    // write over it.
    bool kept = false;
    // What the player reads.
    std::u16string message;
};

// A damaged file is kept aside (KeepDamagedFile) and told with the name it
// now has. A folder or anything else that is no file, a file the game may
// not read, and a damaged file that could not be moved are no files to move
// aside: they are left where they are and told as what they are.
CMUnreadFile KeepUnreadFile(const CMLanguageTable& texts, const std::u16string& shown, const std::u16string& path);

// What the player reads when his change to the file at `path`, `shown` as he
// knows it, is not written because what stands there could not be read and
// is left there (KeepUnreadFile): something that is no file as the write in
// its place would be told (DescribeUnwrittenFile), a file as one the game
// leaves as it is. `alsoRewritten`: the change also reached other files,
// none of which is written without this one.
std::u16string DescribeLeftFile(const CMLanguageTable& texts, const std::u16string& shown, const std::u16string& path,
                                bool alsoRewritten = false);
