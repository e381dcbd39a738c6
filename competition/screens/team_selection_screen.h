#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "gui/menu_screen.h"
#include "jumpers/player_map.h"

class CMEditBox;
class CMFileNameDialog;
class CMFileWatcher;
class CMFrontEnd;
class CMLabel;
class CMListView;
class CMNameListDialog;
class CMSelectionDialog;
class CMTeamDatabase;
class CMTeamEditorScreen;
class CMTeamMemberList;
class CMTeamRow;
class CMTextButton;
class CMVerticalScrollBar;

// Screens 10 (teams) and 11 (super teams): which teams take part in the
// season's team competitions and in which order ("Team Start List.xml" or
// "Super Team Start List.xml" of the season folder). The pool of teams not
// taking part stands on the left, sorted and filtered; the start list on the
// right, reordered by dragging. A team's name opens the team editor; NEW
// TEAM offers the nations without a team. Named start lists are loaded and
// saved from "Hovarin\Start Lists\Team" or "...\Super Team".
class CMTeamSelectionScreen : public CMMenuScreen, public CMFileListListener
{
public:
    // The nations offered for new teams, in the order offered.
    static const std::vector<std::u16string>& GetNationCodes();

    CMTeamSelectionScreen(CMFrontEnd* frontEnd, bool superTeam);
    ~CMTeamSelectionScreen() override;

    bool IsSuperTeam() const { return m_superTeam; }
    uint32_t GetMemberCount() const { return m_superTeam ? 2u : 4u; }
    const char16_t* GetStartListFileName() const;
    uint32_t GetEditorScreenId() const { return m_superTeam ? 13u : 12u; }

    void OnPushed() override;
    void OnPopped(int32_t argument) override;
    void OnListChanged(CMFileList& list) override;

    // Every team to the pool, then the file's teams in its order (unknown and
    // repeated ids dropped). A missing file is an empty list; other reading
    // errors pass on with the start list empty. The files name teams by
    // their file names (what the season loads), the screen by the decoded
    // names.
    void LoadStartList(const std::u16string& path);
    void SaveStartList(const std::u16string& path) const;
    std::u16string GetStartListTeamId(uint32_t index) const;
    // True when the team's member is a ski jumper with a file; `playerId` is
    // then the player controlling him, empty for none.
    bool GetMemberPlayer(const std::u16string& teamId, uint32_t member, std::u16string& playerId) const;
    std::vector<std::u16string> GetStartListIds() const;
    // The pool in its sorted order, shown or not.
    std::vector<std::u16string> GetPoolIds() const;

    void OnTeamAddClick(int32_t index);
    void OnTeamRemoveClick(int32_t index);
    void OnTeamNameClick(int32_t index);
    void OnStartListNameClick(int32_t index);
    void AddAllTeams(int32_t);
    void RemoveAllTeams(int32_t);
    void OnNewTeamClick(int32_t);
    void OnNationChosen(bool cancelled);
    void OpenLoadDialog(int32_t);
    void OpenSaveDialog(int32_t);
    void OnLoadDialogResult(bool cancelled);
    void OnSaveDialogResult(bool cancelled);
    void OnLoadDialogDelete(bool);
    void OnSaveDialogDelete(bool);
    void OnFilterChanged(int32_t);
    void OnBack(int32_t);
    void OnStartListFileChanged(uint32_t);
    void OnPlayerMapFileChanged(uint32_t);

    bool OnStartListDragBegin(CMUiElement* entry, CMUiElement*, float x, float y);
    bool OnStartListDragOver(CMUiElement* entry, CMUiElement*, float x, float y);
    bool OnStartListDragEnd(CMUiElement* entry, CMUiElement*, float x, float y);
    bool OnDragAccept(CMUiElement*, CMUiElement*, float, float) { return true; }

    CMListView* GetPoolView() const { return m_poolView.Get(); }
    CMListView* GetStartListView() const { return m_startListView.Get(); }
    CMVerticalScrollBar* GetPoolBar() const { return m_poolBar.Get(); }
    CMVerticalScrollBar* GetStartListBar() const { return m_startListBar.Get(); }
    CMLabel* GetPoolCount() const { return m_poolCount.Get(); }
    CMLabel* GetStartListCount() const { return m_startListCount.Get(); }
    CMEditBox* GetFilterBox() const { return m_filter.Get(); }
    const std::vector<CMCountedPtr<CMTeamMemberList>>& GetPoolEntries() const { return m_pool; }
    const std::vector<CMCountedPtr<CMTeamRow>>& GetStartListEntries() const { return m_startList; }
    CMSelectionDialog* GetNationDialog() const { return m_nationDialog.Get(); }
    CMNameListDialog* GetSaveDialog() const { return m_saveDialog.Get(); }
    CMFileNameDialog* GetLoadDialog() const { return m_loadDialog.Get(); }
    const CMPlayerMap& GetPlayerMap() const { return m_playerMap; }

private:
    CMFileList* TeamFiles() const;
    CMTeamDatabase* TeamCatalogue() const;
    CMFileList* StartListFiles() const;
    void RefreshStartListFiles() const;
    CMTeamEditorScreen* Editor() const;
    std::u16string SeasonStartListPath() const;
    std::u16string DisplayName(const std::u16string& teamId) const;
    // The name of a team's file in the folder of teams.
    std::u16string FileOf(const std::u16string& teamId) const;
    template <typename Entry> void RefreshColours(Entry& entry, const std::u16string& teamId) const;
    CMCountedPtr<CMTeamMemberList> MakePoolEntry(const std::u16string& teamId) const;
    void RebuildTeamList();
    void RemoveMissingStartListTeams();
    void LayOutTeams();
    void LayOutStartList();
    void UpdateCounts();
    void ApplyFilter(bool keepPosition);
    void RefreshLists();
    void AddTeamToStartList(size_t index);
    void RemoveTeamFromStartList(size_t index);
    void AddTeamById(const std::u16string& teamId);
    void ClearStartList();
    void OpenEditor(const std::u16string& teamId);
    // The season's start list; a damaged one is told and kept aside.
    void LoadSeasonStartList();
    uint32_t SlotAt(float relativeY) const;
    void Register(bool on);

    CMFrontEnd* m_owner;
    std::vector<CMCountedPtr<CMTeamMemberList>> m_pool;
    std::vector<CMCountedPtr<CMTeamRow>> m_startList;
    CMCountedPtr<CMLabel> m_poolCaption;
    CMCountedPtr<CMLabel> m_startListCaption;
    CMCountedPtr<CMLabel> m_poolCount;
    CMCountedPtr<CMLabel> m_startListCount;
    CMCountedPtr<CMListView> m_poolView;
    CMCountedPtr<CMVerticalScrollBar> m_poolBar;
    CMCountedPtr<CMListView> m_startListView;
    CMCountedPtr<CMVerticalScrollBar> m_startListBar;
    CMCountedPtr<CMEditBox> m_filter;
    CMCountedPtr<CMTextButton> m_load;
    CMCountedPtr<CMTextButton> m_save;
    CMCountedPtr<CMTextButton> m_back;
    CMCountedPtr<CMTextButton> m_newTeam;
    CMCountedPtr<CMTextButton> m_addAll;
    CMCountedPtr<CMTextButton> m_removeAll;
    CMCountedPtr<CMSelectionDialog> m_nationDialog;
    CMCountedPtr<CMNameListDialog> m_saveDialog;
    CMCountedPtr<CMFileNameDialog> m_loadDialog;
    bool m_superTeam;
    bool m_autoScroll = false;
    uint32_t m_lastScrollTime = 0;
    CMPlayerMap m_playerMap;
    // Team id -> file name, of the folder of teams as last read.
    std::map<std::u16string, std::u16string> m_files;
    bool m_registered = false;
    // What this screen listens to while pushed (the mode may change).
    CMFileList* m_teamList = nullptr;
    CMFileList* m_skiJumperList = nullptr;
    CMFileList* m_playerList = nullptr;
    CMFileWatcher* m_watcher = nullptr;
};
