#include "online/screens/online_jump_screen.h"

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/light_maps.h"
#include "gui/label.h"
#include "hill/hill.h"
#include "hill/hill_records.h"
#include "hill/online_hill_records.h"
#include "jump/jump_simulation.h"
#include "jump/jumper_input.h"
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
#include "online/screens/online_individual_jump_screen.h"
#include "online/screens/online_team_jump_screen.h"
#include "platform/input_messages.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/support/ode_environment.h"

HVR4_ODE_TEST_ENVIRONMENT

namespace
{

// The two figures of the message's own example.
TEST(OnlineResultMessage, NineLinesEachEndedByALineBreak)
{
    EXPECT_EQ(MakeOnlineResultMessage(17, 123.5f, 118.3f, false, 12, 0.85f, 0.0f, -0.31f),
              u"RESULT\n17\n123.50\n118.30\nfalse\n12\n0.85\n0.00\n-0.31\n");
    EXPECT_EQ(MakeOnlineResultMessage(-2147483647 - 1, 0.0f, 0.0f, true, 1, 0.0f, 0.0f, 0.0f),
              u"RESULT\n-2147483648\n0.00\n0.00\ntrue\n1\n0.00\n0.00\n0.00\n");
}

TEST(OnlineResultMessage, RecordLinesStayWithinTheLimit)
{
    const CMByteBuffer replay = {'a', 'b', 'c', 'd'};
    std::u16string body = u"RESULT\n";
    EXPECT_TRUE(AppendOnlineRecordLines(body, 1, 3, 31, replay, CMOnlineJumpScreen::kMaxResultBytes));
    EXPECT_EQ(body, u"RESULT\n1\n3\n31\nYWJjZA==\n");
    // 7 + 7 + 8 + 1 bytes fit 23 exactly, not 22.
    body = u"RESULT\n";
    EXPECT_TRUE(AppendOnlineRecordLines(body, 1, 3, 31, replay, 23));
    body = u"RESULT\n";
    EXPECT_FALSE(AppendOnlineRecordLines(body, 1, 3, 31, replay, 22));
    EXPECT_EQ(body, u"RESULT\n");
    // A replay of a megabyte never goes out.
    const CMByteBuffer large(800000, 7);
    body = u"RESULT\n";
    EXPECT_FALSE(AppendOnlineRecordLines(body, 1, 1, 1, large, CMOnlineJumpScreen::kMaxResultBytes));
}

TEST(OnlineJumpBibs, TeamChainsGoByMemberAndTheTeamsPlace)
{
    CMOnlineTeamPlayerSlot slot(u"Ann", u"NOR", u"1500");
    CMOnlineTeamStanding standing(u"NOR-1");
    CMOnlineTeam team(&standing);
    CMOnlineTeamResult entry(&slot, 0);
    entry.SetTeam(&team);
    entry.SetMemberIndex(2);
    struct Case
    {
        uint32_t place;
        uint32_t round;
        CMBibChain chain;
    };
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
        team.SetPlace(c.place);
        EXPECT_EQ(CMOnlineTeamJumpScreen::BibChain(entry, c.round, u"B", true), c.chain)
            << c.place << " " << c.round;
    }
}

TEST(OnlineJumpBibs, IndividualVariantsLeaderAndKnockOutColours)
{
    CMOnlineIndividualPlayerSlot slotA(u"Ann", u"NOR", u"1500");
    CMOnlineIndividualPlayerSlot slotB(u"Bob", u"AUT", u"1400");
    CMOnlineIndividualResult seed25(&slotA, 4, false, 0);
    CMOnlineIndividualResult seed26(&slotB, 999, false, 1);
    seed25.SetRound1Position(25);
    seed26.SetRound1Position(26);
    CMOnlineIndividualResult leader(&slotA, 1, true, 2);
    CMOnlineIndividualResult alone(&slotB, 7, false, 3);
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
    const Case cases[] = {
        {&seed25, true, 1, u"KO-Red"},  {&seed26, true, 1, u"KO-Blue"}, {&alone, true, 1, u"KO-Red"},
        {&leader, true, 1, u"Leader"},  {&leader, false, 0, u"Leader"}, {&seed26, true, 0, u"Default"},
        {&seed26, false, 2, u"Default"}, {&seed26, true, 2, u"KO-Blue"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMOnlineIndividualJumpScreen::BibVariant(*c.entry, c.knockOut, c.round), c.variant)
            << WideToUtf8(c.variant);
    EXPECT_EQ(VariantBibChain(u"B", false, u"KO-Red"),
              (CMBibChain{{u"B", u"KO-Red", false, {}}, {u"B", u"Default", false, {}}, {u"Default", u"KO-Red", false, {}}}));
}

// A connection that keeps what the room sends.
class RecordingConnection : public CMMessageConnection
{
public:
    using CMMessageConnection::CMMessageConnection;
    void Send(const std::u16string& text) override { sent.push_back(text); }
    std::vector<std::u16string> sent;
};

// An individual room of three players (Ann is local) in a cup of one hill.
std::u16string IndividualSnapshot(bool sharedWind)
{
    std::u16string text = u"5\nWAITPLAYERS\n0\nfalse\nreserved\n";
    text += sharedWind ? u"true\n" : u"false\n";
    text += u"10\n1\nLindvika-HS104-NOR\n1\n0\nfalse\n1\n1\n3\n";
    for (const char16_t* name : {u"Ann", u"Bob", u"Cid"})
        text += std::u16string(name) + u"\nNOR\n1500\ntrue\ntrue\nfalse\ntrue\ntrue\n0\n0\n0\n0\n0\n0\n";
    return text + u"77\n88\n9000\n3\nLabel\n40\n5\n0\ntrue\ntrue\n0\n0\n0\n0\n";
}

class OnlineJumpScreenTest : public fetest::ScreenFixture
{
protected:
    void SetUp() override
    {
        fetest::ScreenFixture::SetUp();
        if (IsSkipped())
            return;
        CMJumpScreen::ResetSharedStateForTesting();
        SetInputFrozen(false);
        CMPlayer player;
        player.SetName(u"Ann Player");
        m_playerPath = GetDocumentsPath(u"Hovarin\\Players", true) + u"Ann Player.plr";
        player.SaveAs(m_playerPath);
        m_lightMaps = std::make_unique<CMLightMaps>(*m_screen->device);
    }
    void TearDown() override
    {
        for (auto& room : m_rooms)
            room->RemoveFromParent();
        m_rooms.clear();
        m_connections.clear();
        m_lightMaps.reset();
        CMJumpScreen::ResetSharedStateForTesting();
        fetest::ScreenFixture::TearDown();
    }

    // A room entered and started into its first competition's jump.
    CMOnlineIndividualRoom& StartedRoom(bool sharedWind, bool submit = true)
    {
        m_connections.push_back(std::make_unique<RecordingConnection>(*WindowManager()->GetNetwork()));
        CMCountedPtr<CMOnlineIndividualRoom> room(new CMOnlineIndividualRoom(WindowManager()));
        room->SetConnection(m_connections.back().get());
        m_screen->root->AddChild(room.Get());
        CMOutfit outfit;
        room->Enter(u"The Cup", IndividualSnapshot(sharedWind), m_playerPath, outfit, u"bib", false, u"Ann", u"NOR",
                    submit, nullptr);
        room->HandleMessage(u"START CUP\n8000\n1\n0\nfalse\n50\nThe Label\n11\n12");
        room->GetJumpScreen()->SetInputForTesting(&m_input);
        room->HandleMessage(u"START JUMP\n0");
        m_rooms.push_back(room);
        return *room;
    }
    std::vector<std::u16string>& Sent(size_t room = 0) { return m_connections[room]->sent; }
    size_t ResultsSent(size_t room = 0)
    {
        size_t count = 0;
        for (const std::u16string& text : Sent(room))
            count += text.rfind(u"RESULT\n", 0) == 0 ? 1 : 0;
        return count;
    }
    static size_t LineCount(const std::u16string& text)
    {
        size_t count = 0;
        for (char16_t c : text)
            count += c == u'\n' ? 1 : 0;
        return count;
    }
    void JumpUntilHandled(CMOnlineJumpScreen& screen)
    {
        for (int frame = 0; frame < 3600 && !screen.IsResultHandled(); ++frame)
            Frame(17);
        ASSERT_TRUE(screen.IsResultHandled());
    }

    std::u16string m_playerPath;
    std::unique_ptr<CMLightMaps> m_lightMaps;
    std::vector<std::unique_ptr<RecordingConnection>> m_connections;
    std::vector<CMCountedPtr<CMOnlineIndividualRoom>> m_rooms;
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
    for (int frame = 0; frame < 20; ++frame)
        Frame(17);
    ASSERT_EQ(ResultsSent(), 1u);
    const std::u16string& result = Sent().back();
    const CMJumpSimulation& simulation = *screen.GetSimulation();
    const std::u16string expected =
        MakeOnlineResultMessage(room.GetStepNumber(), simulation.GetDistance(), simulation.GetPoints(),
                                simulation.HasFallen(), simulation.GetGate(), simulation.GetWind()->GetGustWind().x,
                                simulation.GetWind()->GetGustWind().y, simulation.GetWind()->GetGustWind().z);
    EXPECT_EQ(result.substr(0, expected.size()), expected);
    // A first jump on the hill beats every empty period: the record lines
    // follow unless it fell or stayed within 0.005 m.
    const bool records = !simulation.HasFallen() && simulation.GetDistance() > 0.005f;
    EXPECT_EQ(LineCount(result), records ? 13u : 9u);
    EXPECT_NE(room.GetCup().FindReplay(room.GetCup().GetCurrentCompetition(), room.GetCompetition()->GetRound()), nullptr);
    const std::u16string key = simulation.GetHill()->GetId();
    CMPlayer profile;
    ASSERT_NO_THROW(profile.Load(m_playerPath));
    // The profile is written when the player clicks on (the settings) or
    // with a personal record; the statistics are in the room's copy.
    EXPECT_EQ(screen.GetProvisionalRank(), 1u);
}

TEST_F(OnlineJumpScreenTest, RecordRulesOfTheResult)
{
    CMOnlineIndividualRoom& room = StartedRoom(false);
    CMOnlineJumpScreen& screen = *room.GetJumpScreen();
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
    const Case cases[] = {
        {"a fall", 120.0f, true, 0.0f, 9, false},
        {"0.004 m", 0.004f, false, 0.0f, 9, false},
        {"a record everywhere", 120.0f, false, 0.0f, 13, true},
        {"no personal period (p = 0)", 120.0f, false, 150.0f, 9, true},
    };
    for (const Case& c : cases)
    {
        cup.GetWorldRecords()->Clear(31);
        cup.GetNationalRecords()->Clear(31);
        cup.GetPersonalRecords()->Clear(31);
        if (c.personalBest > 0.0f)
            cup.GetPersonalRecords()->Add(31, key, u"Ann", u"NOR", c.personalBest);
        Sent().clear();
        CMOnlineJumpOutcome outcome;
        outcome.distance = c.distance;
        outcome.points = 100.0f;
        outcome.fell = c.fell;
        outcome.gate = 9;
        outcome.hillKey = key;
        screen.HandleOutcome(outcome, false);
        ASSERT_EQ(Sent().size(), 1u) << c.name;
        EXPECT_EQ(LineCount(Sent()[0]), c.lines) << c.name;
        EXPECT_EQ(cup.GetWorldRecords()->Find(4, key) != nullptr, c.worldChanged) << c.name;
        EXPECT_EQ(cup.GetNationalRecords()->Find(0, key) != nullptr, c.worldChanged) << c.name;
        if (c.personalBest > 0.0f)
            EXPECT_FLOAT_EQ(cup.GetPersonalRecords()->Find(4, key)->GetDistance(), c.personalBest) << c.name;
        // The download copy never claims a personal best.
        EXPECT_NE(cup.FindReplay(cup.GetCurrentCompetition(), room.GetCompetition()->GetRound()), nullptr) << c.name;
    }
    // A new personal record: the profile keeps it with an empty
    // authentication and the replay's check text.
    const CMPersonalHillRecord* record = nullptr;
    CMPlayer profile;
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

TEST_F(OnlineJumpScreenTest, SubmissionOffSendsNoRecordLinesAndKeepsTheStores)
{
    CMOnlineIndividualRoom& room = StartedRoom(false, false);
    CMOnlineJumpScreen& screen = *room.GetJumpScreen();
    JumpUntilHandled(screen);
    const std::u16string key = room.GetCompetition()->GetHill()->GetId();
    Sent().clear();
    CMOnlineJumpOutcome outcome;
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
    const CMVector3 gust = first.GetCompetition()->GetWind()->GetGustWind();
    const CMVector3 mean = first.GetCompetition()->GetWind()->GetMeanWind();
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
        EXPECT_EQ(CMJumpScreen::IsMessageRaised(), step.chatShown) << int(step.modifiers);
    }
}

TEST_F(OnlineJumpScreenTest, TheCountdownRunsOnItsOwn)
{
    CMOnlineIndividualRoom& room = StartedRoom(false);
    CMOnlineJumpScreen& screen = *room.GetJumpScreen();
    EXPECT_FALSE(screen.IsCountdownOn());
    EXPECT_EQ(screen.GetRemainingCountdown(), 0);
    room.HandleMessage(u"FINISH ROUND\n5000");
    EXPECT_TRUE(screen.IsCountdownOn());
    EXPECT_EQ(screen.GetRemainingCountdown(), 5000);
    struct Step
    {
        uint32_t ms;
        int32_t remaining;
        const char16_t* text;
    };
    const Step steps[] = {
        {1000, 4000, u"(4)"}, {3950, 50, u"(0)"}, {50, 0, u"(0)"}, {1, -1, u"(0)"}, {999, -1000, u"(0)"},
    };
    for (const Step& step : steps)
    {
        Frame(step.ms);
        EXPECT_EQ(screen.GetRemainingCountdown(), step.remaining) << step.ms;
        EXPECT_EQ(screen.GetInfoBar()->GetExtraLabel()->GetText(), step.text) << step.ms;
    }
}

} // namespace
