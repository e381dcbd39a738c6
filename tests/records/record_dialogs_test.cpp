/*
 * Drives the dialogs that download the global hill records and submit the players' own, against a
 * local HTTP peer with prepared replies. A test writes its files into the user data, points the
 * server settings at the peer's port and starts a dialog. It then runs frames until the finished
 * event has raised m_done or a box shows its text. Network records are only queued when they come
 * in, so a reply reaches a dialog through GameFrame and not through waiting. What the peer
 * received and what lies on disk afterwards are the results compared.
 */
#include "records/hill_record_submit_dialog.h"
#include "records/hill_records_download_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/language_table.h"
#include "core/md5.h"
#include "engine/net/http_client.h"
#include "engine/net/network.h"
#include "engine/net/server_requests.h"
#include "engine/net/server_settings.h"
#include "gui/modal_box.h"
#include "hill/global_hill_records.h"
#include "hill/hill_catalogue.h"
#include "jumpers/player.h"
#include "records/global_records_file.h"
#include "tests/records/records_fixture.h"
#include "tests/support/http_peer.h"

using hvr4test::HttpPeer;
using rectest::BodyOf;
using rectest::Ok;

namespace
{

// Both dialogs are built on first use and kept, so a test can start the same one several times.
// m_done counts the finishes of both together.
class RecordDialogsTest : public fetest::ScreenFixture
{
protected:
    void SetUp() override
    {
        fetest::ScreenFixture::SetUp();
        // A skip raised in the base SetUp only ends that function, so this one has to look for it
        // and return before it uses the window manager.
        if (IsSkipped())
            return;
        CMNetwork* network = WindowManager()->GetNetwork();
        // Every name lookup gets the same error code and no address, so no test depends on real
        // name resolution. The peers are reached by the numeric loopback address.
        network->SetHostLookup([](const std::string&, uint32_t&) { return 11001; });
        // The callback only queues the record; GameFrame dispatches it, so the dialogs see network
        // events at a fixed place in the frame.
        network->Startup([this](const CMInputRecord& record) { WindowManager()->QueueMessage(record); });
        m_catalogue.Reset(new CMHillCatalogue(GetDocumentsPath(u"Hovarin\\Custom Hills", true), u"xml"));
        m_customHills.Reset(new CMFileList(GetDocumentsPath(u"Hovarin\\Custom Hills", true), u"xml", true, false));
    }

    void TearDown() override
    {
        // The dialogs hang on the root of the fixture's screen, so they leave it before the base
        // fixture is torn down.
        TearDownDialogs();
        // The settings are global to the process. Without this a later test would start with the
        // port of a peer that is gone.
        SetServerSettings(CMServerSettings());
        fetest::ScreenFixture::TearDown();
    }

    // Works with none, one or both dialogs present. Each leaves the tree while the fixture still
    // holds it, and the next Download() or Submit() builds a new one.
    void TearDownDialogs()
    {
        if (m_download.Get() != nullptr)
            m_download->RemoveFromParent();
        if (m_submit.Get() != nullptr)
            m_submit->RemoveFromParent();
        m_download.Reset();
        m_submit.Reset();
    }

    // Both dialogs are served by the statistics address. The two identities come back as the
    // second and third line of the download request's body.
    void SetServer(uint16_t port)
    {
        CMServerSettings settings;
        settings.statistics = {"127.0.0.1", port};
        settings.clientIdentity1 = "one";
        settings.clientIdentity2 = "two";
        SetServerSettings(settings);
    }

    void OnDone(int32_t) { ++m_done; }

    // Returns the one download dialog and builds it if needed, without starting anything. The
    // finished event is connected before any start, so a dialog that ends at once is counted too.
    // It has to be a child of the root for Frame to reach it.
    CMHillRecordsDownloadDialog& Download()
    {
        if (m_download.Get() == nullptr)
        {
            m_download.Reset(new CMHillRecordsDownloadDialog(WindowManager(), m_customHills.Get(), m_catalogue.Get()));
            m_download->Connect(CMServerDialog::kFinishedEvent, this, &RecordDialogsTest::OnDone, 0);
            m_screen->root->AddChild(m_download.Get());
        }
        return *m_download;
    }

    CMHillRecordSubmitDialog& Submit()
    {
        if (m_submit.Get() == nullptr)
        {
            m_submit.Reset(new CMHillRecordSubmitDialog(WindowManager(), m_catalogue.Get()));
            m_submit->Connect(CMServerDialog::kFinishedEvent, this, &RecordDialogsTest::OnDone, 0);
            m_screen->root->AddChild(m_submit.Get());
        }
        return *m_submit;
    }

    // One turn of the game: queued network records are delivered first, then the network and the
    // tree advance. The milliseconds are the game's clock and not real time, so 50 frames of 100
    // pass five seconds of game time in a moment.
    void GameFrame(uint32_t milliseconds = 16)
    {
        WindowManager()->DispatchQueuedMessages();
        WindowManager()->GetNetwork()->Tick(milliseconds);
        Frame(milliseconds);
    }

    // Runs a frame before it checks the condition, so queued work is handled even if the condition
    // holds already. The limit of 60 seconds is real time, while milliseconds is game time per
    // frame. A false result means the limit passed, which is why most callers assert on it.
    bool FramesUntil(const std::function<bool()>& done, uint32_t milliseconds = 16)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline)
        {
            GameFrame(milliseconds);
            if (done())
                return true;
            // Real time has to pass for the peer to read and answer; frames alone only move the
            // game's clock.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    std::u16string Text(const char16_t* key) { return WindowManager()->GetLanguageTable()->GetText(key); }

    // The one record is for a hill that no reply in these tests contains, so finding it later
    // tells whether the old file is still there.
    static void WriteGlobal(bool autoDownload)
    {
        CMGlobalHillRecords records;
        records.SetAutoDownload(autoDownload);
        records.SetRecord(u"Old-HS100-NOR", u"Old", u"NOR", u"2020-01-01", 100.0f, 1, 0);
        records.SaveAs(GetGlobalHillRecordsPath());
    }

    // A player file with a record whose replay file is in place.
    static std::string WritePlayer(const std::u16string& name, const std::u16string& password, bool autoSubmit,
                                   const std::string& replayBytes = std::string())
    {
        // The name is narrowed character by character, which only suits ASCII names. Anna gives
        // "replay bytes of Anna".
        const std::string replay =
            replayBytes.empty() ? "replay bytes of " + std::string(name.begin(), name.end()) : replayBytes;
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement.
        std::ofstream(fetest::UserData::Native(u"Hovarin\\Replays\\" + name + u" jump.rpl"), std::ios::binary)
            << replay;
        CMPlayer player;
        player.SetName(name);
        player.SetPassword(password);
        player.SetAutoSubmit(autoSubmit);
        // The checksum is taken from the bytes just written, so the record and its replay file
        // agree.
        player.SetHillRecord(u"Lindvika-HS104-NOR", u"2026-01-01", 150.5f, u"AUTH1", name + u" jump",
                             ComputeMd5Text(replay.data(), static_cast<uint32_t>(replay.size())), true);
        player.SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + name + u".plr");
        return replay;
    }

    // Gives the text of the box now shown, the download's first, or null if there is none. It
    // never builds a dialog, so it can be polled freely.
    const std::u16string* BoxText()
    {
        if (m_download.Get() != nullptr && m_download->GetShownBoxText() != nullptr)
            return m_download->GetShownBoxText();
        return m_submit.Get() != nullptr ? m_submit->GetShownBoxText() : nullptr;
    }

    // The catalogue and the list are declared before the dialogs that receive their pointers, so
    // they are destroyed after them.
    CMCountedPtr<CMHillCatalogue> m_catalogue;
    CMCountedPtr<CMFileList> m_customHills;
    CMCountedPtr<CMHillRecordsDownloadDialog> m_download;
    CMCountedPtr<CMHillRecordSubmitDialog> m_submit;
    int m_done = 0;
};

// Record lines of as many different hills.
std::string ManyRecordLines(size_t count)
{
    // Each line names another hill, Hill-0, Hill-1 and so on, so no two of them could count as the
    // same record.
    std::string lines;
    for (size_t i = 0; i < count; ++i)
        lines += "Hill-" + std::to_string(i) + "\tA\t1\tNOR\t2026-01-01\t150.5\t7\t5\n";
    return lines;
}

} // namespace

TEST_F(RecordDialogsTest, WithoutAFileOrAWishOrAServerTheDownloadSendsNothing)
{
    // Three starts, each held back by one thing: no file, a file without the wish, and a wish
    // without a server. Each still has to report its finish, so m_done goes 1, 2, 3 while the peer
    // sees no request.
    HttpPeer peer(Ok("OK\n"));
    SetServer(peer.Port());
    Download().StartDownload();
    GameFrame();
    EXPECT_EQ(m_done, 1);
    WriteGlobal(false);
    Download().StartDownload();
    GameFrame();
    EXPECT_EQ(m_done, 2);
    SetServerSettings(CMServerSettings());
    WriteGlobal(true);
    Download().StartDownload();
    GameFrame();
    EXPECT_EQ(m_done, 3);
    EXPECT_TRUE(peer.Requests().empty());
}

TEST_F(RecordDialogsTest, TheDownloadReplacesTheFileWhole)
{
    // The reply leaves out the old hill, so a merge would show as that hill surviving. It says
    // nothing of automatic download either, so that setting has to be carried over from the old
    // file.
    HttpPeer peer(Ok("OK\n0\n0\n0\n*\nNOR\nLindvika-HS104-NOR\tAnna\t1\tNOR\t2026-01-01\t150.5\t7\t5\n"));
    SetServer(peer.Port());
    WriteGlobal(true);
    Download().StartDownload();
    ASSERT_TRUE(FramesUntil([&] { return m_done == 1; }));
    ASSERT_EQ(peer.Requests().size(), 1u);
    EXPECT_EQ(rectest::RequestLine(peer.Requests()[0]), "POST /download-hillrecords/ HTTP/1.0");
    EXPECT_EQ(BodyOf(peer.Requests()[0]), "HVR4/1.10.0\none\ntwo\n*\n*\n");
    CMGlobalHillRecords saved;
    saved.Load(GetGlobalHillRecordsPath());
    EXPECT_TRUE(saved.GetAutoDownload());
    EXPECT_TRUE(saved.HasHill(u"Lindvika-HS104-NOR"));
    EXPECT_FALSE(saved.HasHill(u"Old-HS100-NOR"));
}

TEST_F(RecordDialogsTest, DownloadFailuresKeepTheOldFile)
{
    // The box text is GHR011 followed by the case's key, and retryBox tells which of the two boxes
    // must carry it. The last case has six head lines and kMaxReplyLines - 4 records, which makes
    // two lines more than kMaxReplyLines.
    const struct
    {
        const char* name;
        std::string reply;
        bool retryBox;
        const char16_t* key;
    } cases[] = {
        {"too old", Ok("UPDATE\n"), false, u"GHR022"},
        {"refused", Ok("AUTH\n"), true, u"GHR021"},
        {"not found", "HTTP/1.0 404 Not Found\r\n\r\n", true, u"GHR021"},
        {"bad length", Ok("OK\n0\n0\n0\n*\n\nLindvika-HS104-NOR\tA\t1\tNOR\td\tfar\t7\t5\n"), true,
         u"GHR021"},
        // More lines than the record screens take.
        {"too many records", Ok("OK\n0\n0\n0\n*\n\n" + ManyRecordLines(kMaxReplyLines - 4)), true, u"GHR021"},
    };
    WriteGlobal(true);
    // Taken once and compared after every case, byte for byte, so a failure that rewrote the file
    // in any way would show in its own case.
    const std::string before = rectest::ReadFile(fetest::UserData::Native(u"Hovarin\\Hill Records\\Global Hill Records.ghr"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HttpPeer peer(c.reply);
        SetServer(peer.Port());
        // The dialog is shared by all cases, so the count starts again for each.
        m_done = 0;
        Download().StartDownload();
        ASSERT_TRUE(FramesUntil([&] { return BoxText() != nullptr; }));
        EXPECT_EQ(*BoxText(), Text(u"GHR011") + Text(c.key));
        EXPECT_EQ(Download().GetRetryBox()->GetParent() != nullptr, c.retryBox);
        // Button 1 of the retry box gives up, while button 0 would ask again. The finish is only
        // counted once the box is answered.
        if (c.retryBox)
            Download().GetRetryBox()->OnButton(1);
        else
            Download().GetOkBox()->OnButton(0);
        GameFrame();
        EXPECT_EQ(m_done, 1);
        EXPECT_EQ(rectest::ReadFile(fetest::UserData::Native(u"Hovarin\\Hill Records\\Global Hill Records.ghr")), before);
    }
}

TEST_F(RecordDialogsTest, SilenceOverFiveSecondsOffersRetryWhichAsksAgain)
{
    HttpPeer peer(std::vector<HttpPeer::Reply>{{"", 0, true}});
    SetServer(peer.Port());
    WriteGlobal(true);
    Download().StartDownload();
    ASSERT_TRUE(FramesUntil([&] { return peer.Requests().size() == 1; }));
    // At most 49 frames of 100 ms are 4.9 seconds, just under the limit, so no box may be up yet.
    for (int k = 0; k < 49 && BoxText() == nullptr; ++k)
        GameFrame(100);
    EXPECT_EQ(BoxText(), nullptr);
    // The result is not checked here because the next line fails on a missing box anyway.
    FramesUntil([&] { return BoxText() != nullptr; }, 100);
    ASSERT_NE(BoxText(), nullptr);
    EXPECT_EQ(*BoxText(), Text(u"GHR011") + Text(u"GHR020"));
    Download().GetRetryBox()->OnButton(0);
    ASSERT_TRUE(FramesUntil([&] { return peer.Requests().size() == 2; }));
    EXPECT_EQ(m_done, 0);
    // Escape ends it with the old file.
    Download().OnKeyDown(27, 1, 0, 0);
    GameFrame();
    EXPECT_EQ(m_done, 1);
    // Escape must also end the exchange that the retry opened, not only the dialog.
    EXPECT_FALSE(Download().GetHttpClient()->IsActive());
}

// A game that is slow, not a server that is silent: the game is busy for six
// seconds in one frame just after asking (the menus are built, say), and the
// exchange that went on meanwhile is carried on, not reported as missing.
TEST_F(RecordDialogsTest, AnExchangeDuringALongFrameIsCarriedOn)
{
    for (const bool download : {true, false})
    {
        SCOPED_TRACE(download ? "download" : "submission");
        m_done = 0;
        HttpPeer peer(download ? Ok("OK\n0\n0\n0\n*\nNOR\n") : Ok("UPDATE\n"));
        SetServer(peer.Port());
        if (download)
        {
            WriteGlobal(true);
            Download().StartDownload();
        }
        else
        {
            WritePlayer(u"Anna", u"secret", true);
            Submit().CollectRecords();
        }
        // Real time for the reply to arrive while no frame runs. The single frame after it is 6000
        // ms long, more than the silence limit of five seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        GameFrame(6000);
        if (download)
        {
            // Waiting for a box as well lets a wrong timeout fail here at once instead of after
            // the full minute.
            ASSERT_TRUE(FramesUntil([&] { return m_done == 1 || BoxText() != nullptr; }));
            EXPECT_EQ(BoxText(), nullptr);
            EXPECT_EQ(m_done, 1);
        }
        else
        {
            ASSERT_TRUE(FramesUntil([&] { return BoxText() != nullptr; }));
            // This text belongs to the UPDATE reply. A submission taken for silent would show
            // PHRT009 instead.
            EXPECT_EQ(*BoxText(), Text(u"PHRT011"));
        }
        // Each pass needs new dialogs, and BoxText looks at the download first.
        TearDownDialogs();
    }
}

TEST_F(RecordDialogsTest, ADamagedFileIsKeptAsideAndTold)
{
    std::ofstream(fetest::UserData::Native(u"Hovarin\\Hill Records\\Global Hill Records.ghr")) << "damaged";
    // No server is set: the damage is found while the file is read, so the box is up before any
    // frame has run.
    Download().StartDownload();
    ASSERT_NE(BoxText(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(fetest::UserData::Native(u"Hovarin\\Hill Records\\Global Hill Records-2.ghr")));
    Download().GetOkBox()->OnButton(0);
    GameFrame();
    EXPECT_EQ(m_done, 1);
}

TEST_F(RecordDialogsTest, TheExitSubmissionUploadsEachAutomaticPlayer)
{
    // Of three players only Anna leads to requests: Bert has no automatic submission and Carl's
    // file cannot be read, which must not stop the others.
    const std::string replay = WritePlayer(u"Anna", u"secret", true);
    WritePlayer(u"Bert", u"pw", false);
    std::ofstream(fetest::UserData::Native(u"Hovarin\\Players\\Carl.plr")) << "damaged";
    // The first reply names the hill whose record is wanted, and that leads to the second request
    // with the replay.
    HttpPeer peer(std::vector<HttpPeer::Reply>{{Ok("OK\nLindvika-HS104-NOR\n"), 0, false}, {Ok("OK\n"), 0, false}});
    SetServer(peer.Port());
    Submit().CollectRecords();
    ASSERT_TRUE(FramesUntil([&] { return m_done == 1; }));
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(rectest::RequestLine(requests[0]), "POST /presubmit-hillrecords/ HTTP/1.0");
    EXPECT_EQ(rectest::RequestLine(requests[1]), "POST /submit-hillrecords/ HTTP/1.0");
    CMPlayer anna;
    anna.Load(GetDocumentsPath(u"Hovarin\\Players", true) + u"Anna.plr");
    // The length goes out with two decimals, so 150.5 becomes 150.50.
    const std::string presubmit = "HVR4/1.10.0\nAnna\nLindvika-HS104-NOR\t150.50\n";
    // The first line of the body is a token over everything that follows it, computed here from
    // the player as saved on disk.
    EXPECT_EQ(BodyOf(requests[0]),
              anna.ComputeReplayToken(presubmit.data(), static_cast<uint32_t>(presubmit.size())) + "\n" + presubmit);
    // The head line ends with the replay's size, 20 for "replay bytes of Anna", and the raw bytes
    // follow with nothing after them.
    const std::string submit = "HVR4/1.10.0\nAnna\nLindvika-HS104-NOR\t2026-01-01\t150.50\tAUTH1\t" +
                               std::to_string(replay.size()) + "\n" + replay;
    EXPECT_EQ(BodyOf(requests[1]),
              anna.ComputeReplayToken(submit.data(), static_cast<uint32_t>(submit.size())) + "\n" + submit);
}

// A large submission on a slow line: 2 MiB that take over eight seconds of
// the game's clock to go out keep moving, so the silence limit never cuts
// them, however long the whole upload takes.
TEST_F(RecordDialogsTest, ALargeSubmissionThatKeepsMovingCompletes)
{
    const std::string replay = WritePlayer(u"Anna", u"secret", true, std::string(2 * 1024 * 1024, 'r'));
    HttpPeer::Reply slow{Ok("OK\n"), 0, false};
    // The 2 MiB need about two seconds at this rate.
    slow.readRate = 1024 * 1024;
    HttpPeer peer(std::vector<HttpPeer::Reply>{{Ok("OK\nLindvika-HS104-NOR\n"), 0, false}, slow});
    SetServer(peer.Port());
    Submit().CollectRecords();
    // Frames of 100 ms of the game's clock, about 25 ms apart: the line's
    // two seconds are over eight seconds of frames.
    uint32_t frames = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // A loop of its own, since the frames must be counted and paced: two seconds at 25 ms are 80
    // frames, or 8000 ms of game time.
    while (m_done == 0 && BoxText() == nullptr && std::chrono::steady_clock::now() < deadline)
    {
        GameFrame(100);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // The message after << is only evaluated when the check fails, and then there is a box to
    // read.
    EXPECT_EQ(BoxText(), nullptr) << WideToUtf8(*BoxText());
    EXPECT_EQ(m_done, 1);
    // Shows that the upload really outlasted the silence limit; a faster run would prove nothing.
    EXPECT_GT(frames, 80u);
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_GT(BodyOf(requests[1]).size(), replay.size());
}

TEST_F(RecordDialogsTest, SubmissionRefusalsAndSilence)
{
    WritePlayer(u"Anna", u"secret", true);
    {
        HttpPeer peer(Ok("UPDATE\n"));
        SetServer(peer.Port());
        Submit().CollectRecords();
        ASSERT_TRUE(FramesUntil([&] { return BoxText() != nullptr; }));
        EXPECT_EQ(*BoxText(), Text(u"PHRT011"));
        Submit().GetOkBox()->OnButton(0);
        GameFrame();
        EXPECT_EQ(m_done, 1);
    }
    HttpPeer silent(std::vector<HttpPeer::Reply>{{"", 0, true}});
    SetServer(silent.Port());
    // The same dialog is started again after its first finish.
    m_done = 0;
    Submit().CollectRecords();
    ASSERT_TRUE(FramesUntil([&] { return silent.Requests().size() == 1; }));
    ASSERT_TRUE(FramesUntil([&] { return BoxText() != nullptr; }, 100));
    EXPECT_EQ(*BoxText(), Text(u"PHRT009"));
    // RETRY sends the same player's pre-submission again.
    Submit().GetRetryBox()->OnButton(0);
    ASSERT_TRUE(FramesUntil([&] { return silent.Requests().size() == 2; }));
    EXPECT_EQ(BodyOf(silent.Requests()[1]), BodyOf(silent.Requests()[0]));
    Submit().OnKeyDown(27, 1, 0, 0);
    GameFrame();
    EXPECT_EQ(m_done, 1);
}

TEST_F(RecordDialogsTest, WithoutServerTheSubmissionEndsAtOnce)
{
    // The player has a record and wants it submitted, so the missing server is the only thing that
    // can end this.
    WritePlayer(u"Anna", u"secret", true);
    Submit().CollectRecords();
    GameFrame();
    EXPECT_EQ(m_done, 1);
    EXPECT_FALSE(Submit().GetHttpClient()->IsActive());
}
