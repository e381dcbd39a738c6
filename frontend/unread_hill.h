#pragma once

#include <string>

class CMHill;
class CMLanguageTable;

// The file of the hill `name` as the player knows it: a custom hill's below
// his documents folder, a built-in one's below the game's folder, quoted.
std::u16string ShownHillFile(const std::u16string& name, bool custom);

// Loads the hill `name` into `hill` as CMHill::Load does. A hill file that is
// there but cannot be read is thrown again as a CMExceptionFile telling the
// player why (DescribeUnreadFile), naming it as he knows it; a missing file
// or a name that names no hill file passes on as it is.
void LoadHillTellingTheFile(const CMLanguageTable& texts, CMHill& hill, const std::u16string& name,
                            bool custom, float terrainParameter, bool partial);

// Why the hill file of `name` cannot be read, in a few words for its row
// (DescribeUnreadCause), read as far as CheckHillReads reads it; empty when
// it reads, and when nothing stands at its path (a hill that is away is no
// unread one).
std::u16string FindHillUnreadCause(const CMLanguageTable& texts, const std::u16string& name, bool custom);

// Whether the hill file of `name` reads far enough to open the hill (its
// information, not its 3-D models), and `withFactors` its factors file too
// (CMCustomFactors, for a mode that plays with them); when not, `message`
// tells why. For a list that starts a mode from a row, before it leaves the
// menus.
bool CheckHillReads(const CMLanguageTable& texts, const std::u16string& name, bool custom, bool withFactors,
                    std::u16string& message);
