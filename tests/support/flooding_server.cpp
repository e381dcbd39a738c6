/*
 * A thread started by the constructor accepts one connection and, turn by turn, sends the chat
 * lines that the clock says are due. A failed send or the stop flag ends the flood early, and Done
 * then stays false. The two start times are plain fields written before m_done, so read them only
 * once Done returns true.
 */
#include "tests/support/flooding_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/loopback_frames.h"

using hvr4test::Frame;
using hvr4test::ListenOnLoopback;
using hvr4test::SendAll;

FloodingServer::FloodingServer(uint32_t rate, double seconds) : m_rate(rate), m_seconds(seconds)
{
    m_listen = ListenOnLoopback(m_port);
    m_thread = std::thread([this] { Serve(); });
}

FloodingServer::~FloodingServer()
{
    // The shutdown wakes a Serve still waiting in accept, for which the join would otherwise wait.
    m_stop = true;
    ::shutdown(m_listen, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listen);
}

void FloodingServer::Serve()
{
    const int fd = ::accept(m_listen, nullptr, nullptr);
    if (fd < 0)
        return;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_seconds));
    uint64_t line = 0;
    bool ok = true;
    while (ok && !m_stop && Clock::now() < end)
    {
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Due lines count from the start, so a late turn catches up: at 2000 lines a second, 1.5
        // ms make 3 due. At rate 0 each turn adds 200.
        const uint64_t due = m_rate == 0 ? line + 200 : static_cast<uint64_t>(elapsed * m_rate / 1000.0);
        std::string bytes;
        for (; line < due; ++line)
            bytes += Frame("SAY PUBLIC\nP07\nbuy cheap skis now, the best wax in town, line " + std::to_string(line));
        ok = SendAll(fd, bytes);
        if (m_rate != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_lines = line;
    m_scheduled = end;
    if (ok && !m_stop)
    {
        SendAll(fd, Frame("START CUP\n60000\n1\n0\ntrue\n50\nLabel\n12345\n678"));
        m_sent = Clock::now();
        SendAll(fd, Frame("SAY PUBLIC\nP07\nthe last line"));
        m_done = true;
    }
    // The socket stays open until the stop, as a close would end the client's stream.
    while (!m_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::close(fd);
}
