#include "platform/single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/settings_store.h"

namespace platform
{
namespace
{

bool MakeAddress(const std::string& lockPath, sockaddr_un& address, socklen_t& length)
{
    std::string name = InstanceLock::SocketName(lockPath);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (name.size() + 1 > sizeof address.sun_path)
        return false;
    // A leading 0 byte puts the name in the abstract namespace.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return true;
}

void CloseQuietly(int& fd)
{
    if (fd >= 0)
    {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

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

std::string InstanceLock::SocketName(const std::string& lockPath)
{
    const size_t room = sizeof(sockaddr_un::sun_path) - 1;
    if (lockPath.size() <= room)
        return lockPath;
    // Too long to be a socket name: a stable digest of the path stands in.
    uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : lockPath)
    {
        hash ^= c;
        hash *= 0x100000001B3ull;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string name = "hvr4-lock-";
    for (int shift = 60; shift >= 0; shift -= 4)
        name.push_back(kHex[(hash >> shift) & 15]);
    return name;
}

InstanceLock::~InstanceLock()
{
    Release();
}

InstanceLock::Result InstanceLock::Acquire(const std::string& lockPath)
{
    Release();
    size_t slash = lockPath.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolderPath(lockPath.substr(0, slash)))
        return Result::Failed;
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

    sockaddr_un address;
    socklen_t length = 0;
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0 || !MakeAddress(lockPath, address, length) ||
        ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(m_listenFd, 8) != 0)
    {
        // Someone holds the name without the lock: never a second copy of
        // ours, so this is an error and not a reason to quietly end.
        Release();
        return Result::Failed;
    }
    return Result::First;
}

void InstanceLock::Release()
{
    CloseQuietly(m_listenFd);
    CloseQuietly(m_lockFd);
}

int InstanceLock::TakeActivationRequests()
{
    if (m_listenFd < 0)
        return 0;
    int requests = 0;
    for (;;)
    {
        int connection = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
        {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;
        }
        // Only copies run by the same user may ask.
        struct ucred peer;
        socklen_t peerLength = sizeof peer;
        bool sameUser = ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) == 0 &&
                        peer.uid == ::getuid();
        pollfd wait = {connection, POLLIN, 0};
        char byte = 0;
        if (sameUser && ::poll(&wait, 1, 200) == 1 && ::read(connection, &byte, 1) == 1)
            ++requests;
        ::close(connection);
    }
    return requests;
}

bool InstanceLock::RequestActivation(const std::string& lockPath)
{
    sockaddr_un address;
    socklen_t length = 0;
    if (!MakeAddress(lockPath, address, length))
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool sent = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0)
    {
        const char byte = 1;
        ssize_t written;
        do
            written = ::write(fd, &byte, 1);
        while (written < 0 && errno == EINTR);
        sent = written == 1;
    }
    ::close(fd);
    return sent;
}

} // namespace platform
