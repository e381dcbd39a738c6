/*
 * Tests how the online team and individual (knock-out) competition screens turn competition data
 * into rows, colours, duel lists, replay requests and exported files. The first tests call the
 * sort and colour functions directly with small tables of cases. The fixture tests build a cup,
 * start a competition, play the qualification as round 0 and then write round 1 jumps straight
 * into the result entries. A screen made by the fixture is shown with that competition, and
 * Frame() has to run before rows, labels and positions are read. Changing the data alone does not
 * update the rows: the tests call MarkForRefresh() or Show() and then Frame() again. Some tests
 * end by comparing the drawn screen with a stored reference picture.
 */
#include "online/screens/competition_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/file_system.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "gui/buttons.h"
#include "gui/colour_functions.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"
#include "jump/screen/hill_panels.h"
#include "online/chat_panel.h"
#include "online/message_connection.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "online/screens/standings_export.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/online/lobby_doubles.h"
#include "tests/online/rooms/online_rooms_test_support.h"
#include "tests/support/reference_image.h"

namespace
{

using onlinetest::RecordingConnection;
using roomstest::kHill;

// One line of a field to set up. The nation is the three-letter code, which is also what the team
// keys such as "NOR-1" start with.
struct Jumper
{
    const char16_t* name;
    const char16_t* nation;
};

// Holds everything a competition screen points to: the recording connection, one chat panel, the
// cups and the competitions started from them. A test starts a competition first, then gets its
// screen from Make() and passes the competition to Show().
class CompetitionScreenTest : public fetest::ScreenFixture
{
protected:
    // The size is a parameter so that a derived fixture can run the same helpers on another screen
    // format.
    explicit CompetitionScreenTest(uint32_t width = 1280, uint32_t height = 960) : ScreenFixture(width, height) {}
    void SetUp() override
    {
        fetest::ScreenFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before the window manager is used. TearDown still runs after a skip and then finds an
        // empty m_owned and null pointers.
        if (IsSkipped())
            return;
        m_connection = std::make_unique<RecordingConnection>(*WindowManager()->GetNetwork());
        m_chat.Reset(new CMChatPanel(WindowManager()));
    }
    // Takes things down in order of use. The screens were given raw pointers to the competition
    // and the connection, so they leave the element tree and are released first, then the
    // competitions, the chat panel and the connection, and the base fixture last.
    void TearDown() override
    {
        for (const CMCountedPtr<CMUiElement>& screen : m_owned)
            screen->RemoveFromParent();
        m_owned.clear();
        m_team.reset();
        m_individual.reset();
        m_chat.Reset();
        m_connection.reset();
        fetest::ScreenFixture::TearDown();
    }
    // Creates a screen and wires it the way the tests need it: connection, chat panel, place in
    // the element tree. The caller gets a plain reference, which stays valid until TearDown
    // because m_owned holds a counted pointer.
    template <typename Screen>
    Screen& Make()
    {
        Screen* screen = new Screen(WindowManager());
        // The counted pointer takes hold of the new screen before any other call sees it.
        m_owned.emplace_back(screen);
        screen->SetConnection(m_connection.get());
        screen->SetChatPanel(m_chat.Get());
        m_screen->root->AddChild(screen);
        // There is one chat panel per test, so it is taken from its present parent before it
        // becomes a child of the new screen. With two screens made in one test, the panel sits in
        // the later one.
        m_chat->RemoveFromParent();
        screen->AddChild(m_chat.Get());
        return *screen;
    }
    // Looks up the text for a key, so that expectations follow the language table in use instead
    // of repeating translated words.
    const std::u16string& Text(const char16_t* key) { return WindowManager()->GetLanguageTable()->GetText(key); }
    // Gives null both when the chat is empty and when its last line is of another type, so callers
    // have to check before they use it.
    CMChatTextLine* LastChatLine() const
    {
        const auto& lines = m_chat->GetLines();
        return lines.empty() ? nullptr : dynamic_cast<CMChatTextLine*>(lines.back().Get());
    }

    // A team competition in round 1: Norway (Ann local, Bob a friend), the
    // long-named VIN and two mixed jumpers, teams formed by a qualification
    // in which the given points were jumped.
    void StartTeamCompetition()
    {
        m_teamCup.SetCupName(u"Team Cup");
        m_teamCup.SetCupLabel(u"Day 3");
        m_teamCup.AddHill(kHill, kHill, u"");
        m_teamCup.AddHillOrder(0);
        const Jumper jumpers[] = {{u"Ann", u"NOR"}, {u"Bob", u"NOR"}, {u"Cid", u"NOR"}, {u"Dan", u"NOR"},
                                  {u"Eva", u"VIN"}, {u"Fay", u"VIN"}, {u"Gus", u"VIN"}, {u"Hal", u"VIN"},
                                  {u"Ida", u"GER"}, {u"Jon", u"FIN"}};
        uint32_t rating = 1500;
        // The rating grows before each use: Ann gets 1517, Bob 1534 and Jon, the tenth, 1670. No
        // two jumpers share a rating.
        for (const Jumper& jumper : jumpers)
            m_teamCup.AddPlayer(jumper.name, jumper.nation, UnsignedToText(rating += 17))->SetInCompetition(true);
        m_teamCup.FindPlayer(u"Ann")->GetPlayer()->SetLocal(true);
        m_teamCup.FindPlayer(u"Bob")->GetPlayer()->SetFriend(true);
        m_team.reset(m_teamCup.StartCompetition(1, 7, 3, true));
        m_team->Start();
        // Each jumper gets 3 points less than the one before: Ann has 127.0 points and 107.0 m,
        // Jon 100.0 points and 80.0 m. The qualification order is therefore the order of the
        // table, without ties.
        float points = 130.0f;
        for (const Jumper& jumper : jumpers)
        {
            points -= 3.0f;
            TeamJump(jumper.name, 0, points - 20.0f, points);
        }
        // Round 0 has to be finished before the next one starts. The callers rely on round 1 being
        // open with the teams already formed.
        m_team->FinishRound();
        m_team->NextRound();
    }
    // Writes a complete jump into the result entry, without finishing the round. A second call for
    // the same round replaces all four values. The name must belong to a participant, as the
    // pointer found is used unchecked.
    void TeamJump(const char16_t* name, uint32_t round, float distance, float points, bool fell = false)
    {
        CMOnlineTeamResult& entry = *m_team->FindParticipant(name);
        entry.SetJumped(round, true);
        entry.SetDistance(round, distance);
        entry.SetPoints(round, points);
        entry.SetFell(round, fell);
    }
    // The key is the team's internal name such as "VIN-1", not the text shown, "VIN I". A missing
    // key makes at() throw, so a lost row ends the test at once.
    const CMOnlineTeamCompetitionRow& TeamRow(CMOnlineTeamCompetitionScreen& screen, const char16_t* name)
    {
        return *screen.GetRows().at(name);
    }

    // A knock-out competition of n jumpers "J01" ... in round 1; jumper k
    // (from 1) was k-th in the qualification, the local player is the
    // jumper of the given qualification rank.
    void StartKnockOut(uint32_t n, uint32_t localRank)
    {
        static const char16_t* const kNations[] = {u"NOR", u"AUT", u"GER", u"FIN", u"POL", u"SLO", u"JPN"};
        m_individualCup.SetCupName(u"Winter Cup");
        m_individualCup.SetCupLabel(u"Day 1");
        m_individualCup.AddHill(kHill, kHill, u"");
        m_individualCup.AddHillOrder(0, true);
        for (uint32_t k = 1; k <= n; ++k)
        {
            // The nation index is k % 7, so J01 is from AUT, J06 from JPN, J07 from NOR, and then
            // the list repeats.
            CMOnlineIndividualPlayerSlot* slot =
                m_individualCup.AddPlayer(Name(k), kNations[k % 7], UnsignedToText(1400 + 7 * k));
            slot->SetInCompetition(true);
            // Ranks start at 1, so a localRank of 0 matches nobody and gives a field without a
            // local player.
            slot->GetPlayer()->SetLocal(k == localRank);
        }
        m_individual.reset(m_individualCup.StartCompetition(1, 7, 3, true));
        m_individual->Start();
        // The rest of the set-up and the tests that call it work with pairs. A failed ASSERT
        // leaves this helper, not the calling test.
        ASSERT_TRUE(m_individual->IsKnockOut());
        // Points fall by 2 per rank, from 148.0 for J01 to 50.0 for J50 in the largest field used
        // here. The number in a jumper's name is thus the qualification rank as well, which the
        // tests use to work out pairs and winners.
        for (uint32_t k = 1; k <= n; ++k)
            IndividualJump(k, 0, 130.0f - k, 150.0f - 2.0f * k);
        m_individual->FinishRound();
        m_individual->NextRound();
        ASSERT_EQ(m_individual->GetRound(), 1u);
    }
    // Pads to two digits, so 7 gives "J07" and 33 gives "J33". Tests use the result both as player
    // name and as row key.
    static std::u16string Name(uint32_t k) { return (k < 10 ? u"J0" : u"J") + UnsignedToText(k); }
    void IndividualJump(uint32_t k, uint32_t round, float distance, float points, bool fell = false)
    {
        CMOnlineIndividualResult& entry = *m_individual->FindParticipant(Name(k));
        entry.SetJumped(round, true);
        entry.SetDistance(round, distance);
        entry.SetPoints(round, points);
        entry.SetFell(round, fell);
    }
    // The first `pairs` pairs of the start list jump; the seed-better jumper
    // of a pair wins unless `upsets` says otherwise.
    void JumpPairs(uint32_t pairs)
    {
        // Pair p is made of the start list entries 2p and 2p + 1. Both loops check against the
        // list length: with 7 jumpers pair 3 has only entry 6, and a larger number of pairs simply
        // ends with the list. Counting starts at pair 0 each time, so a later call with a higher
        // number writes the same values to the earlier pairs and adds the new ones.
        for (uint32_t p = 0; p < pairs && 2 * p < m_individual->GetStartListCount(); ++p)
        {
            for (uint32_t s = 0; s < 2 && 2 * p + s < m_individual->GetStartListCount(); ++s)
            {
                CMOnlineIndividualResult& entry = *m_individual->GetStartListEntry(2 * p + s);
                // A better position gives more points: position 2 scores 137.0 and position 5
                // scores 132.5, so the better qualified jumper wins the pair. The distance is
                // always 20 less than the points.
                const float points = 140.0f - 1.5f * static_cast<float>(entry.GetRound1Position());
                entry.SetJumped(1, true);
                entry.SetDistance(1, points - 20.0f);
                entry.SetPoints(1, points);
            }
        }
    }
    // Finds the row by the jumper's rank number. Tests call it again after ClearRows(), because a
    // reference obtained before belongs to the old row.
    CMOnlineIndividualCompetitionRow& KoRow(CMOnlineIndividualCompetitionScreen& screen, uint32_t k)
    {
        return *screen.GetRows().at(Name(k));
    }

    std::unique_ptr<RecordingConnection> m_connection;
    CMCountedPtr<CMChatPanel> m_chat;
    // Keeps the screens alive for the whole test, and lets TearDown remove them from the tree
    // before the data they show goes away.
    std::vector<CMCountedPtr<CMUiElement>> m_owned;
    // Each cup is declared before the competition it starts. Members are destroyed in reverse
    // order, so the cup outlives its competition even without the reset in TearDown.
    CMOnlineTeamCup m_teamCup;
    std::unique_ptr<CMOnlineTeamCompetition> m_team;
    CMOnlineIndividualCup m_individualCup;
    std::unique_ptr<CMOnlineIndividualCompetition> m_individual;
};

// The sort predicates ----------------------------------------------------------------------

TEST(CompetitionOrder, TeamsByPlaceThenResultThenBib)
{
    CMOnlineTeamStanding standing(u"NOR-1");
    const CMCountedPtr<CMOnlineTeamPlayerSlot> slot(new CMOnlineTeamPlayerSlot(u"Ann", u"NOR", u"1500"));
    // All teams with a result share this one entry as their member 0, so it has to live as long as
    // the lambda below is used.
    CMOnlineTeamResult jumped(slot, 1);
    jumped.SetJumped(1, true);
    // Builds a team with just the values the predicate is tested on. A result comes from a member
    // who has jumped plus ComputeRoundSum(1); a team made without one gets neither.
    auto team = [&](uint32_t place, bool result, uint32_t bib) {
        auto made = std::make_unique<CMOnlineTeam>(&standing);
        made->SetPlace(place);
        made->SetStartNumber(bib);
        if (result)
        {
            made->SetMember(0, &jumped);
            made->ComputeRoundSum(1);
        }
        return made;
    };
    struct Case
    {
        uint32_t placeA;
        bool resultA;
        uint32_t bibA;
        uint32_t placeB;
        bool resultB;
        uint32_t bibB;
        bool before;
    };
    // A lower place wins whatever the bib: 1 with bib 9 comes before 2 with bib 1. Places compare
    // as numbers, so 3 comes before 10. At equal places a team with a result goes first, even with
    // bib 9 against 1, and then the lower bib decides. The last row compares equal teams and must
    // give false, as a strict ordering for sorting requires.
    const Case cases[] = {
        {1, true, 9, 2, true, 1, true},
        {2, true, 1, 1, true, 9, false},
        {3, false, 9, 10, false, 1, true},
        {2, true, 9, 2, false, 1, true},
        {2, false, 1, 2, true, 9, false},
        {2, true, 3, 2, true, 4, true},
        {2, true, 4, 2, true, 4, false},
    };
    // The row index is added to the message, since the comparison alone would not tell which case
    // failed.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    {
        const Case& c = cases[i];
        auto a = team(c.placeA, c.resultA, c.bibA);
        auto b = team(c.placeB, c.resultB, c.bibB);
        EXPECT_EQ(CMOnlineTeamCompetitionScreen::CompareTeamStandings(a.get(), b.get()), c.before) << i;
    }
}

TEST(CompetitionOrder, JumpersByPlaceJumpedThenPositionOrPair)
{
    const CMCountedPtr<CMOnlineIndividualPlayerSlot> slot(
        new CMOnlineIndividualPlayerSlot(u"Ann", u"NOR", u"1500"));
    // Position and pair position are set separately, so a case can let them point in opposite
    // directions and show which one a predicate used.
    auto entry = [&](uint32_t place, bool jumped, uint32_t position, uint32_t pair)
    {
        auto made = std::make_unique<CMOnlineIndividualResult>(slot, 999, false, 1);
        made->SetCompetitionPlace(place);
        made->SetJumped(1, jumped);
        made->SetRound1Position(position);
        made->SetPairPosition(pair);
        return made;
    };
    struct Case
    {
        uint32_t placeA;
        bool jumpedA;
        uint32_t positionA, pairA;
        uint32_t placeB;
        bool jumpedB;
        uint32_t positionB, pairB;
        bool individual, knockOut;
    };
    // Each row is checked against both predicates. An entry without a place must not come before
    // place 4. At the same place the one who has jumped goes first, although position 9 is worse
    // than 1. Full equality gives false in both.
    const Case cases[] = {
        {1, true, 9, 9, 2, true, 1, 1, true, true},
        {kNoOnlinePlace, false, 1, 1, 4, false, 9, 9, false, false},
        {4, true, 9, 9, 4, false, 1, 1, true, true},
        // Neither jumped: the start position, in a knock-out the pair position.
        {4, false, 2, 7, 4, false, 5, 3, true, false},
        {4, false, 5, 3, 4, false, 2, 7, false, true},
        // Both jumped: the start position in both.
        {4, true, 2, 7, 4, true, 5, 3, true, true},
        {4, true, 5, 5, 4, true, 5, 5, false, false},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    {
        const Case& c = cases[i];
        auto a = entry(c.placeA, c.jumpedA, c.positionA, c.pairA);
        auto b = entry(c.placeB, c.jumpedB, c.positionB, c.pairB);
        EXPECT_EQ(CMOnlineIndividualCompetitionScreen::CompareIndividualStandings(a.get(), b.get()), c.individual)
            << i;
        EXPECT_EQ(CMOnlineIndividualCompetitionScreen::CompareKnockOutStandings(a.get(), b.get()), c.knockOut) << i;
    }
}

TEST(CompetitionOrder, KnockedOutJumpersAreDimmed)
{
    struct Case
    {
        int who; // 0 local, 1 friend, 2 anyone
        bool knockOut, winner, lucky, exemption, jumped, opponentJumped, alone;
        uint32_t colour;
    };
    // A jumper is dimmed in a knock-out when he has jumped, his opponent has too or does not
    // exist, and none of winner, lucky loser and fall exemption applies. Dimming halves each
    // channel for friends and others, 0xFFFF77 to 0x7F7F3B and 0x93F67C to 0x497B3E. The local
    // player keeps about 65 percent, 0xCCFFFF to 0x84A5A5, and so stays easier to find.
    const Case cases[] = {
        {2, true, false, false, false, true, true, false, 0x7F7F3Bu},
        {1, true, false, false, false, true, true, false, 0x497B3Eu},
        {0, true, false, false, false, true, true, false, 0x84A5A5u},
        {2, true, false, false, false, true, false, true, 0x7F7F3Bu},
        // Still in: a winner, a lucky loser, a fall exemption, the pair not done.
        {2, true, true, false, false, true, true, false, 0xFFFF77u},
        {2, true, false, true, false, true, true, false, 0xFFFF77u},
        {1, true, false, false, true, true, true, false, 0x93F67Cu},
        {0, true, false, false, false, true, false, false, 0xCCFFFFu},
        {2, true, false, false, false, false, true, false, 0xFFFF77u},
        {2, false, false, false, false, true, true, false, 0xFFFF77u},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    {
        const Case& c = cases[i];
        const CMCountedPtr<CMOnlineIndividualPlayerSlot> slot(
            new CMOnlineIndividualPlayerSlot(u"Ann", u"NOR", u"1500"));
        slot->GetPlayer()->SetLocal(c.who == 0);
        slot->GetPlayer()->SetFriend(c.who == 1);
        CMOnlineIndividualResult entry(slot, 999, false, 1);
        // The opponent can share the slot, because the cases only vary whether he has jumped.
        CMOnlineIndividualResult opponent(slot, 999, false, 2);
        entry.SetPairWinner(c.winner);
        entry.SetLuckyLoser(c.lucky);
        entry.SetFallExemption(1, c.exemption);
        entry.SetJumped(1, c.jumped);
        opponent.SetJumped(1, c.opponentJumped);
        // A null opponent means the jumper has no partner to wait for. That is why the fourth case
        // is dimmed although opponentJumped is false.
        entry.SetOpponent(c.alone ? nullptr : &opponent);
        EXPECT_EQ(CMOnlineIndividualCompetitionScreen::EntryColour(entry, c.knockOut), c.colour) << i;
    }
}

// The team twin ----------------------------------------------------------------------------

TEST_F(CompetitionScreenTest, TeamRowsPlacesPointsAndMembers)
{
    StartTeamCompetition();
    auto& screen = Make<CMOnlineTeamCompetitionScreen>();
    screen.SetPhase(kPhaseStartList);
    screen.Show(m_team.get(), true, u"Ann", u"NOR");
    Frame();
    ASSERT_EQ(screen.GetRows().size(), 3u);
    // Three teams without a result: "-" once.
    std::vector<const CMOnlineTeamCompetitionRow*> byY;
    // The rows are looked up by team name, so the order on the screen has to be read from their Y
    // positions.
    for (const auto& [key, row] : screen.GetRows())
        byY.push_back(row.Get());
    std::sort(byY.begin(), byY.end(), [](auto* a, auto* b) { return a->GetY() < b->GetY(); });
    EXPECT_EQ(byY[0]->GetLabel(CMOnlineTeamCompetitionRow::kPlace)->GetText(), u"-");
    EXPECT_EQ(byY[1]->GetLabel(CMOnlineTeamCompetitionRow::kPlace)->GetText(), u"");
    EXPECT_EQ(byY[2]->GetLabel(CMOnlineTeamCompetitionRow::kPlace)->GetText(), u"");
    // A nation text over 24 units gives the code; member rows follow their team.
    const CMOnlineTeamCompetitionRow& vin = TeamRow(screen, u"VIN-1");
    EXPECT_EQ(vin.GetLabel(CMOnlineTeamCompetitionRow::kName)->GetText(), u"VIN I");
    EXPECT_EQ(TeamRow(screen, u"NOR-1").GetLabel(CMOnlineTeamCompetitionRow::kName)->GetText(),
              NationDisplayName(u"NOR", *WindowManager()->GetLanguageTable()) + u" I");
    EXPECT_EQ(vin.GetAlpha(), 64u);
    for (uint32_t j = 0; j < 4; ++j)
    {
        // A team row is followed directly by its members, each 25 units high: member 0 lies 25
        // below the team, member 3 lies 100 below.
        EXPECT_EQ(vin.GetDetailRow(j)->GetY(), vin.GetY() + 25.0f * (j + 1)) << j;
        EXPECT_EQ(vin.GetDetailRow(j)->IsHighlighted(), j % 2 == 1) << j;
        // A member's bib is the team's start number and his place in the team counted from 1, so
        // the third member of team 2 wears "2-3".
        EXPECT_EQ(vin.GetDetailRow(j)->GetLabel(CMOnlineJumperRow::kBib)->GetText(),
                  UnsignedToText(m_team->GetTeams().at(u"VIN-1")->GetStartNumber()) + u"-" +
                      UnsignedToText(j + 1));
        EXPECT_EQ(vin.GetDetailRow(j)->GetLabel(CMOnlineJumperRow::kStatus)->GetText(), Text(u"OGHOLD")) << j;
    }
    // The mixed team has two members: the list holds 3 teams and 10 members.
    EXPECT_EQ(screen.GetListView()->GetChildren().size(), 13u);
    EXPECT_EQ(screen.GetScrollBar()->GetItemCount(), 13u);
    EXPECT_EQ(TeamRow(screen, u"NOR-1").GetLabel(CMOnlineTeamCompetitionRow::kPoints)->GetText(), u"");

    // Round 1 under way: Norway and VIN tie, the mixed team has all left.
    const CMOnlineTeamCompetitionRow* kept = &TeamRow(screen, u"NOR-1");
    TeamJump(u"Ann", 1, 100.0f, 110.0f);
    TeamJump(u"Eva", 1, 100.004f, 110.0f, true);
    // Presence is kept in two places. Bob is marked on his result entry, which gives his row the
    // "left" status; Ida and Jon are marked on their player objects, which decides whether a team
    // without a result shows "0.0".
    m_team->FindParticipant(u"Bob")->SetPresent(false);
    for (const char16_t* name : {u"Ida", u"Jon"})
        m_teamCup.FindPlayer(name)->GetPlayer()->SetPresent(false);
    screen.SetPhase(kPhaseJumping);
    screen.MarkForRefresh();
    Frame();
    EXPECT_EQ(&TeamRow(screen, u"NOR-1"), kept);
    const CMOnlineTeamCompetitionRow& nor = TeamRow(screen, u"NOR-1");
    // The two teams are level at 110.0 points, so the test reads from the Y positions which one is
    // on top. Only that one shows the shared place; the other stays empty.
    const CMOnlineTeamCompetitionRow& first = nor.GetY() < vin.GetY() ? nor : vin;
    const CMOnlineTeamCompetitionRow& second = nor.GetY() < vin.GetY() ? vin : nor;
    EXPECT_EQ(first.GetLabel(CMOnlineTeamCompetitionRow::kPlace)->GetText(), u"1.");
    EXPECT_EQ(second.GetLabel(CMOnlineTeamCompetitionRow::kPlace)->GetText(), u"");
    EXPECT_EQ(nor.GetLabel(CMOnlineTeamCompetitionRow::kPoints)->GetText(), u"110.0");
    EXPECT_EQ(TeamRow(screen, u"MIX-1").GetLabel(CMOnlineTeamCompetitionRow::kPoints)->GetText(), u"0.0");
    EXPECT_EQ(TeamRow(screen, u"MIX-1").GetLabel(CMOnlineTeamCompetitionRow::kPlace)->GetText(), u"-");
    // Members: Ann's jump and place; Bob left before his: "-", left; the
    // round-2 cell stays empty in round 1.
    const uint32_t annSlot = m_team->FindParticipant(u"Ann")->GetMemberIndex();
    const uint32_t bobSlot = m_team->FindParticipant(u"Bob")->GetMemberIndex();
    const CMOnlineTeamCompetitionDetailRow& ann = *nor.GetDetailRow(annSlot);
    const CMOnlineTeamCompetitionDetailRow& bob = *nor.GetDetailRow(bobSlot);
    EXPECT_EQ(ann.GetRound1Cell()->GetLeftLabel()->GetText(), FormatDistance(100.0f));
    EXPECT_EQ(ann.GetLabel(CMOnlineJumperRow::kMemberPlace)->GetText(), u"(1.)");
    EXPECT_EQ(ann.GetLabel(CMOnlineJumperRow::kPoints)->GetText(), u"110.0");
    EXPECT_EQ(ann.GetLabel(CMOnlineJumperRow::kStatus)->GetText(), Text(u"OGHOLD"));
    EXPECT_EQ(bob.GetRound1Cell()->GetLeftLabel()->GetText(), u"-");
    EXPECT_TRUE(bob.GetRound1Cell()->IsVisible());
    EXPECT_FALSE(bob.GetRound2Cell()->IsVisible());
    EXPECT_EQ(bob.GetLabel(CMOnlineJumperRow::kStatus)->GetText(), Text(u"OGLEFT"));
    EXPECT_EQ(bob.GetLabel(CMOnlineJumperRow::kPoints)->GetText(), u"");
    EXPECT_EQ(bob.GetLabel(CMOnlineJumperRow::kName)->GetColour(), 0x93F67Cu);
    const uint32_t cidSlot = m_team->FindParticipant(u"Cid")->GetMemberIndex();
    EXPECT_EQ(nor.GetDetailRow(cidSlot)->GetLabel(CMOnlineJumperRow::kStatus)->GetText(), Text(u"OGJUMP"));
    // Both jumps within 0.005 m of the longest are bright.
    EXPECT_EQ(ann.GetRound1Cell()->GetBaseColour(), MakeColourBrighter(0xCCFFFFu));
    const CMOnlineTeamCompetitionDetailRow& eva = *vin.GetDetailRow(m_team->FindParticipant(u"Eva")->GetMemberIndex());
    EXPECT_EQ(eva.GetRound1Cell()->GetBaseColour(), MakeColourBrighter(0xFFFF77u));

    // One member still present: the team without a result shows no points.
    m_teamCup.FindPlayer(u"Jon")->GetPlayer()->SetPresent(true);
    screen.MarkForRefresh();
    Frame();
    EXPECT_EQ(TeamRow(screen, u"MIX-1").GetLabel(CMOnlineTeamCompetitionRow::kPoints)->GetText(), u"");

    // Round 2: the "-" of a member who left shows there too.
    m_team->FinishRound();
    m_team->NextRound();
    screen.SetPhase(kPhaseFinalJumping);
    screen.MarkForRefresh();
    Frame();
    EXPECT_EQ(bob.GetRound2Cell()->GetLeftLabel()->GetText(), u"-");
    // Nobody has jumped round 2 (the longest is 0 m): the "-" is not bright.
    EXPECT_EQ(bob.GetRound2Cell()->GetBaseColour(), 0x93F67Cu);
}

TEST_F(CompetitionScreenTest, PictureOfATeamCompetition)
{
    StartTeamCompetition();
    // The round sums are 240.5 for Norway, 225.5 for VIN and 95.0 for the mixed team, so no place
    // is shared. Bob and Fay both reach the longest distance, 104.0 m.
    TeamJump(u"Ann", 1, 101.5f, 118.0f);
    TeamJump(u"Bob", 1, 104.0f, 122.5f);
    TeamJump(u"Eva", 1, 97.0f, 103.5f, true);
    TeamJump(u"Fay", 1, 104.0f, 122.0f);
    TeamJump(u"Ida", 1, 92.5f, 95.0f);
    // Both presence flags are cleared, so that the row and the player agree that Jon has left.
    m_team->FindParticipant(u"Jon")->SetPresent(false);
    m_teamCup.FindPlayer(u"Jon")->GetPlayer()->SetPresent(false);
    m_teamCup.FindPlayer(u"Cid")->GetPlayer()->SetReady(true);
    m_teamCup.FindPlayer(u"Dan")->GetPlayer()->SetChatOn(false);
    auto& screen = Make<CMOnlineTeamCompetitionScreen>();
    screen.SetCountdown(12000);
    screen.ShowCountdown(true);
    screen.SetPhase(kPhaseJumping);
    screen.Show(m_team.get(), true, u"Ann", u"NOR");
    // The rows are built during frames, so the picture is drawn only after some have run.
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_NE(screen.GetTitle()->GetText().find(Text(u"OWCCSTITB")), std::u16string::npos);
    EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/online/references", "room-team-competition",
                                                m_screen->Draw(0xFF000000u), 1280, 960, 4));
}

// The individual twin -----------------------------------------------------------------------

TEST_F(CompetitionScreenTest, KnockOutOrderBandsSeparatorAndDuel)
{
    // Seven jumpers: pairs (4, 3), (5, 2), (6, 1) and 7 alone at the end.
    StartKnockOut(7, 5);
    // Only the pair (4, 3) jumps: J03 gets 135.5 points and J04 134.0, which puts J03 on top.
    JumpPairs(1);
    auto& screen = Make<CMOnlineIndividualCompetitionScreen>();
    screen.SetPhase(kPhaseJumping);
    screen.Show(m_individual.get(), true, Name(5), u"POL");
    Frame();
    EXPECT_NE(screen.GetTitle()->GetText().find(u" (" + Text(u"KO") + u")"), std::u16string::npos);
    // The jumped pair first, then the pairs still to jump by pair position.
    const uint32_t order[] = {3, 4, 5, 2, 6, 1, 7};
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(KoRow(screen, order[i]).GetY(), 25.0f * i) << i;
    EXPECT_EQ(KoRow(screen, 3).GetLabel(CMOnlineJumperRow::kPlace)->GetText(), u"1.");
    EXPECT_EQ(KoRow(screen, 5).GetLabel(CMOnlineJumperRow::kPlace)->GetText(), u"-");
    EXPECT_EQ(KoRow(screen, 2).GetLabel(CMOnlineJumperRow::kPlace)->GetText(), u"-");
    // Jumped rows band by row, the rest pair by pair.
    const bool bands[] = {false, true, true, true, false, false, true};
    // For the jumped rows 0 and 1 the row number's parity decides. From row 2 on it is the parity
    // of the row number divided by 2: rows 2 and 3 give 1 and are banded, 4 and 5 give 2 and are
    // plain, 6 gives 3 and is banded.
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(KoRow(screen, order[i]).IsHighlighted(), bands[i]) << i;
    // Row 2 (even) starts the pair at position 2 (banded): a black line.
    EXPECT_TRUE(screen.GetSeparator()->IsVisible());
    // Row 1 and row 2 are both banded and would run together without the line. It lies at the top
    // edge of row 2, 2 * 25 = 50.
    EXPECT_EQ(screen.GetSeparator()->GetY(), 50.0f);
    EXPECT_EQ(screen.GetSeparator()->GetAlpha(), 96u);
    // The duel list: the local player's pair from the start list.
    EXPECT_TRUE(screen.GetDuelList()->IsVisible());
    // The duel list takes 75 units from the 500 the list has without it, and the scroll bar has to
    // shrink by the same amount.
    EXPECT_EQ(screen.GetListView()->GetHeight(), 425.0f);
    EXPECT_EQ(screen.GetScrollBar()->GetHeight(), 425.0f);
    // The duel rows keep the start list order, in which the worse qualified jumper of the pair
    // comes first. J05 is on top for that reason, not because he is the local player.
    EXPECT_EQ(screen.GetDuelRow(0)->GetText(CMOnlineJumperRow::kName), Name(5));
    EXPECT_EQ(screen.GetDuelRow(1)->GetText(CMOnlineJumperRow::kName), Name(2));
    EXPECT_EQ(screen.GetDuelRow(0)->GetLabel(CMOnlineJumperRow::kPlace)->GetText(), u"-");
    EXPECT_EQ(screen.GetDuelRow(0)->GetAlpha(), 0u);

    // Both pairs done: the pair winner's duel bar; no separator when the
    // bands already differ.
    JumpPairs(2);
    screen.MarkForRefresh();
    Frame();
    ASSERT_TRUE(m_individual->FindParticipant(Name(2))->IsPairWinner());
    EXPECT_EQ(screen.GetDuelRow(1)->GetAlpha(), 64u);
    EXPECT_EQ(screen.GetDuelRow(0)->GetAlpha(), 0u);
    EXPECT_EQ(screen.GetDuelRow(0)->GetLabel(CMOnlineJumperRow::kPlace)->GetText(),
              UnsignedToText(m_individual->FindParticipant(Name(5))->GetCompetitionPlace()) + u".");
    EXPECT_FALSE(screen.GetSeparator()->IsVisible());
}

TEST_F(CompetitionScreenTest, TheLastOfAnOddFieldHasABlankDuelRow)
{
    // J07 is the last of seven and has no partner, yet he must still get a duel list with himself
    // in row 0.
    StartKnockOut(7, 7);
    auto& screen = Make<CMOnlineIndividualCompetitionScreen>();
    screen.SetPhase(kPhaseStartList);
    screen.Show(m_individual.get(), true, Name(7), u"NOR");
    Frame();
    EXPECT_EQ(screen.GetDuelRow(0)->GetText(CMOnlineJumperRow::kName), Name(7));
    // The second row has to be empty in every part, including the chat dot and the distance cell.
    const CMOnlineIndividualCompetitionRow& blank = *screen.GetDuelRow(1);
    EXPECT_EQ(blank.GetText(CMOnlineJumperRow::kName), u"");
    EXPECT_EQ(blank.GetLabel(CMOnlineJumperRow::kBib)->GetText(), u"");
    EXPECT_EQ(blank.GetLabel(CMOnlineJumperRow::kName)->GetColour(), 0x7F7F3Bu);
    EXPECT_FALSE(blank.GetLabel(CMOnlineJumperRow::kDot)->IsVisible());
    EXPECT_FALSE(blank.GetRound1Cell()->IsVisible());
    EXPECT_EQ(blank.GetAlpha(), 0u);
}

TEST_F(CompetitionScreenTest, PictureOfAKnockOutRound1WithTheSeparator)
{
    // The first pair has jumped; the line parts it from the next pair, and
    // the local player, last of an odd field, has a blank duel partner.
    StartKnockOut(7, 7);
    JumpPairs(1);
    // Replaces the 135.5 points that JumpPairs gave J03 with 101.0 and a fall. J04 with 134.0 now
    // leads the pair, so the picture contains an upset and a fall mark.
    IndividualJump(3, 1, 97.5f, 101.0f, true);
    auto& screen = Make<CMOnlineIndividualCompetitionScreen>();
    screen.SetCountdown(20000);
    screen.ShowCountdown(true);
    screen.SetPhase(kPhaseJumping);
    screen.Show(m_individual.get(), true, Name(7), u"JPN");
    for (int i = 0; i < 4; ++i)
        Frame();
    // Checked before the comparison, since the separator is what this picture is meant to show.
    ASSERT_TRUE(screen.GetSeparator()->IsVisible());
    EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/online/references", "room-knock-out-round-1",
                                                m_screen->Draw(0xFF000000u), 1280, 960, 4));
}

TEST_F(CompetitionScreenTest, NoDuelWithoutTheLocalPlayerOrAfterRound1)
{
    // Rank 0 leaves the field without a local player, and the name given to Show() below does not
    // belong to a participant either. With no duel to show, the list keeps its full 500 units.
    StartKnockOut(6, 0);
    auto& screen = Make<CMOnlineIndividualCompetitionScreen>();
    screen.SetPhase(kPhaseStartList);
    screen.Show(m_individual.get(), true, u"Someone", u"NOR");
    Frame();
    EXPECT_FALSE(screen.GetDuelList()->IsVisible());
    EXPECT_EQ(screen.GetListView()->GetHeight(), 500.0f);
    EXPECT_EQ(screen.GetRows().size(), 6u);
    // Every row still to jump shows "-".
    for (uint32_t k = 1; k <= 6; ++k)
        EXPECT_EQ(KoRow(screen, k).GetLabel(CMOnlineJumperRow::kPlace)->GetText(), u"-") << k;
}

TEST_F(CompetitionScreenTest, DimmedLosersInALargeField)
{
    // 40 jumpers: 20 pairs, 10 lucky losers; with all pairs jumped the ten
    // worst losers are out.
    StartKnockOut(40, 40);
    // The better half wins each pair, so J21 to J40 lose. Their points fall with the rank, from
    // 108.5 for J21 to 80.0 for J40: J21 to J30 are the lucky ones and J31 to J40 are out, among
    // them the local J40.
    JumpPairs(20);
    auto& screen = Make<CMOnlineIndividualCompetitionScreen>();
    screen.SetPhase(kPhaseResults);
    screen.Show(m_individual.get(), true, Name(40), u"NOR");
    Frame();
    uint32_t dimmed = 0, lucky = 0;
    for (uint32_t k = 1; k <= 40; ++k)
    {
        const CMOnlineIndividualResult& entry = *m_individual->FindParticipant(Name(k));
        const uint32_t colour = KoRow(screen, k).GetLabel(CMOnlineJumperRow::kName)->GetColour();
        // Taken from the result flags and not from fixed ranks, so the loop checks that the colour
        // agrees with the competition. The two counts after it check the flags themselves.
        const bool out = !entry.IsPairWinner() && !entry.IsLuckyLoser() && !entry.HasFallExemption(1);
        EXPECT_EQ(colour, out ? (k == 40 ? 0x84A5A5u : 0x7F7F3Bu) : (k == 40 ? 0xCCFFFFu : 0xFFFF77u)) << k;
        dimmed += out ? 1 : 0;
        if (entry.IsLuckyLoser())
        {
            ++lucky;
            EXPECT_EQ(KoRow(screen, k).GetLabel(CMOnlineJumperRow::kLuckyLoser)->GetText(), u"*") << k;
        }
    }
    EXPECT_EQ(dimmed, 10u);
    EXPECT_EQ(lucky, 10u);
}

TEST_F(CompetitionScreenTest, AResultCellAsksForItsReplayOnce)
{
    StartKnockOut(4, 1);
    JumpPairs(2);
    auto& screen = Make<CMOnlineIndividualCompetitionScreen>();
    screen.SetPhase(kPhaseResults);
    screen.Show(m_individual.get(), true, Name(1), u"NOR");
    Frame();
    CMResultRowButton& cell = *KoRow(screen, 2).GetRound1Cell();
    cell.FireEventNow(CMUiEvent::kClick);
    // The first click sends the request and dims the cell. The second must send nothing, so
    // exactly one message is recorded.
    cell.FireEventNow(CMUiEvent::kClick);
    ASSERT_EQ(m_connection->sent.size(), 1u);
    EXPECT_EQ(m_connection->sent[0], u"DOWNLOAD REPLAY\n" + Name(2) + u"\n1\n1\n");
    EXPECT_TRUE(cell.IsDimmed());
    EXPECT_FALSE(KoRow(screen, 2).GetRound2Cell()->IsDimmed());
    // A kept row keeps its dimmed cell through a refresh.
    screen.MarkForRefresh();
    Frame();
    // Comparing addresses shows that the cell itself survived the refresh, rather than a new one
    // that happens to be dimmed.
    EXPECT_EQ(KoRow(screen, 2).GetRound1Cell(), &cell);
    EXPECT_TRUE(cell.IsDimmed());
    // After ClearRows the new row's cell may be asked again.
    screen.ClearRows();
    screen.MarkForRefresh();
    Frame();
    KoRow(screen, 2).GetRound1Cell()->FireEventNow(CMUiEvent::kClick);
    EXPECT_EQ(m_connection->sent.size(), 2u);
}

TEST_F(CompetitionScreenTest, StatusAndExportLookByPhase)
{
    StartKnockOut(4, 1);
    // Only the first pair has jumped. Entry 0 of the start list is thus a jumper who is done and
    // entry 2 one who is still waiting, and both are checked in each phase.
    JumpPairs(1);
    m_individualCup.FindPlayer(Name(4))->GetPlayer()->SetReady(true);
    m_individual->FindParticipant(Name(1))->SetPresent(false);
    auto& screen = Make<CMOnlineIndividualCompetitionScreen>();
    struct Case
    {
        StandingsPhase phase;
        bool emphasised;
    };
    // The export button is emphasised in every phase but the last, as long as nothing has been
    // exported.
    for (const Case& c : {Case{kPhaseStartList, true}, Case{kPhaseJumping, true}, Case{kPhaseResults, true},
                          Case{kPhaseFinalJumping, true}, Case{kPhaseFinalResults, false}})
    {
        screen.SetPhase(c.phase);
        screen.Show(m_individual.get(), true, Name(1), u"NOR");
        Frame();
        EXPECT_EQ(screen.GetExportButton()->IsEmphasised(), c.emphasised) << c.phase;
        const CMOnlineIndividualResult& waiting = *m_individual->GetStartListEntry(2);
        const std::u16string& status = screen.GetRows()
                                           .at(waiting.GetSlot()->GetPlayer()->GetName())
                                           ->GetLabel(CMOnlineJumperRow::kStatus)
                                           ->GetText();
        // Being ready or having left takes precedence over the phase; only for the others does the
        // text change from holding to jumping. The branches ask for the name, so the test does not
        // depend on who is drawn into the second pair.
        if (waiting.GetSlot()->GetPlayer()->GetName() == Name(4))
            EXPECT_EQ(status, Text(u"OGREADY")) << c.phase;
        else if (waiting.GetSlot()->GetPlayer()->GetName() == Name(1))
            EXPECT_EQ(status, Text(u"OGLEFT")) << c.phase;
        else
            EXPECT_EQ(status, Text(c.phase == 0 ? u"OGHOLD" : u"OGJUMP")) << c.phase;
        // A jumper who is done shows the holding text whatever the phase. J04 is left out because
        // his ready flag would show instead.
        const CMOnlineIndividualResult& jumped = *m_individual->GetStartListEntry(0);
        if (jumped.GetSlot()->GetPlayer()->GetName() != Name(4))
            EXPECT_EQ(screen.GetRows()
                          .at(jumped.GetSlot()->GetPlayer()->GetName())
                          ->GetLabel(CMOnlineJumperRow::kStatus)
                          ->GetText(),
                      Text(u"OGHOLD"))
                << c.phase;
    }
    EXPECT_EQ(KoRow(screen, 1).GetLabel(CMOnlineJumperRow::kStatus)->GetText(), Text(u"OGLEFT"));
    // J01 never jumped but has left, so his row shows "0.0" instead of an empty cell.
    EXPECT_EQ(KoRow(screen, 1).GetLabel(CMOnlineJumperRow::kPoints)->GetText(), u"0.0");
    // Phase 4: no Stats folder costs a red line and EXPORT stays usable.
    screen.GetExportButton()->FireEventNow(CMUiEvent::kClick);
    ASSERT_NE(LastChatLine(), nullptr);
    EXPECT_EQ(LastChatLine()->GetLabel()->GetColour(), 0xFF0000u);
    EXPECT_FALSE(screen.IsExported());
    EXPECT_FALSE(screen.GetExportButton()->IsEmphasised());
    // With the folder: exported once, emphasised until the next showing.
    DirCreate(GetDocumentsPath(u"Hovarin\\Stats", false));
    screen.GetExportButton()->FireEventNow(CMUiEvent::kClick);
    EXPECT_TRUE(screen.IsExported());
    EXPECT_TRUE(screen.GetExportButton()->IsEmphasised());
    EXPECT_EQ(LastChatLine()->GetLabel()->GetColour(), 0x00FF00u);
    // The expected name is built from the same export data and file name functions, so the check
    // follows a change in the naming.
    EXPECT_TRUE(FileExists(GetDocumentsPath(u"Hovarin\\Stats", true) + MakeExportFileName(m_individualCup,
        ExportIndividualCompetition(*m_individual, *WindowManager()->GetLanguageTable()).namePart)));
    // After a successful export another click does nothing, which shows in the unchanged number of
    // chat lines. Show() starts a new showing and clears the exported state.
    const size_t lines = m_chat->GetLines().size();
    screen.GetExportButton()->FireEventNow(CMUiEvent::kClick);
    EXPECT_EQ(m_chat->GetLines().size(), lines);
    screen.Show(m_individual.get(), true, Name(1), u"NOR");
    Frame();
    EXPECT_FALSE(screen.GetExportButton()->IsEmphasised());
}

TEST_F(CompetitionScreenTest, InfoModeTakesTheDuelListAlong)
{
    StartKnockOut(4, 1);
    auto& screen = Make<CMOnlineIndividualCompetitionScreen>();
    screen.SetPhase(kPhaseStartList);
    screen.Show(m_individual.get(), true, Name(1), u"NOR");
    Frame();
    ASSERT_TRUE(screen.GetDuelList()->IsVisible());
    // The switch works at once, without a frame in between.
    screen.SetInfoMode(true);
    EXPECT_FALSE(screen.GetDuelList()->IsVisible());
    EXPECT_FALSE(screen.GetListView()->IsVisible());
    EXPECT_TRUE(screen.GetHillInfoPanel()->IsVisible());
    // A refresh decides anew whether there is a duel to show, and it must not bring the list back
    // over the hill panel while info mode is on.
    screen.MarkForRefresh();
    Frame();
    EXPECT_FALSE(screen.GetDuelList()->IsVisible());
    screen.SetInfoMode(false);
    EXPECT_TRUE(screen.GetDuelList()->IsVisible());
    screen.GetInfoButton()->FireEventNow(CMUiEvent::kClick);
}

// Rows on a wide screen: the box follows the aspect factor.
class CompetitionScreenWide : public CompetitionScreenTest
{
protected:
    // 1920 x 1080 is 16:9, while the default of 1280 x 960 is 4:3.
    CompetitionScreenWide() : CompetitionScreenTest(1920, 1080) {}
};

TEST_F(CompetitionScreenTest, RowWidthAtAspectOne)
{
    CMCountedPtr<CMOnlineTeamCompetitionRow> row(new CMOnlineTeamCompetitionRow(WindowManager(), 0, 0, 0xFFFFB2u));
    EXPECT_EQ(row->GetWidth(), 1164.0f);
    // A member row is as wide as its team row, and the fourth one lies at 4 * 25 = 100 even before
    // any screen has placed the team.
    EXPECT_EQ(row->GetDetailRow(3)->GetWidth(), 1164.0f);
    EXPECT_EQ(row->GetDetailRow(3)->GetY(), 100.0f);
}

TEST_F(CompetitionScreenWide, RowWidthAtTheWidestAspect)
{
    CMCountedPtr<CMOnlineIndividualCompetitionRow> row(
        new CMOnlineIndividualCompetitionRow(WindowManager(), 0, 0, 0xFFFF77u, nullptr));
    EXPECT_EQ(row->GetWidth(), 1168.0f);
    // The chat dot never takes the row's colour.
    row->SetColour(0x123456u);
    EXPECT_EQ(row->GetLabel(CMOnlineJumperRow::kDot)->GetColour(), 0xA01806u);
    // An empty distance hides the cell; a text shows it again.
    row->SetRound1Distance(u"99.00 m");
    EXPECT_TRUE(row->GetRound1Cell()->IsVisible());
    row->SetRound1Distance(u"");
    EXPECT_FALSE(row->GetRound1Cell()->IsVisible());
}

TEST_F(CompetitionScreenWide, PictureOfAKnockOutRound1)
{
    // 50 jumpers, 8 pairs done: of their losers (seeds 26 to 33) the best
    // five are lucky, 31 (a friend) to 33 (the local player) are out.
    StartKnockOut(50, 33);
    // The pairs add up to 51, from (26, 25) to (33, 18). The losers score from 101.0 for J26 down
    // to 90.5 for J33.
    JumpPairs(8);
    // J20 gets a fall and 112.0 points instead of 110.0. He still beats J31 with 93.5, so the
    // lucky losers stay the same.
    IndividualJump(20, 1, 88.5f, 112.0f, true);
    m_individualCup.FindPlayer(Name(32))->GetPlayer()->SetFriend(true);
    m_individualCup.FindPlayer(Name(9))->GetPlayer()->SetChatOn(false);
    m_individualCup.FindPlayer(Name(17))->GetPlayer()->SetReady(true);
    auto& screen = Make<CMOnlineIndividualCompetitionScreen>();
    screen.SetCountdown(30000);
    screen.ShowCountdown(true);
    screen.SetPhase(kPhaseJumping);
    screen.Show(m_individual.get(), true, Name(33), u"POL");
    for (int i = 0; i < 4; ++i)
        Frame();
    ASSERT_TRUE(screen.GetDuelList()->IsVisible());
    // J33 is local, J32 a friend and J31 neither, so the three dimmed colours appear side by side.
    // J30, with 95.0 points the last of the lucky five, keeps the full colour.
    EXPECT_EQ(KoRow(screen, 33).GetLabel(CMOnlineJumperRow::kName)->GetColour(), 0x84A5A5u);
    EXPECT_EQ(KoRow(screen, 32).GetLabel(CMOnlineJumperRow::kName)->GetColour(), 0x497B3Eu);
    EXPECT_EQ(KoRow(screen, 31).GetLabel(CMOnlineJumperRow::kName)->GetColour(), 0x7F7F3Bu);
    EXPECT_EQ(KoRow(screen, 30).GetLabel(CMOnlineJumperRow::kName)->GetColour(), 0xFFFF77u);
    // The local J33 is first in his pair in the start list, so his opponent J18 stands in the
    // second duel row.
    EXPECT_EQ(screen.GetDuelRow(1)->GetText(CMOnlineJumperRow::kName), Name(18));
    EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/online/references", "room-knock-out-round-1-1920",
                                                m_screen->Draw(0xFF000000u), 1920, 1080, 4));
}

} // namespace
