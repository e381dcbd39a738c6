/*
 * Tests the standings shown during and after a qualification, in an individual and in a team cup.
 * A fixture builds a cup and a running competition, writes results straight into the round-0
 * entries, then shows the screen and draws a frame so that its rows are rebuilt. The tests read
 * places, colours, status texts and buttons from those rows, and look at the connection for replay
 * requests. A later change to the results needs MarkForRefresh and another frame before the rows
 * show it. One test compares sort predicates without a screen.
 */
#include "online/screens/qualification_screen.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/file_system.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "gui/buttons.h"
#include "gui/colour_functions.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "jump/screen/hill_panels.h"
#include "online/chat_panel.h"
#include "online/message_connection.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/online/lobby_doubles.h"
#include "tests/online/rooms/online_rooms_test_support.h"
#include "tests/support/reference_image.h"

namespace
{

using onlinetest::RecordingConnection;
using roomstest::kHill;

// Keeps a pointer to the results, so the object passed in must outlive the entry. The cases below
// use locals of the same test for that.
CMQualificationEntry Entry(const CMOnlineRoundResults& results, uint32_t place, uint32_t order)
{
    CMQualificationEntry entry;
    entry.results = &results;
    entry.place = place;
    entry.startOrder = order;
    return entry;
}

// Sets up four players in a cup of one hill, with Ann as the local one. The screen under test is a
// child of the base fixture's root and holds plain pointers to the connection, the chat and the
// competition.
class QualificationScreenTest : public fetest::ScreenFixture
{
protected:
    void SetUp() override
    {
        fetest::ScreenFixture::SetUp();
        if (IsSkipped())
            return;
        m_connection = std::make_unique<RecordingConnection>(*WindowManager()->GetNetwork());
        m_chat.Reset(new CMChatPanel(WindowManager()));
        m_cup.SetCupName(u"Winter Cup");
        m_cup.SetQualification(true);
        m_cup.AddHill(kHill, kHill, u"");
        m_cup.AddHillOrder(0, false);
        // The same hill is ordered twice, and the second time as a knock-out. Competition 1 is
        // therefore a plain one and competition 2 a knock-out.
        m_cup.AddHillOrder(0, true);
        for (const char16_t* name : {u"Ann", u"Bob", u"Cid", u"Dan"})
            m_cup.AddPlayer(name, u"NOR", u"1500")->SetInCompetition(true);
        m_cup.FindPlayer(u"Ann")->GetPlayer()->SetLocal(true);
        // StartCompetition hands over the new object, and the fixture becomes its owner.
        m_competition.reset(m_cup.StartCompetition(1, 7, 3, true));
        m_competition->Start();
        m_screen2.Reset(new CMOnlineIndividualQualificationScreen(WindowManager()));
        m_screen2->SetConnection(m_connection.get());
        m_screen2->SetChatPanel(m_chat.Get());
        m_screen->root->AddChild(m_screen2.Get());
        m_screen2->AddChild(m_chat.Get());
    }
    // The screen leaves the tree and is released before the competition, chat and connection it
    // points to. It can still be null here, because SetUp returns early when the base class skips.
    void TearDown() override
    {
        if (m_screen2.Get() != nullptr)
            m_screen2->RemoveFromParent();
        m_screen2.Reset();
        m_competition.reset();
        m_chat.Reset();
        m_connection.reset();
        fetest::ScreenFixture::TearDown();
    }
    // Writes a finished jump directly into round 0, without a message from a server. Nothing is
    // redrawn, so a screen already shown has to be marked for refresh afterwards.
    void Jump(const char16_t* name, float distance, float points, bool fell = false)
    {
        CMOnlineIndividualResult& entry = *m_competition->FindParticipant(name);
        entry.SetJumped(0, true);
        entry.SetDistance(0, distance);
        entry.SetPoints(0, points);
        entry.SetFell(0, fell);
    }
    // The phase is set before Show, and the frame then builds the rows. Calling this again counts
    // as a new showing, which renews what is allowed once per showing.
    void ShowAndRefresh(StandingsPhase phase)
    {
        m_screen2->SetPhase(phase);
        m_screen2->Show(m_competition.get(), true, u"Ann", u"NOR");
        Frame();
    }
    // Rows are looked up by player name. A name without a row throws from at(), which fails the
    // test instead of reading a missing row.
    CMOnlineQualificationRow& Row(const char16_t* name) { return *m_screen2->GetRows().at(name); }
    // Expected texts are taken from the language table, so the tests hold in whatever language is
    // loaded.
    const std::u16string& Text(const char16_t* key) { return WindowManager()->GetLanguageTable()->GetText(key); }

    std::unique_ptr<RecordingConnection> m_connection;
    CMCountedPtr<CMChatPanel> m_chat;
    CMOnlineIndividualCup m_cup;
    std::unique_ptr<CMOnlineIndividualCompetition> m_competition;
    // The screen under test; m_screen is the base fixture's own.
    CMCountedPtr<CMOnlineIndividualQualificationScreen> m_screen2;
};

TEST(QualificationOrder, PlacesUnsignedThenJumpedThenOrder)
{
    // Stand-alone entries: the predicates read only these fields.
    struct Results : CMOnlineRoundResults
    {
        explicit Results(uint32_t draw) : CMOnlineRoundResults(draw) {}
    };
    // The numbers are the draws. They are chosen to disagree with the start orders in the cases,
    // so that a predicate reading the wrong field gives the wrong answer.
    Results jumpedEarlyDraw(1), jumpedLateDraw(9), waiting(5);
    jumpedEarlyDraw.SetJumped(0, true);
    jumpedLateDraw.SetJumped(0, true);
    struct Case
    {
        CMQualificationEntry a, b;
        bool team, individual;
    };
    // In the third case the jumper wins although both its draw (9 against 5) and its order (9
    // against 0) are worse. In the fourth, draw 1 beats 9 for the team screen, while order 9 loses
    // to 1 for the individual one. Two equal entries must give false both ways, as a sort requires
    // of its predicate.
    const Case cases[] = {
        // Ranked before unranked (-1 compares as the largest unsigned place).
        {Entry(jumpedEarlyDraw, 3, 9), Entry(waiting, kNoOnlinePlace, 0), true, true},
        {Entry(waiting, kNoOnlinePlace, 0), Entry(jumpedEarlyDraw, 3, 9), false, false},
        // Equal places: the one that jumped first.
        {Entry(jumpedLateDraw, 4, 9), Entry(waiting, 4, 0), true, true},
        // Both jumped: the team screen goes by draw, the individual one by order.
        {Entry(jumpedEarlyDraw, 2, 9), Entry(jumpedLateDraw, 2, 1), true, false},
        // Neither jumped: both by start order.
        {Entry(waiting, kNoOnlinePlace, 1), Entry(waiting, kNoOnlinePlace, 2), true, true},
        {Entry(waiting, kNoOnlinePlace, 2), Entry(waiting, kNoOnlinePlace, 2), false, false},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    {
        // The cases have no names, so the index identifies the one that failed.
        EXPECT_EQ(CMOnlineTeamQualificationScreen::CompareEntries(cases[i].a, cases[i].b), cases[i].team) << i;
        EXPECT_EQ(CMOnlineIndividualQualificationScreen::CompareEntries(cases[i].a, cases[i].b), cases[i].individual)
            << i;
    }
}

TEST_F(QualificationScreenTest, PlacesBrightestJumpAndStatusByPhase)
{
    ShowAndRefresh(kPhaseStartList);
    // Start list: nobody jumped; every row shows "-", status on hold.
    for (const char16_t* name : {u"Ann", u"Bob", u"Cid", u"Dan"})
    {
        EXPECT_EQ(Row(name).GetLabel(CMOnlineJumperRow::kPlace)->GetText(), u"-");
        EXPECT_FALSE(Row(name).GetJumpCell()->IsVisible());
        EXPECT_EQ(Row(name).GetLabel(CMOnlineJumperRow::kStatus)->GetText(), Text(u"OGHOLD"));
    }
    // An emphasised export button stands for one that cannot be used: it stays so until the
    // results phase.
    EXPECT_TRUE(m_screen2->GetExportButton()->IsEmphasised());
    EXPECT_EQ(m_screen2->GetTitle()->GetText().find(u" (" + Text(u"KO") + u")"), std::u16string::npos);

    // The address is remembered to show that a refresh updates a player's row and does not replace
    // it, even when the order changes.
    CMOnlineQualificationRow* kept = &Row(u"Cid");
    // Bob and Cid get equal points, so they share first place, and their distances differ by just
    // 0.004 m. Dan's jump is shorter and ends in a fall.
    Jump(u"Bob", 110.0f, 120.0f);
    Jump(u"Cid", 110.004f, 120.0f);
    Jump(u"Dan", 100.0f, 100.0f, true);
    m_competition->FindParticipant(u"Ann")->SetPresent(false);
    m_screen2->SetPhase(kPhaseJumping);
    m_screen2->MarkForRefresh();
    Frame();
    // Kept by name through the refresh.
    EXPECT_EQ(&Row(u"Cid"), kept);
    // Shared first place shows once; the next place shows again.
    const float bobY = Row(u"Bob").GetY();
    const float cidY = Row(u"Cid").GetY();
    // Which of the two tied rows stands on top is not laid down here, so it is found from their
    // positions. The upper one has to carry the place and the lower one an empty cell.
    const CMOnlineQualificationRow& first = bobY < cidY ? Row(u"Bob") : Row(u"Cid");
    const CMOnlineQualificationRow& second = bobY < cidY ? Row(u"Cid") : Row(u"Bob");
    EXPECT_EQ(first.GetLabel(CMOnlineJumperRow::kPlace)->GetText(), u"1.");
    EXPECT_EQ(second.GetLabel(CMOnlineJumperRow::kPlace)->GetText(), u"");
    // Two players share first place, so the next one is third and not second.
    EXPECT_EQ(Row(u"Dan").GetLabel(CMOnlineJumperRow::kPlace)->GetText(), u"3.");
    // Within 0.005 m of the longest: both brighter; the fall is not.
    const uint32_t bright = MakeColourBrighter(0xFFFF77u);
    EXPECT_EQ(Row(u"Bob").GetJumpCell()->GetBaseColour(), bright);
    EXPECT_EQ(Row(u"Cid").GetJumpCell()->GetBaseColour(), bright);
    EXPECT_EQ(Row(u"Dan").GetJumpCell()->GetBaseColour(), 0xFFFF77u);
    // Ann left before her jump: "-" in the plain colour, 0.0 points.
    EXPECT_EQ(Row(u"Ann").GetJumpCell()->GetLeftLabel()->GetText(), u"-");
    EXPECT_EQ(Row(u"Ann").GetJumpCell()->GetBaseColour(), 0xCCFFFFu);
    EXPECT_EQ(Row(u"Ann").GetLabel(CMOnlineJumperRow::kPoints)->GetText(), u"0.0");
    EXPECT_EQ(Row(u"Ann").GetLabel(CMOnlineJumperRow::kStatus)->GetText(), Text(u"OGLEFT"));
    // A jump alone does not change the status: Bob stays on hold, and Dan becomes ready through
    // the player's own flag below.
    EXPECT_EQ(Row(u"Bob").GetLabel(CMOnlineJumperRow::kStatus)->GetText(), Text(u"OGHOLD"));
    m_cup.FindPlayer(u"Dan")->GetPlayer()->SetReady(true);
    m_screen2->MarkForRefresh();
    Frame();
    EXPECT_EQ(Row(u"Dan").GetLabel(CMOnlineJumperRow::kStatus)->GetText(), Text(u"OGREADY"));
    EXPECT_TRUE(m_screen2->GetExportButton()->IsEmphasised());
    // Phase 2: EXPORT becomes usable.
    m_screen2->SetPhase(kPhaseResults);
    m_screen2->MarkForRefresh();
    Frame();
    EXPECT_FALSE(m_screen2->GetExportButton()->IsEmphasised());
}

TEST_F(QualificationScreenTest, AKnockOutTitleSaysSo)
{
    // The screen has not been shown yet and so has no pointer to the competition that is replaced
    // here.
    m_competition.reset(m_cup.StartCompetition(2, 7, 3, true));
    m_competition->Start();
    ASSERT_TRUE(m_competition->IsKnockOut());
    ShowAndRefresh(kPhaseStartList);
    EXPECT_NE(m_screen2->GetTitle()->GetText().find(u" (" + Text(u"KO") + u")"), std::u16string::npos);
}

TEST_F(QualificationScreenTest, ASingleEntryIsNotBrightened)
{
    // The others are taken out before the competition starts, so it is created with Ann as its
    // sole entry.
    for (const char16_t* name : {u"Bob", u"Cid", u"Dan"})
        m_cup.FindPlayer(name)->SetInCompetition(false);
    m_competition.reset(m_cup.StartCompetition(1, 7, 3, true));
    m_competition->Start();
    Jump(u"Ann", 110.0f, 120.0f);
    ShowAndRefresh(kPhaseJumping);
    ASSERT_EQ(m_screen2->GetRows().size(), 1u);
    // Ann's jump is the longest there is, but with nobody to compare it with it keeps the local
    // player's normal colour.
    EXPECT_EQ(Row(u"Ann").GetJumpCell()->GetBaseColour(), 0xCCFFFFu);
}

TEST_F(QualificationScreenTest, AJumpIsRequestedOnceAShowing)
{
    Jump(u"Bob", 110.0f, 120.0f);
    ShowAndRefresh(kPhaseJumping);
    Row(u"Bob").GetJumpCell()->FireEventNow(CMUiEvent::kClick);
    Row(u"Bob").GetJumpCell()->FireEventNow(CMUiEvent::kClick);
    // Two clicks, one request: the row remembers that the jump was asked for, so repeated clicks
    // do not load the connection.
    ASSERT_EQ(m_connection->sent.size(), 1u);
    EXPECT_EQ(m_connection->sent[0], u"DOWNLOAD REPLAY\nBob\n1\n0\n");
    // Showing the screen again lifts that limit, and the next click sends a second request.
    ShowAndRefresh(kPhaseJumping);
    Row(u"Bob").GetJumpCell()->FireEventNow(CMUiEvent::kClick);
    EXPECT_EQ(m_connection->sent.size(), 2u);
}

TEST_F(QualificationScreenTest, InfoModeSwapsStandingsAndHill)
{
    ShowAndRefresh(kPhaseStartList);
    // Info mode hides the list and shows the hill panel instead. The two buttons swap as well, so
    // the one on view leads back to the other mode.
    m_screen2->SetInfoMode(true);
    EXPECT_TRUE(m_screen2->GetHillInfoPanel()->IsVisible());
    EXPECT_TRUE(m_screen2->GetStatsButton()->IsVisible());
    EXPECT_FALSE(m_screen2->GetInfoButton()->IsVisible());
    EXPECT_FALSE(m_screen2->GetListView()->IsVisible());
    m_screen2->SetInfoMode(false);
    EXPECT_FALSE(m_screen2->GetHillInfoPanel()->IsVisible());
    EXPECT_TRUE(m_screen2->GetListView()->IsVisible());
}

TEST_F(QualificationScreenTest, ExportOnceAfterTheRoundAndPicture)
{
    Jump(u"Bob", 110.0f, 120.0f);
    Jump(u"Cid", 104.5f, 111.5f, true);
    Jump(u"Ann", 98.0f, 97.0f);
    // Cid's fall is exempted and Dan's chat is switched off to bring those two states into the
    // picture.
    m_competition->FindParticipant(u"Cid")->SetFallExemption(0, true);
    m_cup.FindPlayer(u"Dan")->GetPlayer()->SetChatOn(false);
    DirCreate(GetDocumentsPath(u"Hovarin\\Stats", false));
    ShowAndRefresh(kPhaseResults);
    for (int i = 0; i < 3; ++i)
        Frame();
    // The picture is taken before the export, because the click changes the look of the button.
    EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/online/references", "room-individual-qualification",
                                                m_screen->Draw(0xFF000000u), 1280, 960, 4));
    m_screen2->GetExportButton()->FireEventNow(CMUiEvent::kClick);
    EXPECT_TRUE(m_screen2->IsExported());
    EXPECT_TRUE(m_screen2->GetExportButton()->IsEmphasised());
    // Counted after the first export, so a second one that wrote to the chat would raise the
    // number.
    const size_t lines = m_chat->GetLines().size();
    m_screen2->GetExportButton()->FireEventNow(CMUiEvent::kClick);
    EXPECT_EQ(m_chat->GetLines().size(), lines);
    // The next showing may export again.
    ShowAndRefresh(kPhaseResults);
    EXPECT_FALSE(m_screen2->GetExportButton()->IsEmphasised());
}

// The team cup: once the qualification has formed the teams, each row shows
// its team, and the local player's team-mates have their own colour (over a
// friend's).
TEST_F(QualificationScreenTest, TeamRowsShowTheirTeamAndTeamMates)
{
    // The fixture's cup is an individual one, so this test builds its own cup, competition and
    // screen.
    CMOnlineTeamCup cup;
    cup.SetCupName(u"Team Cup");
    cup.AddHill(kHill, kHill, u"");
    cup.AddHillOrder(0);
    const char16_t* const names[] = {u"Ann", u"Bob", u"Cid", u"Dan", u"Eva"};
    // Eva is the one player from another nation, so there is someone who cannot be in Ann's team.
    for (const char16_t* name : names)
        cup.AddPlayer(name, name == std::u16string(u"Eva") ? u"AUT" : u"NOR", u"1500")->SetInCompetition(true);
    cup.FindPlayer(u"Ann")->GetPlayer()->SetLocal(true);
    // Bob is marked as a friend so that he has two claims to a colour once he may also be a
    // team-mate.
    cup.FindPlayer(u"Bob")->GetPlayer()->SetFriend(true);
    std::unique_ptr<CMOnlineTeamCompetition> competition(cup.StartCompetition(1, 7, 3, true));
    competition->Start();
    CMCountedPtr<CMOnlineTeamQualificationScreen> screen(new CMOnlineTeamQualificationScreen(WindowManager()));
    m_screen->root->AddChild(screen.Get());
    screen->SetPhase(kPhaseStartList);
    screen->Show(competition.get(), true, u"Ann", u"NOR");
    Frame();
    // Before the teams are formed: no team cells, no team-mate colour.
    EXPECT_EQ(screen->GetRows().at(u"Bob")->GetLabel(CMOnlineJumperRow::kTeam)->GetText(), u"");
    // With no team formed, the friend's colour is the one that shows.
    EXPECT_EQ(screen->GetRows().at(u"Bob")->GetLabel(CMOnlineJumperRow::kPlace)->GetColour(), 0x93F67Cu);
    // Each player gets 5 points less than the one before, from Ann's 130 to Eva's 110, and the
    // distance is 20 below the points. There are no ties that could affect how teams are formed.
    float points = 130.0f;
    for (const char16_t* name : names)
    {
        CMOnlineTeamResult& entry = *competition->FindParticipant(name);
        entry.SetJumped(0, true);
        entry.SetDistance(0, points - 20.0f);
        entry.SetPoints(0, points);
        points -= 5.0f;
    }
    // This call forms the teams from the results; the entries have no team before it.
    competition->FinishRound();
    screen->SetPhase(kPhaseResults);
    screen->MarkForRefresh();
    Frame();
    // The team is read from the competition and not assumed, so the colours below hold whichever
    // players end up with Ann.
    const CMOnlineTeam* annTeam = competition->FindParticipant(u"Ann")->GetTeam();
    ASSERT_NE(annTeam, nullptr);
    for (const char16_t* name : names)
    {
        const CMOnlineTeamResult& entry = *competition->FindParticipant(name);
        const CMOnlineQualificationRow& row = *screen->GetRows().at(name);
        ASSERT_NE(entry.GetTeam(), nullptr) << WideToUtf8(name);
        EXPECT_EQ(row.GetLabel(CMOnlineJumperRow::kTeam)->GetText(),
                  entry.GetTeam()->GetStanding()->GetNation())
            << WideToUtf8(name);
        // The later assignments win, which gives the order of the colours: the local player's own
        // before a team-mate's, that before a friend's, and the plain one last.
        uint32_t expected = name == std::u16string(u"Bob") ? 0x93F67Cu : 0xFFFF77u;
        if (entry.GetTeam() == annTeam)
            expected = 0x9BCFF5u;
        if (name == std::u16string(u"Ann"))
            expected = 0xCCFFFFu;
        EXPECT_EQ(row.GetLabel(CMOnlineJumperRow::kPlace)->GetColour(), expected) << WideToUtf8(name);
    }
    // The screen is a local of this test and points to the local competition, so it leaves the
    // shared tree before both go out of scope.
    screen->RemoveFromParent();
}

} // namespace
