#include "online/rooms/online_individual_room.h"
#include "online/rooms/online_team_room.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/base64.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/light_maps.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/modal_box.h"
#include "hill/hill.h"
#include "hill/online_hill_records.h"
#include "jump/jumper_input.h"
#include "jump/replay.h"
#include "jumpers/outfit.h"
#include "jumpers/player.h"
#include "online/chat_panel.h"
#include "online/message_connection.h"
#include "online/screens/competition_rows.h"
#include "online/screens/competition_screen.h"
#include "online/screens/online_jump_screen.h"
#include "online/screens/qualification_screen.h"
#include "online/screens/room_screen_frame.h"
#include "tests/frontend/front_end_fixture.h"
#include "online/message_frames.h"
#include "tests/online/lobby_doubles.h"
#include "tests/online/online_test_support.h"
#include "tests/support/loopback_peer.h"

namespace
{

using onlinetest::RecordingConnection;

// The lines of an individual snapshot.
struct Snapshot
{
    std::string step = "5";
    std::string state = "WAITPLAYERS";
    std::string scoring = "0";
    bool qualification = false;
    std::vector<std::string> hills = {"Lindvika-HS104-NOR"};
    std::vector<std::string> order = {"0\nfalse"};
    std::string competition = "1";
    std::string round = "1";
    // name, nation, rating; present, chat, ready, in competition, in cup all true; standings zero
    std::vector<std::string> players = {"Ann", "Bob", "Cid"};
    // Individual rooms: each player's six standings lines, zeros where none.
    std::vector<std::string> standings;
    std::vector<std::string> results; // 23 lines each
    std::string countdown = "9000";
    std::string roomPlayers = "50";
    std::vector<std::string> world; // five lines each

    std::string Text(bool team = false) const
    {
        std::string text = step + "\n" + state + "\n" + scoring + "\n";
        if (!team)
            text += std::string(qualification ? "true" : "false") + "\n";
        text += "reserved\nfalse\n10\n" + std::to_string(hills.size()) + "\n";
        for (const std::string& hill : hills)
            text += hill + "\n";
        text += std::to_string(order.size()) + "\n";
        for (const std::string& entry : order)
            text += (team ? entry.substr(0, entry.find('\n')) : entry) + "\n";
        text += competition + "\n" + round + "\n" + std::to_string(players.size()) + "\n";
        for (size_t i = 0; i < players.size(); ++i)
        {
            text += players[i] + "\nNOR\n1500\ntrue\ntrue\nfalse\ntrue\ntrue\n";
            if (!team)
                text += i < standings.size() ? standings[i] : "0\n0\n0\n0\n0\n0\n";
        }
        if (team)
            text += "0\n";
        text += "77\n88\n";
        if (state != "WAITPLAYERS")
        {
            text += std::to_string(results.size()) + "\n";
            for (const std::string& result : results)
                text += result + "\n";
        }
        text += countdown + "\n" + roomPlayers + "\nLabel\n40\n";
        if (!team)
            text += "5\n0\ntrue\ntrue\n";
        text += "0\n" + std::to_string(world.size()) + "\n";
        for (const std::string& record : world)
            text += record + "\n";
        return text + "0\n0\n";
    }
};

std::string Result(const std::string& name, float round1Points)
{
    std::string text = name + "\ntrue\nfalse\n0\n0\nfalse\n0\n0\n0\ntrue\n100\n" + std::to_string(round1Points) +
                       "\nfalse\n0\n0\n0\nfalse\n0\n0\nfalse\n0\n0\n0";
    return text;
}

class OnlineRoomTest : public fetest::ScreenFixture
{
protected:
    void SetUp() override
    {
        fetest::ScreenFixture::SetUp();
        if (IsSkipped())
            return;
        SetChatEnabled(true);
        SetInputFrozen(false);
        CMPlayer player;
        player.SetName(u"Ann Player");
        m_playerPath = GetDocumentsPath(u"Hovarin\\Players", true) + u"Ann Player.plr";
        player.SaveAs(m_playerPath);
        m_connection = std::make_unique<RecordingConnection>(*WindowManager()->GetNetwork());
        // The jump screen's hill scenes draw with them.
        m_lightMaps = std::make_unique<CMLightMaps>(*m_screen->device);
        m_room.Reset(new CMOnlineIndividualRoom(WindowManager()));
        m_room->SetConnection(m_connection.get());
        m_room->Connect(CMOnlineRoomBase::kLeftEvent, this, &OnlineRoomTest::OnLeft, 0);
        m_screen->root->AddChild(m_room.Get());
    }
    void TearDown() override
    {
        if (m_room.Get() != nullptr)
            m_room->RemoveFromParent();
        m_room.Reset();
        m_connection.reset();
        m_lightMaps.reset();
        SetChatEnabled(true);
        SetInputFrozen(false);
        fetest::ScreenFixture::TearDown();
    }
    void OnLeft(int32_t) { ++m_left; }
    void Enter(CMOnlineRoomBase& room, const std::string& snapshot)
    {
        CMOutfit outfit;
        try
        {
            room.Enter(u"The Cup", Utf8ToWide(snapshot), m_playerPath, outfit, u"bib", false, u"Ann", u"NOR", true,
                       nullptr);
        }
        catch (const CMException& error)
        {
            m_lastError = WideToUtf8(error.GetMessage());
            throw;
        }
    }
    void Message(const std::string& text) { m_room->HandleMessage(Utf8ToWide(text)); }
    std::u16string LastChat() const
    {
        const auto& lines = m_room->GetChatPanel()->GetLines();
        if (lines.empty())
            return std::u16string();
        if (auto* named = dynamic_cast<CMChatNameLine*>(lines.back().Get()))
            return named->GetNameLabel()->GetText() + named->GetTextLabel()->GetText();
        return static_cast<CMChatTextLine*>(lines.back().Get())->GetLabel()->GetText();
    }
    size_t ChatCount() const { return m_room->GetChatPanel()->GetLines().size(); }
    const std::u16string& Text(const char16_t* key) { return WindowManager()->GetLanguageTable()->GetText(key); }
    std::u16string LastSent() const { return m_connection->sent.empty() ? u"" : m_connection->sent.back(); }

    std::u16string m_playerPath;
    std::unique_ptr<RecordingConnection> m_connection;
    std::unique_ptr<CMLightMaps> m_lightMaps;
    CMCountedPtr<CMOnlineIndividualRoom> m_room;
    int m_left = 0;
    std::string m_lastError;
};

TEST_F(OnlineRoomTest, AWaitingRoomShowsThePlayers)
{
    Enter(*m_room, Snapshot().Text());
    EXPECT_EQ(m_room->GetState(), kRoomWaitPlayers);
    EXPECT_EQ(m_room->GetShownScreen(), static_cast<CMUiElement*>(m_room->GetPlayersScreen()));
    EXPECT_EQ(m_room->GetPlayersScreen()->GetCountdown(), 9000u);
    EXPECT_TRUE(m_room->GetPlayersScreen()->IsCountdownShown());
    EXPECT_EQ(m_room->GetPlayersScreen()->GetStepNumber(), 5);
    EXPECT_EQ(m_room->GetCompetition(), nullptr);
    EXPECT_TRUE(m_room->FindOnlinePlayer(u"Ann")->IsLocal());
    EXPECT_FALSE(m_room->FindOnlinePlayer(u"Bob")->IsLocal());
    EXPECT_EQ(m_room->GetChatPanel()->GetParent(), m_room->GetPlayersScreen());
    EXPECT_EQ(m_room->GetCup().GetCupLabel(), u"Label");
    EXPECT_EQ(m_room->GetCup().GetDay(), 40u);
    EXPECT_FALSE(m_room->TakesPart());
}

TEST_F(OnlineRoomTest, SnapshotsOfARunningCompetition)
{
    struct Case
    {
        const char* state;
        const char* round;
        int screen; // 0 competition, 1 qualification, 2 cup standings
        StandingsPhase phase;
        uint32_t countdown;
        int32_t roomState;
    };
    const Case cases[] = {
        {"STARTLIST", "1", 0, kPhaseStartList, 9000, kRoomStartList},
        {"ROUNDSTATS", "1", 0, kPhaseResults, 9000, kRoomRoundStats},
        {"JUMP", "2", 0, kPhaseFinalJumping, 0, kRoomRoundStats},
        {"STARTLIST", "0", 1, kPhaseStartList, 9000, kRoomStartList},
        {"CUPSTATS", "1", 2, kPhaseStartList, 9000, kRoomCupStats},
    };
    for (const Case& c : cases)
    {
        Snapshot snapshot;
        snapshot.state = c.state;
        snapshot.round = c.round;
        snapshot.qualification = true;
        snapshot.results = {Result("Ann", 120.0f), Result("Bob", 130.0f), Result("Nobody", 1.0f)};
        Enter(*m_room, snapshot.Text());
        ASSERT_NE(m_room->GetCompetition(), nullptr) << c.state;
        EXPECT_EQ(m_room->GetCompetition()->GetRound(), TextToUnsigned(Utf8ToWide(c.round))) << c.state;
        EXPECT_EQ(m_room->GetState(), c.roomState) << c.state;
        if (c.screen == 2)
        {
            EXPECT_EQ(m_room->GetShownScreen(), static_cast<CMUiElement*>(m_room->GetCupStandingsScreen()));
            EXPECT_EQ(m_room->GetCupStandingsScreen()->GetCountdown(), c.countdown);
        }
        else
        {
            CMOnlineStandingsScreenBase* screen =
                c.screen == 0 ? static_cast<CMOnlineStandingsScreenBase*>(m_room->GetCompetitionScreen())
                              : m_room->GetQualificationScreen();
            EXPECT_EQ(m_room->GetShownScreen(), screen) << c.state;
            EXPECT_EQ(screen->GetPhase(), c.phase) << c.state;
            EXPECT_EQ(screen->GetCountdown(), c.countdown) << c.state;
        }
        EXPECT_FALSE(m_room->TakesPart());
        if (std::string(c.state) == "ROUNDSTATS")
        {
            // Round 0 and round 1 were closed: places stand.
            EXPECT_EQ(m_room->GetCompetition()->FindParticipant(u"Bob")->GetCompetitionPlace(), 1u);
            EXPECT_EQ(m_room->GetCompetition()->FindParticipant(u"Ann")->GetCompetitionPlace(), 2u);
        }
    }
}

TEST_F(OnlineRoomTest, HostileSnapshotsAreRefused)
{
    Snapshot round;
    round.state = "ROUNDSTATS";
    round.round = "7";
    Snapshot count;
    count.players.clear();
    Snapshot unsafe;
    unsafe.hills = {"..\\..\\x@abc"};
    Snapshot hill;
    hill.state = "STARTLIST";
    hill.order = {"99\nfalse"};
    const std::string huge = Snapshot().Text().replace(Snapshot().Text().find("false\n10\n1\n"), 11,
                                                      "false\n10\n4000000000\n");
    for (const std::string& text : {round.Text(), unsafe.Text(), hill.Text(), huge})
        EXPECT_THROW(Enter(*m_room, text), CMException) << text.substr(0, 30);
    // Records of a period beyond the five are dropped; the rest is kept.
    Snapshot records;
    records.world = {"40\nLindvika-HS104-NOR\nX\nAUT\n100", "2\nLindvika-HS104-NOR\nY\nAUT\n90"};
    Enter(*m_room, records.Text());
    EXPECT_EQ(m_room->GetCup().GetWorldRecords()->Find(2, u"Lindvika-HS104-NOR")->GetName(), u"Y");
    EXPECT_EQ(m_room->GetCup().GetWorldRecords()->Find(4, u"Lindvika-HS104-NOR"), nullptr);
}

// Snapshots this game cannot read, an unknown state among them, are refused
// by both rooms with the reader's words after the game's own: the cup
// server sent a room this game cannot read.
TEST_F(OnlineRoomTest, BadSnapshotsAreRefusedSayingTheCupServerSentThem)
{
    struct Case
    {
        const char* what;
        std::function<std::string(bool team)> text;
        std::string words;
    };
    const auto with = [](const std::function<void(Snapshot&)>& change)
    {
        return [change](bool team)
        {
            Snapshot snapshot;
            change(snapshot);
            return snapshot.Text(team);
        };
    };
    const auto state = [&](const std::string& name)
    { return with([name](Snapshot& snapshot) { snapshot.state = name; }); };
    const auto round = [&](const std::string& number)
    {
        return with(
            [number](Snapshot& snapshot)
            {
                snapshot.state = "ROUNDSTATS";
                snapshot.round = number;
            });
    };
    const auto competition = [&](const std::string& shown, const std::string& number)
    {
        return with(
            [shown, number](Snapshot& snapshot)
            {
                snapshot.state = shown;
                snapshot.competition = number;
            });
    };
    const Case cases[] = {
        // Unknown states, without a results block (only known states have one).
        {"ROUNDSTATZ", state("ROUNDSTATZ"), "Unknown room state: \"ROUNDSTATZ\"."},
        {"roundstats", state("roundstats"), "Unknown room state: \"roundstats\"."},
        {"no state", state(""), "Unknown room state: \"\"."},
        {"round 3", round("3"), "A round beyond the second."},
        {"round 2^32-1", round("4294967295"), "A round beyond the second."},
        {"competition 0", competition("STARTLIST", "0"), "The cup names no such competition."},
        // A start list or a round of a competition beyond the cup's order.
        {"start list of competition 2", competition("STARTLIST", "2"), "The cup names no such competition."},
        {"jump of competition 2", competition("JUMP", "2"), "The cup names no such competition."},
        {"round of competition 2", competition("ROUNDSTATS", "2"), "The cup names no such competition."},
        {"a name for a boolean",
         [](bool team)
         {
             std::string text = Snapshot().Text(team);
             const std::string present = "Bob\nNOR\n1500\ntrue";
             return text.replace(text.find(present), present.size(), "Bob\nNOR\n1500\nAnn");
         },
         "Invalid boolean value: \"Ann\"."},
        {"cut off", [](bool team) { return Snapshot().Text(team).substr(0, 60); }, ""},
        {"a count of 2^32-1",
         [](bool team)
         {
             std::string text = Snapshot().Text(team);
             return text.replace(text.find("false\n10\n1\n"), 11, "false\n10\n4294967295\n");
         },
         "Room snapshot with a count of 4294967295 records but fewer lines."},
    };
    RecordingConnection connection(*WindowManager()->GetNetwork());
    CMCountedPtr<CMOnlineTeamRoom> teamRoom(new CMOnlineTeamRoom(WindowManager()));
    teamRoom->SetConnection(&connection);
    const std::string opening =
        WideToUtf8(WindowManager()->GetLanguageTable()->GetText(u"OGS024")) + "\n";
    ASSERT_EQ(opening, "The cup server sent a room this game cannot read:\n");
    for (const Case& c : cases)
    {
        for (const bool team : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (team ? ", team room" : ", individual room"));
            CMOnlineRoomBase& room = team ? static_cast<CMOnlineRoomBase&>(*teamRoom) : *m_room;
            m_lastError.clear();
            EXPECT_THROW(Enter(room, c.text(team)), CMExceptionInvalidData);
            ASSERT_EQ(m_lastError.rfind(opening, 0), 0u) << m_lastError;
            if (!c.words.empty())
                EXPECT_EQ(m_lastError.substr(opening.size()), c.words);
            else
                EXPECT_GT(m_lastError.size(), opening.size()) << "the reader's words follow";
        }
    }
    // The states it knows, without a competition where they need none, are
    // entered and show their screen.
    for (const char* known : {"WAITPLAYERS", "CUPSTATS"})
    {
        Snapshot snapshot;
        snapshot.state = known;
        snapshot.competition = "2";
        ASSERT_NO_THROW(Enter(*m_room, snapshot.Text())) << m_lastError;
        EXPECT_EQ(RoomStateName(m_room->GetState()), Utf8ToWide(known));
        EXPECT_NE(m_room->GetShownScreen(), nullptr) << known;
    }
}

// Numbers no jump, score or rating can have (inf and nan are no numbers to
// the reader at all) are refused as any broken snapshot is, naming the
// snapshot and the number; the highest and lowest the bounds admit are taken.
TEST_F(OnlineRoomTest, SnapshotsWithNumbersNoJumpScoreOrRatingCanHaveAreRefused)
{
    struct Case
    {
        std::string what;
        std::string text; // an individual room's snapshot unless `team`
        bool team = false;
    };
    const auto replaced = [](std::string text, const std::string& from, const std::string& to)
    {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string bob = "Bob\nNOR\n1500\ntrue\ntrue\nfalse\ntrue\ntrue\n0\n0\n0\n0\n0\n0\n";
    // Bob's rating and standings: wins, second and third places,
    // competitions, cup points, jump points.
    const auto standings = [&](const std::string& rating, const std::string& values)
    {
        return replaced(Snapshot().Text(), bob, "Bob\nNOR\n" + rating + "\ntrue\ntrue\nfalse\ntrue\ntrue\n" + values);
    };
    // Ann's first round in a round's results.
    const auto jump = [](const std::string& distance, const std::string& points)
    {
        Snapshot snapshot;
        snapshot.state = "ROUNDSTATS";
        snapshot.results = {"Ann\ntrue\nfalse\n0\n0\nfalse\n0\n0\n0\ntrue\n" + distance + "\n" + points +
                                "\nfalse\n0\n0\n0\nfalse\n0\n0\nfalse\n0\n0\n0",
                            Result("Bob", 100.0f)};
        return snapshot.Text();
    };
    const auto worldRecord = [](const std::string& distance)
    {
        Snapshot snapshot;
        snapshot.world = {"4\nLindvika-HS104-NOR\nX\nAUT\n" + distance};
        return snapshot.Text();
    };
    const auto personalRecord = [&](const std::string& distance)
    {
        const std::string text = Snapshot().Text();
        return text.substr(0, text.size() - 2) + "1\n4\nLindvika-HS104-NOR\n" + distance + "\n";
    };
    // A team of Bob's: wins, cup points, jump points, competitions.
    const auto team = [&](const std::string& wins, const std::string& points, const std::string& jumpPoints,
                          const std::string& competitions = "1")
    {
        return replaced(Snapshot().Text(true), "0\n77\n88\n",
                        "1\nNOR-1\n" + wins + "\n0\n0\n" + competitions + "\n" + points + "\n" + jumpPoints +
                            "\n1\nBob\n77\n88\n");
    };
    // The cup standings of the one competition held: each player's six
    // standings lines (Ann, Bob, Cid and on).
    const auto cupStandings = [](const std::vector<std::string>& standings)
    {
        Snapshot snapshot;
        snapshot.state = "CUPSTATS";
        const char* const names[] = {"Ann", "Bob", "Cid", "Dan", "Eve"};
        snapshot.players.assign(names, names + std::max<size_t>(3, standings.size()));
        snapshot.standings = standings;
        return snapshot.Text();
    };
    const Case bad[] = {
        {"rating 0x7fffffff", standings("2147483647", "0\n0\n0\n0\n0\n0\n")},
        {"rating in hexadecimal", standings("0x7fffffff", "0\n0\n0\n0\n0\n0\n")},
        {"rating of five digits", standings("10000", "0\n0\n0\n0\n0\n0\n")},
        {"negative rating", standings("-1", "0\n0\n0\n0\n0\n0\n")},
        {"wins 2^32-1", standings("1500", "4294967295\n0\n0\n1\n0\n0\n")},
        {"a thousand second places", standings("1500", "0\n1000\n0\n1\n0\n0\n")},
        {"a thousand competitions", standings("1500", "0\n0\n0\n1000\n0\n0\n")},
        {"cup points beyond 999 wins", standings("1500", "0\n0\n0\n1\n399601\n0\n")},
        {"cup jump points 3.4e38", standings("1500", "0\n0\n0\n1\n0\n3.4e38\n")},
        {"cup jump points -3.4e38", standings("1500", "0\n0\n0\n1\n0\n-3.4e38\n")},
        {"cup jump points -0", standings("1500", "0\n0\n0\n1\n0\n-0\n")},
        {"cup jump points 8e6", standings("1500", "0\n0\n0\n1\n0\n8000000\n")},
        {"distance 3.4e38", jump("3.4e38", "120")},
        {"distance -3.4e38", jump("-3.4e38", "120")},
        {"distance 1000", jump("1000", "120")},
        {"distance -0", jump("-0", "120")},
        {"distance -0.5", jump("-0.5", "120")},
        {"points 3.4e38", jump("100", "3.4e38")},
        {"points -3.4e38", jump("100", "-3.4e38")},
        {"points 1000", jump("100", "1000")},
        {"points -0.1", jump("100", "-0.1")},
        {"world record 1e30", worldRecord("1e30")},
        {"world record -0", worldRecord("-0.00")},
        {"personal record 1e30", personalRecord("1e30")},
        {"personal record -1", personalRecord("-1")},
        {"team wins 2^32-1", team("4294967295", "0", "0"), true},
        {"team cup points 0x7fffffff", team("1", "2147483647", "0"), true},
        {"team jump points -3.4e38", team("1", "400", "-3.4e38"), true},
        // Standings its competitions cannot give: more places of the first
        // three, cup points or jump points than so many competitions give.
        {"two wins in one competition", standings("1500", "1\n1\n0\n1\n100\n0\n")},
        {"101 cup points from one competition", standings("1500", "0\n0\n0\n1\n101\n0\n")},
        {"cup points without a competition", standings("1500", "0\n0\n0\n0\n1\n0\n")},
        {"three jumps' points from one competition", standings("1500", "0\n0\n0\n1\n0\n2000\n")},
        {"401 team cup points from one competition", team("1", "401", "0"), true},
        {"nine jumps' points for a team", team("1", "400", "8000"), true},
        // Standings the held competitions cannot give: the cup standings of
        // its one competition with four winners, one on 0 points.
        {"a winner on 0 points", cupStandings({"1\n0\n0\n1\n100\n250\n", "1\n0\n0\n1\n100\n250\n",
                                               "1\n0\n0\n1\n100\n250\n", "1\n0\n0\n1\n0\n250\n"})},
        // Standings each possible alone that contradict each other: two or
        // five winners of the one competition held on other points, a
        // second beside two winners, thirds on other points, and cup points
        // no place gives.
        {"two winners of the one held on other points",
         cupStandings({"1\n0\n0\n1\n100\n250.5\n", "1\n0\n0\n1\n100\n210\n"})},
        {"five winners of the one held on other points",
         cupStandings({"1\n0\n0\n1\n100\n250\n", "1\n0\n0\n1\n100\n250\n", "1\n0\n0\n1\n100\n250\n",
                       "1\n0\n0\n1\n100\n250\n", "1\n0\n0\n1\n100\n199\n"})},
        {"a second above two winners",
         cupStandings({"1\n0\n0\n1\n100\n250\n", "1\n0\n0\n1\n100\n250\n", "0\n1\n0\n1\n80\n260\n"})},
        {"two thirds on other points", cupStandings({"1\n0\n0\n1\n100\n250\n", "0\n1\n0\n1\n80\n240\n",
                                                     "0\n0\n1\n1\n60\n230\n", "0\n0\n1\n1\n60\n220\n"})},
        {"47 cup points from one competition", standings("1500", "0\n0\n0\n1\n47\n0\n")},
        {"a team's 4th place on 275 points", team("0", "275", "0"), true},
        {"a competition still running counted",
         []
         {
             Snapshot snapshot;
             snapshot.state = "STARTLIST";
             snapshot.standings = {"0\n0\n0\n0\n0\n0\n", "0\n0\n0\n1\n50\n0\n"};
             return snapshot.Text();
         }()},
        {"a second competition of a cup of one", standings("1500", "0\n0\n0\n2\n0\n0\n")},
        {"a win on a second place's points", standings("1500", "1\n0\n0\n1\n80\n0\n")},
        {"a team's win on 350 points", team("1", "350", "0"), true},
        {"50 m with 300 points", jump("50", "300")},
        {"a second results entry for Ann",
         []
         {
             Snapshot snapshot;
             snapshot.state = "ROUNDSTATS";
             snapshot.results = {Result("Ann", 120.0f), Result("Bob", 130.0f), Result("Ann", 200.0f)};
             return snapshot.Text();
         }()},
        {"a second entry of Bob",
         []
         {
             Snapshot snapshot;
             snapshot.players = {"Ann", "Bob", "Bob"};
             return snapshot.Text();
         }()},
        {"a second entry of a team",
         replaced(Snapshot().Text(true), "0\n77\n88\n",
                  "2\nNOR-1\n0\n0\n0\n0\n0\n0\n0\nNOR-1\n0\n0\n0\n0\n0\n0\n0\n77\n88\n"),
         true},
        // A room never shows more players than it holds.
        {"three players present in a room of two",
         []
         {
             Snapshot snapshot;
             snapshot.roomPlayers = "2";
             return snapshot.Text();
         }()},
        // One form for every number.
        {"a countdown in hexadecimal",
         []
         {
             Snapshot snapshot;
             snapshot.countdown = "0x10";
             return snapshot.Text();
         }()},
        {"a step number of -0",
         []
         {
             Snapshot snapshot;
             snapshot.step = "-0";
             return snapshot.Text();
         }()},
        {"a competition number with an exponent",
         []
         {
             Snapshot snapshot;
             snapshot.competition = "1e0";
             return snapshot.Text();
         }()},
    };
    RecordingConnection connection(*WindowManager()->GetNetwork());
    CMCountedPtr<CMOnlineTeamRoom> teamRoom(new CMOnlineTeamRoom(WindowManager()));
    teamRoom->SetConnection(&connection);
    const std::string opening = "The cup server sent a room this game cannot read:\nRoom snapshot with ";
    for (const Case& c : bad)
    {
        SCOPED_TRACE(c.what);
        m_lastError.clear();
        EXPECT_THROW(Enter(c.team ? static_cast<CMOnlineRoomBase&>(*teamRoom) : *m_room, c.text),
                     CMExceptionInvalidData);
        EXPECT_EQ(m_lastError.rfind(opening, 0), 0u) << m_lastError;
    }
    m_lastError.clear();
    EXPECT_THROW(Enter(*m_room, jump(std::string(600000, '9'), "120")), CMExceptionInvalidData);
    EXPECT_LT(m_lastError.size(), 200u) << "the refusal quotes only the start of the line";

    // The edges: the highest numbers of each kind, and zeros. The most
    // standings come from a cup of 999 competitions, all held.
    Snapshot held;
    held.competition = "999";
    held.order.assign(999, "0\nfalse");
    const auto heldStandings = [&](const std::string& values)
    {
        return replaced(held.Text(), bob, "Bob\nNOR\n1500\ntrue\ntrue\nfalse\ntrue\ntrue\n" + values);
    };
    const Case good[] = {
        {"rating 9999", standings("9999", "0\n0\n0\n0\n0\n0\n")},
        {"most wins, cup points and jump points", heldStandings("999\n0\n0\n999\n99900\n1997800\n")},
        {"most places of each kind", heldStandings("333\n333\n333\n999\n79920\n0\n")},
        {"rating 0", standings("0", "0\n0\n0\n0\n0\n0.0\n")},
        {"the longest jump and most points", jump("999.99", "999.9")},
        {"a jump of nothing", jump("0", "0")},
        {"the longest records", personalRecord("999.99")},
        // Places are shared on equal points: four may win one competition.
        {"four tied winners of one competition",
         cupStandings(std::vector<std::string>(4, "1\n0\n0\n1\n100\n250\n"))},
        {"team's most",
         replaced(held.Text(true), "0\n77\n88\n",
                  "1\nNOR-1\n999\n0\n0\n999\n399600\n7991200\n1\nBob\n77\n88\n"),
         true},
        // A winner, tied seconds on points that agree, and no third (the
        // place after them stays empty); 49 cup points from two places.
        {"tied seconds",
         cupStandings({"1\n0\n0\n1\n100\n250\n", "0\n1\n0\n1\n80\n240.5\n", "0\n1\n0\n1\n80\n240.5\n"})},
        {"49 cup points from two competitions", heldStandings("0\n0\n0\n2\n49\n0\n")},
    };
    for (const Case& c : good)
    {
        SCOPED_TRACE(c.what);
        EXPECT_NO_THROW(Enter(c.team ? static_cast<CMOnlineRoomBase&>(*teamRoom) : *m_room, c.text)) << m_lastError;
    }
    Enter(*m_room, replaced(held.Text(), bob,
                            "Bob\nNOR\n9999\ntrue\ntrue\nfalse\ntrue\ntrue\n999\n0\n0\n999\n99900\n1997800\n"));
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Bob")->GetRating(), 9999u);
    EXPECT_EQ(m_room->GetCup().FindPlayer(u"Bob")->GetCupPoints(), 99900);
    Enter(*m_room, jump("999.99", "999.9"));
    EXPECT_FLOAT_EQ(m_room->GetCompetition()->FindParticipant(u"Ann")->GetDistance(1), 999.99f);
    EXPECT_FLOAT_EQ(m_room->GetCompetition()->FindParticipant(u"Ann")->GetPoints(1), 999.9f);
}

// The room's messages are held to the same numbers; a message refused is
// one the room takes nothing from.
TEST_F(OnlineRoomTest, MessagesWithNumbersNoJumpScoreOrRatingCanHaveAreRefused)
{
    Snapshot snapshot;
    snapshot.state = "ROUNDSTATS";
    snapshot.results = {Result("Ann", 120.0f), Result("Bob", 130.0f)};
    Enter(*m_room, snapshot.Text());
    const char* const bad[] = {
        "PL RESULT\nBob\n3.4e38\n120\nfalse",
        "PL RESULT\nBob\n-3.4e38\n120\nfalse",
        "PL RESULT\nBob\n-0\n120\nfalse",
        "PL RESULT\nBob\n100\n3.4e38\nfalse",
        "PL RESULT\nBob\n100\n-1\nfalse",
        "UPDATE HILL RECORD\ntrue\nLindvika-HS104-NOR\nAnn\nNOR\n1e30\n15\n16\n31\n1\n1",
        "UPDATE HILL RECORD\nfalse\nLindvika-HS104-NOR\nBob\nNOR\n-0\n31\n31",
        "ADD PLAYER\nDan\nGER\n2147483647\ntrue",
        "UPDATE ELO\n1\nBob\n4294967295",
        "UPDATE ELO\n1\nBob\n10000",
    };
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        try
        {
            Message(text);
            ADD_FAILURE() << "taken";
        }
        catch (const CMExceptionInvalidData& error)
        {
            const std::string name(text, std::string(text).find('\n'));
            EXPECT_EQ(WideToUtf8(error.GetMessage()).rfind("Room message " + name + " with an impossible ", 0), 0u)
                << WideToUtf8(error.GetMessage());
        }
    }
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Dan"), nullptr);
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Bob")->GetRatingText(), u"1500");
    EXPECT_EQ(m_room->GetCup().GetWorldRecords()->Find(16, u"Lindvika-HS104-NOR"), nullptr);
    // The edges are taken.
    Message("PL RESULT\nBob\n999.99\n999.9\nfalse");
    EXPECT_FLOAT_EQ(m_room->GetCompetition()->FindParticipant(u"Bob")->GetDistance(1), 999.99f);
    Message("UPDATE ELO\n1\nBob\n9999");
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Bob")->GetRatingText(), u"9999");
    Message("ADD PLAYER\nDan\nGER\n0\ntrue");
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Dan")->GetRating(), 0u);
}

TEST_F(OnlineRoomTest, ATeamSnapshotKeepsFourMembers)
{
    RecordingConnection connection(*WindowManager()->GetNetwork());
    CMCountedPtr<CMOnlineTeamRoom> room(new CMOnlineTeamRoom(WindowManager()));
    room->SetConnection(&connection);
    std::string text = Snapshot().Text(true);
    const std::string teams = "1\nNOR-1\n1\n0\n0\n1\n400\n250.5\n9\nAnn\nBob\nCid\nAnn\nBob\nCid\nAnn\nBob\nCid\n";
    text.replace(text.find("0\n77\n88\n"), 8, teams + "77\n88\n");
    ASSERT_NO_THROW(Enter(*room, text)) << m_lastError;
    const CMOnlineTeamStanding* standing = room->GetCup().FindTeamStanding(u"NOR-1");
    ASSERT_NE(standing, nullptr);
    EXPECT_EQ(standing->GetCupPoints(), 400u);
    EXPECT_EQ(standing->GetPlace(), 1u);
    EXPECT_EQ(standing->GetMember(3)->GetPlayer()->GetName(), u"Ann");
    EXPECT_EQ(room->GetState(), kRoomWaitPlayers);
}

TEST_F(OnlineRoomTest, MessagesMoveTheRoomThroughACup)
{
    Enter(*m_room, Snapshot().Text());
    Message("WAIT PLAYERS\n5000");
    Message("WAIT PLAYERS\n5000");
    EXPECT_EQ(m_room->GetStepNumber(), 7);
    Message("start cup\n1");
    EXPECT_EQ(m_room->GetStepNumber(), 7);
    Message("START CUP\n8000\n1\n0\nfalse\n50\nThe Label\n11\n12");
    EXPECT_EQ(m_room->GetStepNumber(), 8);
    ASSERT_NE(m_room->GetCompetition(), nullptr);
    EXPECT_EQ(m_room->GetState(), kRoomStartList);
    EXPECT_TRUE(m_room->TakesPart());
    EXPECT_EQ(m_room->GetCup().GetCupLabel(), u"The Label");
    EXPECT_EQ(m_room->GetCompetition()->GetSeed(), 11u);
    CMCpuInput input;
    m_room->GetJumpScreen()->SetInputForTesting(&input);
    Message("START JUMP\n0");
    EXPECT_EQ(m_room->GetState(), kRoomJump);
    // The jump starts once the frame that shows the loading screen is drawn.
    EXPECT_EQ(m_room->GetJumpScreen()->GetEntry(), nullptr);
    Frame(17);
    EXPECT_EQ(m_room->GetJumpScreen()->GetEntry(), m_room->GetCompetition()->FindParticipant(u"Ann"));
    for (int frame = 0; frame < 3600 && !m_room->GetJumpScreen()->IsScoreHandled(); ++frame)
        Frame(17);
    ASSERT_TRUE(m_room->GetJumpScreen()->IsScoreHandled());
    EXPECT_EQ(LastSent().substr(0, 9), u"RESULT\n9\n");
    Message("PL RESULT\nAnn\n101.5\n120.5\nfalse");
    Message("PL RESULT\nBob\n99\n110\ntrue");
    Message("FINISH ROUND\n3000");
    EXPECT_EQ(m_room->GetStepNumber(), 9);
    EXPECT_EQ(m_room->GetState(), kRoomJump); // still in the jump
    EXPECT_EQ(m_room->GetCompetitionScreen()->GetPhase(), kPhaseResults);
    m_room->GetJumpScreen()->OnLeftDown(10.0f, 10.0f, 0, 0);
    Frame();
    EXPECT_EQ(m_room->GetState(), kRoomRoundStats);
    // The countdown goes on from the jump screen, less the click's frame.
    EXPECT_EQ(m_room->GetCompetitionScreen()->GetCountdown(), 3000u - 16u);
    EXPECT_TRUE(m_room->GetCompetition()->FindParticipant(u"Cid")->IsNoJump(1));
    Message("START NEXT ROUND\n1000");
    EXPECT_EQ(m_room->GetCompetition()->GetRound(), 2u);
    EXPECT_TRUE(m_room->IsStillIn());
    Message("START NEXT ROUND\n1000"); // beyond round 2: nothing
    EXPECT_EQ(m_room->GetCompetition()->GetRound(), 2u);
    Message("FINISH ROUND\n0");
    Message("FINISH COMPETITION\n7000");
    EXPECT_EQ(m_room->GetState(), kRoomCupStats);
    EXPECT_EQ(m_room->GetCompetition(), nullptr);
    EXPECT_EQ(m_room->GetCup().FindPlayer(u"Ann")->GetCupPoints(), 100);
    // Beyond the cup's order the room stays where it is.
    Message("START NEXT COMPETITION\n1000\n1\n2");
    EXPECT_EQ(m_room->GetState(), kRoomCupStats);
    EXPECT_EQ(m_room->GetCompetition(), nullptr);
}

// A server that changes the room's state faster than the frames: what the
// messages of one frame pass over costs nothing on the screens. A jump the
// server moves past before the next frame sets up no scene and starts no
// jump; the competition after it on the same hill loads no hill and draws
// no loading screen; the room ends where the server is, and follows every
// step.
TEST_F(OnlineRoomTest, StatesTheServerMovesPastBeforeTheNextFrameCostNoScene)
{
    Enter(*m_room, Snapshot().Text());
    Frame();
    uint32_t loads = 0;
    m_room->GetCup().SetHillLoader([&loads](const std::u16string& path, bool custom, bool partial)
                                   {
                                       ++loads;
                                       CMCountedPtr<CMHill> hill(new CMHill);
                                       hill->Load(path, custom, 1000.0f, partial);
                                       return hill;
                                   });
    const int32_t step = m_room->GetStepNumber();
    for (int cup = 0; cup < 3; ++cup)
    {
        for (const char* message : {"START CUP\n8000\n1\n0\nfalse\n50\nThe Label\n11\n12", "START JUMP\n0",
                                    "PL RESULT\nAnn\n101.5\n120.5\nfalse", "FINISH ROUND\n3000",
                                    "START NEXT ROUND\n3000"})
            Message(message);
        // The second round's jump waits for the frame; no scene is built yet.
        ASSERT_NE(m_room->GetCompetition(), nullptr);
        EXPECT_EQ(m_room->GetState(), kRoomJump);
        EXPECT_FALSE(m_room->GetJumpScreen()->IsSetUpFor(m_room->GetCompetition()));
        EXPECT_EQ(m_room->GetShownScreen(), nullptr);
        Message("FINISH COMPETITION\n5000");
        Message("WAIT PLAYERS\n9000");
        EXPECT_EQ(m_room->GetShownScreen(), static_cast<CMUiElement*>(m_room->GetPlayersScreen()));
        EXPECT_EQ(m_room->GetChildren().size(), 1u) << "the loading screen stayed";
        Frame();
        Frame();
        EXPECT_EQ(m_room->GetState(), kRoomWaitPlayers);
        EXPECT_EQ(m_room->GetJumpScreen()->GetEntry(), nullptr);
    }
    EXPECT_EQ(loads, 1u);
    // Five steps a cup: all but FINISH ROUND.
    EXPECT_EQ(m_room->GetStepNumber(), step + 3 * 5);
    // A jump the frames reach starts: the loading screen for a frame, then
    // the scene and the jump.
    CMCpuInput input;
    m_room->GetJumpScreen()->SetInputForTesting(&input);
    Message("START CUP\n8000\n1\n0\nfalse\n50\nThe Label\n11\n12");
    Message("START JUMP\n0");
    EXPECT_EQ(m_room->GetShownScreen(), nullptr);
    EXPECT_EQ(m_room->GetChildren().size(), 1u) << "the loading screen";
    Frame(17);
    EXPECT_EQ(m_room->GetShownScreen(), static_cast<CMUiElement*>(m_room->GetJumpScreen()));
    EXPECT_EQ(m_room->GetChildren().size(), 1u) << "the loading screen stayed";
    EXPECT_TRUE(m_room->GetJumpScreen()->IsSetUpFor(m_room->GetCompetition()));
    EXPECT_EQ(m_room->GetJumpScreen()->GetEntry(), m_room->GetCompetition()->FindParticipant(u"Ann"));
    EXPECT_EQ(loads, 1u);
}

// While messages come faster than the frames hand them over, the peers'
// public chat is put aside unread and the room acts on what stands behind it
// at once; the chat shows the newest lines in their order and says how many
// it left out (the ignored sender's not among them), and a private message
// still shows.
TEST_F(OnlineRoomTest, BehindTheFramesPublicChatIsLeftOutAndTheRoomMovesOn)
{
    Enter(*m_room, Snapshot().Text());
    m_room->HandleChatLine(u"/ignore Cid");
    Frame();
    m_connection->behind = true;
    for (int i = 0; i < 500; ++i)
        Message("SAY PUBLIC\nBob\nbuy skis " + std::to_string(i));
    Message("ME\nBob\nwaves");
    Message("SAY PUBLIC\nCid\nignored");
    Message("SAY PRIVATE\nBob\njust for you");
    Message("START CUP\n8000\n1\n0\nfalse\n50\nThe Label\n11\n12");
    EXPECT_EQ(m_room->GetState(), kRoomStartList);
    Message("SAY PUBLIC\nBob\nthe newest");
    Frame();
    std::vector<std::u16string> shown;
    for (const auto& line : m_room->GetChatPanel()->GetLines())
    {
        if (auto* named = dynamic_cast<CMChatNameLine*>(line.Get()))
            shown.push_back(named->GetNameLabel()->GetText() + named->GetTextLabel()->GetText());
        else
            shown.push_back(static_cast<CMChatTextLine*>(line.Get())->GetLabel()->GetText());
    }
    ASSERT_GE(shown.size(), 6u);
    // Of the 500 lines and the one ME, those not shown are told as left out,
    // in the last line, where the panel's rows show it.
    const std::u16string pattern = WindowManager()->GetLanguageTable()->GetText(u"CHAT044");
    const std::u16string& notice = shown.back();
    ASSERT_NE(notice.find(pattern.substr(3)), std::u16string::npos) << WideToUtf8(notice);
    EXPECT_EQ(shown[shown.size() - 2], u"<Bob>the newest");
    EXPECT_EQ(shown[shown.size() - 3], u"<Bob>Ann: just for you");
    EXPECT_EQ(shown[shown.size() - 4], u"Bob waves");
    EXPECT_EQ(shown[shown.size() - 5], u"<Bob>buy skis 499");
    // The first of the lines shown is the one the notice's count names.
    const std::u16string prefix = u"<Bob>buy skis ";
    const auto first = std::find_if(shown.begin(), shown.end(), [&](const std::u16string& line)
                                    { return line.substr(0, prefix.size()) == prefix; });
    ASSERT_NE(first, shown.end());
    const std::u16string firstShown = first->substr(prefix.size());
    EXPECT_EQ(notice, ReplaceAll(pattern, u"%1", firstShown));
    EXPECT_GT(TextToUnsigned(firstShown), 400u);
    m_connection->behind = false;
    Message("SAY PUBLIC\nBob\ncaught up");
    Frame();
    EXPECT_EQ(LastChat(), u"<Bob>caught up");
}

// After a chat flood the line that says how many lines were left out is
// drawn in the chat's rows the player sees, with the newest lines, and not
// scrolled out above them: the pixels it changes lie in the text area.
TEST_F(OnlineRoomTest, AfterAChatFloodTheLineSayingWhatWasLeftOutIsDrawnInTheRowsShown)
{
    Enter(*m_room, Snapshot().Text());
    Frame();
    m_connection->behind = true;
    for (int i = 0; i < 300; ++i)
        Message("SAY PUBLIC\nBob\nbuy skis " + std::to_string(i));
    m_connection->behind = false;
    Message("SAY PUBLIC\nBob\nthe newest");
    Frame();
    CMChatPanel& chat = *m_room->GetChatPanel();
    const std::u16string pattern = WindowManager()->GetLanguageTable()->GetText(u"CHAT044");
    CMChatTextLine* notice = nullptr;
    for (const auto& line : chat.GetLines())
    {
        auto* text = dynamic_cast<CMChatTextLine*>(line.Get());
        if (text != nullptr && text->GetLabel()->GetText().find(pattern.substr(3)) != std::u16string::npos)
            notice = text;
    }
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(chat.IsShown());
    const CMListView& area = *chat.GetTextArea();
    const float left = area.GetParentOriginX() + area.GetX();
    const float top = area.GetParentOriginY() + area.GetY();
    const auto frames = guitest::FramesWithoutAndWith(*m_screen, *notice);
    const auto rows =
        guitest::ChangedUnitsDown(frames.first, frames.second, m_width, m_height, left, left + area.GetWidth());
    ASSERT_GE(rows.first, 0.0f) << "the line is not drawn";
    EXPECT_GE(rows.first, top - 1.0f);
    EXPECT_LE(rows.second, top + area.GetHeight() + 1.0f);
    // It is the bottom row, under the newest line.
    EXPECT_GE(rows.first, top + area.GetHeight() - 2.0f * CMChatPanel::kRowHeight);
}

// A player who leaves while a competition runs is erased at WAIT PLAYERS; the
// competition's entries and the team standings that still name him stay
// readable until the competition ends and the cup standings are shown.
TEST_F(OnlineRoomTest, PlayersErasedWhileACompetitionRunsStayReadable)
{
    RecordingConnection connection(*WindowManager()->GetNetwork());
    CMCountedPtr<CMOnlineTeamRoom> team(new CMOnlineTeamRoom(WindowManager()));
    team->SetConnection(&connection);
    m_screen->root->AddChild(team.Get());
    const std::vector<std::string> scores = {"PL RESULT\nAnn\n101\n120\nfalse",
                                             "PL RESULT\nBob\n99\n110\nfalse",
                                             "PL RESULT\nCid\n98\n100\nfalse", "FINISH ROUND\n0"};
    struct Case
    {
        bool team;
        bool finishRound; // a round closed (teams formed) before Bob leaves
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}})
    {
        CMOnlineRoomBase& room = c.team ? static_cast<CMOnlineRoomBase&>(*team) : *m_room;
        Enter(room, Snapshot().Text(c.team));
        room.HandleMessage(Utf8ToWide(c.team ? "START CUP\n8000\n1\n0\n50\nThe Label\n11\n12"
                                             : "START CUP\n8000\n1\n0\nfalse\n50\nThe Label\n11\n12"));
        ASSERT_NE(room.GetCompetitionBase(), nullptr);
        if (c.finishRound)
            for (const std::string& message : scores)
                room.HandleMessage(Utf8ToWide(message));
        for (const char* message :
             {"REMOVE PLAYER\nBob", "WAIT PLAYERS\n5000", "PL RESULT\nCid\n97\n90\nfalse",
              "UPDATE HILL RECORD\nfalse\nLindvika-HS104-NOR\nCid\nNOR\n97\n31\n31",
              "FINISH COMPETITION\n7000"})
            room.HandleMessage(Utf8ToWide(message));
        EXPECT_EQ(room.FindOnlinePlayer(u"Bob"), nullptr) << c.team << c.finishRound;
        EXPECT_EQ(room.GetState(), kRoomCupStats);
        // The retired competition goes, then the cup standings are drawn.
        Frame();
        Frame();
        room.GetCupStandingsScreen()->Update();
    }
    team->RemoveFromParent();
}

TEST_F(OnlineRoomTest, MessageTable)
{
    Enter(*m_room, Snapshot().Text());
    struct Case
    {
        const char* message;
        const char16_t* chat; // null: no new line
    };
    const Case cases[] = {
        {"ADD PLAYER\nDan\nGER\n1400\ntrue", u"Dan has come in."},
        {"REMOVE PLAYER\nDan", u"Dan has left."},
        {"SAY PUBLIC\nBob\nhello", u"<Bob>hello"},
        {"SAY PRIVATE\nBob\npsst", u"<Bob>Ann: psst"},
        {"SAID PRIVATE\nBob\nyes", u"<Ann>Bob: yes"},
        {"ME\nBob\nwaves", u"Bob waves"},
        {"KICK\nBob\nCid\n3\n7", u"Bob votes to kick Cid out (3/7 votes, 4 needed)."},
        {"KICK\n%2\nCid\n3\n4", u"%2 votes to kick Cid out (3/4 votes, 3 needed)."},
        // The votes cast show as the number they are, as the others do.
        {"UNKICK\nBob\nCid\n002\n7", u"Bob takes back the vote against Cid (2/7 votes, 4 needed)."},
        {"KICKED OUT\nCid", u"Cid was kicked out."},
        {"SYSTEM MESSAGE\nhi", u"*** hi ***"},
        {"UNKNOWN\nx", nullptr},
        {"PL READY\nnobody", nullptr},
    };
    for (const Case& c : cases)
    {
        const size_t before = ChatCount();
        Message(c.message);
        if (c.chat == nullptr)
            EXPECT_EQ(ChatCount(), before) << c.message;
        else
            EXPECT_EQ(LastChat(), c.chat) << c.message;
    }
    EXPECT_EQ(m_room->GetCup().FindPlayer(u"Dan"), nullptr); // erased while waiting
    // A peer's name of any length takes one line of the notice, cut as a
    // list cell is.
    const size_t lines = ChatCount();
    m_room->HandleMessage(u"KICKED OUT\n" + std::u16string(300000, u'W'));
    EXPECT_EQ(ChatCount(), lines + 1);
    const std::u16string notice = LastChat();
    EXPECT_LT(notice.size(), 200u);
    EXPECT_EQ(notice.substr(notice.size() - std::min<size_t>(notice.size(), 19)), u"... was kicked out.");
    m_room->HandleMessage(u"REMOVE PLAYER\n" + std::u16string(300000, u'W'));
    // An ignored sender's lines are not shown, his own private echo is.
    m_room->HandleChatLine(u"/ignore Bob");
    const size_t before = ChatCount();
    Message("SAY PUBLIC\nBob\nhidden");
    Message("SAY PRIVATE\nBob\nhidden");
    EXPECT_EQ(ChatCount(), before);
    SetChatEnabled(false);
    Message("SAY PUBLIC\nCid\nhidden");
    Message("SAID PRIVATE\nBob\nshown");
    EXPECT_EQ(LastChat(), u"<Ann>Bob: shown");
    SetChatEnabled(true);
    Message("UPDATE ELO\n1\nBob\n1512");
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Bob")->GetChangeText(), u"+12");
    Message("UPDATE ELO\n0");
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Bob")->GetChangeText(), u"\u00B10");
    Message("KICKED OUT\nAnn");
    EXPECT_EQ(m_room->GetKickedDialog()->GetParent(), m_room.Get());
    m_room->OnConnectionLost(); // no second dialog
    EXPECT_EQ(m_room->GetBreakDialog()->GetParent(), nullptr);
    EXPECT_THROW(Message("UPDATE ELO\n4000000000\nx\n1"), CMExceptionInvalidData);
}

// A name longer than the lobby lists is left out of the room as the lobby
// leaves it out, and the chat says so once for each message.
TEST_F(OnlineRoomTest, ANameTooLongForTheLobbyIsLeftOutWithAWord)
{
    const std::string longest(64, 'L');
    const std::string tooLong(65, 'L');
    const std::u16string word =
        ReplaceAll(WindowManager()->GetLanguageTable()->GetText(u"CHAT043"), u"%1", u"64");
    Snapshot snapshot;
    snapshot.players = {"Ann", tooLong, "Bob", tooLong + "x", longest};
    Enter(*m_room, snapshot.Text());
    EXPECT_EQ(m_room->GetCup().GetPlayers().size(), 3u);
    EXPECT_NE(m_room->FindOnlinePlayer(Utf8ToWide(longest)), nullptr);
    EXPECT_EQ(m_room->FindOnlinePlayer(Utf8ToWide(tooLong)), nullptr);
    // The lines after the players left out are read as they stand.
    EXPECT_EQ(m_room->GetCup().GetCupLabel(), u"Label");
    EXPECT_EQ(LastChat(), word);
    EXPECT_EQ(ChatCount(), 1u);
    Message("ADD PLAYER\n" + tooLong + "\nGER\n1400\ntrue");
    EXPECT_EQ(ChatCount(), 2u);
    EXPECT_EQ(LastChat(), word);
    EXPECT_EQ(m_room->FindOnlinePlayer(Utf8ToWide(tooLong)), nullptr);
    Message("ADD PLAYER\nDan\nGER\n1400\ntrue");
    EXPECT_NE(m_room->FindOnlinePlayer(u"Dan"), nullptr);
}

// A name that would look like another (a blank at its end, a no-break
// space, a direction or zero-width character) is left out of the room as a
// name too long is, with a word of its own once for each message; the name
// it would look like stays.
TEST_F(OnlineRoomTest, ANameThatWouldLookLikeAnotherIsLeftOutWithAWord)
{
    const std::u16string word = WindowManager()->GetLanguageTable()->GetText(u"CHAT043A");
    ASSERT_NE(word, u"CHAT043A");
    Snapshot snapshot;
    // "Bob " , "Bob" and a no-break space, "Cid" and a right-to-left mark.
    snapshot.players = {"Ann", "Bob ", "Bob", "Bob\xC2\xA0", "Cid\xE2\x80\x8F"};
    Enter(*m_room, snapshot.Text());
    EXPECT_EQ(m_room->GetCup().GetPlayers().size(), 2u);
    EXPECT_NE(m_room->FindOnlinePlayer(u"Bob"), nullptr);
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Bob "), nullptr);
    // The lines after the players left out are read as they stand.
    EXPECT_EQ(m_room->GetCup().GetCupLabel(), u"Label");
    EXPECT_EQ(LastChat(), word);
    EXPECT_EQ(ChatCount(), 1u);
    for (const char* name : {" Dan", "D\xE2\x80\x8B" "an", "\xE2\x80\xAE" "naD", "Dan\xE3\x80\x80"})
    {
        const size_t before = ChatCount();
        Message(std::string("ADD PLAYER\n") + name + "\nGER\n1400\ntrue");
        EXPECT_EQ(ChatCount(), before + 1) << name;
        EXPECT_EQ(LastChat(), word) << name;
        EXPECT_EQ(m_room->GetCup().GetPlayers().size(), 2u) << name;
    }
    // Emoji, other scripts and combining marks are names as any.
    Message("ADD PLAYER\n\xF0\x9F\x98\x80\xD9\x85\xCC\x81\nGER\n1400\ntrue");
    EXPECT_NE(m_room->FindOnlinePlayer(u"\U0001F600\u0645\u0301"), nullptr);
}

TEST_F(OnlineRoomTest, ReplaysAndRecords)
{
    Enter(*m_room, Snapshot().Text());
    const uint8_t bytes[] = {1, 2, 3};
    m_room->GetCup().StoreReplay(2, 1, bytes, 3);
    Message("DOWNLOAD REPLAY\n2\n1");
    EXPECT_EQ(LastSent(), u"REPLAY\n2\n1\nOK\nAQID\n");
    Message("DOWNLOAD REPLAY\n2\n0");
    EXPECT_EQ(LastSent(), u"REPLAY\n2\n0\nFAIL\n");
    Message("DOWNLOAD REPLAY\n1\n4"); // key 7 as well, but no round 4
    EXPECT_EQ(LastSent(), u"REPLAY\n1\n4\nFAIL\n");
    Message("REPLAY\nOK\nLindvika-HS104-NOR\nBob\n101.5\nbm90IGEgcmVwbGF5");
    EXPECT_EQ(LastChat(), u"The replay could not be saved.");
    Message("REPLAY\nFAIL");
    EXPECT_EQ(LastChat(), u"The replay could not be saved.");

    Message("UPDATE HILL RECORD\nfalse\nLindvika-HS104-NOR\nBob\nNOR\n120.5\n31\n31");
    EXPECT_EQ(m_room->GetCup().GetWorldRecords()->Find(4, u"Lindvika-HS104-NOR")->GetName(), u"Bob");
    EXPECT_EQ(m_room->GetCup().GetNationalRecords()->Find(0, u"Lindvika-HS104-NOR")->GetName(), u"Bob");
    Message("UPDATE HILL RECORD\ntrue\nLindvika-HS104-NOR\nAnn\nNOR\n121\n15\n16\n31\n1\n1");
    EXPECT_EQ(LastChat().substr(0, 17), u"National record! ");
    EXPECT_EQ(m_room->GetCup().GetPersonalRecords()->Find(4, u"Lindvika-HS104-NOR")->GetName(), u"Ann");
    Message("RESET HILL RECORDS\n31\n2");
    EXPECT_EQ(m_room->GetCup().GetWorldRecords()->Find(4, u"Lindvika-HS104-NOR"), nullptr);
    EXPECT_EQ(m_room->GetCup().GetPersonalRecords()->GetPeriodOrder(), 2);
}

// A REPLAY is saved only as the answer to a replay the player asked for: a
// server's own replays, and more answers than requests, write nothing.
TEST_F(OnlineRoomTest, OnlyRequestedReplaysAreSaved)
{
    Snapshot snapshot;
    snapshot.state = "ROUNDSTATS";
    snapshot.results = {Result("Ann", 120.0f), Result("Bob", 130.0f)};
    Enter(*m_room, snapshot.Text());
    CMReplay replay;
    replay.AddFrame(3, true, false, 42);
    replay.SetJumperName(u"Bob");
    replay.SetHillFile(u"Data Files\\Hills\\Lindvika-HS104-NOR.hil", u"");
    CMByteBuffer bytes;
    replay.Write(nullptr, &bytes);
    const std::u16string answer = u"REPLAY\nOK\nLindvika-HS104-NOR\nBob\n101.5\n" +
                                  Base64Encode(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const auto folder = fetest::UserData::Native(u"Hovarin\\Replays");
    auto saved = [&]
    {
        std::error_code error;
        return std::distance(std::filesystem::directory_iterator(folder, error),
                             std::filesystem::directory_iterator());
    };
    for (int i = 0; i < 3; ++i)
        m_room->HandleMessage(answer);
    EXPECT_EQ(saved(), 0);
    EXPECT_EQ(LastChat(), u"The replay could not be saved.");
    // The player clicks a jump of the standings.
    Frame();
    auto& screen = static_cast<CMOnlineIndividualCompetitionScreen&>(*m_room->GetCompetitionScreen());
    screen.GetRows().at(u"Bob")->GetRound1Cell()->FireEventNow(CMUiEvent::kClick);
    EXPECT_EQ(LastSent(), u"DOWNLOAD REPLAY\nBob\n1\n1\n");
    m_room->HandleMessage(answer);
    m_room->HandleMessage(answer);
    EXPECT_EQ(saved(), 1);
    // A FAIL answers a request too.
    screen.GetRows().at(u"Ann")->GetRound1Cell()->FireEventNow(CMUiEvent::kClick);
    m_room->HandleMessage(u"REPLAY\nFAIL");
    m_room->HandleMessage(answer);
    EXPECT_EQ(saved(), 1);
}

TEST_F(OnlineRoomTest, ChatCommands)
{
    Snapshot snapshot;
    snapshot.players = {"Ann", "Bob", "Red Fox", "Red"};
    Enter(*m_room, snapshot.Text());
    struct Case
    {
        const char16_t* line;
        const char16_t* sent;  // null: nothing sent
        const char16_t* chat;  // null: no new line
    };
    const Case cases[] = {
        {u"hello", u"SAY PUBLIC\nhello\n", nullptr},
        {u"/ignore Zed", nullptr, u"Zed is not here."},
        {u"/ignore Ann", nullptr, u"You cannot ignore yourself."},
        {u"/ignore Bob", u"IGNORE\nBob\n", u"You now ignore Bob."},
        {u"/ignore Bob", nullptr, u"You ignore Bob already."},
        {u"/unignore Bob", u"UNIGNORE\nBob\n", u"You no longer ignore Bob."},
        {u"/kick Bob", u"KICK\nBob\n", nullptr},
        {u"/kick Bob", nullptr, u"You voted against Bob already."},
        {u"/unkick Bob", u"UNKICK\nBob\n", nullptr},
        {u"/unkick Bob", nullptr, u"You did not vote against Bob."},
        {u"/msg Red Fox hi there", u"SAY PRIVATE\nRed Fox\nhi there", nullptr},
        {u"/msg Red hi", u"SAY PRIVATE\nRed\nhi", nullptr},
        {u"/msg Nobody hi", nullptr, u"Nobody of that name is here."},
        {u"/friend Zed", u"ADD FRIEND\nZed\n", nullptr},
        {u"/unfriend Zed", nullptr, nullptr},
        {u"/who", nullptr, nullptr},
        {u"/chat On", nullptr, nullptr},
        {u"/chat off", u"CHAT OFF\n", u"Chat is off."},
        {u"/me waves", nullptr, nullptr},
        {u"/chat on", u"CHAT ON\n", u"Chat is on."},
        {u"/help", nullptr, nullptr},
        {u"/", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        const size_t sent = m_connection->sent.size();
        const size_t chat = ChatCount();
        m_room->HandleChatLine(c.line);
        if (c.sent != nullptr)
            EXPECT_EQ(LastSent(), c.sent) << std::string(c.line, c.line + 5);
        else
            EXPECT_EQ(m_connection->sent.size(), sent) << std::string(c.line, c.line + 5);
        if (c.chat != nullptr)
            EXPECT_EQ(LastChat(), c.chat);
        else if (c.sent != nullptr)
            EXPECT_EQ(ChatCount(), chat);
    }
    m_room->HandleChatLine(u"/who");
    EXPECT_NE(LastChat().find(u"Ann, Bob, Red, Red Fox"), std::u16string::npos);
    EXPECT_EQ(m_room->MatchPlayerName(u"Red Fox hi"), u"Red Fox");
    EXPECT_EQ(m_room->MatchPlayerName(u"Red Wolf hi"), u"Red");
    EXPECT_EQ(m_room->MatchPlayerName(u"Blue Fox hi"), u"");
    Message("REMOVE PLAYER\nRed");
    EXPECT_EQ(m_room->MatchPlayerName(u"Red Wolf"), u"");
}

TEST_F(OnlineRoomTest, EscapeAsksAndYesLeaves)
{
    Enter(*m_room, Snapshot().Text());
    EXPECT_TRUE(m_room->OnKeyDown(27, 1, 0, 0));
    EXPECT_EQ(m_room->GetAbortDialog()->GetParent(), m_room.Get());
    EXPECT_FALSE(m_room->OnKeyDown(27, 1, 0, 0));
    CloseModalBox(m_room->GetAbortDialog());
    m_room->OnLeaveDialogClosed(1);
    EXPECT_EQ(m_left, 0);
    EXPECT_EQ(m_room->GetState(), kRoomWaitPlayers);
    m_room->OnKeyDown(27, 1, 0, 0);
    CloseModalBox(m_room->GetAbortDialog());
    m_room->OnLeaveDialogClosed(0);
    Frame();
    EXPECT_EQ(m_left, 1);
    EXPECT_EQ(m_room->GetShownScreen(), nullptr);
}

// Every number of a room's messages has the one form and bound of the
// snapshot's; a refusal names the message and what is wrong with it.
TEST_F(OnlineRoomTest, RoomMessagesHaveOneFormForEveryNumberAndNameWhatIsWrong)
{
    Snapshot snapshot;
    snapshot.state = "ROUNDSTATS";
    snapshot.results = {Result("Ann", 120.0f), Result("Bob", 130.0f)};
    const std::string longNumber = "000000000000000000000095.50";
    const struct
    {
        std::string message;
        std::string words;
    } cases[] = {
        {"PL RESULT\nBob\n0x1p9\n120\nfalse", "Room message PL RESULT with an impossible distance: \"0x1p9\"."},
        {"PL RESULT\nBob\n" + longNumber + "\n120\nfalse",
         "Room message PL RESULT with an impossible distance: \"" + longNumber.substr(0, 24) + "...\"."},
        {"PL RESULT\nBob\n-0\n120\nfalse", "Room message PL RESULT with an impossible distance: \"-0\"."},
        {"PL RESULT\nBob\n95\n1e2\nfalse", "Room message PL RESULT with an impossible jump's points: \"1e2\"."},
        {"PL RESULT\nBob\n50\n300\nfalse", "Room message PL RESULT with 300.0 points for a jump of 50.00 m."},
        {"UPDATE ELO\n1\nBob\n10000", "Room message UPDATE ELO with an impossible rating: \"10000\"."},
        {"UPDATE ELO\n1\nBob\n-1", "Room message UPDATE ELO with an impossible rating: \"-1\"."},
        {"UPDATE ELO\n0x1\nBob\n1500", "Room message UPDATE ELO with an impossible count: \"0x1\"."},
        {"UPDATE HILL RECORD\nfalse\nLindvika-HS104-NOR\nBob\nNOR\n-0\n31\n31",
         "Room message UPDATE HILL RECORD with an impossible distance: \"-0\"."},
        {"UPDATE HILL RECORD\ntrue\nLindvika-HS104-NOR\nAnn\nNOR\n121\n15\n16\n31\n1\n-1",
         "Room message UPDATE HILL RECORD with an impossible round: \"-1\"."},
        {"WAIT PLAYERS\n-1", "Room message WAIT PLAYERS with an impossible countdown: \"-1\"."},
        {"FINISH ROUND\n0x10", "Room message FINISH ROUND with an impossible countdown: \"0x10\"."},
        {"START JUMP\n604800001", "Room message START JUMP with an impossible countdown: \"604800001\"."},
        {"START NEXT COMPETITION\n5000\n-1\n2",
         "Room message START NEXT COMPETITION with an impossible seed: \"-1\"."},
        {"START CUP\n5000\n1\n0\nfalse\n367\nL\n1\n2", "Room message START CUP with an impossible day: \"367\"."},
        {"START CUP\n5000\n1\n999\nfalse\n40\nL\n1\n2",
         "Room message START CUP with an impossible hill index: \"999\"."},
        {"KICK\nBob\nCid\n3\n-7", "Room message KICK with an impossible count of votes: \"-7\"."},
        // The votes cast are a number too: text that would draw as a count
        // ("1" and a right-to-left override) is no count.
        {"KICK\nBob\nCid\n1\xE2\x80\xAE/5 sdrawkcab\n5",
         "Room message KICK with an impossible count of votes: \"1\xE2\x80\xAE/5 sdrawkcab\"."},
        {"UNKICK\nBob\nCid\n1\xE2\x80\xAE/5 sdrawkcab\n5",
         "Room message UNKICK with an impossible count of votes: \"1\xE2\x80\xAE/5 sdrawkcab\"."},
        {"KICK\nBob\nCid\n1001\n7", "Room message KICK with an impossible count of votes: \"1001\"."},
        {"UNKICK\nBob\nCid\n+3\n7", "Room message UNKICK with an impossible count of votes: \"+3\"."},
        {"RESET HILL RECORDS\n-1\n2", "Room message RESET HILL RECORDS with an impossible record periods: \"-1\"."},
        {"DOWNLOAD REPLAY\n1.0\n1", "Room message DOWNLOAD REPLAY with an impossible competition number: \"1.0\"."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message.substr(0, 30));
        Enter(*m_room, snapshot.Text());
        const size_t sent = m_connection->sent.size();
        try
        {
            Message(c.message);
            ADD_FAILURE() << "taken";
        }
        catch (const CMExceptionInvalidData& error)
        {
            EXPECT_EQ(WideToUtf8(error.GetMessage()), c.words);
        }
        // Nothing was answered.
        EXPECT_EQ(m_connection->sent.size(), sent);
    }
    // The same numbers in their one form are taken.
    Enter(*m_room, snapshot.Text());
    for (const char* message : {"PL RESULT\nBob\n95\n230\nfalse", "UPDATE ELO\n1\nBob\n010", "WAIT PLAYERS\n604800000",
                                "KICK\nBob\nCid\n3\n7", "UNKICK\nBob\nCid\n1000\n1000",
                                "RESET HILL RECORDS\n31\n2"})
        EXPECT_NO_THROW(Message(message)) << message;
    // A rating shows as the number it is, as every other column shows one.
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Bob")->GetRatingText(), u"10");
}

// A message the room refuses, or a frame it cannot read, ends the room with
// the words of a box (the text of "OGS025" and what is wrong), as a snapshot
// it cannot read does; the owner shows it where the player goes.
TEST_F(OnlineRoomTest, AMessageTheRoomRefusesEndsItWithItsWords)
{
    onlinetest::NetworkPump pump(*WindowManager());
    const auto frame = [](const std::string& body)
    {
        std::vector<uint8_t> bytes;
        message_frame::AppendFrame(bytes, body, 3, nullptr);
        return std::string(bytes.begin(), bytes.end());
    };
    const struct
    {
        std::string bytes;
        std::string words;
    } cases[] = {
        {frame("PL RESULT\nBob\n0x1p9\n120\nfalse"),
         "Room message PL RESULT with an impossible distance: \"0x1p9\"."},
        {frame("UPDATE ELO\n1\nBob\n10000"), "Room message UPDATE ELO with an impossible rating: \"10000\"."},
        {std::string("\xFF\xFF\xFF", 3),
         "A message of 16777215 bytes, more than the 1048576 a message may have."},
        // Half a surrogate pair written as UTF-8 is no text; the message is
        // named all the same.
        {frame("SAY PUBLIC\nBob\nhi \xED\xA0\x80"), "Message SAY PUBLIC with bytes that are not UTF-8 text."},
    };
    Snapshot snapshot;
    snapshot.state = "ROUNDSTATS";
    snapshot.results = {Result("Ann", 120.0f), Result("Bob", 130.0f)};
    int left = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.words);
        Enter(*m_room, snapshot.Text());
        LoopbackPeer peer(PeerMode::Reply, c.bytes);
        m_connection->Connect("127.0.0.1", peer.Port(), CMMessageConnection::ConnectHandler());
        ++left;
        ASSERT_TRUE(pump.Until([&] { return m_left == left; }, [&] { Frame(); }));
        EXPECT_EQ(m_room->TakeRefusal(), Text(u"OGS025") + u"\n" + Utf8ToWide(c.words));
        EXPECT_EQ(m_room->TakeRefusal(), u"");
        EXPECT_FALSE(m_connection->IsConnected());
        EXPECT_EQ(m_room->GetShownScreen(), nullptr);
        EXPECT_EQ(m_room->GetBreakDialog()->GetParent(), nullptr);
    }
}

// A room holds no more players present than its own count: the server's
// players beyond it are left out, and the chat says how many once a frame.
// A player who left keeps his slot (his results stand) but no place.
TEST_F(OnlineRoomTest, AFullRoomLeavesOutWhoComesInBeyondIt)
{
    Snapshot snapshot;
    snapshot.roomPlayers = "4";
    Enter(*m_room, snapshot.Text());
    Message("ADD PLAYER\nDan\nGER\n1400\ntrue");
    ASSERT_NE(m_room->FindOnlinePlayer(u"Dan"), nullptr);
    for (uint32_t i = 0; i < 10000; ++i)
        Message("ADD PLAYER\nP" + std::to_string(i) + "\nGER\n1400\ntrue");
    // Dan, present, stays who he is.
    Message("ADD PLAYER\nDan\nGER\n1450\ntrue");
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Dan")->GetRatingText(), u"1400");
    EXPECT_EQ(m_room->FindOnlinePlayer(u"P0"), nullptr);
    EXPECT_EQ(m_room->GetCup().GetPlayers().size(), 4u);
    Frame();
    EXPECT_EQ(LastChat(), ReplaceAll(ReplaceAll(Text(u"CHAT048"), u"%1", u"4"), u"%2", u"10000"));
    const size_t lines = ChatCount();
    Frame();
    EXPECT_EQ(ChatCount(), lines);
    EXPECT_EQ(m_room->GetPlayersScreen()->GetTitle()->GetText(), u"The Cup - " + Text(u"OWCPTIT") + u" 4/4");
    // While the room waits, one who leaves makes room.
    Message("REMOVE PLAYER\nCid");
    Message("ADD PLAYER\nEve\nGER\n1400\ntrue");
    EXPECT_NE(m_room->FindOnlinePlayer(u"Eve"), nullptr);

    // In a competition one who left stays listed, marked as gone, and the
    // title counts those present.
    snapshot.state = "ROUNDSTATS";
    snapshot.roomPlayers = "3";
    snapshot.results = {Result("Ann", 120.0f), Result("Bob", 130.0f)};
    Enter(*m_room, snapshot.Text());
    Message("REMOVE PLAYER\nCid");
    Message("ADD PLAYER\nDan\nGER\n1400\ntrue");
    Message("ADD PLAYER\nEve\nGER\n1400\ntrue");
    EXPECT_NE(m_room->FindOnlinePlayer(u"Cid"), nullptr);
    EXPECT_NE(m_room->FindOnlinePlayer(u"Dan"), nullptr);
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Eve"), nullptr);
    m_room->GetPlayersScreen()->MarkForRefresh();
    m_room->GetPlayersScreen()->Update();
    EXPECT_EQ(m_room->GetPlayersScreen()->GetTitle()->GetText(), u"The Cup - " + Text(u"OWCPTIT") + u" 3/3");
}

// A room is full by the players present: a snapshot of a full room in
// which one of the cup's players left earlier (his standings stay) is
// taken, and in it one who leaves makes room for one who comes in, told as
// coming in; the next is left out. What the cup keeps of those who left is
// bounded apart, and a snapshot beyond that bound is refused.
TEST_F(OnlineRoomTest, AFullRoomCountsOnlyThePlayersPresent)
{
    Snapshot snapshot;
    snapshot.state = "CUPSTATS";
    snapshot.players = {"Ann", "Bob", "Cid", "Dan"};
    snapshot.standings = {"1\n0\n0\n1\n100\n250\n", "0\n1\n0\n1\n80\n240\n", "0\n0\n1\n1\n60\n230\n",
                          "0\n0\n0\n1\n50\n220\n"};
    snapshot.roomPlayers = "3";
    std::string text = snapshot.Text();
    const std::string dan = "Dan\nNOR\n1500\ntrue\n";
    text.replace(text.find(dan), dan.size(), "Dan\nNOR\n1500\nfalse\n");
    ASSERT_NO_THROW(Enter(*m_room, text)) << m_lastError;
    EXPECT_EQ(m_room->GetCup().GetPlayers().size(), 4u);
    EXPECT_EQ(m_room->FindPresentPlayer(u"Dan"), nullptr);
    Message("REMOVE PLAYER\nBob");
    ASSERT_NO_THROW(Message("ADD PLAYER\nEve\nGER\n1400\ntrue"));
    EXPECT_EQ(LastChat(), u"Eve has come in.");
    EXPECT_NE(m_room->FindPresentPlayer(u"Eve"), nullptr);
    // Bob's standings count on.
    EXPECT_EQ(m_room->GetCup().FindPlayer(u"Bob")->GetSecondPlaces(), 1);
    Message("ADD PLAYER\nFay\nGER\n1400\ntrue");
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Fay"), nullptr);
    Frame();
    EXPECT_EQ(LastChat(), ReplaceAll(ReplaceAll(Text(u"CHAT048"), u"%1", u"3"), u"%2", u"1"));
    EXPECT_EQ(m_room->GetState(), kRoomCupStats);
    EXPECT_EQ(m_left, 0);

    Snapshot many;
    many.players.clear();
    for (size_t k = 0; k <= kMaxKeptPlayers; ++k)
        many.players.push_back("P" + std::to_string(k));
    m_lastError.clear();
    EXPECT_THROW(Enter(*m_room, many.Text()), CMExceptionInvalidData);
    EXPECT_EQ(m_lastError,
              "The cup server sent a room this game cannot read:\nRoom snapshot with more players "
              "than the 10000 a cup keeps.");
}

// A second ADD PLAYER for one present changes nothing of who he is (his
// nation, rating and chat stay) and is told as ignored, never as coming in;
// one who left comes back as the server announces him.
TEST_F(OnlineRoomTest, ASecondAddPlayerForOnePresentIsIgnoredWithAWord)
{
    Snapshot snapshot;
    snapshot.state = "ROUNDSTATS";
    snapshot.results = {Result("Ann", 120.0f), Result("Bob", 130.0f)};
    Enter(*m_room, snapshot.Text());
    for (const char* name : {"Bob", "Ann"})
    {
        SCOPED_TRACE(name);
        for (int repeat = 0; repeat < 2; ++repeat)
        {
            Message(std::string("ADD PLAYER\n") + name + "\nGER\n1999\nfalse");
            EXPECT_EQ(LastChat(), ReplaceAll(Text(u"CHAT050"), u"%1", Utf8ToWide(name)));
            const CMOnlinePlayer& player = *m_room->FindOnlinePlayer(Utf8ToWide(name));
            EXPECT_EQ(player.GetNation(), u"NOR");
            EXPECT_EQ(player.GetRatingText(), u"1500");
            EXPECT_TRUE(player.IsChatOn());
        }
    }
    Message("REMOVE PLAYER\nBob");
    Message("ADD PLAYER\nBob\nGER\n1600\ntrue");
    EXPECT_EQ(LastChat(), u"Bob has come in.");
    EXPECT_NE(m_room->FindPresentPlayer(u"Bob"), nullptr);
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Bob")->GetRatingText(), u"1600");
}

// Chat lines and notices that name a name the lists refuse ("Bob" with an
// ESC, DEL or U+0001 after it, "Bob" with two blanks inside) would pass for
// the real Bob's: they are left out, and the chat tells how many once a
// frame. The real Bob's lines show; a name too long shows cut, which marks
// it.
TEST_F(OnlineRoomTest, LinesNamingANameTheListsRefuseAreLeftOutWithAWord)
{
    Enter(*m_room, Snapshot().Text());
    Frame();
    const std::vector<std::string> names = {"Bob\x1B", "Bob\x7F", "Bob\x01", "B  ob", " Bob"};
    const std::vector<std::string> forms = {"SAY PUBLIC\n%\nhello",
                                            "ME\n%\nwaves",
                                            "SAY PRIVATE\n%\npsst",
                                            "SAID PRIVATE\n%\nyes",
                                            "IGNORE\n%",
                                            "UNIGNORE\n%",
                                            "KICK\n%\nCid\n1\n3",
                                            "UNKICK\nCid\n%\n1\n3",
                                            "KICKED OUT\n%",
                                            "ADD FRIEND RESULT\n%\ntrue",
                                            "ADD FRIEND RESULT\n%\nfalse"};
    const size_t before = ChatCount();
    for (const std::string& name : names)
    {
        for (const std::string& form : forms)
        {
            std::string message = form;
            message.replace(message.find('%'), 1, name);
            Message(message);
            EXPECT_EQ(ChatCount(), before) << message;
        }
    }
    Frame();
    ASSERT_EQ(ChatCount(), before + 1);
    EXPECT_EQ(LastChat(), ReplaceAll(Text(u"CHAT049"), u"%1",
                                     UnsignedToText(static_cast<uint32_t>(names.size() * forms.size()))));
    Message("SAY PUBLIC\nBob\nhello");
    EXPECT_EQ(LastChat(), u"<Bob>hello");
    Message("ME\nBob\nwaves");
    EXPECT_EQ(LastChat(), u"Bob waves");
    Message("SAY PRIVATE\nBob\npsst");
    EXPECT_EQ(LastChat(), u"<Bob>Ann: psst");
    const size_t shown = ChatCount();
    Frame();
    EXPECT_EQ(ChatCount(), shown);
}

// Records and teams are listed under names as players are: a record holder
// or a team whose name would look like another is left out with the word of
// the lists, from the snapshot and from UPDATE HILL RECORD.
TEST_F(OnlineRoomTest, RecordsAndTeamsUnderANameTheListsRefuseAreLeftOut)
{
    const std::u16string word = Text(u"CHAT043A");
    Snapshot snapshot;
    snapshot.world = {"4\nLindvika-HS104-NOR\nBob\x1B\nNOR\n131", "3\nLindvika-HS104-NOR\nBob\nNOR\n130"};
    Enter(*m_room, snapshot.Text());
    const CMOnlineHillRecords& world = *m_room->GetCup().GetWorldRecords();
    EXPECT_EQ(world.Find(4, u"Lindvika-HS104-NOR"), nullptr);
    ASSERT_NE(world.Find(3, u"Lindvika-HS104-NOR"), nullptr);
    EXPECT_EQ(LastChat(), word);
    Message("UPDATE HILL RECORD\nfalse\nLindvika-HS104-NOR\nBob\x7F\nNOR\n140\n31\n31");
    EXPECT_EQ(world.Find(4, u"Lindvika-HS104-NOR"), nullptr);
    EXPECT_EQ(world.Find(3, u"Lindvika-HS104-NOR")->GetName(), u"Bob");
    EXPECT_EQ(LastChat(), word);

    RecordingConnection connection(*WindowManager()->GetNetwork());
    CMCountedPtr<CMOnlineTeamRoom> teamRoom(new CMOnlineTeamRoom(WindowManager()));
    teamRoom->SetConnection(&connection);
    std::string text = Snapshot().Text(true);
    text.replace(text.find("0\n77\n88\n"), 8,
                 "2\nNOR-1\n0\n0\n0\n0\n0\n0\n1\nBob\nNOR\x1B-1\n0\n0\n0\n0\n0\n0\n1\nCid\n77\n88\n");
    Enter(*teamRoom, text);
    EXPECT_NE(teamRoom->GetCup().FindTeamStanding(u"NOR-1"), nullptr);
    EXPECT_EQ(teamRoom->GetCup().GetTeamStandings().size(), 1u);
}

// The step number stays a signed 32-bit number: a snapshot's step leaves
// room for the next, and a step beyond the largest is refused with the
// message's name rather than wrapping to a number no snapshot carries.
TEST_F(OnlineRoomTest, TheStepNumberNeverPassesTheLargestSigned32BitNumber)
{
    Snapshot snapshot;
    for (const char* step : {"2147483647", "-2147483648", "-2147483647"})
    {
        snapshot.step = step;
        EXPECT_THROW(Enter(*m_room, snapshot.Text()), CMExceptionInvalidData) << step;
    }
    snapshot.step = "-2147483646";
    EXPECT_NO_THROW(Enter(*m_room, snapshot.Text())) << m_lastError;
    EXPECT_EQ(m_room->GetStepNumber(), -2147483646);
    snapshot.step = "2147483646";
    ASSERT_NO_THROW(Enter(*m_room, snapshot.Text())) << m_lastError;
    Message("WAIT PLAYERS\n9000");
    EXPECT_EQ(m_room->GetStepNumber(), INT32_MAX);
    try
    {
        Message("WAIT PLAYERS\n9000");
        ADD_FAILURE() << "taken";
    }
    catch (const CMExceptionInvalidData& error)
    {
        EXPECT_EQ(WideToUtf8(error.GetMessage()), "Room message WAIT PLAYERS with a step beyond 2147483647.");
    }
    EXPECT_EQ(m_room->GetStepNumber(), INT32_MAX);
}

// A rating of 24 characters whose value is 9999 shows as 9999, without the
// zeros it was sent with, in the room's lists as in every other column.
TEST_F(OnlineRoomTest, ARatingShowsAsTheNumberItIs)
{
    std::string text = Snapshot().Text();
    const std::string bob = "Bob\nNOR\n1500\n";
    text.replace(text.find(bob), bob.size(), "Bob\nNOR\n000000000000000000009999\n");
    Enter(*m_room, text);
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Bob")->GetRatingText(), u"9999");
    // 25 characters are no number.
    EXPECT_THROW(Message("ADD PLAYER\nDan\nGER\n0000000000000000000001400\ntrue"), CMExceptionInvalidData);
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Dan"), nullptr);
    Message("ADD PLAYER\nDan\nGER\n000000000000000000001400\ntrue");
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Dan")->GetRatingText(), u"1400");
    Message("UPDATE ELO\n1\nDan\n00001450");
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Dan")->GetRatingText(), u"1450");
    EXPECT_EQ(m_room->FindOnlinePlayer(u"Dan")->GetChangeText(), u"+50");
}

} // namespace
