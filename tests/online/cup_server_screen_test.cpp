/*
 * Drives the cup server screen against in-process fakes of the lobby, the cup server and the hills
 * server, and checks what the screen shows, sends and refuses. A test logs in first, because the
 * fake lobby issues the keys the cup connection needs. ConnectCup then passes those keys to the
 * fake cup server, and an INIT message brings the screen up. Frames and network ticks advance
 * inside Until, so messages the fakes send take effect while a test waits there. Room events come
 * back through OnRoom, where a test can stand in for the game object by setting m_enter.
 */
#include "online/cup_server_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "engine/net/server_settings.h"
#include "frontend/front_end.h"
#include "gui/drop_down_list.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "hill/hill.h"
#include "jumpers/jumper_models.h"
#include "jumpers/player.h"
#include "online/chat_panel.h"
#include "online/cup_server_rows.h"
#include "online/lobby_screen.h"
#include "online/message_connection.h"
#include "online/online_menu_screen.h"
#include "online/online_screens.h"
#include "online/password_dialog.h"
#include "online/rooms/online_team_room.h"
#include "jumpers/outfit.h"
#include "platform/settings_store.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/online/online_test_support.h"
#include "tests/support/fake_cup_server.h"
#include "tests/support/fake_lobby.h"
#include "tests/support/http_peer.h"

using hvr4test::FakeCupServer;
using hvr4test::FakeLobby;
using hvr4test::FakeLobbyOptions;
using hvr4test::HttpPeer;

namespace
{

// Splits the way std::getline does: a final newline adds no empty last line, so "a\nb\n" and
// "a\nb" both give two lines.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The text of an INIT.
struct Init
{
    // The defaults make an INIT the screen accepts: no password, no players, one hill. A test
    // changes just the fields it is about.
    std::string name = "Test Cup";
    bool password = false;
    // Kept as text, like kind and knockOut, so that a test can send something that is no number.
    std::string maxPlayers = "600";
    std::string nations = "WORLD";
    std::vector<std::string> players; // three lines each
    bool twoPerHill = false;
    // Three lines for a hill: its name, with "@" and an identity if it is a custom one, then the
    // version, then a flag that colours its row.
    std::vector<std::string> hills = {"Lindvika-HS104-NOR\n1\nfalse"};
    std::string kind = "0";
    std::string knockOut = "0";
    std::string message;

    // Writes the fields in the order the screen reads them, one to a line. The player and hill
    // counts come from the vectors and so agree with the entries that follow; a test that wants a
    // wrong count has to edit the finished text. The message comes last, with no newline after it.
    std::string Text() const
    {
        std::string text = "INIT\n" + name + "\n" + (password ? "true" : "false") + "\n" + maxPlayers + "\n1000\n2000\n" +
                           nations + "\n" + std::to_string(players.size()) + "\n";
        for (const std::string& player : players)
            text += player + "\n";
        text += "0\ntrue\nfalse\ntrue\n" + std::string(twoPerHill ? "true" : "false") + "\nfalse\n" +
                std::to_string(hills.size()) + "\n";
        for (const std::string& hill : hills)
            text += hill + "\n";
        return text + "Waiting\n3\n" + kind + "\n" + knockOut + "\n" + message;
    }
};

// Fixture with a whole front end, so that the online menu, the lobby and the cup screen hand over
// to each other as they do in the game. The helpers that assert return void, because gtest's fatal
// macros leave a function with a plain return.
class CupServerScreenTest : public fetest::ScreenFixture
{
protected:
    void SetUp() override
    {
        fetest::ScreenFixture::SetUp();
        // A skip in the base class ends just its own SetUp, so it has to be asked for here before
        // anything uses the window.
        if (IsSkipped())
            return;
        try
        {
            Prepare();
        }
        catch (const CMException& error)
        {
            // Turns the game's own exception into a test failure that carries its message.
            FAIL() << std::string(WideToUtf8(error.GetMessage()));
        }
    }
    void Prepare()
    {
        const char* build = std::getenv("HVR4_BUILD_DIR");
        // The fake lobby needs the private half of the build's lobby key to take part in the
        // login. Without that key a login can't work, so the tests are skipped and don't fail.
        if (build == nullptr ||
            !FakeLobby::ReadPemKey(std::string(build) + "/keys/lobby.pem", m_modulus, m_privateExponent))
            GTEST_SKIP() << "the build's lobby key is missing";
        SetChatEnabled(true);
        CMPlayer player;
        player.SetName(u"Ann Player");
        player.SetPassword(u"pw");
        // The online menu offers saved players, so the file has to exist before LogIn selects "Ann
        // Player" from the list.
        player.SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + u"Ann Player.plr");
        m_pump = std::make_unique<onlinetest::NetworkPump>(*WindowManager());
        m_models = RegisterJumperModels(*m_screen->device->GetModelCache());
        CMFrontEndParts parts;
        AddOnlineScreens(parts);
        m_frontEnd.Reset(new CMFrontEnd(WindowManager(), parts));
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        menu = static_cast<CMOnlineMenuScreen*>(m_frontEnd->GetScreen(ScreenId::OnlineMenu));
        lobby = static_cast<CMLobbyScreen*>(m_frontEnd->GetScreen(ScreenId::Lobby));
        cup = static_cast<CMCupServerScreen*>(m_frontEnd->GetScreen(ScreenId::CupServer));
        // The event's own number is passed as the last argument and arrives as OnRoom's kind, so
        // one handler can tell the two rooms apart.
        cup->Connect(CMCupServerScreen::kEnterRoomEvent, this, &CupServerScreenTest::OnRoom,
                     CMCupServerScreen::kEnterRoomEvent);
        cup->Connect(CMCupServerScreen::kEnterTeamRoomEvent, this, &CupServerScreenTest::OnRoom,
                     CMCupServerScreen::kEnterTeamRoomEvent);
    }
    void TearDown() override
    {
        // The front end is null when SetUp skipped. Otherwise it leaves the element tree and is
        // released before the models, and both go before the base class tears down what they were
        // made with.
        if (m_frontEnd.Get() != nullptr)
            m_frontEnd->RemoveFromParent();
        m_frontEnd.Reset();
        m_models = CMJumperModels();
        // The chat switch and the server settings are global, so they go back to their defaults
        // and the next test doesn't inherit them.
        SetChatEnabled(true);
        SetServerSettings(CMServerSettings());
        fetest::ScreenFixture::TearDown();
    }
    void OnRoom(int32_t kind)
    {
        // Noted before m_enter runs, so the event is on record even if the handler changes
        // screens. m_enter runs while the cup screen is still sending the event, which is the
        // moment the real game object would act.
        m_rooms.push_back(kind);
        if (m_enter)
            m_enter();
    }

    bool Until(const std::function<bool()>& done)
    {
        // The pump is given a step of one frame and one network tick, so the screen under test
        // moves on while the condition is being waited for.
        return m_pump->Until(done,
                             [this]
                             {
                                 Frame(1);
                                 WindowManager()->GetNetwork()->Tick(1);
                             });
    }
    void LogIn(int connections = 1)
    {
        FakeLobbyOptions options;
        options.connections = connections;
        options.modulus = m_modulus;
        options.privateExponent = m_privateExponent;
        options.prime = onlinetest::kPrime;
        options.loginName = "Ann";
        // The fake has to be listening before its port can be written to the settings, and the
        // setting has to be there before Login reads the lobby's address.
        m_lobby = std::make_unique<FakeLobby>(options);
        std::unique_ptr<CMSettingsFile> key = CreateSettingsKey(kServerSettingsFolder);
        ASSERT_TRUE(key && key->WriteString("Lobby Server", "127.0.0.1:" + std::to_string(m_lobby->Port())));
        m_frontEnd->PushScreen(ScreenId::OnlineMenu);
        ASSERT_TRUE(menu->GetPlayerList()->SelectByText(u"Ann Player"));
        menu->Login();
        // The lobby becoming the current screen is the sign that the login went through.
        ASSERT_TRUE(Until([&] { return m_frontEnd->GetCurrentScreen() == lobby; }));
    }
    // Connects to a fake cup server and hands its keys over as the lobby
    // server would.
    void ConnectCup(FakeCupServer& server)
    {
        cup->Connect(u"srv", u"127.0.0.1", server.Port());
        std::string login;
        // The cup screen asks the lobby for keys with this message. Its five lines are the
        // message's name, two values and the two keys; with the keys set, the fake server can read
        // and write the enciphered messages that follow.
        ASSERT_TRUE(Receive(*m_lobby, "LOGIN CUP SERVER", &login));
        const std::vector<std::string> lines = SplitLines(login);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[1], "value-a");
        EXPECT_EQ(lines[2], "value-b");
        server.SetKeys(lines[3], lines[4]);
    }
    void ShowCup(FakeCupServer& server, const Init& init)
    {
        ConnectCup(server);
        server.Send(init.Text());
        // The INIT brings the cup screen to the front; until it has been taken, the lobby stays
        // current.
        ASSERT_TRUE(Until([&] { return m_frontEnd->GetCurrentScreen() == cup; }));
    }
    void Frames(int count)
    {
        // The condition counts its own calls: with a count of 50 it is false 50 times and true on
        // the 51st. It is meant for tests that expect nothing to happen and so have no condition
        // to wait for.
        int done = 0;
        Until([&] { return ++done > count; });
    }
    // Waits for a message while the game runs its frames.
    template <typename Peer> bool Receive(Peer& peer, const std::string& name, std::string* text)
    {
        // A timeout of zero makes this a poll. A longer wait would hold up the frames that make
        // the game send the message in the first place.
        return Until([&] { return peer.WaitForMessage(name, text, std::chrono::milliseconds(0)); });
    }
    std::u16string ShownBox() const
    {
        // Stays empty when no box is shown, which tests compare with u"".
        std::u16string key;
        cup->GetShownBox(&key);
        return key;
    }
    bool BrokenToLobby()
    {
        // Both are needed: the lobby is also the current screen before a cup has opened, so the
        // box in the element tree is what shows a broken connection.
        return Until([&] { return m_frontEnd->GetCurrentScreen() == lobby && lobby->GetBreakBox()->GetParent(); });
    }

    std::string m_modulus;
    std::string m_privateExponent;
    std::unique_ptr<onlinetest::NetworkPump> m_pump;
    std::unique_ptr<FakeLobby> m_lobby;
    CMJumperModels m_models;
    CMCountedPtr<CMFrontEnd> m_frontEnd;
    // The three screens belong to the front end; these pointers are valid until TearDown releases
    // it.
    CMOnlineMenuScreen* menu = nullptr;
    CMLobbyScreen* lobby = nullptr;
    CMCupServerScreen* cup = nullptr;
    std::vector<int32_t> m_rooms;
    // Run by OnRoom when set. A test that sets it clears it again before it ends, as the function
    // may refer to the test's locals.
    std::function<void()> m_enter;
};

TEST_F(CupServerScreenTest, TheCupIsDescribedAndKeptCurrent)
{
    LogIn();
    FakeCupServer server;
    Init init;
    init.players = {"bob\nUSA\n1500", "anna\nNOR\n1400", "Anna\nAUT\n1300"};
    // 309 more players and the three above make the 312 that the count has to show.
    for (int i = 0; i < 309; ++i)
        init.players.push_back("x" + std::to_string(1000 + i) + "\nFIN\n1000");
    init.twoPerHill = true;
    init.hills = {"Lindvika-HS104-NOR\n1\nfalse", "Wolkenried-HS137-AUT\n1\ntrue", "Custom-HS100-GER@abc\n2\nfalse"};
    ShowCup(server, init);
    EXPECT_EQ(cup->GetCupName(), u"Test Cup");
    EXPECT_EQ(cup->GetPlayersValue()->GetText(), u"312/600");
    EXPECT_EQ(cup->GetStateValue()->GetText(), u"Waiting/3 (6)");
    EXPECT_EQ(cup->GetDescriptionValue(8)->GetText(), u"-");
    EXPECT_EQ(cup->GetDescriptionValue(3)->GetText(), u"1000-2000");
    EXPECT_NE(cup->GetDescriptionValue(0)->GetText(), u"WORLD");
    ASSERT_EQ(cup->GetHillRows().size(), 3u);
    // The hill's own number is 1, so the "2 x" comes from twoPerHill. The star on the third hill
    // marks a custom one, with "@" in its name.
    EXPECT_EQ(cup->GetHillRows()[0]->GetLabel(CMCupServerHillRow::kName)->GetText(), u"2 x Lindvika");
    EXPECT_EQ(cup->GetHillRows()[2]->GetLabel(CMCupServerHillRow::kName)->GetText(), u"2 x Custom*");
    EXPECT_EQ(cup->GetHillRows()[1]->GetLabel(CMCupServerHillRow::kName)->GetColour(), 0x93F67Cu);
    // Rows are kept in name order, not in the order of the INIT, and names that differ just in
    // case are separate players.
    auto row = cup->GetPlayerRows().begin();
    EXPECT_EQ((row++)->first, u"Anna");
    EXPECT_EQ((row++)->first, u"anna");
    EXPECT_EQ((row++)->first, u"bob");
    // bob is third in that order, so two rows of 24 lie above him: 2 * 24 = 48.
    EXPECT_EQ(cup->GetPlayerRows().at(u"bob")->GetY(), 48.0f);
    // No server message: no bar, longer lists.
    EXPECT_FALSE(cup->GetMessageBar()->IsVisible());
    EXPECT_EQ(cup->GetHillView()->GetHeight(), 312.0f);
    EXPECT_EQ(cup->GetPlayerView()->GetHeight(), 600.0f);

    // A player already listed, a player not listed and a rating for an unknown name must change
    // nothing and must not end the connection. The state is sent last: messages arrive in order,
    // so once it shows, the three before it have been handled.
    server.Send("ADD PLAYER\nanna\nNOR\n1400");
    server.Send("REMOVE PLAYER\nnobody");
    server.Send("UPDATE ELO\n2\nbob\n1510\nnobody\n1");
    server.Send("UPDATE STATE\nRunning");
    ASSERT_TRUE(Until([&] { return cup->GetStateValue()->GetText() == u"Running/3"; }));
    EXPECT_EQ(cup->GetPlayersValue()->GetText(), u"312/600");
    EXPECT_EQ(cup->GetPlayerRows().at(u"bob")->GetLabel(CMCupServerPlayerRow::kRating)->GetText(), u"1510");
    server.Send("REMOVE PLAYER\nanna");
    ASSERT_TRUE(Until([&] { return cup->GetPlayersValue()->GetText() == u"311/600"; }));

    // A second INIT replaces the first one entirely. It has no players, so the old rows must go,
    // and its message takes 24 from the hill list: 312 becomes 288.
    Init second;
    second.nations = "SLO";
    second.knockOut = "4";
    second.kind = "7";
    second.message = "Welcome";
    server.Send(second.Text());
    ASSERT_TRUE(Until([&] { return cup->GetMessageBar()->IsVisible(); }));
    EXPECT_EQ(cup->GetDescriptionValue(0)->GetText(), u"SLO");
    EXPECT_EQ(cup->GetDescriptionValue(8)->GetText(), u"4");
    EXPECT_EQ(cup->GetMessageLabel()->GetText(), u"Welcome");
    EXPECT_EQ(cup->GetHillView()->GetHeight(), 288.0f);
    // Kind 7 is not a known room and falls back to 0.
    EXPECT_EQ(cup->GetRoomKind(), 0u);
    EXPECT_EQ(cup->GetPlayerRows().size(), 0u);

    m_frontEnd->PopScreen(kPopDone);
    EXPECT_FALSE(cup->GetConnection()->IsConnected());
    EXPECT_TRUE(server.WaitForClosed());
}

// Long texts in the cup's description, its player count and its message
// (600 KB in all, within a frame's megabyte) and a state of 600 KB are cut
// before they are laid out: each value ends short of its caption in "...",
// and the message within its bar.
TEST_F(CupServerScreenTest, APeersLongTextsEndShortOfTheirCaptions)
{
    LogIn();
    FakeCupServer server;
    const std::string text(150000, 'W');
    Init init;
    init.maxPlayers = text;
    init.nations = text;
    init.knockOut = text;
    init.message = text;
    ShowCup(server, init);
    // Sent apart from the INIT, because two texts of 600000 characters would go over the 1048576
    // bytes one message may have.
    server.Send("UPDATE STATE\n" + std::string(600000, 'W'));
    // GetText keeps the whole state with "/3" after it, 600002 characters, so the wait ends once
    // the new state is in place. What is cut is the text from GetShownText, checked below.
    ASSERT_TRUE(Until([&] { return cup->GetStateValue()->GetText().size() > 600000u; }));
    struct Pair
    {
        const char* what;
        CMLabel* value;
        CMLabel* caption;
    };
    const Pair pairs[] = {
        {"nations", cup->GetDescriptionValue(0), cup->GetDescriptionCaption(0)},
        {"knock-out", cup->GetDescriptionValue(8), cup->GetDescriptionCaption(8)},
        {"players", cup->GetPlayersValue(), cup->GetPlayersCaption()},
        {"state", cup->GetStateValue(), cup->GetStateCaption()},
    };
    for (const Pair& pair : pairs)
    {
        SCOPED_TRACE(pair.what);
        const std::u16string shown = pair.value->GetShownText();
        ASSERT_GE(shown.size(), 3u);
        EXPECT_LT(shown.size(), 100u);
        EXPECT_EQ(shown.substr(shown.size() - 3), u"...");
        // Right-aligned at its place: its left edge stays clear of the caption.
        EXPECT_GE(pair.value->GetX() - pair.value->GetShownLineWidth(),
                  pair.caption->GetX() + pair.caption->GetTextWidth(0));
    }
    const CMLabel& message = *cup->GetMessageLabel();
    EXPECT_EQ(message.GetShownText().substr(message.GetShownText().size() - 3), u"...");
    EXPECT_LE(message.GetX() + message.GetShownLineWidth(), cup->GetMessageBar()->GetWidth());
}

TEST_F(CupServerScreenTest, APasswordJoinIsEncipheredAndRefusalsShowTheirBoxes)
{
    LogIn();
    FakeCupServer server;
    Init init;
    init.password = true;
    init.kind = "1";
    ShowCup(server, init);
    // A cup with a password opens the dialog first; JOIN goes out when the dialog is confirmed.
    cup->OnJoinClicked(0);
    CMPasswordDialog* dialog = cup->GetPasswordDialog();
    ASSERT_EQ(dialog->GetParent(), cup);
    for (char16_t c : std::u16string(u"s3cret"))
        dialog->GetEditBox()->OnChar(c, 1, 0, 0);
    // The label shows stars while the dialog keeps the real text. Closing the dialog empties it,
    // so a password isn't left over for the next join.
    EXPECT_EQ(dialog->GetEditBox()->GetTextLabel()->GetText(), u"******");
    EXPECT_EQ(dialog->GetText(), u"s3cret");
    dialog->OnKeyDown(13, 1, 0, 0);
    EXPECT_EQ(dialog->GetParent(), nullptr);
    EXPECT_EQ(dialog->GetText(), u"");
    std::string join;
    ASSERT_TRUE(Receive(server, "JOIN", &join)); // read through the cipher keyed by the lobby
    // The line after the name says whether chat is on, and the password follows.
    EXPECT_EQ(join, "JOIN\ntrue\ns3cret\n");
    EXPECT_FALSE(server.HadBadFrame());
    cup->OnJoinClicked(0); // pending: nothing
    EXPECT_EQ(dialog->GetParent(), nullptr);

    const std::pair<const char*, const char16_t*> refusals[] = {
        {"full", u"OGS013"},           {"low elo", u"OGS014"},          {"high elo", u"OGS015"},
        {"nationality limited", u"OGS016"}, {"duplicate login", u"OGS017"}, {"incorrect password", u"OGS018"},
        {"kicked", u"OGS019"},         {"server error", u"OGS020"}};
    // Each refusal ends the pending join and shows its own box. The loop then joins again, because
    // a result counts just while a join is pending; the last pass leaves one pending for the
    // unknown result below.
    for (const auto& [word, key] : refusals)
    {
        server.Send(std::string("JOIN RESULT\n") + word);
        ASSERT_TRUE(Until([&] { return !cup->IsJoinPending(); })) << word;
        EXPECT_EQ(ShownBox(), key);
        CloseModalBox(cup->GetShownBox(nullptr));
        cup->OnJoinClicked(0);
        ASSERT_EQ(dialog->GetParent(), cup);
        dialog->OnKeyDown(13, 1, 0, 0); // an empty password
        ASSERT_TRUE(Receive(server, "JOIN", &join));
        EXPECT_EQ(join, "JOIN\ntrue\n\n");
    }
    // Escape cancels without a join.
    server.Send("JOIN RESULT\nsomething else");
    ASSERT_TRUE(Until([&] { return !cup->IsJoinPending(); }));
    // A result the screen doesn't know still ends the join, but has no box to show.
    EXPECT_EQ(ShownBox(), u"");
    SetChatEnabled(false);
    cup->OnJoinClicked(0);
    dialog->GetEditBox()->OnChar(u'x', 1, 0, 0);
    // Escape (27) must drop the typed "x" as well as the join. The next JOIN shows it: its
    // password line is empty.
    dialog->OnKeyDown(27, 1, 0, 0);
    EXPECT_EQ(dialog->GetText(), u"");
    EXPECT_FALSE(cup->IsJoinPending());
    cup->OnJoinClicked(0);
    dialog->OnKeyDown(13, 1, 0, 0);
    ASSERT_TRUE(Receive(server, "JOIN", &join));
    EXPECT_EQ(join, "JOIN\nfalse\n\n");
    SetChatEnabled(true);

    // The team room takes the connection over while the event runs, as the
    // game object does, and follows the server's next message.
    CMCountedPtr<CMOnlineTeamRoom> room(new CMOnlineTeamRoom(WindowManager()));
    // The room holds the connection before it is entered, so the server's messages after the
    // snapshot reach it.
    room->SetConnection(cup->GetConnection());
    m_enter = [&] {
        CMOutfit outfit;
        room->Enter(cup->GetCupName(), cup->GetJoinState(), menu->GetPlayerFilePath(), outfit, u"", false, u"Ann",
                    u"FIN", true, nullptr);
    };
    const std::string snapshot = "5\nWAITPLAYERS\n0\nx\nfalse\n10\n1\nLindvika-HS104-NOR\n0\n0\n0\n2\n"
                                 "Ann\nFIN\n1500\ntrue\ntrue\nfalse\nfalse\nfalse\n"
                                 "Bob\nUSA\n1400\ntrue\ntrue\nfalse\nfalse\nfalse\n"
                                 "0\n1\n2\n4000\n2\nLabel\n1\n0\n0\n0\n0\n";
    server.Send("JOIN RESULT\nok\n" + snapshot);
    ASSERT_TRUE(Until([&] { return !m_rooms.empty(); }));
    EXPECT_EQ(m_rooms, std::vector<int32_t>{CMCupServerScreen::kEnterTeamRoomEvent});
    // The snapshot is passed on unchanged: everything after the "ok" line.
    EXPECT_EQ(WideToUtf8(cup->GetJoinState()), snapshot);
    // Once the join succeeds the lobby connection is closed, while the cup server's stays open for
    // the room.
    EXPECT_FALSE(menu->GetConnection()->IsConnected());
    EXPECT_TRUE(cup->GetConnection()->IsConnected());
    EXPECT_EQ(room->GetState(), kRoomWaitPlayers);
    server.Send("SAY PUBLIC\nBob\nwelcome");
    ASSERT_TRUE(Until([&] {
        const auto& lines = room->GetChatPanel()->GetLines();
        auto* named = lines.empty() ? nullptr : dynamic_cast<CMChatNameLine*>(lines.back().Get());
        return named != nullptr && named->GetTextLabel()->GetText() == u"welcome";
    }));
    room->HandleChatLine(u"hi Bob");
    std::string said;
    ASSERT_TRUE(Receive(server, "SAY PUBLIC", &said));
    EXPECT_EQ(said, "SAY PUBLIC\nhi Bob\n");
    // The function refers to the local room, which is gone by the time TearDown runs.
    m_enter = nullptr;
}

// A room that cannot follow the server's snapshot sends the player back to
// the online menu, which logs in again at once (as the game object does); the
// join's end must not close that new lobby connection.
TEST_F(CupServerScreenTest, ARefusedRoomLogsInAgain)
{
    // The fake lobby has to serve two connections: this login and the one made from inside the
    // room event.
    LogIn(2);
    FakeCupServer server;
    ShowCup(server, Init());
    m_enter = [&]
    {
        cup->GetConnection()->Close();
        m_frontEnd->PopAllScreens();
        m_frontEnd->PushScreen(ScreenId::OnlineMenu);
        menu->Login();
    };
    cup->OnJoinClicked(0);
    std::string join;
    ASSERT_TRUE(Receive(server, "JOIN", &join));
    server.Send("JOIN RESULT\nok\nnot a snapshot");
    ASSERT_TRUE(Until([&] { return !m_rooms.empty(); }));
    EXPECT_TRUE(Until([&] { return m_frontEnd->GetCurrentScreen() == lobby; }));
    EXPECT_EQ(menu->GetShownBox(), nullptr);
    EXPECT_TRUE(m_lobby->WaitForLogins(2));
    m_enter = nullptr;
}

TEST_F(CupServerScreenTest, HostileCupServersAreCutOff)
{
    LogIn();
    {
        // No HELLO: nothing is taken, nothing is sent.
        FakeCupServer silent("");
        cup->Connect(u"srv", u"127.0.0.1", silent.Port());
        ASSERT_TRUE(Until([&] { return silent.WaitForConnected(std::chrono::milliseconds(0)); }));
        silent.Send(Init().Text());
        silent.Send("JOIN RESULT\nok\nx");
        Frames(50);
        EXPECT_EQ(m_frontEnd->GetCurrentScreen(), lobby);
        EXPECT_FALSE(cup->IsKeyed());
        // Called past the dialog and the button, Join must still do nothing on a connection
        // without keys.
        cup->Join();
        EXPECT_TRUE(m_rooms.empty());
    }
    {
        // Another identity: no keys go to the lobby.
        FakeCupServer other("HELLO\nSomething Else\n1\na\nb\n");
        cup->Connect(u"srv", u"127.0.0.1", other.Port());
        ASSERT_TRUE(Until([&] { return other.WaitForConnected(std::chrono::milliseconds(0)); }));
        Frames(50);
        EXPECT_FALSE(cup->IsKeyed());
        EXPECT_FALSE(m_lobby->WaitForMessage("LOGIN CUP SERVER", nullptr, std::chrono::milliseconds(100)));
    }
    Init huge;
    huge.players.clear();
    // 4000000000 fits an unsigned 32-bit number but not a signed one, and no player lines follow
    // it. The 8 characters replaced are "WORLD", a newline, "0" and a newline.
    const std::string many = Init().Text().replace(Init().Text().find("WORLD\n0\n"), 8, "WORLD\n4000000000\n");
    Init unsafe;
    // The hill's name holds steps up the folder tree, and a hill's name becomes a file name when
    // it is downloaded.
    unsafe.hills = {"..\\..\\x@abc\n1\nfalse"};
    Init full;
    // Exactly as many players as the screen allows, so the ADD PLAYER that follows goes one over.
    for (uint32_t i = 0; i < CMCupServerScreen::kMaxPlayers; ++i)
        full.players.push_back("p" + std::to_string(i) + "\nFIN\n1");
    // Ratings no player can have.
    Init rated;
    rated.players = {"anna\nNOR\n2147483647"};
    // The last message of each case is the one that has to end the connection; those before it set
    // up the state it needs.
    const std::vector<std::vector<std::string>> cases = {
        {rated.Text()},
        {Init().Text(), "ADD PLAYER\nextra\nFIN\n-1"},
        {Init().Text(), "UPDATE ELO\n1\nbob\n10000"},
        {many},
        {unsafe.Text()},
        {Init().Text(), "UPDATE ELO\n3\nbob\n1"},
        {full.Text(), "ADD PLAYER\nextra\nFIN\n1"},
        {Init().Text(), "JOIN RESULT\nok\nsnapshot", "INIT\nx\nmaybe"},
    };
    for (const auto& messages : cases)
    {
        FakeCupServer server;
        ConnectCup(server);
        for (const std::string& message : messages)
            server.Send(message);
        ASSERT_TRUE(BrokenToLobby()) << messages.back().substr(0, 40);
        EXPECT_TRUE(m_rooms.empty()); // a JOIN RESULT without a join counts for nothing
        // The box has to be closed before the next case, or BrokenToLobby would find it still
        // there and succeed at once.
        CloseModalBox(lobby->GetBreakBox());
    }
}

// The lobby's box of a cup server cut off says what was wrong: the message
// the screen refused, or a frame it could not read.
TEST_F(CupServerScreenTest, TheBoxOfACupServerCutOffNamesWhatWasWrong)
{
    LogIn();
    const struct
    {
        std::string message;
        // Raw bytes are sent without the fake's framing. Three bytes of FF read as a length of
        // 0xFFFFFF, which is the 16777215 in the expected words.
        bool raw;
        std::u16string words;
    } cases[] = {
        {"UPDATE ELO\n1\nbob\n10000", false, u"Cup server message UPDATE ELO with an impossible rating: \"10000\"."},
        {"ADD PLAYER\nextra\nFIN\n0x10", false, u"Cup server message ADD PLAYER with an impossible rating: \"0x10\"."},
        {std::string("\xFF\xFF\xFF", 3), true, u"A message of 16777215 bytes, more than the 1048576 a message may have."},
    };
    for (const auto& c : cases)
    {
        FakeCupServer server;
        ConnectCup(server);
        server.Send(Init().Text());
        if (c.raw)
            server.SendRaw(c.message);
        else
            server.Send(c.message);
        ASSERT_TRUE(BrokenToLobby()) << c.message.substr(0, 20);
        EXPECT_EQ(lobby->GetBreakBox()->GetMessage()->GetText(),
                  WindowManager()->GetLanguageTable()->GetText(u"OGSBREAK") + u"\n" + c.words);
        CloseModalBox(lobby->GetBreakBox());
    }
}

TEST_F(CupServerScreenTest, MissingHillsAreFetchedOneAfterAnother)
{
    const char* dir = std::getenv("HVR4_SOURCE_DIR");
    std::ifstream in(std::string(dir != nullptr ? dir : ".") + "/tests/hill/fixtures/minimal.xml", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string hillA = bytes.str();
    // Loaded here just for its identity and version, so that the INIT announces the very hill the
    // fake hills server hands out.
    CMHill hill;
    hill.LoadFromMemory(u"x", true, 1.0f, true, CMByteBuffer(hillA.begin(), hillA.end()));
    const std::string id = WideToUtf8(hill.GetIdentity());
    const std::string version = std::to_string(hill.GetIdentityVersion());
    auto ok = [](const std::string& body) {
        return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    // One reply for each expected request: the first hill succeeds and the second is not found.
    // The third is never asked for, as a failure ends the run.
    HttpPeer hills(std::vector<HttpPeer::Reply>{{ok(hillA), 0, false},
                                                {"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n", 0, false}});
    CMServerSettings settings;
    settings.hills = {"127.0.0.1", hills.Port()};
    SetServerSettings(settings);
    LogIn();
    FakeCupServer server;
    Init init;
    init.hills = {"Falun-HS100-SWE@" + id + "\n" + version + "\nfalse", "Other-HS90-GER@other\n1\nfalse",
                  "Third-HS80-AUT@third\n1\nfalse"};
    ShowCup(server, init);
    cup->OnJoinClicked(0);
    EXPECT_EQ(ShownBox(), u"OGS021");
    ASSERT_EQ(cup->GetMissingHills().size(), 3u);
    cup->OnDownloadAnswer(0);
    CloseModalBox(cup->GetQuestionBox());
    // The folder isn't watched while hills are being written to it; the watch must be back once
    // the download ends, even after a failure.
    EXPECT_FALSE(m_frontEnd->IsWatchingCustomHills());
    ASSERT_TRUE(Until([&] { return cup->GetFailureBox()->GetParent() != nullptr; }));
    EXPECT_EQ(cup->GetProgressBox()->GetParent(), nullptr);
    EXPECT_TRUE(m_frontEnd->IsWatchingCustomHills());
    ASSERT_TRUE(hills.WaitForRequests(2));
    // The address asked for is the identity after the "@", not the hill's name.
    EXPECT_EQ(hills.Requests()[1].substr(0, hills.Requests()[1].find("\r\n")), "GET /other HTTP/1.0");
    // The first hill stays on disk under the name from the INIT, although the second one failed.
    EXPECT_TRUE(std::ifstream(fetest::UserData::Native(u"Hovarin\\Custom Hills") / "Falun-HS100-SWE.xml").good());
    // The join that started the download must not go on with hills missing.
    EXPECT_FALSE(server.WaitForMessage("JOIN", nullptr, std::chrono::milliseconds(200)));
}

// The cup server goes while a hill is being fetched: back in the lobby, no
// download box is left behind and the hills folder is watched again.
TEST_F(CupServerScreenTest, ALostCupServerEndsTheHillDownload)
{
    // The hills server takes the request and stays silent.
    HttpPeer hills(std::vector<HttpPeer::Reply>{{"", 0, true}});
    CMServerSettings settings;
    settings.hills = {"127.0.0.1", hills.Port()};
    SetServerSettings(settings);
    LogIn();
    FakeCupServer server;
    Init init;
    init.hills = {"Other-HS90-GER@other\n1\nfalse"};
    ShowCup(server, init);
    cup->OnJoinClicked(0);
    cup->OnDownloadAnswer(0);
    CloseModalBox(cup->GetQuestionBox());
    // Waiting for the request makes sure the server is lost in the middle of the download, not
    // before it.
    ASSERT_TRUE(Until([&] { return !hills.Requests().empty(); }));
    EXPECT_NE(cup->GetProgressBox()->GetParent(), nullptr);
    EXPECT_FALSE(m_frontEnd->IsWatchingCustomHills());
    server.Close();
    ASSERT_TRUE(BrokenToLobby());
    EXPECT_EQ(cup->GetProgressBox()->GetParent(), nullptr);
    EXPECT_TRUE(m_frontEnd->IsWatchingCustomHills());
    EXPECT_EQ(cup->GetShownBox(nullptr), nullptr);
}

} // namespace
