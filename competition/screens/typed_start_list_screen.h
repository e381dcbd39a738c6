#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "competition/screens/start_list_screen.h"
#include "core/counted_ptr.h"
#include "gui/grid_viewport.h"
#include "gui/scroll_bars.h"

// The start-list screen over its typed rows: those of the pool (PoolRow) and
// those of the start list (StartRow), each kept in its list's order, and the
// kind of its start-list files (StartListFile). It answers a row's add and
// remove buttons, ADD ALL and REMOVE ALL itself; the screen of each kind
// makes a row of one list from a row of the other, builds and sorts the pool
// and names the rows in the files. Its two kinds (participants, team
// selections) are made in typed_start_list_screen.cpp.
template <typename PoolRow, typename StartRow, typename StartListFile>
class CMTypedStartListScreen : public CMStartListScreen
{
public:
    const std::vector<CMCountedPtr<PoolRow>>& GetPoolRows() const { return m_pool; }
    const std::vector<CMCountedPtr<StartRow>>& GetStartListRows() const { return m_startList; }
    // The start list's ids in order: the keys of its rows' main buttons.
    std::vector<std::u16string> GetStartListIds() const;

    // A pool row's add button and a start-list row's remove button, with the
    // row's index: a negative one does nothing, one past the list only shows
    // the lists anew.
    void OnAddClicked(int32_t poolIndex);
    void OnRemoveClicked(int32_t index);
    void OnAddAll(int32_t);
    void OnRemoveAll(int32_t);

protected:
    // `onPoolName` and `onStartListName`: what a click on a row's name does,
    // with the row's index.
    CMTypedStartListScreen(CMFrontEnd* frontEnd, const Look& look, CMFileList* startLists,
                           const CMEventMethod& onPoolName, const CMEventMethod& onStartListName);

    // A row for the other list, made from the row leaving its list; a start
    // row stands at the start list's end.
    virtual CMCountedPtr<StartRow> MakeStartRow(const PoolRow& from) const = 0;
    virtual CMCountedPtr<PoolRow> MakePoolRow(const StartRow& from) const = 0;
    // The pool in its order, each row connected with ConnectPoolRow;
    // ApplyFilter then places the rows that match.
    virtual void LayOutPool() = 0;

    // The pool's row at `poolIndex` joins the end of the start list,
    // draggable and answering clicks at once.
    void AddToStartList(size_t poolIndex);
    // A row of an entry whose file is gone joins the end of the start list,
    // shown missing.
    void AddMissingToStartList(const CMCountedPtr<StartRow>& row);
    // The start list's row at `index` goes back to the pool; a missing one,
    // with no file to stand for in the pool, goes.
    void RemoveFromStartList(size_t index);
    // The pool's row at `index`: its buttons `name` and `add` answer with
    // the index.
    void ConnectPoolRow(size_t index, CMUiElement& name, CMUiElement& add);
    // Shows the start-list rows whose file is gone (`isGone(row)`) missing
    // and the others as they are: a file away for a moment costs the player
    // no entry.
    template <typename IsGone> void MarkGoneInStartList(IsGone isGone)
    {
        for (const CMCountedPtr<StartRow>& row : m_startList)
            ShowMissing(*row, isGone(*row));
    }
    // The pool rows that match the filter text, in order.
    void ApplyFilter(bool keepPosition) override;

    std::vector<CMCountedPtr<PoolRow>> m_pool;
    std::vector<CMCountedPtr<StartRow>> m_startList;

private:
    // Shows the row missing or not; a change is told in the screen log.
    static void ShowMissing(StartRow& row, bool missing);
    // The row joins the end of the start list, its buttons answering.
    void AppendToStartList(const CMCountedPtr<StartRow>& row);
    std::unique_ptr<CMStringList> NewStartList() const override;
    size_t GetStartListSize() const override { return m_startList.size(); }
    CMUiElement* GetStartListRow(size_t index) const override;
    void ClearStartList() override;
    void MoveStartListRow(CMUiElement* dragged, uint32_t slot) override;
    void RefreshLists() override;
    void LayOutStartList();
    void UpdateCounts();
    void ScrollStartList(StartListScroll where);

    CMEventMethod m_onPoolName;
    CMEventMethod m_onPoolAdd;
    CMEventMethod m_onStartListName;
    CMEventMethod m_onStartListRemove;
};
