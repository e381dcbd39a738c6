#pragma once

#include <string>

class CMLanguageTable;

// A user file that could not be read is moved out of the way before anything
// is written to its path, so that nothing the player had is overwritten:
// renamed to the first free "name-n.ext". Returns the new path; the rename's
// own errors pass on.
std::u16string KeepDamagedFile(const std::u16string& path);
// What the player is told: the reading error, the kept-file text and the
// path the file now has.
std::u16string DescribeKeptFile(const CMLanguageTable& texts, const std::u16string& error,
                                const std::u16string& keptPath);
// The file at `path` kept aside and described; where it cannot be moved,
// the reading error with the rename's own.
std::u16string KeepAndDescribeDamagedFile(const CMLanguageTable& texts, const std::u16string& error,
                                          const std::u16string& path);
