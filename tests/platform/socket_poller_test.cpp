/*
 * Runs a socket poller against real loopback connections and checks which events it reports, in
 * which order and with which error numbers. The fixture's callback stores the events under a mutex
 * and wakes the test, which waits for a number of them and then compares a copy of the list. Read
 * events follow a handshake: after one has been reported, the test confirms its delivery,
 * receives, and asks for reads to resume before the next may come. The peers differ in how they
 * behave, from replying and flooding to staying silent or resetting, so that each test brings
 * about one course of events. Tests without the fixture cover the error numbers, the address
 * parser and a poller that was not started.
 */
#include "platform/socket_poller.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/loopback_peer.h"

using namespace platform;
using hvr4test::LoopbackPeer;
using hvr4test::PeerMode;
using hvr4test::RefusingPort;

namespace
{

struct Event
{
    SocketHandle socket;
    uint32_t event;
    int32_t error;
    bool operator==(const Event& other) const
    {
        return socket == other.socket && event == other.event && error == other.error;
    }
};

// Stands in the same namespace as Event so that gtest finds it by argument lookup. Without it a
// failed comparison would show raw bytes instead of the three numbers.
std::ostream& operator<<(std::ostream& out, const Event& event)
{
    return out << "{" << event.socket << ", " << event.event << ", " << event.error << "}";
}

// In network byte order, as Connect and GetLocalAddress are used with it here.
uint32_t Loopback()
{
    return htonl(INADDR_LOOPBACK);
}

class SocketPollerTest : public ::testing::Test
{
protected:
    SocketPollerTest()
    {
        EXPECT_EQ(poller.Start(
                      [this](SocketHandle socket, uint32_t event, int32_t error)
                      {
                          {
                              // The lock ends before the notify, so the woken test thread does not
                              // run straight into a mutex that is still held. The byte count is
                              // noted at the moment a close arrives, because later it could no
                              // longer show whether the close came too early.
                              std::lock_guard<std::mutex> lock(mutex);
                              events.push_back({socket, event, error});
                              if (event == kSocketClose)
                                  receivedAtClose = received.load();
                          }
                          changed.notify_all();
                      }),
                  0);
    }

    // Waits until this many events have come; false after ten seconds.
    bool WaitForEvents(size_t count)
    {
        // The condition is checked under the lock before waiting, so events that came earlier are
        // not missed. It asks for at least this many; a test that allows no more has to compare
        // the size itself.
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return events.size() >= count; });
    }

    // Gives a copy, so the caller can index it without the lock while new events are still being
    // added.
    std::vector<Event> Events()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }

    // Opens a socket and connects it to a loopback port.
    SocketHandle ConnectTo(uint16_t port)
    {
        // Starts at -1 so that the check for 0 below proves that Open stored a result.
        int32_t error = -1;
        const SocketHandle socket = poller.Open(error);
        EXPECT_NE(socket, kNoSocket);
        EXPECT_EQ(error, 0);
        const int32_t result = poller.Connect(socket, Loopback(), port);
        // Either the connection is made at once or it is still under way. Both are fine here,
        // because the outcome is reported as a connect event.
        EXPECT_TRUE(result == 0 || result == kSocketErrorWouldBlock) << result;
        return socket;
    }

    // Receives until nothing is there; the bytes, -1 when the peer closed.
    int64_t ReceiveAll(SocketHandle socket)
    {
        std::vector<uint8_t> buffer(65536);
        int64_t total = 0;
        for (;;)
        {
            int32_t error = 0;
            const int64_t got = poller.Receive(socket, buffer.data(), buffer.size(), error);
            // An end found after some bytes still returns those bytes; -1 comes back only when the
            // end was the first thing met.
            if (got == 0)
                return total == 0 ? -1 : total;
            if (got < 0)
            {
                EXPECT_EQ(error, kSocketErrorWouldBlock);
                return total;
            }
            total += got;
            // Counted piece by piece and not at the end, so the callback sees an up-to-date number
            // if the close arrives during this loop.
            received += got;
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Event> events;
    // Atomic, because the test adds to it without the mutex while the callback reads it.
    std::atomic<int64_t> received{0};
    // Stays at -1 until a close event has come, which cannot be mistaken for a close after 0
    // bytes.
    int64_t receivedAtClose = -1;
    // Declared last and so destroyed first, while the mutex, the condition and the list that its
    // callback uses still exist.
    SocketPoller poller;
};

} // namespace

TEST(SocketErrors, SystemErrorsBecomeTheGamesNumbers)
{
    // The numbers on the right are those of Winsock. The mapping is not one to one: a reset and a
    // broken pipe both become 10054, and an error without a counterpart, here EIO, ends up as
    // 10050.
    const std::pair<int, int32_t> cases[] = {
        {0, 0},
        {ECONNREFUSED, 10061},
        {ECONNRESET, 10054},
        {EPIPE, 10054},
        {ETIMEDOUT, 10060},
        {ECONNABORTED, 10053},
        {ENETUNREACH, 10051},
        {EHOSTUNREACH, 10065},
        {EAGAIN, 10035},
        {EINPROGRESS, 10036},
        {ENOTCONN, 10057},
        {EMFILE, 10024},
        {EADDRNOTAVAIL, 10049},
        {ENOBUFS, 10055},
        {EIO, 10050}, // no closer match
    };
    for (const auto& [system, game] : cases)
        EXPECT_EQ(SocketErrorFromSystem(system), game) << system;
}

TEST(SocketErrors, DottedAddressesAreReadAndNamesAreNot)
{
    uint32_t address = 0;
    EXPECT_TRUE(ParseDottedAddress("127.0.0.1", address));
    EXPECT_EQ(address, htonl(0x7F000001u));
    EXPECT_TRUE(ParseDottedAddress("255.255.255.255", address));
    // All bits set is a real address here, though inet_addr uses the same value to signal failure.
    // That is why success is returned apart from the address.
    EXPECT_EQ(address, 0xFFFFFFFFu);
    // The short form is accepted: the last part fills all remaining bytes, so 127.1 is 127.0.0.1.
    EXPECT_TRUE(ParseDottedAddress("127.1", address));
    EXPECT_EQ(address, htonl(0x7F000001u));
    for (const char* name : {"localhost", "", "1.2.3.4.5", "256.0.0.1", "host.example"})
        EXPECT_FALSE(ParseDottedAddress(name, address)) << name;
    EXPECT_FALSE(ParseDottedAddress(nullptr, address));
}

// Uses a poller of its own, because the one in the fixture has already been started.
TEST(SocketErrors, OperationsBeforeStartFailAsNotInitialised)
{
    SocketPoller poller;
    int32_t error = 0;
    EXPECT_EQ(poller.Open(error), kNoSocket);
    EXPECT_EQ(error, kSocketErrorNotInitialised);
}

TEST_F(SocketPollerTest, ReadIsReportedAgainOnlyAfterAReceiveAndCloseOnlyAfterTheLastByte)
{
    // 300 000 bytes, then the peer ends its side.
    LoopbackPeer peer(PeerMode::Reply, std::string(300000, 'x'));
    const SocketHandle socket = ConnectTo(peer.Port());
    // Connect once, then write once.
    ASSERT_TRUE(WaitForEvents(3));
    EXPECT_EQ(Events()[0], (Event{socket, kSocketConnect, 0}));
    EXPECT_EQ(Events()[1], (Event{socket, kSocketWrite, 0}));
    EXPECT_EQ(Events()[2], (Event{socket, kSocketRead, 0}));

    // Each read event is answered by receives and one resume; the close comes
    // only when everything before it has been received.
    bool closed = false;
    // Index of the next event to look at; the three checked above are 0 to 2.
    size_t seen = 3;
    while (!closed)
    {
        // One round of the handshake: confirm the read event, empty the socket, then ask for more.
        // The round must bring one further event, either another read or the close, so the loop
        // ends without knowing how many pieces the 300000 bytes arrive in.
        poller.ReadEventDelivered(socket);
        const int64_t got = ReceiveAll(socket);
        poller.ResumeReadEvents(socket);
        ASSERT_TRUE(WaitForEvents(seen + 1));
        const Event next = Events()[seen++];
        ASSERT_EQ(next.socket, socket);
        if (next.event == kSocketClose)
        {
            EXPECT_EQ(next.error, 0);
            closed = true;
        }
        else
        {
            ASSERT_EQ(next.event, kSocketRead) << got;
        }
    }
    EXPECT_EQ(received, 300000);
    // The count the callback noted when the close came. Had the close overtaken unread data, it
    // would be smaller than the total above.
    EXPECT_EQ(receivedAtClose, 300000);
    // Nothing after the close, even when asked for reads again.
    std::vector<uint8_t> buffer(16);
    int32_t error = 0;
    EXPECT_EQ(poller.Receive(socket, buffer.data(), buffer.size(), error), 0);
    poller.ResumeReadEvents(socket);
    poller.Close(socket);
    EXPECT_EQ(Events().size(), seen);
}

TEST_F(SocketPollerTest, ReadIsReportedOnceUntilReceivedAndDelivered)
{
    LoopbackPeer peer(PeerMode::Flood);
    const SocketHandle socket = ConnectTo(peer.Port());
    ASSERT_TRUE(WaitForEvents(3));
    // The peer keeps sending and fills the buffers; without a receive no
    // second read comes. The receive of one byte asks again: exactly one more.
    std::vector<uint8_t> byte(1);
    int32_t error = 0;
    ASSERT_TRUE(peer.WaitForAccepted(1));
    // Takes one byte of a flood, so plenty is left to read and a second read event is due as soon
    // as both halves of the handshake are done.
    EXPECT_EQ(poller.Receive(socket, byte.data(), 1, error), 1);
    poller.ResumeReadEvents(socket);
    // The first read event has not reached its receiver yet: the next waits.
    poller.ReadEventDelivered(socket);
    ASSERT_TRUE(WaitForEvents(4));
    EXPECT_EQ(Events()[3], (Event{socket, kSocketRead, 0}));
    poller.Close(socket);
    // Compares the whole list after the close, so a surplus event of any kind makes the test fail.
    EXPECT_EQ(Events(), (std::vector<Event>{{socket, kSocketConnect, 0},
                                            {socket, kSocketWrite, 0},
                                            {socket, kSocketRead, 0},
                                            {socket, kSocketRead, 0}}));
}

TEST_F(SocketPollerTest, WriteIsReportedAfterABlockedSend)
{
    LoopbackPeer peer(PeerMode::Silent);
    const SocketHandle socket = ConnectTo(peer.Port());
    ASSERT_TRUE(WaitForEvents(2));
    // Send until the peer, which does not read, lets nothing more in.
    std::vector<uint8_t> block(65536, 7);
    int64_t sent = 0;
    int32_t error = 0;
    // The limit ends the loop even if no send is ever refused; the check of the error below then
    // fails. A send may take less than the whole block, so the bytes actually taken are added up.
    for (int i = 0; i < 100000; ++i)
    {
        const int64_t count = poller.Send(socket, block.data(), block.size(), error);
        if (count < 0)
            break;
        sent += count;
    }
    ASSERT_EQ(error, kSocketErrorWouldBlock);
    EXPECT_GT(sent, 0);
    // Still the connect and the first write: being refused must not itself cause an event.
    EXPECT_EQ(Events().size(), 2u);
    // From here on the peer reads, which frees room in the buffers and makes the socket writable
    // again.
    peer.Release();
    ASSERT_TRUE(WaitForEvents(3));
    EXPECT_EQ(Events()[2], (Event{socket, kSocketWrite, 0}));
    poller.Close(socket);
    ASSERT_TRUE(peer.WaitForFinished(1));
    // What was accepted before the block must arrive in full, even though the socket was closed
    // right after the write event. Only the number of bytes is compared.
    EXPECT_EQ(static_cast<int64_t>(peer.BytesReceived()), sent);
}

TEST_F(SocketPollerTest, RefusedConnectIsReportedOnceWithItsNumber)
{
    RefusingPort refusing;
    const SocketHandle socket = ConnectTo(refusing.Port());
    ASSERT_TRUE(WaitForEvents(1));
    // The failure comes as a connect event that carries the error, not as a close.
    EXPECT_EQ(Events()[0], (Event{socket, kSocketConnect, kSocketErrorRefused}));
    // A second socket's events come after; none more for the first.
    LoopbackPeer peer(PeerMode::Echo);
    const SocketHandle other = ConnectTo(peer.Port());
    ASSERT_TRUE(WaitForEvents(3));
    // Both later events belong to the second socket, which shows that the refused one reported
    // nothing more in the meantime.
    EXPECT_EQ(Events()[1].socket, other);
    EXPECT_EQ(Events()[2].socket, other);
    poller.Close(socket);
    poller.Close(other);
}

TEST_F(SocketPollerTest, ResetIsReportedAsACloseWithItsNumber)
{
    LoopbackPeer peer(PeerMode::Reset);
    const SocketHandle socket = ConnectTo(peer.Port());
    ASSERT_TRUE(WaitForEvents(1));
    // Timing decides whether the reset arrives before or after the connection is reported, so both
    // courses are accepted. In either one the reset number has to appear once, in the last event.
    if (Events()[0].error == 0)
    {
        // Connected before the reset: write, then the close with the reset.
        ASSERT_TRUE(WaitForEvents(3));
        EXPECT_EQ(Events()[1], (Event{socket, kSocketWrite, 0}));
        EXPECT_EQ(Events()[2], (Event{socket, kSocketClose, kSocketErrorReset}));
    }
    else
    {
        EXPECT_EQ(Events()[0], (Event{socket, kSocketConnect, kSocketErrorReset}));
    }
    poller.Close(socket);
}

TEST_F(SocketPollerTest, DisconnectedSendFailsAsShutdown)
{
    LoopbackPeer peer(PeerMode::Echo);
    const SocketHandle socket = ConnectTo(peer.Port());
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(poller.ShutdownSend(socket), 0);
    const uint8_t byte = 1;
    int32_t error = 0;
    // Only the sending side is shut, and a send must now fail with the shutdown number instead of
    // would-block, which would make a caller wait for a write event.
    EXPECT_EQ(poller.Send(socket, &byte, 1, error), -1);
    EXPECT_EQ(error, kSocketErrorShutdown);
    uint32_t address = 0;
    uint16_t port = 0;
    // The socket still knows its own address after the sending side is shut. The port was picked
    // by the system, so it is only checked for not being 0.
    EXPECT_EQ(poller.GetLocalAddress(socket, address, port), 0);
    EXPECT_EQ(address, Loopback());
    EXPECT_NE(port, 0);
    // The echo peer closes in turn.
    ASSERT_TRUE(WaitForEvents(3));
    EXPECT_EQ(Events()[2], (Event{socket, kSocketClose, 0}));
    poller.Close(socket);
}
