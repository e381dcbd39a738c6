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
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
#include "online/message_frames.h"
#include "online/rooms/online_individual_room.h"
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

std::string Frame(const std::string& text)
{
    std::vector<uint8_t> bytes;
    message_frame::AppendFrame(bytes, text, 3, nullptr);
    return std::string(bytes.begin(), bytes.end());
}

bool SendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += static_cast<size_t>(count);
    }
    return true;
}

// The cup server's side: chat at `rate` lines a second (0: as fast as the
// connection takes them) for `seconds`, then START CUP and a last line.
class FloodingServer
{
public:
    FloodingServer(uint32_t rate, double seconds) : m_rate(rate), m_seconds(seconds)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 1);
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~FloodingServer()
    {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }
    uint16_t Port() const { return m_port; }
    bool Done() const { return m_done; }
    uint64_t Lines() const { return m_lines; }
    Clock::time_point ScheduledStart() const { return m_scheduled; }
    Clock::time_point SentStart() const { return m_sent; }
    void Stop() { m_stop = true; }

private:
    void Serve()
    {
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        const auto start = Clock::now();
        const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_seconds));
        uint64_t line = 0;
        bool ok = true;
        while (ok && !m_stop && Clock::now() < end)
        {
            uint64_t due = m_rate == 0 ? line + 200
                                       : static_cast<uint64_t>(Milliseconds(start, Clock::now()) * m_rate / 1000.0);
            std::string bytes;
            for (; line < due; ++line)
                bytes += Frame("SAY PUBLIC\nP07\nbuy cheap skis now, the best wax in town, line " +
                               std::to_string(line));
            ok = SendAll(fd, bytes);
            if (m_rate != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_lines = line;
        m_scheduled = end;
        if (ok && !m_stop)
        {
            SendAll(fd, Frame("START CUP\n60000\n1\n0\ntrue\n50\nLabel\n12345\n678"));
            m_sent = Clock::now();
            SendAll(fd, Frame("SAY PUBLIC\nP07\nthe last line"));
            m_done = true;
        }
        while (!m_stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::close(fd);
    }

    uint32_t m_rate;
    double m_seconds;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::atomic<uint64_t> m_lines{0};
    Clock::time_point m_scheduled;
    Clock::time_point m_sent;
    std::thread m_thread;
};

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
