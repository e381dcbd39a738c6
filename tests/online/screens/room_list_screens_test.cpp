/*
 * Runs the online room's player lists and cup standings, individual and team, in the front-end
 * test fixture and checks rows, colours, buttons, messages and pictures. Typically a test fills a
 * cup, has Make() put a screen on the root, passes the cup to Show() and lets Frame() bring the
 * list up to date before reading it. One chat panel is shared and moves to whichever screen was
 * made last, and clicks that send something are read back from the recording connection. Some
 * effects are checked straight after a click or a Show(), with no frame in between, so those have
 * to happen at once.
 */
#include "online/screens/cup_standings_screen.h"
#include "online/screens/online_players_screen.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/file_system.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "gui/buttons.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "online/chat_panel.h"
#include "online/message_connection.h"
#include "online/rooms/online_cup.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/online/lobby_doubles.h"
#include "tests/support/reference_image.h"

namespace
{

using onlinetest::RecordingConnection;

// Owns what the screens only borrow: the connection goes to them as a raw pointer, so it has to
// outlive them. The screens stay in m_owned until TearDown(), even when a test has already taken
// one off the root.
class RoomListScreensTest : public fetest::ScreenFixture
{
protected:
    explicit RoomListScreensTest(uint32_t width = 1280, uint32_t height = 960) : ScreenFixture(width, height) {}
    void SetUp() override
    {
        fetest::ScreenFixture::SetUp();
        // A skip in the base SetUp() returns only from that function, so it has to be asked for
        // again here before the window manager is used. GoogleTest still runs TearDown() after a
        // skip, which then meets an empty list, an empty chat pointer and a null connection.
        if (IsSkipped())
            return;
        m_connection = std::make_unique<RecordingConnection>(*WindowManager()->GetNetwork());
        m_chat.Reset(new CMChatPanel(WindowManager()));
    }
    void TearDown() override
    {
        // Screens leave the root first and drop their references next; the chat panel and the
        // connection follow, and the base class goes last. Resetting the connection earlier would
        // leave living screens with a dangling pointer.
        for (const CMCountedPtr<CMUiElement>& screen : m_owned)
            screen->RemoveFromParent();
        m_owned.clear();
        m_chat.Reset();
        m_connection.reset();
        fetest::ScreenFixture::TearDown();
    }
    // A screen of the fixture's own, on the root with the chat panel in it.
    template <typename Screen>
    Screen& Make()
    {
        Screen* screen = new Screen(WindowManager());
        // The counted pointer takes hold of the new screen before anything else touches it, so a
        // later RemoveFromParent() does not end its life while the test still uses the returned
        // reference.
        m_owned.emplace_back(screen);
        screen->SetConnection(m_connection.get());
        screen->SetChatPanel(m_chat.Get());
        m_screen->root->AddChild(screen);
        // The panel may still hang in the screen made before, as in the picture test that makes
        // two, so it is detached before it gets its new parent.
        m_chat->RemoveFromParent();
        screen->AddChild(m_chat.Get());
        return *screen;
    }
    const std::u16string& Text(const char16_t* key) { return WindowManager()->GetLanguageTable()->GetText(key); }
    // Null both for an empty chat and for a last entry of another line type, so a caller has to
    // check the result before using it.
    CMChatTextLine* LastChatLine() const
    {
        const auto& lines = m_chat->GetLines();
        return lines.empty() ? nullptr : dynamic_cast<CMChatTextLine*>(lines.back().Get());
    }
    // Ann is the local player, Bob a friend, Cid has left, Dan's chat is off.
    template <typename Cup>
    void AddPlayers(Cup& cup)
    {
        // A template because the two cup types are used alike here without sharing a parameter
        // type. Nine is the second number in the players title; the first comes from those
        // present, so four players with one gone give "3/9".
        cup.SetCupName(u"Winter Cup");
        cup.SetRoomPlayerCount(9);
        cup.AddPlayer(u"Ann", u"NOR", u"1500")->GetPlayer()->SetLocal(true);
        cup.AddPlayer(u"Bob", u"NOR", u"1700")->GetPlayer()->SetFriend(true);
        cup.AddPlayer(u"Cid", u"AUT", u"1500")->GetPlayer()->SetPresent(false);
        CMOnlinePlayer& dan = *cup.AddPlayer(u"Dan", u"NOR", u"1500")->GetPlayer();
        dan.SetChatOn(false);
        dan.SetReady(true);
    }

    std::unique_ptr<RecordingConnection> m_connection;
    CMCountedPtr<CMChatPanel> m_chat;
    std::vector<CMCountedPtr<CMUiElement>> m_owned;
};

// Covers the order of the rows, their colours and status, and then a refresh that has to reuse
// existing rows. The order is by name: Bob's 1700 does not lift him above Ann, nor does AUT bring
// Cid to the front.
TEST_F(RoomListScreensTest, PlayersScreenListsEveryoneAndKeepsRows)
{
    CMOnlineIndividualCup cup;
    AddPlayers(cup);
    CMOnlineIndividualPlayersScreen& screen = Make<CMOnlineIndividualPlayersScreen>();
    screen.Show(&cup);
    Frame();
    // Cid has left: the title counts the three in the room.
    EXPECT_EQ(screen.GetTitle()->GetText(), u"Winter Cup - " + Text(u"OWCPTIT") + u" 3/9");
    const auto& rows = screen.GetRows();
    ASSERT_EQ(rows.size(), 4u);
    struct Case
    {
        const char16_t* name;
        float y;
        uint32_t colour;
        const char16_t* status;
        bool dot;
    };
    // Rows are 25 units high. The local player and a friend have colours of their own, the other
    // two share one, and Cid's absence shows in the status and not in the colour.
    const Case cases[] = {
        {u"Ann", 0.0f, 0xCCFFFFu, u"OGHOLD", false},
        {u"Bob", 25.0f, 0x93F67Cu, u"OGHOLD", false},
        {u"Cid", 50.0f, 0xFFFF77u, u"OGLEFT", false},
        {u"Dan", 75.0f, 0xFFFF77u, u"OGREADY", true},
    };
    for (const Case& c : cases)
    {
        const CMOnlineRoomPlayerRow& row = *rows.at(c.name);
        EXPECT_EQ(row.GetY(), c.y) << WideToUtf8(c.name);
        EXPECT_EQ(row.GetLabel(CMOnlineRoomPlayerRow::kName)->GetColour(), c.colour) << WideToUtf8(c.name);
        EXPECT_EQ(row.GetLabel(CMOnlineRoomPlayerRow::kStatus)->GetText(), Text(c.status))
            << WideToUtf8(c.name);
        EXPECT_EQ(row.GetChatOffMarker()->IsVisible(), c.dot) << WideToUtf8(c.name);
        // Every second row is highlighted, here Bob at 25 and Dan at 75.
        EXPECT_EQ(row.IsHighlighted(), c.y == 25.0f || c.y == 75.0f) << WideToUtf8(c.name);
    }
    // A new name before Bob's: Bob keeps his row, one place further down.
    const CMOnlineRoomPlayerRow* bob = rows.at(u"Bob").Get();
    cup.AddPlayer(u"Aba", u"SWE", u"900");
    // Two marks before one frame must still give a single new row; a doubled refresh that added
    // rows again would show in the child count of five below.
    screen.MarkForRefresh();
    screen.MarkForRefresh();
    Frame();
    EXPECT_EQ(rows.at(u"Bob").Get(), bob);
    EXPECT_EQ(bob->GetY(), 50.0f);
    // The highlight belongs to the position and not to the row object: Aba takes 0 and Ann 25, so
    // Bob's row at 50 has to lose the highlight it had at 25.
    EXPECT_FALSE(bob->IsHighlighted());
    EXPECT_EQ(screen.GetListView()->GetChildren().size(), 5u);
}

// Tests the comparison alone, without making a screen.
TEST_F(RoomListScreensTest, TeamPlayersByNationRatingAndName)
{
    CMOnlineTeamCup cup;
    AddPlayers(cup);
    // Borrowed pointers; the cup keeps the players alive while they are sorted.
    std::vector<CMOnlinePlayer*> players;
    for (const auto& slot : cup.GetPlayers())
        players.push_back(slot.second->GetPlayer().Get());
    // std::sort does not keep the order of equal elements, so the comparison itself has to
    // separate Ann and Dan, who agree in nation and rating. It must also be a strict ordering,
    // answering false for a player compared with himself.
    std::sort(players.begin(), players.end(), &CMOnlineTeamPlayersScreen::ComparePlayers);
    std::vector<std::u16string> names;
    for (const CMOnlinePlayer* player : players)
        names.push_back(player->GetName());
    // AUT first; among NOR Bob's 1700 first, then Ann and Dan (1500) by name.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Cid", u"Bob", u"Ann", u"Dan"}));
}

// Follows the two buttons through READY, HOLD and a new showing. The buttons swap on the click
// itself: no reply is fed in and no frame runs between the click and the checks.
TEST_F(RoomListScreensTest, ReadyAndHoldCarryTheStepNumber)
{
    CMOnlineIndividualCup cup;
    AddPlayers(cup);
    CMOnlineIndividualPlayersScreen& screen = Make<CMOnlineIndividualPlayersScreen>();
    // The step number is the second line of both messages, so 7 here gives "READY\n7\n" and later
    // "HOLD\n7\n".
    screen.SetStepNumber(7);
    screen.Show(&cup);
    Frame();
    screen.GetReadyButton()->FireEventNow(CMUiEvent::kClick);
    ASSERT_EQ(m_connection->sent.size(), 1u);
    EXPECT_EQ(m_connection->sent[0], u"READY\n7\n");
    EXPECT_FALSE(screen.GetReadyButton()->IsVisible());
    EXPECT_TRUE(screen.GetHoldButton()->IsVisible());
    screen.GetHoldButton()->FireEventNow(CMUiEvent::kClick);
    ASSERT_EQ(m_connection->sent.size(), 2u);
    EXPECT_EQ(m_connection->sent[1], u"HOLD\n7\n");
    EXPECT_TRUE(screen.GetReadyButton()->IsVisible());
    // Leaves HOLD on display, so that the next Show() has a state to reset.
    screen.GetReadyButton()->FireEventNow(CMUiEvent::kClick);
    // A new showing offers READY again.
    screen.Show(&cup);
    EXPECT_TRUE(screen.GetReadyButton()->IsVisible());
    EXPECT_FALSE(screen.GetHoldButton()->IsVisible());
}

// Runs the countdown past its end in frames of chosen length; the cup can stay empty, as only the
// label is read.
TEST_F(RoomListScreensTest, CountdownEndsAtZero)
{
    CMOnlineIndividualCup cup;
    CMOnlineIndividualPlayersScreen& screen = Make<CMOnlineIndividualPlayersScreen>();
    screen.SetCountdown(5000);
    screen.ShowCountdown(true);
    screen.Show(&cup);
    struct Step
    {
        uint32_t advance;
        const char16_t* text;
    };
    // 3,000 ms gone: 2,000 left; 5,000 gone: nothing left; 5,001: over.
    for (const Step& step : {Step{3000, u"(2)"}, Step{2000, u"(0)"}, Step{1, u"(0)"}, Step{60000, u"(0)"}})
    {
        // The advances add up to 3,000, 5,000, 5,001 and 65,001 ms against a countdown of 5,000.
        // The last two steps check that the label stays at "(0)" and does not count on below zero.
        Frame(step.advance);
        EXPECT_EQ(screen.GetCountdownLabel()->GetText(), step.text);
    }
    // Running out does not hide the label; that takes ShowCountdown(false).
    EXPECT_TRUE(screen.GetCountdownLabel()->IsVisible());
    screen.ShowCountdown(false);
    EXPECT_FALSE(screen.GetCountdownLabel()->IsVisible());
}

// Checks order, place texts and points of the standings, and then which button and countdown
// colour go with each value of Show()'s second argument.
TEST_F(RoomListScreensTest, IndividualCupStandingsShowTiedPlacesOnce)
{
    CMOnlineIndividualCup cup;
    AddPlayers(cup);
    cup.AddHill(u"Lindvika-HS104-NOR", u"Lindvika-HS104-NOR", u"");
    // Two entries in the hill order make the "/2" of the title; no competition has been started,
    // hence "0/2".
    cup.AddHillOrder(0, false);
    cup.AddHillOrder(0, false);
    struct Standing
    {
        const char16_t* name;
        int32_t place;
        int32_t wins;
        const char16_t* placeText;
        const char16_t* points;
    };
    // Listed in the order the screen must show, which is not the order in which AddPlayers() adds
    // them. Ann and Dan share place 2, so Dan's place text is empty, and Cid follows as 4 because
    // two players stand on 2.
    const Standing standings[] = {
        {u"Bob", 1, 1, u"1.", u"100"}, {u"Ann", 2, 0, u"2.", u"80"}, {u"Dan", 2, 0, u"", u"80"},
        {u"Cid", 4, 0, u"4.", u"60"}};
    for (const Standing& s : standings)
    {
        CMOnlineIndividualPlayerSlot& slot = *cup.FindPlayer(s.name);
        // Only slots with this flag get a row: Eve is added below without it, and the row count
        // stays at four.
        slot.SetInCup(true);
        slot.SetPlace(s.place);
        slot.SetWins(s.wins);
        // The expected label text doubles as the input, so the points set and the points checked
        // cannot drift apart.
        slot.SetCupPoints(TextToInteger(s.points));
    }
    cup.AddPlayer(u"Eve", u"SWE", u"1000"); // never took part
    CMOnlineIndividualCupStandingsScreen& screen = Make<CMOnlineIndividualCupStandingsScreen>();
    screen.Show(&cup, false);
    Frame();
    EXPECT_EQ(screen.GetTitle()->GetText(),
              u"Winter Cup - " + ReplaceAll(Text(u"OWCSTIT1"), u"%1", u"0/2"));
    ASSERT_EQ(screen.GetRows().size(), 4u);
    float y = 0.0f;
    for (const Standing& s : standings)
    {
        const CMOnlineIndividualCupStandingsRow& row = *screen.GetRows().at(s.name);
        EXPECT_EQ(row.GetY(), y) << WideToUtf8(s.name);
        EXPECT_EQ(row.GetLabel(CMOnlineIndividualCupStandingsRow::kPlace)->GetText(), s.placeText)
            << WideToUtf8(s.name);
        EXPECT_EQ(row.GetLabel(CMOnlineIndividualCupStandingsRow::kPoints)->GetText(), s.points)
            << WideToUtf8(s.name);
        y += 25.0f;
    }
    // Not offered READY: the wait button stands in its place.
    EXPECT_TRUE(screen.GetWaitButton()->IsVisible());
    EXPECT_FALSE(screen.GetReadyButton()->IsVisible());
    EXPECT_EQ(screen.GetCountdownLabel()->GetColour(), 0xDEB702u);
    // Showing the same screen again is enough to swap the buttons and the countdown colour; no
    // frame is needed for it.
    screen.Show(&cup, true);
    EXPECT_FALSE(screen.GetWaitButton()->IsVisible());
    EXPECT_TRUE(screen.GetReadyButton()->IsVisible());
    EXPECT_EQ(screen.GetCountdownLabel()->GetColour(), 0xFFFF77u);
}

// Checks that a team's members take up lines of their own between their team and the next one.
TEST_F(RoomListScreensTest, TeamCupStandingsListMembersUnderTheirTeam)
{
    CMOnlineTeamCup cup;
    AddPlayers(cup);
    CMOnlineTeamStanding& norway = *cup.AddTeamStanding(u"NOR-1");
    norway.SetPlace(1);
    norway.SetMember(0, cup.GetPlayers().at(u"Ann"));
    norway.SetMember(1, cup.GetPlayers().at(u"Bob"));
    cup.AddTeamStanding(u"AUT-1")->SetPlace(2);
    CMOnlineTeamCupStandingsScreen& screen = Make<CMOnlineTeamCupStandingsScreen>();
    screen.Show(&cup, true);
    Frame();
    const CMOnlineTeamCupStandingsRow& team = *screen.GetRows().at(u"NOR-1");
    EXPECT_EQ(team.GetY(), 0.0f);
    EXPECT_EQ(team.GetLabel(CMOnlineTeamCupStandingsRow::kName)->GetColour(), 0xFFFFB2u);
    // The name is built from the standing's key: "NOR" picks the country text CC-NOR and the
    // number 1 becomes the Roman "I".
    EXPECT_EQ(team.GetLabel(CMOnlineTeamCupStandingsRow::kName)->GetText(), Text(u"CC-NOR") + u" I");
    EXPECT_EQ(team.GetMemberRow(0)->GetY(), 25.0f);
    EXPECT_EQ(team.GetMemberRow(0)->GetLabel(CMOnlineTeamCupStandingsMemberRow::kName)->GetColour(),
              0xCCFFFFu);
    EXPECT_EQ(team.GetMemberRow(1)->GetY(), 50.0f);
    // Bob is highlighted at 50, a position that is plain in the players list.
    EXPECT_TRUE(team.GetMemberRow(1)->IsHighlighted());
    // One team line and two member lines come before it, 3 x 25 = 75. AUT-1 has no members and
    // adds no empty lines, so the list has four children.
    EXPECT_EQ(screen.GetRows().at(u"AUT-1")->GetY(), 75.0f);
    EXPECT_EQ(screen.GetListView()->GetChildren().size(), 4u);
}

// Takes the export button through a failure, a success, a click without effect and a new showing.
TEST_F(RoomListScreensTest, ExportOncePerShowingAndAFailedSaveIsALine)
{
    CMOnlineIndividualCup cup;
    AddPlayers(cup);
    cup.SetCupLabel(u"L");
    cup.FindPlayer(u"Ann")->SetInCup(true);
    CMOnlineIndividualCupStandingsScreen& screen = Make<CMOnlineIndividualCupStandingsScreen>();
    const std::u16string stats = GetDocumentsPath(u"Hovarin\\Stats", false);
    // Removing the folder makes the first export fail, and it also clears files of earlier runs,
    // which would otherwise push the numbering in the names checked below.
    if (IsDirectory(stats))
        DirRemoveTree(stats);
    screen.Show(&cup, true);
    Frame();
    // No Stats folder: a red line, and EXPORT stays usable.
    screen.GetExportButton()->FireEventNow(CMUiEvent::kClick);
    // The line pointer is used right after this, so a missing line has to stop the test here.
    ASSERT_NE(LastChatLine(), nullptr);
    EXPECT_EQ(LastChatLine()->GetLabel()->GetColour(), 0xFF0000u);
    // The emphasis marks an export that succeeded, so after a failure it must be absent.
    EXPECT_FALSE(screen.GetExportButton()->IsEmphasised());
    DirCreate(stats);
    screen.GetExportButton()->FireEventNow(CMUiEvent::kClick);
    EXPECT_EQ(LastChatLine()->GetLabel()->GetColour(), 0x00FF00u);
    EXPECT_TRUE(screen.GetExportButton()->IsEmphasised());
    // The file name joins cup name, label and title text. The title gets the bare number "0" here,
    // without the slash and total seen on the screen.
    const std::u16string name = u"Winter Cup L " + ReplaceAll(Text(u"OWCSTIT1"), u"%1", u"0");
    EXPECT_TRUE(FileExists(stats + u"\\" + EncodeFileName(name) + u".txt"));
    // A second click does nothing until the next showing.
    const size_t lines = m_chat->GetLines().size();
    // Neither a success nor an error line may appear, so an unchanged line count shows that the
    // click was ignored.
    screen.GetExportButton()->FireEventNow(CMUiEvent::kClick);
    EXPECT_EQ(m_chat->GetLines().size(), lines);
    screen.Show(&cup, true);
    screen.GetExportButton()->FireEventNow(CMUiEvent::kClick);
    // The new showing allows another export; the first file is kept and the second gets "[2]"
    // before its extension.
    EXPECT_TRUE(FileExists(stats + u"\\" + EncodeFileName(name) + u"[2].txt"));
}

// Pictures of the screens as a scripted cup leaves them.
TEST_F(RoomListScreensTest, PicturesOfPlayersAndCupStandings)
{
    CMOnlineTeamCup teamCup;
    AddPlayers(teamCup);
    CMOnlineTeamPlayersScreen& players = Make<CMOnlineTeamPlayersScreen>();
    players.SetCountdown(65432);
    players.ShowCountdown(true);
    players.Show(&teamCup);
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/online/references", "room-team-players",
                                                m_screen->Draw(0xFF000000u), 1280, 960, 4));
    // Takes the first screen off the root so that it cannot show up in the second picture. m_owned
    // still holds it.
    players.RemoveFromParent();

    CMOnlineIndividualCup cup;
    AddPlayers(cup);
    cup.AddHill(u"Lindvika-HS104-NOR", u"Lindvika-HS104-NOR", u"");
    cup.AddHillOrder(0, false);
    int32_t place = 1;
    // The points come out as 100, 80 and 60 for places 1 to 3. Cid is not marked as being in the
    // cup, so he has no standing of his own.
    for (const char16_t* name : {u"Bob", u"Ann", u"Dan"})
    {
        CMOnlineIndividualPlayerSlot& slot = *cup.FindPlayer(name);
        slot.SetInCup(true);
        slot.SetPlace(place);
        slot.SetWins(place == 1 ? 1 : 0);
        slot.SetCompetitions(1);
        slot.SetCupPoints(100 - 20 * (place - 1));
        ++place;
    }
    CMOnlineIndividualCupStandingsScreen& standings = Make<CMOnlineIndividualCupStandingsScreen>();
    standings.SetCountdown(9000);
    standings.ShowCountdown(true);
    standings.Show(&cup, false);
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/online/references", "room-individual-cup-standings",
                                                m_screen->Draw(0xFF000000u), 1280, 960, 4));
}

// The team cup standings on a wide screen: team rows with their members.
class RoomListWideScreen : public RoomListScreensTest
{
protected:
    // The size given here has to agree with the width and height passed to the picture comparison
    // below.
    RoomListWideScreen() : RoomListScreensTest(1920, 1080) {}
};

TEST_F(RoomListWideScreen, PictureOfTeamCupStandings)
{
    CMOnlineTeamCup cup;
    AddPlayers(cup);
    // Gives Austria a second player beside Cid, who has left, so the picture also holds a member
    // who is no longer in the room.
    cup.AddPlayer(u"Eva", u"AUT", u"1600");
    cup.AddHill(u"Lindvika-HS104-NOR", u"Lindvika-HS104-NOR", u"");
    cup.AddHillOrder(0);
    cup.AddHillOrder(0);
    CMOnlineTeamStanding& norway = *cup.AddTeamStanding(u"NOR-1");
    norway.SetPlace(1);
    norway.SetWins(1);
    norway.SetCompetitions(1);
    norway.SetCupPoints(100);
    // The index decides a member's line within the team, so Bob comes before Ann here although
    // AddPlayers() adds Ann first.
    norway.SetMember(0, cup.GetPlayers().at(u"Bob"));
    norway.SetMember(1, cup.GetPlayers().at(u"Ann"));
    norway.SetMember(2, cup.GetPlayers().at(u"Dan"));
    CMOnlineTeamStanding& austria = *cup.AddTeamStanding(u"AUT-1");
    austria.SetPlace(2);
    austria.SetSecondPlaces(1);
    austria.SetCompetitions(1);
    austria.SetCupPoints(80);
    austria.SetMember(0, cup.GetPlayers().at(u"Eva"));
    austria.SetMember(1, cup.GetPlayers().at(u"Cid"));
    CMOnlineTeamCupStandingsScreen& standings = Make<CMOnlineTeamCupStandingsScreen>();
    standings.SetCountdown(9000);
    standings.ShowCountdown(true);
    standings.Show(&cup, true);
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/online/references", "room-team-cup-standings-1920",
                                                m_screen->Draw(0xFF000000u), 1920, 1080, 4));
}

} // namespace
