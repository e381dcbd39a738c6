#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "competition/screens/typed_start_list_screen.h"
#include "core/counted_ptr.h"
#include "frontend/screen_id.h"
#include "jumpers/season/team.h"

class CMLabel;
class CMSelectionDialog;
class CMTeamDatabase;
class CMTeamEditorScreen;
class CMTeamPoolRow;
class CMTeamRow;
class CMTeamStartList;

// The team and super team selections: which teams take part in the
// season's team competitions and in which order ("Team Start List.xml" or
// "Super Team Start List.xml" of the season folder). The pool of teams not
// taking part stands on the left, sorted and filtered; the start list on the
// right, reordered by dragging. A team's name opens the team editor; NEW
// TEAM offers the nations without a team. Named start lists are loaded and
// saved from "Hovarin\Start Lists\Team" or "...\Super Team".
class CMTeamSelectionScreen : public CMTypedStartListScreen<CMTeamPoolRow, CMTeamRow, CMTeamStartList>
{
public:
    // The nations offered for new teams, in the order offered.
    static const std::vector<std::u16string>& GetNationCodes();

    CMTeamSelectionScreen(CMFrontEnd* frontEnd, bool superTeam);
    ~CMTeamSelectionScreen() override;

    bool IsSuperTeam() const { return m_superTeam; }
    uint32_t GetMemberCount() const { return CMTeam::MemberCount(m_superTeam); }
    const char16_t* GetStartListFileName() const override;
    ScreenId GetEditorScreenId() const
    {
        return m_superTeam ? ScreenId::SuperTeamEditor : ScreenId::TeamEditor;
    }

    void OnListChanged(CMFileList& list) override;
    // Tells the refused team files afresh (RebuildPool).
    void OnPushed() override;

    // The start list files name teams by their file names (what the season
    // loads), the screen by the decoded names.
    std::u16string GetStartListTeamId(uint32_t index) const;
    // True when the team's member is a ski jumper with a file; `playerId` is
    // then the player controlling him, empty for none.
    bool GetMemberPlayer(const std::u16string& teamId, uint32_t member, std::u16string& playerId) const;
    // The pool in its sorted order, shown or not.
    std::vector<std::u16string> GetPoolIds() const;

    void OnTeamNameClick(int32_t index);
    void OnStartListNameClick(int32_t index);
    void OnNewTeamClick(int32_t);
    void OnNationChosen(bool cancelled);

    CMSelectionDialog* GetNationDialog() const { return m_nationDialog.Get(); }

private:
    CMFileList* TeamFiles() const;
    CMTeamDatabase* TeamCatalogue() const;
    CMTeamEditorScreen* Editor() const;
    std::u16string DisplayName(const std::u16string& teamId) const;
    // The name of a team's file in the folder of teams.
    std::u16string FileOf(const std::u16string& teamId) const;
    template <typename Entry> void RefreshColours(Entry& entry, const std::u16string& teamId) const;
    // The pool's row of a team id.
    CMCountedPtr<CMTeamPoolRow> MakePoolRow(const std::u16string& teamId) const;
    // The start list's row of a team id, at the start list's end, its cells
    // as yet uncoloured.
    CMCountedPtr<CMTeamRow> MakeStartRow(const std::u16string& teamId) const;
    void AddTeamById(const std::u16string& teamId);
    // Why the team's file cannot be read, as its row tells it, read as the
    // editor reads it; empty when it reads, or when no entry stands at its
    // place (a missing team).
    std::u16string UnreadCause(const std::u16string& teamId) const;
    // The cause on the rows of the team, in the pool and the start list.
    void ShowUnreadCause(const std::u16string& teamId, const std::u16string& cause);
    void OpenEditor(const std::u16string& teamId);

    // Every team to the pool. Of files whose ids differ only in letter case
    // the first in the list's order is the team (as in the catalogue, which
    // refuses the others); the refused ones are told.
    void RebuildPool() override;
    // Tells the player of the refused files (file, the file that is its
    // team) that were not refused at the last telling.
    // Tells the running season's team files that cannot be read, each once
    // a visit.
    void TellUnreadableTeams();
    void TellRefusedFiles(const std::vector<std::pair<std::u16string, std::u16string>>& refused);
    void LayOutPool() override;
    void ShowPlayers() override { RebuildPool(); }
    CMFileList* WatchedTeamFiles() const override { return TeamFiles(); }
    void RefreshStartListFiles() const override;
    CMCountedPtr<CMTeamRow> MakeStartRow(const CMTeamPoolRow& from) const override;
    CMCountedPtr<CMTeamPoolRow> MakePoolRow(const CMTeamRow& from) const override;
    void AddListed(const CMStringList& list) override;
    void FillStartList(CMStringList& list) const override;

    CMCountedPtr<CMSelectionDialog> m_nationDialog;
    bool m_superTeam;
    // Team id -> file name, of the folder of teams as last read.
    std::map<std::u16string, std::u16string> m_files;
    // Team id -> file name, of start-list teams whose file is gone.
    std::map<std::u16string, std::u16string> m_goneFiles;
    // The refused files told since the screen was pushed.
    std::set<std::u16string> m_toldRefused;
    std::set<std::u16string> m_toldUnreadable;
};
