/*
 * Drives the custom hills screen through its work with the servers and the user's files: listing,
 * downloading, choosing and deleting hills, fetching CPU tables and keeping the stamp of those
 * tables. A test scripts the replies of local HTTP peers, sets the servers and then pushes the
 * screen, which sends the list request, so the servers have to be set first. Game frames then run
 * until the awaited state shows, and the test checks the screen, the requests received and the
 * files on disk. The server settings are shared by the whole process and are put back after each
 * test.
 */
#include "records/custom_hills_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/file_globals.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/program_keys.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "engine/net/http_client.h"
#include "engine/net/network.h"
#include "engine/net/server_settings.h"
#include "frontend/front_end.h"
#include "frontend/hill_info_target.h"
#include "gui/buttons.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "hill/global_hill_records.h"
#include "hill/hill.h"
#include "hill/hill_catalogue.h"
#include "records/custom_hill_item.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/records/records_fixture.h"
#include "tests/support/http_peer.h"

using hvr4test::HttpPeer;
using rectest::Ok;
using rectest::ReadFile;

namespace
{

// The hill that the tests install and serve, looked for under HVR4_SOURCE_DIR or, without it, the
// working directory.
std::string HillFixture()
{
    const char* dir = std::getenv("HVR4_SOURCE_DIR");
    return ReadFile(std::string(dir != nullptr ? dir : ".") + "/tests/hill/fixtures/minimal.xml");
}

// The test's CPU tables: a table is good when it says so.
bool CheckTable(const std::u16string&, const uint8_t* bytes, uint32_t size)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "GOOD table" passes and "forged" does not.
    return std::string(reinterpret_cast<const char*>(bytes), size).rfind("GOOD", 0) == 0;
}

class CustomHillsScreenTest : public fetest::ScreenFixture
{
protected:
    void SetUp() override
    {
        fetest::ScreenFixture::SetUp();
        // A skip in the base ends only the base's SetUp, so it has to be asked for here before the
        // window manager is used.
        if (IsSkipped())
            return;
        CMNetwork* network = WindowManager()->GetNetwork();
        // No host name resolves, so requests with no server set fail without touching a real
        // network.
        network->SetHostLookup([](const std::string&, uint32_t&) { return 11001; });
        network->Startup([this](const CMInputRecord& record) { WindowManager()->QueueMessage(record); });
        CMFrontEndParts parts;
        parts.screens[ScreenId::CustomHills] = [](CMFrontEnd* frontEnd)
        { return CMCountedPtr<CMMenuScreen>(new CMCustomHillsScreen(frontEnd, CheckTable)); };
        m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        Screen().Connect(CMCustomHillsScreen::kPracticeEvent, this, &CustomHillsScreenTest::OnPractice, 0);
        m_hillA = HillFixture();
        // The added XML comment leaves the hill's content alone but changes its bytes, which gives
        // B an identity of its own.
        m_hillB = m_hillA + "<!-- B -->\n";
        m_idA = IdentityOf(m_hillA);
        m_idB = IdentityOf(m_hillB);
    }

    void TearDown() override
    {
        // Null when SetUp returned early. The front end must go before the base fixture takes down
        // the window manager and tree it was attached to.
        if (m_frontEnd.Get() != nullptr)
        {
            m_frontEnd->RemoveFromParent();
            m_frontEnd.Reset();
        }
        SetServerSettings(CMServerSettings());
        fetest::ScreenFixture::TearDown();
    }

    // Counts the practice events, so that a test can tell one event from none or several.
    void OnPractice(int32_t) { ++m_practice; }

    static std::u16string IdentityOf(const std::string& bytes)
    {
        CMHill hill;
        hill.LoadFromMemory(u"x", true, 1.0f, true, CMByteBuffer(bytes.begin(), bytes.end()));
        return hill.GetIdentity();
    }

    CMCustomHillsScreen& Screen()
    {
        return *static_cast<CMCustomHillsScreen*>(m_frontEnd->GetScreen(ScreenId::CustomHills));
    }

    // Both servers are on this machine and differ only by port. The identities and the CPU request
    // are short known texts because the tests compare whole request bodies with them.
    void SetServers(uint16_t statistics, uint16_t hills)
    {
        CMServerSettings settings;
        settings.statistics = {"127.0.0.1", statistics};
        settings.hills = {"127.0.0.1", hills};
        settings.clientIdentity1 = "one";
        settings.clientIdentity2 = "two";
        settings.cpuRequest = "tables";
        SetServerSettings(settings);
    }

    void InstallHill(const std::string& name, const std::string& bytes)
    {
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the front end looks for it.
        std::ofstream(fetest::UserData::Native(u"Hovarin\\Custom Hills") / (name + ".xml"), std::ios::binary)
            << bytes;
        m_frontEnd->RefreshCustomHills();
    }

    // One frame of the game: the network's records, the tick, the tree and the front end's lists.
    void GameFrame()
    {
        // The network's callback from SetUp only queues its records; they take effect when they
        // are dispatched here.
        WindowManager()->DispatchQueuedMessages();
        WindowManager()->GetNetwork()->Tick(16);
        Frame();
        m_frontEnd->Update();
    }

    // Runs at least one frame before asking, and returns false after 60 seconds instead of
    // hanging. The short sleep leaves time for the peers and the catalogue's thread.
    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline)
        {
            GameFrame();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    bool MessageShown() const { return m_okShownText() != nullptr; }
    // The box exists all the time and counts as shown only while it has a parent. The result
    // points into the box's own text and is null when it is not shown; the cast is there because
    // Screen() is not const.
    const std::u16string* m_okShownText() const
    {
        CMMessageBox* box = const_cast<CustomHillsScreenTest*>(this)->Screen().GetOkBox();
        return box->GetParent() != nullptr ? &box->GetMessage()->GetText() : nullptr;
    }
    std::u16string Text(const char16_t* key) { return WindowManager()->GetLanguageTable()->GetText(key); }
    bool WaitForMessage() { return FramesUntil([&] { return MessageShown(); }); }
    std::u16string Message() { return MessageShown() ? *m_okShownText() : u""; }

    // After the status line, each row holds name, identity, version, a number and a note, parted
    // by tabs. Harrachov's note is empty, yet its last tab is still written.
    std::string HillList() const
    {
        return "OK\nFalun\t" + hvr4test::U8(m_idA) + "\t1\t1\tFresh\nHarrachov\t" + hvr4test::U8(m_idB) + "\t1\t0\t\n";
    }

    CMCountedPtr<CMFrontEnd> m_frontEnd;
    std::string m_hillA;
    std::string m_hillB;
    std::u16string m_idA;
    std::u16string m_idB;
    int m_practice = 0;
};

} // namespace

TEST_F(CustomHillsScreenTest, WithoutServersTheListRequestFailsOffline)
{
    InstallHill("Lahti", m_hillA);
    m_frontEnd->PushScreen(ScreenId::CustomHills);
    EXPECT_TRUE(FramesUntil([&] { return Screen().GetInstalledRows().size() == 1; }));
    ASSERT_TRUE(WaitForMessage());
    // A message is made of two texts: what failed (CH006), then the reason (GHR020).
    EXPECT_EQ(Message(), Text(u"CH006") + Text(u"GHR020"));
    EXPECT_FALSE(Screen().GetBusyLabel()->IsVisible());
    // Neither list has anything in it here, and both buttons are emphasised; in the next test two
    // new hills take the emphasis off the first one.
    EXPECT_TRUE(Screen().GetNewHillsButton()->IsEmphasised());
    EXPECT_TRUE(Screen().GetUpdatesButton()->IsEmphasised());
}

TEST_F(CustomHillsScreenTest, ListsAndInstallsTheServersHills)
{
    HttpPeer stats(Ok(HillList()));
    // The replies are given in order, A and then B, so the hills must be asked for in the order
    // Falun, Harrachov for each to match its identity.
    HttpPeer hills(std::vector<HttpPeer::Reply>{{Ok(m_hillA), 0, false}, {Ok(m_hillB), 0, false}});
    SetServers(stats.Port(), hills.Port());
    m_frontEnd->PushScreen(ScreenId::CustomHills);
    ASSERT_TRUE(FramesUntil([&] { return Screen().GetNewHillItems().size() == 2; }));
    EXPECT_FALSE(Screen().GetNewHillsButton()->IsEmphasised());
    EXPECT_TRUE(Screen().GetUpdatesButton()->IsEmphasised());
    ASSERT_TRUE(stats.WaitForRequests(1));
    const std::string request = stats.Requests()[0];
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "POST /download-hills/ HTTP/1.0");
    // The body is a line for the program's version followed by the two client identities from
    // SetServers.
    EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), "HVR4/1.10.0\none\ntwo\n");
    // Hills new to the records enter them, and the file is saved once.
    CMGlobalHillRecords saved;
    // Loads the file afresh instead of asking the screen, which proves that the records reached
    // the disk. Their key is the identity with an asterisk added.
    saved.Load(GetDocumentsPath(u"Hovarin\\Hill Records\\Global Hill Records.ghr", false));
    EXPECT_TRUE(saved.HasHill(m_idA + u"*"));
    EXPECT_TRUE(saved.HasHill(m_idB + u"*"));

    Screen().OnDownloadNewHills(0);
    ASSERT_EQ(Screen().GetDownloadQuestion()->GetParent(), &Screen());
    Screen().OnDownloadQuestion(0);
    // Watching of the hill folder is off while the download writes into it and must be on again
    // afterwards, or later changes to the folder would go unnoticed.
    EXPECT_FALSE(m_frontEnd->IsWatchingCustomHills());
    ASSERT_TRUE(FramesUntil([&] { return Screen().GetDownloadProgress()->GetParent() == nullptr; }));
    EXPECT_TRUE(m_frontEnd->IsWatchingCustomHills());
    EXPECT_FALSE(MessageShown());
    EXPECT_EQ(ReadFile(fetest::UserData::Native(u"Hovarin\\Custom Hills\\Falun.xml")), m_hillA);
    EXPECT_EQ(ReadFile(fetest::UserData::Native(u"Hovarin\\Custom Hills\\Harrachov.xml")), m_hillB);
    ASSERT_TRUE(hills.WaitForRequests(2));
    EXPECT_EQ(hills.Requests()[0].substr(0, hills.Requests()[0].find("\r\n")), "GET /" + hvr4test::U8(m_idA) + " HTTP/1.0");
    // The installed files are found again by the frames that follow, which moves both hills from
    // the new list to the installed one.
    ASSERT_TRUE(FramesUntil([&] { return Screen().GetInstalledRows().size() == 2 && Screen().GetNewHillItems().empty(); }));
    EXPECT_EQ(Screen().GetInstalledRows()[0]->GetItem()->GetText().version, u"v1");
    EXPECT_TRUE(Screen().GetInstalledRows()[0]->GetItem()->GetText().inRecords);

    // A click on an installed hill chooses it for practice.
    Screen().OnInstalledHillClicked(1);
    // The event arrives during later frames. The result is not checked here because the count
    // below is. Row 1 is Harrachov, as Falun sorts before it.
    FramesUntil([&] { return m_practice == 1; });
    EXPECT_EQ(Screen().GetSelectedHill(), u"Harrachov");
    EXPECT_EQ(m_practice, 1);

    // Deleting asks first.
    Screen().OnDeleteClicked(0);
    EXPECT_EQ(Screen().GetDeleteQuestion()->GetMessage()->GetText(), ReplaceAll(Text(u"CH005"), u"%1", u"Falun"));
    Screen().OnDeleteAnswer(0);
    // The file is gone as soon as the question is answered, while the row needs more frames to
    // disappear.
    EXPECT_FALSE(std::filesystem::exists(fetest::UserData::Native(u"Hovarin\\Custom Hills\\Falun.xml")));
    EXPECT_TRUE(FramesUntil([&] { return Screen().GetInstalledRows().size() == 1; }));
}

TEST_F(CustomHillsScreenTest, ServerReplyFailuresAreReportedAndApplyNothing)
{
    // Only UPDATE and AUTH have messages of their own; the other faults share GHR021. The status
    // line must be exactly OK, so a carriage return after it is a fault. The cut reply promises 99
    // bytes and delivers 3.
    const struct
    {
        const char* name;
        std::string reply;
        const char16_t* key;
    } cases[] = {
        {"too old", Ok("UPDATE\n"), u"GHR022"},
        {"refused", Ok("AUTH\n"), u"GHR023"},
        {"other word", Ok("OK\r\n"), u"GHR021"},
        {"not found", "HTTP/1.0 404 Not Found\r\n\r\nOK\n", u"GHR021"},
        {"unsafe name", Ok("OK\n..\\x\tid\t1\t1\t\n"), u"GHR021"},
        {"no number", Ok("OK\nA\tid\tv1\t1\t\n"), u"GHR021"},
        {"cut reply", "HTTP/1.0 200 OK\r\nContent-Length: 99\r\n\r\nOK\n", u"GHR021"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HttpPeer stats(c.reply);
        // A peer and its port live for one case, so the servers are set anew before the push that
        // sends the request.
        SetServers(stats.Port(), stats.Port());
        m_frontEnd->PushScreen(ScreenId::CustomHills);
        ASSERT_TRUE(WaitForMessage());
        EXPECT_EQ(Message(), Text(u"CH006") + Text(c.key));
        // The bad row must not leave part of a list behind.
        EXPECT_TRUE(Screen().GetServerEntries().empty());
        CloseModalBox(Screen().GetOkBox());
        // Leaving the screen makes the push of the next case send a new request.
        m_frontEnd->PopScreen(kPopDone);
    }
}

TEST_F(CustomHillsScreenTest, AHillThatIsNotTheOneNamedIsNotInstalled)
{
    HttpPeer stats(Ok(HillList()));
    // One reply is enough, since a single hill is asked for.
    HttpPeer hills(Ok(m_hillB));
    SetServers(stats.Port(), hills.Port());
    m_frontEnd->PushScreen(ScreenId::CustomHills);
    ASSERT_TRUE(FramesUntil([&] { return Screen().GetNewHillItems().size() == 2; }));
    // Falun sorts first; the server sends Harrachov's bytes for it.
    Screen().OnServerItemClicked(0);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(Message(), Text(u"OGS023") + Text(u"GHR021"));
    EXPECT_EQ(Screen().GetDownloadProgress()->GetParent(), nullptr);
    // A failed download has to switch the watching on again just as a finished one does.
    EXPECT_TRUE(m_frontEnd->IsWatchingCustomHills());
    EXPECT_FALSE(std::filesystem::exists(fetest::UserData::Native(u"Hovarin\\Custom Hills\\Falun.xml")));
}

TEST_F(CustomHillsScreenTest, CpuTablesAreStoredWhenTheyVerify)
{
    InstallHill("Lahti", m_hillA);
    const std::string id = hvr4test::U8(m_idA);
    // The first reply is an empty hill list. The second answers the CPU request with the stamp 77
    // and then the identity of the hill that has a table.
    HttpPeer stats(std::vector<HttpPeer::Reply>{{Ok("OK\n"), 0, false}, {Ok("OK\nserver\n77\n" + id + "\n"), 0, false}});
    HttpPeer hills(Ok("GOOD table"));
    SetServers(stats.Port(), hills.Port());
    m_frontEnd->PushScreen(ScreenId::CustomHills);
    // The catalogue reads the hill's identity on its own thread: a busy
    // machine can show the row before the request could name the hill.
    const auto catalogued = [&]
    {
        const CMFileList& files = *m_frontEnd->GetCustomHillFiles();
        return files.GetCount() == 1 && m_frontEnd->GetCustomHillCatalogue()->GetIdByFile(files.GetName(0)) != nullptr;
    };
    ASSERT_TRUE(FramesUntil(
        [&] { return Screen().GetInstalledRows().size() == 1 && stats.Requests().size() == 1 && catalogued(); }));
    EXPECT_EQ(CMCustomHillsScreen::ReadAiTimestamps(), 0u);
    Screen().OnCpuAiConfirmed();
    // The table folder has its own watch, which is off during the download in the same way as that
    // of the hills.
    EXPECT_FALSE(m_frontEnd->IsWatchingCustomHillAi());
    ASSERT_TRUE(FramesUntil([&] { return Screen().GetCpuProgress()->GetParent() == nullptr; }));
    EXPECT_FALSE(MessageShown());
    EXPECT_TRUE(m_frontEnd->IsWatchingCustomHillAi());
    // The stamp from the reply is kept once the table has been stored.
    EXPECT_EQ(CMCustomHillsScreen::ReadAiTimestamps(), 77u);
    ASSERT_TRUE(stats.WaitForRequests(2));
    const std::string request = stats.Requests()[1];
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "POST /download-cpu-ai/ HTTP/1.0");
    // After the two client identities come the CPU request from SetServers, the stamp held so far
    // (0) and the identity of the installed hill.
    EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), "HVR4/1.10.0\none\ntwo\ntables\n0\n" + id + "\n");
    ASSERT_TRUE(hills.WaitForRequests(1));
    EXPECT_EQ(hills.Requests()[0].substr(0, hills.Requests()[0].find("\r\n")), "GET /ai/" + id + ".cpu HTTP/1.0");
    // Tables are named after the hill's identity, not its file name. They are stored encoded, so
    // the test reads this one back through the codec, with the same key as the stamp's file.
    const std::u16string path = GetDocumentsPath(u"Hovarin\\Custom Hills AI\\", false) + m_idA + u".cpu";
    CMUserFileReader reader(gProgramKeys->GetKeyText(program_key::kAiTimestamps), gProgramKeys->GetBindingPrefix());
    CMByteBuffer stored;
    reader.Read(path, stored);
    EXPECT_EQ(std::string(stored.begin(), stored.end()), "GOOD table");
    // The table shows on the installed hill.
    ASSERT_TRUE(FramesUntil([&] { return Screen().GetInstalledRows()[0]->GetItem()->GetText().cpuTable; }));
}

TEST_F(CustomHillsScreenTest, AForgedTableIsNotStored)
{
    InstallHill("Lahti", m_hillA);
    const std::string id = hvr4test::U8(m_idA);
    HttpPeer stats(std::vector<HttpPeer::Reply>{{Ok("OK\n"), 0, false}, {Ok("OK\nserver\n77\n" + id + "\n"), 0, false}});
    HttpPeer hills(Ok("forged"));
    SetServers(stats.Port(), hills.Port());
    m_frontEnd->PushScreen(ScreenId::CustomHills);
    ASSERT_TRUE(FramesUntil([&] { return stats.Requests().size() == 1; }));
    Screen().OnCpuAiConfirmed();
    ASSERT_TRUE(WaitForMessage());
    // CheckTable refuses these bytes, and that is reported with the same reason as a bad reply.
    EXPECT_EQ(Message(), Text(u"HILLS010") + Text(u"GHR021"));
    EXPECT_EQ(Screen().GetCpuProgress()->GetParent(), nullptr);
    EXPECT_TRUE(m_frontEnd->IsWatchingCustomHillAi());
    // The refused table must leave no file, and the 77 that came with it is not kept either.
    EXPECT_FALSE(std::filesystem::exists(fetest::UserData::Native(u"Hovarin\\Custom Hills AI\\" + m_idA + u".cpu")));
    // Asked once with the stamp 0: the list reply already wrote 1.
    EXPECT_EQ(CMCustomHillsScreen::ReadAiTimestamps(), 1u);
}

TEST_F(CustomHillsScreenTest, AiSettingsReadZeroUnlessTheyAreRight)
{
    // With no file yet, the stamp reads as 0.
    EXPECT_EQ(CMCustomHillsScreen::ReadAiTimestamps(), 0u);
    CMCustomHillsScreen::WriteAiTimestamps(123);
    EXPECT_EQ(CMCustomHillsScreen::ReadAiTimestamps(), 123u);
    const std::u16string path = GetDocumentsPath(u"Hovarin\\Settings\\AI.cfg", false);
    CMUserFileWriter writer(gProgramKeys->GetKeyText(program_key::kAiTimestamps), gProgramKeys->GetBindingPrefix());
    // Encodes with the right key, so each text below is refused for what it says and not because
    // it cannot be decoded.
    const auto write = [&](const std::string& text)
    { writer.Write(path, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()), nullptr); };
    // The faults in turn are another version, a stamp that is no number, no stamp at all and a
    // different element name.
    write("<cpu-ai version=\"HVR4-1.8.0\" timestamp=\"5\"/>");
    EXPECT_EQ(CMCustomHillsScreen::ReadAiTimestamps(), 0u);
    write("<cpu-ai version=\"HVR4-1.9.0\" timestamp=\"soon\"/>");
    EXPECT_EQ(CMCustomHillsScreen::ReadAiTimestamps(), 0u);
    write("<cpu-ai version=\"HVR4-1.9.0\"/>");
    EXPECT_EQ(CMCustomHillsScreen::ReadAiTimestamps(), 0u);
    write("<other version=\"HVR4-1.9.0\" timestamp=\"5\"/>");
    EXPECT_EQ(CMCustomHillsScreen::ReadAiTimestamps(), 0u);
    // The same helper with everything right gives 5, which shows that the zeros above came from
    // the contents.
    write("<cpu-ai version=\"HVR4-1.9.0\" timestamp=\"5\"/>");
    EXPECT_EQ(CMCustomHillsScreen::ReadAiTimestamps(), 5u);
}

TEST_F(CustomHillsScreenTest, ADamagedRecordsFileIsKeptAsideAndReportedOnce)
{
    const std::filesystem::path file = fetest::UserData::Native(u"Hovarin\\Hill Records\\Global Hill Records.ghr");
    std::ofstream(file, std::ios::binary) << "damaged";
    m_frontEnd->PushScreen(ScreenId::CustomHills);
    // No frame has run since the push, so the records file must be read while the screen opens.
    ASSERT_TRUE(MessageShown());
    // The damaged bytes are kept under a new name, which leaves the usual name free for a fresh
    // file.
    EXPECT_EQ(ReadFile(file.parent_path() / "Global Hill Records-2.ghr"), "damaged");
    EXPECT_FALSE(std::filesystem::exists(file));
    CloseModalBox(Screen().GetOkBox());
    m_frontEnd->PopScreen(kPopDone);
    m_frontEnd->PushScreen(ScreenId::CustomHills);
    // Looked at straight after the push: once frames run, the list request with no server set
    // would bring up a message of its own.
    EXPECT_FALSE(MessageShown());
}

namespace
{

// A competition set-up screen that shows hill information.
class HillInfoScreen : public CMMenuScreen, public CMHillInfoTarget
{
public:
    using CMMenuScreen::CMMenuScreen;
    // Only notes the call, so that the test can see which hill was asked for.
    void LoadHillInfo(const std::u16string& fileName, bool custom) override
    {
        loaded.push_back(fileName);
        customFlags.push_back(custom);
    }
    // Entry i here belongs to entry i of customFlags.
    std::vector<std::u16string> loaded;
    std::vector<bool> customFlags;
};

} // namespace

TEST_F(CustomHillsScreenTest, RightClickOpensTheHillInformationOnlyWhereAScreenOffersIt)
{
    InstallHill("Lahti", m_hillA);
    m_frontEnd->PushScreen(ScreenId::CustomHills);
    ASSERT_TRUE(FramesUntil([&] { return Screen().GetInstalledRows().size() == 1; }));
    Screen().OnInstalledHillRightClicked(0);
    // This front end has no screen that takes hill information, so the click leaves the current
    // screen in place.
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Screen());

    // A front end with a hill information screen.
    m_frontEnd->RemoveFromParent();
    // The first front end goes before its replacement is built. Screen() asks m_frontEnd on each
    // call, so from here on it gives the new front end's screen.
    m_frontEnd.Reset();
    CMFrontEndParts parts;
    parts.screens[ScreenId::CustomHills] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMCustomHillsScreen(frontEnd, CheckTable)); };
    // The test's own screen fills the EditComp place, and that makes the cast to HillInfoScreen
    // below valid.
    parts.screens[ScreenId::EditComp] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new HillInfoScreen(frontEnd)); };
    m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
    m_screen->root->AddChild(m_frontEnd.Get());
    m_frontEnd->Restart();
    m_frontEnd->PushScreen(ScreenId::CustomHills);
    ASSERT_TRUE(FramesUntil([&] { return Screen().GetInstalledRows().size() == 1; }));
    Screen().OnInstalledHillRightClicked(0);
    auto* info = static_cast<HillInfoScreen*>(m_frontEnd->GetScreen(ScreenId::EditComp));
    // The hill is named without its folder or .xml ending, and the flag marks it as a custom one.
    EXPECT_EQ(info->loaded, (std::vector<std::u16string>{u"Lahti"}));
    EXPECT_EQ(info->customFlags, (std::vector<bool>{true}));
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), info);
    // A row that no longer exists does nothing.
    Screen().OnInstalledHillRightClicked(5);
    // There is one row, so index 5 is out of range and the earlier single call must remain the
    // only one.
    EXPECT_EQ(info->loaded.size(), 1u);
}
