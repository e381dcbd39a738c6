/*
 * Lists the installed hills, built-in and custom, each with the first entry of its local record
 * file. RebuildList makes the rows with names and paths but reads no record file; Update reads a
 * row's file once the row is on show. ApplyFilter chooses which rows hang in the view. Changes in
 * the watched lists arrive through OnListChanged between OnPushed and OnPopped, and Update answers
 * them with a delayed rebuild. A click hands the row's path to the single-hill screen.
 */
#include "records/local_hill_records_screen.h"

#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/search_filter.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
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
#include "gui/widget_sheet.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_name.h"
#include "hill/hill_records.h"
#include "records/local_hill_record_screen.h"
#include "records/local_hill_row.h"
#include "records/record_labels.h"

namespace
{

constexpr float kRecordRow = 25.0f;
constexpr uint32_t kSettleMs = 100;

} // namespace

CMLocalHillRecordsScreen::CMLocalHillRecordsScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    CMLanguageTable* texts = windowManager->GetLanguageTable();
    const float a = DeviceOf(windowManager)->GetUiScale();
    SetTitle(texts->GetText(u"LHRTIT"));
    AddRecordHeader(this, m_headers, 54.0f, texts->GetText(u"LHR001"));
    AddRecordHeader(this, m_headers, 420.0f, texts->GetText(u"LHR002"));
    AddRecordHeader(this, m_headers, 860.0f, texts->GetText(u"LHR003"));
    AddRecordHeader(this, m_headers, 1194.0f, texts->GetText(u"LHR004"), 2);
    // At UI scale 2 the view is 1172 wide and ends at x 1222, exactly where the bar begins. Its
    // height of 625 holds 25 rows of 25.
    m_view.Reset(new CMListView(windowManager, 50.0f, 200.0f, 1180.0f - 16.0f / a, 625.0f, 0.0f, kRecordRow));
    m_bar.Reset(new CMVerticalScrollBar(windowManager, 1230.0f - 16.0f / a, 200.0f, 625.0f));
    m_bar->SetTarget(m_view.Get());
    AddChild(m_view.Get());
    AddChild(m_bar.Get());
    m_filter.Reset(new CMEditBox(windowManager, 24, 1039.0f, 835.0f, 190.0f, 30.0f, texts->GetText(u"FILTER").c_str()));
    m_filter->SetNotifyEachChange(true);
    m_filter->SetTypeAhead(true);
    m_filter->SetClearOnClick(true);
    m_filter->Connect(CMUiEvent::kChange, this, &CMLocalHillRecordsScreen::OnFilterChanged, 0);
    AddChild(m_filter.Get());
    m_deleteAll.Reset(new CMTextButton(windowManager, texts->GetText(u"LHR005"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_deleteAll->Connect(CMUiEvent::kClick, this, &CMLocalHillRecordsScreen::OnDeleteAllClicked, 0);
    AddChild(m_deleteAll.Get());
    m_back.Reset(new CMTextButton(windowManager, texts->GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_back->Connect(CMUiEvent::kClick, this, &CMLocalHillRecordsScreen::OnBack, 0);
    AddChild(m_back.Get());
    const std::u16string yes = texts->GetText(u"YES");
    const std::u16string no = texts->GetText(u"NO");
    m_deleteQuestion.Reset(new CMMessageBox(windowManager, texts->GetText(u"LHR006"), this,
                                            &CMLocalHillRecordsScreen::OnDeleteAllAnswer, yes.c_str(), no.c_str()));
}

CMLocalHillRecordsScreen::~CMLocalHillRecordsScreen()
{
    // The rows belong to m_rows as well as hanging in the view; they are taken out first so that
    // the view holds none while the members are destroyed.
    m_view->RemoveAllChildren();
}

CMFrontEnd* CMLocalHillRecordsScreen::FrontEnd() const
{
    return static_cast<CMFrontEnd*>(GetFrontEnd());
}

// Adding, removing and recognising the lists all go through this one function, so the three agree.
// The built-in hill list is read by RebuildList but not watched.
std::vector<CMFileList*> CMLocalHillRecordsScreen::WatchedLists() const
{
    CMFrontEnd* frontEnd = FrontEnd();
    return {frontEnd->GetCustomHillFiles(), frontEnd->GetCustomHillAiFiles(), frontEnd->GetHillRecordFiles(),
            frontEnd->GetCustomHillRecordFiles()};
}

std::u16string CMLocalHillRecordsScreen::GetBuiltInRecordPath(const std::u16string& fileName)
{
    // Built-in hills find their records by file name, custom hills by catalogue id, as the next
    // method does.
    return GetUserFilePath(kHillRecordsFolder, fileName + u".rec");
}

std::u16string CMLocalHillRecordsScreen::GetCustomRecordPath(const std::u16string& hillId)
{
    return GetUserFilePath(kCustomHillRecordsFolder, hillId + u".rec");
}

void CMLocalHillRecordsScreen::OnPushed()
{
    for (CMFileList* list : WatchedLists())
        list->AddListener(this);
    // Change notices are off while the old text is emptied; RebuildList applies the empty filter
    // itself at the end.
    m_filter->SetNotifyEachChange(false);
    m_filter->SetText(u"", false);
    m_filter->SetNotifyEachChange(true);
    m_bar->ScrollToTop();
    RebuildList();
}

// Undoes the registration made in OnPushed, so each push needs its pop before the screen goes.
void CMLocalHillRecordsScreen::OnPopped(PopArgument)
{
    for (CMFileList* list : WatchedLists())
        list->RemoveListener(this);
}

void CMLocalHillRecordsScreen::OnListChanged(CMFileList& list)
{
    for (CMFileList* watched : WatchedLists())
    {
        if (watched == &list)
        {
            m_refreshPending = true;
            // Every further change restarts the wait. With changes at 1000 and 1060 ms, the
            // rebuild comes in the first update later than 1160 ms.
            m_refreshTime = GetWindowManager()->GetClock()->GetFrameTime();
            return;
        }
    }
}

void CMLocalHillRecordsScreen::Update()
{
    CMMenuScreen::Update();
    // A burst of folder changes gives one rebuild once it has settled.
    if (m_refreshPending && GetWindowManager()->GetClock()->GetElapsed(m_refreshTime) > kSettleMs)
        RebuildList();
    // Reading only rows on show spares a long list from opening every record file at once;
    // scrolling brings in the rest.
    for (const auto& row : m_rows)
    {
        if (!row->IsLoaded() && row->IsShown())
            LoadRowDetails(*row);
    }
}

void CMLocalHillRecordsScreen::RebuildList()
{
    // A rebuild by any route settles the waiting one too, so opening the screen does not cause a
    // second.
    m_refreshPending = false;
    ++m_rebuilds;
    // The view lets go of the rows before the list that owns them is cleared.
    m_view->RemoveAllChildren();
    m_rows.clear();
    CMFrontEnd* frontEnd = FrontEnd();
    const auto add = [&](const std::u16string& name, bool custom, const std::u16string& path)
    {
        CMCountedPtr<CMLocalHillRow> row(new CMLocalHillRow(GetWindowManager(), custom));
        row->SetFileName(name);
        row->SetRecordPath(path);
        const CMHillName hillName(name, custom);
        row->SetPlace(hillName.GetPlaceWithSuffix());
        row->SetNation(hillName.GetNation());
        row->SetSize(hillName.GetSize());
        // The size before push_back is the row's own index in m_rows, 0 for the first. Filtering
        // hides rows without reordering m_rows, so the number stays right until the next rebuild,
        // which makes new rows.
        row->Connect(CMUiEvent::kClick, this, &CMLocalHillRecordsScreen::OnRowClicked,
                     static_cast<int32_t>(m_rows.size()));
        m_rows.push_back(row);
    };
    const CMFileList& hills = *frontEnd->GetHillFiles();
    for (uint32_t i = 0; i < hills.GetCount(); ++i)
        add(hills.GetName(i), false, GetBuiltInRecordPath(hills.GetName(i)));
    const CMFileList& customHills = *frontEnd->GetCustomHillFiles();
    const CMHillCatalogue& catalogue = *frontEnd->GetCustomHillCatalogue();
    for (uint32_t i = 0; i < customHills.GetCount(); ++i)
    {
        // A custom hill the catalogue does not know gets an empty path: its row is never read, and
        // opening it shows an empty table.
        const std::u16string* id = catalogue.GetIdByFile(customHills.GetName(i));
        add(customHills.GetName(i), true, id != nullptr ? GetCustomRecordPath(*id) : std::u16string());
    }
    // Keeps the scroll position, so a rebuild caused by a folder change does not throw the player
    // back to the top. OnPushed has already scrolled up by itself.
    ApplyFilter(true);
}

void CMLocalHillRecordsScreen::ApplyFilter(bool keepPosition)
{
    const CMSearchFilter filter(m_filter->GetRawText());
    m_view->RemoveAllChildren();
    if (!keepPosition)
        m_bar->ScrollToTop();
    // Counts matching rows only, which closes the gaps. If rows 0, 3 and 7 match, they stand at y
    // 0, 25 and 50 and the second is shaded. The bar then gets 3 as its item count.
    uint32_t shown = 0;
    for (const auto& row : m_rows)
    {
        if (!row->Matches(filter))
            continue;
        row->SetShaded(shown % 2 == 1);
        row->SetPosition(0.0f, kRecordRow * static_cast<float>(shown));
        m_view->AddChild(row.Get());
        ++shown;
    }
    m_bar->SetItemCount(shown);
}

void CMLocalHillRecordsScreen::LoadRowDetails(CMLocalHillRow& row)
{
    // Marked before the read, so that a missing or damaged file is not tried again on each update.
    // The next rebuild makes fresh rows and with them a new try.
    row.MarkLoaded();
    if (row.GetRecordPath().empty())
        return;
    ++m_reads;
    CMHillRecords records;
    try
    {
        records.Load(row.GetRecordPath(), true);
    }
    catch (const CMExceptionFileNotFound&)
    {
        return;
    }
    catch (const CMException&)
    {
        // A damaged or locked file must not end the browsing; the row says
        // in a few words why, and opening the hill tells what to do.
        row.SetText(CMLocalHillRow::kHolder, u"?");
        row.SetText(CMLocalHillRow::kDate, DescribeUnreadCause(*GetWindowManager()->GetLanguageTable(),
                                                               FindUnreadFault(row.GetRecordPath())));
        row.SetText(CMLocalHillRow::kLength, u"?");
        return;
    }
    // A file without entries leaves the cells alone; entry 0 may be fetched only after this check.
    if (records.GetCount() == 0)
        return;
    const CMHillRecordEntry& entry = *records.GetEntry(0);
    row.SetText(CMLocalHillRow::kHolder, entry.GetName());
    row.SetText(CMLocalHillRow::kDate, entry.GetDate());
    row.SetText(CMLocalHillRow::kLength, RecordLengthText(entry.GetLength()));
}

void CMLocalHillRecordsScreen::OnFilterChanged(int32_t)
{
    // A new filter text gives a different set of rows, so the list starts from the top.
    ApplyFilter(false);
}

void CMLocalHillRecordsScreen::OnRowClicked(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_rows.size())
        return;
    const CMLocalHillRow& row = *m_rows[static_cast<size_t>(index)];
    CMFrontEnd* frontEnd = FrontEnd();
    auto* screen = dynamic_cast<CMLocalHillRecordScreen*>(frontEnd->GetScreen(ScreenId::LocalHillRecord));
    if (screen == nullptr)
        return;
    // Filling comes before pushing: if the file cannot be read, the message appears over this list
    // and the single-hill screen is not opened.
    try
    {
        screen->Show(row.GetFileName(), row.IsCustom(), row.GetRecordPath());
    }
    catch (const CMException&)
    {
        const std::u16string& path = row.GetRecordPath();
        frontEnd->ShowMessage(
            DescribeUnreadFile(*GetWindowManager()->GetLanguageTable(), ShownUserFile(path), path));
        return;
    }
    frontEnd->PushScreen(ScreenId::LocalHillRecord);
}

void CMLocalHillRecordsScreen::OnDeleteAllClicked(int32_t)
{
    AddChild(m_deleteQuestion.Get());
    ShowModalBox(m_deleteQuestion.Get());
}

void CMLocalHillRecordsScreen::OnDeleteAllAnswer(int32_t answer)
{
    CMFrontEnd* frontEnd = FrontEnd();
    if (answer == 0)
    {
        std::u16string failure;
        // Deletes one file and lets no CMException out, so the loops below reach their end. A
        // missing file is normal, since many hills may have no records.
        const auto remove = [&](const std::u16string& path)
        {
            try
            {
                FileDelete(path);
            }
            catch (const CMExceptionFileNotFound&)
            {
            }
            catch (const CMException& error)
            {
                // The other files still go; the first failure is told once.
                if (failure.empty())
                    failure = error.GetMessage();
            }
        };
        // Built-in records are deleted by the names of the installed hills; a file in that folder
        // under another name stays.
        const CMFileList& hills = *frontEnd->GetHillFiles();
        for (uint32_t i = 0; i < hills.GetCount(); ++i)
            remove(GetBuiltInRecordPath(hills.GetName(i)));
        // Custom records are found by listing the folder, not through the catalogue, so files
        // whose hill is no longer known go as well.
        const CMFileList custom(GetDocumentsPath(kCustomHillRecordsFolder, true), u"rec", true, false);
        for (uint32_t i = 0; i < custom.GetCount(); ++i)
            remove(custom.GetPathAt(i));
        if (!failure.empty())
        {
            LogScreen("message " + WideToUtf8(failure));
            frontEnd->QueueMessage(failure);
        }
    }
    // Runs after NO too, when nothing has been deleted.
    frontEnd->RefreshHillRecords();
}

void CMLocalHillRecordsScreen::OnBack(int32_t)
{
    GetFrontEnd()->PopScreen(kPopDone);
}
