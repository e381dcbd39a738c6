#include "competition/screens/calendar_screen.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "competition/screens/calendar_event_row.h"
#include "competition/screens/competition_setup_screen.h"
#include "competition/screens/edited_season_file.h"
#include "competition/screens/list_screens.h"
#include "competition/screens/season_screen_checks.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/random.h"
#include "core/search_filter.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "core/xml_element.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/file_watcher.h"
#include "frontend/front_end.h"
#include "frontend/hill_info_target.h"
#include "frontend/kept_file.h"
#include "frontend/unread_hill.h"
#include "frontend/unwritten_file.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/drop_down_list.h"
#include "gui/edit_box.h"
#include "gui/folder_dialogs.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"
#include "hill/global_hill_records.h"
#include "hill/hill.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_name.h"
#include "jumpers/season/calendar.h"
#include "jumpers/season/competition_settings.h"

namespace
{

constexpr float kRowHeight = 30.0f;
constexpr const char16_t* kCalendarFile = u"Calendar.xml";
constexpr uint32_t kResultsOrder = 3;

void LoadRecords(CMGlobalHillRecords& records)
{
    try
    {
        records.Load(GetUserFilePath(kHillRecordsFolder, u"Global Hill Records.ghr"));
    }
    catch (const CMException&)
    {
        // Only the markers depend on them: a missing or damaged file shows
        // no custom hill as recorded.
    }
}

// Whether an entry's settings read back as written.
bool IsWhole(const CMCalendarEntry& entry)
{
    try
    {
        CMCompetitionSettings copy;
        copy.ReadXml(*entry.GetSettings().WriteXml(),
                     CMHillName(entry.GetHillFile(), entry.IsCustom()).IsFlyingHill());
    }
    catch (const CMException&)
    {
        return false;
    }
    return true;
}

// Where the event at position i stands after the event at n moved to p.
uint32_t NewPosition(uint32_t i, uint32_t n, uint32_t p)
{
    if (i == n)
        return p;
    if (n < p && n < i && i <= p)
        return i - 1;
    if (n > p && p <= i && i < n)
        return i + 1;
    return i;
}

} // namespace

CMCalendarScreen::CMCalendarScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    const float a = DeviceOf(windowManager)->GetUiScale();
    SetTitle(texts.GetText(u"WCHTIT"));
    m_hillCaption.Reset(YellowLabel(windowManager, 50.0f, 160.0f, texts.GetText(u"HILLS004"), false));
    m_eventCaption.Reset(YellowLabel(windowManager, 550.0f, 160.0f, texts.GetText(u"HILLS005"), false));
    m_hillCount.Reset(YellowLabel(windowManager, 443.0f, 160.0f, u"0", true));
    m_eventCount.Reset(YellowLabel(windowManager, 1215.0f, 160.0f, u"0", true));
    m_hillList.Reset(new CMListView(windowManager, 50.0f, 200.0f, 393.0f, 630.0f, 393.0f, kRowHeight));
    m_hillBar.Reset(new CMVerticalScrollBar(windowManager, 443.0f, 200.0f, 630.0f));
    m_hillBar->SetTarget(m_hillList.Get());
    m_eventList.Reset(new CMListView(windowManager, 550.0f, 200.0f, 665.0f, 630.0f, 665.0f, kRowHeight));
    m_eventBar.Reset(new CMVerticalScrollBar(windowManager, 1215.0f, 200.0f, 630.0f));
    m_eventBar->SetTarget(m_eventList.Get());
    m_eventList->SetDragEnterHandler(this, &CMCalendarScreen::AcceptDrag);
    m_eventList->SetDragLeaveHandler(this, &CMCalendarScreen::AcceptDrag);
    m_eventList->SetDragOverHandler(this, &CMCalendarScreen::OnEventDragOver);
    m_filter.Reset(
        new CMEditBox(windowManager, 24, 50.0f, 840.0f, 190.0f, 30.0f, texts.GetText(u"FILTER").c_str()));
    m_filter->SetNotifyEachChange(true);
    m_filter->SetTypeAhead(true);
    m_filter->SetClearOnClick(true);
    m_filter->Connect(CMUiEvent::kChange, this, &CMCalendarScreen::OnFilterChanged, 0);
    m_aiFilter.Reset(new CMCheckBox(windowManager, 270.0f, 842.0f, 25.0f, 25.0f));
    m_aiFilter->Connect(CMUiEvent::kChange, this, &CMCalendarScreen::OnFilterChanged, 0);
    m_aiLabel.Reset(YellowLabel(windowManager, 270.0f + 35.0f / a, 842.0f, texts.GetText(u"HILLS011"), false));
    m_recordFilter.Reset(new CMCheckBox(windowManager, 350.0f, 842.0f, 25.0f, 25.0f));
    m_recordFilter->Connect(CMUiEvent::kChange, this, &CMCalendarScreen::OnFilterChanged, 0);
    m_recordLabel.Reset(
        YellowLabel(windowManager, 350.0f + 35.0f / a, 842.0f, texts.GetText(u"HILLS012"), false));
    m_aiLabel->FitTextBefore(m_recordFilter->GetX() - 5.0f / a);

    for (CMUiElement* child :
         {static_cast<CMUiElement*>(m_hillCaption.Get()), static_cast<CMUiElement*>(m_eventCaption.Get()),
          static_cast<CMUiElement*>(m_hillCount.Get()), static_cast<CMUiElement*>(m_eventCount.Get()),
          static_cast<CMUiElement*>(m_hillList.Get()), static_cast<CMUiElement*>(m_hillBar.Get()),
          static_cast<CMUiElement*>(m_eventList.Get()), static_cast<CMUiElement*>(m_eventBar.Get()),
          static_cast<CMUiElement*>(m_filter.Get()), static_cast<CMUiElement*>(m_aiFilter.Get()),
          static_cast<CMUiElement*>(m_aiLabel.Get()), static_cast<CMUiElement*>(m_recordFilter.Get()),
          static_cast<CMUiElement*>(m_recordLabel.Get())})
        AddChild(child);

    struct ButtonPlace
    {
        const char16_t* key;
        float x, y, width, height;
        void (CMCalendarScreen::*handler)(int32_t);
    };
    const ButtonPlace places[] = {
        {LanguageKey(u"SHUFFLE"), 640.0f, 842.0f, 190.0f, 30.0f, &CMCalendarScreen::ShuffleEvents},
        {LanguageKey(u"SSC013"), 840.0f, 842.0f, 190.0f, 30.0f, &CMCalendarScreen::OpenLoadDialog},
        {LanguageKey(u"SSC014"), 1040.0f, 842.0f, 190.0f, 30.0f, &CMCalendarScreen::OpenSaveDialog},
        {LanguageKey(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f, &CMCalendarScreen::OnBack},
        {LanguageKey(u"HILLS002"), 640.0f, 892.0f, 190.0f, 35.0f, &CMCalendarScreen::AddShownHills},
        {LanguageKey(u"HILLS003"), 840.0f, 892.0f, 190.0f, 35.0f, &CMCalendarScreen::OnClearClick},
        {LanguageKey(u"HILLS001"), 1040.0f, 892.0f, 190.0f, 35.0f, &CMCalendarScreen::AddRandomHill},
    };
    for (const ButtonPlace& place : places)
    {
        CMCountedPtr<CMTextButton> button(new CMTextButton(windowManager, texts.GetText(place.key), place.x,
                                                           place.y, place.width, place.height));
        button->Connect(CMUiEvent::kClick, this, place.handler, 0);
        AddChild(button.Get());
        m_buttons.push_back(button);
    }

    CMFileList* calendars = frontEnd->GetCalendarFiles();
    m_saveDialog.Reset(new CMNameListDialog(windowManager, texts.GetText(u"SAVE-CAL"), 500.0f, 10, 40, calendars,
                                            this, &CMCalendarScreen::OnSaveDialogResult));
    m_saveDialog->SetDeletePrompt(texts.GetText(u"DEL-CAL"));
    m_saveDialog->SetOverwritePrompt(texts.GetText(u"OVW-CAL"));
    m_saveDialog->SetDeleteHandler(this, &CMCalendarScreen::OnSaveDialogDelete);
    m_loadDialog.Reset(new CMFileNameDialog(windowManager, texts.GetText(u"LOAD-CAL"), 500.0f, 10, 40, calendars,
                                            this, &CMCalendarScreen::OnLoadDialogResult));
    m_loadDialog->SetDeletePrompt(texts.GetText(u"DEL-CAL"));
    m_loadDialog->SetDeleteHandler(this, &CMCalendarScreen::OnLoadDialogDelete);
}

CMCalendarScreen::~CMCalendarScreen()
{
    Register(false);
    m_hillList->RemoveAllChildren();
    m_eventList->RemoveAllChildren();
    RemoveAllChildren();
}

void CMCalendarScreen::Register(bool on)
{
    if (on == m_registered)
        return;
    m_registered = on;
    if (on)
    {
        // The watcher itself: the front end's changes with runtime mode.
        m_watcher = m_owner->GetFileWatcher();
        m_watcher->AddListener(kCalendarFile, this, &CMCalendarScreen::OnCalendarFileChanged);
        m_owner->GetCustomHillFiles()->AddListener(this);
        m_owner->GetCustomHillAiFiles()->AddListener(this);
    }
    else
    {
        m_watcher->RemoveListener(kCalendarFile, this, &CMCalendarScreen::OnCalendarFileChanged);
        m_owner->GetCustomHillFiles()->RemoveListener(this);
        m_owner->GetCustomHillAiFiles()->RemoveListener(this);
    }
}

std::u16string CMCalendarScreen::GetCalendarPath() const
{
    return GetUserFilePath(GetSeasonUserFolder(m_owner->IsRuntimeMode()), kCalendarFile);
}

void CMCalendarScreen::ClearLockedEvents()
{
    m_lockedCount = 0;
    OnClearClick();
}

const std::u16string& CMCalendarScreen::GetEventHill(uint32_t index) const
{
    return m_events.at(index)->GetNameBox()->GetKey();
}

bool CMCalendarScreen::IsEventHillCustom(uint32_t index) const
{
    return m_events.at(index)->GetNameBox()->IsCustom();
}

CMCompetitionSettings& CMCalendarScreen::GetEventSettings(uint32_t index) const
{
    return m_events.at(index)->GetSettings();
}

CMCalendarScreen::Markers CMCalendarScreen::MarkersOf(const std::u16string& hillFile, bool custom,
                                                      const CMGlobalHillRecords& records) const
{
    if (!custom)
        return Markers{FileExists(u"Data Files\\Hills\\" + hillFile + u".cpu"), true};
    const std::u16string* id = m_owner->GetCustomHillCatalogue()->GetIdByFile(hillFile);
    const bool ai = id != nullptr && m_owner->GetCustomHillAiFiles()->Contains(*id);
    return Markers{ai, records.HasHill(id != nullptr ? *id + u"*" : std::u16string())};
}

// The hill list.

void CMCalendarScreen::RebuildHillList()
{
    m_hillList->RemoveAllChildren();
    m_hills.clear();
    CMGlobalHillRecords records;
    LoadRecords(records);
    CMWindowManager* windowManager = GetWindowManager();
    // The hill files are not read here: only a folder in a hill file's
    // place, which the listing tells, is shown as the hill it cannot be.
    const std::u16string folderCause =
        DescribeUnreadCause(*windowManager->GetLanguageTable(), UnreadFault::kFolder);
    const CMFileList* lists[] = {m_owner->GetHillFiles(), m_owner->GetCustomHillFiles()};
    for (const bool custom : {false, true})
    {
        const CMFileList& files = *lists[custom ? 1 : 0];
        for (uint32_t i = 0; i < files.GetEntryCount(); ++i)
        {
            const std::u16string& file = files.GetEntryName(i);
            const CMHillName name(file, custom);
            const Markers markers = MarkersOf(file, custom, records);
            CMCountedPtr<CMNameBox> box(new CMNameBox(windowManager, name.GetPlaceWithSuffix(), name.GetNation(),
                                                      name.GetSize(), 0.0f, 0.0f, 393.0f, 25.0f, custom,
                                                      markers.ai, markers.record));
            box->SetKey(file);
            if (files.HasFolderInPlace(file))
                box->SetUnreadCause(folderCause);
            const auto index = static_cast<int32_t>(m_hills.size());
            box->Connect(CMUiEvent::kClick, this, &CMCalendarScreen::OnHillClick, index);
            box->Connect(CMUiEvent::kRightClick, this, &CMCalendarScreen::OnHillRightClick, index);
            m_hills.push_back(box);
        }
    }
    for (const CMCountedPtr<CMCalendarEventRow>& row : m_events)
    {
        CMNameBox& box = *row->GetNameBox();
        const Markers markers = MarkersOf(box.GetKey(), box.IsCustom(), records);
        box.SetLeftIconVisible(markers.ai);
        box.SetRightIconVisible(markers.record);
    }
    RemoveEventsOfMissingCustomHills();
    ShowUnreadEventHills();
    LayOutEvents();
    ApplyFilter(true);
}

void CMCalendarScreen::ShowUnreadEventHills()
{
    // Each hill read once, however many events it holds.
    std::map<std::u16string, std::u16string> causes;
    for (const CMCountedPtr<CMCalendarEventRow>& row : m_events)
    {
        CMNameBox& box = *row->GetNameBox();
        if (!box.IsCustom())
            continue;
        auto found = causes.find(box.GetKey());
        if (found == causes.end())
            found = causes
                        .emplace(box.GetKey(), FindHillUnreadCause(*GetWindowManager()->GetLanguageTable(),
                                                                   box.GetKey(), true))
                        .first;
        box.SetUnreadCause(found->second);
    }
}

void CMCalendarScreen::ApplyFilter(bool keepPosition)
{
    const CMSearchFilter filter(m_filter->GetText());
    m_hillList->RemoveAllChildren();
    if (!keepPosition)
        m_hillBar->ScrollToTop();
    const bool needAi = m_aiFilter->IsChecked();
    const bool needRecord = m_recordFilter->IsChecked();
    uint32_t placed = 0;
    for (const CMCountedPtr<CMNameBox>& box : m_hills)
    {
        if ((needAi && !box->IsLeftIconVisible()) || (needRecord && !box->IsRightIconVisible()) ||
            !box->MatchesFilter(filter))
            continue;
        box->SetPosition(0.0f, kRowHeight * static_cast<float>(placed));
        m_hillList->AddChild(box.Get());
        ++placed;
    }
    m_hillBar->SetItemCount(placed);
    UpdateCounts();
}

void CMCalendarScreen::OnFilterChanged(int32_t)
{
    ApplyFilter(false);
}

void CMCalendarScreen::UpdateCounts()
{
    m_hillCount->SetText(UnsignedToText(m_hillBar->GetItemCount()));
    m_eventCount->SetText(UnsignedToText(GetEventCount()));
}

// Events.

void CMCalendarScreen::ConnectRow(CMCalendarEventRow& row, int32_t index)
{
    CMNameBox& box = *row.GetNameBox();
    box.DisconnectAll(CMUiEvent::kClick);
    box.DisconnectAll(CMUiEvent::kRightClick);
    row.GetRemoveButton()->DisconnectAll(CMUiEvent::kClick);
    row.GetModeList()->DisconnectAll(CMUiEvent::kChange);
    if (row.IsLocked())
        return;
    box.Connect(CMUiEvent::kClick, this, &CMCalendarScreen::OnEventClick, index);
    box.Connect(CMUiEvent::kRightClick, this, &CMCalendarScreen::OnEventRightClick, index);
    row.GetRemoveButton()->Connect(CMUiEvent::kClick, this, &CMCalendarScreen::RemoveEvent, index);
    row.GetModeList()->Connect(CMUiEvent::kChange, this, &CMCalendarScreen::OnEventModeChanged, index);
}

CMCalendarEventRow* CMCalendarScreen::AddEventRow(const std::u16string& hillFile, bool custom, bool aiMarker,
                                                  bool recordMarker)
{
    const uint32_t n = GetEventCount();
    const bool locked = n < LockedCount();
    const CMHillName name(hillFile, custom);
    CMCountedPtr<CMCalendarEventRow> row(new CMCalendarEventRow(
        GetWindowManager(), 0.0f, kRowHeight * static_cast<float>(n), 660.0f, kRowHeight,
        name.GetPlaceWithSuffix(), name.GetNation(), name.GetSize(), custom, aiMarker, recordMarker));
    row->SetDragBeginHandler(this, &CMCalendarScreen::OnEventDragBegin);
    row->SetDragEndHandler(this, &CMCalendarScreen::OnEventDragEnd);
    row->SetLocked(locked);
    m_events.push_back(row);
    row->GetNameBox()->SetKey(hillFile);
    ConnectRow(*row, static_cast<int32_t>(n));
    m_eventList->AddChild(row.Get());
    m_eventBar->SetItemCount(n + 1);
    return row.Get();
}

void CMCalendarScreen::AppendHill(const CMNameBox& box)
{
    if (m_unreadSeason)
        return;
    CMCalendarEventRow* row =
        AddEventRow(box.GetKey(), box.IsCustom(), box.IsLeftIconVisible(), box.IsRightIconVisible());
    if (box.IsCustom())
        row->GetNameBox()->SetUnreadCause(
            FindHillUnreadCause(*GetWindowManager()->GetLanguageTable(), box.GetKey(), true));
}

void CMCalendarScreen::OnHillClick(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_hills.size())
        return;
    const CMNameBox& box = *m_hills[static_cast<size_t>(index)];
    if (!box.GetUnreadCause().empty())
    {
        // A folder in the hill file's place is no hill to hold an event.
        std::u16string path;
        m_owner->RunTellingErrors([&] { path = CMHill::GetHillFilePath(box.GetKey(), box.IsCustom()); });
        if (!path.empty())
            m_owner->ShowMessage(DescribeUnreadFile(*GetWindowManager()->GetLanguageTable(),
                                                    ShownHillFile(box.GetKey(), box.IsCustom()), path));
        return;
    }
    AppendHill(box);
    m_eventBar->ScrollToEnd();
    UpdateCounts();
}

void CMCalendarScreen::AddShownHills(int32_t)
{
    // A hill shown as one that cannot be read is left out, as a click on it
    // adds nothing.
    for (const CMCountedPtr<CMNameBox>& box : m_hills)
        if (box->GetParent() == m_hillList.Get() && box->GetUnreadCause().empty())
            AppendHill(*box);
    m_eventBar->ScrollToEnd();
    UpdateCounts();
}

void CMCalendarScreen::AddRandomHill(int32_t)
{
    std::vector<size_t> shown;
    for (size_t i = 0; i < m_hills.size(); ++i)
        if (m_hills[i]->GetParent() == m_hillList.Get() && m_hills[i]->GetUnreadCause().empty())
            shown.push_back(i);
    // Nothing to draw from: no event (the draw would divide by zero).
    if (shown.empty())
        return;
    CMRandom random(true);
    random.SeedFromClock();
    const uint32_t pick = random.Next() % static_cast<uint32_t>(shown.size());
    AppendHill(*m_hills[shown[pick]]);
    m_eventBar->ScrollToEnd();
    UpdateCounts();
}

void CMCalendarScreen::LayOutEvents()
{
    for (size_t i = 0; i < m_events.size(); ++i)
    {
        CMCalendarEventRow& row = *m_events[i];
        row.SetPosition(0.0f, kRowHeight * static_cast<float>(i));
        row.SetLocked(i < LockedCount());
        ConnectRow(row, static_cast<int32_t>(i));
    }
    UpdateCounts();
}

void CMCalendarScreen::RenumberAfterRemoval(uint32_t position)
{
    for (size_t i = position; i < m_events.size(); ++i)
    {
        CMCompetitionSettings& settings = m_events[i]->GetSettings();
        const uint32_t c = settings.GetStartOrderCompetition();
        if (settings.GetStartOrder() != kResultsOrder || c == 0)
            continue;
        if (c == position + 1)
            settings.SetStartOrderCompetition(0);
        else if (c > position)
            settings.SetStartOrderCompetition(c - 1);
    }
}

void CMCalendarScreen::RemoveEvent(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_events.size() ||
        static_cast<uint32_t>(index) < LockedCount())
        return;
    const auto position = static_cast<size_t>(index);
    m_eventList->RemoveChild(m_events[position].Get());
    m_events.erase(m_events.begin() + static_cast<std::ptrdiff_t>(position));
    RenumberAfterRemoval(static_cast<uint32_t>(position));
    m_eventBar->SetItemCount(GetEventCount());
    LayOutEvents();
}

void CMCalendarScreen::RemoveEvents(bool keepLocked)
{
    const size_t from = keepLocked ? std::min<size_t>(LockedCount(), m_events.size()) : 0;
    for (size_t i = from; i < m_events.size(); ++i)
        m_eventList->RemoveChild(m_events[i].Get());
    m_events.erase(m_events.begin() + static_cast<std::ptrdiff_t>(from), m_events.end());
    m_eventBar->SetItemCount(GetEventCount());
}

void CMCalendarScreen::OnClearClick(int32_t)
{
    RemoveEvents(true);
    LayOutEvents();
}

void CMCalendarScreen::CloseEventSetup()
{
    CMUiElement* setup = m_owner->GetScreen(ScreenId::CompetitionSetup);
    if (setup != nullptr && setup->GetParent() != nullptr)
        m_owner->PopScreen(kPopDone);
}

void CMCalendarScreen::RemoveEventsOfMissingCustomHills()
{
    const CMFileList& customHills = *m_owner->GetCustomHillFiles();
    // A hill whose place a folder takes is not away: its events stay,
    // shown as the hill that cannot be read, and are written back as they
    // were.
    auto missing = [&customHills](const CMCountedPtr<CMCalendarEventRow>& row)
    {
        const CMNameBox& box = *row->GetNameBox();
        return box.IsCustom() && !customHills.Contains(box.GetKey()) &&
               !customHills.HasFolderInPlace(box.GetKey());
    };
    // The setup screen edits one event's settings in place and names earlier
    // events by their places: it writes back before any event goes.
    if (std::any_of(m_events.begin() + std::min<std::ptrdiff_t>(LockedCount(), std::ssize(m_events)),
                    m_events.end(), missing))
        CloseEventSetup();
    size_t i = LockedCount();
    while (i < m_events.size())
    {
        if (missing(m_events[i]))
        {
            m_eventList->RemoveChild(m_events[i].Get());
            m_events.erase(m_events.begin() + static_cast<std::ptrdiff_t>(i));
            RenumberAfterRemoval(static_cast<uint32_t>(i));
        }
        else
            ++i;
    }
    m_eventBar->SetItemCount(GetEventCount());
    LayOutEvents();
}

void CMCalendarScreen::OnEventModeChanged(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_events.size() ||
        static_cast<uint32_t>(index) < LockedCount())
        return;
    CMCalendarEventRow& row = *m_events[static_cast<size_t>(index)];
    CMCompetitionSettings& s = row.GetSettings();
    const bool flying = row.IsFlyingHill();
    const int32_t mode = row.GetModeList()->GetSelectedIndex();
    if (mode == 0)
    {
        if (s.GetType() != 0)
        {
            s.SetType(0);
            s.ResetRoundsForType(flying);
            s.SetPrequalifiedCount(0);
            s.SetPrequalifiedCup(u":WC");
            s.SetStartOrder(2);
            s.SetStartOrderCup(flying ? u":SFWC" : u":WC");
            s.SetQualificationRound(true);
            s.ClearCups();
            s.SetUsesDefaultCups(true);
        }
    }
    else if (mode == 1 || mode == 2)
    {
        if (s.GetType() == 0)
        {
            s.SetStartOrderCup(u":NC");
            s.SetQualificationRound(false);
            s.ClearCups();
            s.SetUsesDefaultCups(true);
        }
        s.SetType(static_cast<uint32_t>(mode));
        s.ResetRoundsForType(flying);
    }
    else
        return;
    const auto named = static_cast<uint32_t>(index) + 1;
    for (size_t j = static_cast<size_t>(index) + 1; j < m_events.size(); ++j)
    {
        CMCompetitionSettings& later = m_events[j]->GetSettings();
        if (later.GetStartOrder() == kResultsOrder && later.GetStartOrderCompetition() == named &&
            (s.GetType() == 0) != (later.GetType() == 0))
            later.SetStartOrderCompetition(0);
    }
}

// Dragging.

uint32_t CMCalendarScreen::DropPosition(float y) const
{
    const float rel = y - m_eventList->GetY() - m_eventList->GetParentOriginY();
    const float slot =
        std::floor((static_cast<float>(m_eventList->GetFirstRow()) * kRowHeight + rel) * (1.0f / kRowHeight));
    uint32_t p = slot > 0.0f ? static_cast<uint32_t>(slot) : 0;
    const uint32_t count = GetEventCount();
    if (count > 0 && p > count - 1)
        p = count - 1;
    if (p < LockedCount())
        p = LockedCount();
    return p;
}

bool CMCalendarScreen::OnEventDragBegin(CMUiElement* row, CMUiElement*, float, float)
{
    static_cast<CMCalendarEventRow*>(row)->GetHighlight()->SetVisible(true);
    m_autoScrollArmed = false;
    return true;
}

bool CMCalendarScreen::OnEventDragOver(CMUiElement* dragged, CMUiElement*, float, float y)
{
    const float rel = y - m_eventList->GetY() - m_eventList->GetParentOriginY();
    if (rel < kRowHeight)
    {
        if (m_autoScrollArmed)
            m_eventBar->LineUp();
    }
    else if (rel > m_eventList->GetHeight() - kRowHeight)
    {
        if (m_autoScrollArmed)
            m_eventBar->LineDown();
    }
    else
        m_autoScrollArmed = true;
    const uint32_t p = DropPosition(y);
    uint32_t slot = 0;
    float rowY = 0.0f;
    for (const CMCountedPtr<CMCalendarEventRow>& row : m_events)
    {
        if (row.Get() == dragged)
            continue;
        if (slot == p)
        {
            ++slot;
            rowY += kRowHeight;
        }
        row->SetPosition(0.0f, rowY);
        ++slot;
        rowY += kRowHeight;
    }
    dragged->SetPosition(5.0f, kRowHeight * static_cast<float>(p));
    return true;
}

bool CMCalendarScreen::OnEventDragEnd(CMUiElement* dragged, CMUiElement*, float, float y)
{
    auto* moved = static_cast<CMCalendarEventRow*>(dragged);
    moved->GetHighlight()->SetVisible(false);
    moved->SetPosition(0.0f, moved->GetY());
    m_autoScrollArmed = false;
    const uint32_t p = DropPosition(y);
    const auto found =
        std::find_if(m_events.begin(), m_events.end(),
                     [moved](const CMCountedPtr<CMCalendarEventRow>& row) { return row.Get() == moved; });
    if (found == m_events.end())
    {
        LayOutEvents();
        return true;
    }
    const auto n = static_cast<uint32_t>(found - m_events.begin());
    // A locked row has no handle; should one be dragged anyway, it stays.
    if (n < LockedCount())
    {
        LayOutEvents();
        return true;
    }
    for (uint32_t i = 0; i < GetEventCount(); ++i)
    {
        CMCompetitionSettings& settings = m_events[i]->GetSettings();
        const uint32_t c = settings.GetStartOrderCompetition();
        if (settings.GetStartOrder() != kResultsOrder || c == 0)
            continue;
        // A reference must name an earlier event at the event's place after
        // the move; judged by its old place, a moved event would lose a
        // reference that is still sound.
        const uint32_t at = NewPosition(i, n, p);
        if (n < p && n + 1 < c && c <= p + 1)
            settings.SetStartOrderCompetition(c - 1 > at ? 0 : c - 1);
        else if (n > p && p + 1 <= c && c < n + 1)
            settings.SetStartOrderCompetition(c + 1 > at ? 0 : c + 1);
        else if (c == n + 1)
            settings.SetStartOrderCompetition(p + 1 > at ? 0 : p + 1);
    }
    CMCountedPtr<CMCalendarEventRow> keep = *found;
    m_events.erase(found);
    m_events.insert(m_events.begin() + static_cast<std::ptrdiff_t>(p), keep);
    LayOutEvents();
    return true;
}

void CMCalendarScreen::ShuffleEvents(int32_t)
{
    CMRandom random(true);
    random.SeedFromClock();
    const uint32_t n = GetEventCount();
    for (uint32_t i = LockedCount(); i < n; ++i)
    {
        const uint32_t j = i + random.Next() % (n - i);
        std::swap(m_events[i], m_events[j]);
    }
    LayOutEvents();
}

// Opening an event or a hill.

void CMCalendarScreen::OnEventClick(int32_t index)
{
    auto* setup = dynamic_cast<CMCompetitionSetupScreen*>(m_owner->GetScreen(ScreenId::CompetitionSetup));
    if (setup == nullptr || index < 0 || static_cast<size_t>(index) >= m_events.size() ||
        static_cast<uint32_t>(index) < LockedCount())
        return;
    const auto i = static_cast<uint32_t>(index);
    m_owner->PushPreparedScreen(
        ScreenId::CompetitionSetup,
        [&] { setup->Open(GetEventHill(i), IsEventHillCustom(i), &GetEventSettings(i), i); });
}

void CMCalendarScreen::OnEventRightClick(int32_t index)
{
    auto* target = dynamic_cast<CMHillInfoTarget*>(m_owner->GetScreen(ScreenId::EditComp));
    if (target == nullptr || index < 0 || static_cast<size_t>(index) >= m_events.size())
        return;
    const auto i = static_cast<uint32_t>(index);
    m_owner->PushPreparedScreen(ScreenId::EditComp,
                                [&] { target->LoadHillInfo(GetEventHill(i), IsEventHillCustom(i)); });
}

void CMCalendarScreen::OnHillRightClick(int32_t index)
{
    auto* target = dynamic_cast<CMHillInfoTarget*>(m_owner->GetScreen(ScreenId::EditComp));
    if (target == nullptr || index < 0 || static_cast<size_t>(index) >= m_hills.size())
        return;
    const CMNameBox& box = *m_hills[static_cast<size_t>(index)];
    m_owner->PushPreparedScreen(ScreenId::EditComp,
                                [&] { target->LoadHillInfo(box.GetKey(), box.IsCustom()); });
}

// Files.

std::u16string CMCalendarScreen::ReadCalendar(const std::u16string& path, CMCalendar& calendar,
                                              uint32_t& usable) const
{
    usable = 0;
    try
    {
        calendar.Load(path);
        usable = calendar.GetCount();
    }
    catch (const CMExceptionFileNotFound&)
    {
    }
    catch (const CMException& error)
    {
        usable = calendar.GetCount();
        // The reader keeps the entry it failed in, perhaps half read (no
        // rounds): written back, it would make a file no reader accepts.
        if (usable > 0 && !IsWhole(*calendar.GetEntry(usable - 1)))
            --usable;
        return error.GetMessage();
    }
    m_owner->CloseMessage();
    return std::u16string();
}

void CMCalendarScreen::LoadCalendar(const std::u16string& path, bool keepLocked)
{
    CMCalendar calendar;
    uint32_t usable = 0;
    const std::u16string error = ReadCalendar(path, calendar, usable);
    // A named calendar is never written over here: it is told and left.
    if (!error.empty())
        m_owner->QueueMessage(
            DescribeUnreadFile(*GetWindowManager()->GetLanguageTable(), ShownUserFile(path), path));
    FillFromCalendar(calendar, usable, keepLocked);
    ShowUnreadEventHills();
}

void CMCalendarScreen::LoadSeasonCalendar()
{
    m_keptDamaged = false;
    m_unreadSeason = false;
    const std::u16string path = GetCalendarPath();
    CMCalendar calendar;
    uint32_t usable = 0;
    std::u16string error = ReadCalendar(path, calendar, usable);
    if (error.empty() && m_owner->IsRuntimeMode() && m_lockedCount > 0 && !FileExists(path))
        error = CMExceptionFileNotFound(PathForMessage(path)).GetMessage();
    if (!error.empty() && m_owner->IsRuntimeMode())
    {
        // A running season's calendar holds what the season has held: one
        // that cannot be read is shown as far as it was read, locked, and
        // never written, never moved aside, so that the season goes on with
        // it once it is mended (the screen follows the file).
        m_unreadSeason = true;
        // Told by how it failed: a calendar that is gone is missing.
        const SeasonFileFault fault = FindSeasonFileFault(path, false);
        m_owner->QueueMessage(DescribeUnreadSeasonFile(
            *GetWindowManager()->GetLanguageTable(), CMSeasonFileError(SeasonFile::kCalendar, {}, fault, error),
            fault == SeasonFileFault::kAway ? LanguageKey(u"CALAWAY") : LanguageKey(u"CALUNREAD")));
    }
    else if (!error.empty())
    {
        // The set-up's damaged calendar goes aside before the pop writes its
        // path; anything else that cannot be read (a folder or a pipe in its
        // place, a file the game may not read) is left there, shown locked
        // as a running season's is, and never written over.
        const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
        const CMUnreadFile unread = KeepUnreadFile(texts, ShownUserFile(path), path);
        m_keptDamaged = unread.kept;
        m_unreadSeason = !unread.kept;
        m_owner->QueueMessage(unread.kept ? unread.message : unread.message + u"\n\n" + texts.GetText(u"UNREADWAIT"));
    }
    FillFromCalendar(calendar, usable, false);
    // A set-up file moved aside leaves nothing at its path: what was read
    // of it is written back when the screen is left.
    m_readState.reset();
    if (!m_keptDamaged)
        m_readState = DescribeShown();
}

std::u16string CMCalendarScreen::DescribeShown() const
{
    std::u16string state;
    for (const CMCountedPtr<CMCalendarEventRow>& row : m_events)
    {
        state += row->GetNameBox()->GetKey() + (row->GetNameBox()->IsCustom() ? u"\n1\n" : u"\n0\n");
        row->GetSettings().WriteXml()->Write(state, 0);
    }
    return state;
}

void CMCalendarScreen::FillFromCalendar(const CMCalendar& calendar, uint32_t usable, bool keepLocked)
{
    const uint32_t position = m_eventBar->GetPosition();
    RemoveEvents(keepLocked);
    CMGlobalHillRecords records;
    LoadRecords(records);
    const uint32_t skip = keepLocked ? LockedCount() : 0;
    const uint32_t kept = GetEventCount();
    const CMFileList& hills = *m_owner->GetHillFiles();
    const CMFileList& customHills = *m_owner->GetCustomHillFiles();
    for (uint32_t index = 0; index < usable; ++index)
    {
        const uint32_t j = index + 1;
        if (j <= skip && j <= kept)
            continue;
        const CMCalendarEntry& entry = *calendar.GetEntry(index);
        const bool custom = entry.IsCustom();
        // An event on a hill that is away goes; one whose hill file a folder
        // takes stays, shown as the hill that cannot be read.
        const CMFileList& list = custom ? customHills : hills;
        if (j > LockedCount() && !list.Contains(entry.GetHillFile()) &&
            !list.HasFolderInPlace(entry.GetHillFile()))
            continue;
        const Markers markers = MarkersOf(entry.GetHillFile(), custom, records);
        CMCalendarEventRow* row = AddEventRow(entry.GetHillFile(), custom, markers.ai, markers.record);
        row->GetSettings().Assign(entry.GetSettings());
        const uint32_t type = entry.GetSettings().GetType();
        row->GetModeList()->Select(type == 1 || type == 2 ? static_cast<int32_t>(type) : 0);
    }
    m_eventBar->ScrollTo(position);
    UpdateCounts();
}

void CMCalendarScreen::SaveCalendar(const std::u16string& path) const
{
    CMCalendar calendar;
    for (const CMCountedPtr<CMCalendarEventRow>& row : m_events)
        calendar.AddHill(row->GetNameBox()->GetKey(), row->GetNameBox()->IsCustom(), &row->GetSettings());
    calendar.Save(path);
}

void CMCalendarScreen::OpenSaveDialog(int32_t)
{
    if (m_saveDialog->GetParent() == nullptr)
        m_owner->AddChild(m_saveDialog.Get());
    m_saveDialog->Show();
}

void CMCalendarScreen::OpenLoadDialog(int32_t)
{
    if (m_loadDialog->GetParent() == nullptr)
        m_owner->AddChild(m_loadDialog.Get());
    m_loadDialog->Show();
}

void CMCalendarScreen::OnSaveDialogResult(bool cancelled)
{
    if (cancelled)
        return;
    const std::u16string path = m_owner->GetCalendarFiles()->GetPath(EncodeFileName(m_saveDialog->GetText()));
    WriteTellingTheFile(*m_owner, ShownUserFile(path), path, [this, &path] { SaveCalendar(path); });
    m_owner->RefreshCalendars();
}

void CMCalendarScreen::OnLoadDialogResult(bool cancelled)
{
    if (cancelled)
        return;
    // The listed name: EncodeFileName of the shown text may name another file.
    LoadCalendar(m_owner->GetCalendarFiles()->GetPath(m_loadDialog->GetSelectedName()), true);
}

void CMCalendarScreen::OnSaveDialogDelete(bool)
{
    const std::u16string path = m_saveDialog->GetDeletePath();
    DeleteTellingTheFile(*m_owner, ShownUserFile(path), path);
    m_owner->RefreshCalendars();
}

void CMCalendarScreen::OnLoadDialogDelete(bool)
{
    const std::u16string path = m_loadDialog->GetDeletePath();
    DeleteTellingTheFile(*m_owner, ShownUserFile(path), path);
    m_owner->RefreshCalendars();
}

void CMCalendarScreen::OnBack(int32_t)
{
    m_owner->PopScreen(kPopDone);
}

// Life on the stack.

void CMCalendarScreen::OnPushed()
{
    Register(true);
    LoadSeasonCalendar();
    m_filter->SetText(u"", false);
    RebuildHillList();
    m_eventBar->ScrollToTop();
}

void CMCalendarScreen::OnPopped(PopArgument)
{
    Register(false);
    // A file that holds the calendar as it stands stays as it is. A running
    // season's calendar that could not be read is never written: the season
    // goes on with it once it is mended.
    const bool changed = !m_readState || DescribeShown() != *m_readState;
    m_readState.reset();
    if (m_unreadSeason || !changed)
        return;
    const std::u16string path = GetCalendarPath();
    WriteEditedSeasonFile(*m_owner, SeasonFile::kCalendar, {}, path, [this, &path] { SaveCalendar(path); });
}

void CMCalendarScreen::OnListChanged(CMFileList& list)
{
    if (&list == m_owner->GetCustomHillFiles() || &list == m_owner->GetCustomHillAiFiles())
        RebuildHillList();
}

void CMCalendarScreen::OnCalendarFileChanged(uint32_t)
{
    // The damaged file this screen moved aside: nothing new to read, and the
    // reload would drop what was read and close the message about it.
    if (m_keptDamaged && !FileExists(GetCalendarPath()))
        return;
    // A running season's calendar still away: nothing new to read. (The
    // set-up's that has gone is an empty calendar to fill.)
    if (m_unreadSeason && m_owner->IsRuntimeMode() && !FileExists(GetCalendarPath()))
        return;
    m_keptDamaged = false;
    CloseEventSetup();
    LoadSeasonCalendar();
    RebuildHillList();
}
