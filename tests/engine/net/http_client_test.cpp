/*
 * Drives an HTTP client against scripted peers on the loopback interface and checks the bytes it
 * sends and the callbacks an exchange ends in. The fixture hooks the network: a record goes into
 * the window manager's queue and wakes the test, which dispatches the queue and ticks the network
 * until the owner has been called. Idle time is fed in through Tick, so a timeout is tested with
 * one large step instead of a wait. Name lookup is replaced, so that only localhost resolves.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app/window_manager.h"
#include "engine/net/network.h"
#include "platform/host_resolver.h"
#include "tests/support/http_peer.h"
#include "tests/support/loopback_peer.h"

using hvr4test::HttpPeer;

namespace
{

// What reached the owner of a client.
struct Owner
{
    // Stores status and body before onDone runs, so that the hook can read this reply and start
    // another exchange. The body is taken by length, so a NUL inside it does not cut it short.
    void Done(uint32_t status, const uint8_t* body, uint32_t length)
    {
        statuses.push_back(status);
        bodies.emplace_back(reinterpret_cast<const char*>(body), length);
        // The body is followed by a NUL byte, so that it may be read as text.
        terminated = body[length] == '\0';
        if (onDone)
            onDone();
    }
    void Error(int32_t error) { errors.push_back(error); }
    // Completions and errors are added up, so a test can wait for the end of an exchange whichever
    // way it ends, and a second callback shows as a count that is too high.
    size_t Calls() const { return statuses.size() + errors.size(); }

    std::vector<uint32_t> statuses;
    std::vector<std::string> bodies;
    std::vector<int32_t> errors;
    bool terminated = false;
    std::function<void()> onDone;
};

class HttpClientTest : public ::testing::Test
{
protected:
    HttpClientTest()
    {
        // Only "localhost" reaches the system; every other name fails here.
        network->SetHostLookup(
            [](const std::string& name, uint32_t& address) -> int32_t
            {
                if (name == "localhost")
                    return platform::LookUpHostAddress(name, address);
                return platform::kLookupHostNotFound;
            });
        network->Startup(
            [this](const CMInputRecord& record)
            {
                // The record must be queued before it is counted: PumpUntil wakes on the count and
                // dispatches, and would otherwise find the queue still empty.
                wm.QueueMessage(record);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    ++records;
                }
                changed.notify_all();
            });
        client.SetUserAgent("HVR4/1.10.0");
    }

    ~HttpClientTest() override
    {
        // The proxy settings are global and outlive the fixture, so they are put back here;
        // otherwise a later test would still go through the proxy.
        SetHttpProxyEnabled(false);
        SetHttpProxyHost("");
        SetHttpProxyPort(80);
    }

    // Dispatches records and ticks (16 ms) until the condition holds; false
    // after the limit.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;)
        {
            size_t seen = 0;
            {
                std::lock_guard<std::mutex> lock(mutex);
                seen = records;
            }
            wm.DispatchQueuedMessages();
            network->Tick(16);
            if (done())
                return true;
            std::unique_lock<std::mutex> lock(mutex);
            // The wait ends after 50 ms even without a record, so that ticks go on and conditions
            // that change without one, such as the peer's list of requests, are looked at again.
            // Each round feeds in 16 ms, however long it really took.
            changed.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)),
                               [&] { return records != seen; });
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
        }
    }

    // A few more rounds, in which nothing further may arrive.
    void Settle()
    {
        // Ten rounds feed in 160 ms without waiting, so this catches what is already queued or
        // comes due in a tick, not what a peer sends later.
        for (int i = 0; i < 10; ++i)
        {
            wm.DispatchQueuedMessages();
            network->Tick(16);
        }
    }

    void Get(const char* host, const char* path, uint16_t port)
    {
        client.Get(host, path, port, &owner, &Owner::Done, &Owner::Error);
    }

    CMWindowManager wm{nullptr};
    CMNetwork* network = wm.GetNetwork();
    std::mutex mutex;
    std::condition_variable changed;
    size_t records = 0;
    CMHttpClient client{network};
    Owner owner;
};

const std::string kHello = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello";

} // namespace

TEST_F(HttpClientTest, ReplyArrivingByteByByteIsDeliveredOnceWhole)
{
    HttpPeer peer(kHello, 1);
    Get("127.0.0.1", "/x", peer.Port());
    ASSERT_TRUE(PumpUntil([&] { return owner.Calls() == 1; }));
    Settle();
    ASSERT_EQ(owner.statuses, (std::vector<uint32_t>{200}));
    EXPECT_EQ(owner.bodies[0], "hello");
    EXPECT_TRUE(owner.terminated);
    EXPECT_TRUE(client.IsDone());
    EXPECT_FALSE(client.IsActive());
    ASSERT_TRUE(peer.WaitForRequests(1));
    EXPECT_EQ(peer.Requests()[0], "GET /x HTTP/1.0\r\nHost: 127.0.0.1\r\nUser-Agent: HVR4/1.10.0\r\n\r\n");
}

TEST_F(HttpClientTest, PostSendsTheGoldenRequest)
{
    HttpPeer peer("HTTP/1.0 200 OK\r\n\r\nOK\n");
    const std::string body = "HVR4/1.10.0\none\ntwo\n";
    // Content-Length is 20: 12 bytes for the first line with its line end, and 4 each for "one"
    // and "two" with theirs.
    client.Post("127.0.0.1", "/download-hills/", peer.Port(), "text/html; charset=utf-8", body.data(),
                static_cast<uint32_t>(body.size()), &owner, &Owner::Done, &Owner::Error);
    ASSERT_TRUE(PumpUntil([&] { return owner.Calls() == 1; }));
    ASSERT_TRUE(peer.WaitForRequests(1));
    EXPECT_EQ(peer.Requests()[0], "POST /download-hills/ HTTP/1.0\r\n"
                                  "Content-Length: 20\r\n"
                                  "Content-Type: text/html; charset=utf-8\r\n"
                                  "Host: 127.0.0.1\r\n"
                                  "User-Agent: HVR4/1.10.0\r\n"
                                  "\r\n"
                                  "HVR4/1.10.0\none\ntwo\n");
    EXPECT_EQ(owner.bodies, (std::vector<std::string>{"OK\n"}));
}

TEST_F(HttpClientTest, EmptyPostAndEmptyUserAgent)
{
    HttpPeer peer("HTTP/1.0 200 OK\r\n\r\n");
    client.SetUserAgent("");
    client.Post("127.0.0.1", "/p", peer.Port(), "t", nullptr, 0, &owner, &Owner::Done, &Owner::Error);
    ASSERT_TRUE(PumpUntil([&] { return owner.Calls() == 1; }));
    ASSERT_TRUE(peer.WaitForRequests(1));
    EXPECT_EQ(peer.Requests()[0], "POST /p HTTP/1.0\r\nContent-Length: 0\r\nContent-Type: t\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(owner.bodies, (std::vector<std::string>{""}));
}

TEST_F(HttpClientTest, PathBytesThatWouldSplitTheRequestLineAreEncoded)
{
    HttpPeer peer(kHello);
    // The space, CR and LF become %20, %0D and %0A, so the second Host stays inside the request
    // line; the colon is left as it is.
    Get("127.0.0.1", "/a b\r\nHost: y", peer.Port());
    ASSERT_TRUE(PumpUntil([&] { return owner.Calls() == 1; }));
    ASSERT_TRUE(peer.WaitForRequests(1));
    EXPECT_EQ(peer.Requests()[0].substr(0, peer.Requests()[0].find("\r\n")),
              "GET /a%20b%0D%0AHost:%20y HTTP/1.0");
}

TEST_F(HttpClientTest, ProxyGetsTheAbsoluteUriAndTheHostHeaderTheServer)
{
    HttpPeer peer(kHello);
    SetHttpProxyEnabled(true);
    SetHttpProxyHost("127.0.0.1");
    SetHttpProxyPort(peer.Port());
    // The fixture's lookup fails for this name, so success shows that the client connected to the
    // proxy without resolving stats.example. Port 8080 appears in the URI but not in the Host
    // header.
    Get("stats.example", "/download-hills/", 8080);
    ASSERT_TRUE(PumpUntil([&] { return owner.Calls() == 1; }));
    ASSERT_TRUE(peer.WaitForRequests(1));
    EXPECT_EQ(peer.Requests()[0],
              "GET http://stats.example:8080/download-hills/ HTTP/1.0\r\nHost: stats.example\r\n"
              "User-Agent: HVR4/1.10.0\r\n\r\n");
    EXPECT_EQ(owner.statuses, (std::vector<uint32_t>{200}));
}

TEST_F(HttpClientTest, RefusedConnectionAndFailedLookupReachTheErrorCallback)
{
    hvr4test::RefusingPort refusing;
    Get("127.0.0.1", "/", refusing.Port());
    ASSERT_TRUE(PumpUntil([&] { return owner.Calls() == 1; }));
    EXPECT_EQ(owner.errors, (std::vector<int32_t>{10061}));

    Get("nowhere.test", "/", 80);
    ASSERT_TRUE(PumpUntil([&] { return owner.Calls() == 2; }));
    Settle();
    EXPECT_EQ(owner.errors, (std::vector<int32_t>{10061, 11001}));
    EXPECT_EQ(client.GetErrorCode(), 11001);
}

TEST_F(HttpClientTest, UnsetServerFailsAFrameLaterWithoutASocket)
{
    // The failure is held back until the next Tick, so Get returns before the error callback runs.
    Get("", "/download-hills/", 80);
    EXPECT_FALSE(client.IsActive());
    EXPECT_TRUE(owner.errors.empty());
    network->Tick(16);
    EXPECT_EQ(owner.errors, (std::vector<int32_t>{CMHttpClient::kHostNotFound}));
    Settle();
    EXPECT_EQ(owner.Calls(), 1u);
}

TEST_F(HttpClientTest, AbortEndsTheExchangeWithoutCallbacks)
{
    HttpPeer peer(std::vector<HttpPeer::Reply>{{"HTTP/1.0 200 OK\r\n", 0, true}});
    Get("127.0.0.1", "/", peer.Port());
    ASSERT_TRUE(PumpUntil([&] { return !peer.Requests().empty(); }));
    client.Abort();
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(client.GetErrorCode(), 10054);
    // A whole idle limit passes at once: an aborted exchange that was still being timed would
    // report a timeout here.
    network->Tick(CMHttpClient::kIdleLimit);
    Settle();
    EXPECT_EQ(owner.Calls(), 0u);

    // An unset server's failure does not outlive an abort either.
    Get("", "/", 80);
    client.Abort();
    Settle();
    EXPECT_EQ(owner.Calls(), 0u);
}

TEST_F(HttpClientTest, CompletionCallbackMayStartTheNextExchange)
{
    HttpPeer peer(std::vector<HttpPeer::Reply>{{kHello, 0, false}, {"HTTP/1.0 404 No\r\n\r\nsecond", 0, false}});
    // Done has stored the status before this hook runs, so a size of 1 marks the first reply. The
    // next Get is made from inside the client's own callback, so the client must be ready for a
    // new exchange before it calls out. The 404 also goes to the completion callback: an HTTP
    // status is not an error here.
    owner.onDone = [&]
    {
        if (owner.statuses.size() == 1)
            Get("127.0.0.1", "/second", peer.Port());
    };
    Get("127.0.0.1", "/first", peer.Port());
    ASSERT_TRUE(PumpUntil([&] { return owner.Calls() == 2; }));
    EXPECT_EQ(owner.statuses, (std::vector<uint32_t>{200, 404}));
    EXPECT_EQ(owner.bodies, (std::vector<std::string>{"hello", "second"}));
}

TEST_F(HttpClientTest, SilenceOnTheInjectedClockTimesOut)
{
    HttpPeer peer(std::vector<HttpPeer::Reply>{{"HTTP/1.0 200 OK\r\n", 0, true}});
    Get("127.0.0.1", "/", peer.Port());
    // Less than 1000 ms of idle time may have built up, so that the single step below is what
    // crosses the limit.
    ASSERT_TRUE(PumpUntil([&] { return !peer.Requests().empty() && client.GetIdleTime() < 1000; }));
    network->Tick(CMHttpClient::kIdleLimit);
    EXPECT_EQ(owner.errors, (std::vector<int32_t>{CMHttpClient::kTimedOut}));
    Settle();
    EXPECT_EQ(owner.Calls(), 1u);
    EXPECT_FALSE(client.IsActive());
}

struct HostileCase
{
    const char* name;
    std::string reply;
    // 0: delivered to the completion callback.
    int32_t error;
};

TEST_F(HttpClientTest, HostileRepliesGetOneCallbackEach)
{
    const std::string ok = "HTTP/1.0 200 OK\r\n";
    // The declared lengths 3 and 10 both disagree with the 5 bytes of "hello", and
    // 99999999999999999999 does not fit in 64 bits. The oversized replies carry 20971520 body
    // bytes and a header value of 71680 bytes. Chunked coding is not decoded: its bytes are
    // delivered as they came.
    const HostileCase cases[] = {
        {"empty", "", CMHttpClient::kBadReply},
        {"garbage", "garbage", CMHttpClient::kBadReply},
        {"head cut", ok + "Server: x", CMHttpClient::kBadReply},
        {"20 MiB", ok + "\r\n" + std::string(20u << 20, 'x'), CMHttpClient::kBadReply},
        {"70 KiB head", ok + "X: " + std::string(70u << 10, 'a') + "\r\n\r\n", CMHttpClient::kBadReply},
        {"length short", ok + "Content-Length: 3\r\n\r\nhello", CMHttpClient::kBadReply},
        {"length long", ok + "Content-Length: 10\r\n\r\nhello", CMHttpClient::kBadReply},
        {"length abc", ok + "Content-Length: abc\r\n\r\nhello", CMHttpClient::kBadReply},
        {"length huge", ok + "Content-Length: 99999999999999999999\r\n\r\nhello", CMHttpClient::kBadReply},
        {"bogus chunks stay raw", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n-1\r\n", 0},
    };
    for (const HostileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Owner fresh;
        // Get hands out the address of owner, so the record is cleared by assignment in place.
        owner = fresh;
        HttpPeer peer(c.reply, 4096);
        Get("127.0.0.1", "/", peer.Port());
        // Waiting for at least one call, not exactly one, lets a double callback reach the count
        // check below instead of running into the time limit.
        ASSERT_TRUE(PumpUntil([&] { return owner.Calls() >= 1; }));
        Settle();
        ASSERT_EQ(owner.Calls(), 1u);
        if (c.error != 0)
            EXPECT_EQ(owner.errors, (std::vector<int32_t>{c.error}));
        else
            EXPECT_EQ(owner.bodies, (std::vector<std::string>{"zz\r\nabc\r\n-1\r\n"}));
    }
}
