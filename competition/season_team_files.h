#pragma once

#include <map>
#include <string>

// The running season's team or super team files, one team per team name
// (the upper-cased id, CMTeam::MakeDisplayName): of files whose names differ
// only in letter case ("nor" beside "NOR") the first in the folder's order
// is the team, as in the team catalogue the screens show, and the others
// are never played.
class CMSeasonTeamFiles
{
public:
    // Lists the Runtime folder's "Teams" or "Super Teams".
    explicit CMSeasonTeamFiles(bool superTeams);

    // The file title of the team a start list's id names, whatever its case;
    // empty when the season has no file of that team.
    std::u16string Find(const std::u16string& id) const;

private:
    std::map<std::u16string, std::u16string> m_fileOfName;
};
