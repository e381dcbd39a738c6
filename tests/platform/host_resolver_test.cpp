/*
 * Checks host name lookups, both the direct system call and the resolver that runs them on another
 * thread and reports them by handle. The fixture gives the resolver a scripted lookup that records
 * the names it is asked for, and a callback that records each handle with its error. Both write
 * under one mutex and wake one condition variable, on which the test body waits. A lookup of
 * "held.test" blocks until the gate opens, which lets a case queue or cancel others behind it.
 */
#include "platform/host_resolver.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

using namespace platform;

namespace
{

class HostResolverTest : public ::testing::Test
{
protected:
    HostResolverTest()
    {
        // Installed before Start, so that the scripted lookup is in place before any lookup can
        // run.
        resolver.SetLookup(
            [this](const std::string& name, uint32_t& address)
            {
                // A unique_lock, because the wait below must release the mutex; otherwise OpenGate
                // could never take it.
                std::unique_lock<std::mutex> lock(mutex);
                started.push_back(name);
                // Sent before a held lookup starts to wait, so a test waiting on `started` learns
                // that it is under way.
                changed.notify_all();
                // "held.test" waits until the test opens the gate.
                if (name == "held.test")
                    changed.wait(lock, [this] { return gateOpen; });
                if (name == "missing.test")
                    return kLookupHostNotFound;
                address = htonl(0x7F000001u);
                return 0;
            });
        // EXPECT, as ASSERT cannot be used in a constructor.
        EXPECT_EQ(resolver.Start(
                      [this](LookupHandle lookup, int32_t error)
                      {
                          std::lock_guard<std::mutex> lock(mutex);
                          done.push_back({lookup, error});
                          changed.notify_all();
                      }),
                  0);
    }

    // This body runs before any member is destroyed, so a lookup still held is let go while the
    // mutex and the condition variable exist.
    ~HostResolverTest() override { OpenGate(); }

    void OpenGate()
    {
        {
            // Changing the flag under the mutex keeps the wake-up from falling between a waiter's
            // check and its sleep.
            std::lock_guard<std::mutex> lock(mutex);
            gateOpen = true;
        }
        changed.notify_all();
    }

    bool WaitUntil(const std::function<bool()>& condition)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Gives false after ten seconds, so a lost notice fails the test and does not hang it. The
        // condition runs with the mutex held: it may read the vectors but must not lock.
        return changed.wait_for(lock, std::chrono::seconds(10), condition);
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool gateOpen = false;
    std::vector<std::string> started;
    std::vector<std::pair<LookupHandle, int32_t>> done;
    // Declared last and so destroyed first, while the members its callbacks use are still alive.
    HostResolver resolver;
};

} // namespace

TEST(HostLookup, SystemLookupFindsLocalhostAndRefusesAnEmptyName)
{
    uint32_t address = 0;
    EXPECT_EQ(LookUpHostAddress("localhost", address), 0);
    EXPECT_EQ(address, htonl(0x7F000001u));
    EXPECT_EQ(LookUpHostAddress("", address), kLookupHostNotFound);
}

TEST(HostLookup, LookupFailuresBecomeTheGamesNumbers)
{
    EXPECT_EQ(LookupErrorFromSystem(0, 0), 0);
    EXPECT_EQ(LookupErrorFromSystem(EAI_NONAME, 0), 11001);
    EXPECT_EQ(LookupErrorFromSystem(EAI_AGAIN, 0), 11002);
    EXPECT_EQ(LookupErrorFromSystem(EAI_FAIL, 0), 11003);
    EXPECT_EQ(LookupErrorFromSystem(EAI_NODATA, 0), 11004);
    EXPECT_EQ(LookupErrorFromSystem(EAI_MEMORY, 0), 10055);
    // EAI_SYSTEM means that the reason is in errno, which the second argument carries.
    EXPECT_EQ(LookupErrorFromSystem(EAI_SYSTEM, ECONNREFUSED), 10061);
}

TEST_F(HostResolverTest, ResultsAreTakenOnceByHandle)
{
    const LookupHandle found = resolver.Begin("peer.test");
    const LookupHandle missing = resolver.Begin("missing.test");
    EXPECT_NE(found, 0u);
    EXPECT_NE(missing, found);
    ASSERT_TRUE(WaitUntil([this] { return done.size() == 2; }));
    // The notices come in the order of the Begin calls.
    EXPECT_EQ(done[0], std::make_pair(found, 0));
    EXPECT_EQ(done[1], std::make_pair(missing, kLookupHostNotFound));

    uint32_t address = 0;
    EXPECT_TRUE(resolver.TakeResult(found, address));
    EXPECT_EQ(address, htonl(0x7F000001u));
    // Taking a result removes it, so the same handle fails the second time.
    EXPECT_FALSE(resolver.TakeResult(found, address));
    EXPECT_FALSE(resolver.TakeResult(missing, address));
}

TEST_F(HostResolverTest, CancelledLookupsEndWithoutNotice)
{
    const LookupHandle running = resolver.Begin("held.test");
    // Waits until the first lookup is inside the gate, so that one is cancelled while running and
    // the next while still queued.
    ASSERT_TRUE(WaitUntil([this] { return started.size() == 1; }));
    const LookupHandle queued = resolver.Begin("queued.test");
    resolver.Cancel(running);
    resolver.Cancel(queued);
    const LookupHandle after = resolver.Begin("after.test");
    OpenGate();
    // Lookups run one after another: the notice of the last one comes after
    // any the cancelled ones could have had.
    ASSERT_TRUE(WaitUntil([this] { return !done.empty(); }));
    EXPECT_EQ(done, (std::vector<std::pair<LookupHandle, int32_t>>{{after, 0}}));
    // The queued name never reached the lookup. The held one had already started, so it appears
    // here but gives no notice.
    EXPECT_EQ(started, (std::vector<std::string>{"held.test", "after.test"}));
    uint32_t address = 0;
    EXPECT_FALSE(resolver.TakeResult(running, address));
    EXPECT_TRUE(resolver.TakeResult(after, address));
}

TEST_F(HostResolverTest, HandlesAreNeverZeroAndNeverRepeatWhileInUse)
{
    std::set<LookupHandle> handles;
    for (int i = 0; i < 50; ++i)
        handles.insert(resolver.Begin("peer.test"));
    // A set drops duplicates, so 50 entries mean 50 different handles.
    EXPECT_EQ(handles.size(), 50u);
    EXPECT_EQ(handles.count(0), 0u);
    ASSERT_TRUE(WaitUntil([this] { return done.size() == 50; }));
}
