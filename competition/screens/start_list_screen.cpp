/*
 * Runs the screen where the player picks a start list from a pool and orders it by dragging,
 * saving it under a name or loading a named one. Pushing the screen registers its listeners and
 * reads the season's file into the rows. Popping it takes the listeners off and writes the rows
 * back if they differ from what was read. Three members steer this: m_readIds holds the ids last
 * read from the season's file, m_unreadSeason bars writing, and m_keptAside marks a damaged file
 * that was moved away. Loading and saving named lists leaves all three alone.
 */
#include "competition/screens/start_list_screen.h"

#include <algorithm>
#include <cmath>

#include "competition/screens/edited_season_file.h"
#include "competition/screens/list_screens.h"
#include "competition/screens/row_drag.h"
#include "competition/screens/season_player_map.h"
#include "competition/screens/season_screen_checks.h"
#include "competition/season_file_error.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "frontend/file_watcher.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/unwritten_file.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/folder_dialogs.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/scroll_bars.h"
#include "gui/team_rows.h"
#include "jumpers/season/start_lists.h"

namespace
{

// Height of both list views and their scroll bars. OnDragOver also measures its lower scrolling
// edge from it, so the views and the drag must keep using the same value.
constexpr float kListHeight = 630.0f;

// Copies the entries in list order into a plain vector, so that two start lists can be compared
// with ==, where a changed order counts as a difference.
std::vector<std::u16string> ListIds(const CMStringList& list)
{
    std::vector<std::u16string> ids;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        ids.push_back(list.Get(i));
    return ids;
}

} // namespace

// Builds the widgets and dialogs but reads no file and adds no listener: that waits for OnPushed.
// Captions, button texts and a few measures come from `look`, which lets one layout serve
// different kinds of start list.
CMStartListScreen::CMStartListScreen(CMFrontEnd* frontEnd, const Look& look, CMFileList* startLists)
    : CMMenuScreen(frontEnd), m_look(look), m_owner(frontEnd), m_startListFiles(startLists)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(look.title));
    m_poolCaption.Reset(YellowLabel(windowManager, 50.0f, 160.0f, texts.GetText(look.poolCaption), false));
    m_poolCount.Reset(YellowLabel(windowManager, 520.0f, 160.0f, u"0", true));
    m_startListCaption.Reset(
        YellowLabel(windowManager, 710.0f, 160.0f, texts.GetText(look.startListCaption), false));
    m_startListCount.Reset(YellowLabel(windowManager, 1215.0f, 160.0f, u"0", true));
    // Each bar stands flush against the right edge of its view: 50 + 470 = 520 for the pool, 710 +
    // 505 = 1215 for the start list. Change a view's width and its bar and count label have to
    // move too.
    m_poolBar.Reset(new CMVerticalScrollBar(windowManager, 520.0f, 200.0f, kListHeight));
    m_poolView.Reset(new CMListView(windowManager, 50.0f, 200.0f, 470.0f, kListHeight, 470.0f, kRowStep));
    m_startListBar.Reset(new CMVerticalScrollBar(windowManager, 1215.0f, 200.0f, kListHeight));
    m_startListView.Reset(
        new CMListView(windowManager, 710.0f, 200.0f, 505.0f, kListHeight, 505.0f, kRowStep));
    m_poolBar->SetTarget(m_poolView.Get());
    m_startListBar->SetTarget(m_startListView.Get());
    m_startListView->SetDragEnterHandler(this, &CMStartListScreen::OnDragAccept);
    m_startListView->SetDragLeaveHandler(this, &CMStartListScreen::OnDragAccept);
    m_startListView->SetDragOverHandler(this, &CMStartListScreen::OnDragOver);

    m_load.Reset(
        new CMTextButton(windowManager, texts.GetText(u"SSC013"), 840.0f, look.loadSaveY, 190.0f, 30.0f));
    m_save.Reset(
        new CMTextButton(windowManager, texts.GetText(u"SSC014"), 1040.0f, look.loadSaveY, 190.0f, 30.0f));
    m_addAll.Reset(
        new CMTextButton(windowManager, texts.GetText(look.addAll), 840.0f, 892.0f, 190.0f, 35.0f));
    m_removeAll.Reset(
        new CMTextButton(windowManager, texts.GetText(look.removeAll), 1040.0f, 892.0f, 190.0f, 35.0f));
    // "New ski jumper" needs more than the other buttons' 190 units to keep
    // clear of its frame.
    m_new.Reset(new CMTextButton(windowManager, texts.GetText(look.newItem), 345.0f, 892.0f, 215.0f, 35.0f));
    m_back.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_filter.Reset(
        new CMEditBox(windowManager, 24, 50.0f, 843.0f, 190.0f, 30.0f, texts.GetText(u"FILTER").c_str()));
    m_filter->SetNotifyEachChange(true);
    m_filter->SetTypeAhead(true);
    m_filter->SetClearOnClick(true);
    for (CMUiElement* child :
         {static_cast<CMUiElement*>(m_poolCaption.Get()), static_cast<CMUiElement*>(m_poolCount.Get()),
          static_cast<CMUiElement*>(m_startListCaption.Get()),
          static_cast<CMUiElement*>(m_startListCount.Get()), static_cast<CMUiElement*>(m_poolView.Get()),
          static_cast<CMUiElement*>(m_poolBar.Get()), static_cast<CMUiElement*>(m_startListView.Get()),
          static_cast<CMUiElement*>(m_startListBar.Get()), static_cast<CMUiElement*>(m_filter.Get()),
          static_cast<CMUiElement*>(m_load.Get()), static_cast<CMUiElement*>(m_save.Get()),
          static_cast<CMUiElement*>(m_addAll.Get()), static_cast<CMUiElement*>(m_removeAll.Get()),
          static_cast<CMUiElement*>(m_new.Get()), static_cast<CMUiElement*>(m_back.Get())})
        AddChild(child);

    m_load->Connect(CMUiEvent::kClick, this, &CMStartListScreen::OnLoadClicked, 0);
    m_save->Connect(CMUiEvent::kClick, this, &CMStartListScreen::OnSaveClicked, 0);
    m_back->Connect(CMUiEvent::kClick, this, &CMStartListScreen::OnBack, 0);
    m_filter->Connect(CMUiEvent::kChange, this, &CMStartListScreen::OnFilterChanged, 0);

    // Both dialogs work on the same file list. They are not children of the screen: OpenDialog
    // hangs them on the front end when they are first needed.
    m_loadDialog.Reset(new CMFileNameDialog(windowManager, texts.GetText(u"LOAD-SL"), 500.0f, 10, 40,
                                            startLists, this, &CMStartListScreen::OnLoadChosen));
    m_loadDialog->SetDeletePrompt(texts.GetText(u"DEL-SL"));
    m_loadDialog->SetDeleteHandler(this, &CMStartListScreen::OnDeleteFromLoadDialog);
    m_saveDialog.Reset(new CMNameListDialog(windowManager, texts.GetText(u"SAVE-SL"), 500.0f, 10, 40,
                                            startLists, this, &CMStartListScreen::OnSaveChosen));
    m_saveDialog->SetDeletePrompt(texts.GetText(u"DEL-SL"));
    m_saveDialog->SetOverwritePrompt(texts.GetText(u"OVW-SL"));
    m_saveDialog->SetDeleteHandler(this, &CMStartListScreen::OnDeleteFromSaveDialog);
}

CMStartListScreen::~CMStartListScreen() = default;

// Listeners go first, so that no file change reaches the screen while its rows are being taken
// out. The rows leave their views before the views leave the screen.
void CMStartListScreen::TearDown()
{
    Register(false);
    m_poolView->RemoveAllChildren();
    m_startListView->RemoveAllChildren();
    RemoveAllChildren();
}

// Adds or removes all listeners together. The watcher and the team list may be null and are
// checked; the ski jumper and player lists are used unchecked and must exist.
void CMStartListScreen::Register(bool on)
{
    // Makes repeated calls harmless. TearDown after OnPopped is a second Register(false), and
    // without this return it would call through list pointers already set to null.
    if (on == m_registered)
        return;
    m_registered = on;
    if (on)
    {
        // The sources are remembered, so that removal later goes to the same objects the listeners
        // were added to, even if the front end would by then hand out others.
        m_watcher = m_owner->GetFileWatcher();
        m_teamList = WatchedTeamFiles();
        m_skiJumperList = m_owner->GetSkiJumperFiles();
        m_playerList = m_owner->GetPlayerFiles();
        if (m_watcher != nullptr)
        {
            m_watcher->AddListener(GetStartListFileName(), this, &CMStartListScreen::OnStartListFileChanged);
            m_watcher->AddListener(kPlayerMapFile, this, &CMStartListScreen::OnPlayerMapChanged);
        }
        if (m_teamList != nullptr)
            m_teamList->AddListener(this);
        m_skiJumperList->AddListener(this);
        m_playerList->AddListener(this);
        return;
    }
    if (m_watcher != nullptr)
    {
        // Name, object and method repeat those of AddListener, so GetStartListFileName has to give
        // the same name for as long as the screen is registered.
        m_watcher->RemoveListener(GetStartListFileName(), this, &CMStartListScreen::OnStartListFileChanged);
        m_watcher->RemoveListener(kPlayerMapFile, this, &CMStartListScreen::OnPlayerMapChanged);
    }
    if (m_teamList != nullptr)
        m_teamList->RemoveListener(this);
    m_skiJumperList->RemoveListener(this);
    m_playerList->RemoveListener(this);
    m_watcher = nullptr;
    m_teamList = nullptr;
    m_skiJumperList = nullptr;
    m_playerList = nullptr;
}

// LoadSeasonStartList sets m_readIds, the yardstick OnPopped later compares with, so it has to run
// on each push. The filter is emptied and then applied by hand, so a text typed on an earlier
// visit does not linger.
void CMStartListScreen::OnPushed()
{
    Register(true);
    ReadSeasonPlayerMap(*m_owner, m_playerMap);
    LoadSeasonStartList();
    m_filter->SetText(std::u16string(), false);
    ApplyFilter(false);
}

void CMStartListScreen::OnPopped(PopArgument)
{
    // Done before the write below, so that the screen's own write does not come back to it as a
    // changed file.
    Register(false);
    // A file that holds the start list as it stands stays as it is: a write
    // would only risk it. A running season's list that could not be read is
    // never written: the season goes on with it once it is mended.
    if (!m_unreadSeason && (!m_readIds || GetListedIds() != *m_readIds))
    {
        // Reached when the rows differ from m_readIds or when nothing could be read. With A, B
        // read, leaving A, B writes nothing, while B, A is written. A missing file counts as read
        // and empty, so leaving the list empty creates no file. After a damaged file was moved
        // aside m_readIds has no value, and even an empty list is written.
        const std::u16string path = GetSeasonFolder(*m_owner) + GetStartListFileName();
        WriteEditedSeasonFile(*m_owner, SeasonFileOfList(GetStartListFileName()), {}, path,
                              [this, &path] { SaveStartList(path); });
    }
    // Cleared only after the comparison and the write, which need it. The last call also makes the
    // hidden pool and buttons visible again for the next push.
    m_readIds.reset();
    m_playerMap.Clear();
    SetSeasonListUnread(false);
}

// Sets the flag that OnPopped checks and the visibility together, so the two cannot disagree. The
// back button is not among the hidden elements, so the player can still leave.
void CMStartListScreen::SetSeasonListUnread(bool unread)
{
    m_unreadSeason = unread;
    // Nothing chosen here could be kept: the pool and the buttons that fill
    // the start list go while it stands.
    for (CMUiElement* element :
         {static_cast<CMUiElement*>(m_poolView.Get()), static_cast<CMUiElement*>(m_poolBar.Get()),
          static_cast<CMUiElement*>(m_load.Get()), static_cast<CMUiElement*>(m_addAll.Get()),
          static_cast<CMUiElement*>(m_removeAll.Get()), static_cast<CMUiElement*>(m_new.Get())})
        element->SetVisible(!unread);
}

// Takes the same way through NewStartList and FillStartList as SaveStartList, so the ids compared
// are those a save would write.
std::vector<std::u16string> CMStartListScreen::GetListedIds() const
{
    const std::unique_ptr<CMStringList> list = NewStartList();
    FillStartList(*list);
    return ListIds(*list);
}

// Reads the season's file without touching the rows or m_readIds. A failed read gives no value,
// which is different from an empty vector, the result for a list with no entries.
std::optional<std::vector<std::u16string>> CMStartListScreen::ReadSeasonIds() const
{
    const std::unique_ptr<CMStringList> list = NewStartList();
    try
    {
        list->Load(GetSeasonFolder(*m_owner) + GetStartListFileName());
    }
    catch (const CMException&)
    {
        return std::nullopt;
    }
    return ListIds(*list);
}

// Carries a rename into m_readIds once the file has it too. With a, b, c read and b renamed to d,
// a file now holding a, d, c makes m_readIds a, d, c. If the file still holds a, b, c or cannot be
// read, m_readIds stays, and rows showing d then differ from it, so OnPopped writes them.
void CMStartListScreen::FollowRenamedId(const std::u16string& oldId, const std::u16string& newId)
{
    if (!m_readIds)
        return;
    std::vector<std::u16string> renamed = *m_readIds;
    std::replace(renamed.begin(), renamed.end(), oldId, newId);
    // A file that still names him as before is the player's to have
    // written when he leaves.
    if (renamed != *m_readIds && ReadSeasonIds() == renamed)
        m_readIds = renamed;
}

// Ends in one of three states: read, with m_readIds set; unreadable and locked, with
// m_unreadSeason set; or moved aside, with m_keptAside set and an empty list open for editing.
// Problems are queued as messages and do not reach the caller as CMException.
void CMStartListScreen::LoadSeasonStartList()
{
    const std::u16string path = GetSeasonFolder(*m_owner) + GetStartListFileName();
    // The marks of an earlier read go first. If this read throws, m_readIds must have no value, or
    // OnPopped would compare with ids the file no longer holds.
    m_readIds.reset();
    m_keptAside = false;
    SetSeasonListUnread(false);
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    const SeasonFile file = SeasonFileOfList(GetStartListFileName());
    try
    {
        if (!m_owner->IsRuntimeMode())
        {
            // Outside the running season a missing file is an ordinary empty list, so nothing is
            // told.
            m_readIds = LoadStartList(path);
            return;
        }
        // LoadStartList turns a missing file into an empty list instead of throwing, which is why
        // the file's existence is asked separately afterwards.
        ReadSeasonFile(file, {}, [this, &path] { m_readIds = LoadStartList(path); });
        // The season always holds its start lists: one that is away was
        // lost, which an empty list to fill would not tell. Filled here, it
        // is written when the screen is left.
        if (!FileExists(path))
            m_owner->QueueMessage(DescribeSeasonError(
                texts, CMSeasonFileError(file, {}, SeasonFileFault::kAway, u"File not found:\n" + path)));
    }
    catch (const CMException& error)
    {
        if (m_owner->IsRuntimeMode())
        {
            // The running season's list stays where the season reads it,
            // untouched, and the screen shows it again once it is mended.
            SetSeasonListUnread(true);
            m_owner->QueueMessage(DescribeUnreadSeasonFile(texts, error, LanguageKey(u"CALUNREAD")));
            return;
        }
        // An empty start list; the damaged file goes aside before the pop
        // writes over its path. Anything else that cannot be read (a folder
        // or a pipe in its place, a file the game may not read) stays there,
        // as a running season's list does, and is never written over.
        const CMUnreadFile unread = KeepUnreadFile(texts, ShownUserFile(path), path);
        // Moved aside, the path is free: the list stays open and OnPopped may write there. Not
        // moved, the unreadable file still stands at the path, so the screen locks and the write
        // is barred.
        m_keptAside = unread.kept;
        SetSeasonListUnread(!unread.kept);
        m_owner->QueueMessage(unread.kept ? unread.message : unread.message + u"\n\n" + texts.GetText(u"UNREADWAIT"));
    }
}

// Finds the season file kind by its file name, which the reading and writing helpers want along
// with the path. A name matching none of the three counts as the individual start list.
SeasonFile CMStartListScreen::SeasonFileOfList(const std::u16string& name)
{
    for (const SeasonFile file :
         {SeasonFile::kIndividualStartList, SeasonFile::kTeamStartList, SeasonFile::kSuperTeamStartList})
    {
        if (GetSeasonFileName(file) == name)
            return file;
    }
    return SeasonFile::kIndividualStartList;
}

void CMStartListScreen::OnPlayerMapChanged(uint32_t)
{
    ReadSeasonPlayerMap(*m_owner, m_playerMap);
    ShowPlayers();
}

// Reloads only for news, since a reload discards the player's unsaved changes. The comparison
// first asks whether m_readIds has a value: two failed reads would otherwise count as equal, and a
// file since mended might not be shown.
void CMStartListScreen::OnStartListFileChanged(uint32_t)
{
    // The screen's own move of a damaged file aside comes back as a change of
    // the file, as late as the watcher tells it: nothing stands there then,
    // and reading "nothing" would wipe what the player has chosen since. A
    // running season's list still away has nothing new to read either; the
    // set-up's that has gone is an empty list to fill.
    if (!FileExists(GetSeasonFolder(*m_owner) + GetStartListFileName()) &&
        (m_keptAside || (m_unreadSeason && m_owner->IsRuntimeMode())))
        return;
    // A file that holds what the screen read (a rename it followed, say)
    // brings nothing new: what the player changed since stays.
    if (m_readIds && ReadSeasonIds() == m_readIds)
        return;
    LoadSeasonStartList();
}

// Position and click argument come from the same index: row 3 sits three row steps down and
// reports 3 when clicked. A row that changes place needs both renewed.
void CMStartListScreen::PlaceRow(CMUiElement& row, size_t index, CMUiElement& main, CMUiElement& action,
                                 const CMEventMethod& onMain, const CMEventMethod& onAction)
{
    row.SetPosition(0.0f, kRowStep * static_cast<float>(index));
    ConnectRow(index, main, action, onMain, onAction);
}

// Old click handlers are dropped before the new ones are connected. A row moved from 4 to 1 would
// otherwise still report 4 as well. This removes every click handler on the two elements, so
// others must be connected after this call.
void CMStartListScreen::ConnectRow(size_t index, CMUiElement& main, CMUiElement& action,
                                   const CMEventMethod& onMain, const CMEventMethod& onAction)
{
    main.DisconnectAll(CMUiEvent::kClick);
    action.DisconnectAll(CMUiEvent::kClick);
    main.Connect(CMUiEvent::kClick, onMain, static_cast<int32_t>(index));
    action.Connect(CMUiEvent::kClick, onAction, static_cast<int32_t>(index));
}

// The parent check keeps a dialog from being added a second time when it is opened again.
void CMStartListScreen::OpenDialog(CMUiElement& dialog)
{
    if (dialog.GetParent() == nullptr)
        m_owner->AddChild(&dialog);
}

void CMStartListScreen::OnLoadClicked(int32_t)
{
    OpenDialog(*m_loadDialog);
    m_loadDialog->Show();
}

void CMStartListScreen::OnSaveClicked(int32_t)
{
    OpenDialog(*m_saveDialog);
    m_saveDialog->Show();
}

// Reads the file twice, because LoadStartList empties the rows before it reads and a bad file
// would cost the player his list. A file that has gone missing passes the first read and then
// gives an empty start list.
void CMStartListScreen::OnLoadChosen(bool cancelled)
{
    if (cancelled)
        return;
    const std::u16string path = StartListFiles()->GetPath(m_loadDialog->GetSelectedName());
    // Read apart first: a named list that cannot be read leaves the start
    // list as it is, and is told and left where it is.
    const std::unique_ptr<CMStringList> list = NewStartList();
    try
    {
        list->Load(path);
    }
    catch (const CMExceptionFileNotFound&)
    {
    }
    catch (const CMException&)
    {
        m_owner->ShowMessage(DescribeUnreadFile(*GetWindowManager()->GetLanguageTable(), ShownUserFile(path), path));
        return;
    }
    try
    {
        // The returned ids are dropped on purpose of the comparison in OnPopped: m_readIds keeps
        // describing the season's file, so a loaded list that differs from it is written on
        // leaving.
        LoadStartList(path);
    }
    catch (const CMException&)
    {
        // Changed since the read above: told the same way.
        m_owner->ShowMessage(DescribeUnreadFile(*GetWindowManager()->GetLanguageTable(), ShownUserFile(path), path));
    }
}

void CMStartListScreen::OnSaveChosen(bool cancelled)
{
    if (cancelled)
        return;
    // The typed name is encoded before it becomes part of a path. m_readIds is not touched, so
    // saving under a name does not replace the write of the season's file in OnPopped.
    const std::u16string path = StartListFiles()->GetPath(EncodeFileName(m_saveDialog->GetText()));
    WriteTellingTheFile(*m_owner, ShownUserFile(path), path, [this, &path] { SaveStartList(path); });
    RefreshStartListFiles();
}

void CMStartListScreen::OnDeleteFromLoadDialog(bool)
{
    const std::u16string path = m_loadDialog->GetDeletePath();
    DeleteTellingTheFile(*m_owner, ShownUserFile(path), path);
    RefreshStartListFiles();
}

void CMStartListScreen::OnDeleteFromSaveDialog(bool)
{
    const std::u16string path = m_saveDialog->GetDeletePath();
    DeleteTellingTheFile(*m_owner, ShownUserFile(path), path);
    RefreshStartListFiles();
}

void CMStartListScreen::OnFilterChanged(int32_t)
{
    ApplyFilter(false);
}

void CMStartListScreen::OnBack(int32_t)
{
    // Nothing is saved here; OnPopped does the writing.
    m_owner->PopScreen(kPopDone);
}

// Replaces the rows with the list at `path`. The returned ids are those of the file, not of the
// rows, so an entry the rows did not take over shows up as a difference in OnPopped. A missing
// file gives an empty list; other errors pass on, with the old rows already gone.
std::vector<std::u16string> CMStartListScreen::LoadStartList(const std::u16string& path)
{
    ClearStartList();
    RebuildPool();
    const std::unique_ptr<CMStringList> list = NewStartList();
    try
    {
        list->Load(path);
    }
    catch (const CMExceptionFileNotFound&)
    {
        list->Clear();
    }
    catch (const CMException&)
    {
        // The rows were cleared above, so the views are refreshed before the error leaves;
        // otherwise they would not yet reflect the emptied list.
        RefreshLists();
        throw;
    }
    AddListed(*list);
    RefreshLists();
    return ListIds(*list);
}

// Writes the rows in their present order. Errors pass on to the caller, and both callers run this
// inside a helper that is given the file concerned.
void CMStartListScreen::SaveStartList(const std::u16string& path) const
{
    const std::unique_ptr<CMStringList> list = NewStartList();
    FillStartList(*list);
    list->Save(path);
}

// Turns a height within the view into a start-list index, counting the rows scrolled out above.
// With first row 3 and a pointer 2.5 row steps down, floor(5.5) gives 5; in a list of four rows
// that is held to 3, the last.
uint32_t CMStartListScreen::SlotAt(float relativeY) const
{
    const float slot =
        std::floor((static_cast<float>(m_startListView->GetFirstRow()) * kRowStep + relativeY) / kRowStep);
    // Has to come before the cast: a negative float has no defined unsigned value, and an empty
    // list has no last index. For an empty list the 0 returned names no existing row.
    if (GetStartListSize() == 0 || !(slot > 0.0f))
        return 0;
    return static_cast<uint32_t>(std::min(slot, static_cast<float>(GetStartListSize() - 1)));
}

// Scrolling starts disarmed, so a drag that begins on the top or bottom visible row does not move
// the list at once. The cast requires that dragged rows derive from CMListRowBase.
bool CMStartListScreen::OnDragBegin(CMUiElement* row, CMUiElement*, float, float)
{
    static_cast<CMListRowBase*>(row)->ShowBackground(true);
    m_autoScroll = false;
    m_lastScrollTime = GetWindowManager()->GetClock()->GetFrameTime();
    return true;
}

bool CMStartListScreen::OnDragOver(CMUiElement* dragged, CMUiElement*, float, float y)
{
    // Pointer height relative to the top of the view; negative when the pointer is above it.
    const float rel = y - (m_startListView->GetY() + m_startListView->GetParentOriginY());
    const CMClock& clock = *GetWindowManager()->GetClock();
    // Holds scrolling to one line per scrollPace, since m_lastScrollTime is renewed with each line
    // moved.
    const bool due = clock.GetElapsed(m_lastScrollTime) >= m_look.scrollPace;
    if (rel < kRowStep)
    {
        if (m_autoScroll && due)
        {
            m_startListBar->LineUp();
            m_lastScrollTime = clock.GetFrameTime();
        }
    }
    else if (rel > kListHeight - kRowStep)
    {
        if (m_autoScroll && due)
        {
            m_startListBar->LineDown();
            m_lastScrollTime = clock.GetFrameTime();
        }
    }
    else
        m_autoScroll = true;
    // Comes after any scrolling, so the slot is worked out from the first row as it then stands.
    // Passing through the middle of the view is what arms the edges for scrolling.
    ShowRowDrag(*dragged, SlotAt(rel), GetStartListSize(), [this](size_t i) { return GetStartListRow(i); });
    return true;
}

bool CMStartListScreen::OnDragEnd(CMUiElement* dragged, CMUiElement*, float, float y)
{
    // The drag display ends before the row is moved, while the rows still have the order it was
    // shown with. The slot uses the same formula as OnDragOver, so the row lands where the display
    // last pointed for that height.
    EndRowDrag(*dragged);
    m_autoScroll = false;
    MoveStartListRow(dragged, SlotAt(y - (m_startListView->GetY() + m_startListView->GetParentOriginY())));
    return true;
}
