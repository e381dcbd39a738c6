// An online room following a 50-player knock-out cup from the server's
// messages to the cup standings: microseconds per message by message name
// (median and largest), START CUP (which loads the hill) apart; beside it the
// same competition driven directly on the model, and its rankings.
// The goal: every message under 1 ms.
//
// Usage: room_bench <build folder> <source folder> <work folder>
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/user_folders.h"
#include "jumpers/player.h"
#include "online/rooms/online_individual_room.h"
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
// The room, its messages and the model run below all use this count, so their figures can be
// compared.
constexpr uint32_t kPlayers = 50;

// Builds one player's result for a round. For k = 9, round = 1 the varying term is (63 + 13) % 11
// = 10, so points are 200 - 9 + 10 = 201.0, the third line is 90 + 20.1 = 110.1, and the last is
// "true" because 9 divides by 9.
std::u16string Result(uint32_t k, uint32_t round)
{
    // The remainder, 0 to 10, keeps the scores from simply falling with k and changes them between
    // rounds: player 3 gets 207 in round 0 but 198 in round 1, so the ranking has real moves to
    // make.
    const float points = 200.0f - static_cast<float>(k) + static_cast<float>((k * 7 + round * 13) % 11);
    return u"PL RESULT\n" + RoomPlayerName(k) + u"\n" + FloatToText(90.0f + points / 10.0f, 1) + u"\n" +
           FloatToText(points, 1) + u"\n" + (k % 9 == 0 ? u"true" : u"false");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return bench::Usage("room_bench <build folder> <source folder> <work folder>");
    bench::SetBuildAndSourceFolders(argv);
    bench::OnlineGround ground(argv[1], argv[3],
                               {kUserFolder, kPlayersFolder, kHillRecordsFolder, kReplaysFolder});
    CMWindowManager* windowManager = ground.GetWindowManager();
    // Named, though not used again, so that it lives until main returns; a temporary would be gone
    // before the first message is handled.
    const bench::JumpScreenAssets assets(*windowManager);
    onlinetest::RecordingConnection connection(*windowManager->GetNetwork());
    // Declared after the connection, so this pointer to the room is released before the connection
    // is destroyed.
    const CMCountedPtr<CMOnlineIndividualRoom> room = ground.EnterWaitingRoom(connection, kPlayers);

    // The whole script is built before any timing, so putting the strings together costs the
    // figures nothing. It holds 360 messages, 300 of them PL RESULT and PL READY.
    std::vector<std::u16string> messages;
    for (uint32_t k = 0; k < kPlayers; ++k)
        messages.push_back(u"ADD PLAYER\n" + RoomPlayerName(k) + u"\nNOR\n1500\ntrue");
    messages.push_back(u"START CUP\n5000\n1\n0\ntrue\n50\nLabel\n12345\n678");
    for (uint32_t round = 0; round < 3; ++round)
    {
        messages.push_back(u"START JUMP\n0");
        for (uint32_t k = 0; k < kPlayers; ++k)
        {
            messages.push_back(Result(k, round));
            messages.push_back(u"PL READY\n" + RoomPlayerName(k));
        }
        messages.push_back(u"FINISH ROUND\n5000");
        // Only the first two rounds have a successor; the third FINISH ROUND is followed by FINISH
        // COMPETITION.
        if (round < 2)
            messages.push_back(u"START NEXT ROUND\n5000");
    }
    messages.push_back(u"FINISH COMPETITION\n9000");

    std::map<std::u16string, std::vector<double>> times;
    double startCup = 0.0;
    for (const std::u16string& message : messages)
    {
        const auto start = Clock::now();
        // A message that throws ends the run with status 1, since the later ones build on the
        // state it should have left. Only its first line, the name, is printed.
        try
        {
            room->HandleMessage(message);
        }
        catch (const CMException& error)
        {
            std::fprintf(stderr, "room_bench: %s: %s\n",
                         WideToUtf8(message.substr(0, message.find(u'\n'))).c_str(),
                         WideToUtf8(error.GetMessage()).c_str());
            return 1;
        }
        // The clock is read before the name is cut out, so that the copy is not counted.
        const double micro = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        const std::u16string name = message.substr(0, message.find(u'\n'));
        // Kept out of the map, the hill's load can't enter the largest time, which decides the
        // exit status.
        if (name == u"START CUP")
            startCup = micro;
        else
            times[name].push_back(micro);
    }
    double largest = 0.0;
    std::printf("room: a %u-player knock-out cup from its messages (microseconds per message)\n", kPlayers);
    for (const auto& [name, samples] : times)
    {
        double most = 0.0;
        for (double v : samples)
            most = std::max(most, v);
        largest = std::max(largest, most);
        std::printf("  %-20s n=%4zu median %9.1f  largest %9.1f\n", WideToUtf8(name).c_str(), samples.size(),
                    bench::Median(samples), most);
    }
    std::printf("  START CUP (loads the hill) %.1f\n", startCup);
    std::printf("  largest message other than START CUP: %.1f us (goal under 1000)\n", largest);
    // Read after the last message; begin() needs at least one player in the cup.
    std::printf("  leader: %s with %d cup points\n",
                WideToUtf8(room->GetCup().GetPlayers().begin()->first).c_str(),
                room->GetCup().GetPlayers().begin()->second->GetCupPoints());

    // The same competition on the model directly.
    CMOnlineIndividualCup cup;
    cup.SetQualification(true);
    for (uint32_t k = 0; k < kPlayers; ++k)
        cup.AddPlayer(RoomPlayerName(k), u"NOR", u"1500");
    cup.AddHill(u"Lindvika-HS104-NOR", u"Lindvika-HS104-NOR", u"");
    cup.AddHillOrder(0, true);
    // The seeds 12345 and 678 are those sent in START CUP. The unique_ptr owns the competition
    // and, declared after the cup, destroys it first.
    std::unique_ptr<CMOnlineIndividualCompetition> competition(cup.StartCompetition(1, 12345, 678, false));
    competition->Start();
    std::vector<double> results;
    std::vector<double> ranks;
    std::vector<double> rounds;
    for (uint32_t round = 0; round < 3; ++round)
    {
        for (uint32_t k = 0; k < kPlayers; ++k)
        {
            // The lookup by name stays outside the timed span, which covers storing the result and
            // ranking.
            CMOnlineIndividualResult* entry = competition->FindParticipant(RoomPlayerName(k));
            const auto start = Clock::now();
            entry->SetJumped(competition->GetRound(), true);
            // Points fall steadily from 200 to 151 here, without the room script's variation, so
            // each new result is lower than those already entered in the round.
            entry->SetPoints(competition->GetRound(), 200.0f - static_cast<float>(k));
            competition->Rank();
            results.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        const auto start = Clock::now();
        competition->FinishRound();
        // The third sample therefore times FinishRound alone; the median is taken over three
        // samples in all.
        if (round < 2)
            competition->NextRound();
        rounds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    // No result is added between these calls, so the 200 samples repeat the ranking of the same
    // standings.
    for (int i = 0; i < 200; ++i)
    {
        const auto start = Clock::now();
        cup.RankStandings();
        ranks.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::printf("model driven directly (microseconds):\n");
    std::printf("  result + Rank        median %9.1f\n", bench::Median(results));
    std::printf("  FinishRound+NextRound median %9.1f\n", bench::Median(rounds));
    std::printf("  RankStandings (50)   median %9.1f\n", bench::Median(ranks));
    // Only the room's messages decide the status: a largest time of 999.9 gives 0, 1000.0 gives 1.
    // START CUP and the model's figures are printed but not judged.
    return largest < 1000.0 ? 0 : 1;
}
