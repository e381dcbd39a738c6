#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "gui/menu_screen.h"
#include "jumpers/player_map.h"

class CMEditBox;
class CMFileWatcher;
class CMFlagListButton;
class CMFrontEnd;
class CMHorizontalScrollBar;
class CMListView;
class CMTextButton;

// The ski jumpers of the current folder (the season's copy in
// runtime mode) with a word filter; those a player controls in 0xCCFFFF.
// Opens the ski jumper editor for a jumper or a new one.
class CMSkiJumperListScreen : public CMMenuScreen, public CMFileListListener
{
public:
    static constexpr uint32_t kPlayerColour = 0xCCFFFFu;
    static constexpr uint32_t kComputerColour = 0xFFFF77u;

    explicit CMSkiJumperListScreen(CMFrontEnd* frontEnd);
    ~CMSkiJumperListScreen() override;

    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    void OnListChanged(CMFileList& list) override;
    // The file watcher's call for "Player Map.xml".
    void OnPlayerMapChanged(uint32_t unused = 0);
    void RebuildList();
    // keep 0 scrolls to the first column.
    void ApplyFilter(int32_t keep);
    void UpdateColours();
    // Opens the jumper in the editor; a file that cannot be read is told by
    // the file as the player knows it, shown on its entry, and the editor is
    // not shown.
    void OnEntryClicked(int32_t index);
    void OnNewJumper(int32_t unused = 0);
    void OnBack(int32_t unused);

    size_t GetEntryCount() const { return m_entries.size(); }
    CMFlagListButton* GetEntry(size_t index) const { return m_entries[index].Get(); }
    CMListView* GetListView() const { return m_listView.Get(); }
    CMHorizontalScrollBar* GetScrollBar() const { return m_scrollBar.Get(); }
    CMEditBox* GetFilterBox() const { return m_filter.Get(); }
    const CMPlayerMap& GetPlayerMap() const { return m_map; }

private:
    // Reads the map and drops entries of players and jumpers that are gone;
    // a damaged map is an empty one, reported once per file state.
    void LoadPlayerMap();
    uint32_t ColourOf(size_t index) const;
    // Shows on the entry at `index` why its file cannot be read (`cause`),
    // or, empty, the name alone.
    void ShowUnread(size_t index, const std::u16string& cause);

    CMFrontEnd* m_owner;
    std::vector<CMCountedPtr<CMFlagListButton>> m_entries;
    // Why each entry's file cannot be read, empty for one that reads.
    std::vector<std::u16string> m_unreadCauses;
    CMCountedPtr<CMHorizontalScrollBar> m_scrollBar;
    CMCountedPtr<CMListView> m_listView;
    CMCountedPtr<CMTextButton> m_newButton;
    CMCountedPtr<CMTextButton> m_back;
    CMCountedPtr<CMEditBox> m_filter;
    CMPlayerMap m_map;
    // The lists listened to while shown (runtime mode may change the front
    // end's answer in between).
    CMFileList* m_jumperList = nullptr;
    CMFileList* m_playerList = nullptr;
    CMFileWatcher* m_watcher = nullptr;
    bool m_mapReported = false;
};
