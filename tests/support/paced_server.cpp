#include "tests/support/paced_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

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

PacedServer::PacedServer(std::function<std::string(uint64_t)> message, uint64_t count, uint32_t rate,
                         std::vector<std::string> tail)
    : m_message(std::move(message)), m_count(count), m_rate(std::max(1u, rate)), m_tail(std::move(tail))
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

PacedServer::~PacedServer()
{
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
        m_done = ok;
    }
    while (!m_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::close(fd);
}
