#include "tests/support/flooding_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "online/message_frames.h"

namespace
{

std::string Frame(const std::string& text)
{
    std::vector<uint8_t> bytes;
    message_frame::AppendFrame(bytes, text, 3, nullptr);
    return std::string(bytes.begin(), bytes.end());
}

bool SendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += static_cast<size_t>(count);
    }
    return true;
}

} // namespace

FloodingServer::FloodingServer(uint32_t rate, double seconds) : m_rate(rate), m_seconds(seconds)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listen, 1);
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

FloodingServer::~FloodingServer()
{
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
    while (!m_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::close(fd);
}
