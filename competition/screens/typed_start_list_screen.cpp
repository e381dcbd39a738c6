/*
 * Moves entries between a pool and a start list, each kept as a vector of counted rows beside the
 * view that shows them. A move builds a row of the other kind from the one leaving, adds it to the
 * other vector and view, then takes the old row out of its own. Row buttons answer with an index,
 * so each click or drag that changes a list ends in a new layout that gives the rows their current
 * places. The member bodies stand here and not in the header, so the kinds in use are instantiated
 * at the end.
 */
#include "competition/screens/typed_start_list_screen.h"

#include "competition/screens/list_screens.h"
#include "competition/screens/row_drag.h"
#include "competition/screens/team_pool_row.h"
#include "core/search_filter.h"
#include "core/text_conversion.h"
#include "frontend/screen_log.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/show_matching_rows.h"
#include "gui/team_rows.h"
#include "jumpers/season/start_lists.h"

// The name handlers come from the derived screen, while add and remove are this class's own. All
// four are kept as members because rows made later are connected to them too.
template <typename PoolRow, typename StartRow, typename StartListFile>
CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::CMTypedStartListScreen(
    CMFrontEnd* frontEnd, const Look& look, CMFileList* startLists, const CMEventMethod& onPoolName,
    const CMEventMethod& onStartListName)
    : CMStartListScreen(frontEnd, look, startLists), m_onPoolName(onPoolName),
      m_onPoolAdd(this, &CMTypedStartListScreen::OnAddClicked), m_onStartListName(onStartListName),
      m_onStartListRemove(this, &CMTypedStartListScreen::OnRemoveClicked)
{
    m_addAll->Connect(CMUiEvent::kClick, this, &CMTypedStartListScreen::OnAddAll, 0);
    m_removeAll->Connect(CMUiEvent::kClick, this, &CMTypedStartListScreen::OnRemoveAll, 0);
}

template <typename PoolRow, typename StartRow, typename StartListFile>
std::vector<std::u16string> CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::GetStartListIds() const
{
    std::vector<std::u16string> ids;
    for (const auto& row : m_startList)
        ids.push_back(row->GetMainButton()->GetKey());
    return ids;
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::OnAddClicked(int32_t poolIndex)
{
    // Cast to size_t, -1 would become a huge number, fail the range check below and still refresh
    // and scroll the lists.
    if (poolIndex < 0)
        return;
    if (static_cast<size_t>(poolIndex) < m_pool.size())
        AddToStartList(static_cast<size_t>(poolIndex));
    RefreshLists();
    // Scrolls after RefreshLists, which gives the bar the new row count.
    ScrollStartList(m_look.afterAdd);
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::OnRemoveClicked(int32_t index)
{
    if (index < 0)
        return;
    if (static_cast<size_t>(index) < m_startList.size())
        RemoveFromStartList(static_cast<size_t>(index));
    RefreshLists();
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::OnAddAll(int32_t)
{
    // Taking index 0 each time keeps the pool's order: A, B, C arrive as A, B, C. Each call erases
    // one row, which ends the loop, and the filter isn't asked, so rows it hides are added too.
    // The lists are laid out once, after the loop.
    while (!m_pool.empty())
        AddToStartList(0);
    RefreshLists();
    ScrollStartList(m_look.afterAddAll);
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::OnRemoveAll(int32_t)
{
    // Ends because each call erases a start row, even a missing one that yields no pool row.
    while (!m_startList.empty())
        RemoveFromStartList(0);
    RefreshLists();
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::AppendToStartList(const CMCountedPtr<StartRow>& row)
{
    row->SetDragBeginHandler(this, &CMStartListScreen::OnDragBegin);
    row->SetDragEndHandler(this, &CMStartListScreen::OnDragEnd);
    // Taken before the push_back, so it is the index the row is about to get: with three rows in
    // the list, slot is 3.
    const auto slot = static_cast<int32_t>(m_startList.size());
    row->GetMainButton()->Connect(CMUiEvent::kClick, m_onStartListName, slot);
    row->GetActionButton()->Connect(CMUiEvent::kClick, m_onStartListRemove, slot);
    m_startList.push_back(row);
    m_startListView->AddChild(row.Get());
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::AddToStartList(size_t poolIndex)
{
    // The start row is made from the pool row, so this comes before the erase, which drops the
    // pool's reference. The index isn't checked here: callers pass one below m_pool.size().
    AppendToStartList(MakeStartRow(*m_pool[poolIndex]));
    m_poolView->RemoveChild(m_pool[poolIndex].Get());
    m_pool.erase(m_pool.begin() + static_cast<std::ptrdiff_t>(poolIndex));
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::AddMissingToStartList(
    const CMCountedPtr<StartRow>& row)
{
    AppendToStartList(row);
    ShowMissing(*row, true);
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::ShowMissing(StartRow& row, bool missing)
{
    // Only a change gets past this, so marking the whole list again logs nothing for rows whose
    // state is the same.
    if (row.IsMissing() == missing)
        return;
    row.SetMissing(missing);
    LogScreen(std::string(missing ? "start list entry missing " : "start list entry back ") +
              WideToUtf8(row.GetMainButton()->GetKey()));
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::RemoveFromStartList(size_t index)
{
    if (!m_startList[index]->IsMissing())
    {
        // The new row goes to the end of the pool; its place in the pool's order comes with the
        // LayOutPool call in RefreshLists.
        const CMCountedPtr<PoolRow> row = MakePoolRow(*m_startList[index]);
        m_pool.push_back(row);
        m_poolView->AddChild(row.Get());
    }
    m_startListView->RemoveChild(m_startList[index].Get());
    m_startList.erase(m_startList.begin() + static_cast<std::ptrdiff_t>(index));
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::ConnectPoolRow(size_t index, CMUiElement& name,
                                                                              CMUiElement& add)
{
    // Lets the derived screen's LayOutPool connect its rows without access to the private
    // handlers.
    ConnectRow(index, name, add, m_onPoolName, m_onPoolAdd);
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::ApplyFilter(bool keepPosition)
{
    const CMSearchFilter filter(m_filter->GetText());
    ShowMatchingRows(
        *m_poolView, *m_poolBar, keepPosition, m_pool, kRowStep,
        [&filter](const PoolRow& row) { return row.MatchesFilter(filter); }, [](const PoolRow&) {});
    // Comes last because the pool's count is read from the bar handed to ShowMatchingRows.
    UpdateCounts();
}

template <typename PoolRow, typename StartRow, typename StartListFile>
std::unique_ptr<CMStringList> CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::NewStartList() const
{
    return std::make_unique<StartListFile>();
}

template <typename PoolRow, typename StartRow, typename StartListFile>
CMUiElement* CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::GetStartListRow(size_t index) const
{
    // The caller gets a plain pointer while m_startList keeps its reference; the index must be
    // below GetStartListSize().
    return m_startList[index].Get();
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::ClearStartList()
{
    // No pool rows are made here, unlike in RemoveFromStartList, so the pool stays as it is.
    m_startListView->RemoveAllChildren();
    m_startList.clear();
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::MoveStartListRow(CMUiElement* dragged,
                                                                                uint32_t slot)
{
    MoveDraggedRow(m_startList, dragged, slot);
    // A drag changes neither the pool nor the counts, so only the start list is laid out again.
    LayOutStartList();
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::RefreshLists()
{
    m_startListBar->SetItemCount(static_cast<uint32_t>(m_startList.size()));
    // Runs before ApplyFilter, which goes through m_pool in the order this leaves.
    LayOutPool();
    LayOutStartList();
    // Places the pool's matching rows and counts both lists.
    ApplyFilter(true);
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::LayOutStartList()
{
    // Hands each row its index anew: once row 1 of four is gone, the old rows 2 and 3 must answer
    // as 1 and 2, or a click would act on the wrong entry.
    for (size_t i = 0; i < m_startList.size(); ++i)
    {
        StartRow& row = *m_startList[i];
        PlaceRow(row, i, *row.GetMainButton(), *row.GetActionButton(), m_onStartListName,
                 m_onStartListRemove);
    }
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::UpdateCounts()
{
    // The pool's number is the bar's item count, not m_pool.size(); the start list has no filter
    // and counts its vector.
    m_poolCount->SetText(UnsignedToText(m_poolBar->GetItemCount()));
    m_startListCount->SetText(UnsignedToText(static_cast<uint32_t>(m_startList.size())));
}

template <typename PoolRow, typename StartRow, typename StartListFile>
void CMTypedStartListScreen<PoolRow, StartRow, StartListFile>::ScrollStartList(StartListScroll where)
{
    // Any other value leaves the list where it is.
    if (where == StartListScroll::kToTop)
        m_startListBar->ScrollToTop();
    else if (where == StartListScroll::kToEnd)
        m_startListBar->ScrollToEnd();
}

// The participants (CMParticipantsScreen) and the team selections
// (CMTeamSelectionScreen).
template class CMTypedStartListScreen<CMSkiJumperPoolRow, CMParticipantRow, CMIndividualStartList>;
// Another combination of row and file types needs its own line here, or the code using it won't
// link.
template class CMTypedStartListScreen<CMTeamPoolRow, CMTeamRow, CMTeamStartList>;
