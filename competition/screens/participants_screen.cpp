/*
 * Fills both columns of the start list screen and keeps them in step with the files on disk. A ski
 * jumper's id is the key of his row's main button, and the methods here match rows, files and
 * players by that id. The pool is derived data: RebuildPool takes the listed jumper files, leaves
 * out the ids standing in the start list, then sorts, connects and filters the rest. A change of
 * the jumper files runs that rebuild, while a change of the player files only renews the markers.
 * The edit handlers receive positions in m_pool and m_startList, so a reordered pool has to be
 * connected anew.
 */
#include "competition/screens/participants_screen.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "competition/screens/list_screens.h"
#include "competition/screens/season_player_map.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/name_with_nation.h"
#include "core/search_filter.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/file_watcher.h"
#include "frontend/kept_file.h"
#include "frontend/listed_ski_jumper.h"
#include "frontend/ski_jumper_edit_screen.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/folder_dialogs.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/scroll_bars.h"
#include "gui/team_rows.h"
#include "gui/widget_sheet.h"
#include "jumpers/season/start_lists.h"

namespace
{

constexpr const char16_t* kStartListFile = u"Individual Start List.xml";

// Name first, then the nation code, both by character code.
bool LessByNameAndNation(const CMCountedPtr<CMSkiJumperPoolRow>& a, const CMCountedPtr<CMSkiJumperPoolRow>& b)
{
    const CMFlagListButton& x = *a->GetMainButton();
    const CMFlagListButton& y = *b->GetMainButton();
    // The order goes by UTF-16 code units and not by a language's alphabet: "Zak" stands before
    // "adam", because Z is 0x5A and a is 0x61. The nation decides only between equal names.
    if (x.GetName() != y.GetName())
        return x.GetName() < y.GetName();
    return x.GetNationCode() < y.GetNationCode();
}

} // namespace

CMParticipantsScreen::CMParticipantsScreen(CMFrontEnd* frontEnd)
    : CMTypedStartListScreen(frontEnd,
                             Look{.title = u"WCPTIT",
                                  .poolCaption = u"WCP004",
                                  .startListCaption = u"WCP005",
                                  .newItem = u"WCP001",
                                  .addAll = u"ADDALLSJ",
                                  .removeAll = u"REMALLSJ",
                                  .loadSaveY = 842.0f,
                                  .scrollPace = 0,
                                  .afterAdd = StartListScroll::kToEnd,
                                  .afterAddAll = StartListScroll::kToEnd},
                             frontEnd->GetIndividualStartListFiles(),
                             CMEventMethod(this, &CMParticipantsScreen::OnEditAvailable),
                             CMEventMethod(this, &CMParticipantsScreen::OnEditParticipant))
{
    m_new->Connect(CMUiEvent::kClick, this, &CMParticipantsScreen::OnNewSkiJumper, 0);
    frontEnd->AddSkiJumperKeyListener(this);
}

CMParticipantsScreen::~CMParticipantsScreen()
{
    // The registration made in the constructor is undone first, so that a later rename cannot call
    // UpdateSkiJumper on a screen that is being taken down.
    m_owner->RemoveSkiJumperKeyListener(this);
    TearDown();
}

std::u16string CMParticipantsScreen::GetSeasonFolder() const
{
    // The leading :: picks the free function. Without it the name would find this member, which
    // takes no argument, and the call would not compile.
    return ::GetSeasonFolder(*m_owner);
}

const char16_t* CMParticipantsScreen::GetStartListFileName() const
{
    return kStartListFile;
}

void CMParticipantsScreen::RefreshStartListFiles() const
{
    m_owner->RefreshIndividualStartLists();
}

CMParticipantsScreen::Identity CMParticipantsScreen::Split(const std::u16string& id)
{
    const CMNameWithNation parts(id);
    return Identity{parts.GetName(), parts.GetNation(), id};
}

const std::u16string& CMParticipantsScreen::RowId(const CMUiElement& row)
{
    // The cast is unchecked, so a caller may pass only rows derived from CMListRowBase. The
    // reference belongs to the row's button and must not be used after the row is gone.
    return static_cast<const CMListRowBase&>(row).GetMainButton()->GetKey();
}

std::u16string CMParticipantsScreen::PlayerOf(const std::u16string& id) const
{
    return m_playerMap.GetPlayer(id);
}

CMCountedPtr<CMSkiJumperPoolRow> CMParticipantsScreen::MakePoolRow(const std::u16string& id,
                                                                   const std::u16string& unreadCause) const
{
    const Identity identity = Split(id);
    // The row is made at 0, 0, as its place in the column depends on the sorting done later in
    // LayOutPool.
    CMCountedPtr<CMSkiJumperPoolRow> row(new CMSkiJumperPoolRow(
        GetWindowManager(), identity.name, identity.nation, id, PlayerOf(id), 0.0f, 0.0f, 470.0f, 25.0f));
    row->SetUnreadCause(unreadCause);
    return row;
}

std::u16string CMParticipantsScreen::FindUnreadCause(const std::u16string& id) const
{
    return FindSkiJumperUnreadCause(*m_owner, id);
}

void CMParticipantsScreen::ShowPlayers()
{
    // Only the markers are set again; the rows, their order and their connections stay, which
    // suffices because a player file does not change which jumpers exist.
    for (const auto& row : m_pool)
        row->SetMarker(PlayerOf(RowId(*row)));
    for (const auto& row : m_startList)
        row->SetMarker(PlayerOf(RowId(*row)));
}

void CMParticipantsScreen::OnListChanged(CMFileList& list)
{
    if (&list == m_owner->GetSkiJumperFiles())
        RebuildPool();
    else if (&list == m_owner->GetPlayerFiles())
        ShowPlayers();
}

void CMParticipantsScreen::RebuildPool()
{
    // The view lets go of its children before m_pool drops its references, so both are empty when
    // the new rows are made.
    m_poolView->RemoveAllChildren();
    m_pool.clear();
    // Ids already in the start list are gathered first, so that a jumper never gets a second row
    // in the pool. With files A, B and C and a start list of B, the pool becomes A and C.
    std::set<std::u16string> chosen;
    for (const auto& row : m_startList)
        chosen.insert(RowId(*row));
    const CMFileList& jumpers = *m_owner->GetSkiJumperFiles();
    for (uint32_t i = 0; i < jumpers.GetEntryCount(); ++i)
    {
        const std::u16string& id = jumpers.GetEntryName(i);
        if (chosen.count(id) == 0)
            m_pool.push_back(MakePoolRow(id, FindUnreadCause(id)));
    }
    // A folder in a jumper's place is an entry of the pool, shown as that.
    MarkGoneInStartList([&jumpers](const CMParticipantRow& row)
                        { return !jumpers.Contains(RowId(row)) && !jumpers.HasFolderInPlace(RowId(row)); });
    // Read anew: a mended file shows its jumper as any other again.
    for (const auto& row : m_startList)
        row->SetUnreadCause(FindUnreadCause(RowId(*row)));
    // Sorting comes before the filter, which is applied again because the rows it worked on before
    // have been replaced.
    LayOutPool();
    ApplyFilter(true);
}

void CMParticipantsScreen::LayOutPool()
{
    // Rows are connected by position after the sort, since OnEditAvailable uses the number it
    // receives as an index into m_pool. Connecting before sorting would open the wrong jumper.
    std::stable_sort(m_pool.begin(), m_pool.end(), LessByNameAndNation);
    for (size_t i = 0; i < m_pool.size(); ++i)
        ConnectPoolRow(i, *m_pool[i]->GetMainButton(), *m_pool[i]->GetActionButton());
}

CMCountedPtr<CMParticipantRow> CMParticipantsScreen::MakeStartRow(const CMSkiJumperPoolRow& from) const
{
    // The cause is carried over from the pool row, so moving a jumper does not look into his file
    // again; MakePoolRow does the same on the way back.
    return MakeStartRow(RowId(from), from.GetUnreadCause());
}

CMCountedPtr<CMParticipantRow> CMParticipantsScreen::MakeStartRow(const std::u16string& id,
                                                                  const std::u16string& unreadCause) const
{
    const Identity identity = Split(id);
    // The vertical place comes from the present size of the start list, so the row must be made
    // before it is appended: with three rows present the new one stands at 3 * kRowStep.
    CMCountedPtr<CMParticipantRow> row(new CMParticipantRow(
        GetWindowManager(), identity.name, identity.nation, identity.id, PlayerOf(identity.id), 0.0f,
        kRowStep * static_cast<float>(m_startList.size()), 500.0f, 25.0f));
    row->SetUnreadCause(unreadCause);
    return row;
}

CMCountedPtr<CMSkiJumperPoolRow> CMParticipantsScreen::MakePoolRow(const CMParticipantRow& from) const
{
    return MakePoolRow(RowId(from), from.GetUnreadCause());
}

void CMParticipantsScreen::EditRow(CMListRowBase& row)
{
    const std::u16string& id = RowId(row);
    // When the editor does not open, the cause is looked up afresh, because the file may have
    // changed since the row was made.
    if (!EditListedSkiJumper(*m_owner, id))
        row.SetUnreadCause(FindUnreadCause(id));
}

void CMParticipantsScreen::OnEditAvailable(int32_t index)
{
    // A position outside the pool is ignored, which also covers an empty pool.
    if (index < 0 || static_cast<size_t>(index) >= m_pool.size())
        return;
    EditRow(*m_pool[static_cast<size_t>(index)]);
}

void CMParticipantsScreen::OnEditParticipant(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_startList.size())
        return;
    CMParticipantRow& row = *m_startList[static_cast<size_t>(index)];
    // A missing participant has no file to edit; a folder in its place is
    // told as that.
    if (row.IsMissing() && row.GetUnreadCause().empty())
        return;
    EditRow(row);
}

void CMParticipantsScreen::OnNewSkiJumper(int32_t)
{
    // The editor gets its subject first, and only then is its screen pushed over this one.
    m_owner->GetSkiJumperEditScreen()->Edit(std::u16string());
    m_owner->PushScreen(ScreenId::SkiJumperEdit);
}

void CMParticipantsScreen::AddListed(const CMStringList& list)
{
    const CMFileList& jumpers = *m_owner->GetSkiJumperFiles();
    for (uint32_t i = 0; i < list.GetCount(); ++i)
    {
        // A repeated id finds its row taken already.
        const std::u16string& id = list.Get(i);
        // Three cases follow. An id with a pool row is moved by that row's position; an id with
        // neither a file nor a start list row is added as missing; the others are skipped. For a
        // missing X listed twice, the second X is stopped by IsListed. The search runs anew for
        // each id because the pool changes with each move.
        const auto found =
            std::find_if(m_pool.begin(), m_pool.end(),
                         [&id](const CMCountedPtr<CMSkiJumperPoolRow>& row) { return RowId(*row) == id; });
        if (found != m_pool.end())
            AddToStartList(static_cast<size_t>(found - m_pool.begin()));
        else if (!jumpers.Contains(id) && !IsListed(id))
            AddMissingToStartList(MakeStartRow(id, FindUnreadCause(id)));
    }
}

bool CMParticipantsScreen::IsListed(const std::u16string& id) const
{
    return std::any_of(m_startList.begin(), m_startList.end(),
                       [&id](const CMCountedPtr<CMParticipantRow>& row) { return RowId(*row) == id; });
}

void CMParticipantsScreen::FillStartList(CMStringList& list) const
{
    // Ids are written in start order, the order in which AddListed takes them up again.
    for (const auto& row : m_startList)
        list.Add(RowId(*row));
}

std::vector<std::u16string> CMParticipantsScreen::GetParticipantIds() const
{
    return GetStartListIds();
}

std::vector<std::u16string> CMParticipantsScreen::GetAvailableIds() const
{
    std::vector<std::u16string> ids;
    for (const auto& row : m_pool)
        ids.push_back(RowId(*row));
    return ids;
}

void CMParticipantsScreen::UpdateSkiJumper(const std::u16string& oldId, const std::u16string& newId)
{
    FollowRenamedId(oldId, newId);
    for (const auto& row : m_startList)
    {
        if (RowId(*row) == oldId)
        {
            const Identity identity = Split(newId);
            // The row is changed in place, so the jumper keeps his start position. With the old id
            // left on it, the next RebuildPool would find no file for the row and would offer the
            // new id in the pool as well.
            row->SetData(identity.name, identity.nation, newId, PlayerOf(newId));
            return;
        }
    }
}
