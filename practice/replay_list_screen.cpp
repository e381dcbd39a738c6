/*
 * Lists the replay files in columns that scroll sideways, with a filter over their names, and
 * opens a clicked one in the replay information screen. A rebuild copies the names from the shared
 * file list, the filter turns them into a list of matching indices, and placement makes row
 * widgets just for the columns in view. Names, folder flags and rows share one index, the entry's
 * place in the file list, while the matching list gives the order on screen. The screen listens to
 * the file list from being pushed until being popped, and rebuilds when it changes.
 */
#include "practice/replay_list_screen.h"

#include <algorithm>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/search_filter.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/screen_log.h"
#include "frontend/unwritten_file.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/scroll_bars.h"
#include "gui/unread_entry.h"
#include "practice/list_view_rows.h"
#include "practice/replay_info_screen.h"

namespace
{

// Two rows of 580 units side by side take 1160 of the view's 1180.
constexpr uint32_t kVisibleColumns = 2;

} // namespace

CMReplayListRow::CMReplayListRow(CMWindowManager* windowManager, float x, float y)
    : CMUiElement(windowManager, x, y, 580.0f, 25.0f)
{
    m_button.Reset(new CMListEntryButton(windowManager, u"", 0.0f, 0.0f, 580.0f, 25.0f));
    AddChild(m_button.Get());
}

CMReplayListRow::~CMReplayListRow() = default;

void CMReplayListRow::SetDisplayName(const std::u16string& name)
{
    m_displayName = name;
    // The cast holds because the constructor puts a CMListEntryButton into m_button; the two
    // methods below rely on the same.
    static_cast<CMListEntryButton*>(m_button.Get())->SetName(name);
}

void CMReplayListRow::SetUnreadCause(const std::u16string& cause)
{
    static_cast<CMListEntryButton*>(m_button.Get())->SetUnreadCause(cause);
}

const std::u16string& CMReplayListRow::GetUnreadCause() const
{
    return static_cast<const CMListEntryButton*>(m_button.Get())->GetUnreadCause();
}

bool CMReplayListRow::Matches(const CMSearchFilter& filter) const
{
    return filter.Matches(m_displayName.c_str());
}

CMReplayListScreen::CMReplayListScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    SetTitle(texts.GetText(u"RPLTIT"));
    m_listView.Reset(new CMListView(windowManager, 50.0f, 160.0f, 1180.0f, 660.0f, kColumnWidth, kRowHeight));
    m_scrollBar.Reset(new CMHorizontalScrollBar(windowManager, 50.0f, 820.0f, 1180.0f));
    m_scrollBar->SetTarget(m_listView.Get());
    m_scrollBar->Connect(CMUiEvent::kChange, this, &CMReplayListScreen::OnScrolled, 0);
    AddChild(m_listView.Get());
    AddChild(m_scrollBar.Get());
    m_backButton.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_backButton->Connect(CMUiEvent::kClick, this, &CMReplayListScreen::OnBack, 0);
    AddChild(m_backButton.Get());
    m_filterBox.Reset(
        new CMEditBox(windowManager, 24, 1039.0f, 843.0f, 190.0f, 30.0f, texts.GetText(u"FILTER").c_str()));
    m_filterBox->SetNotifyEachChange(true);
    m_filterBox->SetTypeAhead(true);
    m_filterBox->SetClearOnClick(true);
    m_filterBox->Connect(CMUiEvent::kChange, this, &CMReplayListScreen::OnFilterEdited, 0);
    AddChild(m_filterBox.Get());
    const std::u16string ok = texts.GetText(u"OK");
    m_errorBox.Reset(new CMMessageBox(windowManager, texts.GetText(u"RPL001"), CMResultHandler(), ok.c_str(),
                                      nullptr, nullptr));
}

CMReplayListScreen::~CMReplayListScreen()
{
    // The rows are taken off the view here, before the members that hold them are released.
    m_listView->RemoveAllChildren();
}

CMFrontEnd* CMReplayListScreen::FrontEnd() const
{
    return static_cast<CMFrontEnd*>(GetFrontEnd());
}

void CMReplayListScreen::OnBack(int32_t)
{
    FrontEnd()->PopScreen(kPopDone);
}

void CMReplayListScreen::OnPushed()
{
    FrontEnd()->GetReplayFiles()->AddListener(this);
    // The old filter text goes before Rebuild, which applies whatever the box holds; otherwise a
    // reopened screen would still be narrowed by the last search.
    m_filterBox->SetText(u"", false);
    // Back to the first column before the rows are made, so that only its
    // rows are.
    m_scrollBar->ScrollToStart();
    Rebuild();
}

void CMReplayListScreen::OnPopped(PopArgument)
{
    FrontEnd()->GetReplayFiles()->RemoveListener(this);
}

void CMReplayListScreen::OnListChanged(CMFileList& list)
{
    // The listener call names the list that changed, and any other than the replay list is
    // ignored.
    if (&list == FrontEnd()->GetReplayFiles())
        Rebuild();
}

uint32_t CMReplayListScreen::GetRowsPerColumn() const
{
    // The fraction is cut off, so a row that fits only partly is not counted. The minimum of 1
    // matters because the result is used as a divisor in ApplyFilter and PlaceVisibleRows.
    return std::max(1u, static_cast<uint32_t>(m_listView->GetHeight() * kRowsPerUnit));
}

// The index is the entry's place in the file list, not its place on screen. Null comes back for an
// index past the end and also for an entry whose row has not been made yet.
CMReplayListRow* CMReplayListScreen::GetRow(uint32_t index) const
{
    return index < m_rows.size() ? m_rows[index].Get() : nullptr;
}

uint32_t CMReplayListScreen::GetMadeRowCount() const
{
    return static_cast<uint32_t>(
        std::count_if(m_rows.begin(), m_rows.end(), [](const CMCountedPtr<CMReplayListRow>& row) { return row; }));
}

void CMReplayListScreen::Rebuild()
{
    // All rows are dropped, since each was made with the name and click index of an entry that may
    // now be another one.
    m_listView->RemoveAllChildren();
    m_rows.clear();
    const CMFileList& replays = *FrontEnd()->GetReplayFiles();
    const uint32_t count = replays.GetEntryCount();
    m_fileNames.resize(count);
    m_displayNames.resize(count);
    m_folders.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        m_fileNames[i] = replays.GetEntryName(i);
        m_displayNames[i] = DecodeFileName(m_fileNames[i]);
        // The files are not read here: only a folder in a replay's place,
        // which the listing tells, is shown as the entry it cannot be.
        m_folders[i] = replays.HasFolderInPlace(m_fileNames[i]);
    }
    // The slots start empty; PlaceVisibleRows fills them when their entries come into view.
    m_rows.resize(count);
    // Keeps the scroll position, so a change in the file list does not throw the player back to
    // the first column. Typing in the filter does go back, as the old position means nothing in a
    // new result.
    ApplyFilter(true);
}

void CMReplayListScreen::OnFilterEdited(int32_t)
{
    ApplyFilter(false);
}

void CMReplayListScreen::ApplyFilter(bool stay)
{
    // The filter runs over the names; rows are made only when shown.
    const CMSearchFilter filter(m_filterBox->GetText());
    // Rows that no longer match have to leave the view. They stay in m_rows and are used again
    // when a later filter lets them through.
    m_listView->RemoveAllChildren();
    if (!stay)
        m_scrollBar->ScrollToStart();
    m_matching.clear();
    for (uint32_t i = 0; i < m_displayNames.size(); ++i)
    {
        if (filter.Matches(m_displayNames[i].c_str()))
            m_matching.push_back(i);
    }
    const uint32_t rows = GetRowsPerColumn();
    const auto matching = static_cast<uint32_t>(m_matching.size());
    // Rounds up to whole columns: with 22 rows a column, 45 matches give (45 + 21) / 22 = 3
    // columns, and no matches give 0.
    m_scrollBar->SetItemCount((matching + rows - 1) / rows);
    PlaceVisibleRows();
}

void CMReplayListScreen::OnScrolled(int32_t)
{
    PlaceVisibleRows();
}

void CMReplayListScreen::PlaceVisibleRows()
{
    const uint32_t rows = GetRowsPerColumn();
    // With 22 rows a column, first column 1 and 50 matches, this runs from 22 to the smaller of 50
    // and 66, so to 50. When first lies beyond the matches the loop does not run.
    const size_t first = static_cast<size_t>(m_listView->GetFirstColumn()) * rows;
    const size_t end = std::min(m_matching.size(), first + static_cast<size_t>(kVisibleColumns) * rows);
    for (size_t k = first; k < end; ++k)
    {
        const uint32_t index = m_matching[k];
        CMCountedPtr<CMReplayListRow>& row = m_rows[index];
        if (!row)
        {
            row.Reset(new CMReplayListRow(GetWindowManager(), 0.0f, 0.0f));
            row->SetDisplayName(m_displayNames[index]);
            row->SetFileName(m_fileNames[index]);
            if (m_folders[index])
                row->SetUnreadCause(
                    DescribeUnreadCause(*GetWindowManager()->GetLanguageTable(), UnreadFault::kFolder));
            // The click carries the entry's index, not its position k, so it still names the right
            // file after the filter has moved the row.
            row->GetButton()->Connect(CMUiEvent::kClick, this, &CMReplayListScreen::OnRowClicked,
                                      static_cast<int32_t>(index));
        }
        // The position is set on each pass, even for a row made earlier, because k changes with
        // the filter. It counts from the start of the whole list: with 22 rows, k = 45 is column
        // 2, row 1.
        row->SetPosition(kColumnWidth * static_cast<float>(k / rows), kRowHeight * static_cast<float>(k % rows));
        if (row->GetParent() == nullptr)
            m_listView->AddChild(row.Get());
    }
}

void CMReplayListScreen::OnRowClicked(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_fileNames.size())
        return;
    const std::u16string& name = m_fileNames[static_cast<size_t>(index)];
    // The path is built from the name as stored; the decoded display name may differ from it and
    // would not lead to the file.
    const std::u16string path = GetUserFilePath(kReplaysFolder, name + u".rpl");
    try
    {
        auto* info = static_cast<CMReplayInfoScreen*>(FrontEnd()->GetScreen(ScreenId::ReplayInfo));
        if (info == nullptr)
            return;
        // Opening comes before pushing: when the file cannot be read, the exception skips the push
        // and the player stays in this list with the error box.
        info->OpenFile(path);
        FrontEnd()->PushScreen(ScreenId::ReplayInfo);
    }
    catch (const CMException&)
    {
        LogScreen("replay list error");
        // The general text from the constructor gives way to one about this very file, set anew at
        // each failure as the box is reused.
        m_errorBox->SetText(
            DescribeUnreadFile(*GetWindowManager()->GetLanguageTable(), ShownUserFile(path), path));
        if (m_errorBox->GetParent() == nullptr)
            AddChild(m_errorBox.Get());
        ShowModalBox(m_errorBox.Get());
    }
}
