/*
 * Tests the online jump: the text of the result message, the choice of bib, and the screen that
 * plays a jump inside an individual or a team room. The plain tests call functions directly with
 * made-up entries. The others use a fixture that builds a room, feeds it messages as text, draws
 * frames until the jump has been handled, and then reads the room's state and what a recording
 * connection was given to send. The order matters: a jump starts after the frame that draws its
 * loading screen, so the messages alone are not enough.
 */
#include "online/screens/online_jump_screen.h"

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/random.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"
#include "frontend/light_maps.h"
#include "gui/label.h"
#include "hill/hill.h"
#include "hill/hill_records.h"
#include "hill/online_hill_records.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
#include "jump/replay.h"
#include "jump/screen/jumper_panels.h"
#include "jump/wind.h"
#include "jumpers/bib_chain.h"
#include "jumpers/hill_statistics.h"
#include "jumpers/outfit.h"
#include "jumpers/personal_hill_record.h"
#include "jumpers/player.h"
#include "online/chat_panel.h"
#include "online/message_connection.h"
#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"
#include "online/rooms/online_individual_room.h"
#include "online/rooms/online_player.h"
#include "online/rooms/online_results.h"
#include "online/rooms/online_team_room.h"
#include "online/screens/online_individual_jump_screen.h"
#include "online/screens/online_team_jump_screen.h"
#include "platform/input_messages.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/online/lobby_doubles.h"
#include "tests/support/ode_environment.h"
#include "tests/support/reference_image.h"

HVR4_ODE_TEST_ENVIRONMENT

namespace
{

// The two figures of the message's own example.
TEST(OnlineResultMessage, NineLinesEachEndedByALineBreak)
{
    // The arguments come out in their own order, one to a line: step number, distance, points,
    // fallen, gate, then the wind's x, y and z. Floats get two decimals, so 0.0f is written as
    // 0.00, and the last line ends with a break too.
    EXPECT_EQ(MakeOnlineResultMessage(17, 123.5f, 118.3f, false, 12, 0.85f, 0.0f, -0.31f),
              u"RESULT\n17\n123.50\n118.30\nfalse\n12\n0.85\n0.00\n-0.31\n");
    // The lowest 32-bit int is written as a subtraction because 2147483648 does not fit an int, so
    // the minus sign cannot simply be put before it. The sign must survive the conversion to text.
    EXPECT_EQ(MakeOnlineResultMessage(-2147483647 - 1, 0.0f, 0.0f, true, 1, 0.0f, 0.0f, 0.0f),
              u"RESULT\n-2147483648\n0.00\n0.00\ntrue\n1\n0.00\n0.00\n0.00\n");
}

// The record lines are added to a finished body as a whole or not at all, and the return value
// tells which.
TEST(OnlineResultMessage, RecordLinesStayWithinTheLimit)
{
    // Four bytes need Base64 padding: "abc" becomes YWJj and the left-over "d" becomes ZA==, eight
    // characters together.
    const CMByteBuffer replay = {'a', 'b', 'c', 'd'};
    std::u16string body = u"RESULT\n";
    EXPECT_TRUE(AppendOnlineRecordLines(body, 1, 3, 31, replay, CMOnlineJumpScreen::kMaxResultBytes));
    EXPECT_EQ(body, u"RESULT\n1\n3\n31\nYWJjZA==\n");
    // 7 + 7 + 8 + 1 bytes fit 23 exactly, not 22.
    body = u"RESULT\n";
    // The limit counts the text already in the body: "RESULT" and its break take 7, the three
    // numbers with their breaks 2 + 2 + 3 = 7, the encoded replay 8 and its break 1. A total equal
    // to the limit is still accepted.
    EXPECT_TRUE(AppendOnlineRecordLines(body, 1, 3, 31, replay, 23));
    body = u"RESULT\n";
    EXPECT_FALSE(AppendOnlineRecordLines(body, 1, 3, 31, replay, 22));
    // A refused append leaves the body as it was, so the plain result can still be sent without
    // its record lines.
    EXPECT_EQ(body, u"RESULT\n");
    // A replay of a megabyte never goes out.
    const CMByteBuffer large(800000, 7);
    body = u"RESULT\n";
    // Base64 turns 3 bytes into 4 characters, so these 800000 bytes become 1066668 characters, and
    // it is the encoded size that breaks the limit.
    EXPECT_FALSE(AppendOnlineRecordLines(body, 1, 1, 1, large, CMOnlineJumpScreen::kMaxResultBytes));
}

// A bib chain lists the pictures to try from the most particular to the most general. The expected
// chains pin that order, because a general link placed too early would hide the particular ones
// after it.
TEST(OnlineJumpBibs, TeamChainsGoByMemberAndTheTeamsPlace)
{
    const CMCountedPtr<CMOnlineTeamPlayerSlot> slot(new CMOnlineTeamPlayerSlot(u"Ann", u"NOR", u"1500"));
    CMOnlineTeamStanding standing(u"NOR-1");
    CMOnlineTeam team(&standing);
    CMOnlineTeamResult entry(slot, 0);
    entry.SetTeam(&team);
    // The member index counts from 0 while the variant names count from 1, so index 2 gives
    // "Team-3".
    entry.SetMemberIndex(2);
    struct Case
    {
        uint32_t place;
        uint32_t round;
        CMBibChain chain;
    };
    // Place 1 in round 1 puts the two leader variants in front, and place 2 in round 2 leaves them
    // out. In round 0 even place 1 gives just the default. The flag passed to BibChain appears on
    // the links of the bib "B", while the closing "Default" link has false.
    const Case cases[] = {
        {1, 1,
         {{u"B", u"Team-Leader-3", true, {}},
          {u"B", u"Team-Leader", true, {}},
          {u"B", u"Team-3", true, {}},
          {u"B", u"Team", true, {}},
          {u"B", u"Default", true, {}},
          {u"Default", u"Team-Leader-3", false, {}}}},
        {2, 2,
         {{u"B", u"Team-3", true, {}},
          {u"B", u"Team", true, {}},
          {u"B", u"Default", true, {}},
          {u"Default", u"Team-3", false, {}}}},
        {1, 0, {{u"B", u"Default", true, {}}, {u"Default", u"Default", false, {}}}},
    };
    for (const Case& c : cases)
    {
        // The entry points to the team, so a new place set here is seen by the next call without
        // the entry being rebuilt.
        team.SetPlace(c.place);
        EXPECT_EQ(CMOnlineTeamJumpScreen::BibChain(entry, c.round, u"B", true), c.chain)
            << c.place << " " << c.round;
    }
}

// The variant is decided by the entry, by whether the competition is a knock-out, and by the
// round. The leader's bib comes before the knock-out colours, and those are given from round 1 on.
TEST(OnlineJumpBibs, IndividualVariantsLeaderAndKnockOutColours)
{
    const CMCountedPtr<CMOnlineIndividualPlayerSlot> slotA(
        new CMOnlineIndividualPlayerSlot(u"Ann", u"NOR", u"1500"));
    const CMCountedPtr<CMOnlineIndividualPlayerSlot> slotB(
        new CMOnlineIndividualPlayerSlot(u"Bob", u"AUT", u"1400"));
    CMOnlineIndividualResult seed25(slotA, 4, false, 0);
    CMOnlineIndividualResult seed26(slotB, 999, false, 1);
    // Positions 25 and 26 make a pair here: 25 wears red and 26 blue.
    seed25.SetRound1Position(25);
    seed26.SetRound1Position(26);
    // The third argument makes this entry the leader. It gets an opponent below, so its "Leader"
    // result in a knock-out cannot come from having nobody to jump against.
    CMOnlineIndividualResult leader(slotA, 1, true, 2);
    // This entry gets no opponent, and it must still receive a colour in a knock-out round: red.
    CMOnlineIndividualResult alone(slotB, 7, false, 3);
    seed25.SetOpponent(&seed26);
    seed26.SetOpponent(&seed25);
    leader.SetOpponent(&seed25);
    struct Case
    {
        const CMOnlineIndividualResult* entry;
        bool knockOut;
        uint32_t round;
        const char16_t* variant;
    };
    // The same entry appears under different conditions: seed26 is blue in knock-out rounds 1 and
    // 2, but "Default" in round 0 of a knock-out and in round 2 of a plain competition.
    const Case cases[] = {
        {&seed25, true, 1, u"KO-Red"},  {&seed26, true, 1, u"KO-Blue"}, {&alone, true, 1, u"KO-Red"},
        {&leader, true, 1, u"Leader"},  {&leader, false, 0, u"Leader"}, {&seed26, true, 0, u"Default"},
        {&seed26, false, 2, u"Default"}, {&seed26, true, 2, u"KO-Blue"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMOnlineIndividualJumpScreen::BibVariant(*c.entry, c.knockOut, c.round), c.variant)
            << WideToUtf8(c.variant);
    // Without a team the chain has three links: the variant of the bib, the default of the same
    // bib, then the variant in the "Default" set. The flag is false here, so it is false in the
    // whole chain.
    EXPECT_EQ(VariantBibChain(u"B", false, u"KO-Red"),
              (CMBibChain{{u"B", u"KO-Red", false, {}}, {u"B", u"Default", false, {}}, {u"Default", u"KO-Red", false, {}}}));
}

using onlinetest::RecordingConnection;

const char16_t* const kPlayers[] = {u"Ann", u"Bob", u"Cid", u"Dan"};

// An individual room of four players (Ann is local) in a cup of one hill.
// With `others`, that many more players: 50 make every knock-out seed a pair.
std::u16string IndividualSnapshot(bool sharedWind, uint32_t others = 0)
{
    // The four named players come first, so Ann is in the room whatever number is added. With 46
    // others the room holds 50.
    std::vector<std::u16string> names(std::begin(kPlayers), std::end(kPlayers));
    for (uint32_t i = 0; i < others; ++i)
        names.push_back(u"P" + UnsignedToText(i));
    // The snapshot has no field names, just values in a fixed order, one to a line. A line added
    // or dropped here would shift the meaning of the values after it.
    std::u16string text = u"5\nWAITPLAYERS\n0\nfalse\nreserved\n";
    text += sharedWind ? u"true\n" : u"false\n";
    // The number of players has to equal the number of blocks written by the loop below, so both
    // are taken from the same vector. Each block is 14 lines long.
    text += u"10\n1\nLindvika-HS104-NOR\n1\n0\nfalse\n1\n1\n" + UnsignedToText(static_cast<uint32_t>(names.size())) + u"\n";
    for (const std::u16string& name : names)
        text += name + u"\nNOR\n1500\ntrue\ntrue\nfalse\ntrue\ntrue\n0\n0\n0\n0\n0\n0\n";
    // A room that holds them all.
    return text + u"77\n88\n9000\n" + UnsignedToText(static_cast<uint32_t>(names.size())) +
           u"\nLabel\n40\n5\n0\ntrue\ntrue\n0\n0\n0\n0\n";
}

// The same players in a team cup.
std::u16string TeamSnapshot()
{
    // The team snapshot has a layout of its own: a player's block is 8 lines instead of 14. The
    // count of 4 is written out by hand here and again in the closing text, so both must change
    // along with kPlayers.
    std::u16string text = u"5\nWAITPLAYERS\n0\nreserved\nfalse\n10\n1\nLindvika-HS104-NOR\n1\n0\n1\n1\n4\n";
    for (const char16_t* name : kPlayers)
        text += std::u16string(name) + u"\nNOR\n1500\ntrue\ntrue\nfalse\ntrue\ntrue\n";
    return text + u"0\n77\n88\n9000\n4\nLabel\n40\n0\n0\n0\n0\n";
}

// Holds the rooms, their recording connections and the profile file that a room is entered with.
// Tests start a room through StartedRoom or StartedTeamRoom and then work through its jump screen.
class OnlineJumpScreenTest : public fetest::ScreenFixture
{
protected:
    void SetUp() override
    {
        fetest::ScreenFixture::SetUp();
        // A skip in the base class ends just the base's SetUp, not this one, so it has to be asked
        // for before the screen's device is used.
        if (IsSkipped())
            return;
        // This state is static and outlives a single test, so it is reset both before and after.
        // Otherwise a raised message or similar leftover could decide the next test's result.
        CMJumpScreen::ResetSharedStateForTesting();
        SetInputFrozen(false);
        // The room is given a path, not a player object, so a real profile has to be on disk
        // before a room is entered. Later tests load the same file to see what was stored.
        CMPlayer player;
        player.SetName(u"Ann Player");
        m_playerPath = GetDocumentsPath(u"Hovarin\\Players", true) + u"Ann Player.plr";
        player.SaveAs(m_playerPath);
        m_lightMaps = std::make_unique<CMLightMaps>(*m_screen->device);
    }
    // The rooms leave the screen tree and are released before the connections, because they were
    // handed plain pointers to them. The base class comes last, since the light maps were built on
    // its device. After a skipped SetUp the lists are empty and the team room is null, which the
    // steps here allow for.
    void TearDown() override
    {
        for (auto& room : m_rooms)
            room->RemoveFromParent();
        m_rooms.clear();
        if (m_teamRoom.Get() != nullptr)
            m_teamRoom->RemoveFromParent();
        m_teamRoom.Reset();
        m_connections.clear();
        m_lightMaps.reset();
        CMJumpScreen::ResetSharedStateForTesting();
        fetest::ScreenFixture::TearDown();
    }

    // A room entered and started into its first competition's jump.
    CMOnlineIndividualRoom& StartedRoom(bool sharedWind, bool submit = true, bool knockOut = false)
    {
        // The fixture owns the connection and the room gets a plain pointer. The newest one is at
        // the back, so the index taken by Sent is the order in which rooms were started.
        m_connections.push_back(std::make_unique<RecordingConnection>(*WindowManager()->GetNetwork()));
        CMCountedPtr<CMOnlineIndividualRoom> room(new CMOnlineIndividualRoom(WindowManager()));
        room->SetConnection(m_connections.back().get());
        m_screen->root->AddChild(room.Get());
        CMOutfit outfit;
        // In a knock-out 46 more players join the four. The submit flag passed on here decides
        // whether record lines may go out later.
        room->Enter(u"The Cup", IndividualSnapshot(sharedWind, knockOut ? 46 : 0), m_playerPath, outfit, u"bib", false, u"Ann", u"NOR",
                    submit, nullptr);
        // The fourth value after the message's name is the knock-out flag. The team room's message
        // below does not have that line.
        room->HandleMessage(std::u16string(u"START CUP\n8000\n1\n0\n") + (knockOut ? u"true" : u"false") +
                            u"\n50\nThe Label\n11\n12");
        // The jump is driven by this input instead of a player's, so that drawing frames is enough
        // to finish it. It is set before START JUMP so that it is in place when the jump begins.
        room->GetJumpScreen()->SetInputForTesting(&m_input);
        room->HandleMessage(u"START JUMP\n0");
        FramesToTheJump();
        // The counted pointer kept here is why the returned reference stays valid after the local
        // one is gone.
        m_rooms.push_back(room);
        return *room;
    }
    // Does for a team room what StartedRoom does for an individual one. There is a single team
    // room, kept in its own member, but its connection goes into the same list, so Sent works for
    // it as well.
    CMOnlineTeamRoom& StartedTeamRoom()
    {
        m_connections.push_back(std::make_unique<RecordingConnection>(*WindowManager()->GetNetwork()));
        m_teamRoom.Reset(new CMOnlineTeamRoom(WindowManager()));
        m_teamRoom->SetConnection(m_connections.back().get());
        m_screen->root->AddChild(m_teamRoom.Get());
        CMOutfit outfit;
        m_teamRoom->Enter(u"The Cup", TeamSnapshot(), m_playerPath, outfit, u"bib", false, u"Ann", u"NOR", true,
                          nullptr);
        m_teamRoom->HandleMessage(u"START CUP\n8000\n1\n0\n50\nThe Label\n11\n12");
        m_teamRoom->GetJumpScreen()->SetInputForTesting(&m_input);
        m_teamRoom->HandleMessage(u"START JUMP\n0");
        FramesToTheJump();
        return *m_teamRoom;
    }
    // A jump starts once the frame that shows its loading screen is drawn.
    void FramesToTheJump() { Frame(17); }
    std::vector<std::u16string>& Sent(size_t room = 0) { return m_connections[room]->sent; }
    // Counts the messages that begin with the result's heading. The search is given position 0 as
    // its last allowed start, so the word further inside a chat line or another message does not
    // count.
    size_t ResultsSent(size_t room = 0)
    {
        size_t count = 0;
        for (const std::u16string& text : Sent(room))
            count += text.rfind(u"RESULT\n", 0) == 0 ? 1 : 0;
        return count;
    }
    // Counting breaks gives the number of lines because each line of a result ends with one: 9 for
    // a plain result, 13 with the four record lines.
    static size_t LineCount(const std::u16string& text)
    {
        size_t count = 0;
        for (char16_t c : text)
            count += c == u'\n' ? 1 : 0;
        return count;
    }
    // Draws frames until the score is handled, but at most 3600 of 17 ms, about 61 seconds of jump
    // time, so a jump that hangs fails the test instead of blocking it. A fatal gtest assertion
    // needs a function that returns void.
    void JumpUntilHandled(CMOnlineJumpScreen& screen)
    {
        for (int frame = 0; frame < 3600 && !screen.IsScoreHandled(); ++frame)
            Frame(17);
        ASSERT_TRUE(screen.IsScoreHandled());
    }

    std::u16string m_playerPath;
    std::unique_ptr<CMLightMaps> m_lightMaps;
    // Each connection is allocated separately, so its address stays the same when the vector
    // grows. The rooms started earlier still point to it.
    std::vector<std::unique_ptr<RecordingConnection>> m_connections;
    std::vector<CMCountedPtr<CMOnlineIndividualRoom>> m_rooms;
    CMCountedPtr<CMOnlineTeamRoom> m_teamRoom;
    // Shared by the rooms of a test. The jump screens hold its address, so it has to live as long
    // as they do.
    CMCpuInput m_input;
};

TEST_F(OnlineJumpScreenTest, OneResultPerJumpWithTheReplayKeptAndTheJumpCounted)
{
    CMOnlineIndividualRoom& room = StartedRoom(false);
    CMOnlineJumpScreen& screen = *room.GetJumpScreen();
    ASSERT_EQ(room.GetState(), kRoomJump);
    EXPECT_EQ(screen.GetJumpBib().GetVariant(), u"Default");
    EXPECT_EQ(screen.GetStepNumber(), room.GetStepNumber());
    JumpUntilHandled(screen);
    // The screen stays on the handled jump for another 20 frames, so a result sent again on each
    // frame would show up in the count.
    for (int frame = 0; frame < 20; ++frame)
        Frame(17);
    ASSERT_EQ(ResultsSent(), 1u);
    const std::u16string& result = Sent().back();
    const CMJumpSimulation& simulation = *screen.GetSimulation();
    // The expected text is built from the simulation's own values, so the test checks which value
    // goes into which line and not the flight itself.
    const std::u16string expected =
        MakeOnlineResultMessage(room.GetStepNumber(), simulation.GetDistance(), simulation.GetPoints(),
                                simulation.HasFallen(), simulation.GetGate(), simulation.GetWind()->GetGustWind().x,
                                simulation.GetWind()->GetGustWind().y, simulation.GetWind()->GetGustWind().z);
    // Just the beginning is compared, because the record lines with the encoded replay may follow.
    EXPECT_EQ(result.substr(0, expected.size()), expected);
    // A first jump on the hill beats every empty period: the record lines
    // follow unless it fell or stayed within 0.005 m.
    const bool records = !simulation.HasFallen() && simulation.GetDistance() > 0.005f;
    EXPECT_EQ(LineCount(result), records ? 13u : 9u);
    EXPECT_NE(room.GetCup().FindReplay(room.GetCup().GetCurrentCompetition(), room.GetCompetition()->GetRound()), nullptr);
    // The id is copied before the click, which leaves the jump screen; it is needed afterwards to
    // look up the statistics.
    const std::u16string key = simulation.GetHill()->GetId();
    // Nobody else in the room has a result yet, so the first jump ranks first whatever its length.
    EXPECT_EQ(screen.GetProvisionalRank(), 1u);
    // The cursor is hidden for the jump and shown again on the standings
    // after the click.
    CMCursor& cursor = *m_screen->device->GetCursor();
    EXPECT_FALSE(cursor.GetScreenRequest());
    ASSERT_TRUE(screen.OnLeftDown(640.0f, 480.0f, 0, 0));
    Frame(17);
    EXPECT_EQ(room.GetState(), kRoomRoundStats);
    EXPECT_TRUE(cursor.GetScreenRequest());
    // Leaving the jump screen must not send the result a second time.
    EXPECT_EQ(ResultsSent(), 1u);
    // The click stored the player's settings: the profile holds the jump's
    // statistics.
    CMPlayer profile;
    // The profile is read back from disk into a fresh object, so the check covers what was really
    // written.
    ASSERT_NO_THROW(profile.Load(m_playerPath));
    const CMHillStatistics* statistics = profile.FindStatistics(key);
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->GetJumps(), 1u);
}

TEST_F(OnlineJumpScreenTest, RecordRulesOfTheResult)
{
    CMOnlineIndividualRoom& room = StartedRoom(false);
    CMOnlineJumpScreen& screen = *room.GetJumpScreen();
    // The real jump is finished first, so that the screen has a recorded replay. After that,
    // made-up outcomes are passed straight to HandleOutcome, which allows exact distances without
    // flying them.
    JumpUntilHandled(screen);
    CMOnlineIndividualCup& cup = room.GetCup();
    const std::u16string key = room.GetCompetition()->GetHill()->GetId();
    struct Case
    {
        const char* name;
        float distance;
        bool fell;
        float personalBest; // 0: none
        size_t lines;
        bool worldChanged;
    };
    // A fall and a jump within 0.005 m change no record store. In the last case the personal best
    // of 150 m stands above the 120 m jumped: no record lines are sent, yet the world and national
    // stores still take the jump.
    const Case cases[] = {
        {"a fall", 120.0f, true, 0.0f, 9, false},
        {"0.004 m", 0.004f, false, 0.0f, 9, false},
        {"a record everywhere", 120.0f, false, 0.0f, 13, true},
        {"no personal period (p = 0)", 120.0f, false, 150.0f, 9, true},
    };
    for (const Case& c : cases)
    {
        // The stores are emptied for each case, since a 120 m record left from an earlier one
        // would change what the next jump beats.
        cup.GetWorldRecords()->Clear(31);
        cup.GetNationalRecords()->Clear(31);
        cup.GetPersonalRecords()->Clear(31);
        if (c.personalBest > 0.0f)
            cup.GetPersonalRecords()->Add(31, key, u"Ann", u"NOR", c.personalBest);
        // Cleared so that the size and the first element below belong to this case alone.
        Sent().clear();
        CMOnlineJumpOutcome outcome;
        outcome.distance = c.distance;
        outcome.points = 100.0f;
        outcome.fell = c.fell;
        outcome.gate = 9;
        outcome.hillKey = key;
        screen.HandleOutcome(outcome, false);
        // The result goes out even for a fall or a jump of 0.004 m; what those lose is the record
        // lines.
        ASSERT_EQ(Sent().size(), 1u) << c.name;
        EXPECT_EQ(LineCount(Sent()[0]), c.lines) << c.name;
        EXPECT_EQ(cup.GetWorldRecords()->Find(4, key) != nullptr, c.worldChanged) << c.name;
        EXPECT_EQ(cup.GetNationalRecords()->Find(0, key) != nullptr, c.worldChanged) << c.name;
        // The better mark of 150 m must not be replaced by the shorter jump.
        if (c.personalBest > 0.0f)
            EXPECT_FLOAT_EQ(cup.GetPersonalRecords()->Find(4, key)->GetDistance(), c.personalBest) << c.name;
        // The download copy never claims a personal best.
        EXPECT_NE(cup.FindReplay(cup.GetCurrentCompetition(), room.GetCompetition()->GetRound()), nullptr) << c.name;
    }
    // A new personal record: the profile keeps it with an empty
    // authentication and the replay's check text.
    const CMPersonalHillRecord* record = nullptr;
    CMPlayer profile;
    // No click was made in this test, so the record has to be on disk from the handling of the
    // jump, without waiting for the screen to be left.
    profile.Load(m_playerPath);
    record = profile.FindHillRecord(key);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->GetAuth().empty());
    EXPECT_FALSE(record->GetReplayAuth().empty());
    // In the replay view nothing goes out.
    Sent().clear();
    CMOnlineJumpOutcome outcome;
    outcome.distance = 130.0f;
    outcome.hillKey = key;
    screen.HandleOutcome(outcome, true);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(OnlineJumpScreenTest, TheNationalRecordTakesTheLocalRecordsPlace)
{
    CMOnlineIndividualRoom& room = StartedRoom(false);
    CMOnlineJumpScreen& screen = *room.GetJumpScreen();
    CMOnlineIndividualCup& cup = room.GetCup();
    const std::u16string key = room.GetCompetition()->GetHill()->GetId();
    // Three different distances show which store ends up in which field of the replay. Ann is from
    // NOR, so Cid's mark is her national record and Bob's is the world's.
    cup.GetWorldRecords()->Add(31, key, u"Bob", u"AUT", 140.0f);
    cup.GetNationalRecords()->Add(31, key, u"Cid", u"NOR", 130.0f);
    cup.GetPersonalRecords()->Add(31, key, u"Ann", u"NOR", 120.0f);
    // The jump starts again, now with the hill's records known.
    screen.StartJump(room.GetCompetition()->FindParticipant(u"Ann"));
    // The online game keeps no local records: the nation's record stands in
    // their place, the world record in the global one's.
    const CMReplay& replay = *screen.GetReplay();
    EXPECT_FLOAT_EQ(replay.GetLocalRecord(), 130.0f);
    EXPECT_FLOAT_EQ(replay.GetGlobalRecord(), 140.0f);
    EXPECT_FLOAT_EQ(replay.GetPersonalRecord(), 120.0f);
}

TEST_F(OnlineJumpScreenTest, SubmissionOffSendsNoRecordLinesAndKeepsTheStores)
{
    // The second argument turns submission off; the rest of the set-up is as in the other tests.
    CMOnlineIndividualRoom& room = StartedRoom(false, false);
    CMOnlineJumpScreen& screen = *room.GetJumpScreen();
    JumpUntilHandled(screen);
    const std::u16string key = room.GetCompetition()->GetHill()->GetId();
    Sent().clear();
    CMOnlineJumpOutcome outcome;
    // At 140 m without a fall, this jump would bring record lines if submission were on. The 9
    // lines below therefore come from the setting.
    outcome.distance = 140.0f;
    outcome.points = 100.0f;
    outcome.hillKey = key;
    screen.HandleOutcome(outcome, false);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(LineCount(Sent()[0]), 9u);
    EXPECT_EQ(room.GetCup().GetWorldRecords()->Find(4, key), nullptr);
    // The local hill records still take the jump.
    EXPECT_FLOAT_EQ(room.GetCompetition()->GetHillRecords()->GetBestLength(), 140.0f);
}

TEST_F(OnlineJumpScreenTest, SharedWindIsTheSameOnEveryClient)
{
    CMOnlineIndividualRoom& first = StartedRoom(true);
    // The vectors are copied, not referenced, before the second room is started.
    const CMVector3 gust = first.GetCompetition()->GetWind()->GetGustWind();
    const CMVector3 mean = first.GetCompetition()->GetWind()->GetMeanWind();
    // The second room receives the same snapshot and the same messages. Wind and gate must follow
    // from those alone; a draw from local state would let two clients jump under different
    // conditions.
    CMOnlineIndividualRoom& second = StartedRoom(true);
    EXPECT_EQ(second.GetCompetition()->GetWind()->GetGustWind(), gust);
    EXPECT_EQ(second.GetCompetition()->GetWind()->GetMeanWind(), mean);
    EXPECT_EQ(second.GetJumpScreen()->GetGate(), first.GetJumpScreen()->GetGate());
}

TEST_F(OnlineJumpScreenTest, CtrlCTogglesTheChatAndOtherKeysDoNothing)
{
    CMOnlineIndividualRoom& room = StartedRoom(false);
    CMOnlineJumpScreen& screen = *room.GetJumpScreen();
    CMChatPanel& chat = *room.GetChatPanel();
    ASSERT_TRUE(CMJumpScreen::IsMessageRaised());
    EXPECT_TRUE(chat.IsVisible());
    struct Step
    {
        uint8_t modifiers;
        bool taken;
        bool chatShown;
    };
    // The steps build on each other: Ctrl+C hides the chat, Ctrl+Shift+C shows it again, and the
    // other three leave it shown. Shift makes no difference beside Ctrl, while Alt blocks the key,
    // which is then reported as not taken.
    const Step steps[] = {
        {kModifierControl, true, false},
        {kModifierControl | kModifierShift, true, true},
        {kModifierControl | kModifierAlt, false, true},
        {0, false, true},
        {kModifierShift, false, true},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(screen.OnKeyDown('C', 1, 0, step.modifiers), step.taken) << int(step.modifiers);
        EXPECT_EQ(chat.IsVisible(), step.chatShown) << int(step.modifiers);
        // The raised message follows the chat's visibility, so the two have to change together.
        EXPECT_EQ(CMJumpScreen::IsMessageRaised(), step.chatShown) << int(step.modifiers);
    }
}

TEST_F(OnlineJumpScreenTest, TheCountdownRunsOnItsOwn)
{
    CMOnlineIndividualRoom& room = StartedRoom(false);
    CMOnlineJumpScreen& screen = *room.GetJumpScreen();
    EXPECT_FALSE(screen.IsCountdownOn());
    EXPECT_EQ(screen.GetRemainingCountdown(), 0);
    // The message gives the time left in milliseconds, and the screen then counts it down by frame
    // time with no further message.
    room.HandleMessage(u"FINISH ROUND\n5000");
    EXPECT_TRUE(screen.IsCountdownOn());
    EXPECT_EQ(screen.GetRemainingCountdown(), 5000);
    struct Step
    {
        uint32_t ms;
        int32_t remaining;
        const char16_t* text;
    };
    // The text shows whole seconds rounded down: 5000 - 1000 leaves 4000, shown as (4), and 50 ms
    // are shown as (0). The count itself runs on below zero, to -1000 at the end, while the text
    // stays at (0).
    const Step steps[] = {
        {1000, 4000, u"(4)"}, {3950, 50, u"(0)"}, {50, 0, u"(0)"}, {1, -1, u"(0)"}, {999, -1000, u"(0)"},
    };
    for (const Step& step : steps)
    {
        Frame(step.ms);
        EXPECT_EQ(screen.GetRemainingCountdown(), step.remaining) << step.ms;
        EXPECT_EQ(screen.GetInfoBar()->GetLabel(CMJumperInfoBar::kExtra)->GetText(), step.text) << step.ms;
    }
}

TEST_F(OnlineJumpScreenTest, AKnockOutPairShowsBothPanels)
{
    CMOnlineIndividualRoom& room = StartedRoom(false, true, true);
    auto& screen = static_cast<CMOnlineIndividualJumpScreen&>(*room.GetJumpScreen());
    // The qualification decides the pairs: everybody's result, then round 1.
    ASSERT_EQ(room.GetCompetition()->GetRound(), 0u);
    // Everyone jumps 100 m but the points rise by one from player to player, from 100 to 149, so
    // the qualification has no ties and the pairs are settled.
    uint32_t points = 100;
    for (const auto& [name, participant] : room.GetCompetition()->GetParticipants())
        room.HandleMessage(u"PL RESULT\n" + name + u"\n100\n" + UnsignedToText(points++) + u"\nfalse");
    room.HandleMessage(u"FINISH ROUND\n0");
    room.HandleMessage(u"START NEXT ROUND\n0");
    room.HandleMessage(u"START JUMP\n0");
    FramesToTheJump();
    ASSERT_EQ(room.GetState(), kRoomJump);
    ASSERT_EQ(room.GetCompetition()->GetRound(), 1u);
    const CMOnlineIndividualResult* entry = room.GetCompetition()->FindParticipant(u"Ann");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->GetOpponent(), nullptr);
    ASSERT_TRUE(screen.IsPairMode());
    // Ann's colour depends on where the qualification put her, so the expected value comes from
    // the same function that is checked by its own test above.
    EXPECT_EQ(screen.GetJumpBib().GetVariant(), CMOnlineIndividualJumpScreen::BibVariant(*entry, true, 1));
    EXPECT_TRUE(screen.GetJumperPanel()->IsVisible());
    EXPECT_TRUE(screen.GetOpponentPanel()->IsVisible());
    // The two panels take the place of the info bar, which shows a single jumper.
    EXPECT_FALSE(screen.GetInfoBar()->IsVisible());
    EXPECT_EQ(screen.GetJumperPanel()->GetLabel(CMJumperResultPanel::kName)->GetText(), u"Ann");
    EXPECT_EQ(screen.GetOpponentPanel()->GetLabel(CMJumperResultPanel::kName)->GetText(),
              entry->GetOpponent()->GetSlot()->GetPlayer()->GetName());
    // The countdown goes into the jumper's panel.
    room.HandleMessage(u"FINISH ROUND\n5000");
    Frame(1000);
    EXPECT_EQ(screen.GetJumperPanel()->GetLabel(CMJumperResultPanel::kLastCell)->GetText(), u"(4)");
}

TEST_F(OnlineJumpScreenTest, TeamRoundsShowTheTeamBeforeTheName)
{
    CMOnlineTeamRoom& room = StartedTeamRoom();
    auto& screen = static_cast<CMOnlineTeamJumpScreen&>(*room.GetJumpScreen());
    ASSERT_EQ(room.GetState(), kRoomJump);
    // This entry is used again after the round has changed: the competition keeps the same object
    // and adds the team to it.
    CMOnlineTeamResult* entry = room.GetCompetition()->FindParticipant(u"Ann");
    ASSERT_EQ(room.GetCompetition()->GetRound(), 0u);
    // In round 0 there are no teams yet, so the bib cell holds the jumper's own start number and
    // the name stands alone.
    EXPECT_EQ(screen.GetInfoBar()->GetLabel(CMJumperInfoBar::kBib)->GetText(),
              UnsignedToText(entry->GetStartNumber()));
    EXPECT_EQ(screen.GetInfoBar()->GetLabel(CMJumperInfoBar::kName)->GetText(), u"Ann");
    EXPECT_EQ(screen.GetJumpBib().GetVariant(), u"Default");
    JumpUntilHandled(screen);
    // The others jump; the round ends and the teams are formed.
    for (const char16_t* name : {u"Bob", u"Cid", u"Dan"})
        room.HandleMessage(u"PL RESULT\n" + std::u16string(name) + u"\n100\n110\nfalse");
    // Ending the qualification forms the teams. Ann's own result is already in from her jump; the
    // other three came as messages.
    room.HandleMessage(u"FINISH ROUND\n0");
    // The click takes Ann from her finished jump to the standings, from where the next round can
    // start.
    ASSERT_TRUE(screen.OnLeftDown(640.0f, 480.0f, 0, 0));
    Frame(17);
    room.HandleMessage(u"START NEXT ROUND\n0");
    FramesToTheJump();
    ASSERT_EQ(room.GetState(), kRoomJump);
    ASSERT_EQ(room.GetCompetition()->GetRound(), 1u);
    ASSERT_NE(entry->GetTeam(), nullptr);
    const CMOnlineTeam& team = *entry->GetTeam();
    // From round 1 the bib is the team's start number, a dash and the member counted from 1: a
    // first member of a team with number 3 would show 3-1.
    EXPECT_EQ(screen.GetInfoBar()->GetLabel(CMJumperInfoBar::kBib)->GetText(),
              UnsignedToText(team.GetStartNumber()) + u"-" + UnsignedToText(entry->GetMemberIndex() + 1));
    EXPECT_EQ(screen.GetInfoBar()->GetLabel(CMJumperInfoBar::kName)->GetText(),
              team.GetStanding()->GetNation() + u" " + team.GetStanding()->GetNumeral() + u": Ann");
    // The mark from the qualification jump has to be cleared when a new jump starts, or this one
    // would count as handled at once.
    EXPECT_FALSE(screen.IsScoreHandled());
}

// The local player on the start of a shared-wind competition: the info
// bar with bib, name and nation, the chat over the scene.
TEST_F(OnlineJumpScreenTest, PictureOfTheStart)
{
    // The screen's drawing waits for the clock to move: every reading is a
    // millisecond later.
    WindowManager()->GetClock()->SetTimeSource([this] { return m_now++; });
    // The snow and the scene's other draws from the clock, pinned.
    SetClockSeedSourceForTesting(CMClockSeedReadings{1300000000u, 5000u});
    // Shared wind comes from the room's data, so what the wind moves is the same on each run and
    // can be compared with a stored picture.
    CMOnlineIndividualRoom& room = StartedRoom(true);
    room.GetChatPanel()->AddText(u"Bob: good luck", 0xFFFF77u);
    room.HandleMessage(u"FINISH ROUND\n65000");
    for (int i = 0; i < 3; ++i)
        Frame(16);
    EXPECT_TRUE(hvr4test::MatchesReferenceImage("tests/online/references", "room-jump-start",
                                                m_screen->Draw(0xFF000000u), 1280, 960, 4));
    // The pinned seed is global, so it is removed again for the tests that run after this one.
    SetClockSeedSourceForTesting(std::nullopt);
}

} // namespace
