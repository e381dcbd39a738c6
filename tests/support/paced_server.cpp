/*
 * One background thread accepts a single client, sends it framed messages on a fixed schedule,
 * then sends the tail in one batch. The constructor listens before it starts that thread. Progress
 * is reported through atomics, and the destructor stops and joins the thread.
 */
#include "tests/support/paced_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/loopback_frames.h"

using hvr4test::Frame;
using hvr4test::ListenOnLoopback;
using hvr4test::SendAll;

PacedServer::PacedServer(std::function<std::string(uint64_t)> message, uint64_t count, uint32_t rate,
                         std::vector<std::string> tail)
    : m_message(std::move(message)), m_count(count), m_rate(std::max(1u, rate)), m_tail(std::move(tail))
{
    m_listen = ListenOnLoopback(m_port);
    m_thread = std::thread([this] { Serve(); });
}

PacedServer::~PacedServer()
{
    // The flag comes first, so a thread woken from accept by the shutdown finds it set.
    m_stop = true;
    ::shutdown(m_listen, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listen);
}

void PacedServer::Serve()
{
    const int fd = ::accept(m_listen, nullptr, nullptr);
    if (fd < 0)
        return;
    const auto start = Clock::now();
    uint64_t sent = 0;
    bool ok = true;
    while (ok && !m_stop && sent < m_count)
    {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // The clock decides what is due, so a late round catches up: at rate 1000, 5 ms in, 5
        // messages are due, and with 2 sent this round sends 3.
        const uint64_t due = std::min(m_count, static_cast<uint64_t>(elapsed * m_rate));
        std::string bytes;
        for (; sent < due; ++sent)
            bytes += Frame(m_message(sent));
        ok = SendAll(fd, bytes);
        m_sent = sent;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_scheduled = start + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(static_cast<double>(m_count) / m_rate));
    if (ok && !m_stop)
    {
        std::string bytes;
        for (const std::string& message : m_tail)
            bytes += Frame(message);
        ok = SendAll(fd, bytes);
        m_tailSent = Clock::now();
        // Stored last, so that whoever sees it true can read both plain time points.
        m_done = ok;
    }
    // Holds the connection open, so the client sees no close after the tail.
    while (!m_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::close(fd);
}
