#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Keeps the game to one running copy per user session. The first copy holds
// an exclusive lock on a lock file; that lock alone decides which copy runs.
// Beside the lock file it listens on a socket file, the activation channel: a
// later copy finds the lock taken, sends the activation request to that
// socket, which asks the first copy to come to the front, and ends. The
// channel is a convenience: when it cannot be made the first copy runs
// without it.
namespace platform
{

// $XDG_RUNTIME_DIR/<name>.lock, or the same in the config folder when there
// is no runtime folder.
std::string GetInstanceLockPath(const std::string& name);

class InstanceLock
{
public:
    enum class Result
    {
        First,          // the lock is ours (the channel may still be missing)
        AlreadyRunning, // another copy holds the lock
        Failed          // the lock file could not be made or locked
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock on the file (made when missing) and, once it is held,
    // opens the activation channel.
    Result Acquire(const std::string& lockPath);
    // Lets the channel and the lock go.
    void Release();
    bool IsHeld() const { return m_lockFd >= 0; }

    // Whether a second start can reach this copy; when not, why.
    bool HasActivationChannel() const { return m_listenFd >= 0; }
    const std::string& GetChannelProblem() const { return m_channelProblem; }

    // The first copy, never blocking: the number of complete activation
    // requests that arrived since the last call. A few new connections are
    // taken per call; a connection that sends anything but the exact request,
    // or nothing within a short time, is closed without counting.
    int TakeActivationRequests();
    // Connections accepted that have not sent a whole request yet.
    size_t GetWaitingCount() const { return m_waiting.size(); }

    // A later copy: sends the request to the copy holding the lock. False when
    // nobody listens.
    static bool RequestActivation(const std::string& lockPath);

    // The socket file beside a lock file: "<name>.lock" -> "<name>.socket".
    static std::string SocketPath(const std::string& lockPath);

    // How long an accepted connection may take to send the whole request, and
    // how many connections are taken and kept waiting at once.
    static constexpr uint32_t kRequestMilliseconds = 500;
    static constexpr int kAcceptsPerCall = 8;
    static constexpr size_t kMaxWaiting = 16;

private:
    // An accepted connection that has not yet sent the whole request.
    struct Waiting
    {
        int fd = -1;
        uint64_t deadline = 0; // monotonic milliseconds
        bool gotRequestByte = false;
    };

    void OpenChannel(const std::string& lockPath);
    void AcceptNewConnections(uint64_t now);
    // Reads what the connection sent; true when it is finished with (counted
    // or refused) and may be closed.
    static bool ReadRequest(Waiting& waiting, bool& complete);

    int m_lockFd = -1;
    int m_listenFd = -1;
    std::string m_socketPath; // set while the socket file is ours
    std::string m_channelProblem;
    std::vector<Waiting> m_waiting;
};

} // namespace platform
