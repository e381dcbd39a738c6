// The online rooms' list screens: a refresh of the players and cup standings
// screens of a 50-player individual cup and of a 12-team cup (48 member
// rows), and of the competition standings of a 50-jumper knock-out round and
// a 12-team competition, each beside ranking the same model alone; the room's frame (update
// with the screen's refresh) while the server floods PL READY, PL HOLD, chat
// and PL RESULT, beside quiet frames; and each standings export, text and
// file. Goals: frames within 1 ms of quiet, a refresh under 2 ms.
//
// Usage: onlinescreens_bench <build folder> <source folder> <work folder>
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/user_folders.h"
#include "jumpers/player.h"
#include "online/rooms/online_individual_room.h"
#include "online/rooms/online_team_room.h"
#include "online/screens/competition_screen.h"
#include "online/screens/cup_standings_screen.h"
#include "online/screens/online_players_screen.h"
#include "online/screens/standings_export.h"
#include "tests/gui/widget_fixture.h"
#include "tests/online/lobby_doubles.h"
#include "tests/support/builtin_hills.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_online.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/bench_user_data.h"

namespace
{

using Clock = std::chrono::steady_clock;
using bench::RoomPlayerName;
constexpr uint32_t kPlayers = 50;
constexpr uint32_t kTeams = 12;

// The bound is kTeams, so raising kTeams without adding codes would leave null pointers at the
// end.
const char16_t* const kNations[kTeams] = {u"AUT", u"CZE", u"FIN", u"FRA", u"GER", u"ITA",
                                          u"JPN", u"NOR", u"POL", u"SLO", u"SUI", u"USA"};

// The call through std::function is part of every sample, the same small cost on both sides of a
// comparison.
double Micro(const std::function<void()>& action)
{
    const auto start = Clock::now();
    action();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The largest sample stands beside the median because a cost paid once, such as the first refresh
// making its rows, hardly moves the median.
void Report(const char* what, std::vector<double> samples)
{
    double most = 0.0;
    for (double v : samples)
        most = std::max(most, v);
    std::printf("  %-44s median %8.1f  largest %8.1f\n", what, bench::Median(samples), most);
}

} // namespace

// The exit code is the verdict: 0 when the worst refresh median and the extra cost of a flooded
// frame both meet their goals, otherwise 1. The exports are reported but do not count. The models
// are built up in stages, and later parts use what earlier ones left in `cup` and `teamCup`, so
// the order of the sections matters.
int main(int argc, char** argv)
{
    if (argc < 4)
        return bench::Usage("onlinescreens_bench <build folder> <source folder> <work folder>");
    bench::SetBuildAndSourceFolders(argv);
    bench::OnlineGround ground(
        argv[1], argv[3], {kUserFolder, kPlayersFolder, kHillRecordsFolder, kReplaysFolder, kStatsFolder});
    CMWindowManager* windowManager = ground.GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();

    // Refreshes of the list screens beside ranking alone.
    CMOnlineIndividualCup cup;
    cup.SetCupName(u"Bench Cup");
    cup.AddHill(u"Lindvika-HS104-NOR", u"Lindvika-HS104-NOR", u"");
    cup.AddHillOrder(0, true);
    for (uint32_t k = 0; k < kPlayers; ++k)
    {
        CMOnlineIndividualPlayerSlot& slot = *cup.AddPlayer(RoomPlayerName(k), kNations[k % kTeams], u"1500");
        slot.SetInCup(true);
        // Spreads the points so that the ranking has real sorting to do: player 10 gets 370 and
        // player 11 gets 407 % 400 = 7. As 37 and 400 share no factor, the 50 values all differ.
        slot.SetCupPoints(static_cast<int32_t>((k * 37) % 400));
    }
    CMOnlineTeamCup teamCup;
    teamCup.SetCupName(u"Bench Team Cup");
    for (uint32_t t = 0; t < kTeams; ++t)
    {
        CMOnlineTeamStanding& standing = *teamCup.AddTeamStanding(std::u16string(kNations[t]) + u"-1");
        // The same spread for the teams: team 7 has 371 points and team 8 has 424 % 400 = 24.
        standing.SetCupPoints((t * 53) % 400);
        for (uint32_t m = 0; m < 4; ++m)
        {
            // Four names in a row belong to each team, so team 2 has players 8 to 11 and the 12
            // teams use 48 different names.
            const std::u16string name = RoomPlayerName(t * 4 + m);
            teamCup.AddPlayer(name, kNations[t], u"1500");
            // SetMember takes the player's slot, which is looked up by name. The result of the
            // search is used unchecked, so the player must be added first.
            standing.SetMember(m, teamCup.GetPlayers().find(name)->second);
        }
    }
    std::printf("onlinescreens: list screens (microseconds)\n");
    CMCountedPtr<CMOnlineIndividualCupStandingsScreen> standings(new CMOnlineIndividualCupStandingsScreen(windowManager));
    CMCountedPtr<CMOnlineTeamCupStandingsScreen> teamStandings(new CMOnlineTeamCupStandingsScreen(windowManager));
    CMCountedPtr<CMOnlineIndividualPlayersScreen> players(new CMOnlineIndividualPlayersScreen(windowManager));
    // The screens are handed pointers to the cups, which are declared before them and so are
    // destroyed after them.
    standings->Show(&cup, true);
    teamStandings->Show(&teamCup, true);
    players->Show(&cup);
    double worstRefresh = 0.0;
    // Measures 100 refreshes of one screen. The screen is marked before every Update, outside the
    // timed part, so that each sample pays for a refresh. `worstRefresh` keeps the highest median
    // over all the screens measured, and the refresh goal at the end is tested against it.
    auto refreshes = [&](const char* what, CMRoomScreenFrame& screen) {
        std::vector<double> samples;
        for (int i = 0; i < 100; ++i)
        {
            screen.MarkForRefresh();
            samples.push_back(Micro([&] { screen.Update(); }));
        }
        worstRefresh = std::max(worstRefresh, bench::Median(samples));
        Report(what, samples);
    };
    refreshes("cup standings, 50 jumpers (first is new rows)", *standings);
    refreshes("cup standings, 12 teams + 48 members", *teamStandings);
    refreshes("players, 50 players", *players);
    std::vector<double> ranks;
    std::vector<double> teamRanks;
    for (int i = 0; i < 100; ++i)
    {
        ranks.push_back(Micro([&] { cup.RankStandings(); }));
        teamRanks.push_back(Micro([&] { teamCup.RankStandings(); }));
    }
    Report("model alone: RankStandings, 50 jumpers", ranks);
    Report("model alone: RankStandings, 12 teams", teamRanks);

    // The competition standings: a knock-out round 1 of 50 jumpers (15 pairs
    // jumped, the local player's duel below) and a 12-team round 1 (half the
    // members jumped).
    for (uint32_t k = 0; k < kPlayers; ++k)
        cup.FindPlayer(RoomPlayerName(k))->SetInCompetition(true);
    // Player 0 is made the local player before the competition starts. The same name is given to
    // both competition screens further down.
    cup.FindPlayer(RoomPlayerName(0))->GetPlayer()->SetLocal(true);
    // The caller owns the competition that StartCompetition returns. Every player was marked as
    // taking part beforehand, which is why FindParticipant can be dereferenced below without a
    // test.
    std::unique_ptr<CMOnlineIndividualCompetition> knockOut(cup.StartCompetition(1, 12345, 678, true));
    knockOut->Start();
    for (uint32_t k = 0; k < kPlayers; ++k)
    {
        CMOnlineIndividualResult& entry = *knockOut->FindParticipant(RoomPlayerName(k));
        entry.SetJumped(0, true);
        // Points fall by one and distances by half a metre with each player, so there are no ties:
        // player 0 has 150 points and 110 m, player 49 has 101 points and 85.5 m.
        entry.SetPoints(0, 150.0f - static_cast<float>(k));
        entry.SetDistance(0, 110.0f - static_cast<float>(k) / 2.0f);
    }
    // All results at index 0 are in place before the round is finished. The start list read below
    // is the one that NextRound leaves, and its results go to index 1.
    knockOut->FinishRound();
    knockOut->NextRound();
    // Thirty entries are the 15 pairs that have jumped. The second test keeps the loop within a
    // shorter start list.
    for (size_t i = 0; i < 30 && i < knockOut->GetStartListCount(); ++i)
    {
        CMOnlineIndividualResult& entry = *knockOut->GetStartListEntry(i);
        entry.SetJumped(1, true);
        // The position from the first round decides the result here: position 3 gives 137 points
        // and 103.5 m.
        entry.SetPoints(1, 140.0f - static_cast<float>(entry.GetRound1Position()));
        entry.SetDistance(1, 105.0f - static_cast<float>(entry.GetRound1Position()) / 2.0f);
    }
    // The standings measured above needed no hill, so the team cup gets its hill and hill order
    // only now, ahead of its competition.
    teamCup.AddHill(u"Lindvika-HS104-NOR", u"Lindvika-HS104-NOR", u"");
    teamCup.AddHillOrder(0);
    for (const auto& [name, slot] : teamCup.GetPlayers())
        slot->SetInCompetition(true);
    std::unique_ptr<CMOnlineTeamCompetition> teamCompetition(teamCup.StartCompetition(1, 12345, 678, true));
    teamCompetition->Start();
    float points = 150.0f;
    for (const auto& [name, entry] : teamCompetition->GetParticipants())
    {
        entry->SetJumped(0, true);
        // The argument lowers `points` before it is passed, and the distance then uses the new
        // value. The first entry gets 149 points and 109 m, the next 148 points and 108 m.
        entry->SetPoints(0, points -= 1.0f);
        entry->SetDistance(0, points - 40.0f);
    }
    teamCompetition->FinishRound();
    teamCompetition->NextRound();
    // Steps of two leave every other entry without a jump, so the screen has both kinds of row to
    // show. Entry 0 gets 100 points and 90 m, entry 2 gets 102 points and 91 m.
    for (size_t i = 0; i < teamCompetition->GetStartListCount(); i += 2)
    {
        CMOnlineTeamResult& entry = *teamCompetition->GetStartListEntry(i);
        entry.SetJumped(1, true);
        entry.SetPoints(1, 100.0f + static_cast<float>(i));
        entry.SetDistance(1, 90.0f + static_cast<float>(i) / 2.0f);
    }
    CMCountedPtr<CMOnlineIndividualCompetitionScreen> knockOutScreen(
        new CMOnlineIndividualCompetitionScreen(windowManager));
    CMCountedPtr<CMOnlineTeamCompetitionScreen> teamScreen(new CMOnlineTeamCompetitionScreen(windowManager));
    knockOutScreen->SetPhase(kPhaseJumping);
    // Name and nation describe the same person: player 0 was added with kNations[0], which is AUT.
    knockOutScreen->Show(knockOut.get(), true, RoomPlayerName(0), u"AUT");
    teamScreen->SetPhase(kPhaseJumping);
    teamScreen->Show(teamCompetition.get(), true, RoomPlayerName(0), u"AUT");
    refreshes("competition, knock-out round 1, 50 jumpers", *knockOutScreen);
    refreshes("competition, 12 teams + 48 members", *teamScreen);
    std::vector<double> knockOutRanks;
    std::vector<double> teamCompetitionRanks;
    for (int i = 0; i < 100; ++i)
    {
        knockOutRanks.push_back(Micro([&] { knockOut->Rank(); }));
        teamCompetitionRanks.push_back(Micro([&] { teamCompetition->Rank(); }));
    }
    Report("model alone: Rank, knock-out round 1", knockOutRanks);
    Report("model alone: Rank, 12-team round 1", teamCompetitionRanks);

    // The room's frames while the server floods it, beside quiet ones.
    const bench::JumpScreenAssets assets(*windowManager);
    // The flood does not travel over this connection. Its messages are passed straight to the
    // room's HandleMessage, so no network time enters the samples.
    onlinetest::RecordingConnection connection(*windowManager->GetNetwork());
    const CMCountedPtr<CMOnlineIndividualRoom> room = ground.EnterWaitingRoom(connection, kPlayers);
    std::vector<double> quiet;
    std::vector<double> flooded;
    // Quiet frames are taken first, while no flood message has reached the room yet.
    for (int frame = 0; frame < 200; ++frame)
        quiet.push_back(Micro([&] { room->UpdateTree(); }));
    for (int frame = 0; frame < 200; ++frame)
    {
        // Ten messages between two frames; the frame pays for one refresh.
        for (uint32_t m = 0; m < 10; ++m)
        {
            // Each frame takes the next ten players, so five frames go through all 50 and the
            // sixth begins at player 0 again. As 50 is a multiple of 10, a player meets the same
            // `m` every time: player 13 always gets PL RESULT.
            const std::u16string name = RoomPlayerName((frame * 10 + m) % kPlayers);
            // Ten messages split into three READY, three HOLD, two chat lines and two results.
            switch (m % 4)
            {
            case 0:
                room->HandleMessage(u"PL READY\n" + name);
                break;
            case 1:
                room->HandleMessage(u"PL HOLD\n" + name);
                break;
            case 2:
                room->HandleMessage(u"SAY PUBLIC\n" + name + u"\nhello");
                break;
            default:
                room->HandleMessage(u"PL RESULT\n" + name + u"\n101.5\n120.3\nfalse");
                break;
            }
        }
        // Only the tree update is timed. The handling of the ten messages happens before the clock
        // starts and is not in the figure.
        flooded.push_back(Micro([&] { room->UpdateTree(); }));
    }
    std::printf("room frame in WAITPLAYERS (update with the refresh, microseconds)\n");
    Report("quiet", quiet);
    Report("10 messages a frame (READY, HOLD, chat, RESULT)", flooded);
    // A difference of two medians, which noise can turn negative; hence the sign in the printed
    // format.
    const double extra = bench::Median(flooded) - bench::Median(quiet);

    // Exports: text, and text with its file.
    std::printf("exports (microseconds)\n");
    std::unique_ptr<CMOnlineIndividualCompetition> competition;
    for (uint32_t k = 0; k < kPlayers; ++k)
        cup.FindPlayer(RoomPlayerName(k))->SetInCompetition(true);
    // A second competition of the same cup. `knockOut` stays alive beside it, because the exports
    // below read both.
    competition.reset(cup.StartCompetition(1, 12345, 678, true));
    competition->Start();
    for (uint32_t k = 0; k < kPlayers; ++k)
    {
        CMOnlineIndividualResult* entry = competition->FindParticipant(RoomPlayerName(k));
        entry->SetJumped(1, true);
        // Player 0 gets 200 points and 120 m, player 49 gets 151 points and 95.5 m.
        entry->SetPoints(1, 200.0f - static_cast<float>(k));
        entry->SetDistance(1, 120.0f - static_cast<float>(k) / 2.0f);
    }
    // One ranking after all the results are in, so that the exports read finished positions.
    competition->Rank();
    // One export to measure: its label, a function that builds the text anew on each call, and the
    // cup that SaveStandingsExport is given with it. The functions capture main's locals by
    // reference and must not outlive them.
    struct Export
    {
        const char* name;
        std::function<CMStandingsExport()> make;
        const CMOnlineCupBase* cup;
    };
    const Export exports[] = {
        {"individual cup standings (50)", [&] { return ExportIndividualCupStandings(cup, texts); }, &cup},
        {"team cup standings (12)", [&] { return ExportTeamCupStandings(teamCup, texts); }, &teamCup},
        {"individual qualification (50)", [&] { return ExportIndividualQualification(*competition, texts); }, &cup},
        {"individual competition (50)", [&] { return ExportIndividualCompetition(*competition, texts); }, &cup},
        {"knock-out competition (50)", [&] { return ExportIndividualCompetition(*knockOut, texts); }, &cup},
        {"team competition (12)", [&] { return ExportTeamCompetition(*teamCompetition, texts); }, &teamCup},
    };
    for (const Export& e : exports)
    {
        std::vector<double> text;
        std::vector<double> saved;
        for (int i = 0; i < 20; ++i)
        {
            // Declared outside the timed function, so that destroying the finished text is not
            // counted.
            CMStandingsExport made;
            text.push_back(Micro([&] { made = e.make(); }));
            // Builds the text again inside the timing, so this sample covers text and file
            // together. The cost of the file is the difference between the two reported lines.
            saved.push_back(Micro([&] { SaveStandingsExport(*e.cup, e.make(), texts, nullptr); }));
        }
        // The temporary string lives until the end of the full statement, so the pointer stays
        // valid throughout the call.
        Report((std::string(e.name) + ": text").c_str(), text);
        Report((std::string(e.name) + ": text and file").c_str(), saved);
    }
    std::printf(
        "goals: refresh median %.1f us (under 2000), flooded frame %+.1f us beside quiet (within 1000)\n",
        worstRefresh, extra);
    return worstRefresh < 2000.0 && extra < 1000.0 ? 0 : 1;
}
