#include "records/player_hill_records_screen.h"

#include "core/byte_reader.h"
#include "core/exception.h"
#include "core/search_filter.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/d3d_device.h"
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

namespace
{

constexpr float kRow = 25.0f;

} // namespace

CMPlayerHillRecordMap MakePlayerHillRecordMap(const std::vector<CMPlayerReplyLine>& lines)
{
    CMPlayerHillRecordMap records;
    for (const CMPlayerReplyLine& line : lines)
    {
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
    AddRecordHeader(this, m_headers, 980.0f + 15.0f / s, Text(u"GHR016"));
    AddRecordHeader(this, m_headers, 1194.0f, Text(u"GHR005"), 2);
    m_view.Reset(new CMListView(windowManager, 50.0f, 200.0f, 1164.0f + 16.0f - 16.0f / s, 600.0f, 0.0f, kRow));
    m_bar.Reset(new CMVerticalScrollBar(windowManager, 1214.0f + 16.0f - 16.0f / s, 200.0f, 600.0f));
    m_bar->SetTarget(m_view.Get());
    AddChild(m_view.Get());
    AddChild(m_bar.Get());
    m_refresh.Reset(new CMTextButton(windowManager, Text(u"GHR006"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_refresh->Connect(0, this, &CMPlayerHillRecordsScreen::OnRefreshClicked, 0);
    m_search.Reset(new CMTextButton(windowManager, Text(u"GHR018"), 840.0f, 892.0f, 190.0f, 35.0f));
    m_search->Connect(0, static_cast<CMHillRecordsQueryPanel*>(this), &CMHillRecordsQueryPanel::ShowPlayerSearch, 0);
    m_back.Reset(new CMTextButton(windowManager, Text(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    m_back->Connect(0, this, &CMPlayerHillRecordsScreen::OnBack, 0);
    for (CMTextButton* button : {m_refresh.Get(), m_search.Get(), m_back.Get()})
        AddChild(button);
}

CMPlayerHillRecordsScreen::~CMPlayerHillRecordsScreen()
{
    m_view->RemoveAllChildren();
}

void CMPlayerHillRecordsScreen::Refresh()
{
    RequestPlayer(m_shownName);
}

void CMPlayerHillRecordsScreen::OnRefreshClicked(int32_t)
{
    Refresh();
}

void CMPlayerHillRecordsScreen::OnBack(int32_t)
{
    GetFrontEnd()->PopScreen(0);
}

void CMPlayerHillRecordsScreen::OnPushed()
{
    CMFrontEnd* frontEnd = FrontEnd();
    frontEnd->GetCustomHillFiles()->AddListener(this);
    frontEnd->GetCustomHillAiFiles()->AddListener(this);
    ClearFilterText(false);
    Fill();
}

void CMPlayerHillRecordsScreen::OnPopped(int32_t)
{
    CMFrontEnd* frontEnd = FrontEnd();
    frontEnd->GetCustomHillFiles()->RemoveListener(this);
    frontEnd->GetCustomHillAiFiles()->RemoveListener(this);
    m_records.clear();
    GetHttpClient()->Abort();
}

void CMPlayerHillRecordsScreen::OnListChanged(CMFileList& list)
{
    if (&list == FrontEnd()->GetCustomHillFiles() || &list == FrontEnd()->GetCustomHillAiFiles())
        Fill();
}

void CMPlayerHillRecordsScreen::OnPlayerReply(uint32_t status, const uint8_t* body, uint32_t length,
                                              CMHillRecordsQueryPanel* requester)
{
    CMByteReader reader(body, length);
    const std::string word = ReadRecordReplyWord(status, reader);
    if (word == "NOT FOUND")
    {
        ShowMessage(Text(u"GHR014"));
        return;
    }
    if (word != "OK")
    {
        Report(u"GHR012", GetRecordFailureKey(word));
        return;
    }
    CMPlayerReply reply;
    try
    {
        reply = ReadPlayerReply(reader);
    }
    catch (const CMException&)
    {
        // The map, title and table stay as they were.
        Report(u"GHR012", kServerKeyBadReply);
        return;
    }
    m_shownSource = reply.echo.source;
    m_shownPeriod = reply.echo.period;
    m_shownCurrentOrPrevious = reply.echo.currentOrPrevious;
    SetTitle(Text(u"GHRTIT") + u" - " + reply.name + u" (" + reply.second + u")");
    m_records = MakePlayerHillRecordMap(reply.lines);
    m_shownName = m_requestedName;
    if (requester != this)
        FrontEnd()->PushScreen(38);
    else
        Fill();
}

void CMPlayerHillRecordsScreen::Fill()
{
    m_view->RemoveAllChildren();
    m_rows.clear();
    CMFrontEnd* frontEnd = FrontEnd();
    const auto add = [&](const std::u16string& fileName, const std::u16string& key, bool custom)
    {
        const auto found = m_records.find(key);
        if (key.empty() || found == m_records.end())
            return;
        const CMPlayerHillRecord& record = *found->second;
        CMCountedPtr<CMPlayerHillRecordRow> row(new CMPlayerHillRecordRow(this, 0.0f, 0.0f));
        row->SetNormalLook();
        row->SetHighlighted(m_rows.size() % 2 == 1);
        const CMHillName name(fileName, custom);
        row->SetHill(custom ? name.GetPlaceWithSuffix() + u"*" : name.GetPlaceWithSuffix());
        row->SetNation(name.GetNation());
        row->SetSize(name.GetSize());
        if (record.replayId != 0)
        {
            row->Connect(this, record.replayId);
            row->SetDate(record.date);
            row->SetLength(record.lengthText);
        }
        m_rows.push_back(row);
    };
    const CMFileList& hills = *frontEnd->GetHillFiles();
    for (uint32_t i = 0; i < hills.GetCount(); ++i)
        add(hills.GetName(i), hills.GetName(i), false);
    const CMFileList& customHills = *frontEnd->GetCustomHillFiles();
    const CMHillCatalogue& catalogue = *frontEnd->GetCustomHillCatalogue();
    for (uint32_t i = 0; i < customHills.GetCount(); ++i)
    {
        const std::u16string* id = catalogue.GetIdByFile(customHills.GetName(i));
        add(customHills.GetName(i), id != nullptr ? *id + u"*" : std::u16string(), true);
    }
    LogScreen("fill player " + std::to_string(m_rows.size()));
    ApplyFilterText();
}

void CMPlayerHillRecordsScreen::ApplyFilterText()
{
    const CMSearchFilter filter(GetFilterBox()->GetRawText());
    m_view->RemoveAllChildren();
    m_bar->ScrollToTop();
    uint32_t shown = 0;
    for (const auto& row : m_rows)
    {
        if (!row->Matches(filter))
            continue;
        row->SetHighlighted(shown % 2 == 1);
        row->SetPosition(0.0f, kRow * static_cast<float>(shown));
        m_view->AddChild(row.Get());
        ++shown;
    }
    m_bar->SetItemCount(shown);
}
