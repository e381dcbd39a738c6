/*
 * Drives the lobby screen with the newline-separated messages a server would send and the lines a
 * player would type, then checks its lists, labels, colours, chat lines and outgoing messages. The
 * fixture hangs the screen under a stub stack and gives it a recording connection, so what the
 * lobby sends can be compared word for word. A test normally calls Enter with a snapshot first,
 * then HandleMessage or HandleChatLine. Chat lines and entry lookups can be read straight after a
 * message, but people's rows from a snapshot, tab captions and scroll bar counts are read after a
 * layout pass.
 */
#include "online/lobby_screen.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/text_conversion.h"
#include "gui/button_group.h"
#include "gui/grid_viewport.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/scroll_bars.h"
#include "gui/screen_stack.h"
#include "online/chat_panel.h"
#include "online/friend_name_dialog.h"
#include "online/lobby_rows.h"
#include "online/online_login_info.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/support/pixel_colour.h"
#include "tests/online/lobby_doubles.h"

namespace
{

using TestStack = onlinetest::StackStub;
using TestLogin = onlinetest::LoginStub;

// A server record of 15 lines.
std::u16string Server(const std::u16string& name, const std::u16string& display, const std::u16string& type,
                      const std::u16string& nation, const std::u16string& password, const std::u16string& minimum,
                      const std::u16string& maximum, const std::u16string& knockout = u"0")
{
    // The order is name, host, port, display, type, nation, password, minimum, maximum, state,
    // state number, extra state, players, player limit and knock-out value. With these fixed
    // values the cells read run/3, (qual) and 2/40. The lines are counted, not tagged, so one more
    // or one fewer would shift the fields of whatever follows in a snapshot.
    return name + u"\n127.0.0.1\n7781\n" + display + u"\n" + type + u"\n" + nation + u"\n" + password + u"\n" +
           minimum + u"\n" + maximum + u"\nrun\n3\nqual\n2\n40\n" + knockout + u"\n";
}

// Builds a lobby that is ready for Enter, and holds the helpers that turn its rows and chat into
// plain text for comparison. The connection and the login belong to the fixture; the lobby is
// given plain pointers to them, so replacing either one in a test means telling the lobby as well.
class LobbyScreenTest : public fetest::ScreenFixture
{
protected:
    void SetUp() override
    {
        fetest::ScreenFixture::SetUp();
        // The base fixture may skip the test, and then nothing below is built. GoogleTest still
        // calls TearDown, so the members must stand being reset while empty.
        if (IsSkipped())
            return;
        stack.Reset(new TestStack(WindowManager()));
        // The lobby hangs under the stack and the stack under the fixture's root, so that drawing
        // the screen and running frames reach the lobby.
        m_screen->root->AddChild(stack.Get());
        connection = std::make_unique<onlinetest::RecordingConnection>(*WindowManager()->GetNetwork());
        lobby.Reset(new CMLobbyScreen(stack.Get()));
        stack->AddChild(lobby.Get());
        lobby->SetConnection(connection.get());
        lobby->SetLoginInfo(&login);
        // Records a join in the list of chosen servers instead of opening a connection to a room.
        lobby->SetServerChoice(CMLobbyScreen::ServerChoice(this, &LobbyScreenTest::Chosen));
        // Tests switch chat off, and a failed ASSERT can leave a test before it is switched on
        // again. Setting it at both ends keeps one test's choice from changing the chat lines the
        // next one sees.
        SetChatEnabled(true);
    }
    void TearDown() override
    {
        lobby.Reset();
        stack.Reset();
        connection.reset();
        SetChatEnabled(true);
        fetest::ScreenFixture::TearDown();
    }
    // Lays the lists out as the frames after a message would, until every
    // pending chatter row is made: rows are made within a time budget per
    // frame, and on a busy machine even the first few can use it up.
    void LayOutAll()
    {
        lobby->LayoutChangedLists();
        // The frame limit ends the loop even if the pending count stops falling; the size checks
        // after it then fail instead of the test hanging. The call before the loop is needed
        // because other lists may have changed while no person's row is pending.
        for (int frame = 0; frame < 10000 && lobby->GetPendingChatterRows() > 0; ++frame)
            lobby->LayoutChangedLists();
    }
    void Chosen(const std::u16string& name, const std::u16string&, uint16_t port)
    {
        // Keeps name and port as one text, such as s:7781, and leaves out the middle argument.
        chosen.push_back(name + u":" + UnsignedToText(port));
    }
    // The texts of the chat lines.
    std::vector<std::u16string> Chat() const
    {
        std::vector<std::u16string> texts;
        for (const auto& line : lobby->GetChatPanel()->GetLines())
        {
            // A plain line has one label; a spoken line has a name label and a text label, joined
            // here without a blank, so Bob saying hello reads <Bob>hello. A line of another type
            // would be passed over, which also keeps it out of the line counts the tests compare.
            if (auto* text = dynamic_cast<CMChatTextLine*>(line.Get()))
                texts.push_back(text->GetLabel()->GetText());
            else if (auto* named = dynamic_cast<CMChatNameLine*>(line.Get()))
                texts.push_back(named->GetNameLabel()->GetText() + named->GetTextLabel()->GetText());
        }
        return texts;
    }
    std::u16string LastChat() const
    {
        const auto texts = Chat();
        // An empty chat gives an empty text, so a test that expects a line fails on the comparison
        // rather than on back() of an empty vector.
        return texts.empty() ? std::u16string() : texts.back();
    }
    const CMLobbyServerEntry& ServerEntry(const std::u16string& name) const
    {
        // at() throws for a name that is not listed, which fails the test at the lookup instead of
        // handing back an entry that does not exist.
        return *lobby->GetServers().at(name);
    }
    std::u16string Label(const CMLobbyServerEntry& entry, CMLobbyServerEntry::Cell cell) const
    {
        return entry.GetLabel(cell)->GetText();
    }
    // Stands for the player pressing Enter on a line in the chat input; compare HandleMessage,
    // which takes what the server sent.
    void Line(const std::u16string& line) { lobby->HandleChatLine(line); }
    // Expected texts are looked up by key where possible, so such checks hold whatever wording the
    // language table has.
    const std::u16string& Text(const char16_t* key) { return WindowManager()->GetLanguageTable()->GetText(key); }

    CMCountedPtr<TestStack> stack;
    std::unique_ptr<onlinetest::RecordingConnection> connection;
    CMCountedPtr<CMLobbyScreen> lobby;
    TestLogin login;
    // Joins in the order they were asked for, as name:port.
    std::vector<std::u16string> chosen;
};

TEST_F(LobbyScreenTest, TheSnapshotFillsTheListsAndGreets)
{
    // After the greeting come three counted blocks: servers of 15 lines, people of 4 (name,
    // nation, rating, chat flag) and friends of 4 (name, nation, rating, whereabouts). The text
    // after the last friend is there to show that surplus lines do no harm.
    lobby->Enter(u"Good day\n2\n" + Server(u"b", u"Beta", u"0", u"WORLD", u"false", u"0", u"3000") +
                 Server(u"a", u"Alpha", u"1", u"SWE", u"false", u"0", u"3000") +
                 u"2\nMe\nFIN\n1500\ntrue\nAnna\nNOR\n1200\nfalse\n1\nAnna\nNOR\n1200\nb\nextra lines\n");
    LayOutAll();
    ASSERT_EQ(lobby->GetServers().size(), 2u);
    // Joinable first.
    EXPECT_EQ(ServerEntry(u"b").GetY(), 0.0f);
    // By name a would come before b, but a is limited to SWE and the player is from FIN, so it
    // drops to the second row. Rows are 24 units high.
    EXPECT_EQ(ServerEntry(u"a").GetY(), 24.0f);
    EXPECT_TRUE(ServerEntry(u"b").IsJoinable());
    EXPECT_FALSE(ServerEntry(u"a").IsJoinable());
    EXPECT_EQ(Label(ServerEntry(u"b"), CMLobbyServerEntry::kNation), Text(u"OGLWRL"));
    // Type 1 has a text of its own in the language table. Other tests send 2 and 7, for which the
    // cell stays empty.
    EXPECT_EQ(Label(ServerEntry(u"a"), CMLobbyServerEntry::kType), Text(u"OGL003B"));
    EXPECT_EQ(Label(ServerEntry(u"a"), CMLobbyServerEntry::kState), u"run/3");
    EXPECT_EQ(Label(ServerEntry(u"a"), CMLobbyServerEntry::kStateExtra), u"(qual)");
    EXPECT_EQ(Label(ServerEntry(u"a"), CMLobbyServerEntry::kPlayers), u"2/40");
    // A knock-out value of 0 shows as a dash; the next test sends 00, which shows as it was sent.
    EXPECT_EQ(Label(ServerEntry(u"a"), CMLobbyServerEntry::kKnockout), u"-");
    EXPECT_EQ(lobby->GetChatters().size(), 2u);
    // The mask drops the top byte, the alpha, so that just red, green and blue are compared. The
    // player's own name has this colour, a friend's has another, and other people's a third.
    EXPECT_EQ(lobby->GetChatterRows().at(u"Me")->GetLabel(CMLobbyChatterRow::kName)->GetColour() & 0xFFFFFFu,
              0xCCFFFFu);
    EXPECT_EQ(lobby->GetChatterRows().at(u"Anna")->GetLabel(CMLobbyChatterRow::kName)->GetColour() &
                  0xFFFFFFu,
              0x93F67Cu);
    // The last field of Anna's record is false: her chat is off, and the marker says so.
    EXPECT_TRUE(lobby->GetChatterRows().at(u"Anna")->GetChatOffMarker()->IsVisible());
    ASSERT_EQ(lobby->GetFriendCount(), 1u);
    // Anna's whereabouts are the server name b. The friend's row turns that into the server's
    // display name, Beta, and takes over whether the server can be joined.
    const CMLobbyListEntry& anna = *lobby->GetFriends().at(u"Anna")->GetEntry();
    EXPECT_EQ(anna.GetServerName(), u"b");
    EXPECT_EQ(anna.GetLabel(CMLobbyListEntry::kPresence)->GetText(), u"Beta");
    EXPECT_TRUE(anna.IsJoinable());
    EXPECT_EQ(lobby->GetTab(2)->GetCaption()->GetText(), Text(u"OGL020") + u" (2)");
    EXPECT_EQ(LastChat(), ReplaceAll(Text(u"OGL017"), u"%1", u"Good day"));
    EXPECT_EQ(lobby->GetScrollBar(0)->GetItemCount(), 2u);
}

TEST_F(LobbyScreenTest, JoinableFollowsPasswordRatingAndNation)
{
    // The player is from FIN and rated 1500. A range of 1500-1500 lets him in, so both ends are
    // inclusive, while 1501-3000 does not. The nation must match in case, the password flag need
    // not. Ranges are read as decimal despite leading zeros: 016 and 08 become 16-8, which no
    // rating can meet.
    const struct
    {
        const char16_t* nation;
        const char16_t* password;
        const char16_t* minimum;
        const char16_t* maximum;
        bool joinable;
        const char16_t* range;
    } cases[] = {
        {u"WORLD", u"true", u"0", u"3000", false, u"0-3000"},
        {u"WORLD", u"false", u"1500", u"1500", true, u"1500-1500"},
        {u"fin", u"false", u"0", u"3000", false, u"0-3000"},
        {u"FIN", u"FALSE", u"0", u"3000", true, u"0-3000"},
        {u"WORLD", u"false", u"016", u"08", false, u"16-8"},
        {u"WORLD", u"false", u"1501", u"3000", false, u"1501-3000"},
    };
    lobby->Enter(u"g\n0\n0\n0\n");
    for (const auto& test : cases)
    {
        // Each case sends the same name again, so the entry has to be looked up afresh after the
        // message.
        lobby->HandleMessage(u"ADD SERVER\n" +
                             Server(u"s", u"S", u"2", test.nation, test.password, test.minimum, test.maximum, u"00"));
        const CMLobbyServerEntry& entry = ServerEntry(u"s");
        // The first three characters of the range name the case in a failure message; the shortest
        // range, 16-8, has four, so the copy stays within the text.
        EXPECT_EQ(entry.IsJoinable(), test.joinable) << std::string(test.range, test.range + 3);
        EXPECT_EQ(Label(entry, CMLobbyServerEntry::kRating), test.range);
        EXPECT_EQ(Label(entry, CMLobbyServerEntry::kKnockout), u"00");
        EXPECT_EQ(Label(entry, CMLobbyServerEntry::kType), u"");
        EXPECT_EQ(entry.GetLabel(CMLobbyServerEntry::kDisplay)->GetColour() & 0xFFFFFFu,
                  test.joinable ? 0xFFFF77u : 0xDEB702u);
    }
    // A repeated name replaces the entry.
    EXPECT_EQ(lobby->GetServers().size(), 1u);
    // Six records came for s. Checking the view's children as well as the map shows that no old
    // row was left behind on the screen.
    EXPECT_EQ(lobby->GetListView(0)->GetChildren().size(), 1u);
}

TEST_F(LobbyScreenTest, ServerMessagesChangeOnlyListedServers)
{
    lobby->Enter(u"g\n1\n" + Server(u"s", u"Server S", u"0", u"WORLD", u"false", u"0", u"3000") + u"0\n0\n");
    // The message carries just the first half of the cell: 2/40 becomes 7/40, and the limit stays
    // as the record gave it. The state works the same way, from run/3 to final/3.
    lobby->HandleMessage(u"UPDATE PLAYERS\ns\n7");
    lobby->HandleMessage(u"UPDATE STATE\ns\nfinal");
    EXPECT_EQ(Label(ServerEntry(u"s"), CMLobbyServerEntry::kPlayers), u"7/40");
    EXPECT_EQ(Label(ServerEntry(u"s"), CMLobbyServerEntry::kState), u"final/3");
    const size_t lines = Chat().size();
    lobby->HandleMessage(u"UPDATE PLAYERS\nnone\n7");
    // An unknown server gives no line, since there is no display name to put into it.
    lobby->HandleMessage(u"REMOVE JOINED PLAYER\nBob\nnone");
    EXPECT_EQ(Chat().size(), lines);
    // Bob is not among the people of this snapshot, and the notice appears all the same: it
    // depends on the server being listed, not the person.
    lobby->HandleMessage(u"REMOVE JOINED PLAYER\nBob\ns");
    EXPECT_EQ(LastChat(), u"Bob has joined Server S.");
    lobby->HandleMessage(u"REMOVE SERVER\ns");
    // The second removal finds nothing and must pass quietly.
    lobby->HandleMessage(u"REMOVE SERVER\ns");
    EXPECT_TRUE(lobby->GetServers().empty());
    EXPECT_TRUE(lobby->GetListView(0)->GetChildren().empty());
}

TEST_F(LobbyScreenTest, ChatMessagesFollowTheSwitchAndTheIgnoreList)
{
    lobby->Enter(u"g\n0\n2\nMe\nFIN\n1500\ntrue\nBob\nUSA\n1000\ntrue\n0\n");
    lobby->HandleMessage(u"SAY PUBLIC\nBob\nhello");
    EXPECT_EQ(LastChat(), u"<Bob>hello");
    // The line is looked up again after each message, because the newest line is a different
    // object each time.
    auto* named = dynamic_cast<CMChatNameLine*>(lobby->GetChatPanel()->GetLines().back().Get());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetNameLabel()->GetColour() & 0xFFFFFFu, 0xFFFF00u);
    // The text contains the player's name, Me, so the speaker's name turns white. The next message
    // has me in small letters and keeps the usual yellow: the search heeds case.
    lobby->HandleMessage(u"SAY PUBLIC\nBob\nhi Me!");
    named = dynamic_cast<CMChatNameLine*>(lobby->GetChatPanel()->GetLines().back().Get());
    EXPECT_EQ(named->GetNameLabel()->GetColour() & 0xFFFFFFu, 0xFFFFFFu);
    lobby->HandleMessage(u"SAY PUBLIC\nBob\nhi me!");
    named = dynamic_cast<CMChatNameLine*>(lobby->GetChatPanel()->GetLines().back().Get());
    EXPECT_EQ(named->GetNameLabel()->GetColour() & 0xFFFFFFu, 0xFFFF00u);
    // SAY PRIVATE is a message to the player, so Me stands as the receiver; SAID PRIVATE below is
    // his own message coming back, with the two names the other way round.
    lobby->HandleMessage(u"SAY PRIVATE\nBob\nsecret");
    EXPECT_EQ(LastChat(), u"<Bob>Me: secret");
    lobby->HandleMessage(u"SAID PRIVATE\nBob\nback");
    EXPECT_EQ(LastChat(), u"<Me>Bob: back");
    lobby->HandleMessage(u"ME\nBob\nwaves");
    EXPECT_EQ(LastChat(), u"Bob waves");
    lobby->HandleMessage(u"SYSTEM MESSAGE\nrestart");
    EXPECT_EQ(LastChat(), u"*** restart ***");

    // With chat off, public lines and /me actions are dropped, and the line count proves it.
    // Private messages still come through, as the check after the block shows.
    SetChatEnabled(false);
    const size_t lines = Chat().size();
    lobby->HandleMessage(u"SAY PUBLIC\nBob\ndropped");
    lobby->HandleMessage(u"ME\nBob\ndropped");
    lobby->HandleMessage(u"IGNORE\nBob");
    EXPECT_EQ(Chat().size(), lines);
    // That this shows also proves that the IGNORE message received above did not put Bob on the
    // player's own ignore list.
    lobby->HandleMessage(u"SAY PRIVATE\nBob\nstill");
    EXPECT_EQ(LastChat(), u"<Bob>Me: still");
    SetChatEnabled(true);

    // Typing the command both tells the server and fills the local list, and from here on Bob's
    // public and private lines are dropped on arrival.
    Line(u"/ignore Bob");
    EXPECT_EQ(connection->sent.back(), u"IGNORE\nBob\n");
    lobby->HandleMessage(u"SAY PUBLIC\nBob\nignored");
    lobby->HandleMessage(u"SAY PRIVATE\nBob\nignored");
    // The newest line is still the lobby's answer to /ignore, so neither of Bob's two messages may
    // stand there.
    EXPECT_NE(LastChat(), u"<Bob>Me: ignored");
    EXPECT_NE(LastChat(), u"<Bob>ignored");
    // The ignore list outlives a new visit.
    lobby->Enter(u"g\n0\n0\n0\n");
    EXPECT_EQ(lobby->GetIgnoreList().count(u"Bob"), 1u);
}

TEST_F(LobbyScreenTest, ChattersComeAndGo)
{
    // Bob is a friend who is offline when the lobby is entered, so he is in the friends list but
    // not among the people until ADD CHATTER comes.
    lobby->Enter(u"g\n1\n" + Server(u"s", u"Server S", u"0", u"WORLD", u"false", u"0", u"3000") +
                 u"0\n1\nBob\nUSA\n1\noffline\n");
    lobby->HandleMessage(u"ADD CHATTER\nBob\nUSA\n1000\nfalse");
    LayOutAll();
    EXPECT_EQ(LastChat(), u"Bob has come to the lobby.");
    // Being in the friends list is enough to give a newcomer the friend colour.
    EXPECT_EQ(lobby->GetChatterRows().at(u"Bob")->GetLabel(CMLobbyChatterRow::kName)->GetColour() & 0xFFFFFFu,
              0x93F67Cu);
    EXPECT_TRUE(lobby->GetChatterRows().at(u"Bob")->GetChatOffMarker()->IsVisible());
    lobby->HandleMessage(u"CHAT ON\nBob");
    EXPECT_FALSE(lobby->GetChatterRows().at(u"Bob")->GetChatOffMarker()->IsVisible());
    EXPECT_EQ(lobby->GetTab(2)->GetCaption()->GetText(), Text(u"OGL020") + u" (1)");
    EXPECT_EQ(lobby->GetChatPanel()->GetCompletionNames().count(u"Bob"), 1u);
    // The last field says where Bob went. A place that is neither a listed server nor offline
    // removes him without a notice, so the newest line is still that of his arrival.
    lobby->HandleMessage(u"REMOVE CHATTER\nBob\nnowhere");
    EXPECT_EQ(LastChat(), u"Bob has come to the lobby.");
    EXPECT_TRUE(lobby->GetChatters().empty());
    EXPECT_EQ(lobby->GetChatPanel()->GetCompletionNames().count(u"Bob"), 0u);
    // Bob has to arrive again before each departure, as REMOVE CHATTER has just taken him off the
    // list.
    lobby->HandleMessage(u"ADD CHATTER\nBob\nUSA\n1000\ntrue");
    lobby->HandleMessage(u"REMOVE CHATTER\nBob\ns");
    EXPECT_EQ(LastChat(), u"Bob has gone to Server S.");
    lobby->HandleMessage(u"ADD CHATTER\nBob\nUSA\n1000\ntrue");
    lobby->HandleMessage(u"REMOVE CHATTER\nBob\noffline");
    EXPECT_EQ(LastChat(), u"Bob has gone offline.");
    LayOutAll();
    // The caption is read after a layout, so it shows the count once the arrivals and departures
    // above have settled.
    EXPECT_EQ(lobby->GetTab(2)->GetCaption()->GetText(), Text(u"OGL020") + u" (0)");
}

TEST_F(LobbyScreenTest, FriendsAreAddedRemovedAndJoined)
{
    // The server has a password, so it counts as not joinable; the join attempts below depend on
    // that.
    lobby->Enter(u"g\n1\n" + Server(u"s", u"Server S", u"0", u"WORLD", u"true", u"0", u"3000") + u"0\n0\n");
    lobby->HandleMessage(u"ADD FRIEND RESULT\nAnna\ntrue\nNOR\n1200\nlobby");
    // The repeated result must not make a second row; the count of 1 below checks it.
    lobby->HandleMessage(u"ADD FRIEND RESULT\nAnna\ntrue\nNOR\n1200\nlobby");
    EXPECT_EQ(LastChat(), u"Anna is now your friend.");
    EXPECT_EQ(lobby->GetFriendCount(), 1u);
    // A refusal ends after the flag: there is no nation, rating or place to read.
    lobby->HandleMessage(u"ADD FRIEND RESULT\nNobody\nfalse");
    EXPECT_EQ(LastChat(), u"Nobody could not be added as a friend.");
    // The pointer is used across the updates that follow, which must change this entry in place.
    // It must not be used once the friend has been removed further down.
    CMLobbyListEntry* anna = lobby->GetFriends().at(u"Anna")->GetEntry();
    EXPECT_EQ(anna->GetLabel(CMLobbyListEntry::kPresence)->GetText(), Text(u"OGL019"));
    // Anna is in the lobby and on no server, so there is nothing to join and the choice is not
    // called.
    lobby->JoinServerByName(anna);
    EXPECT_TRUE(chosen.empty());
    lobby->HandleMessage(u"UPDATE FRIEND SERVER\nAnna\ns");
    lobby->HandleMessage(u"UPDATE FRIEND ELO\nAnna\n1250");
    EXPECT_EQ(anna->GetLabel(CMLobbyListEntry::kRating)->GetText(), u"1250");
    EXPECT_FALSE(anna->IsJoinable());
    // Anna is now on s. Joining through her row and through the server's own row must give the
    // same choice, hence two equal texts.
    lobby->JoinServerByName(anna);
    // Not joinable, yet the server decides.
    lobby->OnServerChosen(lobby->GetServers().at(u"s").Get());
    EXPECT_EQ(chosen, (std::vector<std::u16string>{u"s:7781", u"s:7781"}));

    lobby->AskRemoveFriend(anna);
    EXPECT_EQ(lobby->GetRemoveFriendBox()->GetParent(), lobby.Get());
    // 27 is Escape and 13 is Enter. Escape closes the question with the friend kept and nothing
    // sent.
    lobby->GetRemoveFriendBox()->OnKeyDown(27, 1, 0, 0);
    EXPECT_EQ(lobby->GetFriendCount(), 1u);
    EXPECT_TRUE(connection->sent.empty());
    lobby->AskRemoveFriend(anna);
    lobby->GetRemoveFriendBox()->OnKeyDown(13, 1, 0, 0);
    EXPECT_EQ(lobby->GetFriendCount(), 0u);
    // The friend leaves the list as soon as the question is answered; the lobby does not wait for
    // a reply from the server.
    EXPECT_EQ(connection->sent, std::vector<std::u16string>{u"REMOVE FRIEND\nAnna\n"});
    EXPECT_EQ(LastChat(), u"Anna is no longer your friend.");

    lobby->ShowAddFriendDialog(0);
    lobby->GetFriendDialog()->OnKeyDown(13, 1, 0, 0);
    // An empty name is sent as it stands, and it is left to the server to refuse it.
    EXPECT_EQ(connection->sent.back(), u"ADD FRIEND\n\n");
    lobby->ShowAddFriendDialog(0);
    lobby->GetFriendDialog()->GetEditBox()->SetText(std::u16string(30, u'n'), false);
    // The edit box cuts the 30 letters to 26.
    EXPECT_EQ(lobby->GetFriendDialog()->GetText().size(), 26u);
    lobby->GetFriendDialog()->OnKeyDown(27, 1, 0, 0);
    // Still the one REMOVE FRIEND and the one ADD FRIEND: Escape in the dialog sends nothing.
    EXPECT_EQ(connection->sent.size(), 2u);
    lobby->ShowAddFriendDialog(0);
    // The 26 letters left from the cancelled entry must be gone when the dialog opens again.
    EXPECT_EQ(lobby->GetFriendDialog()->GetText(), u"");
    // The dialog is still open here. Leaving the screen has to detach it, or it would still be
    // there on the next visit.
    lobby->OnPopped(kPopDone);
    EXPECT_EQ(lobby->GetFriendDialog()->GetParent(), nullptr);
}

TEST_F(LobbyScreenTest, ChatCommands)
{
    // Bob and Bob Jr are both present on purpose: a name may contain a blank, so a command has to
    // find out where the name ends. Bob is also a friend.
    lobby->Enter(u"g\n0\n3\nMe\nFIN\n1500\ntrue\nBob\nUSA\n1000\ntrue\nBob Jr\nUSA\n900\ntrue\n1\nBob\nUSA\n1\nlobby\n");
    // The order of the cases matters, as they share one lobby: /friend Bob must come before
    // /unfriend Bob, the lines refused for want of chat stand between /chat off and /chat on, and
    // the second /ignore Bob relies on the first. Put a new case where the state it needs holds.
    const struct
    {
        const char16_t* line;
        const char16_t* sent; // null: nothing sent
        const char16_t* chat; // null: no new chat line
    } cases[] = {
        {u"hello", u"SAY PUBLIC\nhello\n", nullptr},
        {u"", u"SAY PUBLIC\n\n", nullptr},
        {u"/", nullptr, u"Unknown command. Type /help for the list of commands."},
        {u"/IGNORE Bob", nullptr, u"Unknown command. Type /help for the list of commands."},
        {u"/help  msg", nullptr, u"/help, /msg, /me, /who, /ignore, /unignore, /friend, /unfriend, /chat. \"/help command\" tells more."},
        {u"/help who", nullptr, u"/who: lists everybody present."},
        {u"/help nothing", nullptr, u"Unknown command. Type /help for the list of commands."},
        {u"/ignore", nullptr, u" is not here."},
        {u"/ignore Me", nullptr, u"You cannot ignore yourself."},
        {u"/ignore Zed", nullptr, u"Zed is not here."},
        {u"/unignore Bob", nullptr, u"You did not ignore Bob."},
        {u"/friend Bob", nullptr, u"Bob is your friend already."},
        {u"/friend Carl", u"ADD FRIEND\nCarl\n", nullptr},
        {u"/unfriend Carl", nullptr, u"Carl is not your friend."},
        {u"/msg Bob Jr how are you", u"SAY PRIVATE\nBob Jr\nhow are you", nullptr},
        {u"/msg Bob hi", u"SAY PRIVATE\nBob\nhi", nullptr},
        {u"/msg Bob", u"SAY PRIVATE\nBob\n", nullptr},
        {u"/msg Zed hi", nullptr, u"Nobody of that name is here."},
        {u"/me waves", u"ME\nwaves\n", nullptr},
        {u"/who", nullptr, u"Present: Bob, Bob Jr, Me"},
        {u"/chat", nullptr, u"Unknown command. Type /help for the list of commands."},
        {u"/chat off now", u"CHAT OFF\n", u"Chat is off."},
        {u"hello", nullptr, u"Chat is off. Type /chat on to switch it on."},
        {u"/me waves", nullptr, u"Chat is off. Type /chat on to switch it on."},
        {u"/msg Bob still", u"SAY PRIVATE\nBob\nstill", nullptr},
        {u"/chat on", u"CHAT ON\n", u"Chat is on."},
        {u"/unfriend Bob", u"REMOVE FRIEND\nBob\n", u"Bob is no longer your friend."},
        {u"/ignore Bob", u"IGNORE\nBob\n", u"You now ignore Bob."},
        {u"/ignore Bob", nullptr, u"You ignore Bob already."},
        {u"/unignore Bob", u"UNIGNORE\nBob\n", u"You no longer ignore Bob."},
    };
    for (const auto& test : cases)
    {
        const std::string name(test.line, test.line + std::char_traits<char16_t>::length(test.line));
        const size_t sent = connection->sent.size();
        const size_t lines = Chat().size();
        Line(test.line);
        // Comparing counts, not texts, catches a message that should not have been sent even if it
        // equals the one before it.
        if (test.sent == nullptr)
        {
            EXPECT_EQ(connection->sent.size(), sent) << name;
        }
        else
        {
            // An ASSERT, because back() on the next line would read an empty vector if nothing had
            // been sent yet.
            ASSERT_EQ(connection->sent.size(), sent + 1) << name;
            EXPECT_EQ(connection->sent.back(), test.sent) << name;
        }
        if (test.chat == nullptr)
            EXPECT_EQ(Chat().size(), lines) << name;
        else
            EXPECT_EQ(LastChat(), test.chat) << name;
    }
    // /help alone writes two lines.
    Line(u"/help");
    const auto texts = Chat();
    // The heading is the line before the last; the list of commands follows it.
    EXPECT_EQ(texts[texts.size() - 2], u"Chat commands:");
    // /msg leaves the next line addressed to the same person.
    Line(u"/msg Bob Jr x");
    // The full name Bob Jr is kept with a blank after it, so the player can go on typing his text.
    EXPECT_EQ(lobby->GetChatPanel()->GetInput()->GetRawText(), u"/msg Bob Jr ");
    // The name must stand at the start of the text, so Zed Bob finds nobody although Bob is
    // present. Where several names fit, the longer one wins: above, /msg Bob Jr how are you went
    // to Bob Jr, not to Bob.
    EXPECT_EQ(lobby->FindChatterPrefix(u"Zed Bob"), u"");
    EXPECT_EQ(lobby->FindChatterPrefix(u"Bob x"), u"Bob");
}

TEST_F(LobbyScreenTest, RowsAreDrawnInTheirColours)
{
    lobby->Enter(u"g\n1\n" + Server(u"s", u"Open", u"0", u"WORLD", u"false", u"0", u"3000") +
                 u"1\nBob\nUSA\n1000\nfalse\n0\n");
    LayOutAll();
    // The shifts 16, 8 and 0 pick red, green and blue. The limits are wide so that blended edges
    // of the marker still count.
    auto red = [](uint32_t p) { return hvr4test::Channel(p, 16) > 120 && hvr4test::Channel(p, 8) < 60; };
    // The limit on blue tells the row's yellow, 0xFFFF77 with a blue of 119, from white text,
    // whose blue is 255.
    auto yellow = [](uint32_t p)
    { return hvr4test::Channel(p, 16) > 200 && hvr4test::Channel(p, 8) > 200 && hvr4test::Channel(p, 0) < 160; };
    // The first server row: x 50..450, y 200..224 on the 1280 x 960 screen.
    guitest::Image image = m_screen->Draw(0xFF000000u);
    EXPECT_TRUE(hvr4test::AnyPixel(image, 1280, 54, 200, 450, 224, yellow));
    // The people's page: Bob's chat is off, his row shows the red marker.
    lobby->GetTabs()->Select(2);
    image = m_screen->Draw(0xFF000000u);
    EXPECT_TRUE(hvr4test::AnyPixel(image, 1280, 315, 196, 345, 230, red));
    // The marker must go without another layout: the next draw follows the message directly.
    lobby->HandleMessage(u"CHAT ON\nBob");
    image = m_screen->Draw(0xFF000000u);
    EXPECT_FALSE(hvr4test::AnyPixel(image, 1280, 315, 196, 345, 230, red));
}

TEST_F(LobbyScreenTest, HostileCountsAndFloodsAreBounded)
{
    EXPECT_THROW(lobby->Enter(u"g\n4000000000\n"), CMExceptionInvalidData);
    // Two people are announced and one record follows, so reading runs out of lines. A damaged
    // snapshot throws as a whole, while a damaged single message further down is left out and the
    // lobby goes on.
    EXPECT_THROW(lobby->Enter(u"g\n0\n2\nA\nFIN\n1\ntrue\n"), CMExceptionInvalidData);
    EXPECT_THROW(lobby->Enter(u"g\nmany\n"), CMExceptionInvalidData);
    // A record that cannot be read is left out, with a word in the chat.
    lobby->Enter(u"g\n0\n0\n0\n");
    lobby->HandleMessage(u"ADD SERVER\ns\nhost\nport");
    // The flag must be true or false; maybe makes the record unreadable. The server above breaks
    // off after the port.
    lobby->HandleMessage(u"ADD CHATTER\nX\nFIN\n1\nmaybe");
    EXPECT_TRUE(lobby->GetServers().empty());
    EXPECT_TRUE(lobby->GetChatters().empty());
    for (uint32_t i = 0; i < CMLobbyScreen::kMaxEntries + 100; ++i)
        lobby->HandleMessage(u"ADD CHATTER\nP" + UnsignedToText(i) + u"\nFIN\n1\ntrue");
    EXPECT_EQ(lobby->GetChatters().size(), CMLobbyScreen::kMaxEntries);
    // Rows of people who arrive one by one exist before a frame has run, unlike those of a large
    // snapshot, which are made over several frames.
    EXPECT_EQ(lobby->GetChatterRows().size(), CMLobbyScreen::kMaxEntries);
    // Laid out once, when the frame comes.
    Frame();
    EXPECT_EQ(lobby->GetScrollBar(2)->GetItemCount(), CMLobbyScreen::kMaxEntries);
    // The full list says how many it left out, once, with the newest lines
    // (under it the chat may say how many notices of arrivals it left out).
    const std::u16string told = ReplaceAll(ReplaceAll(Text(u"OGL023"), u"%1", u"5000"), u"%2", u"100");
    const std::vector<std::u16string> newest = Chat();
    // Guards the search below: end() - 2 needs at least two lines.
    ASSERT_GE(newest.size(), 2u);
    EXPECT_NE(std::find(newest.end() - 2, newest.end(), told), newest.end());
    // A second frame with nothing new must not repeat the notice.
    Frame();
    const std::vector<std::u16string> chat = Chat();
    EXPECT_EQ(std::count(chat.begin(), chat.end(), told), 1);
    // A flood of long lines; the panel has to stay within its limit of lines however many arrive.
    for (int i = 0; i < 200; ++i)
        lobby->HandleMessage(u"SAY PUBLIC\nP1\n" + std::u16string(256, u'w'));
    EXPECT_LE(lobby->GetChatPanel()->GetLines().size(), CMChatPanel::kMaxLines);
}

// A snapshot naming more servers than the list holds lists the first ones
// and says in the chat how many it left out; later announcements of new
// servers are left out and told each frame, while a listed server announced
// again takes its new record in the row it has.
TEST_F(LobbyScreenTest, AFullServerListSaysHowManyItLeftOut)
{
    // Fifty more than fit; this is the number the notice must give.
    const uint32_t servers = static_cast<uint32_t>(CMLobbyScreen::kMaxServers) + 50;
    std::u16string snapshot = u"g\n" + UnsignedToText(servers) + u"\n";
    for (uint32_t i = 0; i < servers; ++i)
        snapshot += Server(u"s" + UnsignedToText(1000 + i), u"Room", u"0", u"WORLD", u"false", u"0", u"3000");
    lobby->Enter(snapshot + u"0\n0\n");
    Frame();
    ASSERT_EQ(lobby->GetServers().size(), CMLobbyScreen::kMaxServers);
    // The list fills in the order of the snapshot, so the first record sent is kept and the last
    // fifty are the ones left out.
    EXPECT_EQ(lobby->GetServers().begin()->first, u"s1000");
    EXPECT_EQ(lobby->GetListView(0)->GetChildren().size(), CMLobbyScreen::kMaxServers);
    // Builds the notice for a given number of servers left out; the limit in it stays the same.
    auto told = [this](uint32_t count)
    {
        return ReplaceAll(ReplaceAll(Text(u"OGL021"), u"%1", UnsignedToText(CMLobbyScreen::kMaxServers)), u"%2",
                          UnsignedToText(count));
    };
    EXPECT_EQ(LastChat(), told(50));

    // Kept to check further down that the new record went into the same entry object and did not
    // replace it.
    const CMLobbyServerEntry* first = &ServerEntry(u"s1000");
    for (uint32_t i = 0; i < 7; ++i)
        lobby->HandleMessage(u"ADD SERVER\n" + Server(u"new" + UnsignedToText(i), u"New", u"0", u"WORLD", u"false",
                                                      u"0", u"3000"));
    // The list is full, but s1000 is on it already, so this record needs no free place and must be
    // taken.
    lobby->HandleMessage(u"ADD SERVER\n" + Server(u"s1000", u"Again", u"7", u"SWE", u"true", u"0", u"3000"));
    Frame();
    EXPECT_EQ(lobby->GetServers().size(), CMLobbyScreen::kMaxServers);
    EXPECT_EQ(lobby->GetServers().count(u"new0"), 0u);
    // The count starts again after each notice: 7, not 57, and the renewed s1000 is not counted.
    EXPECT_EQ(LastChat(), told(7));
    EXPECT_EQ(&ServerEntry(u"s1000"), first);
    EXPECT_EQ(lobby->GetListView(0)->GetChildren().size(), CMLobbyScreen::kMaxServers);
    EXPECT_EQ(Label(*first, CMLobbyServerEntry::kDisplay), u"Again");
    EXPECT_EQ(Label(*first, CMLobbyServerEntry::kType), u"");
    EXPECT_EQ(Label(*first, CMLobbyServerEntry::kNation), u"SWE");
    // The new record asks for a password and for SWE, so the entry that was open before must turn
    // to not joinable.
    EXPECT_FALSE(first->IsJoinable());
    // Told once: a quiet frame says nothing more.
    const size_t lines = Chat().size();
    Frame();
    EXPECT_EQ(Chat().size(), lines);
}

// A snapshot naming thousands of people holds no frame for their rows: the
// people are listed at once, and the frames make their rows a share at a
// time until every row stands in name order.
TEST_F(LobbyScreenTest, ASnapshotOfThousandsOfPeopleFillsItsListOverFrames)
{
    const uint32_t people = 2000;
    std::u16string snapshot = u"g\n0\n" + UnsignedToText(people) + u"\n";
    // Counts down from 1999 to 0, so the people arrive in reverse name order and the list has to
    // sort them. P10002 is the one whose chat is off.
    for (uint32_t i = people; i-- > 0;)
        snapshot += u"P" + UnsignedToText(10000 + i) + u"\nFIN\n1\n" + (i == 2 ? u"false" : u"true") + u"\n";
    snapshot += u"1\nP10001\nNOR\n7\nlobby\n";
    // Must be set before Enter, so that P10000 is the player himself and gets the colour of his
    // own row.
    login.name = u"P10000";
    lobby->Enter(snapshot);
    EXPECT_EQ(lobby->GetChatters().size(), people);
    EXPECT_EQ(lobby->GetChatPanel()->GetCompletionNames().count(u"P10999"), 1u);
    // Enter lists the people and their completion names at once but must leave rows over for later
    // frames.
    EXPECT_LT(lobby->GetChatterRows().size(), people);
    lobby->LayoutChangedLists();
    EXPECT_GT(lobby->GetChatterRows().size(), 0u);
    // One layout makes at least one row, so the list goes forward, and no more than the share of a
    // frame.
    EXPECT_LE(lobby->GetChatterRows().size(), CMLobbyScreen::kChatterRowsPerFrame);
    // One of them leaves before his row is made, one changes his chat flag.
    lobby->HandleMessage(u"REMOVE CHATTER\nP11999\noffline");
    // Whether or not the row exists yet, the marker must end up hidden, which is checked at the
    // end.
    lobby->HandleMessage(u"CHAT ON\nP10002");
    LayOutAll();
    ASSERT_EQ(lobby->GetChatterRows().size(), people - 1);
    EXPECT_EQ(lobby->GetListView(2)->GetChildren().size(), people - 1);
    EXPECT_EQ(lobby->GetScrollBar(2)->GetItemCount(), people - 1);
    EXPECT_EQ(lobby->GetTab(2)->GetCaption()->GetText(), Text(u"OGL020") + u" (1999)");
    // P11999, the last in order, has left, so the remaining names run without a gap from P10000 to
    // P11998. The index therefore gives both the name and the place: P10003 stands at 3 * 24 = 72.
    uint32_t i = 0;
    for (const auto& [name, row] : lobby->GetChatterRows())
    {
        EXPECT_EQ(name, u"P" + UnsignedToText(10000 + i));
        EXPECT_EQ(row->GetY(), 24.0f * static_cast<float>(i));
        EXPECT_EQ(row->GetLabel(CMLobbyChatterRow::kName)->GetText(), name);
        ++i;
    }
    EXPECT_EQ(lobby->GetChatterRows().at(u"P10000")->GetLabel(CMLobbyChatterRow::kName)->GetColour() &
                  0xFFFFFFu,
              0xCCFFFFu);
    EXPECT_EQ(lobby->GetChatterRows().at(u"P10001")->GetLabel(CMLobbyChatterRow::kName)->GetColour() &
                  0xFFFFFFu,
              0x93F67Cu);
    // Neither the player nor a friend, so this is the ordinary colour of a name.
    EXPECT_EQ(lobby->GetChatterRows().at(u"P10005")->GetLabel(CMLobbyChatterRow::kName)->GetColour() &
                  0xFFFFFFu,
              0xFFFF77u);
    EXPECT_FALSE(lobby->GetChatterRows().at(u"P10002")->GetChatOffMarker()->IsVisible());
}

// A name longer than the lobby lists is left out as a room leaves it out,
// and the chat says so once for each message; one of 64 units is listed.
TEST_F(LobbyScreenTest, ANameTooLongIsLeftOutWithAWord)
{
    const std::u16string longest(64, u'L');
    const std::u16string tooLong(65, u'L');
    const std::u16string word = ReplaceAll(Text(u"CHAT043"), u"%1", u"64");
    // Two names are too long, of 65 and 66 units, and they share one notice. The third has exactly
    // 64 and is listed.
    lobby->Enter(u"g\n0\n3\n" + tooLong + u"\nFIN\n1\ntrue\n" + tooLong + u"x\nFIN\n1\ntrue\n" + longest +
                 u"\nFIN\n1\ntrue\n0\n");
    EXPECT_EQ(lobby->GetChatters().size(), 1u);
    EXPECT_EQ(lobby->GetChatters().count(longest), 1u);
    const std::vector<std::u16string> entered = Chat();
    // The notice and then the greeting: the notice about left-out names comes first.
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_EQ(entered[0], word);
    const struct
    {
        std::u16string message;
        bool listed;
    } cases[] = {
        {u"ADD CHATTER\n" + tooLong + u"\nFIN\n1\ntrue", false},
        {u"ADD SERVER\n" + Server(tooLong, u"Far", u"0", u"WORLD", u"false", u"0", u"3000"), false},
        {u"ADD FRIEND RESULT\n" + tooLong + u"\ntrue\nFIN\n1\nlobby", false},
        {u"ADD CHATTER\nBob\nFIN\n1\ntrue", true},
    };
    for (const auto& c : cases)
    {
        const size_t lines = Chat().size();
        lobby->HandleMessage(c.message);
        // One line in either case: the notice for a name left out, or the news of Bob's arrival.
        EXPECT_EQ(Chat().size(), lines + 1) << WideToUtf8(c.message.substr(0, 20));
        // Checks both ways at once: a refused name must give the notice, and an accepted one must
        // give some other line.
        EXPECT_EQ(LastChat() == word, !c.listed) << WideToUtf8(c.message.substr(0, 20));
    }
    EXPECT_EQ(lobby->GetChatters().size(), 2u);
    EXPECT_TRUE(lobby->GetServers().empty());
    EXPECT_EQ(lobby->GetFriendCount(), 0u);
}

// A name that would look like another (a blank at its end, a no-break
// space, a zero-width or direction character) is left out of the people and
// the friends as a name too long is, with a word of its own said once for
// each message; the names it would look like stay listed.
TEST_F(LobbyScreenTest, ANameThatWouldLookLikeAnotherIsLeftOutWithAWord)
{
    const std::u16string word = Text(u"CHAT043A");
    // If the table handed back the key itself, the comparisons below would pass without a real
    // text in it.
    ASSERT_NE(word, u"CHAT043A");
    // Of the three people just the plain Bob is listed, and the friend ends in a zero-width space.
    // Three names are left out of two lists, yet the message gives one notice, followed by the
    // greeting.
    lobby->Enter(u"g\n0\n3\nBob \nFIN\n1\ntrue\nBob\u00A0\nFIN\n1\ntrue\nBob\nFIN\n1\ntrue\n"
                 u"1\nAnn\u200B\nFIN\n1\nlobby\n");
    EXPECT_EQ(lobby->GetChatters().size(), 1u);
    EXPECT_EQ(lobby->GetChatters().count(u"Bob"), 1u);
    EXPECT_EQ(lobby->GetFriendCount(), 0u);
    const std::vector<std::u16string> entered = Chat();
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_EQ(entered[0], word);
    const struct
    {
        // Refused are a blank in front, a zero-width joiner inside, a right-to-left override and a
        // word joiner. The last case shows what must stay allowed: an accented letter, a blank
        // inside the name, an Arabic letter and an emoji.
        std::u16string message;
        bool listed;
    } cases[] = {
        {u"ADD CHATTER\n Bob\nFIN\n1\ntrue", false},
        {u"ADD CHATTER\nBo\u200Db\nFIN\n1\ntrue", false},
        {u"ADD CHATTER\n\u202Eeve\nFIN\n1\ntrue", false},
        {u"ADD FRIEND RESULT\nAnn\u2060\ntrue\nFIN\n1\nlobby", false},
        {u"ADD CHATTER\nB\u00F6b \u0645\U0001F600\nFIN\n1\ntrue", true},
    };
    for (const auto& c : cases)
    {
        const size_t lines = Chat().size();
        lobby->HandleMessage(c.message);
        EXPECT_EQ(Chat().size(), lines + 1) << WideToUtf8(c.message.substr(0, 20));
        EXPECT_EQ(LastChat() == word, !c.listed) << WideToUtf8(c.message.substr(0, 20));
    }
    EXPECT_EQ(lobby->GetChatters().size(), 2u);
    EXPECT_EQ(lobby->GetFriendCount(), 0u);
}

TEST_F(LobbyScreenTest, EntriesKeepNoLongerTextsThanAListNeeds)
{
    const std::u16string huge(100000, u'x');
    const size_t most = CMLobbyScreen::kMaxTextLength;
    // Every text of a record is long: name, address, display, nation limit,
    // states, players and knock-out value.
    auto record = [&](const std::u16string& name, const std::u16string& address)
    {
        // Again the 15 lines of a server record. The type, password and ratings stay short so that
        // the record is refused for its name or address, or else accepted with its long texts cut.
        return name + u"\n" + address + u"\n7781\n" + huge + u"\n0\n" + huge + u"\nfalse\n0\n3000\n" + huge +
               u"\n" + huge + u"\n" + huge + u"\n" + huge + u"\n" + huge + u"\n" + huge + u"\n";
    };
    // Out of this snapshot s and Ann are kept; the server, the person and the friend with the huge
    // name are left out.
    lobby->Enter(u"g\n2\n" + record(huge, u"127.0.0.1") + record(u"s", u"127.0.0.1") + u"2\n" + huge +
                 u"\nFIN\n1\ntrue\nAnn\n" + huge + u"\n1500\ntrue\n1\n" + huge + u"\nFIN\n1\nlobby\n");
    // A name or an address too long refuses the entry; its other texts are cut.
    lobby->HandleMessage(u"ADD SERVER\n" + record(u"far", huge));
    lobby->HandleMessage(u"ADD SERVER\n" + record(huge + u"y", u"127.0.0.1"));
    ASSERT_EQ(lobby->GetServers().size(), 1u);
    // Updates go around the reading of a record, so they have to cut their texts as well.
    lobby->HandleMessage(u"UPDATE PLAYERS\ns\n" + huge);
    lobby->HandleMessage(u"UPDATE STATE\ns\n" + huge);
    const CMLobbyServerEntry& server = ServerEntry(u"s");
    EXPECT_EQ(server.GetText(CMLobbyServerEntry::kDisplay).size(), most);
    // A cell can join two cut texts with a slash or put one in brackets. Twice the limit plus two
    // covers both forms.
    for (uint32_t cell = 0; cell < CMLobbyServerEntry::kCellCount; ++cell)
        EXPECT_LE(server.GetText(CMLobbyServerEntry::Cell(cell)).size(), 2 * most + 2) << cell;
    // The nation limit is a long run of x, which is not the player's nation.
    EXPECT_FALSE(server.IsJoinable());

    LayOutAll();
    lobby->HandleMessage(u"ADD CHATTER\n" + huge + u"z\nFIN\n1\ntrue");
    lobby->HandleMessage(u"ADD CHATTER\nBob\n" + huge + u"\n1500\ntrue");
    ASSERT_EQ(lobby->GetChatters().size(), 2u);
    for (const char16_t* name : {u"Ann", u"Bob"})
    {
        // A long nation is cut and the person kept, whereas a long name refuses him. The rating
        // after it is still read from its own line.
        EXPECT_EQ(lobby->GetChatters().at(name)->GetNation().size(), most);
        EXPECT_EQ(lobby->GetChatterRows().at(name)->GetLabel(CMLobbyChatterRow::kRating)->GetText(), u"1500");
    }
    // A name that was refused must not turn up in the chat's name completion either.
    EXPECT_EQ(lobby->GetChatPanel()->GetCompletionNames().count(huge), 0u);
    EXPECT_EQ(LastChat(), u"Bob has come to the lobby.");
    // A rating is a number of four digits at most: a longer text leaves the
    // person out.
    lobby->HandleMessage(u"ADD CHATTER\nCy\nFIN\n" + huge + u"\ntrue");
    EXPECT_EQ(lobby->GetChatters().count(u"Cy"), 0u);

    lobby->HandleMessage(u"ADD FRIEND RESULT\n" + huge + u"\ntrue\nFIN\n1\nlobby");
    lobby->HandleMessage(u"ADD FRIEND RESULT\nCid\ntrue\n" + huge + u"\n1200\nlobby");
    ASSERT_EQ(lobby->GetFriendCount(), 1u);
    const CMLobbyListEntry& cid = *lobby->GetFriends().at(u"Cid")->GetEntry();
    EXPECT_EQ(cid.GetLabel(CMLobbyListEntry::kRating)->GetText(), u"1200");
    lobby->HandleMessage(u"UPDATE FRIEND ELO\nCid\n" + huge);
    // An update that is not a rating leaves the old value standing instead of clearing it.
    EXPECT_EQ(cid.GetLabel(CMLobbyListEntry::kRating)->GetText(), u"1200");

    // A cut never parts the two halves of a pair.
    lobby->HandleMessage(u"ADD SERVER\n" + Server(u"t", std::u16string(most - 1, u'a') + u"\U0001F3BF and on", u"0",
                                                   u"WORLD", u"false", u"0", u"3000"));
    // The emoji takes two units, and the limit falls between them. Cutting there would leave half
    // a character, so the text ends one unit short of the limit.
    EXPECT_EQ(ServerEntry(u"t").GetText(CMLobbyServerEntry::kDisplay), std::u16string(most - 1, u'a'));
}

// Every number of the lobby's messages has the form and bound of a room
// snapshot's: an entry with a rating, port or type no entry can have (or a
// flag that is neither true nor false) is left out, the chat says so once a
// message and counts the rest, and the rest of the lobby stays as it was.
TEST_F(LobbyScreenTest, EntriesWithNumbersNoRatingCanHaveAreLeftOutWithAWord)
{
    // Builds the notice for a bad number from the entry's name, the field and the text as it was
    // sent.
    const auto said = [this](const std::u16string& who, const std::u16string& what, const std::u16string& text)
    {
        return ReplaceAll(ReplaceAll(ReplaceAll(Text(u"CHAT045"), u"%1", who), u"%2", what), u"%3", text);
    };
    // People rated nan, inf, -0, 1e30 and a 24-digit number; a friend
    // rated nan; a server whose minimum is -1: only Ann, Hal and "s" are
    // listed. The first is told, the six others counted.
    std::u16string people;
    // Five forms that a lenient number parser might take, and Ann, whose plain 1500 is good.
    for (const char16_t* person : {u"Bob\nUSA\nnan", u"Cy\nUSA\ninf", u"Di\nUSA\n-0", u"Ed\nUSA\n1e30",
                                   u"Flo\nUSA\n123456789012345678901234", u"Ann\nFIN\n1500"})
        people += std::u16string(person) + u"\ntrue\n";
    lobby->Enter(u"g\n2\n" + Server(u"bad", u"Bad", u"0", u"WORLD", u"false", u"-1", u"3000") +
                 Server(u"s", u"S", u"0", u"WORLD", u"false", u"0", u"3000") + u"6\n" + people +
                 u"2\nGus\nSWE\nnan\nlobby\nHal\nSWE\n1200\nlobby\n");
    LayOutAll();
    EXPECT_EQ(lobby->GetServers().size(), 1u);
    EXPECT_EQ(lobby->GetServers().count(u"s"), 1u);
    ASSERT_EQ(lobby->GetChatters().size(), 1u);
    EXPECT_EQ(lobby->GetChatters().count(u"Ann"), 1u);
    EXPECT_EQ(lobby->GetChatterRows().size(), 1u);
    ASSERT_EQ(lobby->GetFriendCount(), 1u);
    EXPECT_EQ(lobby->GetFriendName(0), u"Hal");
    const std::vector<std::u16string> entered = Chat();
    // The chat holds the first fault in full, the number of the others, and then the greeting.
    // Servers are read first, so the bad server is the one named, and the five people and Gus make
    // the 6.
    ASSERT_EQ(entered.size(), 3u);
    EXPECT_EQ(entered[0], said(u"bad", u"minimum rating", u"-1"));
    EXPECT_EQ(entered[1], ReplaceAll(Text(u"CHAT047"), u"%1", u"6"));
    EXPECT_EQ(entered[2], ReplaceAll(Text(u"OGL017"), u"%1", u"g"));

    // Each message: what it would have listed or changed is not, with a
    // word; the lobby's lists stay as they were.
    const struct
    {
        // Ratings are plain decimal digits from 0 to 9999: signs, hex, fractions and exponents are
        // refused, and so is 10000. A port of 70000 does not fit into 16 bits. The bad record for
        // s must leave the listed s untouched.
        std::u16string message;
        std::u16string word;
    } cases[] = {
        {u"ADD CHATTER\nIvy\nNOR\ninf\ntrue", said(u"Ivy", u"rating", u"inf")},
        {u"ADD CHATTER\nIvy\nNOR\n10000\ntrue", said(u"Ivy", u"rating", u"10000")},
        {u"ADD CHATTER\nIvy\nNOR\n1500\nmaybe", ReplaceAll(Text(u"CHAT046"), u"%1", u"Ivy")},
        {u"UPDATE FRIEND ELO\nHal\n-5", said(u"Hal", u"rating", u"-5")},
        {u"UPDATE FRIEND ELO\nHal\n0x10", said(u"Hal", u"rating", u"0x10")},
        {u"ADD FRIEND RESULT\nJo\ntrue\nNOR\n1.5\nlobby", said(u"Jo", u"rating", u"1.5")},
        {u"ADD SERVER\n" + Server(u"bad", u"Bad", u"0", u"WORLD", u"false", u"-1", u"3000"),
         said(u"bad", u"minimum rating", u"-1")},
        {u"ADD SERVER\n" + Server(u"bad", u"Bad", u"0", u"WORLD", u"false", u"0", u"1e4"),
         said(u"bad", u"maximum rating", u"1e4")},
        {u"ADD SERVER\n" + Server(u"s", u"Again", u"0x1", u"WORLD", u"false", u"0", u"3000"),
         said(u"s", u"type", u"0x1")},
        {u"ADD SERVER\nbad\n127.0.0.1\n70000\nBad\n0\nWORLD\nfalse\n0\n3000\nrun\n3\nq\n2\n40\n0\n",
         said(u"bad", u"port", u"70000")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.message.substr(0, 30)));
        const size_t lines = Chat().size();
        // A bad message is answered in the chat; an exception here would end the visit over a
        // single entry.
        EXPECT_NO_THROW(lobby->HandleMessage(c.message));
        LayOutAll();
        EXPECT_EQ(Chat().size(), lines + 1);
        EXPECT_EQ(LastChat(), c.word);
        EXPECT_EQ(lobby->GetServers().size(), 1u);
        // Shows that the record named Again was refused as a whole; none of its good fields
        // reached the entry already listed.
        EXPECT_EQ(Label(ServerEntry(u"s"), CMLobbyServerEntry::kDisplay), u"S");
        EXPECT_EQ(lobby->GetChatters().size(), 1u);
        EXPECT_EQ(lobby->GetFriendCount(), 1u);
        EXPECT_EQ(lobby->GetFriends().at(u"Hal")->GetEntry()->GetLabel(CMLobbyListEntry::kRating)->GetText(),
                  u"1200");
    }
    // The lobby goes on: good entries come and chat shows.
    lobby->HandleMessage(u"ADD CHATTER\nIvy\nNOR\n0\ntrue");
    // 9999 and the 0 of Ivy above are the two ends of the range and must both be accepted. Ivy was
    // refused three times before, and that must not count against her now.
    lobby->HandleMessage(u"UPDATE FRIEND ELO\nHal\n9999");
    lobby->HandleMessage(u"SAY PUBLIC\nIvy\nhello");
    LayOutAll();
    EXPECT_EQ(lobby->GetChatters().size(), 2u);
    EXPECT_EQ(lobby->GetFriends().at(u"Hal")->GetEntry()->GetLabel(CMLobbyListEntry::kRating)->GetText(),
              u"9999");
    EXPECT_EQ(LastChat(), u"<Ivy>hello");
}

} // namespace
