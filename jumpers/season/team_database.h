#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/counted_ptr.h"
#include "core/files_monitor.h"
#include "jumpers/season/team.h"

// Every team file of one folder, loaded and kept current while the folder
// changes, so that screens can look a team up by its id (the file title).
// A broken file still has an entry, with the members read before the fault.
class CMTeamDatabase : public CMFilesMonitor
{
public:
    enum Kind : uint32_t
    {
        kTeams = 0,
        kSuperTeams = 1,
    };

    // `folder` ends with "\"; the extension comes without its dot.
    CMTeamDatabase(uint32_t kind, const std::u16string& folder, const std::u16string& extension);
    ~CMTeamDatabase() override;

    // That id's team (exact, case-sensitive), or null.
    CMTeam* FindTeam(const std::u16string& id) const;
    uint32_t GetCount() const { return static_cast<uint32_t>(m_teams.size()); }
    const std::map<std::u16string, CMCountedPtr<CMTeam>>& GetTeams() const { return m_teams; }

    void Reset() override;
    bool RemoveFile(const std::u16string& name) override;
    void AddFile(const std::u16string& name) override;

private:
    std::map<std::u16string, CMCountedPtr<CMTeam>> m_teams;
    bool m_superTeams;
};
