#include "tests/support/fake_cup_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

#include "tests/support/peer_wait.h"

namespace hvr4test
{

namespace
{

std::string KeyBytes(const std::string& hex)
{
    if (hex.size() != 32)
        throw std::runtime_error("fake cup server: a key of 32 digits expected");
    std::string bytes;
    for (size_t k = 0; k < 32; k += 2)
        bytes.push_back(static_cast<char>(std::stoul(hex.substr(k, 2), nullptr, 16)));
    return bytes;
}

} // namespace

void FakeCupServer::Rc4::SetKey(const uint8_t* key, size_t length)
{
    for (int k = 0; k < 256; ++k)
        s[k] = static_cast<uint8_t>(k);
    uint8_t jj = 0;
    for (int k = 0; k < 256; ++k)
    {
        jj = static_cast<uint8_t>(jj + s[k] + key[k % length]);
        std::swap(s[k], s[jj]);
    }
    i = 0;
    j = 0;
    uint8_t drop[1024] = {};
    on = true;
    Apply(drop, sizeof drop);
}

void FakeCupServer::Rc4::Apply(uint8_t* bytes, size_t length)
{
    if (!on)
        return;
    for (size_t k = 0; k < length; ++k)
    {
        i = static_cast<uint8_t>(i + 1);
        j = static_cast<uint8_t>(j + s[i]);
        std::swap(s[i], s[j]);
        bytes[k] ^= s[static_cast<uint8_t>(s[i] + s[j])];
    }
}

FakeCupServer::FakeCupServer(std::string hello) : m_hello(std::move(hello))
{
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_wakeFd < 0 || m_listenFd < 0)
        throw std::runtime_error("fake cup server: no socket");
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listenFd, 4) != 0)
        throw std::runtime_error("fake cup server: bind or listen failed");
    socklen_t size = sizeof address;
    getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

FakeCupServer::~FakeCupServer()
{
    m_stop = true;
    Wake();
    m_thread.join();
    close(m_listenFd);
    close(m_wakeFd);
}

void FakeCupServer::Wake()
{
    const uint64_t one = 1;
    (void)!write(m_wakeFd, &one, sizeof one);
}

void FakeCupServer::SetKeys(const std::string& clientSendKey, const std::string& clientReceiveKey)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.emplace_back(Kind::Keys, KeyBytes(clientSendKey) + KeyBytes(clientReceiveKey));
    }
    Wake();
}

void FakeCupServer::Send(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.emplace_back(Kind::Text, text);
    }
    Wake();
}

void FakeCupServer::SendRaw(const std::string& bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.emplace_back(Kind::Raw, bytes);
    }
    Wake();
}

void FakeCupServer::StopReading()
{
    m_stopReading = true;
    Wake();
}

void FakeCupServer::Close()
{
    m_closeRequested = true;
    Wake();
}

bool FakeCupServer::WaitForMessage(const std::string& name, std::string* text, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] {
        while (m_taken < m_messages.size())
        {
            const std::string& message = m_messages[m_taken++];
            if (message.substr(0, message.find('\n')) == name)
            {
                if (text != nullptr)
                    *text = message;
                return true;
            }
        }
        return false;
    });
}

bool FakeCupServer::WaitForClosed(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_closed; });
}

bool FakeCupServer::WaitForConnected(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_connected; });
}

std::vector<std::string> FakeCupServer::Messages()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

void FakeCupServer::QueueFrame(const std::string& text)
{
    std::string frame;
    const uint32_t length = static_cast<uint32_t>(text.size());
    for (int k = 0; k < 3; ++k)
        frame.push_back(static_cast<char>(length >> (8 * k)));
    frame += text;
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    for (int k = 0; k < 4; ++k)
        frame.push_back(static_cast<char>(crc >> (8 * k)));
    m_sendCipher.Apply(reinterpret_cast<uint8_t*>(frame.data()), frame.size());
    m_out += frame;
    m_lastQueued = std::chrono::steady_clock::now();
}

bool FakeCupServer::Flush(int fd)
{
    while (!m_out.empty())
    {
        const ssize_t sent = send(fd, m_out.data(), m_out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        m_out.erase(0, static_cast<size_t>(sent));
    }
    return true;
}

void FakeCupServer::Serve()
{
    int fd = -1;
    for (;;)
    {
        // The client comes when its game gets there, minutes later on a
        // loaded machine; the server waits until it is stopped.
        pollfd waits[2] = {{m_wakeFd, POLLIN, 0}, {m_listenFd, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0 || m_stop)
            return;
        if (waits[1].revents & POLLIN)
        {
            fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                break;
        }
        uint64_t count = 0;
        (void)!read(m_wakeFd, &count, sizeof count);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connected = true;
        m_changed.notify_all();
    }
    if (!m_hello.empty())
        QueueFrame(m_hello);
    std::string raw;
    bool haveLength = false;
    uint32_t length = 0;
    // Only a hung test reaches this; a scripted cup on a loaded machine has
    // kept a connection for minutes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(20);
    bool open = true;
    while (!m_stop && open && std::chrono::steady_clock::now() < deadline)
    {
        if (m_keepAlive.count() > 0 && m_keyed && std::chrono::steady_clock::now() - m_lastQueued >= m_keepAlive)
            QueueFrame("");
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            while (!m_pending.empty())
            {
                auto [kind, bytes] = m_pending.front();
                m_pending.pop_front();
                if (kind == Kind::Keys)
                {
                    m_receiveCipher.SetKey(reinterpret_cast<const uint8_t*>(bytes.data()), 16);
                    m_sendCipher.SetKey(reinterpret_cast<const uint8_t*>(bytes.data() + 16), 16);
                }
                else if (kind == Kind::Raw)
                {
                    m_sendCipher.Apply(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
                    m_out += bytes;
                }
                else
                {
                    QueueFrame(bytes);
                    // Keep-alives wait for the first message after the keys:
                    // the client enciphers from then on.
                    m_keyed = m_keyed || m_sendCipher.on;
                }
            }
        }
        if (m_closeRequested)
            break;
        if (!Flush(fd))
            break;
        if (!WaitForPeerBytes(m_wakeFd, fd, !m_stopReading, !m_out.empty(), raw))
            break;
        for (;;)
        {
            if (!haveLength)
            {
                if (raw.size() < 3)
                    break;
                uint8_t bytes[3] = {static_cast<uint8_t>(raw[0]), static_cast<uint8_t>(raw[1]),
                                    static_cast<uint8_t>(raw[2])};
                m_receiveCipher.Apply(bytes, 3);
                length = bytes[0] | bytes[1] << 8 | bytes[2] << 16;
                raw.erase(0, 3);
                haveLength = true;
                if (length > (1u << 20))
                {
                    m_badFrame = true;
                    open = false;
                    break;
                }
            }
            if (raw.size() < length + 4)
                break;
            std::string body = raw.substr(0, length + 4);
            raw.erase(0, length + 4);
            haveLength = false;
            m_receiveCipher.Apply(reinterpret_cast<uint8_t*>(body.data()), body.size());
            if (length == 0)
                continue; // keep-alive
            const uint32_t crc =
                static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), length));
            const auto* c = reinterpret_cast<const uint8_t*>(body.data() + length);
            if ((c[0] | c[1] << 8 | c[2] << 16 | static_cast<uint32_t>(c[3]) << 24) != crc)
            {
                m_badFrame = true;
                open = false;
                break;
            }
            body.resize(length);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back(body);
            m_changed.notify_all();
        }
    }
    close(fd);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
    m_changed.notify_all();
}

} // namespace hvr4test
