/*
 * Tests the socket layer against real peers on the loopback interface. Socket events,
 * registrations and lookup results arrive as records at a hook, which queues them in the window
 * manager and keeps a copy; dispatching that queue is what moves a connection on and runs most
 * handlers. The copies let a test check the order of records, or wait for one without dispatching
 * it, and so set up a race step by step. One mutex guards the records, the lookup names and the
 * gate that holds a lookup back.
 */
#include "engine/net/network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/socket.h"
#include "engine/app/window_manager.h"
#include "platform/host_resolver.h"
#include "platform/input_messages.h"
#include "tests/support/loopback_peer.h"

using hvr4test::LoopbackPeer;
using hvr4test::PeerMode;
using hvr4test::RefusingPort;

namespace
{

// An event is the low 16 bits of a socket record's packed field, and the high 16 bits carry an
// error. A refused connect arrives as 10061 << 16 | 16, which is 659357712.
constexpr uint32_t kRead = 1;
constexpr uint32_t kWrite = 2;
constexpr uint32_t kConnect = 16;
constexpr uint32_t kClose = 32;

// Nine lines: the handle, the port, five flags and two numbers. 4294967295 in the first line means
// that the socket has no handle.
const std::u16string kIdleState = u"4294967295\n0\nfalse\nfalse\nfalse\nfalse\nfalse\n0\n0\n";

// A socket with handlers that record what reaches them.
struct Client
{
    // The handlers get this as their context, so a Client has to stay where it is, neither copied
    // nor moved, while its socket may call them.
    explicit Client(CMNetwork* network) : socket(network->CreateSocket())
    {
        socket->SetErrorHandler(&Client::Error, this);
        socket->SetRemoteCloseHandler(&Client::RemoteClose, this);
    }

    void Connect(const char* host, uint16_t port) { socket->Connect(host, port, &Client::Connected, this); }
    // Keeps one receive of this size queued from now on.
    void StartReceiving(size_t size)
    {
        // The socket gets a raw pointer into buffer, so buffer must not be resized while a receive
        // is queued; call this once per connection.
        buffer.resize(size);
        receiving = true;
        socket->QueueReceive(buffer.data(), buffer.size(), &Client::Received, this);
    }
    // The bytes may be a temporary that is gone when this returns while the send is still waiting,
    // so the tests rely on QueueSend not needing them afterwards.
    void Send(const std::string& bytes)
    {
        socket->QueueSend(bytes.data(), bytes.size(), &Client::Sent, this);
    }
    void Shutdown() { socket->Shutdown(&Client::Closed, this); }

    static void Connected(void* context)
    {
        auto* self = static_cast<Client*>(context);
        ++self->connects;
        if (self->onConnect)
            self->onConnect();
    }
    static void Received(void* context, uint32_t count)
    {
        auto* self = static_cast<Client*>(context);
        // The bytes are copied out first, because the receive queued below reuses the same buffer.
        self->received.append(reinterpret_cast<const char*>(self->buffer.data()), count);
        self->counts.push_back(count);
        if (self->onReceive)
            self->onReceive();
        // onReceive may have released the socket, so the pointer is checked before the next
        // receive is queued.
        if (self->receiving && self->socket.Get() != nullptr)
            self->socket->QueueReceive(self->buffer.data(), self->buffer.size(), &Client::Received, self);
    }
    static void Sent(void* context)
    {
        auto* self = static_cast<Client*>(context);
        ++self->sends;
        if (self->onSent)
            self->onSent();
    }
    static void Error(void* context, int32_t error)
    {
        auto* self = static_cast<Client*>(context);
        self->errors.push_back(error);
        if (self->onError)
            self->onError();
    }
    static void RemoteClose(void* context)
    {
        auto* self = static_cast<Client*>(context);
        ++self->remoteCloses;
        // Notes how much had come in by the time of the close, so that a test can tell whether the
        // close was reported ahead of some data.
        self->receivedAtRemoteClose = self->received.size();
        if (self->onRemoteClose)
            self->onRemoteClose();
    }
    static void Closed(void* context) { ++static_cast<Client*>(context)->closes; }

    CMCountedPtr<CMSocket> socket;
    std::vector<uint8_t> buffer;
    bool receiving = false;
    std::string received;
    std::vector<uint32_t> counts;
    int connects = 0;
    int sends = 0;
    int closes = 0;
    int remoteCloses = 0;
    size_t receivedAtRemoteClose = 0;
    std::vector<int32_t> errors;
    std::function<void()> onConnect;
    std::function<void()> onReceive;
    std::function<void()> onSent;
    std::function<void()> onError;
    std::function<void()> onRemoteClose;
};

// Reads the handle from the first line of the state text. Digits are ASCII, so narrowing the
// UTF-16 characters loses nothing. A socket without a handle gives 4294967295.
uint32_t HandleOf(const CMSocket& socket)
{
    const std::u16string state = socket.DescribeState();
    return static_cast<uint32_t>(std::stoul(std::string(state.begin(), state.begin() + state.find(u'\n'))));
}

std::string Pattern(size_t length)
{
    std::string bytes(length, '\0');
    // i * 7 alone repeats every 256 bytes; adding i / 65536 shifts each 64 KiB block by one, so
    // lost or swapped blocks show up. Byte 0 is 0, and byte 65536 is 458752 + 1, which is 1 modulo
    // 256.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 65536) % 256);
    return bytes;
}

class NetworkTest : public ::testing::Test
{
protected:
    NetworkTest()
    {
        // Only "localhost" reaches the system's lookup; every other name is
        // answered here, so that no test ever leaves this machine.
        network->SetHostLookup(
            [this](const std::string& name, uint32_t& address) -> int32_t
            {
                // The mutex is held only for the shared data: the system lookup runs after the
                // unlock, and the wait at the gate lets go of it, so the hook and the test can go
                // on meanwhile.
                std::unique_lock<std::mutex> lock(mutex);
                lookups.push_back(name);
                changed.notify_all();
                if (name == "localhost")
                {
                    lock.unlock();
                    return platform::LookUpHostAddress(name, address);
                }
                if (name == "held.test")
                {
                    changed.wait(lock, [this] { return gateOpen; });
                    address = 0x0100007Fu; // 127.0.0.1
                    return 0;
                }
                if (name == "again.test")
                    return platform::kLookupTryAgain;
                return platform::kLookupHostNotFound;
            });
        network->Startup(
            [this](const CMInputRecord& record)
            {
                // Queued first: a record counted here is always in the queue.
                wm.QueueMessage(record);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    // Records are only added, never taken out, so an index or a count taken
                    // earlier stays valid.
                    records.push_back(record);
                }
                changed.notify_all();
            });
    }

    // Runs before the members are destroyed: a lookup still waiting at the gate is let go even
    // when a failed assertion ended the test early.
    ~NetworkTest() override { OpenGate(); }

    void OpenGate()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            gateOpen = true;
        }
        changed.notify_all();
    }

    size_t RecordCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return records.size();
    }

    std::vector<CMInputRecord> Records()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return records;
    }

    // Counts over the whole test, records already dispatched included, whichever socket they
    // belong to.
    int CountRecords(uint32_t message)
    {
        const std::vector<CMInputRecord> all = Records();
        return static_cast<int>(std::count_if(
            all.begin(), all.end(), [message](const CMInputRecord& r) { return r.message == message; }));
    }

    // The socket events of one handle, in queue order.
    std::vector<uint32_t> EventsOf(uint32_t handle)
    {
        // The system reuses handles, so the list can mix the events of several sockets that had
        // the same one in turn.
        std::vector<uint32_t> events;
        for (const CMInputRecord& record : Records())
        {
            if (record.message == kInputSocketEvent && record.param == handle)
                events.push_back(record.packed & 0xFFFFu);
        }
        return events;
    }

    // Dispatches the queue until the condition holds, waiting for new records
    // in between; false after the limit.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            // Read before the dispatch, so that a record arriving during it ends the wait at once.
            // The network is not ticked here, and the wait ends only for a new record or the
            // limit, so a condition that changes without a record may be noticed late.
            const size_t seen = RecordCount();
            wm.DispatchQueuedMessages();
            if (done())
                return true;
            std::unique_lock<std::mutex> lock(mutex);
            if (!changed.wait_until(lock, deadline, [&] { return records.size() != seen; }))
                return false;
        }
    }

    // Waits, without dispatching, until a record like this has been queued.
    bool WaitForRecord(const std::function<bool(const CMInputRecord&)>& match)
    {
        // Looks through the whole history, so a record that came before the call counts as well.
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20),
                                [&] { return std::any_of(records.begin(), records.end(), match); });
    }

    // The name is listed when the lookup starts, not when it ends, so for held.test this returns
    // while the lookup is still stuck at the gate.
    bool WaitForLookup(const std::string& name)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20),
                                [&]
                                { return std::find(lookups.begin(), lookups.end(), name) != lookups.end(); });
    }

    // One frame's share of the network: the queue, then the tick.
    void Frame(uint32_t elapsed = 16)
    {
        wm.DispatchQueuedMessages();
        network->Tick(elapsed);
    }

    // Lookups run one after another: once a later lookup has connected its
    // socket, any notice of an earlier one has been queued already.
    void ConnectThroughALaterLookup(uint16_t port)
    {
        // The barrier itself adds one kInputHostResolved record and one connection to the peer,
        // which the callers' counts have to include. A failed assertion here returns from this
        // helper only, not from the test.
        Client barrier(network);
        barrier.Connect("localhost", port);
        ASSERT_TRUE(PumpUntil([&] { return barrier.connects == 1; }));
    }

    CMWindowManager wm{nullptr};
    CMNetwork* network = wm.GetNetwork();
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<CMInputRecord> records;
    std::vector<std::string> lookups;
    bool gateOpen = false;
};

} // namespace

TEST_F(NetworkTest, DottedAddressConnectsAndEchoes)
{
    LoopbackPeer peer(PeerMode::Echo);
    Client client(network);
    client.Connect("127.0.0.1", peer.Port());
    // Nothing has been dispatched yet, so the socket must not count as connected, even if the
    // system has already made the connection.
    EXPECT_TRUE(client.socket->IsConnecting());
    EXPECT_FALSE(client.socket->IsConnected());
    ASSERT_TRUE(PumpUntil([&] { return client.connects == 1; }));
    EXPECT_TRUE(client.socket->IsConnected());
    EXPECT_FALSE(client.socket->IsConnecting());

    client.StartReceiving(4096);
    client.Send("0123456789");
    ASSERT_TRUE(PumpUntil([&] { return client.received.size() == 10; }));
    EXPECT_EQ(client.received, "0123456789");
    EXPECT_EQ(client.counts, (std::vector<uint32_t>{10}));
    EXPECT_EQ(client.sends, 1);
    EXPECT_TRUE(client.errors.empty());
    // A dotted address is used as it is: no lookup is asked for and no result is queued.
    EXPECT_EQ(CountRecords(kInputHostResolved), 0);
    EXPECT_TRUE(lookups.empty());
}

TEST_F(NetworkTest, HostNameIsLookedUpFirst)
{
    LoopbackPeer peer(PeerMode::Echo);
    Client client(network);
    client.Connect("localhost", peer.Port());
    // Neither connecting nor connected while the name is looked up.
    EXPECT_FALSE(client.socket->IsConnecting());
    EXPECT_FALSE(client.socket->IsConnected());
    // The 11 characters are the ten digits of 4294967295 and the line end: the socket has no
    // handle until the lookup is over.
    EXPECT_EQ(client.socket->DescribeState().substr(0, 11), u"4294967295\n");
    ASSERT_TRUE(PumpUntil([&] { return client.connects == 1; }));
    EXPECT_EQ(CountRecords(kInputHostResolved), 1);

    client.StartReceiving(16);
    client.Send("ping");
    ASSERT_TRUE(PumpUntil([&] { return client.received == "ping"; }));
    EXPECT_TRUE(client.errors.empty());
}

TEST_F(NetworkTest, FailuresReachTheErrorHandlerAndLeaveTheSocketIdle)
{
    RefusingPort refusing;
    struct Case
    {
        const char* host;
        uint16_t port;
        int32_t error;
    };
    const Case cases[] = {
        {"127.0.0.1", refusing.Port(), 10061},
        {"unknown.test", 80, 11001},
        {"again.test", 80, 11002},
    };
    for (const Case& c : cases)
    {
        Client client(network);
        // No send is made in this test, so sends serves as the counter of ticks.
        client.socket->SetTickHandler([](void* context, uint32_t) { ++static_cast<Client*>(context)->sends; },
                                      &client);
        client.Connect(c.host, c.port);
        ASSERT_TRUE(PumpUntil([&] { return !client.errors.empty(); })) << c.host;
        EXPECT_EQ(client.errors, (std::vector<int32_t>{c.error})) << c.host;
        EXPECT_EQ(client.connects, 0);
        EXPECT_EQ(client.closes, 0);
        EXPECT_EQ(client.socket->DescribeState(), kIdleState);
        // An idle socket has no handle and so no tick.
        network->Tick(16);
        EXPECT_EQ(client.sends, 0);
    }
}

TEST_F(NetworkTest, PeerResetReachesTheErrorHandler)
{
    LoopbackPeer peer(PeerMode::Reset);
    Client client(network);
    client.onConnect = [&] { client.StartReceiving(4096); };
    client.Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(PumpUntil([&] { return !client.errors.empty(); }));
    EXPECT_EQ(client.errors, (std::vector<int32_t>{10054}));
    EXPECT_FALSE(client.socket->IsConnected());
    EXPECT_EQ(client.socket->DescribeState(), kIdleState);
}

TEST_F(NetworkTest, LargeTransfersGoBothWaysIntact)
{
    LoopbackPeer peer(PeerMode::Echo);
    Client client(network);
    client.Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(PumpUntil([&] { return client.connects == 1; }));
    client.StartReceiving(65536);
    // Three blocks of 2 MiB: each completes with one handler call once its
    // last byte has gone, though the system takes it in many parts.
    const std::string bytes = Pattern(6u << 20);
    const size_t block = 2u << 20;
    // Each substr is a temporary, and all three sends are queued before anything more is
    // dispatched.
    for (size_t offset = 0; offset < bytes.size(); offset += block)
        client.Send(bytes.substr(offset, block));
    ASSERT_TRUE(PumpUntil([&] { return client.received.size() >= bytes.size(); }));
    EXPECT_EQ(client.sends, 3);
    EXPECT_TRUE(client.received == bytes);
    EXPECT_TRUE(client.errors.empty());
    EXPECT_EQ(peer.BytesReceived(), bytes.size());
}

TEST_F(NetworkTest, GracefulShutdownClosesOnceThePeerHasClosed)
{
    LoopbackPeer peer(PeerMode::Echo);
    Client client(network);
    client.Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(PumpUntil([&] { return client.connects == 1; }));
    client.StartReceiving(64);
    client.Send("bye");
    ASSERT_TRUE(PumpUntil([&] { return client.received == "bye"; }));

    client.Shutdown();
    // Open until the peer's close arrives.
    EXPECT_TRUE(client.socket->IsConnected());
    EXPECT_EQ(client.closes, 0);
    ASSERT_TRUE(PumpUntil([&] { return client.closes == 1; }));
    EXPECT_FALSE(client.socket->IsConnected());
    // A close that answers the socket's own shutdown goes to the shutdown handler, not to the
    // remote-close handler.
    EXPECT_EQ(client.remoteCloses, 0);
    EXPECT_TRUE(client.errors.empty());
    ASSERT_TRUE(peer.WaitForFinished(1));
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(client.closes, 1);
}

TEST_F(NetworkTest, ShutdownWithoutAConnectionRunsItsHandlerAtOnce)
{
    Client idle(network);
    idle.Shutdown();
    EXPECT_EQ(idle.closes, 1);

    // A pending lookup goes with it.
    Client resolving(network);
    resolving.Connect("unknown.test", 80);
    resolving.Shutdown();
    EXPECT_EQ(resolving.closes, 1);
    LoopbackPeer peer(PeerMode::Echo);
    // The lookup of unknown.test is over by the time the barrier connects, so a failure notice for
    // the closed socket would have been queued by now.
    ConnectThroughALaterLookup(peer.Port());
    EXPECT_TRUE(resolving.errors.empty());
    EXPECT_EQ(resolving.closes, 1);
}

TEST_F(NetworkTest, PeerClosingAfterItsReplyIsAnsweredByShutdown)
{
    // The empty reply checks that a close without data is still reported; the 3 MiB one takes at
    // least 384 receives of 8192 bytes, and the close must not overtake them.
    for (const size_t length : {size_t(0), size_t(3u << 20)})
    {
        const std::string reply = Pattern(length);
        LoopbackPeer peer(PeerMode::Reply, reply);
        Client client(network);
        // As the web client does: receive until the peer closes, then shut down.
        client.onConnect = [&] { client.StartReceiving(8192); };
        // The peer has already closed, so this shutdown has no further close to wait for.
        client.onRemoteClose = [&] { client.Shutdown(); };
        client.Connect("127.0.0.1", peer.Port());
        ASSERT_TRUE(PumpUntil([&] { return client.closes == 1; })) << length;
        EXPECT_EQ(client.remoteCloses, 1);
        // Every byte arrived before the close was reported.
        EXPECT_EQ(client.receivedAtRemoteClose, length);
        EXPECT_TRUE(client.received == reply);
        EXPECT_TRUE(client.errors.empty());
        EXPECT_EQ(client.socket->DescribeState(), kIdleState);
    }
}

TEST_F(NetworkTest, SilentPeerNeverHoldsTheFrameLoop)
{
    LoopbackPeer peer(PeerMode::Silent);
    Client client(network);
    client.Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(PumpUntil([&] { return client.connects == 1; }));
    int ticks = 0;
    uint32_t elapsed = 0;
    // The handler gets a single context pointer and captures nothing, so both counters travel in a
    // pair.
    std::pair<int*, uint32_t*> counters{&ticks, &elapsed};
    client.socket->SetTickHandler(
        [](void* context, uint32_t milliseconds)
        {
            auto* c = static_cast<std::pair<int*, uint32_t*>*>(context);
            ++*c->first;
            *c->second += milliseconds;
        },
        &counters);
    client.StartReceiving(4096);
    // More than the peer takes in before it reads: the send waits.
    client.Send(Pattern(32u << 20));
    // The waiting send and receive must not cost a tick: 50 frames of 16 ms add up to 800.
    for (int i = 0; i < 50; ++i)
        Frame(16);
    EXPECT_EQ(ticks, 50);
    EXPECT_EQ(elapsed, 800u);
    EXPECT_TRUE(client.received.empty());
    EXPECT_EQ(client.sends, 0);

    peer.Release();
    ASSERT_TRUE(PumpUntil([&] { return client.sends == 1; }));
    EXPECT_TRUE(client.errors.empty());
    // A finished send means that the system has the bytes, not that the peer has read them: after
    // Close the peer must still get all 33554432.
    client.socket->Close();
    ASSERT_TRUE(peer.WaitForFinished(1));
    EXPECT_EQ(peer.BytesReceived(), 32u << 20);
}

TEST_F(NetworkTest, FloodingPeerIsReadABoundedAmountPerFrame)
{
    LoopbackPeer peer(PeerMode::Flood);
    Client client(network);
    client.Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(PumpUntil([&] { return client.connects == 1; }));
    const uint32_t handle = HandleOf(*client.socket);
    client.StartReceiving(65536);

    const size_t target = 24u << 20;
    size_t mostPerFrame = 0;
    size_t mostReadsWaiting = 0;
    // Index of the first record this loop has not yet dispatched; the records from here on are
    // taken as waiting in the queue.
    size_t dispatched = RecordCount();
    int frames = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // PumpUntil would not do here, since the figures have to be taken around each single dispatch.
    while (client.received.size() < target && std::chrono::steady_clock::now() < deadline)
    {
        const std::vector<CMInputRecord> all = Records();
        const size_t seen = all.size();
        const size_t readsWaiting = static_cast<size_t>(std::count_if(
            all.begin() + static_cast<std::ptrdiff_t>(dispatched), all.end(),
            [&](const CMInputRecord& r)
            { return r.message == kInputSocketEvent && r.param == handle && r.packed == kRead; }));
        mostReadsWaiting = std::max(mostReadsWaiting, readsWaiting);
        dispatched = seen;
        const size_t before = client.received.size();
        wm.DispatchQueuedMessages();
        ++frames;
        mostPerFrame = std::max(mostPerFrame, client.received.size() - before);
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_until(lock, deadline, [&] { return records.size() != seen; });
    }
    ASSERT_GE(client.received.size(), target);
    // One frame takes at most about a mebibyte, and the queue never fills
    // with read events: at most one waits at any time.
    EXPECT_LE(mostPerFrame, (1u << 20) + 65536u);
    // The bound above is 1048576 + 65536 = 1114112 bytes, one receive beyond the mebibyte. At that
    // rate 25165824 bytes need 23 frames, so 20 leaves a little room.
    EXPECT_GE(frames, 20);
    EXPECT_EQ(mostReadsWaiting, 1u);
    // The peer's stream is the byte position modulo 251. Samples 4099 bytes apart step by 83, and
    // as 251 is prime they run through every remainder; the byte at 4099 has to be 83.
    for (size_t i = 0; i < client.received.size(); i += 4099)
        ASSERT_EQ(static_cast<uint8_t>(client.received[i]), i % 251) << i;
    EXPECT_EQ(EventsOf(handle).front(), kConnect);
    client.socket->Close();
    ASSERT_TRUE(peer.WaitForFinished(1));
}

TEST_F(NetworkTest, RecordsOfAConnectionComeInOrder)
{
    LoopbackPeer peer(PeerMode::Reply, "hello");
    Client client(network);
    uint32_t handle = 0;
    uint32_t sequence = 0;
    client.onConnect = [&]
    {
        // Handle and sequence number are taken while the socket is open, as the handle is gone
        // once it has closed.
        handle = HandleOf(*client.socket);
        sequence = client.socket->GetSequenceNumber();
        client.StartReceiving(4096);
    };
    client.onRemoteClose = [&] { client.Shutdown(); };
    client.Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(PumpUntil([&] { return client.closes == 1; }));
    EXPECT_EQ(client.received, "hello");

    // The registration comes first, then connect, write, the reads (none when
    // the receive queued at the connect took everything) and last the close,
    // each of connect and close once.
    std::vector<CMInputRecord> own;
    for (const CMInputRecord& record : Records())
    {
        if ((record.message == kInputSocketEvent || record.message == kInputSocketCreated) &&
            record.param == handle)
            own.push_back(record);
    }
    ASSERT_GE(own.size(), 4u);
    EXPECT_EQ(own[0].message, kInputSocketCreated);
    EXPECT_EQ(own[0].packed, sequence);
    const std::vector<uint32_t> events = EventsOf(handle);
    ASSERT_EQ(events.size(), own.size() - 1);
    EXPECT_EQ(events[0], kConnect);
    EXPECT_EQ(events[1], kWrite);
    EXPECT_EQ(events.back(), kClose);
    for (size_t i = 2; i + 1 < events.size(); ++i)
        EXPECT_EQ(events[i], kRead) << i;
    // For the events the high half is zero because none carries an error; for the registration it
    // means a sequence number below 65536.
    for (const CMInputRecord& record : own)
        EXPECT_EQ(record.packed >> 16, 0u);
}

TEST_F(NetworkTest, EventsOfAnEarlierSocketWithTheSameHandleNeverReachANewOne)
{
    RefusingPort refusing;
    LoopbackPeer closing(PeerMode::Reply, "");
    LoopbackPeer echo(PeerMode::Echo);
    struct Case
    {
        uint16_t port;
        uint32_t event; // the earlier socket's event left in the queue
        uint32_t error;
    };
    // The records waited for are 10061 << 16 | 16 for the refused connect and plain 32 for the
    // peer's close.
    const Case cases[] = {{refusing.Port(), kConnect, 10061}, {closing.Port(), kClose, 0}};
    // Echo connections of the cases done so far; each must have finished before the next case, or
    // its handles might still be taken.
    int echoed = 0;
    for (const Case& c : cases)
    {
        // The system hands out the lowest free handle: once the connections
        // of the earlier case have ended, the new socket gets the old one's.
        ASSERT_TRUE(echo.WaitForFinished(echoed));
        Client first(network);
        first.Connect("127.0.0.1", c.port);
        const uint32_t handle = HandleOf(*first.socket);
        // Nothing is dispatched: every record of the first socket, its
        // registration included, is still queued when the second one comes.
        ASSERT_TRUE(WaitForRecord(
            [&](const CMInputRecord& r) {
                return r.message == kInputSocketEvent && r.param == handle &&
                       r.packed == (c.error << 16 | c.event);
            }));
        // Closing frees the handle while the records stay queued, which is what lets the second
        // socket meet them.
        first.socket->Close();

        Client second(network);
        second.Connect("127.0.0.1", echo.Port());
        ASSERT_EQ(HandleOf(*second.socket), handle) << "the system gave the new socket another handle";
        // This dispatch goes through the old socket's records before the new one's. If the second
        // socket took the old event for its own, it would fail with 10061 or see a remote close.
        ASSERT_TRUE(PumpUntil([&] { return second.connects == 1; }));
        second.StartReceiving(64);
        second.Send("still here");
        ASSERT_TRUE(PumpUntil([&] { return second.received == "still here"; }));
        EXPECT_TRUE(first.errors.empty());
        EXPECT_EQ(first.remoteCloses, 0);
        EXPECT_TRUE(second.errors.empty());
        EXPECT_EQ(second.remoteCloses, 0);
        EXPECT_TRUE(second.socket->IsConnected());
        ++echoed;
    }
}

TEST_F(NetworkTest, ConnectWhileALookupIsPendingDropsTheLookup)
{
    LoopbackPeer held(PeerMode::Echo);
    LoopbackPeer peer(PeerMode::Echo);
    Client client(network);
    client.Connect("held.test", held.Port());
    // Makes sure the lookup is running and held at the gate, not merely waiting its turn, when the
    // second Connect drops it.
    ASSERT_TRUE(WaitForLookup("held.test"));
    // A dotted address needs no lookup; a name would have to wait behind the held one.
    client.Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(PumpUntil([&] { return client.connects == 1; }));
    const uint32_t handle = HandleOf(*client.socket);

    // The earlier lookup ends now; its result must not reach the socket.
    OpenGate();
    ConnectThroughALaterLookup(peer.Port());
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(CountRecords(kInputHostResolved), 1); // only the later lookup's
    EXPECT_EQ(client.connects, 1);
    EXPECT_EQ(held.Accepted(), 0);
    // The same handle shows that the late result did not make the socket connect anew.
    EXPECT_EQ(HandleOf(*client.socket), handle);
    EXPECT_TRUE(client.socket->IsConnected());
    EXPECT_TRUE(client.errors.empty());
}

TEST_F(NetworkTest, SocketGoneWhileItsRecordsWaitIsForgotten)
{
    LoopbackPeer peer(PeerMode::Reply, "data");
    {
        // A read event waits in the queue when the socket goes.
        Client client(network);
        client.Connect("127.0.0.1", peer.Port());
        ASSERT_TRUE(PumpUntil([&] { return client.connects == 1; }));
        const uint32_t handle = HandleOf(*client.socket);
        ASSERT_TRUE(WaitForRecord(
            [&](const CMInputRecord& r)
            { return r.message == kInputSocketEvent && r.param == handle && r.packed == kRead; }));
        // The socket goes with its read event still queued, so the dispatch in Frame meets a
        // record whose handle no longer belongs to it.
        client.socket.Release();
        Frame();
    }
    {
        // A lookup is still running when the socket goes.
        Client client(network);
        client.Connect("held.test", peer.Port());
        ASSERT_TRUE(WaitForLookup("held.test"));
        client.socket.Release();
        OpenGate();
        ConnectThroughALaterLookup(peer.Port());
        EXPECT_EQ(CountRecords(kInputHostResolved), 1);
        // These are the first client's connection and the barrier's; the released socket is not
        // expected to add one.
        EXPECT_TRUE(peer.WaitForAccepted(2));
    }
}

TEST_F(NetworkTest, HandlersMayLetGoOfTheirSocket)
{
    RefusingPort refusing;
    LoopbackPeer echo(PeerMode::Echo);
    LoopbackPeer replying(PeerMode::Reply, "abc");
    LoopbackPeer closing(PeerMode::Reply, "");
    enum Where
    {
        InConnect,
        InSend,
        InReceive,
        InRemoteClose,
        InError
    };
    for (const Where where : {InConnect, InSend, InReceive, InRemoteClose, InError})
    {
        Client client(network);
        bool reached = false;
        // Releases the socket from inside its own handler, so the network has to get back out of
        // that call without relying on the client's reference. In the receive case
        // Client::Received also depends on its null check.
        auto letGo = [&]
        {
            reached = true;
            client.socket.Release();
        };
        uint16_t port = echo.Port();
        switch (where)
        {
        case InConnect:
            client.onConnect = letGo;
            break;
        case InSend:
            client.onConnect = [&] { client.Send("x"); };
            client.onSent = letGo;
            break;
        case InReceive:
            port = replying.Port();
            client.onConnect = [&] { client.StartReceiving(64); };
            client.onReceive = letGo;
            break;
        case InRemoteClose:
            port = closing.Port();
            client.onConnect = [&] { client.StartReceiving(64); };
            client.onRemoteClose = letGo;
            break;
        case InError:
            port = refusing.Port();
            client.onError = letGo;
            break;
        }
        client.Connect("127.0.0.1", port);
        ASSERT_TRUE(PumpUntil([&] { return reached; })) << where;
        // Records of the released socket may still be queued; these frames dispatch them with no
        // owner left.
        for (int i = 0; i < 3; ++i)
            Frame();
    }
}

TEST_F(NetworkTest, LettingGoOfASocketClosesItWithoutAnyHandler)
{
    LoopbackPeer peer(PeerMode::Silent);
    Client client(network);
    client.Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(PumpUntil([&] { return client.connects == 1; }));
    // A close handler is set and the peer has not closed: its owner goes
    // away, and nothing may call back into it.
    client.Shutdown();
    // Release drops the pending shutdown handler, unlike Close, which runs it.
    client.socket.Release();
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(client.closes, 0);
    EXPECT_TRUE(client.errors.empty());
    // The connection itself has ended.
    peer.Release();
    ASSERT_TRUE(peer.WaitForFinished(1));
}

TEST_F(NetworkTest, TickReachesEverySocketWithAHandleEvenWhenOneClosesItself)
{
    LoopbackPeer peer(PeerMode::Echo);
    Client closer(network);
    Client other(network);
    Client idle(network);
    closer.Connect("127.0.0.1", peer.Port());
    other.Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(PumpUntil([&] { return closer.connects == 1 && other.connects == 1; }));

    std::vector<std::pair<Client*, uint32_t>> ticks;
    struct Context
    {
        Client* client;
        std::vector<std::pair<Client*, uint32_t>>* ticks;
        bool closeSelf;
    };
    Context closerContext{&closer, &ticks, true};
    Context otherContext{&other, &ticks, false};
    Context idleContext{&idle, &ticks, false};
    auto record = [](void* context, uint32_t elapsed)
    {
        auto* c = static_cast<Context*>(context);
        c->ticks->push_back({c->client, elapsed});
        // This closes a socket while the network is still going through its sockets for the tick;
        // the other one must not be skipped because of it.
        if (c->closeSelf)
            c->client->socket->Close();
    };
    closer.socket->SetTickHandler(record, &closerContext);
    other.socket->SetTickHandler(record, &otherContext);
    idle.socket->SetTickHandler(record, &idleContext);

    network->Tick(7);
    EXPECT_FALSE(closer.socket->IsConnected());
    ASSERT_EQ(ticks.size(), 2u);
    // The order in which sockets are ticked is not fixed, so both orders pass.
    EXPECT_TRUE((ticks[0].first == &closer && ticks[1].first == &other) ||
                (ticks[0].first == &other && ticks[1].first == &closer));
    EXPECT_EQ(ticks[0].second, 7u);
    EXPECT_EQ(ticks[1].second, 7u);

    ticks.clear();
    network->Tick(9);
    // Only other is left: closer has lost its handle, and idle never had one.
    EXPECT_EQ(ticks, (std::vector<std::pair<Client*, uint32_t>>{{&other, 9}}));
}

TEST_F(NetworkTest, QueuesAreIgnoredUnlessConnectedAndTheStateIsDescribed)
{
    Client idle(network);
    // Neither call leaves anything queued: the state still ends in two zeros, and the send handler
    // does not run.
    idle.Send("dropped");
    idle.StartReceiving(16);
    EXPECT_EQ(idle.socket->DescribeState(), kIdleState);
    EXPECT_EQ(idle.sends, 0);

    LoopbackPeer peer(PeerMode::Silent);
    Client client(network);
    client.Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(PumpUntil([&] { return client.connects == 1; }));
    client.StartReceiving(16);
    const std::string head =
        std::to_string(HandleOf(*client.socket)) + "\n" + std::to_string(peer.Port()) + "\n";
    const std::u16string prefix(head.begin(), head.end());
    // After the handle and the port come the flags; the 1 matches the one receive queued above.
    EXPECT_EQ(client.socket->DescribeState(), prefix + u"false\ntrue\nfalse\ntrue\nfalse\n1\n0\n");
    client.Shutdown();
    // Shutdown changes the third flag alone, as the silent peer has not closed yet.
    EXPECT_EQ(client.socket->DescribeState(), prefix + u"false\ntrue\ntrue\ntrue\nfalse\n1\n0\n");
    // Close does not wait for the peer: the shutdown handler runs within the call and the socket
    // is idle right after it.
    client.socket->Close();
    EXPECT_EQ(client.closes, 1);
    EXPECT_EQ(client.socket->DescribeState(), kIdleState);
}

TEST(NetworkStartup, RecordsGoIntoTheWindowManagersQueue)
{
    CMWindowManager wm(nullptr);
    CMNetwork* network = wm.GetNetwork();
    network->Startup(wm);
    EXPECT_TRUE(network->IsStarted());
    LoopbackPeer peer(PeerMode::Echo);
    {
        // The client lives in an inner block, so that its socket goes before the peer and the
        // window manager do.
        Client client(network);
        client.Connect("127.0.0.1", peer.Port());
        // Without a hook on the queue, a bounded wait for the connection.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (client.connects == 0 && std::chrono::steady_clock::now() < deadline)
        {
            wm.DispatchQueuedMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(client.connects, 1);
        // The registration record is queued ahead of the connect event, so a connected socket has
        // been registered.
        EXPECT_TRUE(client.socket->IsRegistered());
    }
}

TEST(NetworkStartup, SocketsOfANetworkNotStartedFailAsNotInitialised)
{
    CMNetwork network;
    Client client(&network);
    // The error handler runs within Connect: nothing is dispatched or ticked here. The name below
    // fails with the same error as the dotted address, not with one of a lookup.
    client.Connect("127.0.0.1", 80);
    EXPECT_EQ(client.errors, (std::vector<int32_t>{10093}));
    client.errors.clear();
    client.Connect("localhost", 80);
    EXPECT_EQ(client.errors, (std::vector<int32_t>{10093}));
    EXPECT_EQ(client.socket->DescribeState(), kIdleState);
}
