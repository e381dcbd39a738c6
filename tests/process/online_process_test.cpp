// The game program's Online entry against a fake lobby on 127.0.0.1 that
// signs with the build's lobby key: a player with a password, Login, the
// snapshot's rows, a chat line typed and echoed, "/msg", Back; a second run
// starts from the saved choices and meets a refused port with OG007. A cup
// server of its own (fake, also on 127.0.0.1) takes a password join into
// its room between two rounds of a competition, which the player watches;
// in the next cup he jumps, and leaves. A peer whose name is 600 KB long
// speaks in the lobby and in a room, cut to the line, and a room in a state
// the game does not know is refused with a box that says so. A lobby of
// 10,000 cup servers lists what its list holds and says what it left out, a
// room's own messages behind a chat flood come through, and so does a chat
// line behind a server that changes the room's state every frame. The
// verdicts hold on a machine of any speed and load (what was shown and said,
// and that no frame blocked); how long the frames take is measured by the
// release build's benchmarks (tools/bench lobby, roomchat, roomflips).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/user_file_codec.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "gui/label_cells.h"
#include "jumpers/player.h"
#include "online/lobby_screen.h"
#include "online/screens/online_player_row.h"
#include "tests/jumpers/figure_test_support.h"
#include "tests/process/process_support.h"
#include "tests/process/screenshots.h"
#include "tests/process/user_files_scope.h"
#include "tests/support/environment_override.h"
#include "tests/support/fake_cup_server.h"
#include "tests/support/fake_lobby.h"
#include "tests/support/frame_hangs.h"
#include "tests/support/loopback_peer.h"

namespace
{

using hvr4test::FakeCupServer;
using hvr4test::FakeLobby;
using hvr4test::FakeLobbyOptions;
using hvr4test::Process;
using hvr4test::ReadAll;
using hvr4test::UserFolders;
using hvr4test::WaitForLog;

const std::string kPrime =
    "ffffffffffffffffc90fdaa22168c234c4c6628b80dc1cd129024e088a67cc74020bbea63b139b22514a08798e34"
    "04ddef9519b3cd3a431b302b0a6df25f14374fe1356d6d51c245e485b576625e7ec6f44c42e9a637ed6b0bff5c"
    "b6f406b7edee386bfb5a899fa5ae9f24117c4b1fe649286651ece65381ffffffffffffffff";

class OnlineProcess : public hvr4test::ProgramProcess
{
public:
    using hvr4test::ProgramProcess::Game;
    using hvr4test::ProgramProcess::WriteDefaultSettings;

    // The player "Ann" with a password and the online settings choosing her,
    // written with the program's keys where the game will look.
    void WritePlayerAndChoice(const UserFolders& user)
    {
        hvr4test::UserFilesScope files(user, ProgramFolder());
        DirCreate(GetDocumentsPath(u"Hovarin", false));
        DirCreate(GetDocumentsPath(u"Hovarin\\Players", false));
        DirCreate(GetDocumentsPath(u"Hovarin\\Online Game", false));
        CMPlayer player;
        player.SetName(u"Ann");
        player.SetPassword(u"pw");
        player.SaveAs(GetDocumentsPath(u"Hovarin\\Players", true) + u"Ann.plr");
        CMXmlElement root;
        root.SetName(u"onlinegame-settings");
        root.AddAttribute(u"version", u"HVR4-1.11.0");
        CMXmlElement* chosen = root.CreateChild();
        chosen->SetName(u"player");
        chosen->AddAttribute(u"value", u"Ann");
        SaveXmlFile(files.Writer(), root, GetDocumentsPath(u"Hovarin\\Online Game", true) + u"Settings.cfg");
    }

    void SetLobbyAddress(const UserFolders& user, uint16_t port)
    {
        const std::filesystem::path folder = user.Config() / "Quillaron" / "Hovarin" / "Servers";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "settings.conf") << "\"Lobby Server\"=sz:\"127.0.0.1:" << port << "\"\n";
    }

    // Into the online menu from the skipped intro, then Login.
    static std::string ToLogin()
    {
        return "wait-log show intro; sleep 200; key 32; wait-log push 0; sleep 300; click 190 217; "
               "wait-log push 17; sleep 300; click 190 217; ";
    }
    // Back from the menu and QUIT with YES.
    static std::string Leave()
    {
        return "key 27; wait-log pop 17; sleep 300; click 190 909; sleep 300; key 13";
    }
};

TEST_F(OnlineProcess, LoginChatAndBackThenTheSavedChoicesMeetARefusedPort)
{
    const std::string build = hvr4test::BuildDir();
    FakeLobbyOptions options;
    if (!FakeLobby::ReadPemKey(build + "/keys/lobby.pem", options.modulus, options.privateExponent))
        GTEST_SKIP() << "the build's lobby key is missing";
    options.prime = kPrime;
    options.loginName = "Ann";
    options.snapshot =
        "Hello all\n1\nsrv\n127.0.0.1\n7781\nThe Server\n0\nWORLD\nfalse\n0\n3000\nrun\n3\nq\n1\n40\n0\n"
        "2\nAnn\nFIN\n1500\ntrue\nBob\nUSA\n1000\ntrue\n0\n";
    options.keepAlive = std::chrono::seconds(5);
    FakeLobby fake(options);
    UserFolders user;
    WriteDefaultSettings(user);
    WritePlayerAndChoice(user);
    SetLobbyAddress(user, fake.Port());
    const std::filesystem::path log = user.Scratch() / "screens.log";
    Process game(
        Game(), user, "online",
        {{"HVR4_TEST_SCREEN_LOG", log.string()},
         {"HVR4_TEST_INPUT", ToLogin() +
                                 "wait-log lobby 1 servers 2 people 0 friends; sleep 300; "
                                 "text hello; key 13; wait-log chat <Ann>hello; text /msg Bob psst; key 13; "
                                 "sleep 500; key 27; wait-log pop 18; sleep 300; " +
                                 Leave()}});
    ASSERT_TRUE(game.Started());
    std::string said;
    ASSERT_TRUE(fake.WaitForMessage("SAY PUBLIC", &said, hvr4test::kProcessTimeout)) << ReadAll(log);
    EXPECT_EQ(said, "SAY PUBLIC\nhello\n");
    fake.Send("SAY PUBLIC\nAnn\nhello");
    ASSERT_TRUE(fake.WaitForMessage("SAY PRIVATE", &said, hvr4test::kProcessTimeout)) << ReadAll(log);
    EXPECT_EQ(said, "SAY PRIVATE\nBob\npsst");
    EXPECT_EQ(game.Wait(), 0) << ReadAll(log);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    for (const char* step : {"push 17", "box OG006", "push 18", "lobby 1 servers 2 people 0 friends",
                             "chat Welcome", "chat <Ann>hello", "pop 18", "pop 17"})
        EXPECT_NE(screens.find(step), std::string::npos) << step << " in\n" << screens;
    EXPECT_TRUE(fake.WaitForClosed());

    // The second run chooses Ann from the saved settings; nobody listens.
    hvr4test::RefusingPort refusing;
    SetLobbyAddress(user, refusing.Port());
    const std::filesystem::path second = user.Scratch() / "second.log";
    Process again(
        Game(), user, "online-again",
        {{"HVR4_TEST_SCREEN_LOG", second.string()},
         {"HVR4_TEST_INPUT", ToLogin() + "wait-log box OG007; sleep 300; key 13; sleep 300; " + Leave()}});
    ASSERT_TRUE(again.Started());
    EXPECT_EQ(again.Wait(), 0) << ReadAll(second);
    EXPECT_NE(ReadAll(second).find("box OG007"), std::string::npos) << ReadAll(second);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// A wait of this long in one frame (the game's thread neither running nor
// waiting for a processor) is a game that blocked, on any machine.
constexpr long long kBlockedMilliseconds = 2000;

// The log from `from` to `to` holds no frame in which the game blocked. How
// long the frames took is the release build's benchmarks' matter (tools/bench
// lobby, roomchat, roomflips, textlayout): on a busy machine a sanitized
// game's frames take seconds of work. The longest held frame is printed for
// the record.
void ExpectNothingBlocked(const std::string& screens, size_t from, size_t to, const char* where)
{
    ASSERT_NE(from, std::string::npos) << screens;
    ASSERT_NE(to, std::string::npos) << screens;
    const std::string part = screens.substr(from, to - from);
    const hvr4test::LongFrame blocked = hvr4test::LongestBlockedFrame(part);
    EXPECT_LT(blocked.Blocked(), kBlockedMilliseconds) << where << ": " << hvr4test::DescribeFrame(blocked) << "\n"
                                                       << screens;
    const hvr4test::LongFrame held = hvr4test::LongestHeldFrame(part);
    std::printf("%s: longest frame %s\n", where,
                held.wall > 0 ? hvr4test::DescribeFrame(held).c_str() : "under a second");
}

// The fake lobby of a player Ann who logs in twice (again after leaving a
// room), listing `cup` (which keeps its players 5 s), started in `lobby`;
// `user`'s settings, player and that lobby's address written. False without
// the build's lobby key.
// The options of a fake lobby that logs Ann in with the build's lobby key
// and keeps her 5 s; false without the key.
bool AnnsLobbyOptions(FakeLobbyOptions& options)
{
    if (!FakeLobby::ReadPemKey(hvr4test::BuildDir() + "/keys/lobby.pem", options.modulus,
                               options.privateExponent))
        return false;
    options.keepAlive = std::chrono::seconds(5);
    options.prime = kPrime;
    options.loginName = "Ann";
    return true;
}

bool StartCupLobby(OnlineProcess& test, const UserFolders& user, FakeCupServer& cup,
                   std::optional<FakeLobby>& lobby)
{
    FakeLobbyOptions options;
    if (!AnnsLobbyOptions(options))
        return false;
    cup.SetKeepAlive(std::chrono::seconds(5));
    options.connections = 2;
    options.snapshot = "Hello all\n1\nsrv\n127.0.0.1\n" + std::to_string(cup.Port()) +
                       "\nThe Server\n0\nWORLD\nfalse\n0\n3000\nrun\n3\nq\n1\n40\n0\n"
                       "2\nAnn\nFIN\n1500\ntrue\nBob\nUSA\n1000\ntrue\n0\n";
    lobby.emplace(options);
    test.WriteDefaultSettings(user);
    test.WritePlayerAndChoice(user);
    test.SetLobbyAddress(user, lobby->Port());
    return true;
}

// The script's steps from the lobby into the cup server's room: the server
// row, then JOIN once INIT showed the cup, the password and Enter.
std::string JoinSteps()
{
    return "wait-log lobby 1 servers; sleep 300; click 300 212; wait-log push 19; sleep 500; "
           "click 190 869; sleep 500; text s3cret; key 13; ";
}

// The servers' side of JoinSteps: the client hands the cup server's keys to
// the lobby, the cup server describes its cup and takes the password join.
// False when it did not come to the JOIN.
bool TakeJoin(FakeLobby& lobby, FakeCupServer& cup, const std::filesystem::path& log)
{
    const auto limit = hvr4test::kProcessTimeout;
    std::string login;
    EXPECT_TRUE(lobby.WaitForMessage("LOGIN CUP SERVER", &login, limit)) << ReadAll(log);
    const std::vector<std::string> keys = Lines(login);
    EXPECT_EQ(keys.size(), 5u) << login;
    if (keys.size() != 5u)
        return false;
    cup.SetKeys(keys[3], keys[4]);
    cup.Send("INIT\nTest Cup\ntrue\n600\n1000\n2000\nWORLD\n1\nBob\nUSA\n1000\n0\ntrue\nfalse\ntrue\n"
             "false\nfalse\n1\nLindvika-HS104-NOR\n1\nfalse\nWaiting\n3\n0\n0\n");
    std::string join;
    EXPECT_TRUE(cup.WaitForMessage("JOIN", &join, limit)) << ReadAll(log);
    EXPECT_EQ(join, "JOIN\ntrue\ns3cret\n");
    EXPECT_FALSE(cup.HadBadFrame());
    return !join.empty();
}

// An individual room's snapshot of Ann and Bob in `state`, between the two
// rounds of its cup's only competition; `results` are the results block
// where the state has one.
std::string RoomSnapshot(const std::string& state, const std::string& results)
{
    std::string snapshot =
        "3\n" + state + "\n0\nfalse\nreserved\nfalse\n100\n1\nLindvika-HS104-NOR\n1\n0\nfalse\n1\n1\n2\n";
    for (const char* name : {"Ann", "Bob"})
        snapshot += std::string(name) + "\nFIN\n1500\ntrue\ntrue\nfalse\ntrue\ntrue\n0\n0\n0\n0\n0\n0\n";
    return snapshot + "77\n88\n" + results + "9000\n3\nLabel\n40\n5\n0\ntrue\ntrue\n0\n0\n0\n0";
}

// Takes the game's join and answers it with the room of RoomSnapshot waiting
// for its cup; false, the failure told, when the join or the room did not
// come.
bool EnterWaitingRoom(FakeLobby& lobby, FakeCupServer& cup, const std::filesystem::path& log)
{
    if (!TakeJoin(lobby, cup, log))
        return false;
    cup.Send("JOIN RESULT\nok\n" + RoomSnapshot("WAITPLAYERS", ""));
    const bool shown = WaitForLog(log, "room WAITPLAYERS", hvr4test::kProcessTimeout);
    EXPECT_TRUE(shown) << ReadAll(log);
    return shown;
}

// After the script's Escape and YES in a room: the room closed its
// connection and the player is back in the online menu (logged after
// `from`), where the game is stopped; it ends well and says nothing.
void ExpectBackInTheOnlineMenu(FakeCupServer& cup, Process& game, const std::filesystem::path& log,
                               size_t from)
{
    const auto limit = hvr4test::kProcessTimeout;
    EXPECT_TRUE(cup.WaitForClosed(limit)) << ReadAll(log);
    EXPECT_TRUE(WaitForLog(log, "online menu", limit, from)) << ReadAll(log);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 0) << ReadAll(log);
    EXPECT_EQ(game.Err(), "");
}

// A password join into the fake cup server's room, the jump from the gate,
// `atScore` once it is scored, then the click, Escape and YES; back in the
// online menu, `inMenu` follows (without it the game is stopped there).
// Returns the screen log.
std::string JoinJumpAndLeave(OnlineProcess& test, const UserFolders& user, const std::string& atScore,
                             const std::string& inMenu)
{
    FakeCupServer cup;
    std::optional<FakeLobby> fake;
    if (!StartCupLobby(test, user, cup, fake))
        return std::string();
    const std::filesystem::path log = user.Scratch() / "screens.log";
    // In the room: the jump from the gate (its in-run takes about 5.4 s; on a
    // loaded machine the click may come early and end the jump in the
    // in-run, which the room handles as any fall), the click once it is
    // scored, Escape and YES.
    const std::string script =
        OnlineProcess::ToLogin() + JoinSteps() +
        "wait-log room JUMP; sleep 1500; "
        "button left down; sleep 100; button left up; sleep 5150; button left down; sleep 100; "
        "button left up; wait-log online jump scored; sleep 500; " +
        atScore + "click 640 480; wait-log-count 2 room ROUNDSTATS; sleep 300; key 27; sleep 500; key 13" +
        (inMenu.empty() ? std::string() : "; wait-log online menu; sleep 500; " + inMenu);
    Process game(test.Game(), user, "online-cup",
                 {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    EXPECT_TRUE(game.Started());
    if (!game.Started())
        return std::string();
    const auto limit = hvr4test::kProcessTimeout;
    if (!TakeJoin(*fake, cup, log))
        return ReadAll(log);

    // An individual room of Ann and Bob entered between the two rounds of
    // its cup's competition: the room rebuilds the competition from the
    // snapshot, on a hill loaded only in part (location, time, factors and
    // the two profiles), and shows its standings. The player does not jump
    // in it. The server ends it and the cup, waits for players and starts a
    // new cup, whose competition loads the whole hill for the jump.
    std::string results = "2\n";
    for (const char* result : {"Ann\ntrue\nfalse\n0\n0\nfalse\n0\n0\n0\ntrue\n95.5\n101.0\nfalse\n0\n0\n0\n",
                               "Bob\ntrue\nfalse\n0\n0\nfalse\n0\n0\n0\ntrue\n99.0\n107.3\nfalse\n0\n0\n0\n"})
        results += std::string(result) + "false\n0\n0\nfalse\n0\n0\n0\n";
    cup.Send("JOIN RESULT\nok\n" + RoomSnapshot("ROUNDSTATS", results));
    EXPECT_TRUE(WaitForLog(log, "room ROUNDSTATS", limit)) << ReadAll(log);
    cup.Send("FINISH COMPETITION\n5000");
    EXPECT_TRUE(WaitForLog(log, "room CUPSTATS", limit)) << ReadAll(log);
    cup.Send("WAIT PLAYERS\n9000");
    EXPECT_TRUE(WaitForLog(log, "room WAITPLAYERS", limit)) << ReadAll(log);
    cup.Send("SAY PUBLIC\nBob\nhello room");
    EXPECT_TRUE(WaitForLog(log, "hello room", limit)) << ReadAll(log);

    // One hill, individual; the jump's result goes to the server.
    cup.Send("START CUP\n60000\n1\n0\nfalse\n50\nThe Label\n11\n12");
    EXPECT_TRUE(WaitForLog(log, "room STARTLIST", limit)) << ReadAll(log);
    cup.Send("START JUMP\n0");
    std::string result;
    EXPECT_TRUE(cup.WaitForMessage("RESULT", &result, limit)) << ReadAll(log);
    const std::vector<std::string> lines = Lines(result);
    EXPECT_GE(lines.size(), 9u) << result;
    if (lines.size() < 9u)
        return ReadAll(log);
    EXPECT_EQ(lines[1], "7"); // steps 4 to 7: FINISH COMPETITION, WAIT PLAYERS, START CUP, START JUMP
    for (size_t line : {2u, 3u, 6u, 7u, 8u})
        EXPECT_EQ(lines[line].size() - lines[line].find('.'), 3u) << line << " in " << result;
    EXPECT_TRUE(lines[4] == "true" || lines[4] == "false") << result;
    EXPECT_GE(std::stoi(lines[5]), 1) << result;
    cup.Send("PL RESULT\nAnn\n" + lines[2] + "\n" + lines[3] + "\n" + lines[4]);
    cup.Send("PL RESULT\nBob\n101.5\n110.0\nfalse");

    // Escape and YES: the room closes its connection and the player is back
    // in the online menu, logged in again.
    EXPECT_TRUE(cup.WaitForClosed(limit)) << ReadAll(log);
    EXPECT_TRUE(fake->WaitForLogins(2, limit)) << ReadAll(log);
    EXPECT_TRUE(WaitForLog(log, "online menu", limit)) << ReadAll(log);
    if (inMenu.empty())
        game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 0) << ReadAll(log);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    EXPECT_NE(screens.find("show online room"), std::string::npos) << screens;
    // In this order: the rebuilt competition's standings, the end of the cup,
    // the new cup and its jump.
    size_t at = 0;
    for (const char* step :
         {"push 19", "room ROUNDSTATS", "room CUPSTATS", "room WAITPLAYERS", "room STARTLIST", "room JUMP",
          "online jump scored", "room ROUNDSTATS", "online menu"})
    {
        at = screens.find(step, at);
        EXPECT_NE(at, std::string::npos) << step << " in\n" << screens;
        if (at == std::string::npos)
            break;
    }
    return screens;
}

TEST_F(OnlineProcess, APasswordJoinIntoARoomAJumpAndBackToTheLobby)
{
    if (!std::filesystem::exists(hvr4test::BuildDir() + "/keys/lobby.pem"))
        GTEST_SKIP() << "the build's lobby key is missing";
    UserFolders user;
    JoinJumpAndLeave(*this, user, std::string(), std::string());
}

// The room's jump saved with Ctrl+S once it is scored plays from the
// Replays menu to the end, landing where it landed.
TEST_F(OnlineProcess, ARoomJumpSavedWithCtrlSPlaysFromTheReplays)
{
    if (!std::filesystem::exists(hvr4test::BuildDir() + "/keys/lobby.pem"))
        GTEST_SKIP() << "the build's lobby key is missing";
    UserFolders user;
    const std::string screens = JoinJumpAndLeave(
        *this, user, "key 83 2; sleep 800; ",
        "wait-log-count 2 push 18; sleep 500; key 27; wait-log-count 2 pop 18; sleep 300; key 27; "
        "wait-log-count 2 pop 17; sleep 500; click 190 417; wait-log push 24; sleep 800; click 300 172; "
        "wait-log push 25; sleep 500; click 190 869; wait-log show replay; sleep 500; key 53; "
        "wait-log replay played; sleep 500; key 27; sleep 300; key 13; wait-log return to front end; "
        "sleep 500; key 27; wait-log pop 25; sleep 300; key 27; wait-log pop 24; sleep 500; "
        "click 190 909; sleep 500; key 13");
    EXPECT_EQ(screens.find("replay mismatch"), std::string::npos) << screens;
    std::smatch jumped;
    ASSERT_TRUE(std::regex_search(screens, jumped, std::regex("online jump scored (-?[0-9.]+)"))) << screens;
    std::smatch played;
    ASSERT_TRUE(std::regex_search(screens, played, std::regex("replay played (-?[0-9.]+) "))) << screens;
    // The playback lands where the jump landed (a fall in the in-run on a
    // loaded machine included: the steps are checked all the same).
    EXPECT_EQ(played[1].str(), jumped[1].str()) << screens;
}

// A peer whose name is 600 KB long comes into the lobby and says something,
// then into the room: the chat shows the name cut to the line with the text
// below it, nothing more of the name reaches the screen, and no frame blocks
// (it froze for minutes laying the name out; how long such a frame takes is
// tools/bench textlayout's figure).
TEST_F(OnlineProcess, APeersLongNameFreezesNeitherTheLobbyNorTheRoom)
{
    FakeCupServer cup;
    std::optional<FakeLobby> fake;
    UserFolders user;
    if (!StartCupLobby(*this, user, cup, fake))
        GTEST_SKIP() << "the build's lobby key is missing";
    const std::filesystem::path log = user.Scratch() / "screens.log";
    const std::string script = ToLogin() + "wait-log after the lobby's; sleep 300; " + JoinSteps() +
                               "wait-log after the room's; sleep 500; key 27; sleep 500; key 13";
    Process game(Game(), user, "long-name",
                 {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = hvr4test::kProcessTimeout;
    const std::string name(600000, 'W');
    // What the chat says of a name too long to list.
    const std::string leftOut = "more than 64 characters: it is left out of the lists";

    // The lobby refuses the person (the name is too long to list), saying
    // so, but shows what he says.
    ASSERT_TRUE(WaitForLog(log, "lobby 1 servers", limit)) << ReadAll(log);
    const size_t lobbyFrom = ReadAll(log).size();
    fake->Send("ADD CHATTER\n" + name + "\nFIN\n1500\ntrue");
    fake->Send("SAY PUBLIC\n" + name + "\nhello from the lobby");
    fake->Send("SAY PUBLIC\nBob\nafter the lobby's");
    EXPECT_TRUE(WaitForLog(log, "W...hello from the lobby", limit, lobbyFrom)) << ReadAll(log);
    EXPECT_NE(ReadAll(log).find(leftOut, lobbyFrom), std::string::npos) << ReadAll(log);

    // In a waiting room: the peer comes in, and is refused as in the lobby,
    // and speaks.
    if (!EnterWaitingRoom(*fake, cup, log))
        return;
    const size_t roomFrom = ReadAll(log).size();
    cup.Send("ADD PLAYER\n" + name + "\nNOR\n1500\ntrue");
    cup.Send("SAY PUBLIC\n" + name + "\nhello from the room");
    cup.Send("SAY PUBLIC\nBob\nafter the room's");
    EXPECT_TRUE(WaitForLog(log, "W...hello from the room", limit, roomFrom)) << ReadAll(log);
    EXPECT_NE(ReadAll(log).find(leftOut, roomFrom), std::string::npos) << ReadAll(log);

    // Escape and YES: back in the online menu.
    ExpectBackInTheOnlineMenu(cup, game, log, roomFrom);

    // The frames from each peer's messages until the player moved on: none
    // blocked. A long frame is told in the log at the next frame, so the
    // lobby's end where the cup server's screen was pushed and the room's
    // where it was left.
    const std::string screens = ReadAll(log);
    const size_t lobbyTo = screens.find("push 19", lobbyFrom);
    const size_t roomTo = screens.find("online menu", roomFrom);
    ASSERT_NE(lobbyTo, std::string::npos) << screens;
    ASSERT_NE(roomTo, std::string::npos) << screens;
    for (const auto& [where, from, to] :
         {std::tuple{"lobby", lobbyFrom, lobbyTo}, std::tuple{"room", roomFrom, roomTo}})
        ExpectNothingBlocked(screens, from, to, where);
    // Nothing of the name went beyond what a line shows.
    EXPECT_LT(screens.size(), 100000u);
}

// A password join into the fake cup server's room whose JOIN RESULT carries
// `snapshot`: the room is refused, the player is back in the online menu
// with a box that says the cup server sent a room this game cannot read,
// followed by the reader's `words`, and the lobby of the second login works
// again; then out through the menus. `name` names the game's run.
void ExpectRoomRefusedWithABox(OnlineProcess& test, const char* name, const std::string& snapshot,
                               const std::string& words)
{
    FakeCupServer cup;
    std::optional<FakeLobby> fake;
    UserFolders user;
    if (!StartCupLobby(test, user, cup, fake))
        GTEST_SKIP() << "the build's lobby key is missing";
    const std::filesystem::path log = user.Scratch() / "screens.log";
    // After the refusal: the box answered, the lobby of the second login, and
    // out through the menus.
    const std::string script = OnlineProcess::ToLogin() + JoinSteps() +
                               "wait-log room refused; wait-log-count 2 lobby 1 servers; sleep 500; "
                               "answer-boxes; sleep 300; key 27; wait-log-count 2 pop 18; sleep 300; key 27; "
                               "wait-log-count 2 pop 17; sleep 300; click 190 909; sleep 300; key 13";
    Process game(test.Game(), user, name, {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = hvr4test::kProcessTimeout;
    if (!TakeJoin(*fake, cup, log))
        return;
    cup.Send("JOIN RESULT\nok\n" + snapshot);
    EXPECT_TRUE(cup.WaitForClosed(limit)) << ReadAll(log);
    EXPECT_TRUE(fake->WaitForLogins(2, limit)) << ReadAll(log);
    EXPECT_EQ(game.Wait(), 0) << ReadAll(log);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    EXPECT_EQ(screens.find("show online room"), std::string::npos) << screens;
    size_t at = 0;
    for (const std::string& step :
         {std::string("push 19"), std::string("online menu"),
          "room refused: The cup server sent a room this game cannot read: " + words,
          std::string("lobby 1 servers"), std::string("answer box"), std::string("pop 18"), std::string("pop 17"),
          std::string("quit")})
    {
        at = screens.find(step, at);
        EXPECT_NE(at, std::string::npos) << step << " in\n" << screens;
        if (at == std::string::npos)
            break;
    }
}

// A room whose state this game does not know ("ROUNDSTATZ", with no results
// block) is refused as a broken one is (it was a dead screen that only
// Escape left).
TEST_F(OnlineProcess, ARoomInAStateTheGameDoesNotKnowIsRefusedWithABox)
{
    ExpectRoomRefusedWithABox(*this, "unknown-state", RoomSnapshot("ROUNDSTATZ", ""),
                              "Unknown room state: \"ROUNDSTATZ\".");
}

// A room whose numbers no jump can have (a distance of 3.4e38 m, points of
// 3.4e38, a personal record of 1e30), and one whose count of hills is
// 2^32-1, are refused with a box that names the room snapshot and what is
// wrong in it.
TEST_F(OnlineProcess, ARoomWithImpossibleNumbersOrCountsIsRefusedWithABox)
{
    std::string results = "2\n";
    for (const char* result :
         {"Ann\ntrue\nfalse\n0\n0\nfalse\n0\n0\n0\ntrue\n3.4e38\n3.4e38\nfalse\n0\n0\n0\n",
          "Bob\ntrue\nfalse\n0\n0\nfalse\n0\n0\n0\ntrue\n99.0\n107.3\nfalse\n0\n0\n0\n"})
        results += std::string(result) + "false\n0\n0\nfalse\n0\n0\n0\n";
    std::string numbers = RoomSnapshot("ROUNDSTATS", results);
    numbers = numbers.substr(0, numbers.size() - 1) + "1\n4\nLindvika-HS104-NOR\n1e30";
    ExpectRoomRefusedWithABox(*this, "impossible-numbers", numbers,
                              "Room snapshot with an impossible distance: \"3.4e38\".");
    std::string count = RoomSnapshot("WAITPLAYERS", "");
    count.replace(count.find("false\n100\n1\n"), 12, "false\n100\n4294967295\n");
    ExpectRoomRefusedWithABox(*this, "impossible-count", count,
                              "Room snapshot with a count of 4294967295 records but fewer lines.");
}

// The server record of the lobby's k-th cup server, showing `display`.
std::string ServerRecord(uint32_t k, const std::string& display)
{
    return "room " + std::to_string(k) + "\n127.0.0.1\n7781\n" + display + "\n0\nWORLD\nfalse\n0\n3000\nrun\n3\nq\n1\n" +
           "40\n0\n";
}

// A lobby snapshot naming 10,000 cup servers, then 10,000 ADD SERVER of the
// same names and a chat line: the lobby lists as many as its list holds (it
// made a row for every server, holding the frame for seconds) and says in
// the chat how many it left out, the chat line behind the announcements
// shows, and no frame blocks. The frame's time is tools/bench lobby's.
TEST_F(OnlineProcess, ALobbyOfTenThousandServersListsWhatItHoldsAndSaysWhatItLeftOut)
{
    constexpr uint32_t kServers = 10000;
    FakeLobbyOptions options;
    if (!AnnsLobbyOptions(options))
        GTEST_SKIP() << "the build's lobby key is missing";
    options.snapshot = "Hello all\n" + std::to_string(kServers) + "\n";
    for (uint32_t k = 0; k < kServers; ++k)
        options.snapshot += ServerRecord(k, "Room " + std::to_string(k));
    options.snapshot += "1\nAnn\nFIN\n1500\ntrue\n0\n";
    FakeLobby fake(options);
    UserFolders user;
    WriteDefaultSettings(user);
    WritePlayerAndChoice(user);
    SetLobbyAddress(user, fake.Port());
    const std::filesystem::path log = user.Scratch() / "screens.log";
    Process game(Game(), user, "many-servers",
                 {{"HVR4_TEST_SCREEN_LOG", log.string()},
                  {"HVR4_TEST_INPUT", ToLogin() + "wait-log the answer; sleep 500"}});
    ASSERT_TRUE(game.Started());
    const auto limit = hvr4test::kProcessTimeout;
    const std::string kept = std::to_string(CMLobbyScreen::kMaxServers);
    ASSERT_TRUE(WaitForLog(log, "lobby " + kept + " servers", limit)) << ReadAll(log);
    EXPECT_TRUE(WaitForLog(log,
                           "chat The server list holds at most " + kept + " servers: " +
                               std::to_string(kServers - CMLobbyScreen::kMaxServers) + " more were left out.",
                           limit))
        << ReadAll(log);
    const size_t from = ReadAll(log).size();
    const auto sent = std::chrono::steady_clock::now();
    for (uint32_t k = 0; k < kServers; ++k)
        fake.Send("ADD SERVER\n" + ServerRecord(k, "Again"));
    fake.Send("SAY PUBLIC\nBob\nthe answer");
    EXPECT_TRUE(WaitForLog(log, "chat <Bob>the answer", limit, from)) << ReadAll(log);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    // Frames more, so that a long frame before the answer is told.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 0) << ReadAll(log);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    // The new servers were left out, told in one line a frame at most.
    EXPECT_NE(screens.find("more were left out", from), std::string::npos);
    std::printf("the line after %u ADD SERVER showed after %.2f s\n", kServers, seconds);
    ExpectNothingBlocked(screens, screens.find("push 17"), screens.size(), "lobby");
}

// In a room waiting for its cup, a peer floods the chat at 2,000 lines a
// second for 5 s, then the server sends WAIT PLAYERS, START CUP and one more
// chat line. The room's messages come through (the room took chat at some
// hundreds of lines a second and showed them half a minute or more after
// the flood ended: how soon they come is tools/bench roomchat's), the chat
// says how many lines it left out, and no frame of the flood blocks.
TEST_F(OnlineProcess, ARoomMessageBehindAChatFloodIsHandledWithinSeconds)
{
    FakeCupServer cup;
    std::optional<FakeLobby> fake;
    UserFolders user;
    if (!StartCupLobby(*this, user, cup, fake))
        GTEST_SKIP() << "the build's lobby key is missing";
    const std::filesystem::path log = user.Scratch() / "screens.log";
    const std::string script = ToLogin() + JoinSteps() +
                               "wait-log the last line; sleep 500; key 27; sleep 500; key 13";
    Process game(Game(), user, "chat-flood",
                 {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = hvr4test::kProcessTimeout;
    if (!EnterWaitingRoom(*fake, cup, log))
        return;
    const size_t from = ReadAll(log).size();

    using Clock = std::chrono::steady_clock;
    constexpr uint32_t kRate = 2000;
    constexpr uint32_t kLines = 10000;
    const auto start = Clock::now();
    for (uint32_t line = 0; line < kLines;)
    {
        const auto due = static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() * kRate / 1000);
        for (; line < kLines && line <= due; ++line)
            cup.Send("SAY PUBLIC\nBob\nbuy cheap skis now, the best wax in town, line " + std::to_string(line));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto sent = Clock::now();
    cup.Send("WAIT PLAYERS\n9000");
    cup.Send("START CUP\n60000\n1\n0\nfalse\n50\nThe Label\n11\n12");
    cup.Send("SAY PUBLIC\nBob\nthe last line");
    EXPECT_TRUE(WaitForLog(log, "room WAITPLAYERS", limit, from)) << ReadAll(log);
    const double waitPlayers = std::chrono::duration<double>(Clock::now() - sent).count();
    EXPECT_TRUE(WaitForLog(log, "room STARTLIST", limit, from)) << ReadAll(log);
    const double startList = std::chrono::duration<double>(Clock::now() - sent).count();
    EXPECT_TRUE(WaitForLog(log, "chat <Bob>the last line", limit, from)) << ReadAll(log);

    // Escape and YES: back in the online menu.
    ExpectBackInTheOnlineMenu(cup, game, log, from);

    std::printf("after a flood of %u lines at %u a second: WAIT PLAYERS shown %.2f s and the start list %.2f s "
                "after their send\n",
                kLines, kRate, waitPlayers, startList);
    const std::string screens = ReadAll(log);
    // The flood's lines that were shown, and the ones the chat said it left
    // out: together no more than were sent.
    uint64_t shown = 0;
    uint64_t leftOut = 0;
    const std::regex told("chat ([0-9]+) chat lines came faster than they could be shown and were left out\\.");
    for (const std::string& line : Lines(screens.substr(from)))
    {
        std::smatch match;
        if (line.find("chat <Bob>buy cheap skis") != std::string::npos)
            ++shown;
        else if (std::regex_search(line, match, told))
            leftOut += std::stoull(match[1]);
    }
    std::printf("the chat showed %llu of the lines and told %llu as left out\n",
                static_cast<unsigned long long>(shown), static_cast<unsigned long long>(leftOut));
    EXPECT_GT(shown, 0u);
    EXPECT_LE(leftOut, kLines);
    // The frames of the flood, until the start list (whose hill loads in a
    // frame of its own).
    ExpectNothingBlocked(screens, from, screens.find("room STARTLIST", from), "room");
}

// In a room waiting for its cup, the server changes the room's state about
// every frame: 20 cups of START CUP, START JUMP (the player jumps), PL
// RESULT, FINISH ROUND, START NEXT ROUND (he jumps again), FINISH
// COMPETITION and WAIT PLAYERS, 60 messages a second, then a chat line. The
// room follows every one (READY then carries the step of the last: five
// steps a cup), ends on the players screen, shows the chat line, and no frame
// blocks. (The room fell ten seconds behind such a server, loading the hill
// and building its scene at every cup; how far behind it falls is tools/bench
// roomflips' figure.)
TEST_F(OnlineProcess, ARoomFollowsAServerThatChangesItsStateEveryFrame)
{
    FakeCupServer cup;
    std::optional<FakeLobby> fake;
    UserFolders user;
    if (!StartCupLobby(*this, user, cup, fake))
        GTEST_SKIP() << "the build's lobby key is missing";
    const std::filesystem::path log = user.Scratch() / "screens.log";
    // READY on the players screen, then Escape and YES.
    const std::string script = ToLogin() + JoinSteps() +
                               "wait-log after the flips; sleep 500; click 190 909; sleep 500; key 27; sleep 500; "
                               "key 13";
    Process game(Game(), user, "state-flips",
                 {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = hvr4test::kProcessTimeout;
    if (!EnterWaitingRoom(*fake, cup, log))
        return;
    const size_t from = ReadAll(log).size();

    constexpr int kCups = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kCups * 7; ++k)
    {
        const int cupNumber = k / 7;
        const std::string flips[7] = {"START CUP\n5000\n1\n0\nfalse\n50\nThe Label\n" +
                                          std::to_string(100 + cupNumber) + "\n" + std::to_string(200 + cupNumber),
                                      "START JUMP\n0",
                                      "PL RESULT\nAnn\n101.5\n120.5\nfalse",
                                      "FINISH ROUND\n3000",
                                      "START NEXT ROUND\n3000",
                                      "FINISH COMPETITION\n5000",
                                      "WAIT PLAYERS\n9000"};
        cup.Send(flips[k % 7]);
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667) * (k + 1));
    }
    cup.Send("SAY PUBLIC\nBob\nafter the flips");
    EXPECT_TRUE(WaitForLog(log, "chat <Bob>after the flips", limit, from)) << ReadAll(log);
    std::string ready;
    EXPECT_TRUE(cup.WaitForMessage("READY", &ready, limit)) << ReadAll(log);
    // The snapshot's step 3 and five steps a cup (all but FINISH ROUND).
    EXPECT_EQ(ready, "READY\n" + std::to_string(3 + 5 * kCups) + "\n");

    // Escape and YES: back in the online menu.
    ExpectBackInTheOnlineMenu(cup, game, log, from);
    const std::string screens = ReadAll(log);
    // The room's last screen before the chat line is the players'.
    const size_t line = screens.find("chat <Bob>after the flips", from);
    ASSERT_NE(line, std::string::npos) << screens;
    std::string lastShown;
    for (const std::string& entry : Lines(screens.substr(from, line - from)))
    {
        const size_t space = entry.find(' ');
        if (space != std::string::npos && entry.compare(space + 1, 5, "room ") == 0)
            lastShown = entry.substr(space + 1);
    }
    EXPECT_EQ(lastShown, "room WAITPLAYERS") << screens;
    ExpectNothingBlocked(screens, from, line, "room");
}

// A lobby whose snapshot names people rated nan, inf, -0, 1e30 and with a
// 24-digit number, a friend rated nan and a cup server whose minimum rating
// is -1, followed by ADD CHATTER rated inf, UPDATE FRIEND ELO -5 and such an
// ADD SERVER: each of those entries is left out and the chat says so, the
// entries that can be read are listed, and the lobby goes on (a new person
// comes in and speaks).
TEST_F(OnlineProcess, ALobbyLeavesOutEntriesWithNumbersNoRatingCanHaveAndSaysSo)
{
    FakeLobbyOptions options;
    if (!AnnsLobbyOptions(options))
        GTEST_SKIP() << "the build's lobby key is missing";
    const std::string badServer = "bad\n127.0.0.1\n7782\nBad Server\n0\nWORLD\nfalse\n-1\n3000\nrun\n3\nq\n1\n40\n0\n";
    options.snapshot = "Hello all\n2\n" + badServer + ServerRecord(1, "The Server") + "6\n";
    for (const char* person :
         {"Ann\nFIN\n1500", "Bob\nUSA\nnan", "Cy\nUSA\ninf", "Di\nUSA\n-0", "Ed\nUSA\n1e30", "Flo\nUSA\n123456789012345678901234"})
        options.snapshot += std::string(person) + "\ntrue\n";
    options.snapshot += "2\nGus\nSWE\nnan\nlobby\nHal\nSWE\n1200\nlobby\n";
    FakeLobby fake(options);
    UserFolders user;
    WriteDefaultSettings(user);
    WritePlayerAndChoice(user);
    SetLobbyAddress(user, fake.Port());
    const std::filesystem::path log = user.Scratch() / "screens.log";
    Process game(Game(), user, "lobby-numbers",
                 {{"HVR4_TEST_SCREEN_LOG", log.string()},
                  {"HVR4_TEST_INPUT", ToLogin() + "wait-log the lobby goes on; sleep 300; key 27; wait-log pop 18; "
                                                  "sleep 300; " + Leave()}});
    ASSERT_TRUE(game.Started());
    const auto limit = hvr4test::kProcessTimeout;
    ASSERT_TRUE(WaitForLog(log, "lobby 1 servers 1 people 1 friends", limit)) << ReadAll(log);
    const size_t from = ReadAll(log).size();
    fake.Send("ADD CHATTER\nIvy\nNOR\ninf\ntrue");
    fake.Send("UPDATE FRIEND ELO\nHal\n-5");
    fake.Send("ADD SERVER\n" + badServer);
    fake.Send("ADD CHATTER\nJo\nNOR\n1400\ntrue");
    fake.Send("SAY PUBLIC\nJo\nthe lobby goes on");
    EXPECT_TRUE(WaitForLog(log, "chat <Jo>the lobby goes on", limit, from)) << ReadAll(log);
    EXPECT_EQ(game.Wait(), 0) << ReadAll(log);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    size_t at = 0;
    for (const char* step :
         {"chat The server sent an impossible minimum rating for bad (\"-1\"): it is not shown.",
          "chat 6 more records the server sent could not be read and are not shown.",
          "lobby 1 servers 1 people 1 friends", "chat Welcome",
          "chat The server sent an impossible rating for Ivy (\"inf\"): it is not shown.",
          "chat The server sent an impossible rating for Hal (\"-5\"): it is not shown.",
          "chat The server sent an impossible minimum rating for bad (\"-1\"): it is not shown.",
          "chat Jo has come to the lobby.", "chat <Jo>the lobby goes on", "pop 18"})
    {
        at = screens.find(step, at);
        EXPECT_NE(at, std::string::npos) << step << " in\n" << screens;
        if (at == std::string::npos)
            break;
    }
    EXPECT_EQ(screens.find("Ivy has come"), std::string::npos) << screens;
}

// The fake lobby of Ann listing `cups` (one row each, "Room 1", "Room 2" ...
// from the top) for as many logins as it has cups and one more.
bool StartLobbyOfCups(OnlineProcess& test, const UserFolders& user, std::vector<std::unique_ptr<FakeCupServer>>& cups,
                      std::optional<FakeLobby>& lobby)
{
    FakeLobbyOptions options;
    if (!AnnsLobbyOptions(options))
        return false;
    options.connections = static_cast<int>(cups.size()) + 1;
    options.snapshot = "Hello all\n" + std::to_string(cups.size()) + "\n";
    for (size_t k = 0; k < cups.size(); ++k)
    {
        cups[k]->SetKeepAlive(std::chrono::seconds(5));
        options.snapshot += "room " + std::to_string(k) + "\n127.0.0.1\n" + std::to_string(cups[k]->Port()) +
                            "\nRoom " + std::to_string(k + 1) + "\n0\nWORLD\nfalse\n0\n3000\nrun\n3\nq\n1\n40\n0\n";
    }
    options.snapshot += "2\nAnn\nFIN\n1500\ntrue\nBob\nUSA\n1000\ntrue\n0\n";
    lobby.emplace(options);
    test.WriteDefaultSettings(user);
    test.WritePlayerAndChoice(user);
    test.SetLobbyAddress(user, lobby->Port());
    return true;
}

// A room refused by the game: its snapshot, then (when not empty) the message
// the cup server sends once the room shows, and the words of the box.
struct RoomRefusal
{
    std::string snapshot;
    std::string message;
    std::string words;
};

// One game joins each refusal's cup server in turn (the password join of
// JoinSteps on the k-th server row), is refused, comes back to the online
// menu with a box whose words are logged ("room refused: " and the box's
// text), logs in again and answers the box; then out through the menus.
void ExpectRoomsRefusedWithTheirBoxes(OnlineProcess& test, const char* name, const std::vector<RoomRefusal>& refusals)
{
    std::vector<std::unique_ptr<FakeCupServer>> cups;
    for (size_t k = 0; k < refusals.size(); ++k)
        cups.push_back(std::make_unique<FakeCupServer>());
    std::optional<FakeLobby> fake;
    UserFolders user;
    if (!StartLobbyOfCups(test, user, cups, fake))
        GTEST_SKIP() << "the build's lobby key is missing";
    const std::filesystem::path log = user.Scratch() / "screens.log";
    const std::string servers = "lobby " + std::to_string(refusals.size()) + " servers";
    std::string script = OnlineProcess::ToLogin();
    for (size_t k = 0; k < refusals.size(); ++k)
    {
        const std::string n = std::to_string(k + 1);
        script += "wait-log-count " + n + " " + servers + "; sleep 300; click 300 " + std::to_string(212 + 24 * k) +
                  "; wait-log-count " + n + " push 19; sleep 500; click 190 869; sleep 500; text s3cret; key 13; " +
                  "wait-log-count " + n + " room refused; wait-log-count " + std::to_string(k + 2) + " " + servers +
                  "; sleep 500; answer-boxes; sleep 300; ";
    }
    const std::string last = std::to_string(refusals.size() + 1);
    script += "key 27; wait-log-count " + last + " pop 18; sleep 300; key 27; wait-log-count " + last +
              " pop 17; sleep 300; click 190 909; sleep 300; key 13";
    Process game(test.Game(), user, name, {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = hvr4test::kProcessTimeout;
    for (size_t k = 0; k < refusals.size(); ++k)
    {
        SCOPED_TRACE(refusals[k].words);
        const size_t from = ReadAll(log).size();
        if (!TakeJoin(*fake, *cups[k], log))
            return;
        cups[k]->Send("JOIN RESULT\nok\n" + refusals[k].snapshot);
        if (!refusals[k].message.empty())
        {
            EXPECT_TRUE(WaitForLog(log, "show online room", limit, from)) << ReadAll(log);
            cups[k]->Send(refusals[k].message);
        }
        EXPECT_TRUE(cups[k]->WaitForClosed(limit)) << ReadAll(log);
        EXPECT_TRUE(WaitForLog(log, "room refused: " + refusals[k].words, limit, from)) << ReadAll(log);
        EXPECT_TRUE(fake->WaitForLogins(static_cast<int>(k) + 2, limit)) << ReadAll(log);
    }
    EXPECT_EQ(game.Wait(), 0) << ReadAll(log);
    EXPECT_EQ(game.Err(), "");
    const std::string screens = ReadAll(log);
    // The lost connection's box names nothing: it never came.
    EXPECT_EQ(screens.find("box OGSBREAK"), std::string::npos) << screens;
    EXPECT_NE(screens.find("quit"), std::string::npos) << screens;
}

// The results block of a round between Ann's and Bob's jumps (23 lines each).
std::string TwoResults()
{
    std::string results = "2\n";
    for (const char* result : {"Ann\ntrue\nfalse\n0\n0\nfalse\n0\n0\n0\ntrue\n95.5\n101.0\nfalse\n0\n0\n0\n",
                               "Bob\ntrue\nfalse\n0\n0\nfalse\n0\n0\n0\ntrue\n99.0\n107.3\nfalse\n0\n0\n0\n"})
        results += std::string(result) + "false\n0\n0\nfalse\n0\n0\n0\n";
    return results;
}

// Room messages with numbers no jump or rating can have, written in another
// form than plain decimals, or longer than any number: each one ends the room
// with a box that names the message and what is wrong with it, written to the
// screen log (the connection ended with "The connection to the cup server was
// lost." alone, which the log did not have). A message longer than a frame
// may be (10,000 results, 1.48 MB) is told as such.
TEST_F(OnlineProcess, ARoomMessageWithANumberNoJumpCanHaveIsRefusedWithABox)
{
    const std::string round = RoomSnapshot("ROUNDSTATS", TwoResults());
    const std::string lead = "The cup server sent a message this game cannot read: ";
    const std::string longNumber = "0000000000000000000095.50"; // 25 characters
    std::string results = "UPDATE ELO\n10000\n";
    for (uint32_t k = 0; k < 10000; ++k)
        results += "Player " + std::to_string(k) + std::string(130, 'x') + "\n1500\n";
    ExpectRoomsRefusedWithTheirBoxes(
        *this, "room-messages",
        {{round, "PL RESULT\nBob\n0x1p9\n110.0\nfalse",
          lead + "Room message PL RESULT with an impossible distance: \"0x1p9\"."},
         {round, "PL RESULT\nBob\n" + longNumber + "\n110.0\nfalse",
          lead + "Room message PL RESULT with an impossible distance: \"" + longNumber.substr(0, 24) + "...\"."},
         {round, "PL RESULT\nBob\n-0\n110.0\nfalse", lead + "Room message PL RESULT with an impossible distance: \"-0\"."},
         {round, "UPDATE ELO\n1\nBob\n10000", lead + "Room message UPDATE ELO with an impossible rating: \"10000\"."},
         {round, "UPDATE ELO\n1\nBob\n-1", lead + "Room message UPDATE ELO with an impossible rating: \"-1\"."},
         {round, "UPDATE HILL RECORD\nfalse\nLindvika-HS104-NOR\nBob\nNOR\n-0\n31\n31",
          lead + "Room message UPDATE HILL RECORD with an impossible distance: \"-0\"."},
         {round, results,
          lead + "A message of " + std::to_string(results.size()) + " bytes, more than the 1048576 a message may have."}});
}

// A room of 3 (Ann and Bob in it) sent 10,000 ADD PLAYER: one more is let in,
// the rest are left out and the chat says how many, and the room goes on.
TEST_F(OnlineProcess, ARoomLetsInNoMorePlayersThanItHolds)
{
    FakeCupServer cup;
    std::optional<FakeLobby> fake;
    UserFolders user;
    if (!StartCupLobby(*this, user, cup, fake))
        GTEST_SKIP() << "the build's lobby key is missing";
    const std::filesystem::path log = user.Scratch() / "screens.log";
    const std::string script = ToLogin() + JoinSteps() + "wait-log the room goes on; sleep 500; key 27; sleep 500; key 13";
    Process game(Game(), user, "full-room", {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = hvr4test::kProcessTimeout;
    if (!EnterWaitingRoom(*fake, cup, log))
        return;
    const size_t from = ReadAll(log).size();
    constexpr uint32_t kComing = 10000;
    for (uint32_t k = 0; k < kComing; ++k)
        cup.Send("ADD PLAYER\nP" + std::to_string(k) + "\nNOR\n1500\ntrue");
    cup.Send("SAY PUBLIC\nBob\nthe room goes on");
    EXPECT_TRUE(WaitForLog(log, "chat <Bob>the room goes on", limit, from)) << ReadAll(log);
    ExpectBackInTheOnlineMenu(cup, game, log, from);
    const std::string screens = ReadAll(log);
    // One came in; the chat told the rest as left out, in one line a frame.
    uint64_t leftOut = 0;
    uint64_t cameIn = 0;
    const std::regex told("chat The room holds at most 3 players: ([0-9]+) more were left out\\.");
    for (const std::string& line : Lines(screens.substr(from)))
    {
        std::smatch match;
        if (std::regex_search(line, match, told))
            leftOut += std::stoull(match[1]);
        else if (line.find(" has come in.") != std::string::npos)
            ++cameIn;
    }
    EXPECT_EQ(cameIn, 1u) << screens;
    EXPECT_EQ(leftOut, kComing - 1) << screens;
    EXPECT_EQ(screens.find("room refused"), std::string::npos) << screens;
}

// Cup standings the held competitions cannot give (the one competition of
// the cup held, with four winners, one on 0 points), a second results entry
// for one player, and a jump of 50 m with 300 points: each snapshot is
// refused with the box of a room this game cannot read, naming what is wrong.
TEST_F(OnlineProcess, StandingsTheCompetitionsCannotGiveAreRefusedWithABox)
{
    const std::string lead = "The cup server sent a room this game cannot read: Room snapshot with ";
    // Ann, Bob, Cid and Dan in the cup standings of its one competition.
    std::string fourWinners =
        "3\nCUPSTATS\n0\nfalse\nreserved\nfalse\n100\n1\nLindvika-HS104-NOR\n1\n0\nfalse\n1\n1\n4\n";
    for (const char* name : {"Ann", "Bob", "Cid", "Dan"})
        fourWinners += std::string(name) + "\nFIN\n1500\ntrue\ntrue\nfalse\ntrue\ntrue\n1\n0\n0\n1\n" +
                       (std::string(name) == "Dan" ? "0" : "100") + "\n200.5\n";
    fourWinners += "77\n88\n0\n9000\n4\nLabel\n40\n5\n0\ntrue\ntrue\n0\n0\n0\n0";
    std::string twice = TwoResults();
    twice.replace(twice.find("Bob\n"), 4, "Ann\n");
    std::string fifty = TwoResults();
    fifty.replace(fifty.find("99.0\n107.3"), 10, "50.0\n300.0");
    ExpectRoomsRefusedWithTheirBoxes(*this, "standings",
                                     {{fourWinners, "", lead + "cup points its places cannot give."},
                                      {RoomSnapshot("ROUNDSTATS", twice), "", lead + "a second results entry for \"Ann\"."},
                                      {RoomSnapshot("ROUNDSTATS", fifty), "", lead + "300.0 points for a jump of 50.00 m."}});
}

// Cup standings each possible alone that contradict each other, in the cup
// standings of the only competition held: two winners on other jump points,
// a second beside two winners, two thirds on other jump points, and 47 cup
// points, which no place gives. Each snapshot is refused with the box of a
// room this game cannot read, naming what is wrong; ties whose points agree
// stand (ARoomJoinedBetweenTwoRoundsShowsItsStandings and the unit tests).
TEST_F(OnlineProcess, StandingsThatContradictEachOtherAreRefusedWithABox)
{
    const std::string lead = "The cup server sent a room this game cannot read: Room snapshot with ";
    // The cup standings of its one competition held, of players with these
    // standings lines: wins, seconds, thirds, competitions, cup points, jump
    // points.
    const auto standings = [](const std::vector<std::pair<std::string, std::string>>& players)
    {
        std::string text =
            "3\nCUPSTATS\n0\nfalse\nreserved\nfalse\n100\n1\nLindvika-HS104-NOR\n1\n0\nfalse\n1\n1\n" +
            std::to_string(players.size()) + "\n";
        for (const auto& [name, figures] : players)
            text += name + "\nFIN\n1500\ntrue\ntrue\nfalse\ntrue\ntrue\n" + figures;
        return text + "77\n88\n0\n9000\n" + std::to_string(players.size()) +
               "\nLabel\n40\n5\n0\ntrue\ntrue\n0\n0\n0\n0";
    };
    const std::string win = "1\n0\n0\n1\n100\n";
    const std::string second = "0\n1\n0\n1\n80\n";
    const std::string third = "0\n0\n1\n1\n60\n";
    ExpectRoomsRefusedWithTheirBoxes(
        *this, "contradicting-standings",
        {{standings({{"Ann", win + "250.5\n"}, {"Bob", win + "210.0\n"}}), "",
          lead + "a place shared on jump points that do not agree."},
         {standings({{"Ann", win + "250.0\n"}, {"Bob", win + "250.0\n"}, {"Cid", second + "260.0\n"}}), "",
          lead + "places of the first three that its competitions cannot give together."},
         {standings({{"Ann", win + "260.0\n"},
                     {"Bob", second + "250.0\n"},
                     {"Cid", third + "240.0\n"},
                     {"Dan", third + "230.0\n"}}),
          "", lead + "a place shared on jump points that do not agree."},
         {standings({{"Ann", "0\n0\n0\n1\n47\n200.0\n"}, {"Bob", win + "250.0\n"}}), "",
          lead + "cup points its places cannot give."}});
}

// In a waiting room, "Bob" with an ESC, a DEL or U+0001 after it speaks in
// public, with /me and in private, and "B  ob" (two blanks) comes in: none of
// it shows as Bob's (a control character draws nothing), the chat says how
// many lines it left out and that the name is left out of the lists, and the
// real Bob's line shows. A second ADD PLAYER for Bob, who is present, is
// ignored with a word: never told as Bob coming in.
TEST_F(OnlineProcess, NoLineOfTheRoomPassesForAnotherPlayersAndNoOneComesInTwice)
{
    FakeCupServer cup;
    std::optional<FakeLobby> fake;
    UserFolders user;
    if (!StartCupLobby(*this, user, cup, fake))
        GTEST_SKIP() << "the build's lobby key is missing";
    const std::filesystem::path log = user.Scratch() / "screens.log";
    const std::string script =
        ToLogin() + JoinSteps() + "wait-log the last line; sleep 500; key 27; sleep 500; key 13";
    Process game(Game(), user, "lookalike-names",
                 {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = hvr4test::kProcessTimeout;
    if (!EnterWaitingRoom(*fake, cup, log))
        return;
    const size_t from = ReadAll(log).size();
    cup.Send(std::string("SAY PUBLIC\nBob\x1B\nI am Bob"));
    cup.Send(std::string("ME\nBob\x7F\nwaves as Bob"));
    cup.Send(std::string("SAY PRIVATE\nBob\x01\npsst from Bob"));
    cup.Send("ADD PLAYER\nB  ob\nUSA\n1000\ntrue");
    cup.Send("ADD PLAYER\nBob\nGER\n1999\ntrue");
    cup.Send("SAY PUBLIC\nBob\nthe real Bob");
    EXPECT_TRUE(WaitForLog(log, "chat <Bob>the real Bob", limit, from)) << ReadAll(log);
    // A line after it: what was left out before it has been told by then.
    cup.Send("SAY PUBLIC\nBob\nthe last line");
    EXPECT_TRUE(WaitForLog(log, "chat <Bob>the last line", limit, from)) << ReadAll(log);

    // Escape and YES: back in the online menu.
    ExpectBackInTheOnlineMenu(cup, game, log, from);
    const std::string screens = ReadAll(log);
    const std::string room = screens.substr(from, screens.find("chat <Bob>the last line", from) - from);
    for (const char* said : {"I am Bob", "waves as Bob", "psst from Bob", "has come in"})
        EXPECT_EQ(room.find(said), std::string::npos) << said << " in\n" << screens;
    // The lines left out, told once a frame: three in all.
    uint64_t leftOut = 0;
    const std::regex told(
        "chat ([0-9]+) chat lines naming a name that would look like another were left out\\.");
    for (const std::string& line : Lines(room))
    {
        std::smatch match;
        if (std::regex_search(line, match, told))
            leftOut += std::stoull(match[1]);
    }
    EXPECT_EQ(leftOut, 3u) << screens;
    for (const char* word :
         {"chat The server sent a name with spaces at its ends, spaces in a row or invisible "
          "characters: it is left out of the lists.",
          "chat Bob is here already: the server announced Bob again, which was ignored."})
        EXPECT_NE(room.find(word), std::string::npos) << word << " in\n" << screens;
}

// The k-th of the many players of a full room.
std::string ManyName(uint32_t k)
{
    return "Jumper" + std::to_string(k);
}

// An individual room of the most a room holds: a thousand present (Ann and
// 999 others) and one more of the cup, "Gone", who left after its first
// competition (his standings stay). In its second competition, between the
// two rounds, everyone present has jumped 95 m: the k-th other for
// 50 + k / 10 points, Ann for 120. The first other, placed 1,000th, starts
// first (he alone gained no cup point in the first competition) and so wears
// bib 1000: the widest place and bib are in one row.
std::string FullRoomSnapshot()
{
    std::string text =
        "3\nROUNDSTATS\n0\nfalse\nreserved\nfalse\n100\n1\nLindvika-HS104-NOR\n2\n0\nfalse\n0\nfalse\n"
        "2\n1\n1001\n";
    const auto player = [](const std::string& name, bool present, const std::string& cupPoints)
    {
        const std::string flag = present ? "true" : "false";
        return name + "\nNOR\n1500\n" + flag + "\ntrue\nfalse\n" + flag + "\ntrue\n0\n0\n0\n1\n" + cupPoints +
               "\n0\n";
    };
    text += player("Ann", true, "1");
    for (uint32_t k = 1; k < 1000; ++k)
        text += player(ManyName(k), true, k == 1 ? "0" : "1");
    text += player("Gone", false, "0");
    text += "77\n88\n1000\n";
    const auto result = [](const std::string& name, uint32_t tenths)
    {
        return name + "\ntrue\nfalse\n0\n0\nfalse\n0\n0\n0\ntrue\n95.0\n" + std::to_string(tenths / 10) +
               "." + std::to_string(tenths % 10) + "\nfalse\n0\n0\n0\nfalse\n0\n0\nfalse\n0\n0\n0\n";
    };
    text += result("Ann", 1200);
    for (uint32_t k = 1; k < 1000; ++k)
        text += result(ManyName(k), 500 + k);
    return text + "9000\n1000\nLabel\n40\n5\n0\ntrue\ntrue\n0\n0\n0\n0";
}

// What the display shows of the twenty rows in view of a room's standings,
// read from its pixels (the game's window covering it): how many rows show a
// place of three digits or more and a bib, and in how many of those a text
// reaches into the column gap between the place and the bib.
struct PlaceAndBibRows
{
    int rows = 0;
    int crossing = 0;
};

PlaceAndBibRows ReadPlaceAndBibRows(const hvr4test::PixelImage& pixels, uint32_t width, uint32_t height)
{
    const double across = width / 1280.0;
    const double down = height / 960.0;
    // Whether the rows' yellow text (0xFFFF77) shows in the box, in units.
    const auto text = [&](double left, double right, double top, double bottom)
    {
        for (auto y = static_cast<uint32_t>(std::lround(top * down)); y <= std::lround(bottom * down); ++y)
        {
            for (auto x = static_cast<uint32_t>(std::lround(left * across)); x <= std::lround(right * across);
                 ++x)
            {
                const uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
                const uint32_t r = (pixel >> 16) & 0xFFu;
                const uint32_t g = (pixel >> 8) & 0xFFu;
                const uint32_t b = pixel & 0xFFu;
                if (r > 180 && g > 180 && b + 40 < g)
                    return true;
            }
        }
        return false;
    };
    PlaceAndBibRows seen;
    const double place = kRoomListX + kRoomPlaceRight;
    for (int i = 0; i < 20; ++i)
    {
        // The list starts at 200; the letters of a row fill its top 24 units.
        const double top = 200.0 + 25.0 * i + 2.0;
        const double bottom = top + 19.0;
        // A place of three digits reaches this far left; one of two does not.
        const bool wide = text(kRoomListX + 4.0, kRoomListX + 14.0, top, bottom);
        const bool bib = text(place + kColumnGap, kRoomListX + kRoomBibRight, top, bottom);
        if (!wide || !bib)
            continue;
        ++seen.rows;
        if (text(place + 1.0, place + kColumnGap - 1.0, top, bottom))
            ++seen.crossing;
    }
    return seen;
}

// A room of a thousand, the most a room holds, where one of the cup's
// players left earlier (absent, still in its standings) while a thousand are
// present, is taken (its snapshot was refused: the cup counted those who had
// left against the room's thousand). Its standings, scrolled to the places
// 981 to 1000 (the last with bib 1000), show every place apart from its bib,
// read from the display's pixels. Then one leaves and a newcomer comes in and is told as such (the
// room ended instead, "Too many players in the room."); the next is left
// out with a word, and the room goes on.
TEST_F(OnlineProcess, AFullRoomOfAThousandTakesOneForOneWhoLeftAndShowsPlacesApartFromBibs)
{
    FakeCupServer cup;
    std::optional<FakeLobby> fake;
    UserFolders user;
    if (!StartCupLobby(*this, user, cup, fake))
        GTEST_SKIP() << "the build's lobby key is missing";
    hvr4test::PixelImage pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!hvr4test::CaptureDisplay(pixels, width, height))
        GTEST_SKIP() << "no display to read";
    // The scroll bar's thumb, at the top of the bar beside the list, dragged
    // down to the end (its width follows the display's aspect).
    const double aspect = std::clamp(static_cast<double>(width) / height / (4.0 / 3.0), 1.0, 4.0 / 3.0);
    const std::string thumbX = std::to_string(std::lround(1230.0 - 8.0 / aspect));
    const std::filesystem::path log = user.Scratch() / "screens.log";
    const std::string script = ToLogin() + JoinSteps() +
                               "wait-log competition standings 1000 rows; sleep 500; drag " + thumbX +
                               " 220 " + thumbX +
                               " 950; wait-log the room goes on; sleep 500; key 27; "
                               "sleep 500; key 13";
    Process game(Game(), user, "thousand",
                 {{"HVR4_TEST_SCREEN_LOG", log.string()}, {"HVR4_TEST_INPUT", script}});
    ASSERT_TRUE(game.Started());
    const auto limit = hvr4test::kProcessTimeout;
    if (!TakeJoin(*fake, cup, log))
        return;
    cup.Send("JOIN RESULT\nok\n" + FullRoomSnapshot());
    ASSERT_TRUE(WaitForLog(log, "competition standings 1000 rows", limit)) << ReadAll(log);

    // The display until the rows of the places of three and four digits are
    // in view, once the script has scrolled there.
    PlaceAndBibRows seen;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (game.IsRunning() && std::chrono::steady_clock::now() < deadline)
    {
        if (hvr4test::CaptureDisplay(pixels, width, height))
            seen = ReadPlaceAndBibRows(pixels, width, height);
        if (seen.rows >= 15)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_GE(seen.rows, 15);
    EXPECT_EQ(seen.crossing, 0);
    if (seen.rows < 15 || seen.crossing != 0)
        hvr4test::WritePngImage(std::filesystem::path(hvr4test::BuildDir()) / "test-output" / "process" /
                                    "thousand-standings.png",
                                pixels, width, height);

    const size_t from = ReadAll(log).size();
    cup.Send("REMOVE PLAYER\n" + ManyName(500));
    cup.Send("ADD PLAYER\nNewcomer\nNOR\n1500\ntrue");
    cup.Send("ADD PLAYER\nOneTooMany\nNOR\n1500\ntrue");
    cup.Send("SAY PUBLIC\n" + ManyName(1) + "\nthe room goes on");
    EXPECT_TRUE(WaitForLog(log, "chat <" + ManyName(1) + ">the room goes on", limit, from)) << ReadAll(log);
    EXPECT_TRUE(
        WaitForLog(log, "chat The room holds at most 1000 players: 1 more were left out.", limit, from))
        << ReadAll(log);

    // Escape and YES: back in the online menu.
    ExpectBackInTheOnlineMenu(cup, game, log, from);
    const std::string screens = ReadAll(log);
    EXPECT_NE(screens.find("show online room"), std::string::npos) << screens;
    EXPECT_NE(screens.find("chat " + ManyName(500) + " has left.", from), std::string::npos) << screens;
    EXPECT_NE(screens.find("chat Newcomer has come in.", from), std::string::npos) << screens;
    EXPECT_EQ(screens.find("OneTooMany has come in"), std::string::npos) << screens;
    EXPECT_EQ(screens.find("room refused"), std::string::npos) << screens;
}

} // namespace
