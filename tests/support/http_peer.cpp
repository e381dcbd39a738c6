/*
 * One listener thread accepts a connection, reads its request, stores it, sends the scripted reply
 * and closes before it accepts the next. Each wait polls the stop descriptor beside the socket, so
 * the destructor can end the thread from whatever wait it is in. The stored requests are the state
 * shared with the test's thread, under m_mutex, and m_changed announces each new one.
 */
#include "tests/support/http_peer.h"

#include <arpa/inet.h>
#include <algorithm>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hvr4test
{

namespace
{

// One limit for reading the request, sending the reply and holding the connection together,
// counted from the start of Serve.
constexpr auto kRequestWaitLimit = std::chrono::seconds(60);

// Waits for the events or the stop; false on stop or when the deadline passed.
bool WaitFor(int fd, short events, int stopFd, std::chrono::steady_clock::time_point deadline)
{
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // The stop descriptor is polled but not read, so once written it stays readable and ends
        // later waits too.
        pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0)
            return false;
        if (fds[1].revents != 0)
            return false;
        if (fds[0].revents != 0)
            return true;
    }
}

// Finds the header by this exact spelling and gives 0 without it, so such a request ends with its
// head. The number ends at the line's CR, where stoul stops.
size_t DeclaredLength(const std::string& head)
{
    const std::string name = "Content-Length: ";
    const size_t at = head.find(name);
    if (at == std::string::npos)
        return 0;
    return static_cast<size_t>(std::stoul(head.substr(at + name.size())));
}

} // namespace

HttpPeer::HttpPeer(std::vector<Reply> replies) : m_replies(std::move(replies))
{
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_stopFd < 0 || m_listenFd < 0)
        throw std::runtime_error("peer setup failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        throw std::runtime_error("bind failed");
    // The address was bound with port 0, which lets the system choose; the chosen port has to be
    // read back before the thread starts.
    socklen_t length = sizeof(address);
    getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    if (listen(m_listenFd, 16) != 0)
        throw std::runtime_error("listen failed");
    m_listener = std::thread([this] { Listen(); });
}

// The single reply is also the last one, so it serves every connection.
HttpPeer::HttpPeer(const std::string& reply, size_t pieceSize) : HttpPeer(std::vector<Reply>{{reply, pieceSize, false}})
{
}

HttpPeer::~HttpPeer()
{
    // The write ends the listener's current wait. The descriptors close only after the join, since
    // the thread uses them until then.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_stopFd, &one, sizeof(one));
    m_listener.join();
    close(m_listenFd);
    close(m_stopFd);
}

std::vector<std::string> HttpPeer::Requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

bool HttpPeer::WaitForRequests(size_t count)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is checked before the first wait, so requests that came earlier count too.
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_requests.size() >= count; });
}

void HttpPeer::Listen()
{
    size_t served = 0;
    for (;;)
    {
        // The next request comes when its game gets there, minutes later on
        // a loaded machine; only a hung test reaches this limit.
        if (!WaitFor(m_listenFd, POLLIN, m_stopFd,
                     std::chrono::steady_clock::now() + std::chrono::minutes(20)))
            return;
        // The listening socket does not block, so a client that left between the poll and this
        // call gives an error and the loop goes on.
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        // With two replies, connections 0, 1 and 2 get replies 0, 1 and 1. The list must hold at
        // least one reply, as the last index is its size less one.
        const Reply& reply = m_replies[served < m_replies.size() ? served : m_replies.size() - 1];
        ++served;
        Serve(fd, reply);
        close(fd);
    }
}

void HttpPeer::Serve(int fd, const Reply& reply)
{
    const auto deadline = std::chrono::steady_clock::now() + kRequestWaitLimit;
    std::string request;
    size_t wanted = std::string::npos;
    char buffer[65536];
    // A slow reader takes a twentieth of its rate every 50 ms.
    const size_t slice = reply.readRate == 0 ? sizeof(buffer) : std::clamp<size_t>(reply.readRate / 20, 1, sizeof(buffer));
    if (reply.readRate != 0)
    {
        // A small receive buffer keeps the system from taking in the request far ahead of the
        // paced reads, so the client's sending slows down as well.
        const int small = 64 * 1024;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    }
    while (wanted == std::string::npos || request.size() < wanted)
    {
        if (!WaitFor(fd, POLLIN, m_stopFd, deadline))
            return;
        if (reply.readRate != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const ssize_t count = recv(fd, buffer, slice, 0);
        if (count <= 0)
            return;
        request.append(buffer, static_cast<size_t>(count));
        const size_t headEnd = request.find("\r\n\r\n");
        // The head passed on keeps the CRLF of its last header line. With the blank line found at
        // 100 and a length of 20, the request is whole at 100 + 4 + 20 = 124 bytes.
        if (wanted == std::string::npos && headEnd != std::string::npos)
            wanted = headEnd + 4 + DeclaredLength(request.substr(0, headEnd + 2));
    }
    {
        // Reached only by a whole request: one cut off by a close, the deadline or the stop
        // returned above and is not stored. The waiting test is told before the reply goes out.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
    }
    m_changed.notify_all();
    const size_t piece = reply.pieceSize == 0 ? reply.bytes.size() : reply.pieceSize;
    for (size_t offset = 0; offset < reply.bytes.size();)
    {
        if (!WaitFor(fd, POLLOUT, m_stopFd, deadline))
            return;
        // The last piece may be shorter, and send may take less than asked, so the offset moves by
        // what was really sent.
        const size_t count = std::min(piece, reply.bytes.size() - offset);
        const ssize_t sent = send(fd, reply.bytes.data() + offset, count, MSG_NOSIGNAL);
        if (sent < 0)
            return;
        offset += static_cast<size_t>(sent);
    }
    if (reply.hold)
    {
        // Silent until the test lets go of the peer (or the client closes).
        while (WaitFor(fd, POLLIN, m_stopFd, deadline))
        {
            if (recv(fd, buffer, sizeof(buffer), 0) <= 0)
                return;
        }
        return;
    }
    // Ends only the sending half: the client reads the end of the stream while its own side stays
    // open.
    shutdown(fd, SHUT_WR);
    // Until the client has closed too, so that it sees every byte before the reset a close could bring.
    while (WaitFor(fd, POLLIN, m_stopFd, std::chrono::steady_clock::now() + std::chrono::seconds(20)))
    {
        if (recv(fd, buffer, sizeof(buffer), 0) <= 0)
            return;
    }
}

} // namespace hvr4test
