/*
 * Shows the cup files as a filtered grid of buttons and opens the editor for the one clicked.
 * While pushed, the screen listens to the cup file list and rebuilds its cells when that changes.
 * Rebuild makes one cell for each entry and test-loads its file; ApplyFilter then places the
 * matching cells in the grid. m_cells keeps the full set in entry order, and clicks carry an index
 * into it, so filtering must not reorder or shorten it.
 */
#include "competition/screens/cup_list_screen.h"

#include "competition/screens/cup_editor_screen.h"
#include "competition/screens/unread_entry.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/search_filter.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/scroll_bars.h"
#include "gui/unread_entry.h"
#include "jumpers/season/cup.h"

namespace
{

// The pitch of the grid, gaps included: three columns take 1179 of the grid's 1180, and 22 rows
// fill its height of 660.
constexpr float kCellWidth = 393.0f;
constexpr float kCellHeight = 30.0f;

} // namespace

CMCupListCell::CMCupListCell(CMWindowManager* windowManager, const std::u16string& fileTitle)
    : CMUiElement(windowManager, 0.0f, 0.0f, kCellWidth, 25.0f), m_text(DecodeFileName(fileTitle)),
      m_fileTitle(fileTitle)
{
    m_button.Reset(new CMListEntryButton(windowManager, m_text, 0.0f, 0.0f, 368.0f, 25.0f));
    AddChild(m_button.Get());
}

void CMCupListCell::SetUnreadCause(const std::u16string& cause)
{
    m_unreadCause = cause;
    // The cast relies on the constructor having made the button a CMListEntryButton, though the
    // member has a more general type.
    static_cast<CMListEntryButton*>(m_button.Get())->SetUnreadCause(cause);
}

CMCupListCell::~CMCupListCell()
{
    RemoveAllChildren();
}

CMCupListScreen::CMCupListScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(u"OG-CUPS"));
    m_grid.Reset(new CMListView(windowManager, 50.0f, 160.0f, 1180.0f, 660.0f, kCellWidth, kCellHeight));
    m_scrollBar.Reset(new CMHorizontalScrollBar(windowManager, 50.0f, 820.0f, 1179.0f));
    m_scrollBar->SetTarget(m_grid.Get());
    AddChild(m_grid.Get());
    AddChild(m_scrollBar.Get());
    auto* newCup = new CMTextButton(windowManager, texts.GetText(u"CUP-NEW"), 1040.0f, 892.0f, 190.0f, 35.0f);
    m_newButton.Reset(newCup);
    newCup->Connect(CMUiEvent::kClick, this, &CMCupListScreen::OnNewCup, 0);
    auto* back = new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f);
    m_backButton.Reset(back);
    back->Connect(CMUiEvent::kClick, this, &CMCupListScreen::OnBack, 0);
    AddChild(newCup);
    AddChild(back);
    m_filter.Reset(
        new CMEditBox(windowManager, 24, 50.0f, 843.0f, 190.0f, 30.0f, texts.GetText(u"FILTER").c_str()));
    // Lets the list narrow while the player types.
    m_filter->SetNotifyEachChange(true);
    m_filter->SetTypeAhead(true);
    m_filter->SetClearOnClick(true);
    m_filter->Connect(CMUiEvent::kChange, this, &CMCupListScreen::OnFilterChanged, 0);
    AddChild(m_filter.Get());
}

CMCupListScreen::~CMCupListScreen()
{
    if (m_listening != nullptr)
        m_listening->RemoveListener(this);
    // The cells are held by m_cells as well, so they are taken out of the grid before the members
    // go.
    m_grid->RemoveAllChildren();
    RemoveAllChildren();
}

void CMCupListScreen::OnPushed()
{
    // The list is remembered so that the listener is later removed from the one it was added to,
    // even if the owner hands out another by then.
    m_listening = m_owner->GetCupFiles();
    m_listening->AddListener(this);
    // Cleared before Rebuild, whose ApplyFilter reads the box.
    m_filter->SetText(u"", false);
    Rebuild();
    m_scrollBar->ScrollToStart();
}

void CMCupListScreen::OnPopped(PopArgument)
{
    if (m_listening != nullptr)
        m_listening->RemoveListener(this);
    m_listening = nullptr;
}

void CMCupListScreen::OnListChanged(CMFileList& list)
{
    if (&list == m_listening)
        Rebuild();
}

// Loads each cup file once to learn whether it reads, so its cost grows with the number of cups.
void CMCupListScreen::Rebuild()
{
    m_grid->RemoveAllChildren();
    m_cells.clear();
    const CMFileList& cups = *m_owner->GetCupFiles();
    for (uint32_t i = 0; i < cups.GetEntryCount(); ++i)
    {
        CMCountedPtr<CMCupListCell> cell(new CMCupListCell(GetWindowManager(), cups.GetEntryName(i)));
        cell->SetUnreadCause(UnreadCause(cups.GetEntryName(i)));
        // The entry number equals the cell's place in m_cells, because each pass adds exactly one
        // cell.
        cell->GetButton()->Connect(CMUiEvent::kClick, this, &CMCupListScreen::OnCellClick,
                                   static_cast<int32_t>(i));
        m_cells.push_back(cell);
    }
    // A change of files keeps the scroll position; OnFilterChanged goes back to the start.
    ApplyFilter(true);
}

// Tries a real load and drops the cup. The error does not leave this method: it becomes the text
// for the cell.
std::u16string CMCupListScreen::UnreadCause(const std::u16string& fileTitle) const
{
    const std::u16string path = m_owner->GetCupFiles()->GetPath(fileTitle);
    CMCup cup;
    try
    {
        cup.Load(path);
        return std::u16string();
    }
    catch (const CMException&)
    {
        return DescribeUnreadCause(*GetWindowManager()->GetLanguageTable(), FindUnreadFault(path));
    }
}

void CMCupListScreen::ApplyFilter(bool keepPosition)
{
    const CMSearchFilter filter(m_filter->GetText());
    m_grid->RemoveAllChildren();
    const auto rows = static_cast<uint32_t>(m_grid->GetHeight() / kCellHeight);
    uint32_t placed = 0;
    for (const CMCountedPtr<CMCupListCell>& cell : m_cells)
    {
        if (!filter.Matches(cell->GetText().c_str()))
            continue;
        // Fills columns from top to bottom, counting placed cells so that filtered ones leave no
        // gaps. With 22 rows, the cell after 45 others lands in column 2, row 1, both counted from
        // zero.
        cell->SetPosition(kCellWidth * static_cast<float>(placed / rows),
                          kCellHeight * static_cast<float>(placed % rows));
        m_grid->AddChild(cell.Get());
        ++placed;
    }
    // Counts columns, rounded up: 23 cells in 22 rows give 44 / 22 = 2, and no cells give 21 / 22
    // = 0.
    m_scrollBar->SetItemCount((placed + rows - 1) / rows);
    if (!keepPosition)
        m_scrollBar->ScrollToStart();
}

void CMCupListScreen::OnFilterChanged(int32_t)
{
    ApplyFilter(false);
}

void CMCupListScreen::OnCellClick(int32_t index)
{
    auto* editor = dynamic_cast<CMCupEditorScreen*>(m_owner->GetScreen(ScreenId::CupEditor));
    if (editor == nullptr || index < 0 || static_cast<size_t>(index) >= m_cells.size())
        return;
    CMCupListCell& cell = *m_cells[static_cast<size_t>(index)];
    // The listed title: EncodeFileName of the shown text may name another file.
    const std::u16string& title = cell.GetFileTitle();
    try
    {
        // Opened before the push, so a cup that fails to load leaves the list on screen and the
        // editor unpushed, with nothing for it to save.
        editor->Open(title);
    }
    catch (const CMException&)
    {
        // A running season's copy is named by the cup it is, the player's
        // own by its place in his folders; the cell tells why from now on,
        // until the file reads again.
        const std::u16string path = m_owner->GetCupFiles()->GetPath(title);
        m_owner->ShowMessage(DescribeUnopenedEntry(*m_owner, SeasonFile::kCup, title, path));
        cell.SetUnreadCause(UnreadCause(title));
        return;
    }
    // The file may have been mended since the cells were built, so an old cause is cleared.
    cell.SetUnreadCause(std::u16string());
    m_owner->PushScreen(ScreenId::CupEditor);
}

void CMCupListScreen::OnNewCup(int32_t)
{
    auto* editor = dynamic_cast<CMCupEditorScreen*>(m_owner->GetScreen(ScreenId::CupEditor));
    if (editor == nullptr)
        return;
    // The same editor screen serves both ways in, so this also clears what an earlier cup left in
    // it.
    editor->Open();
    m_owner->PushScreen(ScreenId::CupEditor);
}

void CMCupListScreen::OnBack(int32_t)
{
    m_owner->PopScreen(kPopDone);
}
