#pragma once

#include <string>

class CMFrontEnd;

// A stored ski jumper as the lists offer him, by his key in the front end's
// ski jumper list (the running season's copies in runtime mode).

// His file at `path` as the player knows it: in a running season by who he
// is ("the ski jumper X of the running season"), else by its path below the
// documents folder.
std::u16string ShownSkiJumperFile(CMFrontEnd& frontEnd, const std::u16string& key,
                                  const std::u16string& path);

// Why his file cannot be opened, in a few words for his row
// (DescribeUnreadCause), read as the editor reads it; empty when it reads, and
// when nothing stands at its path (a jumper that is away is no unread one).
std::u16string FindSkiJumperUnreadCause(CMFrontEnd& frontEnd, const std::u16string& key);

// Opens him in the ski jumper editor and pushes it. A file that cannot be
// read is told instead, named as ShownSkiJumperFile names it: nothing is
// pushed, and nothing on disk changes. False then.
bool EditListedSkiJumper(CMFrontEnd& frontEnd, const std::u16string& key);
