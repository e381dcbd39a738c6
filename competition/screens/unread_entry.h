#pragma once

#include <string>

#include "competition/season_file_error.h"

class CMFrontEnd;

// What the player reads when he opens a team, super team or cup of a list
// (`file` with its `id`) whose file at `path` cannot be read: in a running
// season by what it is, with the way on that keeps the season; else by its
// path below his documents folder. Either way what stands in the way of the
// read, which is left as it is.
std::u16string DescribeUnopenedEntry(CMFrontEnd& frontEnd, SeasonFile file, const std::u16string& id,
                                     const std::u16string& path);
