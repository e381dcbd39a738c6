/*
 * Plays a TCP peer whose behaviour the PeerMode picks. The listener thread accepts connections and
 * gives each a thread of its own running Serve, so several can be open at once. Counters and the
 * on-demand socket change under m_mutex, and m_changed wakes the tests that wait on the counters.
 * Two event descriptors steer the threads: one stops them all, the other lets the silent
 * connections go on.
 */
#include "tests/support/loopback_peer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hvr4test
{

namespace
{

constexpr int kMostConnections = 64;
// 1 GiB, which is 16384 turns of the 65536-byte buffer; it bounds a flood whose client keeps
// reading.
constexpr uint64_t kMostFloodBytes = uint64_t(1) << 30;
constexpr auto kClientWaitLimit = std::chrono::seconds(60);

uint16_t BindLoopback(int fd)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        throw std::runtime_error("bind failed");
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

} // namespace

LoopbackPeer::LoopbackPeer(PeerMode mode, std::string reply) : m_mode(mode), m_reply(std::move(reply))
{
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    m_releaseFd = eventfd(0, EFD_CLOEXEC);
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_stopFd < 0 || m_releaseFd < 0 || m_listenFd < 0)
        throw std::runtime_error("peer setup failed");
    m_port = BindLoopback(m_listenFd);
    if (listen(m_listenFd, 16) != 0)
        throw std::runtime_error("listen failed");
    // Started last, as the thread needs the listening socket and the descriptors at once.
    m_listener = std::thread([this] { Listen(); });
}

LoopbackPeer::~LoopbackPeer()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_stopFd, &one, sizeof(one));
    // The listener goes first because it adds to m_connections; after its join the list no longer
    // changes and can be walked without the lock.
    m_listener.join();
    for (std::thread& connection : m_connections)
        connection.join();
    close(m_listenFd);
    close(m_releaseFd);
    close(m_stopFd);
}

void LoopbackPeer::Release()
{
    // The flag is set before the write, so a thread woken by the descriptor finds it true. Neither
    // is reset, so silent connections accepted later are released at once.
    m_released = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_releaseFd, &one, sizeof(one));
}

bool LoopbackPeer::WaitForFinished(int connections, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_finished >= connections; });
}

bool LoopbackPeer::WaitForAccepted(int connections, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_accepted >= connections; });
}

bool LoopbackPeer::SendByte(std::chrono::steady_clock::time_point& sentAt)
{
    // Serve closes its socket under the same lock, so the descriptor cannot be closed between the
    // check and the send. The result is false before a client is accepted and after its connection
    // has ended.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_firstConnection < 0)
        return false;
    const uint8_t byte = 0x5A;
    // Taken before the send, so a delay measured from it includes the send call itself.
    sentAt = std::chrono::steady_clock::now();
    return send(m_firstConnection, &byte, 1, MSG_NOSIGNAL) == 1;
}

bool LoopbackPeer::WaitReady(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fds[2] = {{fd, events, 0}, {m_stopFd, POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>(left.count()));
        // An interrupted poll starts again with the time that is left, so signals do not lengthen
        // the wait.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || fds[1].revents != 0)
            return false;
        if (fds[0].revents != 0)
            return true;
    }
}

void LoopbackPeer::Listen()
{
    // One deadline for the listener's whole life, not for each connection.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (m_accepted < kMostConnections && WaitReady(m_listenFd, POLLIN, deadline))
    {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // The accept is counted under the lock that Serve needs to count its end, so m_finished
        // cannot get ahead of m_accepted.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Serve sets the field back to -1 when this connection ends, so the next one accepted then
        // takes its place.
        if (m_mode == PeerMode::OnDemand && m_firstConnection < 0)
            m_firstConnection = fd;
        ++m_accepted;
        m_connections.emplace_back([this, fd] { Serve(fd); });
        m_changed.notify_all();
    }
}

void LoopbackPeer::Serve(int fd)
{
    // Every wait on this connection shares this deadline, so no mode outlasts it by trickling
    // data.
    const auto deadline = std::chrono::steady_clock::now() + kClientWaitLimit;
    std::vector<uint8_t> buffer(65536);
    // Reads and drops everything until the client has closed.
    auto drain = [&]
    {
        while (WaitReady(fd, POLLIN, deadline))
        {
            const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                break;
            if (got > 0)
                m_bytesReceived += static_cast<uint64_t>(got);
        }
    };
    // Sends all bytes; false when the connection went away.
    auto sendAll = [&](const uint8_t* data, size_t length)
    {
        while (length > 0)
        {
            if (!WaitReady(fd, POLLOUT, deadline))
                return false;
            const ssize_t sent = send(fd, data, length, MSG_NOSIGNAL);
            if (sent < 0)
            {
                if (errno == EAGAIN || errno == EINTR)
                    continue;
                return false;
            }
            m_bytesSent += static_cast<uint64_t>(sent);
            data += sent;
            length -= static_cast<size_t>(sent);
        }
        return true;
    };

    switch (m_mode)
    {
    // Sends each block back in full before reading the next, so a client that stops reading also
    // stops the echo's reading.
    case PeerMode::Echo:
        while (WaitReady(fd, POLLIN, deadline))
        {
            const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (got <= 0)
                break;
            m_bytesReceived += static_cast<uint64_t>(got);
            if (!sendAll(buffer.data(), static_cast<size_t>(got)))
                break;
        }
        break;
    case PeerMode::Reply:
        // The reply goes out without waiting for a request. Draining afterwards matters because
        // closing with unread bytes can bring a reset, which may cost the client the end of the
        // reply.
        if (sendAll(reinterpret_cast<const uint8_t*>(m_reply.data()), m_reply.size()))
        {
            shutdown(fd, SHUT_WR);
            drain();
        }
        break;
    case PeerMode::Silent:
        // Nothing is read before the release, so what the client sends piles up in the socket
        // buffers until its sends no longer go through.
        while (!m_released)
        {
            if (!WaitReady(m_releaseFd, POLLIN, deadline))
                break;
        }
        drain();
        break;
    case PeerMode::Reset:
    {
        // Lingering switched on with a time of 0 makes the close below send a reset instead of the
        // normal end of stream.
        const linger abort{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
        break;
    }
    case PeerMode::Flood:
    {
        uint64_t position = 0;
        while (position < kMostFloodBytes)
        {
            // The byte at stream position p is p % 251, across buffers too: 65536 % 251 is 25, so
            // the second buffer starts with 25. A lost or shifted block therefore shows in the
            // values.
            for (size_t i = 0; i < buffer.size(); ++i)
                buffer[i] = static_cast<uint8_t>((position + i) % 251);
            if (!sendAll(buffer.data(), buffer.size()))
                break;
            position += buffer.size();
        }
        break;
    }
    case PeerMode::OnDemand:
        // Keeps the connection open while SendByte writes to it from the test's thread.
        drain();
        break;
    }

    // Forgetting the socket and closing it in one locked step keeps SendByte from writing to a
    // number the system may already have given to something else.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (fd == m_firstConnection)
        m_firstConnection = -1;
    close(fd);
    ++m_finished;
    m_changed.notify_all();
}

RefusingPort::RefusingPort()
{
    // Bound but not listening: a connect is answered with a reset.
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        throw std::runtime_error("socket failed");
    // The port stays reserved for as long as the object holds the socket, so no other listener can
    // be given it meanwhile.
    m_port = BindLoopback(m_fd);
}

RefusingPort::~RefusingPort()
{
    close(m_fd);
}

} // namespace hvr4test
