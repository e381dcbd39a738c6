/*
 * Compares the installed custom hills with the server's list, and installs, updates or deletes
 * hill files. A list reply fills m_entries; RebuildServerLists sorts the entries into new hills
 * and updates by the installed version, and ApplyFilter puts the matching rows into the views.
 * Downloads work through m_queue, which holds positions in m_entries, and OnHillFile starts the
 * next file when one is installed. Changes of the watched file lists come back through
 * OnListChanged and rebuild the rows. While a confirmed queue runs the hill folder is not watched,
 * so whatever ends it must switch the watch on again.
 */
#include "records/custom_hills_screen.h"

#include <algorithm>

#include "core/byte_reader.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/search_filter.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/net/http_client.h"
#include "engine/net/server_requests.h"
#include "engine/net/server_settings.h"
#include "frontend/front_end.h"
#include "frontend/hill_info_target.h"
#include "frontend/kept_file.h"
#include "frontend/screen_log.h"
#include "frontend/unread_hill.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"
#include "hill/global_hill_records.h"
#include "hill/hill.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_name.h"
#include "records/custom_hill_item.h"
#include "records/global_records_file.h"

namespace
{

// Must equal the height of the items and rows in custom_hill_item.cpp, or the rows would overlap
// or leave gaps.
constexpr float kRow = 25.0f;

// The item texts of a hill name.
CMCustomHillItemText NameText(const std::u16string& name)
{
    // Fills only what the name itself tells; file name, indicators, version and display text are
    // left to the caller.
    const CMHillName hillName(name, true);
    CMCustomHillItemText text;
    text.place = hillName.GetPlaceWithSuffix();
    text.nation = hillName.GetNation();
    text.size = hillName.GetSize();
    return text;
}

// Takes a position counted from 0 and shows it from 1: position 0 of 5 gives "1/5".
std::u16string Counter(uint32_t position, size_t count)
{
    return UnsignedToText(position + 1) + u"/" + UnsignedToText(static_cast<uint32_t>(count));
}

} // namespace

CMCustomHillsScreen::CMCustomHillsScreen(CMFrontEnd* frontEnd, CpuTableCheck cpuTableCheck)
    : CMMenuScreen(frontEnd), m_cpuTableCheck(std::move(cpuTableCheck)),
      m_records(std::make_unique<CMGlobalHillRecords>())
{
    CMWindowManager* windowManager = GetWindowManager();
    const float a = DeviceOf(windowManager)->GetUiScale();
    // Two clients, so that the hill list and a file download have requests of their own and
    // neither has to wait for the other.
    m_downloadClient = std::make_unique<CMHttpClient>(windowManager->GetNetwork());
    m_downloadClient->SetUserAgent(kClientIdentifier);
    m_listClient = std::make_unique<CMHttpClient>(windowManager->GetNetwork());
    m_listClient->SetUserAgent(kClientIdentifier);

    SetTitle(Text(u"CHTIT"));
    AddLabel(50.0f, 160.0f, Text(u"CH007"));
    AddLabel(600.0f, 160.0f, Text(u"CH008"));
    AddLabel(600.0f, 510.0f, Text(u"CH009"));
    // The heights are whole numbers of rows: 625 holds 25 rows of 25, and the two server views
    // with 275 hold 11 each. Each scroll bar starts where its view ends, here at 50 + 495 = 545.
    m_installedView.Reset(new CMListView(windowManager, 50.0f, 200.0f, 495.0f, 625.0f, 0.0f, kRow));
    m_installedBar.Reset(new CMVerticalScrollBar(windowManager, 545.0f, 200.0f, 625.0f));
    m_installedBar->SetTarget(m_installedView.Get());
    m_newView.Reset(new CMListView(windowManager, 600.0f, 200.0f, 540.0f, 275.0f, 0.0f, kRow));
    m_newBar.Reset(new CMVerticalScrollBar(windowManager, 1140.0f, 200.0f, 275.0f));
    m_newBar->SetTarget(m_newView.Get());
    m_updateView.Reset(new CMListView(windowManager, 600.0f, 550.0f, 540.0f, 275.0f, 0.0f, kRow));
    m_updateBar.Reset(new CMVerticalScrollBar(windowManager, 1140.0f, 550.0f, 275.0f));
    m_updateBar->SetTarget(m_updateView.Get());
    for (CMUiElement* element : {static_cast<CMUiElement*>(m_installedView.Get()), static_cast<CMUiElement*>(m_installedBar.Get()),
                                 static_cast<CMUiElement*>(m_newView.Get()), static_cast<CMUiElement*>(m_newBar.Get()),
                                 static_cast<CMUiElement*>(m_updateView.Get()), static_cast<CMUiElement*>(m_updateBar.Get())})
        AddChild(element);

    m_cpuButton.Reset(AddButton(Text(u"HILLS007"), 50.0f, 842.0f, 280.0f));
    m_cpuButton->Connect(CMUiEvent::kClick, this, &CMCustomHillsScreen::OnCpuAiButton, 0);
    m_backButton.Reset(AddButton(Text(u"BACK"), 50.0f, 892.0f, 280.0f));
    m_backButton->Connect(CMUiEvent::kClick, this, &CMCustomHillsScreen::OnBack, 0);
    m_newButton.Reset(AddButton(Text(u"CH001"), 600.0f, 892.0f, 270.0f));
    m_newButton->Connect(CMUiEvent::kClick, this, &CMCustomHillsScreen::OnDownloadNewHills, 0);
    // The button for new hills ends at 600 + 270 = 870. The gap after it is divided by the UI
    // scale: 16 units at scale 1, 8 at scale 2.
    m_updateButton.Reset(AddButton(Text(u"CH002"), 870.0f + 16.0f / a, 892.0f, 270.0f));
    m_updateButton->Connect(CMUiEvent::kClick, this, &CMCustomHillsScreen::OnUpdateHills, 0);
    m_busyLabel.Reset(new CMLabel(windowManager, 602.0f, 844.0f, u"", kDefaultFont, 24.0f, 0xFFFF77u, 1.0f, 1.0f,
                                  0, 0, -1.0f, -1.0f));
    m_busyLabel->SetVisible(false);
    AddChild(m_busyLabel.Get());
    m_filter.Reset(new CMEditBox(windowManager, 24, 950.0f + 16.0f / a, 840.0f, 190.0f, 30.0f));
    m_filter->SetText(Text(u"FILTER"), false);
    m_filter->SetClearOnClick(true);
    m_filter->SetNotifyEachChange(true);
    m_filter->SetAlwaysActive(true);
    m_filter->Connect(CMUiEvent::kChange, this, &CMCustomHillsScreen::OnFilterChanged, 0);
    AddChild(m_filter.Get());

    const std::u16string yes = Text(u"YES");
    const std::u16string no = Text(u"NO");
    const std::u16string abort = Text(u"ABORT");
    const std::u16string ok = Text(u"OK");
    // The boxes are made once and used again; those made with an empty text get theirs just before
    // they are shown.
    m_downloadQuestion.Reset(new CMMessageBox(windowManager, u"", this, &CMCustomHillsScreen::OnDownloadQuestion,
                                              yes.c_str(), no.c_str()));
    m_downloadProgress.Reset(
        new CMMessageBox(windowManager, u"", this, &CMCustomHillsScreen::OnAbortDownload, abort.c_str()));
    m_cpuQuestion.Reset(new CMMessageBox(windowManager, Text(u"HILLS008"), this,
                                         &CMCustomHillsScreen::OnCpuAiQuestion, yes.c_str(), no.c_str()));
    m_cpuProgress.Reset(new CMMessageBox(windowManager, Text(u"HILLS009"), this, &CMCustomHillsScreen::OnAbortCpuAi,
                                         abort.c_str()));
    // The message box has no result handler, as nothing follows from its answer.
    m_okBox.Reset(new CMMessageBox(windowManager, u"", CMResultHandler(), ok.c_str(), nullptr, nullptr));
    m_deleteQuestion.Reset(new CMMessageBox(windowManager, u"", this, &CMCustomHillsScreen::OnDeleteAnswer,
                                            yes.c_str(), no.c_str()));
}

CMCustomHillsScreen::~CMCustomHillsScreen()
{
    // The views let go of their rows while the rows and the screen still exist.
    m_installedView->RemoveAllChildren();
    m_newView->RemoveAllChildren();
    m_updateView->RemoveAllChildren();
    // The clients call back into this screen, so they are destroyed before its other members go.
    m_downloadClient.reset();
    m_listClient.reset();
}

CMFrontEnd* CMCustomHillsScreen::FrontEnd() const
{
    // The cast is unchecked; it holds because the constructor accepts nothing but a CMFrontEnd.
    return static_cast<CMFrontEnd*>(GetFrontEnd());
}

std::u16string CMCustomHillsScreen::Text(const char16_t* key) const
{
    return GetWindowManager()->GetLanguageTable()->GetText(key);
}

void CMCustomHillsScreen::AddLabel(float x, float y, const std::u16string& text)
{
    CMCountedPtr<CMLabel> label(new CMLabel(GetWindowManager(), x, y, text, kDefaultFont, 24.0f, 0xFFFF77u, 1.0f,
                                            1.0f, 0, 0, -1.0f, -1.0f));
    AddChild(label.Get());
    // The label stays referenced here as well as by the screen's child list.
    m_labels.push_back(label);
}

CMTextButton* CMCustomHillsScreen::AddButton(const std::u16string& caption, float x, float y, float width)
{
    auto* button = new CMTextButton(GetWindowManager(), caption, x, y, width, 35.0f);
    AddChild(button);
    return button;
}

void CMCustomHillsScreen::ShowMessage(const std::u16string& text)
{
    LogScreen("custom hills message " + WideToUtf8(text));
    m_okBox->SetText(text);
    // A second message can come while the box is still attached from the first; the check keeps it
    // from being added twice.
    if (m_okBox->GetParent() == nullptr)
        AddChild(m_okBox.Get());
    ShowModalBox(m_okBox.Get());
}

void CMCustomHillsScreen::Report(const char16_t* contextKey, const char16_t* failureKey)
{
    // Puts the text saying what failed before the text saying why; both arguments are keys of the
    // language table.
    ShowMessage(Text(contextKey) + Text(failureKey));
}

void CMCustomHillsScreen::Update()
{
    CMMenuScreen::Update();
    if (!m_busy)
    {
        m_busyLabel->SetVisible(false);
        return;
    }
    const uint32_t t = GetWindowManager()->GetClock()->GetElapsed(m_busyStart);
    // A dot is added every 200 ms up to three, then it starts again: 700 ms gives three dots, 800
    // ms none.
    m_busyLabel->SetText(Text(u"GHR017") + std::u16string((t / 200) % 4, u'.'));
    // Fades in over the first half second: 250 ms gives alpha 127, and from 500 ms on it stays at
    // 255.
    m_busyLabel->SetAlpha(std::min<uint32_t>(255u, t * 255u / 500u));
    m_busyLabel->SetVisible(true);
}

// Runs each time the screen is opened. The server entries of the last visit are dropped before
// RefreshList, so the right-hand lists stay empty until the new reply arrives.
void CMCustomHillsScreen::OnPushed()
{
    CMFrontEnd* frontEnd = FrontEnd();
    // Both listeners are taken off again in OnPopped; the two methods must stay a pair.
    frontEnd->GetCustomHillFiles()->AddListener(this);
    frontEnd->GetCustomHillAiFiles()->AddListener(this);
    m_filter->SetText(u"", false);
    // A damage text does not stop the opening: it is shown last, when the lists are built and the
    // request is on its way.
    const std::u16string damage = LoadGlobalHillRecordsFile(*m_records);
    m_installedBar->ScrollToTop();
    m_newBar->ScrollToTop();
    m_entries.clear();
    m_queue.clear();
    m_position = 0;
    RefreshList();
    RequestHillList();
    if (!damage.empty())
        ShowMessage(damage);
}

void CMCustomHillsScreen::OnPopped(PopArgument)
{
    CMFrontEnd* frontEnd = FrontEnd();
    frontEnd->GetCustomHillFiles()->RemoveListener(this);
    frontEnd->GetCustomHillAiFiles()->RemoveListener(this);
    // Both requests are aborted before the boxes close and the flags are reset, so that a reply
    // does not start further work on a closed screen.
    m_listClient->Abort();
    m_downloadClient->Abort();
    m_busy = false;
    // Whatever was running, the folders are watched again.
    frontEnd->SetWatchCustomHills(true);
    frontEnd->SetWatchCustomHillAi(true);
    CloseModalBox(m_downloadProgress.Get());
    CloseModalBox(m_cpuProgress.Get());
    m_cpuRunning = false;
}

// The table files count too, because the first indicator of an installed row depends on them.
void CMCustomHillsScreen::OnListChanged(CMFileList& list)
{
    if (&list == FrontEnd()->GetCustomHillFiles() || &list == FrontEnd()->GetCustomHillAiFiles())
        RefreshList();
}

// Builds the installed rows anew from the file lists, the catalogue and the records, then the
// server lists, because what is installed decides which entries are new. Earlier row pointers and
// row numbers no longer hold afterwards.
void CMCustomHillsScreen::RefreshList()
{
    CMFrontEnd* frontEnd = FrontEnd();
    CMWindowManager* windowManager = GetWindowManager();
    m_installedView->RemoveAllChildren();
    m_installedRows.clear();
    const CMFileList& files = *frontEnd->GetCustomHillFiles();
    const CMFileList& tables = *frontEnd->GetCustomHillAiFiles();
    const CMHillCatalogue& catalogue = *frontEnd->GetCustomHillCatalogue();
    for (uint32_t k = 0; k < files.GetEntryCount(); ++k)
    {
        const std::u16string& name = files.GetEntryName(k);
        CMCustomHillItemText text = NameText(name);
        text.fileName = name;
        // The files are not read here: only a folder in a hill file's place,
        // which the listing tells, is shown as the hill it cannot be.
        if (files.HasFolderInPlace(name))
            text.unreadCause = DescribeUnreadCause(*windowManager->GetLanguageTable(), UnreadFault::kFolder);
        // Stays empty for a file the catalogue has no id for; such a row shows neither indicator
        // and "-" as its version.
        std::u16string key;
        if (const std::u16string* id = catalogue.GetIdByFile(name))
        {
            text.cpuTable = tables.Contains(EncodeFileName(*id));
            // The records know a hill by its id with "*" behind it, so "abc" is looked up as
            // "abc*". ApplyHillListReply builds its keys in the same way.
            key = *id + u"*";
        }
        text.inRecords = !key.empty() && m_records->HasHill(key);
        text.version = text.inRecords ? u"v" + UnsignedToText(catalogue.GetVersionByFile(name)) : u"-";
        CMCountedPtr<CMCustomHillRow> row(
            new CMCustomHillRow(windowManager, text, 0.0f, kRow * static_cast<float>(k), m_installedView->GetWidth()));
        // The number given to the handlers is the place in m_installedRows, not on the screen, so
        // it stays right when the filter hides rows above.
        const auto index = static_cast<int32_t>(k);
        row->GetItem()->Connect(CMUiEvent::kClick, this, &CMCustomHillsScreen::OnInstalledHillClicked, index);
        row->GetItem()->Connect(CMUiEvent::kRightClick, this,
                                &CMCustomHillsScreen::OnInstalledHillRightClicked, index);
        row->GetDeleteButton()->Connect(CMUiEvent::kClick, this, &CMCustomHillsScreen::OnDeleteClicked,
                                        index);
        m_installedRows.push_back(row);
    }
    m_installedBar->SetItemCount(static_cast<uint32_t>(m_installedRows.size()));
    RebuildServerLists();
}

// Sorts the server's entries into new hills and updates and leaves out those installed already. It
// ends with ApplyFilter, which is what puts the items into the emptied views.
void CMCustomHillsScreen::RebuildServerLists()
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMHillCatalogue& catalogue = *FrontEnd()->GetCustomHillCatalogue();
    m_newIndexes.clear();
    m_updateIndexes.clear();
    m_newView->RemoveAllChildren();
    m_updateView->RemoveAllChildren();
    m_newItems.clear();
    m_updateItems.clear();
    for (uint32_t p = 0; p < m_entries.size(); ++p)
    {
        const CMServerHillEntry& entry = *m_entries[p];
        const uint32_t installed = catalogue.GetBestVersion(entry.GetHillId());
        // Version 0 stands for "not installed". For a server version 2, installed 0 makes a new
        // hill, 1 an update, and 2 or more skips the entry.
        if (installed >= entry.GetVersion())
            continue;
        CMCustomHillItemText text = NameText(entry.GetFileName());
        text.cpuTable = entry.HasCpuTable();
        text.inRecords = true;
        text.version = u"v" + UnsignedToText(entry.GetVersion());
        text.display = entry.GetDisplayText();
        const bool update = installed > 0;
        auto& items = update ? m_updateItems : m_newItems;
        CMCountedPtr<CMCustomHillItem> item(new CMCustomHillItem(
            windowManager, text, 0.0f, kRow * static_cast<float>(items.size()), m_newView->GetWidth()));
        // Items and index lists both refer to positions in m_entries, so whenever m_entries is
        // sorted or replaced this method has to run again.
        item->Connect(CMUiEvent::kClick, this, &CMCustomHillsScreen::OnServerItemClicked,
                      static_cast<int32_t>(p));
        items.push_back(item);
        (update ? m_updateIndexes : m_newIndexes).push_back(p);
    }
    m_newButton->SetEmphasis(m_newItems.empty());
    m_updateButton->SetEmphasis(m_updateItems.empty());
    ApplyFilter();
}

// Takes all rows out and puts back those that match, packed without gaps. The row vectors keep the
// hidden ones, so a wider filter can show them again without a rebuild. The scroll bars get the
// number of rows placed.
void CMCustomHillsScreen::ApplyFilter()
{
    const CMSearchFilter filter(m_filter->GetRawText());
    m_installedView->RemoveAllChildren();
    m_newView->RemoveAllChildren();
    m_updateView->RemoveAllChildren();
    const auto matches = [&](const CMCustomHillItem& item) { return item.Matches(filter); };
    const auto nothing = [](const auto&) {};
    m_installedBar->SetItemCount(PlaceMatchingRows(
        *m_installedView, m_installedRows, kRow, [&](const CMCustomHillRow& row) { return matches(*row.GetItem()); },
        nothing));
    m_newBar->SetItemCount(PlaceMatchingRows(*m_newView, m_newItems, kRow, matches, nothing));
    m_updateBar->SetItemCount(PlaceMatchingRows(*m_updateView, m_updateItems, kRow, matches, nothing));
}

void CMCustomHillsScreen::OnFilterChanged(int32_t)
{
    ApplyFilter();
    m_installedBar->ScrollToTop();
    m_newBar->ScrollToTop();
}

void CMCustomHillsScreen::RequestHillList()
{
    const CMServerSettings& settings = GetServerSettings();
    // Makes Update show the waiting text; both reply handlers and OnPopped clear it again.
    m_busy = true;
    m_busyStart = GetWindowManager()->GetClock()->GetTime();
    CMServerRequestBody body;
    body.AddLine(kClientIdentifier);
    body.AddLine(settings.clientIdentity1);
    body.AddLine(settings.clientIdentity2);
    m_listClient->Post(settings.statistics.host.c_str(), "/download-hills/", settings.statistics.port,
                       kServerContentType, body.GetText().data(), static_cast<uint32_t>(body.GetText().size()), this,
                       &CMCustomHillsScreen::OnHillListReply, &CMCustomHillsScreen::OnHillListError);
}

void CMCustomHillsScreen::OnHillListReply(uint32_t status, const uint8_t* body, uint32_t length)
{
    // Cleared first, so the waiting text ends for a refused request too.
    m_busy = false;
    CMByteReader reader(body, length);
    const CMServerReplyWord word = ReadServerReplyWord(status, reader);
    if (word != CMServerReplyWord::Ok)
    {
        Report(u"CH006", GetServerFailureKey(word));
        return;
    }
    ApplyHillListReply(reader);
}

void CMCustomHillsScreen::OnHillListError(int32_t error)
{
    m_busy = false;
    // An answer that could not be understood is told apart from the other errors, which are
    // reported as connection trouble.
    Report(u"CH006", error == CMHttpClient::kBadReply ? kServerKeyBadReply : kServerKeyConnection);
}

// Takes over a new server list: reads it, adds unknown hills to the records, sorts it and rebuilds
// the rows.
void CMCustomHillsScreen::ApplyHillListReply(CMByteReader& reader)
{
    CMServerHillList entries;
    try
    {
        entries = ReadServerHillList(reader);
    }
    catch (const CMExceptionInvalidData&)
    {
        // Read whole before anything is applied: the lists stay as they were.
        Report(u"CH006", kServerKeyBadReply);
        return;
    }
    m_entries = std::move(entries);
    bool changed = false;
    for (const auto& entry : m_entries)
    {
        const std::u16string key = entry->GetHillId() + u"*";
        // A hill without a record gets an empty one, which is enough for HasHill to find it.
        // Existing records are left alone, so no result is overwritten.
        if (!m_records->HasHill(key))
        {
            m_records->SetRecord(key, u"", u"", u"", 0.0f, 0, 0);
            changed = true;
        }
    }
    // Must come before the rows are built, as they store positions in the sorted list. Entries
    // with equal file names keep the server's order.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const CMCountedPtr<CMServerHillEntry>& a, const CMCountedPtr<CMServerHillEntry>& b)
                     { return CompareNaturalOrder(a->GetFileName(), b->GetFileName()); });
    LogScreen("hill list " + std::to_string(m_entries.size()));
    if (!changed)
    {
        // With unchanged records the installed rows are still right, so only the server lists are
        // built again.
        RebuildServerLists();
        return;
    }
    try
    {
        m_records->SaveAs(GetGlobalHillRecordsPath());
    }
    catch (const CMException& error)
    {
        // A failed save is only reported: the records in memory already hold the new hills, and
        // the refresh below shows them.
        ShowMessage(error.GetMessage());
    }
    // New records can change the second indicator and version of installed rows; RefreshList also
    // rebuilds the server lists.
    RefreshList();
}

void CMCustomHillsScreen::OnDownloadNewHills(int32_t)
{
    AskDownload(m_newIndexes, u"CH003");
}

void CMCustomHillsScreen::OnUpdateHills(int32_t)
{
    AskDownload(m_updateIndexes, u"CH004");
}

void CMCustomHillsScreen::AskDownload(const std::vector<uint32_t>& indexes, const char16_t* questionKey)
{
    if (indexes.empty())
        return;
    // A copy, because RebuildServerLists clears and refills the index lists while the downloads
    // run.
    m_queue = indexes;
    m_downloadQuestion->SetText(Text(questionKey));
    AddChild(m_downloadQuestion.Get());
    ShowModalBox(m_downloadQuestion.Get());
}

void CMCustomHillsScreen::OnDownloadQuestion(int32_t answer)
{
    // Answer 0 is the first button, yes. After another answer the queue stays filled, but the next
    // question or item click replaces it.
    if (answer == 0)
        OnDownloadConfirmed();
}

void CMCustomHillsScreen::OnDownloadConfirmed()
{
    if (m_queue.empty())
        return;
    AddChild(m_downloadProgress.Get());
    ShowModalBox(m_downloadProgress.Get());
    // Switched off before the first request; during the run OnHillFile refreshes the list itself
    // after each hill.
    FrontEnd()->SetWatchCustomHills(false);
    DownloadHill(0);
}

void CMCustomHillsScreen::OnServerItemClicked(int32_t position)
{
    // A click queued before the lists were rebuilt may name no entry.
    if (position < 0 || static_cast<size_t>(position) >= m_entries.size())
        return;
    // A single clicked hill goes the same way as a whole list, as a queue of one.
    m_queue.assign(1, static_cast<uint32_t>(position));
    if (m_downloadProgress->GetParent() == nullptr)
        AddChild(m_downloadProgress.Get());
    DownloadHill(0);
}

// Fetches one file of the queue; the position must be below its size. With the queue {4, 7},
// position 1 fetches m_entries[7] and shows "2/2".
void CMCustomHillsScreen::DownloadHill(uint32_t position)
{
    m_position = position;
    m_downloadProgress->SetText(ReplaceAll(Text(u"CH010"), u"%1", Counter(position, m_queue.size())));
    const CMServerHillEntry& entry = *m_entries[m_queue[position]];
    const CMServerSettings& settings = GetServerSettings();
    const std::string path = GetServerHillPath(entry.GetHillId(), entry.GetVersion());
    m_downloadClient->Get(settings.hills.host.c_str(), path.c_str(), settings.hills.port, this,
                          &CMCustomHillsScreen::OnHillFile, &CMCustomHillsScreen::OnHillFileError);
}

// Ends a queue after success or failure. Failure paths call it before they report, so the progress
// box is gone when the message opens.
void CMCustomHillsScreen::EndHillDownload()
{
    CloseModalBox(m_downloadProgress.Get());
    FrontEnd()->SetWatchCustomHills(true);
    m_queue.clear();
    m_position = 0;
}

void CMCustomHillsScreen::OnHillFile(uint32_t status, const uint8_t* body, uint32_t length)
{
    // The second test catches a reply whose queue has been emptied meanwhile; the index below
    // would otherwise run past the end.
    if (status != 200 || m_position >= m_queue.size())
    {
        EndHillDownload();
        Report(u"OGS023", kServerKeyBadReply);
        return;
    }
    const CMServerHillEntry& entry = *m_entries[m_queue[m_position]];
    try
    {
        // Content that is no proper hill file gives the bad reply text, while other errors bring
        // their own message. Either one ends the whole queue, but hills installed before it stay.
        InstallServerHill(entry, body, length, *FrontEnd()->GetCustomHillCatalogue());
    }
    catch (const CMExceptionInvalidData&)
    {
        EndHillDownload();
        Report(u"OGS023", kServerKeyBadReply);
        return;
    }
    catch (const CMException& error)
    {
        EndHillDownload();
        ShowMessage(error.GetMessage());
        return;
    }
    // Comes before the next download because the watch may be off. The row rebuild this can cause
    // leaves m_entries and m_queue alone, so the remaining positions still hold.
    FrontEnd()->RefreshCustomHills();
    if (m_position + 1 < m_queue.size())
    {
        DownloadHill(m_position + 1);
        return;
    }
    EndHillDownload();
    // Takes the hills just installed out of the lists of new hills and updates.
    RebuildServerLists();
    LogScreen("hills installed");
}

void CMCustomHillsScreen::OnHillFileError(int32_t error)
{
    EndHillDownload();
    Report(u"OGS023", error == CMHttpClient::kBadReply ? kServerKeyBadReply : kServerKeyConnection);
}

// Called as the progress box's answer, so it does not close the box itself. Hills already
// installed remain; the rest of the queue is dropped.
void CMCustomHillsScreen::OnAbortDownload(int32_t)
{
    FrontEnd()->SetWatchCustomHills(true);
    m_downloadClient->Abort();
    m_queue.clear();
    m_position = 0;
}

void CMCustomHillsScreen::OnInstalledHillClicked(int32_t row)
{
    // The number was fixed when the row was built, so it is checked against the present list
    // before use.
    if (row < 0 || static_cast<size_t>(row) >= m_installedRows.size())
        return;
    const std::u16string hill = m_installedRows[static_cast<size_t>(row)]->GetItem()->GetFileName();
    // A hill file that cannot be read is told here, before the menus are
    // left for a practice that could not start.
    std::u16string unread;
    if (!CheckHillReads(*GetWindowManager()->GetLanguageTable(), hill, true, true, unread))
    {
        FrontEnd()->ShowMessage(unread);
        return;
    }
    // Set before the event is fired, so that whoever handles it can already ask for the hill.
    m_selectedHill = hill;
    FireEvent(kPracticeEvent);
}

void CMCustomHillsScreen::OnInstalledHillRightClicked(int32_t row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_installedRows.size())
        return;
    // The competition set-up screen, when the game has one.
    auto* target = dynamic_cast<CMHillInfoTarget*>(FrontEnd()->GetScreen(ScreenId::EditComp));
    // Null when there is no such screen or when it cannot take a hill; the click then does
    // nothing.
    if (target == nullptr)
        return;
    try
    {
        // Loading comes before the screen change: if the file cannot be read, the exception skips
        // the push and the message appears over this screen.
        target->LoadHillInfo(m_installedRows[static_cast<size_t>(row)]->GetItem()->GetFileName(), true);
        FrontEnd()->PushScreen(ScreenId::EditComp);
    }
    catch (const CMException& error)
    {
        FrontEnd()->ShowMessage(error.GetMessage());
    }
}

void CMCustomHillsScreen::OnDeleteClicked(int32_t row)
{
    // A folder in a hill file's place is the player's, never the game's to
    // delete (its row has no delete button).
    if (row < 0 || static_cast<size_t>(row) >= m_installedRows.size() ||
        !m_installedRows[static_cast<size_t>(row)]->GetItem()->GetText().unreadCause.empty())
        return;
    // Remembered until the question is answered, as the answer handler gets only the button
    // number.
    m_deleteIndex = row;
    m_deleteQuestion->SetText(ReplaceAll(Text(u"CH005"), u"%1",
                                         m_installedRows[static_cast<size_t>(row)]->GetItem()->GetFileName()));
    AddChild(m_deleteQuestion.Get());
    ShowModalBox(m_deleteQuestion.Get());
}

void CMCustomHillsScreen::OnDeleteAnswer(int32_t answer)
{
    if (answer == 0)
        OnDeleteConfirmed();
    // Reset after either answer, and only once OnDeleteConfirmed has used it; -1 means no row is
    // chosen.
    m_deleteIndex = -1;
}

void CMCustomHillsScreen::OnDeleteConfirmed()
{
    if (m_deleteIndex < 0 || static_cast<size_t>(m_deleteIndex) >= m_installedRows.size())
        return;
    const std::u16string name = m_installedRows[static_cast<size_t>(m_deleteIndex)]->GetItem()->GetFileName();
    try
    {
        FileDelete(CMHill::GetHillFilePath(name, true));
    }
    catch (const CMException& error)
    {
        ShowMessage(error.GetMessage());
    }
    // Runs after a failed delete too, so the list shows what is really on disk.
    FrontEnd()->RefreshCustomHills();
}

void CMCustomHillsScreen::OnBack(int32_t)
{
    GetFrontEnd()->PopScreen(kPopDone);
}
