// What hostile lobby servers can do to the lobby screen, at 1280 x 960:
//   - memory: the process's resident memory before and after twenty ADD
//     SERVER messages of about 600 KB each (a long address and long texts in
//     every column), once their rows have been drawn;
//   - a chat flood: a loopback peer sends 30,000 SAY PUBLIC lines and then
//     one ADD SERVER as fast as the connection takes them; frames run at
//     60 a second (update, layers, drawing) for at most 10 s. Printed: the
//     messages handed to the lobby a second, when the ADD SERVER arrived, the
//     median and the longest frame;
//   - a snapshot naming 10,000 people present (of ten nations, whose flags
//     the rows show), beside an empty one: the
//     longest frame from the one that reads the snapshot until the people's
//     page has been shown for ten frames, and how many frames the list took
//     to fill;
//   - long cells: a shown server row whose seven cells that show a peer's
//     text are given about 600 KB each (what a peer could send were the
//     lobby's cut of its texts gone): the time their layout takes, the glyph
//     quads the row then draws and the next frame;
//   - rooms ("lobby_bench ... rooms" runs this case alone): a snapshot naming
//     10,000 cup servers, then 10,000 ADD SERVER of the same names and one
//     chat line from a loopback peer. Printed: the longest frame (wall and
//     the frame thread's processor time) while the snapshot's list fills,
//     the servers listed, the resident memory before and after each, and
//     when the chat line after the ADD SERVER showed. Goal: every frame of
//     the snapshot under 1 s of the frame thread's processor time.
//
// Usage: lobby_bench <build folder> <source folder> [rooms]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/counted_ptr.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/net/network.h"
#include "gui/button_group.h"
#include "gui/label.h"
#include "online/chat_panel.h"
#include "online/lobby_rows.h"
#include "online/lobby_screen.h"
#include "online/message_connection.h"
#include "online/message_frames.h"
#include "platform/input_messages.h"
#include "platform/timing.h"
#include "tests/gui/gl_screen.h"
#include "tests/gui/widget_fixture.h"
#include "tests/online/lobby_doubles.h"
#include "tests/support/loopback_peer.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"
#include "tools/benchmarks/ui_frame.h"

namespace
{

using Clock = std::chrono::steady_clock;
// The longest frame a lobby of 10,000 cup servers may take: the bound its
// process test held before it left frame times to this benchmark.
constexpr double kRoomsFrameGoal = 1000.0;

const char16_t* const kNations[] = {u"fin", u"nor", u"aut", u"ger", u"slo", u"pol", u"jpn", u"sui", u"cze", u"usa"};

double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// A lobby screen in the tree, with a login and a connection of its own.
struct Lobby
{
    explicit Lobby(guitest::GlScreen& screen)
        : stack(screen.GetWindowManager()), connection(*screen.GetWindowManager()->GetNetwork()),
          lobby(new CMLobbyScreen(&stack)), m_screen(screen)
    {
        lobby->SetConnection(&connection);
        lobby->SetLoginInfo(&login);
        screen.root->AddChild(lobby.Get());
    }
    ~Lobby()
    {
        connection.Close();
        m_screen.root->RemoveChild(lobby.Get());
    }
    onlinetest::StackStub stack;
    onlinetest::LoginStub login;
    CMMessageConnection connection;
    CMCountedPtr<CMLobbyScreen> lobby;

private:
    guitest::GlScreen& m_screen;
};

std::u16string ServerRecord(const std::u16string& name, const std::u16string& text,
                            const std::u16string& address = u"127.0.0.1")
{
    std::u16string record = name + u"\n" + address + u"\n7781\n" + text + u"\n0\n";
    record += text + u"\nfalse\n0\n3000\n";
    for (int i = 0; i < 6; ++i)
        record += text + u"\n";
    return record;
}

void LargeEntries(guitest::GlScreen& screen)
{
    Lobby lobby(screen);
    lobby.lobby->Enter(u"Welcome\n0\n0\n0\n");
    for (int i = 0; i < 3; ++i)
        bench::RunUiFrame(screen);
    const double before = bench::ResidentMegabytes();
    // An address of 580,000 characters and eight texts of 2,500 shown in
    // the row: about 600 KB of UTF-8 a message. (Longer shown texts would
    // hold the old code's label layout for minutes.)
    const std::u16string text(2500, u'W');
    const std::u16string address(580000, u'a');
    const auto start = Clock::now();
    for (int i = 0; i < 20; ++i)
        lobby.lobby->HandleMessage(u"ADD SERVER\n" + ServerRecord(u"big" + UnsignedToText(i), text, address));
    const double reading = Milliseconds(start);
    std::vector<double> frames;
    for (int i = 0; i < 2; ++i)
    {
        const auto frameStart = Clock::now();
        bench::RunUiFrame(screen);
        frames.push_back(Milliseconds(frameStart));
    }
    const double after = bench::ResidentMegabytes();
    std::printf("large entries: 20 ADD SERVER of %zu KB each, memory %.0f MB before, %.0f MB after (+%.0f MB), "
                "%zu servers listed; reading them %.0f ms, then frames of %.0f and %.0f ms\n",
                (WideToUtf8(ServerRecord(u"big0", text, address)).size() + 11) / 1000, before, after, after - before,
                lobby.lobby->GetServers().size(), reading, frames[0], frames[1]);
}

void LongCells(guitest::GlScreen& screen)
{
    CMCountedPtr<CMLobbyServerEntry> entry(
        new CMLobbyServerEntry(screen.GetWindowManager(), nullptr, 50.0f, 200.0f));
    screen.root->AddChild(entry.Get());
    bench::RunUiFrame(screen);
    const size_t quadsBefore = screen.device->GetSpriteRenderer()->GetQuadCount();
    const std::u16string text(300000, u'W');
    const auto start = Clock::now();
    uint32_t filled = 0;
    for (uint32_t cell = 0; cell < CMLobbyServerEntry::kCellCount; ++cell)
    {
        // The type and the password are the game's own words.
        if (cell == CMLobbyServerEntry::kType || cell == CMLobbyServerEntry::kPassword)
            continue;
        entry->SetText(static_cast<CMLobbyServerEntry::Cell>(cell), text + UnsignedToText(cell));
        ++filled;
    }
    const double layout = Milliseconds(start);
    const size_t quads = screen.device->GetSpriteRenderer()->GetQuadCount() - quadsBefore;
    const auto frameStart = Clock::now();
    bench::RunUiFrame(screen);
    const double frame = Milliseconds(frameStart);
    std::printf(
        "long cells: %u texts of %zu KB in one server row laid out in %.1f ms, %zu glyph quads drawn, "
        "then a frame of %.1f ms\n",
        filled, text.size() * sizeof(char16_t) / 1000, layout, quads, frame);
    std::fflush(stdout);
    screen.root->RemoveChild(entry.Get());
}

// Hands every message to the lobby and counts them.
struct Counted
{
    void Message(const std::u16string& text)
    {
        ++delivered;
        lobby->HandleMessage(text);
    }
    void Closed(int32_t) { failed = true; }
    void Connected() { connected = true; }
    // Counts the messages of the lobby's connection to the peer at `port`
    // once it is connected (5 s at most).
    void Connect(Lobby& to, uint16_t port, CMWindowManager* wm)
    {
        lobby = to.lobby.Get();
        to.connection.SetMessageHandler(this, &Counted::Message);
        to.connection.SetCloseHandler(this, &Counted::Closed);
        to.connection.Connect("127.0.0.1", port, this, &Counted::Connected);
        const auto start = Clock::now();
        while (!connected && !failed && Milliseconds(start) < 5000.0)
        {
            wm->DispatchQueuedMessages();
            wm->GetNetwork()->Tick(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    CMLobbyScreen* lobby = nullptr;
    size_t delivered = 0;
    bool failed = false;
    bool connected = false;
};

void ChatFlood(guitest::GlScreen& screen)
{
    constexpr size_t kLines = 30000;
    std::string bytes;
    {
        std::vector<uint8_t> frames;
        for (size_t i = 0; i < kLines; ++i)
            message_frame::AppendFrame(frames,
                                       "SAY PUBLIC\nFlooder\nbuy cheap skis now, the best wax in town, line " +
                                           std::to_string(i),
                                       3, nullptr);
        message_frame::AppendFrame(frames, WideToUtf8(u"ADD SERVER\n" + ServerRecord(u"real", u"Real")), 3,
                                   nullptr);
        bytes.assign(frames.begin(), frames.end());
    }
    hvr4test::LoopbackPeer peer(hvr4test::PeerMode::Reply, bytes);
    CMWindowManager* wm = screen.GetWindowManager();
    Lobby lobby(screen);
    lobby.lobby->Enter(u"Welcome\n0\n0\n0\n");
    Counted counter;
    counter.Connect(lobby, peer.Port(), wm);
    std::vector<double> frames;
    const auto start = Clock::now();
    double serverAt = -1.0;
    auto last = Clock::now();
    while (Milliseconds(start) < 10000.0 && !counter.failed)
    {
        const auto frameStart = Clock::now();
        const uint32_t elapsed = static_cast<uint32_t>(std::max(1.0, Milliseconds(last)));
        last = frameStart;
        wm->DispatchQueuedMessages();
        wm->GetNetwork()->Tick(elapsed);
        bench::RunUiFrame(screen);
        frames.push_back(Milliseconds(frameStart));
        if (serverAt < 0.0 && lobby.lobby->GetServers().count(u"real") != 0)
        {
            serverAt = Milliseconds(start) / 1000.0;
            break;
        }
        const auto next = frameStart + std::chrono::microseconds(16667);
        if (Clock::now() < next)
            std::this_thread::sleep_until(next);
    }
    const double seconds = Milliseconds(start) / 1000.0;
    std::printf("chat flood: %zu of %zu messages in %.1f s, %.0f messages a second; ", counter.delivered,
                kLines + 1, seconds, static_cast<double>(counter.delivered) / seconds);
    if (serverAt >= 0.0)
        std::printf("the ADD SERVER after them arrived after %.2f s; ", serverAt);
    else
        std::printf("the ADD SERVER after them had not arrived; ");
    std::printf("frames: %zu, median %.1f ms, longest %.1f ms%s\n", frames.size(), bench::Median(frames),
                frames.empty() ? 0.0 : *std::max_element(frames.begin(), frames.end()),
                counter.failed ? " (the connection failed)" : "");
}

std::u16string ToUpperNation(const char16_t* code)
{
    std::u16string upper(code);
    for (char16_t& c : upper)
        c = static_cast<char16_t>(c - u'a' + u'A');
    return upper;
}

void Snapshot(guitest::GlScreen& screen, uint32_t people)
{
    std::u16string snapshot = u"Welcome\n0\n" + UnsignedToText(people) + u"\n";
    for (uint32_t i = 0; i < people; ++i)
        snapshot += u"Person " + UnsignedToText(i) + u"\n" + ToUpperNation(kNations[i % 10]) + u"\n1500\ntrue\n";
    snapshot += u"0\n";
    Lobby lobby(screen);
    bench::RunUiFrame(screen);
    std::vector<double> frames;
    // The frame thread's processor time a frame: on a busy machine the wall
    // clock also counts the time the thread waited for a processor.
    std::vector<double> processor;
    double enter = 0.0;
    {
        // The login hands the snapshot over inside a frame of its own.
        const auto start = Clock::now();
        const double cpu = ReadThreadCpuSeconds();
        lobby.lobby->Enter(snapshot);
        enter = Milliseconds(start);
        bench::RunUiFrame(screen);
        frames.push_back(Milliseconds(start));
        processor.push_back((ReadThreadCpuSeconds() - cpu) * 1000.0);
    }
    const size_t listed = std::min<size_t>(people, CMLobbyScreen::kMaxEntries);
    int filledAfter = lobby.lobby->GetChatterRows().size() >= listed ? 1 : 0;
    for (int i = 0; i < 300 && (i < 10 || filledAfter == 0); ++i)
    {
        const auto start = Clock::now();
        const double cpu = ReadThreadCpuSeconds();
        bench::RunUiFrame(screen);
        frames.push_back(Milliseconds(start));
        processor.push_back((ReadThreadCpuSeconds() - cpu) * 1000.0);
        if (filledAfter == 0 && lobby.lobby->GetChatterRows().size() >= listed)
            filledAfter = static_cast<int>(frames.size());
    }
    lobby.lobby->GetTabs()->Select(2);
    const size_t pageShown = frames.size();
    for (int i = 0; i < 10; ++i)
    {
        const auto start = Clock::now();
        const double cpu = ReadThreadCpuSeconds();
        bench::RunUiFrame(screen);
        frames.push_back(Milliseconds(start));
        processor.push_back((ReadThreadCpuSeconds() - cpu) * 1000.0);
    }
    const size_t longest = static_cast<size_t>(std::max_element(frames.begin(), frames.end()) - frames.begin());
    std::printf("snapshot of %5u people: longest frame %6.1f ms (frame %zu of %zu; the frame thread's processor "
                "time %6.1f ms, at most %6.1f ms), reading it %6.1f ms, median frame %.1f ms, %zu rows after %d "
                "frames; the people's page shown in frame %zu: %.1f ms (processor %.1f ms)\n",
                people, frames[longest], longest + 1, frames.size(), processor[longest],
                *std::max_element(processor.begin(), processor.end()), enter, bench::Median(frames),
                lobby.lobby->GetChatterRows().size(), filledAfter, pageShown + 1, frames[pageShown],
                processor[pageShown]);
}

// Whether a line of the chat shows `text`, once the frame has made it.
bool ChatShows(CMLobbyScreen& lobby, const std::u16string& text)
{
    for (const auto& line : lobby.GetChatPanel()->GetLines())
    {
        if (const auto* named = dynamic_cast<const CMChatNameLine*>(line.Get());
            named != nullptr && named->GetTextLabel()->GetText() == text)
            return true;
    }
    return false;
}

void Rooms(guitest::GlScreen& screen, uint32_t servers)
{
    std::u16string snapshot = u"Welcome\n" + UnsignedToText(servers) + u"\n";
    for (uint32_t i = 0; i < servers; ++i)
        snapshot += ServerRecord(u"room " + UnsignedToText(i), u"Room " + UnsignedToText(i));
    snapshot += u"0\n0\n";
    std::string bytes;
    {
        std::vector<uint8_t> frames;
        for (uint32_t i = 0; i < servers; ++i)
            message_frame::AppendFrame(
                frames, WideToUtf8(u"ADD SERVER\n" + ServerRecord(u"room " + UnsignedToText(i), u"Again")), 3,
                nullptr);
        message_frame::AppendFrame(frames, "SAY PUBLIC\nBob\nthe answer", 3, nullptr);
        bytes.assign(frames.begin(), frames.end());
    }
    CMWindowManager* wm = screen.GetWindowManager();
    Lobby lobby(screen);
    bench::RunUiFrame(screen);
    const double before = bench::ResidentMegabytes();
    std::vector<double> frames;
    std::vector<double> processor;
    auto frame = [&](const std::function<void()>& work)
    {
        const auto start = Clock::now();
        const double cpu = ReadThreadCpuSeconds();
        work();
        bench::RunUiFrame(screen);
        frames.push_back(Milliseconds(start));
        processor.push_back((ReadThreadCpuSeconds() - cpu) * 1000.0);
    };
    frame([&] { lobby.lobby->Enter(snapshot); });
    for (int i = 0; i < 120; ++i)
        frame([] {});
    const double afterSnapshot = bench::ResidentMegabytes();
    const size_t longest = static_cast<size_t>(std::max_element(frames.begin(), frames.end()) - frames.begin());
    std::printf("rooms: a snapshot of %u servers: longest frame %.1f ms (frame %zu; processor %.1f ms), median "
                "%.1f ms, %zu servers listed; memory %.0f MB before, %.0f MB after (+%.0f MB)\n",
                servers, frames[longest], longest + 1, processor[longest], bench::Median(frames),
                lobby.lobby->GetServers().size(), before, afterSnapshot, afterSnapshot - before);
    // Judged by the frame thread's own time: a busy machine stretches the
    // wall time alone.
    std::printf("rooms: goal, every frame of the snapshot under %.0f ms of processor time: %s\n",
                kRoomsFrameGoal, *std::max_element(processor.begin(), processor.end()) < kRoomsFrameGoal
                                     ? "held"
                                     : "NOT HELD");

    hvr4test::LoopbackPeer peer(hvr4test::PeerMode::Reply, bytes);
    Counted counter;
    counter.Connect(lobby, peer.Port(), wm);
    frames.clear();
    processor.clear();
    const auto start = Clock::now();
    auto last = start;
    double answerAt = -1.0;
    while (Milliseconds(start) < 30000.0 && !counter.failed)
    {
        const auto frameStart = Clock::now();
        const uint32_t elapsed = static_cast<uint32_t>(std::max(1.0, Milliseconds(last)));
        last = frameStart;
        frame([&] { wm->GetNetwork()->Tick(elapsed); });
        if (ChatShows(*lobby.lobby, u"the answer"))
        {
            answerAt = Milliseconds(start) / 1000.0;
            break;
        }
        const auto next = frameStart + std::chrono::microseconds(16667);
        if (Clock::now() < next)
            std::this_thread::sleep_until(next);
    }
    const double afterAdds = bench::ResidentMegabytes();
    const size_t longestAdd = static_cast<size_t>(std::max_element(frames.begin(), frames.end()) - frames.begin());
    std::printf("rooms: then %u ADD SERVER of the same names and a chat line: ", servers);
    if (answerAt >= 0.0)
        std::printf("the line showed after %.2f s; ", answerAt);
    else
        std::printf("the line had not shown after 30 s; ");
    std::printf("longest frame %.1f ms (processor %.1f ms), median %.1f ms, %zu servers listed; memory %.0f MB\n",
                frames[longestAdd], processor[longestAdd], bench::Median(frames), lobby.lobby->GetServers().size(),
                afterAdds);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return bench::Usage("lobby_bench <build folder> <source folder> [rooms]");
    const bool roomsOnly = argc > 3 && std::string(argv[3]) == "rooms";
    bench::SetBuildAndSourceFolders(argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The widgets' entries and the flags of the nations the rows show.
    std::map<std::u16string, CMByteBuffer> entries = guitest::WidgetEntries();
    std::vector<std::u16string> flags;
    for (const char16_t* nation : kNations)
        flags.push_back(u"Sprites\\flag-" + std::u16string(nation) + u".png");
    for (auto& [name, bytes] : gfxtest::GeneratedEntries(flags))
        entries[name] = std::move(bytes);
    guitest::GlScreen screen(1280, 960, entries);
    CMWindowManager* wm = screen.GetWindowManager();
    guitest::LoadEnglishTexts(*wm->GetLanguageTable());
    wm->GetNetwork()->Startup([wm](const CMInputRecord& record) { wm->QueueMessage(record); });
    if (!roomsOnly)
    {
        LargeEntries(screen);
        LongCells(screen);
        ChatFlood(screen);
        Snapshot(screen, 0);
        Snapshot(screen, 10000);
    }
    Rooms(screen, 10000);
    return 0;
}
