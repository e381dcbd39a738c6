/*
 * An exclusive flock on a lock file picks the one running copy, and a Unix socket beside it
 * carries activation requests from later copies. Acquire takes the lock first and opens the socket
 * only once the lock is held, because clearing a leftover socket file depends on holding it. The
 * holder then calls TakeActivationRequests repeatedly; it accepts connections, reads them without
 * blocking and keeps unfinished ones in m_waiting between calls. RequestActivation is the sender's
 * side: one byte, then a close.
 */
#include "platform/single_instance.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/settings_store.h"

namespace platform
{
namespace
{

// The one byte a second start sends before it closes its end.
constexpr char kRequestByte = 1;
// Connections the kernel may queue between two calls of TakeActivationRequests.
constexpr int kBacklog = 16;

// Fails on an empty path and on one that does not fit sun_path with its terminating 0. Linux has
// 108 bytes there, so 107 characters is the longest path.
bool MakeAddress(const std::string& socketPath, sockaddr_un& address, socklen_t& length)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() + 1 > sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    // Family field, path and terminating 0: on Linux a path of 20 characters gives 2 + 20 + 1 =
    // 23.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketPath.size() + 1);
    return true;
}

// Resets the descriptor to -1, so a second call does nothing and cannot close a number the system
// has since given to something else.
void CloseQuietly(int& fd)
{
    if (fd >= 0)
    {
        ::close(fd);
        fd = -1;
    }
}

// Steady clock, so a change of the system time neither shortens nor stretches a deadline.
uint64_t NowMilliseconds()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

std::string Reason(const char* step, int error)
{
    return std::string(step) + ": " + std::strerror(error);
}

} // namespace

// A relative or empty XDG_RUNTIME_DIR is ignored. With /run/user/1000/ and the name game the
// result is /run/user/1000/game.lock.
std::string GetInstanceLockPath(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime != nullptr && runtime[0] == '/')
    {
        folder = runtime;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
    }
    else
        folder = GetConfigFolder() + "/Quillaron/Hovarin";
    return folder + "/" + name + ".lock";
}

std::string InstanceLock::SocketPath(const std::string& lockPath)
{
    // A path without this ending, or one that is nothing else, gets the new suffix appended: game
    // becomes game.socket, .lock becomes .lock.socket.
    const std::string suffix = ".lock";
    if (lockPath.size() > suffix.size() &&
        lockPath.compare(lockPath.size() - suffix.size(), suffix.size(), suffix) == 0)
        return lockPath.substr(0, lockPath.size() - suffix.size()) + ".socket";
    return lockPath + ".socket";
}

InstanceLock::~InstanceLock()
{
    Release();
}

InstanceLock::Result InstanceLock::Acquire(const std::string& lockPath)
{
    // A repeated Acquire starts from nothing, so the lock held before is free for a moment.
    Release();
    size_t slash = lockPath.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolderPath(lockPath.substr(0, slash)))
        return Result::Failed;
    // Close-on-exec matters: a child process that inherited the descriptor would keep the lock
    // held after this copy ended.
    m_lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0)
        return Result::Failed;
    while (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0)
    {
        int error = errno;
        if (error == EINTR)
            continue;
        CloseQuietly(m_lockFd);
        return error == EWOULDBLOCK ? Result::AlreadyRunning : Result::Failed;
    }
    OpenChannel(lockPath);
    return Result::First;
}

void InstanceLock::OpenChannel(const std::string& lockPath)
{
    m_channelProblem.clear();
    const std::string path = SocketPath(lockPath);
    sockaddr_un address;
    socklen_t length = 0;
    if (!MakeAddress(path, address, length))
    {
        m_channelProblem = "the socket path is too long: " + path;
        return;
    }
    // The lock is ours, so a socket left at the path belongs to no running
    // copy (one that was killed). Anything else there is not ours to remove.
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode))
        ::unlink(path.c_str());

    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
    {
        m_channelProblem = Reason("socket", errno);
        return;
    }
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0)
    {
        m_channelProblem = Reason(("bind " + path).c_str(), errno);
        CloseQuietly(m_listenFd);
        return;
    }
    // Set only after bind succeeded, so Release never unlinks a file that this copy did not make.
    m_socketPath = path;
    ::chmod(path.c_str(), 0600);
    if (::listen(m_listenFd, kBacklog) != 0)
    {
        m_channelProblem = Reason("listen", errno);
        CloseQuietly(m_listenFd);
        ::unlink(m_socketPath.c_str());
        m_socketPath.clear();
    }
}

void InstanceLock::Release()
{
    for (Waiting& waiting : m_waiting)
        CloseQuietly(waiting.fd);
    m_waiting.clear();
    CloseQuietly(m_listenFd);
    // Removed while the lock is still held, so it never removes the socket of
    // a copy that started after us.
    if (!m_socketPath.empty())
    {
        ::unlink(m_socketPath.c_str());
        m_socketPath.clear();
    }
    // Closing the descriptor drops the lock; the file itself stays for the next copy to lock.
    CloseQuietly(m_lockFd);
}

void InstanceLock::AcceptNewConnections(uint64_t now)
{
    // Failed and refused connections use up a turn too, so a flood of them cannot keep the caller
    // in this loop.
    for (int n = 0; n < kAcceptsPerCall; ++n)
    {
        int connection = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0)
        {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        // Only copies run by the same user may ask.
        struct ucred peer;
        socklen_t peerLength = sizeof peer;
        if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) != 0 ||
            peer.uid != ::getuid())
        {
            ::close(connection);
            continue;
        }
        // Full: the oldest waiting connection makes room, so connections held
        // open on purpose cannot shut a real request out.
        if (m_waiting.size() >= kMaxWaiting)
        {
            ::close(m_waiting.front().fd);
            // New connections go to the back and TakeActivationRequests keeps the order, so the
            // front is the oldest.
            m_waiting.erase(m_waiting.begin());
        }
        Waiting waiting;
        waiting.fd = connection;
        waiting.deadline = now + kRequestMilliseconds;
        m_waiting.push_back(waiting);
    }
}

// Returns false only when nothing more can be read yet; gotRequestByte then carries the progress
// to the next call. A read error finishes the connection without completing it.
bool InstanceLock::ReadRequest(Waiting& waiting, bool& complete)
{
    complete = false;
    for (;;)
    {
        // Room for one byte more than the request, so an overlong one shows up as got == 2 in a
        // single read.
        char bytes[2];
        ssize_t got = ::read(waiting.fd, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno != EAGAIN && errno != EWOULDBLOCK;
        if (got == 0)
        {
            // The sender closed its end: the request is exactly one byte.
            complete = waiting.gotRequestByte;
            return true;
        }
        if (got != 1 || bytes[0] != kRequestByte || waiting.gotRequestByte)
            return true;
        waiting.gotRequestByte = true;
    }
}

int InstanceLock::TakeActivationRequests()
{
    if (m_listenFd < 0)
        return 0;
    const uint64_t now = NowMilliseconds();
    AcceptNewConnections(now);
    int requests = 0;
    size_t kept = 0;
    for (Waiting& waiting : m_waiting)
    {
        bool complete = false;
        bool finished = ReadRequest(waiting, complete);
        if (complete)
            ++requests;
        // A request completed in this very call counts even when its deadline has passed, as it is
        // read before the time is checked.
        if (finished || now >= waiting.deadline)
            ::close(waiting.fd);
        else
            m_waiting[kept++] = waiting;
    }
    // Unfinished entries were moved to the front in place: of three with the second finished, the
    // third lands in slot 1 and the size becomes 2.
    m_waiting.resize(kept);
    return requests;
}

bool InstanceLock::RequestActivation(const std::string& lockPath)
{
    sockaddr_un address;
    socklen_t length = 0;
    if (!MakeAddress(SocketPath(lockPath), address, length))
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool sent = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0)
    {
        ssize_t written;
        do
            written = ::write(fd, &kRequestByte, 1);
        while (written < 0 && errno == EINTR);
        // True means the byte was handed to the socket, not that the first copy has read it. The
        // close that follows completes the request.
        sent = written == 1;
    }
    ::close(fd);
    return sent;
}

} // namespace platform
