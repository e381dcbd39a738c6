/*
 * Takes the player files one at a time and runs two posts for each: a pre-submission, and a
 * submission built from the server's answer to it. CollectRecords must come first, as it makes the
 * list and the index that Presubmit goes through. Presubmit is both the start and the way back: an
 * accepted submission and the closing of a box lead to it, and it fires the finished event once no
 * player is left. The index already points past the loaded player, which is what lets a retry step
 * back by one.
 */
#include "records/hill_record_submit_dialog.h"

#include <cstdio>

#include "core/byte_reader.h"
#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/net/http_client.h"
#include "engine/net/server_requests.h"
#include "engine/net/server_settings.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "hill/hill_catalogue.h"
#include "records/hill_records_query_panel.h"
#include "records/record_replies.h"

// The catalogue pointer is kept and dereferenced for each pre-submission, so it must not be null
// and must outlive the dialog.
CMHillRecordSubmitDialog::CMHillRecordSubmitDialog(CMWindowManager* windowManager,
                                                   CMHillCatalogue* customHillCatalogue)
    : CMServerDialog(windowManager, u""), m_catalogue(customHillCatalogue)
{
    GetLabel()->SetText(Text(u"PHRT007"));
    GetRetryBox()->SetText(Text(u"PHRT009"));
}

CMHillRecordSubmitDialog::~CMHillRecordSubmitDialog() = default;

void CMHillRecordSubmitDialog::CollectRecords()
{
    m_players.Reset(new CMFileList(GetDocumentsPath(kPlayersFolder, true), u"plr", true, false));
    // With no host the index is moved to the end instead, so that Presubmit finds no player and
    // finishes by its normal path. With three files it becomes 3.
    m_playerIndex = 0;
    // Without a server there is nobody to send to.
    if (GetServerSettings().statistics.host.empty())
        m_playerIndex = static_cast<int32_t>(m_players->GetCount());
    Presubmit();
}

// On true, m_player holds the player to submit and the index is one past its file.
bool CMHillRecordSubmitDialog::LoadNextPlayer()
{
    while (static_cast<uint32_t>(m_playerIndex) < m_players->GetCount())
    {
        const std::u16string path = m_players->GetPathAt(static_cast<uint32_t>(m_playerIndex));
        // Stepping before the load keeps a skipped file from being tried again for ever.
        // OnRetryBox counts on it too: loading file 2 leaves the index at 3, and a retry sets it
        // back to 2.
        ++m_playerIndex;
        try
        {
            m_player.Load(path);
        }
        catch (const CMException& error)
        {
            // One damaged profile must not keep the others' records back.
            std::fprintf(stderr, "%s\n", WideToUtf8(error.GetMessage()).c_str());
            continue;
        }
        if (m_player.GetName().find_first_of(u"\r\n") != std::u16string::npos)
        {
            // The name is a line of the request body.
            std::fprintf(stderr, "%s: the player's name holds a line break\n", WideToUtf8(path).c_str());
            continue;
        }
        if (m_player.GetAutoSubmit())
            return true;
    }
    return false;
}

void CMHillRecordSubmitDialog::Presubmit()
{
    SetCursorShown(false);
    if (!LoadNextPlayer())
    {
        GetLabel()->SetVisible(false);
        FireEvent(kFinishedEvent);
        return;
    }
    std::string body;
    try
    {
        body = m_player.BuildPresubmitRequest(*m_catalogue);
    }
    catch (const CMException& error)
    {
        std::fprintf(stderr, "%s\n", WideToUtf8(error.GetMessage()).c_str());
        // The index has already moved on, so the nested call takes a later player and the
        // recursion ends with the list.
        Presubmit();
        return;
    }
    Send(kPresubmitPath, body, &CMHillRecordSubmitDialog::OnPresubmitReply);
    GetLabel()->SetVisible(true);
}

// The path is kept as a bare pointer for OnError to log, so it must stay valid until the exchange
// ends. Failures of either post go to OnError, while done gets the replies.
void CMHillRecordSubmitDialog::Send(const char* path, const std::string& body,
                                    void (CMHillRecordSubmitDialog::*done)(uint32_t, const uint8_t*, uint32_t))
{
    const CMServerSettings& settings = GetServerSettings();
    m_path = path;
    GetHttpClient()->Post(settings.statistics.host.c_str(), path, settings.statistics.port, kServerContentType,
                          body.data(), static_cast<uint32_t>(body.size()), this, done,
                          &CMHillRecordSubmitDialog::OnError);
    // The limit runs from each post and from each byte moved, so that a large
    // replay that keeps flowing is not cut off.
    m_requestStart = GetWindowManager()->GetClock()->GetFrameTime();
}

void CMHillRecordSubmitDialog::OnPresubmitReply(uint32_t status, const uint8_t* body, uint32_t length)
{
    LogRecordExchange(kPresubmitPath, status, length);
    if (status != 200)
    {
        ShowRetryBox(Text(u"PHRT010"));
        return;
    }
    std::string submission;
    try
    {
        submission = m_player.BuildSubmitRequest(body, length);
    }
    catch (const CMExceptionSubmitHR& error)
    {
        // UPDATE and AUTH get a box without a retry, and closing it goes on to the next player.
        // Other refusals can be tried again.
        if (error.GetMessage() == u"UPDATE")
            ShowOkBox(Text(u"PHRT011"));
        else if (error.GetMessage() == u"AUTH")
            ShowOkBox(Text(u"PHRT012"));
        else
            ShowRetryBox(Text(u"PHRT010"));
        return;
    }
    catch (const CMException&)
    {
        ShowRetryBox(Text(u"PHRT010"));
        return;
    }
    Send(kSubmitPath, submission, &CMHillRecordSubmitDialog::OnSubmitReply);
}

void CMHillRecordSubmitDialog::OnSubmitReply(uint32_t status, const uint8_t* body, uint32_t length)
{
    LogRecordExchange(kSubmitPath, status, length);
    if (status != 200)
    {
        ShowRetryBox(Text(u"PHRT010"));
        return;
    }
    CMByteReader reader(body, length);
    // Status 200 alone is not acceptance: the first line of the body must be OK as well.
    if (reader.ReadToken("\n") != "OK")
    {
        ShowRetryBox(Text(u"PHRT010"));
        return;
    }
    Presubmit();
}

void CMHillRecordSubmitDialog::OnError(int32_t error)
{
    LogRecordExchangeError(m_path, error);
    ShowRetryBox(Text(u"PHRT009"));
}

// A retry begins again with loading the player's file and the pre-submission, even if it was the
// second post that failed. With the other choice this player is passed over.
void CMHillRecordSubmitDialog::OnRetryBox(int32_t index)
{
    if (index == 0)
        --m_playerIndex;
    Presubmit();
}

void CMHillRecordSubmitDialog::OnOkBox(int32_t)
{
    Presubmit();
}

void CMHillRecordSubmitDialog::Update()
{
    CMUiElement::Update();
    ShowProgress(Text(u"PHRT007"), m_requestStart);
    CMHttpClient* client = GetHttpClient();
    if (client->IsActive() && GetWindowManager()->GetClock()->GetElapsed(m_requestStart) > kTimeLimit &&
        client->GetIdleTime() > kTimeLimit)
    {
        // The old request is ended before the box appears, so that a retry posts afresh. From
        // there a timeout goes the same way as a failed connection.
        client->Abort();
        OnError(10060);
    }
}
