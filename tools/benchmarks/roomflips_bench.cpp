// A room whose server changes its state about every frame: a loopback peer
// sends START CUP, START JUMP, PL RESULT, FINISH ROUND, START NEXT ROUND,
// FINISH COMPETITION and WAIT PLAYERS in turn (the local player jumps in both
// rounds of every cup; each cup has seeds of its own) at 60 messages a second
// for about 20 s (whole cups), then one chat line. The game's side runs frames
// of 60 a second as the game does (input, network, the update and the drawing
// at 1280 x 960). Printed: when the chat line showed, counted from the end of
// the flips' schedule and from its send; each message's handling time by name
// (median and longest); the frames' wall and processor time; the jumps that
// started and the time the hills, scenes and outfits took; the process's
// resident memory before, at the chat line and at its largest. Goals: the
// chat line within a second or two of its send; every state change far below
// a frame (16 ms).
//
// Usage: roomflips_bench <program folder> <work folder> [seconds] [rate]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/load_timer.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/net/network.h"
#include "gui/label.h"
#include "jumpers/outfit.h"
#include "jumpers/player.h"
#include "online/chat_panel.h"
#include "online/message_connection.h"
#include "online/rooms/online_individual_room.h"
#include "online/screens/online_jump_screen.h"
#include "platform/timing.h"
#include "tests/support/paced_server.h"
#include "tools/benchmarks/bench_game_screen.h"
#include "tools/benchmarks/bench_jump.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_online.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/bench_user_data.h"
#include "tools/benchmarks/ui_frame.h"

namespace
{

using Clock = std::chrono::steady_clock;
constexpr uint32_t kPlayers = 50;
const std::u16string kLastLine = u"the last line";
// How far behind its server a room may fall.
constexpr double kLagGoalSeconds = 2.0;

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The n-th message of the flips: a cup of one competition on the room's
// hill, with a qualification, each cup with seeds of its own.
std::string Flip(uint64_t n)
{
    const uint64_t cup = n / 7;
    switch (n % 7)
    {
    case 0:
        return "START CUP\n5000\n1\n0\nfalse\n50\nLabel\n" + std::to_string(1000 + cup) + "\n" +
               std::to_string(2000 + cup);
    case 1:
        return "START JUMP\n0";
    case 2:
        return "PL RESULT\nAnn\n101.5\n120.5\nfalse";
    case 3:
        return "FINISH ROUND\n3000";
    case 4:
        return "START NEXT ROUND\n3000";
    case 5:
        return "FINISH COMPETITION\n5000";
    default:
        return "WAIT PLAYERS\n9000";
    }
}

// Times the room's handling of each message by its name.
struct TimedHandler
{
    void On(const std::u16string& text)
    {
        const auto start = Clock::now();
        room->HandleMessage(text);
        const std::u16string name = text.substr(0, text.find(u'\n'));
        times[WideToUtf8(name)].push_back(Milliseconds(start, Clock::now()));
    }

    CMOnlineIndividualRoom* room = nullptr;
    std::map<std::string, std::vector<double>> times;
};

struct Connected
{
    void Done() { connected = true; }
    bool connected = false;
};

bool ChatShows(const CMOnlineIndividualRoom& room, const std::u16string& text)
{
    for (const auto& line : room.GetChatPanel()->GetLines())
    {
        if (const auto* named = dynamic_cast<const CMChatNameLine*>(line.Get());
            named != nullptr && named->GetTextLabel()->GetText() == text)
            return true;
    }
    return false;
}

int Run(int argc, char** argv)
{
    if (argc < 3)
        return bench::Usage("roomflips_bench <program folder> <work folder> [seconds] [rate]");
    const double seconds = argc > 3 ? std::atof(argv[3]) : 20.0;
    const auto rate = static_cast<uint32_t>(argc > 4 ? std::atoi(argv[4]) : 60);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::filesystem::path work = argv[2];
    bench::UserData data(argv[1], work / "home");
    CMPlayer player;
    player.SetName(u"Ann");
    const std::u16string playerPath = GetUserFilePath(kPlayersFolder, u"Ann.plr");
    player.SaveAs(playerPath);

    bench::JumpingScreen game(data);
    guitest::GlScreen& screen = game.screen;
    CMWindowManager* windowManager = game.windowManager;
    windowManager->GetClock()->SetTimeSource([] { return PreciseTime(); });
    windowManager->GetNetwork()->Startup([windowManager](const CMInputRecord& record)
                                         { windowManager->QueueMessage(record); });

    CMMessageConnection connection(*windowManager->GetNetwork());
    CMCountedPtr<CMOnlineIndividualRoom> room(new CMOnlineIndividualRoom(windowManager));
    room->SetConnection(&connection);
    room->Enter(u"Bench Cup", bench::WaitingRoomSnapshot(kPlayers), playerPath, CMOutfit(), u"", false, u"Ann",
                u"NOR", true, nullptr);
    screen.root->AddChild(room.Get());
    TimedHandler timed;
    timed.room = room.Get();
    connection.SetMessageHandler(&timed, &TimedHandler::On);
    for (int i = 0; i < 30; ++i)
        bench::RunUiFrame(screen);

    std::printf("a %u-player room; the server flips its state %u times a second for %.0f s (START CUP, START "
                "JUMP, PL RESULT, FINISH ROUND, START NEXT ROUND, FINISH COMPETITION, WAIT PLAYERS in turn), "
                "then a chat line\n",
                kPlayers, rate, seconds);
    const double before = bench::ResidentMegabytes();
    double largest = before;
    const uint64_t flips = std::max<uint64_t>(1, static_cast<uint64_t>(seconds * rate / 7.0 + 0.5)) * 7;
    PacedServer server(Flip, flips, rate, {"SAY PUBLIC\nP07\n" + WideToUtf8(kLastLine)});
    Connected connected;
    connection.Connect("127.0.0.1", server.Port(), &connected, &Connected::Done);
    std::vector<double> frames;
    std::vector<double> drawing;
    std::vector<double> processor;
    uint32_t jumps = 0;
    bool wasJumping = false;
    CMLoadTimer::SetCounting(true);
    CMLoadTimer::Reset();
    const auto begin = Clock::now();
    auto last = begin;
    Clock::time_point shown{};
    bool showed = false;
    // Frames until the chat line showed, or 60 s after the flips' end.
    const double limit = seconds * 1000.0 + 60000.0;
    while (Milliseconds(begin, Clock::now()) < limit && !showed)
    {
        const auto frameStart = Clock::now();
        const uint32_t elapsed = static_cast<uint32_t>(std::max(1.0, Milliseconds(last, frameStart)));
        last = frameStart;
        const double cpuStart = ReadThreadCpuSeconds();
        windowManager->GetClock()->Tick();
        windowManager->DispatchQueuedMessages();
        windowManager->GetNetwork()->Tick(elapsed);
        drawing.push_back(bench::RunUiFrame(screen) * 1000.0);
        windowManager->RunDeferredCalls();
        const auto frameEnd = Clock::now();
        frames.push_back(Milliseconds(frameStart, frameEnd));
        processor.push_back((ReadThreadCpuSeconds() - cpuStart) * 1000.0);
        const bool jumping = room->GetJumpScreen()->GetParent() == room.Get();
        jumps += jumping && !wasJumping ? 1 : 0;
        wasJumping = jumping;
        if (frames.size() % 30 == 0)
            largest = std::max(largest, bench::ResidentMegabytes());
        if (server.Done() && ChatShows(*room, kLastLine))
        {
            showed = true;
            shown = frameEnd;
        }
        const auto next = frameStart + std::chrono::microseconds(16667);
        if (Clock::now() < next)
            std::this_thread::sleep_until(next);
    }
    const double atLine = bench::ResidentMegabytes();
    largest = std::max(largest, atLine);
    server.Stop();
    if (showed)
    {
        const double lag = Milliseconds(server.TailSent(), shown) / 1000.0;
        std::printf("the chat line after %llu flips showed %.2f s after the flips' schedule ended (%.2f s after "
                    "its send; goal under %.0f s: %s)\n",
                    static_cast<unsigned long long>(server.Sent()),
                    Milliseconds(server.TailScheduled(), shown) / 1000.0, lag, kLagGoalSeconds,
                    lag < kLagGoalSeconds ? "held" : "NOT HELD");
    }
    else
        std::printf("the chat line after %llu flips had not shown 60 s after the flips' schedule ended\n",
                    static_cast<unsigned long long>(server.Sent()));
    std::printf("memory: %.0f MB before, %.0f MB at the chat line, %.0f MB at the most\n", before, atLine,
                largest);
    std::printf("frames: %zu, median %.1f ms (processor %.1f ms, drawing %.1f ms), longest %.1f ms (processor "
                "%.1f ms)\n",
                frames.size(), bench::Median(frames), bench::Median(processor), bench::Median(drawing),
                *std::max_element(frames.begin(), frames.end()),
                *std::max_element(processor.begin(), processor.end()));
    std::printf("jumps started: %u; time in hill loads %.0f ms, scenes %.0f ms, jump set-ups %.0f ms, outfits "
                "%.0f ms, textures %.0f ms, loading screens %.0f ms\n",
                jumps, CMLoadTimer::GetMilliseconds(CMLoadTimer::kHillModel),
                CMLoadTimer::GetMilliseconds(CMLoadTimer::kScenery),
                CMLoadTimer::GetMilliseconds(CMLoadTimer::kJumpView),
                CMLoadTimer::GetMilliseconds(CMLoadTimer::kOutfit),
                CMLoadTimer::GetMilliseconds(CMLoadTimer::kTextures),
                CMLoadTimer::GetMilliseconds(CMLoadTimer::kLoadingScreen));
    std::printf("handling a message (ms):\n");
    for (const auto& [name, samples] : timed.times)
        std::printf("  %-20s %5zu  median %7.2f  longest %7.2f\n", name.c_str(), samples.size(),
                    bench::Median(samples), *std::max_element(samples.begin(), samples.end()));
    std::printf("the room's state at the end: %s, step %d\n", WideToUtf8(RoomStateName(room->GetState())).c_str(),
                room->GetStepNumber());
    connection.Close();
    room->RemoveFromParent();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The jump's physics, as the game's start-up sets it up.
    return bench::WithOde(true, [&] { return Run(argc, argv); });
}
