/*
 * Runs the online menu and lobby screens in a real front end against a lobby server faked on the
 * loopback address. A test writes the fake's address into the settings, pushes the menu, picks a
 * player and calls Login. From then on nothing moves unless Until draws frames and ticks the
 * network, so every wait for the other side goes through it. Results are read from the current
 * screen, the key of the box the menu shows, the chat lines and the messages the fake received.
 * Player files, settings and the chat switch outlive a single screen, so the order in which a test
 * changes them matters.
 */
#include "online/online_menu_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "engine/net/server_settings.h"
#include "frontend/front_end.h"
#include "gui/check_box.h"
#include "gui/drop_down_list.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "jumpers/bib.h"
#include "jumpers/jumper_models.h"
#include "jumpers/jumper_preview.h"
#include "jumpers/outfit.h"
#include "jumpers/outfit_editor.h"
#include "jumpers/player.h"
#include "online/chat_panel.h"
#include "online/lobby_rows.h"
#include "online/lobby_screen.h"
#include "online/message_connection.h"
#include "online/online_screens.h"
#include "platform/settings_store.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/online/online_test_support.h"
#include "tests/support/fake_lobby.h"
#include "tests/support/loopback_peer.h"
#include "tests/support/spoiled_file.h"

using hvr4test::FakeLobby;
using hvr4test::FakeLobbyOptions;

namespace
{

// Holds one front end for each test, with the menu and the lobby screen taken from it. The two
// screen pointers are plain ones and not counted, so they are of use only while m_frontEnd holds
// its object.
class OnlineMenuTest : public fetest::ScreenFixture
{
protected:
    void SetUp() override
    {
        fetest::ScreenFixture::SetUp();
        // A skip in the base's SetUp only returns from that function, so it has to be asked for
        // here before Prepare uses the window manager.
        if (IsSkipped())
            return;
        // An exception of the game's own becomes a test failure that carries its message.
        try
        {
            Prepare();
        }
        catch (const CMException& error)
        {
            FAIL() << std::string(WideToUtf8(error.GetMessage()));
        }
    }
    void Prepare()
    {
        // The fake signs with the key pair of this build, so without the key file no login could
        // succeed. This check comes before anything is created: a skip here leaves m_frontEnd
        // empty, which TearDown allows for.
        const char* build = std::getenv("HVR4_BUILD_DIR");
        if (build == nullptr ||
            !FakeLobby::ReadPemKey(std::string(build) + "/keys/lobby.pem", m_modulus, m_privateExponent))
            GTEST_SKIP() << "the build's lobby key is missing";
        // The chat switch is global and one test turns it off, so it is set on here and again in
        // TearDown.
        SetChatEnabled(true);
        // Both files are on disk before the front end exists, ready for the menu's player list.
        // The empty password of the second one is what brings up box OG005.
        for (const auto& [name, password] :
             std::vector<std::pair<std::u16string, std::u16string>>{{u"Ann Player", u"pw"}, {u"No Pass", u""}})
        {
            CMPlayer player;
            player.SetName(name);
            player.SetPassword(password);
            player.SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + EncodeFileName(name) + u".plr");
        }
        m_pump = std::make_unique<onlinetest::NetworkPump>(*WindowManager());
        // The game object registers the figure's models; the jumper preview uses them.
        m_models = RegisterJumperModels(*m_screen->device->GetModelCache());
        CMFrontEndParts parts;
        AddOnlineScreens(parts);
        m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        menu = static_cast<CMOnlineMenuScreen*>(m_frontEnd->GetScreen(ScreenId::OnlineMenu));
        lobby = static_cast<CMLobbyScreen*>(m_frontEnd->GetScreen(ScreenId::Lobby));
    }
    void TearDown() override
    {
        // Empty when SetUp skipped or threw before the front end was made.
        if (m_frontEnd.Get() != nullptr)
            m_frontEnd->RemoveFromParent();
        // Goes in the reverse order of Prepare: the front end with its preview first, then the
        // models the preview draws, then the base's window manager.
        m_frontEnd.Reset();
        m_models = CMJumperModels();
        SetChatEnabled(true);
        fetest::ScreenFixture::TearDown();
    }

    // Login reads this value anew each time, so a test may change it while the menu is already
    // open. The text is "host:port". A failed ASSERT leaves only this helper, not the test that
    // called it.
    void SetLobbyAddress(const std::string& text)
    {
        std::unique_ptr<CMSettingsFile> key = CreateSettingsKey(kServerSettingsFolder);
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->WriteString("Lobby Server", text));
    }
    FakeLobbyOptions Options() const
    {
        // A lobby that accepts the login. The name it hands back, "Ann", differs on purpose of the
        // checks from the player file's "Ann Player", so a mix-up of the two shows.
        FakeLobbyOptions options;
        options.modulus = m_modulus;
        options.privateExponent = m_privateExponent;
        options.prime = onlinetest::kPrime;
        options.loginName = "Ann";
        return options;
    }
    // Frames with the network's tick until `done`.
    bool Until(const std::function<bool()>& done)
    {
        // Each round draws a frame and gives the network one tick of 1, so screens and connection
        // advance together. The result is false when the pump gives up before `done` holds;
        // callers assert on it.
        return m_pump->Until(done,
                             [this]
                             {
                                 Frame(1);
                                 WindowManager()->GetNetwork()->Tick(1);
                             });
    }
    // The key stays empty when the menu shows no box, so comparing with u"" asks for "no box".
    std::u16string ShownBox() const
    {
        std::u16string key;
        menu->GetShownBox(&key);
        return key;
    }
    // Leaves the lobby as the current screen. A fatal failure in here returns only to the caller,
    // so a test that goes on must ask HasFatalFailure first.
    void EnterAndLogIn(FakeLobby& fake)
    {
        SetLobbyAddress("127.0.0.1:" + std::to_string(fake.Port()));
        m_frontEnd->PushScreen(ScreenId::OnlineMenu);
        ASSERT_TRUE(menu->GetPlayerList()->SelectByText(u"Ann Player"));
        menu->Login();
        ASSERT_EQ(ShownBox(), u"OG006");
        // OG006 is up while the login runs. Waiting for any other box as well ends the wait at
        // once on a refusal, and the next line then prints that box's key.
        ASSERT_TRUE(Until([&] { return m_frontEnd->GetCurrentScreen() == lobby || ShownBox() != u"OG006"; }));
        ASSERT_EQ(m_frontEnd->GetCurrentScreen(), lobby) << std::string(ShownBox().begin(), ShownBox().end());
    }
    std::u16string LastChat() const
    {
        const auto& lines = lobby->GetChatPanel()->GetLines();
        if (lines.empty())
            return std::u16string();
        // A line with a name is put together from two labels, giving "<Ann>hello". Whatever is not
        // a name line is taken for a CMChatTextLine without a check, so a third kind of line would
        // need its own branch here.
        if (auto* named = dynamic_cast<CMChatNameLine*>(lines.back().Get()))
            return named->GetNameLabel()->GetText() + named->GetTextLabel()->GetText();
        return static_cast<CMChatTextLine*>(lines.back().Get())->GetLabel()->GetText();
    }

    std::string m_modulus;
    std::string m_privateExponent;
    std::unique_ptr<onlinetest::NetworkPump> m_pump;
    CMJumperModels m_models;
    CMCountedPtr<CMFrontEnd> m_frontEnd;
    CMOnlineMenuScreen* menu = nullptr;
    CMLobbyScreen* lobby = nullptr;
};

TEST_F(OnlineMenuTest, LoginReachesTheLobbyAndChatGoesRoundAndBackLeaves)
{
    FakeLobbyOptions options = Options();
    // One field a line. After the greeting, 1 announces one server and, further on, 2 announces
    // two chatters of four lines each, which gives the sizes checked below. Ann's lines hold the
    // FIN and 1500 expected as the menu's nation and rating.
    options.snapshot = "Hello all\n1\nsrv\n127.0.0.1\n7781\nThe Server\n0\nWORLD\nfalse\n0\n3000\nrun\n3\nq\n1\n40\n0\n"
                       "2\nAnn\nFIN\n1500\ntrue\nBob\nUSA\n1000\ntrue\n0\n";
    FakeLobby fake(options);
    EnterAndLogIn(fake);
    EXPECT_EQ(menu->GetLoginName(), u"Ann");
    EXPECT_EQ(menu->GetNation(), u"FIN");
    EXPECT_EQ(menu->GetRating(), 1500u);
    EXPECT_EQ(menu->GetPlayerFilePath(), GetDocumentsPath(u"Hovarin\\Players", true) + u"Ann Player.plr");
    EXPECT_EQ(lobby->GetServers().size(), 1u);
    EXPECT_EQ(lobby->GetChatters().size(), 2u);
    EXPECT_EQ(ShownBox(), u"");
    std::string login;
    ASSERT_TRUE(fake.WaitForMessage("LOGIN", &login));
    // The login carries the player file's name and password, not the "Ann" that the lobby answers
    // with.
    EXPECT_EQ(login, "LOGIN\nAnn Player\npw\ntrue\ntrue\n");

    lobby->HandleChatLine(u"hello");
    std::string said;
    ASSERT_TRUE(fake.WaitForMessage("SAY PUBLIC", &said));
    EXPECT_EQ(said, "SAY PUBLIC\nhello\n");
    // The fake does not repeat what is said by itself; the test plays the lobby's part and sends
    // the line back with the speaker's name.
    fake.Send("SAY PUBLIC\nAnn\nhello");
    ASSERT_TRUE(Until([&] { return LastChat() == u"<Ann>hello"; }));
    // The command is split into receiver and text. Unlike the public message, the private one has
    // no line feed at its end.
    lobby->HandleChatLine(u"/msg Bob psst");
    ASSERT_TRUE(fake.WaitForMessage("SAY PRIVATE", &said));
    EXPECT_EQ(said, "SAY PRIVATE\nBob\npsst");

    // Leaving the lobby closes the connection, checked on both sides: the menu's own state and the
    // closed socket at the fake.
    m_frontEnd->PopScreen(kPopDone);
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), menu);
    EXPECT_FALSE(menu->GetConnection()->IsConnected());
    EXPECT_TRUE(fake.WaitForClosed());
}

TEST_F(OnlineMenuTest, ALostLobbyReturnsToTheMenuWithItsBox)
{
    FakeLobby fake(Options());
    EnterAndLogIn(fake);
    fake.Close();
    ASSERT_TRUE(Until([&] { return m_frontEnd->GetCurrentScreen() == menu; }));
    // OG008 tells of a connection lost after the login; one that never came about gives OG007.
    EXPECT_EQ(ShownBox(), u"OG008");
}

TEST_F(OnlineMenuTest, AHostileLobbyEndsTheConnectionNotTheGame)
{
    // A frame that is no text (a record that cannot be read is only left
    // out: see the next test).
    const char* const hostile[] = {"REMOVE CHATTER\nX\n\xFF"};
    for (const char* message : hostile)
    {
        FakeLobby fake(Options());
        EnterAndLogIn(fake);
        // The assertions in EnterAndLogIn end only that helper; without this the loop would go on
        // with no lobby open.
        if (HasFatalFailure())
            return;
        // Removing a server that is not listed is a readable message, so it is the 0xFF byte of
        // the next one that spoils a frame.
        fake.Send("REMOVE SERVER\nnone");
        fake.Send(message);
        ASSERT_TRUE(Until([&] { return m_frontEnd->GetCurrentScreen() == menu; })) << message;
        EXPECT_EQ(ShownBox(), u"OG008");
        // EnterAndLogIn pushes the menu again, so each round has to put away its box and its
        // screen.
        CloseModalBox(menu->GetShownBox());
        m_frontEnd->PopScreen(kPopDone);
    }
}

// A lobby entry the game cannot read (a flag that is neither true nor false,
// a port that is no number) is left out with a word in the chat; the
// connection and the lobby go on.
TEST_F(OnlineMenuTest, AnEntryTheLobbyCannotReadIsLeftOutAndTheLobbyGoesOn)
{
    FakeLobby fake(Options());
    EnterAndLogIn(fake);
    if (HasFatalFailure())
        return;
    fake.Send("ADD CHATTER\nX\nFIN\n1\nmaybe");
    fake.Send("ADD SERVER\n1\n2\n3");
    // Messages are handled in the order sent. Once this last line shows in the chat, both bad
    // entries have been dealt with, and the checks that they are absent mean something.
    fake.Send("SAY PUBLIC\nAnn\nstill here");
    ASSERT_TRUE(Until([&] { return LastChat() == u"<Ann>still here"; }));
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), lobby);
    EXPECT_TRUE(menu->GetConnection()->IsConnected());
    EXPECT_TRUE(lobby->GetChatters().count(u"X") == 0);
    EXPECT_TRUE(lobby->GetServers().empty());
    m_frontEnd->PopScreen(kPopDone);
}

TEST_F(OnlineMenuTest, RefusalsShowTheirBoxesAndOpenNoLobby)
{
    const struct
    {
        const char* word;
        const char16_t* box;
    } cases[] = {{"banned", u"OG011"}, {"duplicate", u"OG013"}, {"invalid client", u"OG012"}, {"error", u"OG009"}};
    // Pushed once for all cases: a refusal stays on the menu, so only the box has to be closed
    // between them.
    m_frontEnd->PushScreen(ScreenId::OnlineMenu);
    for (const auto& test : cases)
    {
        FakeLobbyOptions options = Options();
        options.loginResult = test.word;
        FakeLobby fake(options);
        SetLobbyAddress("127.0.0.1:" + std::to_string(fake.Port()));
        ASSERT_TRUE(menu->GetPlayerList()->SelectByText(u"Ann Player"));
        menu->Login();
        // OG006 gives way to the box of the refusal; each fake has its own port, hence the new
        // address in every round.
        ASSERT_TRUE(Until([&] { return ShownBox() != u"OG006"; }));
        EXPECT_EQ(ShownBox(), test.box) << test.word;
        EXPECT_EQ(m_frontEnd->GetCurrentScreen(), menu);
        CloseModalBox(menu->GetShownBox());
    }
    // A server that is not the lobby.
    FakeLobbyOptions options = Options();
    // A wrong signature ends in the same box as the plain "error" answer. Ann Player is still
    // selected from the loop.
    options.badSignature = true;
    FakeLobby fake(options);
    SetLobbyAddress("127.0.0.1:" + std::to_string(fake.Port()));
    menu->Login();
    ASSERT_TRUE(Until([&] { return ShownBox() != u"OG006"; }));
    EXPECT_EQ(ShownBox(), u"OG009");
    CloseModalBox(menu->GetShownBox());

    // Nobody listening, no address, no password.
    hvr4test::RefusingPort refusing;
    SetLobbyAddress("127.0.0.1:" + std::to_string(refusing.Port()));
    menu->Login();
    ASSERT_TRUE(Until([&] { return ShownBox() != u"OG006"; }));
    EXPECT_EQ(ShownBox(), u"OG007");
    CloseModalBox(menu->GetShownBox());
    // This address fails within Login itself, so the box is there without any pumping, unlike the
    // refused port above.
    SetLobbyAddress("no such host!");
    menu->Login();
    EXPECT_EQ(ShownBox(), u"OG007");
    EXPECT_FALSE(menu->GetConnection()->IsConnected());
    CloseModalBox(menu->GetShownBox());
    // The unusable address is still set, yet the box is OG005 and not OG007: the password is
    // checked before the address.
    ASSERT_TRUE(menu->GetPlayerList()->SelectByText(u"No Pass"));
    menu->Login();
    EXPECT_EQ(ShownBox(), u"OG005");
    CloseModalBox(menu->GetShownBox());
}

// A player file that cannot be read when he logs in is told as the file he
// knows, with what stands in the way; no connection is made and the file
// stays as it is.
TEST_F(OnlineMenuTest, APlayerFileThatCannotBeReadIsToldAndNoConnectionMade)
{
    // A working lobby stands ready at the address, so a missing connection can only come from the
    // player file.
    FakeLobby fake(Options());
    SetLobbyAddress("127.0.0.1:" + std::to_string(fake.Port()));
    const std::filesystem::path file = fetest::UserData::Native(u"Hovarin\\Players\\Ann Player.plr");
    const std::filesystem::path saved = file.string() + ".saved";
    std::filesystem::copy_file(file, saved);
    const CMLanguageTable& texts = *WindowManager()->GetLanguageTable();
    for (const hvr4test::SpoilCase& c : hvr4test::kSpoilCases)
    {
        SCOPED_TRACE(c.name);
        // The case before may have taken away access or left something other than a plain file, so
        // access comes back first and remove_all clears whatever stands there.
        hvr4test::UnspoilAccess(file);
        std::filesystem::remove_all(file);
        std::filesystem::copy_file(saved, file);
        m_frontEnd->PushScreen(ScreenId::OnlineMenu);
        // Selected while the file is still good; the damage comes between the choice and the
        // login.
        ASSERT_TRUE(menu->GetPlayerList()->SelectByText(u"Ann Player"));
        // A kind of damage that cannot be produced here is passed over, after taking the menu off
        // again.
        if (!hvr4test::SpoilFile(file, c.spoil))
        {
            m_frontEnd->PopScreen(kPopDone);
            continue;
        }
        const std::string before = hvr4test::Snapshot(file);
        menu->Login();
        CMInfoBox* box = m_frontEnd->GetMessageBox();
        ASSERT_TRUE(box != nullptr && box->GetParent() != nullptr);
        // The player sees the path below his documents folder, with forward slashes and in quotes,
        // in place of %1.
        EXPECT_EQ(WideToUtf8(box->GetMessage()->GetText()),
                  WideToUtf8(ReplaceAll(texts.GetText(c.key), u"%1", u"\"Hovarin/Players/Ann Player.plr\"")));
        EXPECT_FALSE(menu->GetConnection()->IsConnected());
        // The failure is told in the front end's message box; the menu's own box stays away.
        EXPECT_EQ(ShownBox(), u"");
        EXPECT_EQ(m_frontEnd->GetCurrentScreen(), menu);
        EXPECT_EQ(hvr4test::Snapshot(file), before);
        m_frontEnd->CloseMessage();
        m_frontEnd->PopScreen(kPopDone);
    }
    // Gives access back after the last case, so the file can be cleared away.
    hvr4test::UnspoilAccess(file);
}

TEST_F(OnlineMenuTest, CancellingTheLoginClosesQuietly)
{
    FakeLobbyOptions options = Options();
    // The fake takes the connection but never answers, which holds the login at OG006 until it is
    // cancelled.
    options.silent = true;
    FakeLobby fake(options);
    SetLobbyAddress("127.0.0.1:" + std::to_string(fake.Port()));
    m_frontEnd->PushScreen(ScreenId::OnlineMenu);
    ASSERT_TRUE(menu->GetPlayerList()->SelectByText(u"Ann Player"));
    menu->Login();
    ASSERT_TRUE(Until([&] { return menu->GetConnection()->IsConnected(); }));
    // 27 is the Escape key. It is pressed only once the connection stands, so there is something
    // to close.
    menu->GetShownBox()->OnKeyDown(27, 1, 0, 0);
    EXPECT_EQ(ShownBox(), u"");
    EXPECT_FALSE(menu->GetConnection()->IsConnected());
    EXPECT_TRUE(fake.WaitForClosed());
}

// A custom bib that cannot be worn (no "Default" variant, a name no folder
// of the game's could have, a malformed file, a picture that cannot be read)
// leaves the built-in "Default" bib on the preview; failures are told.
TEST_F(OnlineMenuTest, ABibThatCannotBeShownFallsBackToTheDefaultBib)
{
    const std::string bib = "<bib version=\"HVR4-1.11.0\"><front texture=\"p.png\"/></bib>";
    const auto write = [](const std::u16string& file, const std::string& text)
    {
        FileSave(GetDocumentsPath(u"Hovarin\\Custom Outfits\\Bibs\\" + file, false),
                 reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    };
    DirCreate(GetDocumentsPath(u"Hovarin\\Custom Outfits", false));
    DirCreate(GetDocumentsPath(u"Hovarin\\Custom Outfits\\Bibs", false));
    for (const char16_t* name : {u"Leader", u"Bad:Name", u"Malformed", u"Picture"})
        DirCreate(GetDocumentsPath(u"Hovarin\\Custom Outfits\\Bibs\\" + std::u16string(name), false));
    // Named after its folder, so this one lacks Default.xml; the other three have it and fail for
    // other reasons.
    write(u"Leader\\Leader.xml", bib);
    write(u"Bad:Name\\Default.xml", bib);
    write(u"Malformed\\Default.xml", "<bib version=");
    write(u"Picture\\Default.xml", bib);
    write(u"Picture\\p.png", "not a picture");
    // The folders were made after the front end, so the list of custom bibs must be read again
    // before the menu shows it.
    m_frontEnd->GetCustomBibFiles()->Rescan();
    m_frontEnd->PushScreen(ScreenId::OnlineMenu);
    Frame(1);
    const struct
    {
        const char16_t* key;
        const char* message;
    } cases[] = {
        {u"Leader*", ""},
        {u"Bad:Name*", "Invalid file: Invalid bib name \"Bad:Name\""},
        {u"Malformed*", "Invalid file: "},
        {u"Picture*", "Graphics device exception."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(WideToUtf8(c.key)));
        ASSERT_TRUE(menu->GetBibList()->SelectByKey(c.key));
        // Gives the preview a few frames to try the bib and report.
        for (int i = 0; i < 3; ++i)
            Frame(1);
        EXPECT_EQ(m_frontEnd->GetCurrentScreen(), menu);
        EXPECT_EQ(menu->GetJumperPreview()->GetBib().GetName(), u"Default");
        CMInfoBox* box = m_frontEnd->GetMessageBox();
        const std::u16string shown =
            box != nullptr && box->GetParent() != nullptr ? box->GetMessage()->GetText() : std::u16string();
        // Compares only the beginning, as the rest of a message may vary. For Leader the expected
        // text is empty and this holds for any message, so the next line is the one that proves no
        // box came up.
        EXPECT_EQ(std::string(WideToUtf8(shown.substr(0, std::string(c.message).size()))), c.message);
        EXPECT_EQ(shown.empty(), std::string(c.message).empty());
        m_frontEnd->CloseMessage();
    }
    m_frontEnd->PopScreen(kPopDone);
}

TEST_F(OnlineMenuTest, SettingsComeBackAndDamagedOnesAreKept)
{
    m_frontEnd->PushScreen(ScreenId::OnlineMenu);
    // No file yet: the defaults.
    EXPECT_TRUE(menu->GetSubmitCheckBox()->IsChecked());
    ASSERT_TRUE(menu->GetPlayerList()->SelectByText(u"Ann Player"));
    // Both switches are set against their defaults, so finding them again later proves they were
    // stored. Popping the menu writes the file.
    menu->GetSubmitCheckBox()->SetChecked(false);
    SetChatEnabled(false);
    m_frontEnd->PopScreen(kPopDone);
    const std::u16string path = CMOnlineMenuScreen::GetSettingsPath();
    ASSERT_TRUE(FileExists(path));
    // Changes the live chat switch and the selection after saving; only reading the file can bring
    // the saved values back.
    SetChatEnabled(true);
    menu->GetPlayerList()->SelectByText(u"No Pass");
    m_frontEnd->PushScreen(ScreenId::OnlineMenu);
    EXPECT_FALSE(menu->GetSubmitCheckBox()->IsChecked());
    EXPECT_FALSE(IsChatEnabled());
    EXPECT_EQ(menu->GetPlayerList()->GetSelectedText(), u"Ann Player");
    EXPECT_EQ(menu->GetBibName(), u"Default");
    EXPECT_FALSE(menu->IsCustomBib());
    m_frontEnd->PopScreen(kPopDone);

    // An old file with colours only.
    const auto native = fetest::UserData::Native(u"Hovarin\\Online Game\\Settings.cfg");
    // The old file has no entry for the submit box or the player. Submit was off and chat was off
    // before it is loaded, so both being on below shows the default for the missing entry and the
    // value from the file.
    CMXmlElement root;
    root.SetName(u"onlinegame-settings");
    root.AddAttribute(u"version", u"HVR4-Beta-1");
    CMXmlElement* colors = root.CreateChild();
    colors->SetName(u"colors");
    for (const char16_t* part :
         {u"helmet", u"goggles", u"collar", u"sleeves", u"pants", u"gloves", u"binding", u"skis", u"shoes"})
        colors->AddAttribute(part, u"16711680");
    CMXmlElement* chat = root.CreateChild();
    chat->SetName(u"chat");
    chat->AddAttribute(u"value", u"true");
    SaveXmlFile(*gUserFileWriter, root, path);
    m_frontEnd->PushScreen(ScreenId::OnlineMenu);
    EXPECT_TRUE(IsChatEnabled());
    EXPECT_TRUE(menu->GetSubmitCheckBox()->IsChecked());
    m_frontEnd->PopScreen(kPopDone);
    // Closing the menu has written the old file anew under the present version.
    EXPECT_NE(LoadXmlFile(*gUserFileReader, path)->GetAttribute(u"version"), nullptr);
    EXPECT_EQ(std::u16string(LoadXmlFile(*gUserFileReader, path)->GetAttribute(u"version")), u"HVR4-1.11.0");

    // Damaged: the defaults, the file kept beside, the player told.
    {
        // Replaces the whole content, so nothing of the valid file remains to be parsed.
        std::ofstream out(native, std::ios::binary | std::ios::trunc);
        out << "damaged";
    }
    m_frontEnd->PushScreen(ScreenId::OnlineMenu);
    EXPECT_TRUE(menu->GetSubmitCheckBox()->IsChecked());
    // The damaged file is kept under the next numbered name in the same folder.
    EXPECT_TRUE(FileExists(GetDocumentsPath(u"Hovarin\\Online Game", true) + u"Settings-2.cfg"));
    ASSERT_NE(m_frontEnd->GetMessageBox()->GetParent(), nullptr);
    // The kept file and the damaged one as the player finds them on disk.
    const std::string text = hvr4test::U8(m_frontEnd->GetMessageBox()->GetMessage()->GetText());
    EXPECT_NE(text.find("\n" + (native.parent_path() / "Settings-2.cfg").string() + "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Invalid file: " + native.string()), std::string::npos) << text;
    // The game's own paths use backslashes; none of them may reach the player's text, which shows
    // paths as the disk has them.
    EXPECT_EQ(text.find('\\'), std::string::npos) << text;
    m_frontEnd->CloseMessage();
    m_frontEnd->PopScreen(kPopDone);
}

} // namespace
