#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "competition/screens/list_screens.h"
#include "competition/screens/row_drag.h"
#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "core/search_filter.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/menu_screen.h"
#include "gui/scroll_bars.h"
#include "jumpers/player_map.h"

class CMFileNameDialog;
class CMFileWatcher;
class CMFrontEnd;
class CMLabel;
class CMNameListDialog;
class CMStringList;
class CMTextButton;

// The frame the season's start-list screens (ski jumpers, teams, super
// teams) share, so that they look and answer alike: a filtered pool on the
// left, the start list on the right in start order (reordered by dragging),
// named start lists loaded and saved through dialogs. The rule it keeps: the
// season's own start list is read on push and written on pop; a damaged one
// is set aside and told before the pop writes over it, and a damaged named
// list leaves the start list as it is.
class CMStartListScreen : public CMMenuScreen, public CMFileListListener
{
public:
    ~CMStartListScreen() override;

    // The season's own start list, in the season folder.
    virtual const char16_t* GetStartListFileName() const = 0;

    void OnPushed() override;
    void OnPopped(int32_t argument) override;

    // The pool, then the file's rows in its order (unknown and repeated ids
    // dropped). A missing file is an empty list; other reading errors pass
    // on with the start list empty.
    void LoadStartList(const std::u16string& path);
    void SaveStartList(const std::u16string& path) const;

    void OnLoadClicked(int32_t);
    void OnSaveClicked(int32_t);
    void OnLoadChosen(bool cancelled);
    void OnSaveChosen(bool cancelled);
    void OnDeleteFromLoadDialog(bool);
    void OnDeleteFromSaveDialog(bool);
    void OnFilterChanged(int32_t);
    void OnBack(int32_t);
    void OnPlayerMapChanged(uint32_t);
    void OnStartListFileChanged(uint32_t);

    bool OnDragBegin(CMUiElement* row, CMUiElement*, float x, float y);
    bool OnDragEnd(CMUiElement* row, CMUiElement*, float x, float y);
    bool OnDragOver(CMUiElement* row, CMUiElement*, float x, float y);
    bool OnDragAccept(CMUiElement*, CMUiElement*, float, float) { return true; }

    CMEditBox* GetFilterBox() const { return m_filter.Get(); }
    CMListView* GetPoolView() const { return m_poolView.Get(); }
    CMListView* GetStartListView() const { return m_startListView.Get(); }
    CMVerticalScrollBar* GetPoolBar() const { return m_poolBar.Get(); }
    CMVerticalScrollBar* GetStartListBar() const { return m_startListBar.Get(); }
    CMLabel* GetPoolCount() const { return m_poolCount.Get(); }
    CMLabel* GetStartListCount() const { return m_startListCount.Get(); }
    const CMPlayerMap& GetPlayerMap() const { return m_playerMap; }
    CMNameListDialog* GetSaveDialog() const { return m_saveDialog.Get(); }
    CMFileNameDialog* GetLoadDialog() const { return m_loadDialog.Get(); }

protected:
    // What tells the screens apart: the language keys of the texts, where
    // LOAD and SAVE stand, and how often a drag at a list's edge scrolls it
    // (0: on every move).
    struct Look
    {
        const char16_t* title;
        const char16_t* poolCaption;
        const char16_t* startListCaption;
        const char16_t* newItem;
        const char16_t* addAll;
        const char16_t* removeAll;
        float loadSaveY;
        uint32_t scrollPace;
    };

    // Builds the widgets; the screen adds them as its children in its own
    // order and connects NEW, ADD ALL and REMOVE ALL.
    CMStartListScreen(CMFrontEnd* frontEnd, const Look& look, CMFileList* startLists);
    // For the screen's destructor, while its rows still live.
    void TearDown();

    // The season's start list on push; a damaged one is told and kept aside.
    void LoadSeasonStartList();
    void UpdateCounts();
    void Register(bool on);
    // The pool rows that match the filter text, in order.
    template <typename Row>
    void ShowMatchingPool(const std::vector<CMCountedPtr<Row>>& pool, bool keepPosition)
    {
        const CMSearchFilter filter(m_filter->GetText());
        m_poolView->RemoveAllChildren();
        if (!keepPosition)
            m_poolBar->ScrollToTop();
        const uint32_t shown = PlaceMatchingRows(
            *m_poolView, pool, kRowStep, [&filter](const Row& row) { return row.MatchesFilter(filter); },
            [](const Row&) {});
        m_poolBar->SetItemCount(shown);
        UpdateCounts();
    }
    // Sets a row at its place in its list and points its two buttons at
    // `onMain` and `onAction` with its index, in place of earlier handlers
    // (the indexes change as rows come and go).
    static void PlaceRow(CMUiElement& row, size_t index, CMUiElement& main, CMUiElement& action,
                         const CMEventMethod& onMain, const CMEventMethod& onAction);
    // Both lists' bars, rows and counts after rows came or went.
    void RefreshLists();
    // What a row's add and remove buttons (with the row's index; a negative
    // one does nothing, one past the list only shows the lists anew), ADD ALL
    // and REMOVE ALL do besides scrolling; the lists are shown anew. AddRow
    // is false for a negative index.
    bool AddRow(int32_t poolIndex);
    void RemoveRow(int32_t index);
    void AddAllRows();
    void RemoveAllRows();

    // The folder of named start lists of the screen's kind.
    CMFileList* StartListFiles() const { return m_startListFiles; }
    virtual void RefreshStartListFiles() const = 0;
    // A list of the file's kind.
    virtual std::unique_ptr<CMStringList> NewStartList() const = 0;
    virtual size_t GetStartListSize() const = 0;
    virtual size_t GetPoolSize() const = 0;
    virtual CMUiElement* GetStartListRow(size_t index) const = 0;
    virtual void ClearStartList() = 0;
    // The pool's row at `poolIndex` joins the end of the start list.
    virtual void AddToStartList(size_t poolIndex) = 0;
    // The start list's row at `index` goes back to the pool.
    virtual void RemoveFromStartList(size_t index) = 0;
    virtual void RebuildPool() = 0;
    virtual void LayOutPool() = 0;
    virtual void LayOutStartList() = 0;
    virtual void ApplyFilter(bool keepPosition) = 0;
    // The list's ids that find a pool row join the start list.
    virtual void AddListed(const CMStringList& list) = 0;
    virtual void FillStartList(CMStringList& list) const = 0;
    virtual void MoveStartListRow(CMUiElement* dragged, uint32_t slot) = 0;
    // After the season's player map was read again.
    virtual void ShowPlayers() = 0;
    // A folder of teams heard besides the ski jumpers and players.
    virtual CMFileList* WatchedTeamFiles() const { return nullptr; }

    CMFrontEnd* m_owner;
    CMFileList* m_startListFiles;
    CMCountedPtr<CMLabel> m_poolCaption;
    CMCountedPtr<CMLabel> m_poolCount;
    CMCountedPtr<CMLabel> m_startListCaption;
    CMCountedPtr<CMLabel> m_startListCount;
    CMCountedPtr<CMVerticalScrollBar> m_poolBar;
    CMCountedPtr<CMListView> m_poolView;
    CMCountedPtr<CMVerticalScrollBar> m_startListBar;
    CMCountedPtr<CMListView> m_startListView;
    CMCountedPtr<CMTextButton> m_load;
    CMCountedPtr<CMTextButton> m_save;
    CMCountedPtr<CMTextButton> m_addAll;
    CMCountedPtr<CMTextButton> m_removeAll;
    CMCountedPtr<CMTextButton> m_new;
    CMCountedPtr<CMTextButton> m_back;
    CMCountedPtr<CMEditBox> m_filter;
    CMCountedPtr<CMNameListDialog> m_saveDialog;
    CMCountedPtr<CMFileNameDialog> m_loadDialog;
    CMPlayerMap m_playerMap;

private:
    uint32_t SlotAt(float relativeY) const;
    void OpenDialog(CMUiElement& dialog);

    uint32_t m_scrollPace;
    bool m_autoScroll = false;
    uint32_t m_lastScrollTime = 0;
    bool m_registered = false;
    // What this screen listens to while pushed (the mode may change).
    CMFileList* m_teamList = nullptr;
    CMFileList* m_skiJumperList = nullptr;
    CMFileList* m_playerList = nullptr;
    CMFileWatcher* m_watcher = nullptr;
};

// The start-list screen over its two kinds of rows, the pool's and the
// start list's, kept in their lists' order, and the kind of its start-list
// files. Counting, clearing, filtering and reordering are the same for every
// kind of row.
template <typename PoolRow, typename StartRow, typename StartListFile>
class CMStartListScreenOf : public CMStartListScreen
{
public:
    const std::vector<CMCountedPtr<PoolRow>>& GetPoolRows() const { return m_pool; }
    const std::vector<CMCountedPtr<StartRow>>& GetStartListRows() const { return m_startList; }
    // The start list's ids in order: the keys of its rows' main buttons.
    std::vector<std::u16string> GetStartListIds() const
    {
        std::vector<std::u16string> ids;
        for (const auto& row : m_startList)
            ids.push_back(row->GetMainButton()->GetKey());
        return ids;
    }

protected:
    // What the clicks on a row's two buttons call, with the row's index.
    struct RowClicks
    {
        CMEventMethod poolName;
        CMEventMethod poolAdd;
        CMEventMethod startListName;
        CMEventMethod startListRemove;
    };

    CMStartListScreenOf(CMFrontEnd* frontEnd, const Look& look, CMFileList* startLists,
                        const RowClicks& clicks)
        : CMStartListScreen(frontEnd, look, startLists), m_clicks(clicks)
    {
    }

    std::unique_ptr<CMStringList> NewStartList() const override { return std::make_unique<StartListFile>(); }
    size_t GetStartListSize() const override { return m_startList.size(); }
    size_t GetPoolSize() const override { return m_pool.size(); }
    CMUiElement* GetStartListRow(size_t index) const override { return m_startList[index].Get(); }
    void ClearStartList() override
    {
        m_startListView->RemoveAllChildren();
        m_startList.clear();
    }
    void ApplyFilter(bool keepPosition) override { ShowMatchingPool(m_pool, keepPosition); }
    void MoveStartListRow(CMUiElement* dragged, uint32_t slot) override
    {
        MoveDraggedRow(m_startList, dragged, slot);
        LayOutStartList();
    }
    void LayOutStartList() override
    {
        for (size_t i = 0; i < m_startList.size(); ++i)
        {
            StartRow& row = *m_startList[i];
            PlaceRow(row, i, *row.GetMainButton(), *row.GetActionButton(), m_clicks.startListName,
                     m_clicks.startListRemove);
        }
    }

    // Sets the pool's row at `index` at its place, its buttons `name` and
    // `add` answering with the index.
    void PlacePoolRow(size_t index, CMUiElement& name, CMUiElement& add)
    {
        PlaceRow(*m_pool[index], index, name, add, m_clicks.poolName, m_clicks.poolAdd);
    }
    // `row` ends the start list, draggable and answering clicks at once, in
    // place of the pool's row at `poolIndex`.
    void MoveToStartList(size_t poolIndex, const CMCountedPtr<StartRow>& row)
    {
        row->SetDragBeginHandler(this, &CMStartListScreen::OnDragBegin);
        row->SetDragEndHandler(this, &CMStartListScreen::OnDragEnd);
        const auto slot = static_cast<int32_t>(m_startList.size());
        row->GetMainButton()->Connect(CMUiEvent::kClick, m_clicks.startListName, slot);
        row->GetActionButton()->Connect(CMUiEvent::kClick, m_clicks.startListRemove, slot);
        m_startList.push_back(row);
        m_startListView->AddChild(row.Get());
        m_poolView->RemoveChild(m_pool[poolIndex].Get());
        m_pool.erase(m_pool.begin() + static_cast<std::ptrdiff_t>(poolIndex));
    }
    // `row` joins the pool in place of the start list's row at `index`.
    void MoveToPool(size_t index, const CMCountedPtr<PoolRow>& row)
    {
        m_pool.push_back(row);
        m_poolView->AddChild(row.Get());
        m_startListView->RemoveChild(m_startList[index].Get());
        m_startList.erase(m_startList.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Drops the start-list rows whose file is gone (`isGone(row)`).
    template <typename IsGone> void RemoveGoneFromStartList(IsGone isGone)
    {
        for (size_t i = m_startList.size(); i-- > 0;)
        {
            if (isGone(*m_startList[i]))
            {
                m_startListView->RemoveChild(m_startList[i].Get());
                m_startList.erase(m_startList.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        m_startListBar->SetItemCount(static_cast<uint32_t>(m_startList.size()));
        LayOutStartList();
    }

    std::vector<CMCountedPtr<PoolRow>> m_pool;
    std::vector<CMCountedPtr<StartRow>> m_startList;

private:
    RowClicks m_clicks;
};
