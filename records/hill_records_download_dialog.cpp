/*
 * Reads the local records file to see whether a download is wanted, posts one request for the
 * records and saves the parsed reply in place of that file. StartDownload is the entry point and
 * also the retry path, so each try reads the file again. Failures end in a box: a retry box leads
 * back to StartDownload or to Finish, an OK box just to Finish. Update draws the progress and
 * turns a silent connection into an ordinary error.
 */
#include "records/hill_records_download_dialog.h"

#include "core/exception.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/net/http_client.h"
#include "engine/net/server_requests.h"
#include "engine/net/server_settings.h"
#include "hill/global_hill_records.h"
#include "records/global_records_file.h"
#include "records/hill_records_query_panel.h"
#include "records/record_replies.h"

// Either pointer may be null, and the request then goes out without the custom hill prefixes. Both
// are used again on a retry, so they must outlive the dialog.
CMHillRecordsDownloadDialog::CMHillRecordsDownloadDialog(CMWindowManager* windowManager, CMFileList* customHills,
                                                         CMHillCatalogue* customHillCatalogue)
    : CMServerDialog(windowManager, u""), m_customHills(customHills), m_catalogue(customHillCatalogue)
{
}

CMHillRecordsDownloadDialog::~CMHillRecordsDownloadDialog() = default;

void CMHillRecordsDownloadDialog::StartDownload()
{
    SetCursorShown(false);
    CMClock* clock = GetWindowManager()->GetClock();
    clock->ResetFrame();
    CMGlobalHillRecords records;
    // An empty string means the file gave no trouble; otherwise it is the text to show.
    const std::u16string damage = LoadGlobalHillRecordsFile(records);
    if (!damage.empty())
    {
        // The damaged file is kept aside; the game goes on without records.
        ShowOkBox(damage);
        return;
    }
    const CMServerSettings& settings = GetServerSettings();
    if (!records.GetAutoDownload() || settings.statistics.host.empty())
    {
        FireEvent(kFinishedEvent);
        return;
    }
    CMServerRequestBody body;
    AddRecordRequestHead(body);
    // The query panel posts to the same path with a hill id and a country in these two places, and
    // there an asterisk stands for no particular country.
    body.AddLine("*");
    body.AddLine("*");
    if (m_customHills != nullptr && m_catalogue != nullptr)
        AddCustomHillPrefixes(body, *m_customHills, *m_catalogue);
    GetHttpClient()->Post(settings.statistics.host.c_str(), CMHillRecordsQueryPanel::kRecordsPath,
                          settings.statistics.port, kServerContentType, body.GetText().data(),
                          static_cast<uint32_t>(body.GetText().size()), this, &CMHillRecordsDownloadDialog::OnReply,
                          &CMHillRecordsDownloadDialog::OnError);
    // Set on every try, so a retry gets the full time limit again.
    m_requestStart = clock->GetTime();
}

void CMHillRecordsDownloadDialog::OnReply(uint32_t status, const uint8_t* body, uint32_t length)
{
    LogRecordExchange(CMHillRecordsQueryPanel::kRecordsPath, status, length);
    if (status != 200)
    {
        ShowRetryBox(Text(u"GHR011") + Text(kServerKeyBadReply));
        return;
    }
    CMGlobalHillRecords records;
    // The reply is parsed into a fresh object that will replace the file, so the setting is put in
    // by hand. It was on, or StartDownload would not have posted.
    records.SetAutoDownload(true);
    try
    {
        records.ParseServerReply(body, length);
    }
    catch (const CMExceptionDownloadHR& error)
    {
        // UPDATE is the one refusal shown without a retry.
        if (error.GetMessage() == u"UPDATE")
            ShowOkBox(Text(u"GHR011") + Text(kServerKeyTooOld));
        else
            ShowRetryBox(Text(u"GHR011") + Text(kServerKeyBadReply));
        return;
    }
    catch (const CMException&)
    {
        // A record line that cannot be read: the old file stays.
        ShowRetryBox(Text(u"GHR011") + Text(kServerKeyBadReply));
        return;
    }
    // Saving has its own try block because a failure here is no fault of the reply: the writer's
    // own message is shown, and no retry is offered.
    try
    {
        records.SaveAs(GetGlobalHillRecordsPath());
    }
    catch (const CMException& error)
    {
        // The writer replaces the old file whole or not at all.
        ShowOkBox(error.GetMessage());
        return;
    }
    FireEvent(kFinishedEvent);
}

// Reached from the HTTP client and also from Update when the time limit has passed.
void CMHillRecordsDownloadDialog::OnError(int32_t error)
{
    LogRecordExchangeError(CMHillRecordsQueryPanel::kRecordsPath, error);
    ShowRetryBox(Text(u"GHR011") + Text(kServerKeyConnection));
}

void CMHillRecordsDownloadDialog::OnRetryBox(int32_t index)
{
    if (index == 0)
        StartDownload();
    else
        Finish();
}

// Serves the damaged file, the UPDATE refusal and the failed save alike; none of them keeps the
// game from going on.
void CMHillRecordsDownloadDialog::OnOkBox(int32_t)
{
    Finish();
}

void CMHillRecordsDownloadDialog::Update()
{
    CMUiElement::Update();
    ShowProgress(Text(u"GHR009"), m_requestStart);
    CMHttpClient* client = GetHttpClient();
    // Silence, not a slow game, is what times out: an answer that arrived
    // during one long frame is still read.
    if (client->IsActive() && GetWindowManager()->GetClock()->GetElapsed(m_requestStart) > kTimeLimit &&
        client->GetIdleTime() > kTimeLimit)
    {
        // Aborting first makes sure the old request is over before a retry can post another.
        client->Abort();
        OnError(10060);
    }
}
