#pragma once

#include <string>
#include <vector>

// Problems found before the window exists (the migration of old user data,
// the settings reads) that the player should still hear about. Each notice is
// a language key and a detail (a path, a message) added after its text; the
// language table is not loaded yet when they are collected, so the front end
// words them when it shows the first main menu, all in one box.
struct CMStartupNotice
{
    std::u16string key;
    std::u16string detail;
};

void AddStartupNotice(const std::u16string& key, const std::u16string& detail);
// Hands over the notices collected so far and forgets them.
std::vector<CMStartupNotice> TakeStartupNotices();
