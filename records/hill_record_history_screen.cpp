/*
 * Shows the ranked records of one hill from a server reply. OnRecordsReply checks and parses the
 * reply before it touches the table, then takes over the echoed query settings, rebuilds the title
 * and the rows, and has ApplyFilterText show the matching ones. The reply may answer another
 * panel's request, in which case this screen is pushed once it is filled. The rows stay in m_rows,
 * so applying a filter text sends no request.
 */
#include "records/hill_record_history_screen.h"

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
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_name.h"
#include "records/hill_record_rows.h"
#include "records/record_labels.h"
#include "records/record_replies.h"

CMHillRecordHistoryScreen::CMHillRecordHistoryScreen(CMFrontEnd* frontEnd) : CMHillRecordsQueryPanel(frontEnd, true)
{
    CMWindowManager* windowManager = GetWindowManager();
    const float s = DeviceOf(windowManager)->GetUiScale();
    AddRecordHeader(this, m_headers, 78.0f, Text(u"LHRT001"), 2);
    AddRecordHeader(this, m_headers, 100.0f, Text(u"LHRT002"));
    AddRecordHeader(this, m_headers, 364.0f, Text(u"GHRH003"));
    AddRecordHeader(this, m_headers, 860.0f, Text(u"GHRH004"));
    // The offset shrinks as the UI scale grows: x is 995 at scale 1 and 987.5 at scale 2.
    AddRecordHeader(this, m_headers, 980.0f + 15.0f / s, Text(u"GHR016"));
    AddRecordHeader(this, m_headers, 1194.0f, Text(u"GHRH005"), 2);
    AddRecordTable();
    AddQueryButtons();
}

CMHillRecordHistoryScreen::~CMHillRecordHistoryScreen()
{
    // m_rows is destroyed before the inherited m_view, so the view lets go of the rows first.
    m_view->RemoveAllChildren();
}

void CMHillRecordHistoryScreen::Refresh()
{
    RequestRecords(static_cast<int32_t>(m_hillId));
}

void CMHillRecordHistoryScreen::OnPopped(PopArgument)
{
    GetHttpClient()->Abort();
}

void CMHillRecordHistoryScreen::OnRowNameClicked(int32_t rowIndex)
{
    // The sign is tested before the cast, as a negative index would become a huge unsigned value.
    // The index is the row's place in m_rows, not among the rows left by a filter.
    if (rowIndex >= 0 && static_cast<size_t>(rowIndex) < m_rows.size())
        RequestPlayer(m_rows[static_cast<size_t>(rowIndex)]->GetName());
}

void CMHillRecordHistoryScreen::OnRecordsReply(uint32_t status, const uint8_t* body, uint32_t length,
                                               CMHillRecordsQueryPanel* requester)
{
    CMByteReader reader(body, length);
    // The same reader goes on to ReadHistoryReply, so this check has to come first.
    if (!AcceptReplyWord(status, reader, u"GHR011"))
        return;
    CMHistoryReply reply;
    try
    {
        // Parsing into a local means that a reply failing halfway leaves the title, rows and query
        // settings as they were.
        reply = ReadHistoryReply(reader);
    }
    catch (const CMException&)
    {
        // Nothing of a reply that cannot be read is shown.
        Report(u"GHR011", kServerKeyBadReply);
        return;
    }
    // The settings come from the reply, not from this screen's own choice, because another panel
    // may have made the request.
    m_shownSource = reply.echo.source;
    m_shownPeriod = reply.echo.period;
    m_shownCurrentOrPrevious = reply.echo.currentOrPrevious;
    m_shownCountry = reply.echo.country;
    CMFrontEnd* frontEnd = FrontEnd();
    // The cast gives null if there is no such screen or it is no query panel; the countries then
    // go to this screen alone.
    if (auto* global =
            dynamic_cast<CMHillRecordsQueryPanel*>(frontEnd->GetScreen(ScreenId::GlobalHillRecords)))
        global->SetCountries(reply.countries);
    SetCountries(reply.countries);
    m_view->RemoveAllChildren();
    m_rows.clear();

    std::u16string fileName = reply.hillKey;
    const bool custom = HasCustomMarker(reply.hillKey);
    if (custom)
    {
        // A custom hill's key holds an id, not a file name, so the catalogue supplies the file; an
        // unknown id is titled "?".
        const std::u16string* file = frontEnd->GetCustomHillCatalogue()->FindFileById(StripCustomMarker(reply.hillKey));
        fileName = file != nullptr ? *file : u"?";
    }
    SetTitle(Text(u"GHRTIT") + u" - " + CMHillName(fileName, custom).GetDisplayName());

    std::u16string position;
    for (const CMHistoryReplyLine& line : reply.lines)
    {
        // An empty position repeats the one above: "1", "", "3" are stored in the rows as "1",
        // "1", "3".
        if (!line.position.empty())
            position = line.position;
        // Suffix "1" is left out, while "2" gives "Name 2". A click on the row passes this joined
        // text to RequestPlayer.
        const std::u16string name = line.suffix != u"1" ? line.name + u" " + line.suffix : line.name;
        // The size before the push is the index the row will have in m_rows.
        CMCountedPtr<CMHillRecordHistoryRow> row(
            new CMHillRecordHistoryRow(this, 0.0f, 0.0f, line.replayId, static_cast<int32_t>(m_rows.size())));
        row->SetNormalLook();
        row->SetText(CMHillRecordHistoryRow::kPosition, position);
        row->SetName(name);
        row->SetNationCode(line.country);
        row->SetText(CMHillRecordHistoryRow::kDate, line.date);
        row->SetText(CMHillRecordHistoryRow::kLength, line.length + u" m");
        m_rows.push_back(row);
    }
    LogScreen("fill history " + std::to_string(m_rows.size()));
    // Nothing above puts the new rows into the view, so this has to follow the loop.
    ApplyFilterText();
    // A request from this screen itself needs no push, since the screen is already open.
    if (requester != this)
        frontEnd->PushScreen(ScreenId::HillRecordHistory);
}

void CMHillRecordHistoryScreen::ApplyFilterText()
{
    // Holds the position of the row handled last. Of rows 1, 1, 3 the second hides its position;
    // if the filter drops the first, the second shows 1, because every row stores its own.
    std::u16string previous;
    ShowMatchingRows(m_rows, false,
                     [&](CMHillRecordHistoryRow& row, uint32_t k)
                     {
                         row.SetHighlighted(k % 2 == 1);
                         // Of rows sharing a position only the first shown
                         // displays it.
                         row.SetPositionVisible(row.GetText(CMHillRecordHistoryRow::kPosition) != previous);
                         previous = row.GetText(CMHillRecordHistoryRow::kPosition);
                     });
}

void CMHillRecordHistoryScreen::ClearTable()
{
    m_view->RemoveAllChildren();
    m_rows.clear();
    m_bar->SetItemCount(0);
}
