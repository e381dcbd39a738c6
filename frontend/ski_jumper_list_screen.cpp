/*
 * Shows the stored ski jumpers as a grid of buttons that can be filtered by typing, coloured by
 * whether a player or the computer controls each one. A push registers the listeners, loads the
 * player map and builds the entries; a pop undoes the registrations. File list and map changes
 * arrive in between and either rebuild the entries or only recolour them. Entries and unread
 * causes are parallel vectors sharing one index, which the click handlers also carry. A click
 * opens the edit screen for that jumper, and the new button opens it empty.
 */
#include "frontend/ski_jumper_list_screen.h"

#include "core/exception.h"
#include "core/language_table.h"
#include "core/name_with_nation.h"
#include "core/search_filter.h"
#include "engine/app/window_manager.h"
#include "frontend/file_watcher.h"
#include "frontend/front_end.h"
#include "frontend/listed_ski_jumper.h"
#include "frontend/player_map_file.h"
#include "frontend/ski_jumper_edit_screen.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/list_buttons.h"
#include "gui/scroll_bars.h"
#include "gui/unread_entry.h"

CMSkiJumperListScreen::CMSkiJumperListScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(u"ESJTIT"));
    m_listView.Reset(new CMListView(windowManager, 50.0f, 160.0f, 1179.0f, 660.0f, 408.0f, 30.0f));
    AddChild(m_listView.Get());
    m_scrollBar.Reset(new CMHorizontalScrollBar(windowManager, 50.0f, 820.0f, 1179.0f));
    m_scrollBar->SetTarget(m_listView.Get());
    AddChild(m_scrollBar.Get());
    m_back.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_back->Connect(CMUiEvent::kClick, this, &CMSkiJumperListScreen::OnBack, 0);
    AddChild(m_back.Get());
    m_newButton.Reset(
        new CMTextButton(windowManager, texts.GetText(u"WCP001"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_newButton->Connect(CMUiEvent::kClick, this, &CMSkiJumperListScreen::OnNewJumper, 0);
    AddChild(m_newButton.Get());
    m_filter.Reset(
        new CMEditBox(windowManager, 24, 50.0f, 843.0f, 190.0f, 30.0f, texts.GetText(u"FILTER").c_str()));
    // Filtering runs while the text is being typed, and the bound 0 makes ApplyFilter return to
    // the start each time.
    m_filter->SetNotifyEachChange(true);
    m_filter->SetTypeAhead(true);
    m_filter->SetClearOnClick(true);
    m_filter->Connect(CMUiEvent::kChange, this, &CMSkiJumperListScreen::ApplyFilter, 0);
    AddChild(m_filter.Get());
}

// The front end drops its lists and watchers before its screens.
CMSkiJumperListScreen::~CMSkiJumperListScreen() = default;

void CMSkiJumperListScreen::OnPushed()
{
    m_watcher = m_owner->GetFileWatcher();
    m_watcher->AddListener(u"Player Map.xml", this, &CMSkiJumperListScreen::OnPlayerMapChanged);
    m_jumperList = m_owner->GetSkiJumperFiles();
    m_playerList = m_owner->GetPlayerFiles();
    m_jumperList->AddListener(this);
    m_playerList->AddListener(this);
    // Each visit may report an unreadable map once more.
    m_mapReported = false;
    // The map and the emptied filter must be in place before RebuildList, which colours entries
    // from the one and selects them by the other.
    LoadPlayerMap();
    m_filter->SetText(std::u16string(), false);
    RebuildList();
    m_scrollBar->ScrollToStart();
}

void CMSkiJumperListScreen::OnPopped(PopArgument)
{
    // The pointers stored by OnPushed name exactly what was registered with; cleared afterwards,
    // they make a second pop harmless.
    if (m_watcher != nullptr)
        m_watcher->RemoveListener(u"Player Map.xml", this, &CMSkiJumperListScreen::OnPlayerMapChanged);
    m_watcher = nullptr;
    if (m_jumperList != nullptr)
        m_jumperList->RemoveListener(this);
    if (m_playerList != nullptr)
        m_playerList->RemoveListener(this);
    m_jumperList = nullptr;
    m_playerList = nullptr;
    m_map.Clear();
}

void CMSkiJumperListScreen::OnListChanged(CMFileList& list)
{
    if (&list == m_jumperList)
        RebuildList();
    else if (&list == m_playerList)
        UpdateColours();
}

void CMSkiJumperListScreen::OnPlayerMapChanged(uint32_t)
{
    LoadPlayerMap();
    UpdateColours();
}

void CMSkiJumperListScreen::LoadPlayerMap()
{
    std::u16string problem;
    const player_map_file::Outcome outcome = player_map_file::Load(*m_owner, m_map, &problem);
    if (outcome == player_map_file::Outcome::kUnread)
    {
        // Told once while the file cannot be read; the file itself is left
        // for the editors, which keep a damaged one before they write anew.
        if (!m_mapReported)
            m_owner->QueueMessage(problem);
        m_mapReported = true;
        return;
    }
    // Reached for a missing file too, so a later failure to read is reported again.
    m_mapReported = false;
    if (outcome == player_map_file::Outcome::kMissing)
        return;
    // Prunes only the copy in memory; this screen does not save the map.
    m_map.RemoveMissingPlayers(*m_owner->GetPlayerFiles());
    m_map.RemoveMissingSkiJumpers(*m_owner->GetSkiJumperFiles());
}

uint32_t CMSkiJumperListScreen::ColourOf(size_t index) const
{
    // An unread cause outranks the map, so such an entry shows neither the player's nor the
    // computer's colour.
    if (!m_unreadCauses[index].empty())
        return kUnreadEntryColour;
    return m_map.GetPlayer(m_entries[index]->GetKey()).empty() ? kComputerColour : kPlayerColour;
}

void CMSkiJumperListScreen::ShowUnread(size_t index, const std::u16string& cause)
{
    // Stored first because ColourOf reads it below. An empty cause marks the entry as readable.
    m_unreadCauses[index] = cause;
    CMFlagListButton& entry = *m_entries[index];
    // The name is taken from the key again, not from the button, so a second call does not add one
    // cause to another.
    const std::u16string name = CMNameWithNation(entry.GetKey()).GetName();
    entry.SetName(NameWithUnreadCause(name, cause));
    entry.SetBaseColour(ColourOf(index));
}

void CMSkiJumperListScreen::RebuildList()
{
    m_listView->RemoveAllChildren();
    m_entries.clear();
    m_unreadCauses.clear();
    const CMFileList& jumpers = *m_owner->GetSkiJumperFiles();
    m_entries.reserve(jumpers.GetEntryCount());
    for (uint32_t i = 0; i < jumpers.GetEntryCount(); ++i)
    {
        const std::u16string& key = jumpers.GetEntryName(i);
        const CMNameWithNation split(key);
        CMCountedPtr<CMFlagListButton> entry(new CMFlagListButton(GetWindowManager(), split.GetName(),
                                                                  split.GetNation(), key, 0.0f, 0.0f, 363.0f,
                                                                  25.0f, true, 0.0f));
        entry->Connect(CMUiEvent::kClick, this, &CMSkiJumperListScreen::OnEntryClicked,
                       static_cast<int32_t>(i));
        m_entries.push_back(entry);
        // ShowUnread indexes both vectors, so the slot has to exist before the call.
        m_unreadCauses.emplace_back();
        ShowUnread(i, FindSkiJumperUnreadCause(*m_owner, key));
    }
    // Nonzero keeps the scroll position, as the list may change while the player is looking at it.
    ApplyFilter(1);
}

void CMSkiJumperListScreen::ApplyFilter(int32_t keep)
{
    const CMSearchFilter filter(m_filter->GetText());
    // Only the view is emptied: m_entries still holds the buttons, so those filtered out now can
    // return later.
    m_listView->RemoveAllChildren();
    if (keep == 0)
        m_scrollBar->ScrollToStart();
    // Rows are 30 high, so a height of 660 gives 22. The factor lies slightly above 1/30, which
    // keeps the truncation from losing a row.
    const uint32_t rows = static_cast<uint32_t>(m_listView->GetHeight() * 0.033333335f);
    uint32_t shown = 0;
    for (const CMCountedPtr<CMFlagListButton>& entry : m_entries)
    {
        if (!entry->MatchesFilter(filter))
            continue;
        // Fills column by column: with 22 rows, the entry at shown = 22 goes to column 1, row 0,
        // at (408, 0).
        entry->SetPosition(static_cast<float>(shown / rows) * 408.0f,
                           static_cast<float>(shown % rows) * 30.0f);
        m_listView->AddChild(entry.Get());
        ++shown;
    }
    // Counts columns, rounded up: 23 entries in 22 rows give 44 / 22 = 2, and none give 0.
    m_scrollBar->SetItemCount((shown + rows - 1) / rows);
}

void CMSkiJumperListScreen::UpdateColours()
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i]->SetBaseColour(ColourOf(i));
}

void CMSkiJumperListScreen::OnEntryClicked(int32_t index)
{
    // The index is the place in m_entries, not in the filtered view, so filtering does not shift
    // it.
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return;
    const size_t at = static_cast<size_t>(index);
    // When the jumper could not be opened, the cause is looked up afresh and this one entry
    // redrawn without a rebuild.
    if (!EditListedSkiJumper(*m_owner, m_entries[at]->GetKey()))
        ShowUnread(at, FindSkiJumperUnreadCause(*m_owner, m_entries[at]->GetKey()));
}

void CMSkiJumperListScreen::OnNewJumper(int32_t)
{
    // Edit fills the controls before the push, because the edit screen's OnPushed records them as
    // the state that later changes are measured against.
    m_owner->GetSkiJumperEditScreen()->Edit(std::u16string());
    m_owner->PushScreen(ScreenId::SkiJumperEdit);
}

void CMSkiJumperListScreen::OnBack(int32_t)
{
    m_owner->PopScreen(kPopDone);
}
