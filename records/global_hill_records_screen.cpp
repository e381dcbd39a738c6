/*
 * Shows the record of each installed hill that has one, and asks the server for fresh records
 * whenever the screen opens. The set in m_records is what the file holds: it is drawn at once on
 * opening, replaced when a reply answers the default query, and saved on leaving. Replies to other
 * filters are drawn from a temporary set and leave m_records alone. Both ways end in Fill, which
 * builds the rows, and ApplyFilterText, which shows those that match the filter text.
 */
#include "records/global_hill_records_screen.h"

#include "core/byte_reader.h"
#include "core/exception.h"
#include "core/search_filter.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/net/server_requests.h"
#include "frontend/front_end.h"
#include "frontend/screen_log.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"
#include "hill/global_hill_records.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_name.h"
#include "records/global_records_file.h"
#include "records/hill_record_history_screen.h"
#include "records/hill_record_rows.h"
#include "records/player_hill_records_screen.h"
#include "records/record_labels.h"
#include "records/record_replies.h"

CMGlobalHillRecordsScreen::CMGlobalHillRecordsScreen(CMFrontEnd* frontEnd)
    : CMHillRecordsQueryPanel(frontEnd, true), m_records(std::make_unique<CMGlobalHillRecords>())
{
    CMWindowManager* windowManager = GetWindowManager();
    const float s = DeviceOf(windowManager)->GetUiScale();
    SetTitle(Text(u"GHRTIT"));
    AddRecordHeader(this, m_headers, 54.0f, Text(u"GHR001"));
    AddRecordHeader(this, m_headers, 420.0f, Text(u"GHR002"));
    AddRecordHeader(this, m_headers, 684.0f, Text(u"GHR003"));
    AddRecordHeader(this, m_headers, 860.0f, Text(u"GHR004"));
    // Dividing by the UI scale makes the 15 shrink as the scale grows: at scale 1 the header is at
    // 995, at scale 1.5 at 990. The label of the check box below does the same with its 35.
    AddRecordHeader(this, m_headers, 980.0f + 15.0f / s, Text(u"GHR016"));
    AddRecordHeader(this, m_headers, 1194.0f, Text(u"GHR005"), 2);
    AddRecordTable();
    m_autoDownload.Reset(new CMCheckBox(windowManager, 0.0f, 10.0f, 25.0f, 25.0f));
    m_autoDownloadLabel.Reset(MakeRecordLabel(windowManager, 35.0f / s, 10.0f, Text(u"GHR015"), 0xFFFF77u));
    GetOfflinePage()->AddChild(m_autoDownload.Get());
    GetOfflinePage()->AddChild(m_autoDownloadLabel.Get());
    AddQueryButtons();
}

// Empties the view before the members are destroyed, the same order as in Fill and OnReply: view
// first, then m_rows.
CMGlobalHillRecordsScreen::~CMGlobalHillRecordsScreen()
{
    m_view->RemoveAllChildren();
}

// The pointer only decides whether to read: null redraws the set already in memory, and any other
// value loads the standard file, whatever path it points to. The result is empty when nothing was
// read.
std::u16string CMGlobalHillRecordsScreen::LoadFile(const std::u16string* path)
{
    std::u16string damage;
    if (path != nullptr)
    {
        // Starts from off, so an earlier true cannot linger if the load leaves the flag untouched.
        m_records->SetAutoDownload(false);
        // The standard file, through the one loader that keeps a damaged file
        // aside before anything could overwrite it.
        damage = LoadGlobalHillRecordsFile(*m_records);
        m_autoDownload->SetChecked(m_records->GetAutoDownload());
    }
    Fill(*m_records);
    return damage;
}

void CMGlobalHillRecordsScreen::OnPushed()
{
    CMFrontEnd* frontEnd = FrontEnd();
    frontEnd->GetCustomHillFiles()->AddListener(this);
    frontEnd->GetCustomHillAiFiles()->AddListener(this);
    ClearFilterText(false);
    // Draws the set in memory, so the table has content before the server answers.
    LoadFile(nullptr);
    // The filter events stay off until all selectors are reset, so the resets do not set off
    // queries of their own; the single Refresh at the end then reads the final values.
    DisconnectFilterEvents();
    // These are the values OnReply tests for, so the reply to the opening query renews the stored
    // set.
    SelectSource(0);
    SelectPeriod(0);
    SelectCurrentOrPrevious(0);
    SelectCountry(u"*");
    if (auto* history =
            dynamic_cast<CMHillRecordsQueryPanel*>(frontEnd->GetScreen(ScreenId::HillRecordHistory)))
    {
        history->SelectSource(0);
        history->SelectPeriod(0);
        history->SelectCurrentOrPrevious(0);
        history->SelectCountry(u"*");
    }
    // Unlike for the history panel, the country is left as it is. A failed cast gives null and
    // skips the panel.
    if (auto* player =
            dynamic_cast<CMHillRecordsQueryPanel*>(frontEnd->GetScreen(ScreenId::PlayerHillRecords)))
    {
        player->SelectSource(0);
        player->SelectPeriod(0);
        player->SelectCurrentOrPrevious(0);
    }
    ConnectFilterEvents();
    UpdateCurrentVisibility();
    Refresh();
}

void CMGlobalHillRecordsScreen::OnPopped(PopArgument)
{
    CMFrontEnd* frontEnd = FrontEnd();
    frontEnd->GetCustomHillFiles()->RemoveListener(this);
    frontEnd->GetCustomHillAiFiles()->RemoveListener(this);
    // Stops a request still under way, whose handlers are bound to this screen, before the set is
    // saved.
    GetHttpClient()->Abort();
    // The user changes only the check box, so its state has to reach the set before saving.
    m_records->SetAutoDownload(m_autoDownload->IsChecked());
    try
    {
        // No file read yet: the standard path, never an empty one.
        if (m_records->GetPath().empty())
            m_records->SaveAs(GetGlobalHillRecordsPath());
        else
            m_records->Save();
    }
    catch (const CMException& error)
    {
        // The writer replaces the file whole or not at all.
        LogScreen("message " + WideToUtf8(error.GetMessage()));
        // The exception ends here, so a failed save does not keep the screen from closing.
        frontEnd->QueueMessage(error.GetMessage());
    }
}

void CMGlobalHillRecordsScreen::OnListChanged(CMFileList& list)
{
    // Compared by address. A change in either list can alter which hills are installed, so the
    // rows are built again from memory, without a request.
    if (&list == FrontEnd()->GetCustomHillFiles() || &list == FrontEnd()->GetCustomHillAiFiles())
        Fill(*m_records);
}

void CMGlobalHillRecordsScreen::OnRowNameClicked(int32_t rowIndex)
{
    // The index is the one Fill gave to Connect. With 12 rows, 0 to 11 pass, while -1 and 12 are
    // ignored.
    if (rowIndex >= 0 && static_cast<size_t>(rowIndex) < m_rows.size())
        RequestPlayer(m_rows[static_cast<size_t>(rowIndex)]->GetName());
}

void CMGlobalHillRecordsScreen::Refresh()
{
    CMFrontEnd* frontEnd = FrontEnd();
    CMServerRequestBody body;
    AddRecordRequestHead(body);
    // The body is a sequence of lines without names, so their order is part of the request. The
    // source goes as a word, the period and the current-or-previous choice as numbers.
    body.AddLine("*");
    body.AddLine(WideToUtf8(GetCountry()));
    body.AddLine(GetSourceWord(GetSourceIndex()));
    body.AddNumber(GetPeriodIndex());
    body.AddNumber(GetCurrentOrPreviousIndex());
    AddCustomHillPrefixes(body, *frontEnd->GetCustomHillFiles(), *frontEnd->GetCustomHillCatalogue());
    Post(kRecordsPath, body, u"GHR011", CMHttpClient::DoneHandler(this, &CMGlobalHillRecordsScreen::OnReply),
         CMHttpClient::ErrorHandler(this, &CMGlobalHillRecordsScreen::OnError));
}

void CMGlobalHillRecordsScreen::OnReply(uint32_t status, const uint8_t* body, uint32_t length)
{
    LogRecordExchange(kRecordsPath, status, length);
    CMByteReader reader(body, length);
    if (!AcceptReplyWord(status, reader, u"GHR011"))
        return;
    // Everything is read before anything changes: a reply that cannot be
    // read leaves the table, the set and the shown filters as they were.
    CMRecordQueryEcho echo;
    std::u16string countries;
    auto records = std::make_unique<CMGlobalHillRecords>();
    try
    {
        // The reader goes on from where AcceptReplyWord left it, while ParseServerReply gets the
        // whole body from its first byte.
        echo = ReadRecordEcho(ReadServerDataLines(reader), countries);
        records->ParseServerReply(body, length);
    }
    catch (const CMException&)
    {
        Report(u"GHR011", kServerKeyBadReply);
        return;
    }
    m_view->RemoveAllChildren();
    m_rows.clear();
    // Taken from the echo in the reply, not from the selectors, which may have moved since the
    // request was sent.
    m_shownSource = echo.source;
    m_shownPeriod = echo.period;
    m_shownCurrentOrPrevious = echo.currentOrPrevious;
    m_shownCountry = echo.country;
    if (auto* history =
            dynamic_cast<CMHillRecordsQueryPanel*>(FrontEnd()->GetScreen(ScreenId::HillRecordHistory)))
        history->SetCountries(countries);
    SetCountries(countries);
    // Only the unfiltered default answer may replace the stored set. A reply for period 1, say, is
    // only shown; otherwise leaving the screen would save it over the full set. The same bytes
    // have already been parsed once above without an exception.
    if (echo.source == 0 && echo.period == 0 && echo.currentOrPrevious == 0 && echo.country == u"*")
    {
        // The stored set keeps its path and its automatic-download flag.
        m_records->ParseServerReply(body, length);
        Fill(*m_records);
    }
    else
    {
        Fill(*records);
    }
}

void CMGlobalHillRecordsScreen::OnError(int32_t error)
{
    LogRecordExchangeError(kRecordsPath, error);
    // Every code other than kBadReply is reported as a connection failure.
    Report(u"GHR011", error == CMHttpClient::kBadReply ? kServerKeyBadReply : kServerKeyConnection);
}

void CMGlobalHillRecordsScreen::Fill(const CMGlobalHillRecords& records)
{
    m_view->RemoveAllChildren();
    m_rows.clear();
    // Goes through the installed hills, not the records, so a record of a hill that is not
    // installed is never shown.
    ForEachInstalledHill([&](const std::u16string& fileName, const std::u16string& key, bool custom)
    {
        const CMCountedPtr<CMGlobalHillRecord> record = records.FindRecord(key);
        // Leaves only the lambda: a hill without a record gets no row, and the walk goes on with
        // the next one.
        if (record.Get() == nullptr)
            return;
        CMCountedPtr<CMGlobalHillRecordRow> row(new CMGlobalHillRecordRow(this, 0.0f, 0.0f, record->GetHillId()));
        const CMHillName name(fileName, custom);
        row->SetHillName(custom ? name.GetPlaceWithSuffix() + u"*" : name.GetPlaceWithSuffix());
        row->SetHillNation(name.GetNation());
        row->SetHillSize(name.GetSize());
        // With a replay id of 0 the row still shows the hill, its nation and its size, but it is
        // not connected and has no holder, date or length.
        if (record->GetReplayId() != 0)
        {
            // The size before push_back is the index this row is about to get. Skipped hills leave
            // no gaps: if the first hill has no record, the second gets index 0.
            row->Connect(this, record->GetReplayId(), static_cast<int32_t>(m_rows.size()));
            row->SetName(record->GetName());
            row->SetNationCode(record->GetCountry());
            row->SetText(CMGlobalHillRecordRow::kDate, record->GetDate());
            row->SetText(CMGlobalHillRecordRow::kLength, RecordLengthText(record->GetLength()));
        }
        row->SetNormalLook();
        m_rows.push_back(row);
    });
    LogScreen("fill global " + std::to_string(m_rows.size()));
    // The view was emptied above and the new rows are so far only in m_rows; this step brings them
    // into view.
    ApplyFilterText();
}

void CMGlobalHillRecordsScreen::ApplyFilterText()
{
    // Alternates the look: k of 0, 1, 2, 3 gives plain, highlighted, plain, highlighted.
    ShowMatchingRows(m_rows, false, [](CMGlobalHillRecordRow& row, uint32_t k) { row.SetHighlighted(k % 2 == 1); });
}

// Detaches the records but keeps the rows in m_rows, so row indexes stay valid.
void CMGlobalHillRecordsScreen::ClearTable()
{
    for (const auto& row : m_rows)
        row->DetachRecord();
}
