/*
 * Reads one season folder's xml list once, at construction, into a map keyed by display name; a
 * lookup puts its id through the same conversion, so both sides must keep using it.
 */
#include "competition/season_team_files.h"

#include "competition/season_state.h"
#include "core/file_list.h"
#include "jumpers/season/team.h"

CMSeasonTeamFiles::CMSeasonTeamFiles(bool superTeams)
{
    // The list is local, so files that appear later stay unknown.
    const CMFileList files(CMSeasonState::GetRuntimeFolder() + (superTeams ? u"Super Teams\\" : u"Teams\\"),
                           u"xml", true, false);
    // The list comes in its natural order: the first of a name stays.
    for (uint32_t i = 0; i < files.GetCount(); ++i)
        m_fileOfName.emplace(CMTeam::MakeDisplayName(files.GetName(i)), files.GetName(i));
}

std::u16string CMSeasonTeamFiles::Find(const std::u16string& id) const
{
    const auto found = m_fileOfName.find(CMTeam::MakeDisplayName(id));
    return found != m_fileOfName.end() ? found->second : std::u16string();
}
