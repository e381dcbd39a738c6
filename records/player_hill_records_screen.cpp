/*
 * Shows one player's hill records as a table and refills it from a map of the last accepted reply.
 * OnPlayerReply parses a reply, turns its lines into that map by hill key, and then either pushes
 * the screen or refills it. Fill walks the installed hills and looks each one up in the map, so
 * the walk sets the row order and a record whose hill is not installed gets no row. While pushed,
 * the screen listens to both custom hill lists and rebuilds its rows when one changes.
 */
#include "records/player_hill_records_screen.h"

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

CMPlayerHillRecordMap MakePlayerHillRecordMap(const std::vector<CMPlayerReplyLine>& lines)
{
    CMPlayerHillRecordMap records;
    for (const CMPlayerReplyLine& line : lines)
    {
        // Without this check the assignment at the end of the loop would replace the first record
        // of a repeated key.
        if (records.count(line.hillKey) != 0)
            continue;
        CMCountedPtr<CMPlayerHillRecord> record(new CMPlayerHillRecord);
        record->hillKey = line.hillKey;
        record->date = line.date;
        record->lengthText = line.length;
        record->replayId = line.replayId;
        records[line.hillKey] = record;
    }
    return records;
}

CMPlayerHillRecordsScreen::CMPlayerHillRecordsScreen(CMFrontEnd* frontEnd) : CMHillRecordsQueryPanel(frontEnd, false)
{
    CMWindowManager* windowManager = GetWindowManager();
    const float s = DeviceOf(windowManager)->GetUiScale();
    SetTitle(Text(u"GHRTIT"));
    AddRecordHeader(this, m_headers, 54.0f, Text(u"GHR001"));
    AddRecordHeader(this, m_headers, 860.0f, Text(u"GHR004"));
    // The 15 is divided by the UI scale: at a scale of 1.5 it becomes 10 and the header stands at
    // 990.
    AddRecordHeader(this, m_headers, 980.0f + 15.0f / s, Text(u"GHR016"));
    AddRecordHeader(this, m_headers, 1194.0f, Text(u"GHR005"), 2);
    AddRecordTable();
    AddQueryButtons();
}

CMPlayerHillRecordsScreen::~CMPlayerHillRecordsScreen()
{
    // The view is inherited and outlives m_rows, so it lets go of its children while the rows
    // still exist.
    m_view->RemoveAllChildren();
}

void CMPlayerHillRecordsScreen::Refresh()
{
    // Asks for the name of the last accepted reply, not m_requestedName, which may belong to a
    // request that failed.
    RequestPlayer(m_shownName);
}


void CMPlayerHillRecordsScreen::OnPushed()
{
    CMFrontEnd* frontEnd = FrontEnd();
    frontEnd->GetCustomHillFiles()->AddListener(this);
    frontEnd->GetCustomHillAiFiles()->AddListener(this);
    // Done before Fill, which ends by applying the filter text to the new rows.
    ClearFilterText(false);
    Fill();
}

void CMPlayerHillRecordsScreen::OnPopped(PopArgument)
{
    CMFrontEnd* frontEnd = FrontEnd();
    frontEnd->GetCustomHillFiles()->RemoveListener(this);
    frontEnd->GetCustomHillAiFiles()->RemoveListener(this);
    m_records.clear();
    GetHttpClient()->Abort();
}

void CMPlayerHillRecordsScreen::OnListChanged(CMFileList& list)
{
    // Works from the records already held, without a new request: a hill installed meanwhile gets
    // its row if the server sent a record for it.
    if (&list == FrontEnd()->GetCustomHillFiles() || &list == FrontEnd()->GetCustomHillAiFiles())
        Fill();
}

void CMPlayerHillRecordsScreen::OnPlayerReply(uint32_t status, const uint8_t* body, uint32_t length,
                                              CMHillRecordsQueryPanel* requester)
{
    // Parsed into a local, so a refused reply leaves the title, the records and the shown name as
    // they were.
    CMPlayerReply reply;
    if (!AcceptPlayerReply(status, body, length, Text(u"GHR014"), reply))
        return;
    SetTitle(Text(u"GHRTIT") + u" - " + reply.name + u" (" + reply.second + u")");
    m_records = MakePlayerHillRecordMap(reply.lines);
    m_shownName = m_requestedName;
    // The records must be stored before this point, because OnPushed fills the table from them. A
    // request made by this screen itself needs just the refill.
    if (requester != this)
        FrontEnd()->PushScreen(ScreenId::PlayerHillRecords);
    else
        Fill();
}

void CMPlayerHillRecordsScreen::Fill()
{
    m_view->RemoveAllChildren();
    m_rows.clear();
    ForEachInstalledHill([&](const std::u16string& fileName, const std::u16string& key, bool custom)
    {
        const auto found = m_records.find(key);
        // Returns from the lambda, which skips this hill and not the rest of the walk.
        if (found == m_records.end())
            return;
        const CMPlayerHillRecord& record = *found->second;
        CMCountedPtr<CMPlayerHillRecordRow> row(new CMPlayerHillRecordRow(this, 0.0f, 0.0f));
        row->SetNormalLook();
        // The row is not in m_rows yet, so the size is its own index: rows 1, 3 and 5 are
        // highlighted.
        row->SetHighlighted(m_rows.size() % 2 == 1);
        const CMHillName name(fileName, custom);
        row->SetText(CMPlayerHillRecordRow::kHill,
                     custom ? name.GetPlaceWithSuffix() + u"*" : name.GetPlaceWithSuffix());
        row->SetNation(name.GetNation());
        row->SetText(CMPlayerHillRecordRow::kSize, name.GetSize());
        // An id of 0 also stands for an empty field in the reply. Such a row keeps its hill,
        // nation and size but has no date, no length and no connection to a replay.
        if (record.replayId != 0)
        {
            row->Connect(this, record.replayId);
            row->SetText(CMPlayerHillRecordRow::kDate, record.date);
            row->SetText(CMPlayerHillRecordRow::kLength, record.lengthText);
        }
        m_rows.push_back(row);
    });
    LogScreen("fill player " + std::to_string(m_rows.size()));
    ApplyFilterText();
}

void CMPlayerHillRecordsScreen::ApplyFilterText()
{
    ShowMatchingRows(m_rows, false, [](CMPlayerHillRecordRow& row, uint32_t k) { row.SetHighlighted(k % 2 == 1); });
}
