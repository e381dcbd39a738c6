/*
 * Shows one player's hill records, taken from the player file or from the statistics server, and
 * lets them be replayed, deleted or uploaded. SetPlayer loads the file before the screen is
 * pushed, and OnPushed starts on the offline page. Both fills walk the hills through ForEachHill,
 * rebuild m_rows and end in the filter. Refresh decides whether the server must be asked, and
 * OnPlayerReply turns the answer into m_onlineRecords and a new fill. An upload is a chain of two
 * requests, the second built from the first one's reply. Deletions stay in memory until OnPopped
 * saves the player.
 */
#include "records/online_hill_records_screen.h"

#include "core/byte_reader.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/search_filter.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/net/server_requests.h"
#include "engine/net/server_settings.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/replay_info_target.h"
#include "frontend/screen_log.h"
#include "frontend/unwritten_file.h"
#include "gui/button_group.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/scroll_bars.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_name.h"
#include "jumpers/jumper_files.h"
#include "jumpers/personal_hill_record.h"
#include "records/hill_record_row.h"
#include "records/record_labels.h"
#include "records/record_replies.h"

namespace
{

// The values index m_boxes, which holds 6 entries, and GetBox checks against the same 6. A further
// box needs both numbers raised, and a new order changes what GetBox returns for a given number.
enum Box : uint32_t
{
    kUploadQuestion,
    kUploading,
    kUploadResult,
    kDeleteAllQuestion,
    kPasswordNeeded,
    kReplayProblem
};

} // namespace

CMOnlineHillRecordsScreen::CMOnlineHillRecordsScreen(CMFrontEnd* frontEnd) : CMHillRecordsQueryPanel(frontEnd, false)
{
    CMWindowManager* windowManager = GetWindowManager();
    const float a = DeviceOf(windowManager)->GetUiScale();
    auto client = std::make_unique<CMHttpClient>(windowManager->GetNetwork());
    client->SetUserAgent(kClientIdentifier);
    ReplaceHttpClient(std::move(client));

    AddRecordHeader(this, m_headers, 54.0f, Text(u"PHRT001"));
    AddRecordHeader(this, m_headers, 860.0f, Text(u"PHRT002"));
    AddRecordHeader(this, m_headers, 980.0f + 15.0f / a, Text(u"GHR016"));
    AddRecordHeader(this, m_headers, 1194.0f, Text(u"PHRT003"), 2);
    m_autoSubmit.Reset(new CMCheckBox(windowManager, 0.0f, 10.0f, 25.0f, 25.0f));
    m_autoSubmit->Connect(CMUiEvent::kChange, this, &CMOnlineHillRecordsScreen::OnAutoSubmitToggled, 0);
    m_autoSubmitLabel.Reset(MakeRecordLabel(windowManager, 35.0f / a, 10.0f, Text(u"PHRT004"), 0xFFFF77u));
    GetOfflinePage()->AddChild(m_autoSubmit.Get());
    GetOfflinePage()->AddChild(m_autoSubmitLabel.Get());
    m_upload.Reset(new CMTextButton(windowManager, Text(u"PHRT014"), 640.0f, 892.0f, 190.0f, 35.0f));
    m_upload->Connect(CMUiEvent::kClick, this, &CMOnlineHillRecordsScreen::OnUploadClicked, 0);
    m_deleteAll.Reset(new CMTextButton(windowManager, Text(u"PHRT005"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_deleteAll->Connect(CMUiEvent::kClick, this, &CMOnlineHillRecordsScreen::OnDeleteAllClicked, 0);
    AddChild(m_upload.Get());
    AddChild(m_deleteAll.Get());
    AddBackButton();
    AddRecordTable();

    const std::u16string yes = Text(u"YES");
    const std::u16string no = Text(u"NO");
    const std::u16string ok = Text(u"OK");
    const std::u16string cancel = Text(u"CANCEL");
    const std::u16string remove = Text(u"PHRT005");
    // The handler receives the number of the pressed button in the order given here: Yes is 0 and
    // No is 1, which is why the confirm handlers go on only for 0.
    m_boxes[kUploadQuestion].Reset(new CMMessageBox(windowManager, Text(u"PHRT006"), this,
                                                    &CMOnlineHillRecordsScreen::OnUploadConfirmed, yes.c_str(),
                                                    no.c_str()));
    m_boxes[kUploading].Reset(new CMMessageBox(windowManager, Text(u"PHRT007"), this,
                                               &CMOnlineHillRecordsScreen::OnUploadCancelled, cancel.c_str()));
    m_boxes[kUploadResult].Reset(
        new CMMessageBox(windowManager, Text(u"PHRT009"), CMResultHandler(), ok.c_str(), nullptr, nullptr));
    m_boxes[kDeleteAllQuestion].Reset(new CMMessageBox(windowManager, Text(u"PHRT013"), this,
                                                       &CMOnlineHillRecordsScreen::OnDeleteAllConfirmed, yes.c_str(),
                                                       no.c_str()));
    m_boxes[kPasswordNeeded].Reset(
        new CMMessageBox(windowManager, Text(u"PHRT015"), CMResultHandler(), ok.c_str(), nullptr, nullptr));
    m_boxes[kReplayProblem].Reset(new CMMessageBox(windowManager, Text(u"PHRT024"), this,
                                                   &CMOnlineHillRecordsScreen::OnReplayBoxClosed, ok.c_str(),
                                                   remove.c_str()));
    // Button 0 is OK and button 1 removes the record, so leaving the box with Escape counts as OK
    // and deletes nothing.
    m_boxes[kReplayProblem]->SetEscapeIndex(0);
}

CMOnlineHillRecordsScreen::~CMOnlineHillRecordsScreen()
{
    // The rows belong to this class and the view to the base, so the rows are destroyed first. The
    // view lets go of them here while they still exist.
    m_view->RemoveAllChildren();
}

void CMOnlineHillRecordsScreen::ShowBox(uint32_t index)
{
    CMMessageBox* box = m_boxes[index].Get();
    LogScreen("message " + WideToUtf8(box->GetMessage()->GetText()));
    // A box that already has a parent is not added a second time.
    if (box->GetParent() == nullptr)
        AddChild(box);
    ShowModalBox(box);
}

void CMOnlineHillRecordsScreen::AskUnlessEmphasised(const CMTextButton& button, uint32_t box)
{
    if (!button.IsEmphasised())
        ShowBox(box);
}

void CMOnlineHillRecordsScreen::SetPlayer(const std::u16string& path)
{
    // Read whole first: a file that cannot be read changes nothing.
    m_player.Load(path);
    SetTitle(Text(u"PHRTTIT") + u" - " + m_player.GetName());
    // Without a password the upload button is emphasised, which blocks it, the online tab is
    // hidden and the automatic-submission label changes colour. Deleting stays open, since it only
    // touches the player's own data.
    const bool p = HasPassword();
    m_upload->SetEmphasis(!p);
    m_deleteAll->SetEmphasis(false);
    m_autoSubmitLabel->SetColour(p ? 0xFFFF77u : 0xDEB702u);
    GetTab(1)->SetVisible(p);
    m_autoSubmit->SetChecked(m_player.GetAutoSubmit());
}

// Visits the built-in hills first and the custom ones after them. A built-in hill is keyed by its
// file name, a custom one by its catalogue id with a star added, so id "abc" gives the key "abc*".
// A custom file the catalogue does not know gets an empty key, and both callers have to allow for
// that.
template <typename Each> void CMOnlineHillRecordsScreen::ForEachHill(Each each) const
{
    CMFrontEnd* frontEnd = FrontEnd();
    const CMFileList& hills = *frontEnd->GetHillFiles();
    for (uint32_t i = 0; i < hills.GetCount(); ++i)
        each(hills.GetName(i), hills.GetName(i), false);
    const CMFileList& customHills = *frontEnd->GetCustomHillFiles();
    const CMHillCatalogue& catalogue = *frontEnd->GetCustomHillCatalogue();
    for (uint32_t i = 0; i < customHills.GetCount(); ++i)
    {
        const std::u16string* id = catalogue.GetIdByFile(customHills.GetName(i));
        each(customHills.GetName(i), id != nullptr ? *id + u"*" : std::u16string(), true);
    }
}

void CMOnlineHillRecordsScreen::RefreshList()
{
    if (GetSourceIndex() == 0)
        FillOfflineRows();
    else
        FillOnlineRows();
}

void CMOnlineHillRecordsScreen::FillOfflineRows()
{
    // The view is emptied before the rows are released, so it does not hold on to rows that are
    // going away.
    m_view->RemoveAllChildren();
    m_rows.clear();
    ForEachHill(
        [&](const std::u16string& fileName, const std::u16string& key, bool custom)
        {
            CMCountedPtr<CMHillRecordRow> row(new CMHillRecordRow(this, 0.0f, 0.0f, custom));
            row->SetNormalLook();
            const CMHillName name(fileName, custom);
            row->SetPlace(name.GetPlaceWithSuffix());
            row->SetNation(name.GetNation());
            row->SetText(CMHillRecordRow::kSize, name.GetSize());
            // A hill without a key or without a record still gets its row, but with no date,
            // length, replay or click connection.
            const CMPersonalHillRecord* record = key.empty() ? nullptr : m_player.FindHillRecord(key);
            if (record != nullptr)
            {
                row->SetText(CMHillRecordRow::kDate, record->GetDate());
                row->SetText(CMHillRecordRow::kLength, RecordLengthText(record->GetLength()));
                row->SetReplay(record->GetReplayName(), record->GetReplayAuth());
                // The size is taken before the push_back below, so it equals the row's own index:
                // with two rows stored, the third is connected with 2. OnReplayClicked uses that
                // number to find the row in m_rows again, so the two must stay in step.
                row->Connect(this, static_cast<int32_t>(m_rows.size()));
                row->SetKey(key);
            }
            m_rows.push_back(row);
        });
    LogScreen("fill personal offline " + std::to_string(m_rows.size()));
    ApplyFilter(true);
}

void CMOnlineHillRecordsScreen::FillOnlineRows()
{
    m_view->RemoveAllChildren();
    m_rows.clear();
    ForEachHill(
        [&](const std::u16string& fileName, const std::u16string& key, bool custom)
        {
            const auto found = m_onlineRecords.find(key);
            // Unlike the offline page, this one leaves out hills for which the server sent
            // nothing, and custom hills without an id.
            if (key.empty() || found == m_onlineRecords.end())
                return;
            const CMPlayerHillRecord& record = *found->second;
            CMCountedPtr<CMHillRecordRow> row(new CMHillRecordRow(this, 0.0f, 0.0f, custom));
            row->SetNormalLook();
            const CMHillName name(fileName, custom);
            row->SetPlace(name.GetPlaceWithSuffix());
            row->SetNation(name.GetNation());
            row->SetText(CMHillRecordRow::kSize, name.GetSize());
            if (record.replayId != 0)
            {
                // Online rows hand over the server's replay id and not a row index;
                // OnReplayClicked tells the two apart by the selected source. An id of 0 leaves
                // the row without date, length and click.
                row->Connect(this, static_cast<int32_t>(record.replayId));
                row->SetText(CMHillRecordRow::kDate, record.date);
                row->SetText(CMHillRecordRow::kLength, record.lengthText);
            }
            row->SetKey(key);
            m_rows.push_back(row);
        });
    LogScreen("fill personal online " + std::to_string(m_rows.size()));
    ApplyFilter(true);
}

void CMOnlineHillRecordsScreen::ApplyFilterText()
{
    // A changed filter text gives up the scroll position, whereas both fills ask to keep it.
    ApplyFilter(false);
}

void CMOnlineHillRecordsScreen::ApplyFilter(bool keepPosition)
{
    // The callback highlights rows numbered 1, 3, 5 and so on and clears the others. Clearing
    // matters because the same rows are numbered afresh after each filter change.
    ShowMatchingRows(m_rows, keepPosition, [](CMHillRecordRow& row, uint32_t k) { row.SetHighlighted(k % 2 == 1); });
}

void CMOnlineHillRecordsScreen::OnPushed()
{
    CMFrontEnd* frontEnd = FrontEnd();
    frontEnd->GetCustomHillFiles()->AddListener(this);
    frontEnd->GetCustomHillAiFiles()->AddListener(this);
    // The selectors are put back with their events disconnected, so that resetting them does not
    // set off refreshes of its own. The list is filled once, at the end, when source, period and
    // filter text are all settled.
    DisconnectFilterEvents();
    SelectSource(0);
    SelectPeriod(0);
    SelectCurrentOrPrevious(0);
    ConnectFilterEvents();
    UpdateCurrentVisibility();
    m_shownSource = 0;
    ClearFilterText(false);
    RefreshList();
}

void CMOnlineHillRecordsScreen::OnPopped(PopArgument)
{
    CMFrontEnd* frontEnd = FrontEnd();
    frontEnd->GetCustomHillFiles()->RemoveListener(this);
    frontEnd->GetCustomHillAiFiles()->RemoveListener(this);
    // Nothing may answer into a screen that is no longer shown.
    GetHttpClient()->Abort();
    CloseModalBox(m_boxes[kUploading].Get());
    // The check box holds the player's choice while the screen is open, and it must be copied over
    // before Save. The same Save writes out records removed on this screen; if it fails, the error
    // is queued as a message and the screen is left all the same.
    m_player.SetAutoSubmit(m_autoSubmit->IsChecked());
    try
    {
        m_player.Save();
    }
    catch (const CMException& error)
    {
        LogScreen("message " + WideToUtf8(error.GetMessage()));
        frontEnd->QueueMessage(error.GetMessage());
    }
}

void CMOnlineHillRecordsScreen::OnListChanged(CMFileList& list)
{
    if (&list == FrontEnd()->GetCustomHillFiles() || &list == FrontEnd()->GetCustomHillAiFiles())
        RefreshList();
}

void CMOnlineHillRecordsScreen::Refresh()
{
    const bool p = HasPassword();
    const uint32_t s = GetSourceIndex();
    // Uploading is possible only from the offline page and with a password; deleting needs just
    // the offline page.
    m_upload->SetEmphasis(s == 1 || !p);
    m_deleteAll->SetEmphasis(s == 1);
    if (s == 0)
    {
        // Going back to the offline page needs no request. The rows are refilled only if something
        // else was shown before.
        if (m_shownSource != 0)
        {
            m_shownSource = 0;
            RefreshList();
        }
        return;
    }
    // Nothing is sent when source, period and the current-or-previous choice all match what is on
    // show. A change of any one of them, say period 0 to period 1, goes on to a new request
    // carrying the new values.
    if (m_shownSource == s && m_shownPeriod == GetPeriodIndex() &&
        m_shownCurrentOrPrevious == GetCurrentOrPreviousIndex())
        return;
    CMFrontEnd* frontEnd = FrontEnd();
    CMServerRequestBody body;
    AddRecordRequestHead(body);
    body.AddFields({WideToUtf8(m_player.GetName()), WideToUtf8(m_player.GetLoginHash())});
    body.AddLine("online");
    body.AddNumber(GetPeriodIndex());
    body.AddNumber(GetCurrentOrPreviousIndex());
    AddCustomHillPrefixes(body, *frontEnd->GetCustomHillFiles(), *frontEnd->GetCustomHillCatalogue());
    Post(kPlayerPath, body, u"GHR012", CMHttpClient::DoneHandler(this, &CMOnlineHillRecordsScreen::OnPlayerReply),
         CMHttpClient::ErrorHandler(static_cast<CMHillRecordsQueryPanel*>(this),
                                    &CMHillRecordsQueryPanel::OnPlayerError));
}

void CMOnlineHillRecordsScreen::OnPlayerReply(uint32_t status, const uint8_t* body, uint32_t length)
{
    LogRecordExchange(kPlayerPath, status, length);
    CMPlayerReply reply;
    // A reply that is not accepted leaves m_onlineRecords and the rows as they were.
    if (!AcceptPlayerReply(status, body, length, Text(u"GHR012") + Text(kServerKeyRefused), reply))
        return;
    SetTitle(Text(u"PHRTIT") + u" - " + reply.name);
    m_onlineRecords = MakePlayerHillRecordMap(reply.lines);
    RefreshList();
}

void CMOnlineHillRecordsScreen::OnReplayClicked(int32_t argument)
{
    // A request still under way is dropped first, so its answer cannot arrive on top of the replay
    // about to be opened.
    GetHttpClient()->Abort();
    if (GetSourceIndex() == 1)
    {
        RequestReplay(argument);
        return;
    }
    if (argument < 0 || static_cast<size_t>(argument) >= m_rows.size())
        return;
    const CMHillRecordRow& row = *m_rows[static_cast<size_t>(argument)];
    CMFrontEnd* frontEnd = FrontEnd();
    std::u16string path;
    try
    {
        // The name comes from the player file: it must name a file in the
        // replay folder and nothing else.
        if (!jumper_files::IsUsableFileName(row.GetReplayName()))
            throw CMExceptionInvalidData();
        path = GetUserFilePath(kReplaysFolder, row.GetReplayName() + u".rpl");
        // The player file stores the MD5 text of the replay next to its name. A file of the right
        // name but with other content throws here, before it is opened.
        if (ComputeFileMd5Text(path) != row.GetReplayAuth())
            throw CMExceptionInvalidData();
        auto* target = dynamic_cast<CMReplayInfoTarget*>(frontEnd->GetScreen(ScreenId::ReplayInfo));
        if (target == nullptr)
        {
            LogScreen("replay " + WideToUtf8(row.GetReplayName()) + ", no replay screen");
            return;
        }
        target->OpenReplayFile(path);
    }
    catch (const CMException&)
    {
        // A replay that is there but cannot be read (a folder, a pipe, a file
        // the game may not read) is neither missing nor changed: it is told
        // as what it is, and the record is not offered for removal.
        if (!path.empty() && FileExists(path) && FindUnreadFault(path) != UnreadFault::kDamaged)
        {
            frontEnd->ShowMessage(
                DescribeUnreadFile(*GetWindowManager()->GetLanguageTable(), ShownUserFile(path), path));
            return;
        }
        // A rejected name, a missing file and a file with the wrong MD5 end up here. The key is
        // stored because the box answers later and passes on only a button number, from which
        // OnReplayBoxClosed could not tell the record.
        m_replayProblemKey = row.GetKey();
        ShowBox(kReplayProblem);
        return;
    }
    m_replayProblemKey.clear();
    frontEnd->PushScreen(ScreenId::ReplayInfo);
}

void CMOnlineHillRecordsScreen::OnReplayBoxClosed(int32_t index)
{
    // Only button 1 removes the record; OK and Escape both give 0.
    if (index != 1)
        return;
    m_player.RemoveHillRecord(m_replayProblemKey);
    RefreshList();
}

void CMOnlineHillRecordsScreen::OnDeleteAllClicked(int32_t)
{
    AskUnlessEmphasised(*m_deleteAll, kDeleteAllQuestion);
}

void CMOnlineHillRecordsScreen::OnDeleteAllConfirmed(int32_t index)
{
    if (index != 0)
        return;
    // This clears the records in memory. The file on disk changes when OnPopped saves the player.
    m_player.ClearHillRecords();
    RefreshList();
}

void CMOnlineHillRecordsScreen::OnAutoSubmitToggled(int32_t)
{
    if (!m_autoSubmit->IsChecked() || HasPassword())
        return;
    // The tick is taken back before the box appears. Should this set off another change event, the
    // test above ends it, because the box is then unchecked.
    m_autoSubmit->SetChecked(false);
    ShowBox(kPasswordNeeded);
}

void CMOnlineHillRecordsScreen::OnUploadClicked(int32_t)
{
    // The password is tested before the emphasis, because a missing password also emphasises the
    // button and AskUnlessEmphasised would then do nothing, leaving the player without a reason.
    if (!HasPassword())
    {
        ShowBox(kPasswordNeeded);
        return;
    }
    AskUnlessEmphasised(*m_upload, kUploadQuestion);
}

void CMOnlineHillRecordsScreen::OnUploadConfirmed(int32_t index)
{
    if (index != 0)
        return;
    std::string body;
    try
    {
        body = m_player.BuildPresubmitRequest(*FrontEnd()->GetCustomHillCatalogue());
    }
    catch (const CMException&)
    {
        // A name with a line break would split the request's lines: nothing
        // is sent, as for the exit submission.
        ShowUploadResult(u"PHRT010");
        return;
    }
    // The progress box comes up only once the request has been built, so a failed build has no box
    // to close.
    ShowBox(kUploading);
    const CMServerSettings& settings = GetServerSettings();
    // This is the first of two requests. Its reply goes to OnPresubmitReply, which builds the
    // submission from it; both requests share OnUploadError.
    GetHttpClient()->Post(settings.statistics.host.c_str(), kPresubmitPath, settings.statistics.port,
                          kServerContentType, body.data(), static_cast<uint32_t>(body.size()), this,
                          &CMOnlineHillRecordsScreen::OnPresubmitReply, &CMOnlineHillRecordsScreen::OnUploadError);
}

void CMOnlineHillRecordsScreen::OnUploadCancelled(int32_t)
{
    // The same progress box covers both requests, so this stops whichever of them is running.
    GetHttpClient()->Abort();
}

void CMOnlineHillRecordsScreen::CloseUploading()
{
    CloseModalBox(m_boxes[kUploading].Get());
}

void CMOnlineHillRecordsScreen::ShowUploadResult(const char16_t* key)
{
    m_boxes[kUploadResult]->SetText(Text(key));
    ShowBox(kUploadResult);
}

void CMOnlineHillRecordsScreen::OnPresubmitReply(uint32_t status, const uint8_t* body, uint32_t length)
{
    LogRecordExchange(kPresubmitPath, status, length);
    if (status != 200)
    {
        CloseUploading();
        ShowUploadResult(u"PHRT010");
        return;
    }
    std::string submission;
    try
    {
        // The reply body is the input for the submission. If it cannot be used, an exception ends
        // the upload and no second request goes out.
        submission = m_player.BuildSubmitRequest(body, length);
    }
    catch (const CMExceptionSubmitHR& error)
    {
        CloseUploading();
        const std::u16string& word = error.GetMessage();
        // The exception's message is a code word: UPDATE and AUTH each have a text of their own,
        // and any other word gets the general failure text.
        ShowUploadResult(word == u"UPDATE" ? u"PHRT011" : word == u"AUTH" ? u"PHRT012" : u"PHRT010");
        return;
    }
    catch (const CMException&)
    {
        CloseUploading();
        ShowUploadResult(u"PHRT010");
        return;
    }
    const CMServerSettings& settings = GetServerSettings();
    // The progress box stays open across this second request and is closed in OnSubmitReply or
    // OnUploadError.
    GetHttpClient()->Post(settings.statistics.host.c_str(), kSubmitPath, settings.statistics.port,
                          kServerContentType, submission.data(), static_cast<uint32_t>(submission.size()), this,
                          &CMOnlineHillRecordsScreen::OnSubmitReply, &CMOnlineHillRecordsScreen::OnUploadError);
}

void CMOnlineHillRecordsScreen::OnSubmitReply(uint32_t status, const uint8_t* body, uint32_t length)
{
    LogRecordExchange(kSubmitPath, status, length);
    CloseUploading();
    CMByteReader reader(body, length);
    // Success needs status 200 and a first line of exactly "OK". No box reports it; the progress
    // box just goes away.
    if (status != 200 || reader.ReadToken("\n") != "OK")
        ShowUploadResult(u"PHRT010");
}

void CMOnlineHillRecordsScreen::OnUploadError(int32_t error)
{
    LogRecordExchangeError(kPresubmitPath, error);
    // The progress box is closed before the result is shown, so the two do not stand over each
    // other.
    CloseUploading();
    ShowUploadResult(u"PHRT009");
}

