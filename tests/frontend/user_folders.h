/*
 * Gives the tests one shared list of folder paths, built on the first call and handed out by
 * reference afterwards. The paths are relative, start at Hovarin and use backslashes, so a caller
 * has to put its own root before them and convert the separators where the platform needs it. The
 * function only names the folders; it neither creates them nor checks that they exist.
 */
#pragma once

#include <vector>

namespace fetest
{

// The user folders the front end lists and watches, and the ones its
// neighbours write to.
inline const std::vector<const char16_t*>& UserFolders()
{
    // Each parent stands before its subfolders, for example Start Lists before Start
    // Lists\Individual, so a caller can create the folders one level at a time by going through
    // the list in order. Keep this when adding an entry. The elements point at string literals,
    // which live as long as the program, so nobody has to free them.
    static const std::vector<const char16_t*> folders = {u"Hovarin",
                                                         u"Hovarin\\Runtime",
                                                         u"Hovarin\\Runtime\\Ski Jumpers",
                                                         u"Hovarin\\Runtime\\Teams",
                                                         u"Hovarin\\Runtime\\Super Teams",
                                                         u"Hovarin\\Runtime\\Cups",
                                                         u"Hovarin\\Ski Jumpers",
                                                         u"Hovarin\\Teams",
                                                         u"Hovarin\\Super Teams",
                                                         u"Hovarin\\Players",
                                                         u"Hovarin\\Replays",
                                                         u"Hovarin\\Hill Records",
                                                         u"Hovarin\\Hill Records\\Custom",
                                                         u"Hovarin\\Start Lists",
                                                         u"Hovarin\\Start Lists\\Individual",
                                                         u"Hovarin\\Start Lists\\Team",
                                                         u"Hovarin\\Start Lists\\Super Team",
                                                         u"Hovarin\\Cups",
                                                         u"Hovarin\\Save Game",
                                                         u"Hovarin\\Offline Game",
                                                         u"Hovarin\\Calendars",
                                                         u"Hovarin\\Practice",
                                                         u"Hovarin\\Settings",
                                                         u"Hovarin\\Outfits",
                                                         u"Hovarin\\Custom Hills",
                                                         u"Hovarin\\Custom Hills AI",
                                                         u"Hovarin\\Custom Outfits",
                                                         u"Hovarin\\Custom Leader Bibs",
                                                         u"Hovarin\\Custom Outfits\\Helmets",
                                                         u"Hovarin\\Custom Outfits\\Goggles",
                                                         u"Hovarin\\Custom Outfits\\Collars",
                                                         u"Hovarin\\Custom Outfits\\Gloves",
                                                         u"Hovarin\\Custom Outfits\\Suits",
                                                         u"Hovarin\\Custom Outfits\\Boots",
                                                         u"Hovarin\\Custom Outfits\\Bindings",
                                                         u"Hovarin\\Custom Outfits\\Skis",
                                                         u"Hovarin\\Custom Outfits\\Faces",
                                                         u"Hovarin\\Custom Outfits\\Bibs"};
    // The reference stays valid after the call because the vector is static, and since the
    // function is inline, all source files that include this header share the same one.
    return folders;
}

} // namespace fetest
