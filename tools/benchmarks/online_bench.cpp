// The online connection and the lobby:
//   - messages a second through a loopback connection to an echoing peer,
//     100 B and 64 KiB, plain and enciphered, beside the same bytes sent and
//     received through a bare CMSocket;
//   - the lobby's frame time with 1,000 servers and 1,000 people present:
//     quiet frames beside frames under a flood (per frame 20 SAY PUBLIC, 20
//     ADD CHATTER and 20 REMOVE CHATTER), median and 95th percentile.
// The goal is a flooded frame within 1 ms of a quiet one.
//
// Usage: online_bench <build folder> <source folder> [messages]
// Needs a display (tools/bench runs it under Xvfb when there is none).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/rc4_cipher.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/net/network.h"
#include "engine/net/socket.h"
#include "gui/button_group.h"
#include "gui/screen_stack.h"
#include "online/lobby_screen.h"
#include "online/message_connection.h"
#include "online/online_login_info.h"
#include "platform/input_messages.h"
#include "tests/gui/gl_screen.h"
#include "tests/gui/widget_fixture.h"
#include "tests/online/lobby_doubles.h"
#include "tests/support/loopback_peer.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"

namespace
{

using Clock = std::chrono::steady_clock;

// The steady clock never runs backwards, so a change of the system time during a run cannot spoil
// a rate.
double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// One turn of the event loop: messages already queued are dispatched, then the network ticks. The
// measuring loops below block on nothing else; they call this again and again until a callback has
// changed the state they test.
void Pump(CMWindowManager& wm)
{
    wm.DispatchQueuedMessages();
    wm.GetNetwork()->Tick(1);
}

// Holds what the connection's callbacks report, for the loops in MessagesPerSecond to poll. A
// close sets `failed`, which ends both the wait for the connection and the wait for echoes;
// without it a lost peer would leave them spinning.
struct Counter
{
    void Connected() { connected = true; }
    void Message(const std::u16string&) { ++received; }
    void Closed(int32_t) { failed = true; }
    bool connected = false;
    bool failed = false;
    size_t received = 0;
};

// Messages a second of `count` messages of `size` bytes there and back.
double MessagesPerSecond(CMWindowManager& wm, size_t size, size_t count, bool enciphered)
{
    hvr4test::LoopbackPeer peer(hvr4test::PeerMode::Echo);
    CMMessageConnection connection(*wm.GetNetwork());
    Counter counter;
    CMRc4Cipher send;
    CMRc4Cipher receive;
    // RC4 is a stream cipher whose state moves on with every byte, so each direction needs a
    // cipher object of its own. Both take the same key because the peer echoes the enciphered
    // bytes unchanged: the receiving stream must produce the same key bytes that the sending
    // stream used.
    const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    send.SetKey(key, 16);
    receive.SetKey(key, 16);
    if (enciphered)
    {
        connection.SetSendCipher(&send);
        connection.SetReceiveCipher(&receive);
    }
    connection.SetMessageHandler(&counter, &Counter::Message);
    connection.SetCloseHandler(&counter, &Counter::Closed);
    connection.Connect("127.0.0.1", peer.Port(), &counter, &Counter::Connected);
    while (!counter.connected && !counter.failed)
        Pump(wm);
    // `size` counts UTF-16 characters in this string. It is built before the clock starts, as is
    // the connection, so neither weighs on the rate.
    const std::u16string text(size, u'm');
    const auto start = Clock::now();
    size_t sent = 0;
    while (counter.received < count && !counter.failed)
    {
        // A window of messages in flight keeps the peer's buffers from filling.
        while (sent < count && sent - counter.received < 16)
        {
            // The window refills as echoes return. The first pass sends 16 messages; once 5 have
            // come back, 11 are in flight and 5 more go out.
            connection.Send(text);
            ++sent;
        }
        Pump(wm);
    }
    return static_cast<double>(count) / Seconds(start);
}

// The bare socket takes a plain function and a context pointer, so the callbacks are static and
// cast the context back to the receiver. The receiver must therefore stay at one address while a
// receive is queued.
struct RawReceiver
{
    static void Connected(void* context) { static_cast<RawReceiver*>(context)->connected = true; }
    static void Received(void* context, uint32_t bytes)
    {
        auto* self = static_cast<RawReceiver*>(context);
        self->total += bytes;
        // One queued receive yields one callback, so the next is queued here or `total` would stop
        // growing. The same buffer is used again, since only the number of bytes matters.
        self->socket->QueueReceive(self->buffer.data(), self->buffer.size(), &RawReceiver::Received, self);
    }
    CMSocket* socket = nullptr;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(1 << 20);
    bool connected = false;
    size_t total = 0;
};

// The same bytes (frame sizes) through a bare socket.
double RawMessagesPerSecond(CMWindowManager& wm, size_t size, size_t count)
{
    hvr4test::LoopbackPeer peer(hvr4test::PeerMode::Echo);
    CMCountedPtr<CMSocket> socket = wm.GetNetwork()->CreateSocket();
    RawReceiver receiver;
    receiver.socket = socket.Get();
    socket->Connect("127.0.0.1", peer.Port(), &RawReceiver::Connected, &receiver);
    while (!receiver.connected)
        Pump(wm);
    socket->QueueReceive(receiver.buffer.data(), receiver.buffer.size(), &RawReceiver::Received, &receiver);
    // A 100-byte message becomes a frame of 107 bytes here, and one of 65,536 bytes becomes
    // 65,543.
    const std::vector<uint8_t> frame(size + 7, 'm');
    const auto start = Clock::now();
    size_t sent = 0;
    // TCP keeps no message borders, so progress is counted in bytes. With 107-byte frames the
    // window is 1,712 bytes: after 16 frames sent and 250 bytes back, three more frames go out
    // before the difference reaches 1,783. The peer only echoes, so `total` cannot pass the bytes
    // sent and the unsigned subtraction does not wrap.
    while (receiver.total < count * frame.size())
    {
        while (sent < count && sent * frame.size() - receiver.total < 16 * frame.size())
        {
            socket->QueueSend(frame.data(), frame.size(), nullptr, nullptr);
            ++sent;
        }
        Pump(wm);
    }
    return static_cast<double>(count) / Seconds(start);
}




void LobbyFrames(guitest::GlScreen& screen, int frames)
{
    CMWindowManager* wm = screen.GetWindowManager();
    onlinetest::StackStub stack(wm);
    onlinetest::LoginStub login;
    onlinetest::RecordingConnection connection(*wm->GetNetwork());
    CMCountedPtr<CMLobbyScreen> lobby(new CMLobbyScreen(&stack));
    lobby->SetConnection(&connection);
    lobby->SetLoginInfo(&login);
    screen.root->AddChild(lobby.Get());
    // The lobby's state as one text, a field to a line. Each list follows its own count, so the
    // two counts of 1000 and the loop bounds must change together. A server takes 15 lines and a
    // person 4.
    std::u16string snapshot = u"Welcome\n1000\n";
    for (uint32_t i = 0; i < 1000; ++i)
        snapshot += u"srv" + UnsignedToText(i) + u"\n127.0.0.1\n7781\nServer " + UnsignedToText(i) +
                    u"\n0\nWORLD\nfalse\n0\n3000\nrun\n3\nq\n1\n40\n0\n";
    snapshot += u"1000\n";
    for (uint32_t i = 0; i < 1000; ++i)
        snapshot += u"P" + UnsignedToText(i) + u"\nFIN\n1000\ntrue\n";
    snapshot += u"0\n";
    lobby->Enter(snapshot);
    lobby->GetTabs()->Select(2);
    // Times one frame, with the handling of its messages included. Names come from n * 20 + k, so
    // frame 3 with k = 5 adds F65. Each is removed again within the same frame, which keeps the
    // list at its 1,000 people, and the F sets them apart from P0 to P999.
    auto frame = [&](bool flood, uint32_t n) -> double
    {
        const auto start = Clock::now();
        if (flood)
        {
            for (uint32_t k = 0; k < 20; ++k)
            {
                const std::u16string name = u"F" + UnsignedToText(n * 20 + k);
                lobby->HandleMessage(u"SAY PUBLIC\nP1\nhello everybody, how is the hill today?");
                lobby->HandleMessage(u"ADD CHATTER\n" + name + u"\nNOR\n1200\ntrue");
                lobby->HandleMessage(u"REMOVE CHATTER\n" + name + u"\noffline");
            }
        }
        screen.root->UpdateTree();
        screen.root->AssignLayers(0xFFFFFFFFu);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    // Quiet frames come first, before any flood message has changed the lobby.
    for (bool flood : {false, true})
    {
        std::vector<double> times;
        for (int n = 0; n < frames; ++n)
            times.push_back(frame(flood, static_cast<uint32_t>(n)));
        // The percentile is read by index, which needs sorted times: 200 frames give 0.95 * 199 =
        // 189.05, so entry 189.
        std::sort(times.begin(), times.end());
        std::printf("lobby frame, %-6s median %.3f ms, 95th percentile %.3f ms\n", flood ? "flood" : "quiet",
                    bench::Median(times), times[static_cast<size_t>(0.95 * (times.size() - 1))]);
    }
    // The lobby was given pointers to the local stack, login and connection, so it leaves the tree
    // before they are destroyed.
    screen.root->RemoveChild(lobby.Get());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return bench::Usage("online_bench <build folder> <source folder> [messages]");
    bench::SetBuildAndSourceFolders(argv);
    const size_t messages = argc > 3 ? static_cast<size_t>(std::atoi(argv[3])) : 20000;
    {
        // The block ends this window manager and its network before the screen for the lobby test
        // sets up its own.
        CMWindowManager wm(nullptr);
        wm.GetNetwork()->Startup([&wm](const CMInputRecord& record) { wm.QueueMessage(record); });
        for (const size_t size : {size_t(100), size_t(65536)})
        {
            // The large size runs a twentieth of the messages: 1,000 by default, about 65 MB each
            // way instead of 1.3 GB.
            const size_t count = size > 1000 ? messages / 20 : messages;
            // C++ leaves the order of these three calls open. Each makes its own peer and
            // connection, so none depends on another having run.
            std::printf("%6zu B: plain %9.0f msg/s, enciphered %9.0f msg/s, bare socket %9.0f msg/s\n", size,
                        MessagesPerSecond(wm, size, count, false), MessagesPerSecond(wm, size, count, true),
                        RawMessagesPerSecond(wm, size, count));
        }
    }
    guitest::GlScreen screen(1280, 960, guitest::WidgetEntries());
    guitest::LoadEnglishTexts(*screen.GetWindowManager()->GetLanguageTable());
    LobbyFrames(screen, 200);
    return 0;
}
