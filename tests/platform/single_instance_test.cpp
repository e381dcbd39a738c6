/*
 * Checks the lock file that lets one copy of the program run, and the Unix socket beside it
 * through which a later copy asks the running one for attention. The holder calls Acquire and then
 * polls TakeActivationRequests, which counts the finished requests; the other side needs no lock
 * object, only the lock path, and calls RequestActivation. Peer replaces that call where a test
 * needs wrong, missing or late bytes on the socket. Tests that take a lock do so below a temporary
 * folder, so they do not meet a copy that is really running.
 */
#include "platform/single_instance.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"

namespace
{

using platform::InstanceLock;

TEST(SingleInstance, SecondLockSeesTheFirstAndAsksIt)
{
    hvr4test::TempFolder folder;
    // The folder "sub" does not exist yet, so Acquire also has to make the folders above the lock
    // file.
    std::string path = (folder.Path() / "sub" / "Hovarin.lock").string();
    InstanceLock first;
    ASSERT_EQ(first.Acquire(path), InstanceLock::Result::First);
    EXPECT_EQ(first.TakeActivationRequests(), 0);

    // flock locks belong to the open file, so a second open in this process
    // meets the lock like another process would.
    InstanceLock second;
    EXPECT_EQ(second.Acquire(path), InstanceLock::Result::AlreadyRunning);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_TRUE(InstanceLock::RequestActivation(path));
    EXPECT_TRUE(InstanceLock::RequestActivation(path));
    // Both requests have been waiting on the socket and one call collects them. Taking them also
    // clears them, so the next call gives 0.
    EXPECT_EQ(first.TakeActivationRequests(), 2);
    EXPECT_EQ(first.TakeActivationRequests(), 0);

    // Once the first lets go, the next start is the first again.
    first.Release();
    // With the holder gone a request fails at once instead of waiting for somebody to answer. The
    // object whose Acquire was turned down before can then be used again to take the lock.
    EXPECT_FALSE(InstanceLock::RequestActivation(path));
    EXPECT_EQ(second.Acquire(path), InstanceLock::Result::First);
}

TEST(SingleInstance, LockInAnotherProcessIsAlreadyRunning)
{
    hvr4test::TempFolder folder;
    std::string path = (folder.Path() / "Hovarin.lock").string();
    InstanceLock first;
    ASSERT_EQ(first.Acquire(path), InstanceLock::Result::First);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // A new object that opens the lock file itself. The copy of the first lock that came with
        // the fork shares the parent's open file and would not meet the lock as a stranger does.
        InstanceLock other;
        // The exit code carries the result, because a failed gtest check in the child would not
        // reach the parent. Leaving through _exit skips destructors, so the child's copies of the
        // lock and the folder do not clean up what the parent still uses.
        int code = other.Acquire(path) == InstanceLock::Result::AlreadyRunning &&
                           InstanceLock::RequestActivation(path)
                       ? 0
                       : 1;
        ::_exit(code);
    }
    int status = 0;
    // Waiting for the child first means that its end of the connection is closed by the time
    // requests are taken, so a single call is enough below.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended by itself, not through a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(first.TakeActivationRequests(), 1);
}

// The socket path comes from the lock path, so a request for b must be counted by b and leave a at
// 0.
TEST(SingleInstance, DifferentLockFilesNeverMeet)
{
    hvr4test::TempFolder folder;
    InstanceLock a;
    InstanceLock b;
    EXPECT_EQ(a.Acquire((folder.Path() / "a" / "Hovarin.lock").string()), InstanceLock::Result::First);
    EXPECT_EQ(b.Acquire((folder.Path() / "b" / "Hovarin.lock").string()), InstanceLock::Result::First);
    EXPECT_TRUE(InstanceLock::RequestActivation((folder.Path() / "b" / "Hovarin.lock").string()));
    EXPECT_EQ(a.TakeActivationRequests(), 0);
    EXPECT_EQ(b.TakeActivationRequests(), 1);
}

// A client of the activation socket that sends what a test asks for.
class Peer
{
public:
    // Connects at once and keeps the outcome for Connected() instead of failing, so that each test
    // can decide whether it matters.
    explicit Peer(const std::string& lockPath)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::string path = InstanceLock::SocketPath(lockPath);
        // Copies at most one byte less than the field holds. The structure was zeroed above, so
        // the path keeps its closing zero.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Peer() { Close(); }
    bool Connected() const { return m_connected; }
    // The lock may close its end early; that must not end the test.
    void Send(const std::string& bytes) { (void)::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Can be called twice, as happens when a test closes the peer and the destructor follows.
    // Setting -1 keeps the second call from closing a number that may by then belong to another
    // open file.
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

// Calls until no connection waits any more; the requests counted meanwhile.
int TakeUntilSettled(InstanceLock& lock)
{
    int requests = 0;
    // Ends the loop if a connection is never settled, so such a mistake shows as a wrong count and
    // not as a test that hangs. The steady clock is not moved by changes to the system time.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(4 * InstanceLock::kRequestMilliseconds);
    // Takes requests before it first looks at the waiting count, so one that has already arrived
    // is collected even if the count starts at 0.
    do
    {
        requests += lock.TakeActivationRequests();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (lock.GetWaitingCount() > 0 && std::chrono::steady_clock::now() < deadline);
    return requests;
}

TEST(SingleInstance, OnlyTheExactRequestCounts)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool close;
        int expected;
    };
    // A request is one byte of value 1 followed by the end of the connection. The same byte counts
    // 0 while the connection stays open, because more could still follow, and two such bytes are
    // no request either.
    const Case cases[] = {
        {"the request", std::string(1, '\x01'), true, 1},
        {"the request, left open", std::string(1, '\x01'), false, 0},
        {"nothing, closed", "", true, 0},
        {"nothing, left open", "", false, 0},
        {"another byte", "x", true, 0},
        {"the request twice in one connection", std::string(2, '\x01'), true, 0},
        {"the request and more", std::string(1, '\x01') + "garbage", true, 0},
        {"64 KiB of garbage", std::string(65536, '\x01'), true, 0},
    };
    hvr4test::TempFolder folder;
    const std::string path = (folder.Path() / "Hovarin.lock").string();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new lock on the same path in each round, so the one before must have let go in its
        // destructor. The peer is declared later and is therefore closed first.
        InstanceLock lock;
        ASSERT_EQ(lock.Acquire(path), InstanceLock::Result::First);
        ASSERT_TRUE(lock.HasActivationChannel()) << lock.GetChannelProblem();
        Peer peer(path);
        ASSERT_TRUE(peer.Connected());
        peer.Send(c.bytes);
        if (c.close)
            peer.Close();
        EXPECT_EQ(TakeUntilSettled(lock), c.expected);
    }
}

TEST(SingleInstance, IdleAndFloodingPeersNeitherBlockNorCount)
{
    hvr4test::TempFolder folder;
    const std::string path = (folder.Path() / "Hovarin.lock").string();
    InstanceLock lock;
    ASSERT_EQ(lock.Acquire(path), InstanceLock::Result::First);
    // More idle connections than the lock keeps waiting, and garbage, then
    // the real request (connecting waits while the backlog is full, so the
    // peers run beside the calls).
    std::atomic<bool> requested{false};
    std::thread peers(
        [&]
        {
            std::vector<std::unique_ptr<Peer>> idle;
            for (size_t i = 0; i < InstanceLock::kMaxWaiting + 4; ++i)
                idle.push_back(std::make_unique<Peer>(path));
            // The peer is a temporary: it connects, sends and closes within this one statement,
            // unlike the idle ones above, which stay open.
            for (int i = 0; i < 4; ++i)
                Peer(path).Send("garbage");
            requested = InstanceLock::RequestActivation(path);
            // Keeps the vector, and with it the idle connections, alive for a while after the real
            // request. Without the wait they would be closed at once and would no longer test idle
            // peers.
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * InstanceLock::kRequestMilliseconds));
        });
    int requests = 0;
    auto slowest = std::chrono::steady_clock::duration::zero();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (requests == 0 && std::chrono::steady_clock::now() < deadline)
    {
        const auto start = std::chrono::steady_clock::now();
        requests += lock.TakeActivationRequests();
        // Measures the call alone; the pause between the calls is left out.
        slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    peers.join();
    // Read after the join, when the thread has surely stored its result.
    EXPECT_TRUE(requested);
    EXPECT_EQ(requests, 1);
    // No call waits for a peer; before, each idle connection cost 200 ms.
    EXPECT_LT(slowest, std::chrono::milliseconds(100));
    EXPECT_EQ(TakeUntilSettled(lock), 0);
}

// An ending of .lock is exchanged for .socket; a name without that ending gets .socket added.
TEST(SingleInstance, SocketPathBesideTheLockFile)
{
    EXPECT_EQ(InstanceLock::SocketPath("/run/user/1000/Hovarin.lock"), "/run/user/1000/Hovarin.socket");
    EXPECT_EQ(InstanceLock::SocketPath("/tmp/odd"), "/tmp/odd.socket");
}

TEST(SingleInstance, WithoutAChannelTheFirstCopyStillRuns)
{
    hvr4test::TempFolder folder;
    struct Case
    {
        const char* what;
        std::string lockPath;
        bool blockSocketPath; // a folder (not ours to remove) where the socket goes
    };
    // A name of 120 characters is allowed for a folder, but it makes the path longer than the 108
    // bytes that a Linux socket address has room for. The lock file can thus be made while its
    // socket cannot.
    const std::string deep = (folder.Path() / std::string(120, 'x')).string();
    ASSERT_TRUE(std::filesystem::create_directories(deep));
    const Case cases[] = {
        {"socket path taken by a folder", (folder.Path() / "Hovarin.lock").string(), true},
        {"socket path too long", deep + "/Hovarin.lock", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The folder gets something inside, so a plain remove of the socket path cannot clear it
        // out of the way.
        if (c.blockSocketPath)
            std::filesystem::create_directories(std::filesystem::path(InstanceLock::SocketPath(c.lockPath)) /
                                                "inside");
        InstanceLock lock;
        EXPECT_EQ(lock.Acquire(c.lockPath), InstanceLock::Result::First);
        EXPECT_TRUE(lock.IsHeld());
        EXPECT_FALSE(lock.HasActivationChannel());
        EXPECT_FALSE(lock.GetChannelProblem().empty());
        EXPECT_EQ(lock.TakeActivationRequests(), 0);
        // The lock still keeps a second copy out.
        InstanceLock second;
        EXPECT_EQ(second.Acquire(c.lockPath), InstanceLock::Result::AlreadyRunning);
        EXPECT_FALSE(InstanceLock::RequestActivation(c.lockPath));
    }
}

TEST(SingleInstance, SocketLeftByAKilledCopyIsReplacedAndRemovedAtTheEnd)
{
    hvr4test::TempFolder folder;
    const std::string path = (folder.Path() / "Hovarin.lock").string();
    const std::string socketPath = InstanceLock::SocketPath(path);
    // A socket file nobody listens on, as a killed copy leaves it.
    int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding creates the socket file, and closing the descriptor does not delete it. A later bind
    // to the same path would fail with the address in use unless the old file is removed first.
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);

    InstanceLock lock;
    ASSERT_EQ(lock.Acquire(path), InstanceLock::Result::First);
    EXPECT_TRUE(lock.HasActivationChannel()) << lock.GetChannelProblem();
    EXPECT_TRUE(InstanceLock::RequestActivation(path));
    EXPECT_EQ(TakeUntilSettled(lock), 1);
    // The mode must be exactly read and write for the owner. On Linux connecting needs write
    // permission on the socket file, so other ordinary users cannot send requests.
    EXPECT_EQ(std::filesystem::status(socketPath).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    lock.Release();
    EXPECT_FALSE(std::filesystem::exists(socketPath));
}

TEST(SingleInstance, LockFileThatCannotBeMadeIsAnError)
{
    InstanceLock lock;
    // Folders cannot be made below /proc, not even by root, so this fails for every user. The
    // result differs from AlreadyRunning, so a caller does not mistake the error for a second
    // copy.
    EXPECT_EQ(lock.Acquire("/proc/hvr4-no-such-folder/Hovarin.lock"), InstanceLock::Result::Failed);
}

TEST(SingleInstance, LockPathPrefersTheRuntimeFolder)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string saved = runtime != nullptr ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", "/run/user/42/", 1);
    // The variable ends in a slash here, and the path must still have a single one before the file
    // name.
    EXPECT_EQ(platform::GetInstanceLockPath("Hovarin"), "/run/user/42/Hovarin.lock");
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    // Without a runtime folder the path falls back to the program's folder below the config
    // folder. Only the text of the path is compared; no lock is taken there.
    EXPECT_EQ(platform::GetInstanceLockPath("Hovarin"), "/tmp/cfg/Quillaron/Hovarin/Hovarin.lock");
    // If the variable was not set at the start, the unsetenv above already left it as it was.
    if (runtime != nullptr)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

} // namespace
