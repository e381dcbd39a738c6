// Input-queue latency of a socket event on loopback: the time from a peer's
// send of one byte to the socket's receive handler, which runs when the
// window manager dispatches the read record. Measured with a dispatch loop
// that never waits (the path's own cost) and with frames of 5 ms (the game's
// shortest frame without vertical sync).
//
// network_bench [events]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "engine/net/network.h"
#include "engine/net/socket.h"
#include "engine/app/window_manager.h"
#include "tests/support/loopback_peer.h"

namespace
{

using Clock = std::chrono::steady_clock;

// State shared by the socket's handlers and the measuring loops. The handlers get its address as
// their context, so it has to outlive the socket's use of it. They run inside
// DispatchQueuedMessages, on the thread that polls the flags, which is why plain bools are enough.
struct Receiver
{
    CMSocket* socket = nullptr;
    uint8_t buffer[64] = {};
    bool connected = false;
    bool received = false;
    // Meaningful only once received is true for the current event.
    Clock::time_point receivedAt;

    static void OnConnected(void* context) { static_cast<Receiver*>(context)->connected = true; }
    static void OnReceived(void* context, uint32_t)
    {
        auto* self = static_cast<Receiver*>(context);
        // Taken before anything else, so the cost of queuing the next receive stays out of the
        // latency.
        self->receivedAt = Clock::now();
        self->received = true;
        // Each queued receive serves one event, so the next is queued here, before the loop can
        // send another byte. The buffer's contents are never read.
        self->socket->QueueReceive(self->buffer, sizeof(self->buffer), &Receiver::OnReceived, self);
    }
};

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Takes its own copy to sort. It must not be empty: size() - 1 would wrap around and back() would
// have no element.
void Report(const char* title, std::vector<double> microseconds)
{
    std::sort(microseconds.begin(), microseconds.end());
    double sum = 0;
    for (const double value : microseconds)
        sum += value;
    auto at = [&](double fraction)
    {
        // Truncates to an index in the sorted values: with 500 events, p50 reads index 250 and
        // p99.9 (499.5) reads index 499, the same value as the maximum.
        const size_t index =
            std::min(microseconds.size() - 1, static_cast<size_t>(fraction * microseconds.size()));
        return microseconds[index];
    };
    std::printf("%s: %zu events\n", title, microseconds.size());
    std::printf("  mean %.1f us, p50 %.1f us, p90 %.1f us, p99 %.1f us, p99.9 %.1f us, max %.1f us\n",
                sum / microseconds.size(), at(0.5), at(0.9), at(0.99), at(0.999), microseconds.back());
}

// Sends one byte per event and dispatches without pause until its handler has
// run.
std::vector<double> MeasureUnpaced(CMWindowManager& wm, hvr4test::LoopbackPeer& peer, Receiver& receiver,
                                   int events)
{
    std::vector<double> latencies;
    latencies.reserve(static_cast<size_t>(events));
    for (int i = 0; i < events; ++i)
    {
        // Cleared before the send, or the flag left by the previous event would end the wait at
        // once.
        receiver.received = false;
        Clock::time_point sentAt;
        if (!peer.SendByte(sentAt))
            Fail("the peer could not send");
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!receiver.received)
        {
            wm.DispatchQueuedMessages();
            if (Clock::now() > deadline)
                Fail("an event did not arrive");
        }
        latencies.push_back(std::chrono::duration<double, std::micro>(receiver.receivedAt - sentAt).count());
    }
    return latencies;
}

// Dispatches once per frame on a fixed schedule; each byte is sent at a random
// moment between two dispatches.
std::vector<double> MeasureInFrames(CMWindowManager& wm, hvr4test::LoopbackPeer& peer, Receiver& receiver,
                                    int events, std::chrono::microseconds frame)
{
    std::vector<double> latencies;
    latencies.reserve(static_cast<size_t>(events));
    std::mt19937 random(12345);
    // Both ends are inclusive, so a 5000 us frame gives 0 to 4999 and the send falls before the
    // next dispatch. The fixed seed repeats the same moments in every run.
    std::uniform_int_distribution<int64_t> phase(0, frame.count() - 1);
    auto nextDispatch = Clock::now() + frame;
    auto dispatch = [&]
    {
        std::this_thread::sleep_until(nextDispatch);
        wm.DispatchQueuedMessages();
        // Advances from the schedule and not from the current time, so a late wake-up does not
        // shift the later frames.
        nextDispatch += frame;
    };
    for (int i = 0; i < events; ++i)
    {
        receiver.received = false;
        // Counted from the previous slot: with the next dispatch due at 20 ms and a phase of 1200
        // us, the byte leaves at 16.2 ms and waits about 3.8 ms for its dispatch.
        const auto sendAt = nextDispatch - frame + std::chrono::microseconds(phase(random));
        while (sendAt >= nextDispatch)
            dispatch();
        std::this_thread::sleep_until(sendAt);
        Clock::time_point sentAt;
        if (!peer.SendByte(sentAt))
            Fail("the peer could not send");
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!receiver.received)
        {
            dispatch();
            if (Clock::now() > deadline)
                Fail("an event did not arrive");
        }
        latencies.push_back(std::chrono::duration<double, std::micro>(receiver.receivedAt - sentAt).count());
    }
    return latencies;
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to 10, which also keeps Report's input
    // from being empty.
    const int events = argc > 1 ? std::max(10, std::atoi(argv[1])) : 20000;
    CMWindowManager wm(nullptr);
    CMNetwork* network = wm.GetNetwork();
    network->Startup(wm);
    hvr4test::LoopbackPeer peer(hvr4test::PeerMode::OnDemand);

    Receiver receiver;
    {
        CMCountedPtr<CMSocket> socket = network->CreateSocket();
        receiver.socket = socket.Get();
        socket->Connect("127.0.0.1", peer.Port(), &Receiver::OnConnected, &receiver);
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!receiver.connected && Clock::now() < deadline)
            wm.DispatchQueuedMessages();
        // A connection can complete on this side while it still waits in the listener's backlog,
        // so the peer's accept is awaited too before any byte is sent.
        if (!receiver.connected || !peer.WaitForAccepted(1))
        {
            std::fprintf(stderr, "no connection to the loopback peer\n");
            return 1;
        }
        // The first receive is queued by hand; after that OnReceived keeps one pending across all
        // three measurements.
        socket->QueueReceive(receiver.buffer, sizeof(receiver.buffer), &Receiver::OnReceived, &receiver);

        MeasureUnpaced(wm, peer, receiver, 200); // warm-up
        Report("Socket event to dispatch, dispatch loop without pause",
               MeasureUnpaced(wm, peer, receiver, events));
        // Each event here takes about a frame, so fewer are sent: 20000 become 500, roughly 2.5 s.
        Report(
            "Socket event to dispatch, one dispatch per 5 ms frame, sent at a random moment",
            MeasureInFrames(wm, peer, receiver, std::max(10, events / 40), std::chrono::microseconds(5000)));
        socket->Close();
    }
    return 0;
}
