/*
 * Keeps three containers in step for one folder: the teams by id, the ids that share a display
 * name, and the ids whose load failed. AddFile and RemoveFile update all three, and the lookups
 * derive from them which of several like-named files counts as the team.
 */
#include "jumpers/season/team_database.h"

#include "core/exception.h"

CMTeamDatabase::CMTeamDatabase(uint32_t kind, const std::u16string& folder, const std::u16string& extension)
    : CMFilesMonitor(folder, extension), m_superTeams(kind == kSuperTeams)
{
}

CMTeamDatabase::~CMTeamDatabase()
{
    // The worker must be gone before the catalogue it feeds.
    StopThread();
}

CMTeam* CMTeamDatabase::FindTeam(const std::u16string& id) const
{
    const auto found = m_teams.find(id);
    if (found == m_teams.end() || FindTeamHolder(id) != nullptr)
        return nullptr;
    return found->second.Get();
}

const std::u16string* CMTeamDatabase::FindTeamHolder(const std::u16string& id) const
{
    const auto ids = m_idsOfName.find(CMTeam::MakeDisplayName(id));
    // With "NOR" and "nor" both present, "NOR" comes first: asking for "nor" returns "NOR", asking
    // for "NOR" returns null.
    if (ids == m_idsOfName.end() || ids->second.count(id) == 0 || *ids->second.begin() == id)
        return nullptr;
    return &*ids->second.begin();
}

void CMTeamDatabase::Reset()
{
    m_teams.clear();
    m_idsOfName.clear();
    m_unreadable.clear();
}

bool CMTeamDatabase::RemoveFile(const std::u16string& name)
{
    const auto ids = m_idsOfName.find(CMTeam::MakeDisplayName(name));
    // If the first id of several goes, the next in order becomes the team without a reload.
    if (ids != m_idsOfName.end() && ids->second.erase(name) != 0 && ids->second.empty())
        m_idsOfName.erase(ids);
    m_unreadable.erase(name);
    return m_teams.erase(name) != 0;
}

void CMTeamDatabase::AddFile(const std::u16string& name)
{
    CMCountedPtr<CMTeam> team(new CMTeam(m_superTeams));
    // Lifts the mark of an earlier failure; a load that fails again restores it.
    m_unreadable.erase(name);
    try
    {
        team->Load(GetFileList()->GetPath(name));
    }
    catch (const CMException&)
    {
        // A broken file still shows as a team with vacant places, so the
        // player sees it and can mend it.
        m_unreadable.insert(name);
    }
    m_teams[name] = team;
    m_idsOfName[CMTeam::MakeDisplayName(name)].insert(name);
}
