#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "core/files_monitor.h"
#include "jumpers/season/team.h"

// Every team file of one folder, loaded and kept current while the folder
// changes, so that screens can look a team up by its id (the file title).
// A broken file still has an entry, with the members read before the fault.
//
// Files whose ids differ only in letter case ("nor" beside "NOR") are one
// team: the season knows a team by its name, the upper-cased id, and where
// file names ignore case such files could not stand side by side. Of them
// the file first in the folder's order (CompareNaturalOrder, so "NOR" before
// "nor") is the team, whatever order they came in; the others are refused.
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

    // That id's team (exact, case-sensitive), or null; null as well for a
    // refused file.
    CMTeam* FindTeam(const std::u16string& id) const;
    // For a refused file, the id of the file that is its team; else null.
    const std::u16string* FindTeamHolder(const std::u16string& id) const;
    // Whether the file of that id (exact) could not be read whole: its entry
    // holds the members read before the fault.
    bool IsUnreadable(const std::u16string& id) const { return m_unreadable.count(id) != 0; }
    // Every file's entry, refused ones included.
    uint32_t GetCount() const { return static_cast<uint32_t>(m_teams.size()); }
    const std::map<std::u16string, CMCountedPtr<CMTeam>>& GetTeams() const { return m_teams; }

    void Reset() override;
    bool RemoveFile(const std::u16string& name) override;
    void AddFile(const std::u16string& name) override;

private:
    struct NaturalOrder
    {
        bool operator()(const std::u16string& a, const std::u16string& b) const
        {
            return CompareNaturalOrder(a, b);
        }
    };

    std::map<std::u16string, CMCountedPtr<CMTeam>> m_teams;
    // Team name -> the ids of its files, the team's own first.
    std::map<std::u16string, std::set<std::u16string, NaturalOrder>> m_idsOfName;
    std::set<std::u16string> m_unreadable;
    bool m_superTeams;
};
