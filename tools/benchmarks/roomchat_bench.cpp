// A chat flood in a 50-player cup room waiting for its cup: a loopback peer
// sends SAY PUBLIC lines at a given rate for a few seconds, then START CUP and
// one more chat line, over the room's own connection. The game's side runs
// frames of 60 a second (input, network, the room's update). Printed for each
// rate: the messages taken a second, when START CUP was handled counted from
// when the peer had sent it (its send returned: TCP held it back while the
// game read slowly) and from when the schedule meant to send it, and the
// median and longest frame. The same at the highest rate with the screen log
// of the process tests on. Goal: START CUP handled within 1 s of its send.
//
// Usage: roomchat_bench <build folder> <source folder> <work folder> [seconds]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/net/network.h"
#include "online/message_connection.h"
#include "online/rooms/online_individual_room.h"
#include "tests/support/flooding_server.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_online.h"
#include "tools/benchmarks/bench_stats.h"

namespace
{

using Clock = std::chrono::steady_clock;
constexpr uint32_t kPlayers = 50;

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Connected
{
    void Done() { connected = true; }
    bool connected = false;
};

void Run(bench::OnlineGround& ground, uint32_t rate, double seconds, const char* what)
{
    CMWindowManager* windowManager = ground.GetWindowManager();
    FloodingServer server(rate, seconds);
    CMMessageConnection connection(*windowManager->GetNetwork());
    const CMCountedPtr<CMOnlineIndividualRoom> room = ground.EnterWaitingRoom(connection, kPlayers);
    Connected connected;
    connection.Connect("127.0.0.1", server.Port(), &connected, &Connected::Done);
    std::vector<double> frames;
    const auto begin = Clock::now();
    auto last = begin;
    Clock::time_point handled{};
    bool started = false;
    // Frames until START CUP was handled and a second more, or 30 s after the flood.
    const double limit = seconds * 1000.0 + 30000.0;
    while (Milliseconds(begin, Clock::now()) < limit)
    {
        const auto frameStart = Clock::now();
        const uint32_t elapsed = static_cast<uint32_t>(std::max(1.0, Milliseconds(last, frameStart)));
        last = frameStart;
        windowManager->DispatchQueuedMessages();
        windowManager->GetNetwork()->Tick(elapsed);
        room->UpdateTree();
        const auto frameEnd = Clock::now();
        frames.push_back(Milliseconds(frameStart, frameEnd));
        if (!started && room->GetState() == kRoomStartList)
        {
            started = true;
            handled = frameEnd;
        }
        if (started && Milliseconds(handled, frameEnd) > 1000.0)
            break;
        const auto next = frameStart + std::chrono::microseconds(16667);
        if (Clock::now() < next)
            std::this_thread::sleep_until(next);
    }
    server.Stop();
    const double total = Milliseconds(begin, Clock::now()) / 1000.0;
    char rateText[32];
    std::snprintf(rateText, sizeof rateText, rate == 0 ? "as fast as taken" : "%u a second", rate);
    std::printf("%-28s %s: %llu lines in %.0f s, %.0f messages taken a second; ", what, rateText,
                static_cast<unsigned long long>(server.Lines()), seconds,
                static_cast<double>(connection.GetFramesReceived()) / total);
    if (started && server.Done())
        std::printf("START CUP handled %.2f s after its send (%.2f s after the flood's end); ",
                    Milliseconds(server.SentStart(), handled) / 1000.0,
                    Milliseconds(server.ScheduledStart(), handled) / 1000.0);
    else
        std::printf("START CUP not handled within 30 s of the flood's end; ");
    std::printf("frames median %.2f ms, longest %.1f ms\n", bench::Median(frames),
                *std::max_element(frames.begin(), frames.end()));
    connection.Close();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return bench::Usage("roomchat_bench <build folder> <source folder> <work folder> [seconds]");
    bench::SetBuildAndSourceFolders(argv);
    const double seconds = argc > 4 ? std::atof(argv[4]) : 5.0;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::OnlineGround ground(argv[1], argv[3],
                               {kUserFolder, kPlayersFolder, kHillRecordsFolder, kReplaysFolder});
    CMWindowManager* windowManager = ground.GetWindowManager();
    const bench::JumpScreenAssets assets(*windowManager);
    windowManager->GetNetwork()->Startup([windowManager](const CMInputRecord& record)
                                         { windowManager->QueueMessage(record); });
    std::printf("a 50-player room waiting for its cup; a flood of %.0f s, then START CUP\n", seconds);
    Run(ground, 1, 0.5, "no flood");
    for (uint32_t rate : {1000u, 2000u, 10000u, 0u})
        Run(ground, rate, seconds, "flood");
    const std::filesystem::path log = std::filesystem::path(argv[3]) / "screens.log";
    setenv("HVR4_TEST_SCREEN_LOG", log.string().c_str(), 1);
    Run(ground, 2000, seconds, "flood, screen log on");
    Run(ground, 0, seconds, "flood, screen log on");
    unsetenv("HVR4_TEST_SCREEN_LOG");
    std::filesystem::remove(log);
    return 0;
}
