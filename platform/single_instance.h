#pragma once

#include <string>

// Keeps the game to one running copy per user session. The first copy holds
// an exclusive lock on a lock file and listens on a local socket named after
// the lock file's full path (in the abstract namespace, so it leaves nothing
// on disk and copies with other runtime folders never meet). A later copy
// finds the lock taken, sends one byte to that socket, which asks the first
// copy to come to the front, and ends.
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
        First,          // the lock is ours and the socket listens
        AlreadyRunning, // another copy holds the lock
        Failed          // the lock file or the socket could not be made
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock on the file (made when missing) and starts listening.
    Result Acquire(const std::string& lockPath);
    // Lets the lock and the socket go.
    void Release();
    bool IsHeld() const { return m_lockFd >= 0; }

    // The first copy, without blocking: the number of requests to come to the
    // front that arrived since the last call.
    int TakeActivationRequests();

    // A later copy: sends the request to the copy holding the lock. False when
    // nobody listens.
    static bool RequestActivation(const std::string& lockPath);

    // The abstract socket name for a lock file (without the leading 0 byte).
    static std::string SocketName(const std::string& lockPath);

private:
    int m_lockFd = -1;
    int m_listenFd = -1;
};

} // namespace platform
