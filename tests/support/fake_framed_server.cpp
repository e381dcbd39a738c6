/*
 * Runs a loopback TCP server on one thread and speaks length, text and CRC frames, enciphered once
 * keys are set. Test threads put messages, raw bytes and key switches into m_pending and wake the
 * serving thread through an eventfd. That thread turns them into bytes in m_out, sends these, and
 * cuts the client's bytes into frames for Receive. The ciphers and m_out belong to the serving
 * thread and need no lock; m_mutex guards the pending queue, the received messages and the flags
 * tests wait on.
 */
#include "tests/support/fake_framed_server.h"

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

void FakeFramedServer::Rc4::SetKey(const uint8_t* key, size_t length)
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
    // The first 1024 keystream bytes are thrown away, and the client must skip as many to stay in
    // step. The cipher is switched on first because Apply does nothing while it is off.
    uint8_t drop[1024] = {};
    on = true;
    Apply(drop, sizeof drop);
}

void FakeFramedServer::Rc4::Apply(uint8_t* bytes, size_t length)
{
    if (!on)
        return;
    for (size_t k = 0; k < length; ++k)
    {
        // The position stays in i and j between calls, so deciphering a length and then its body
        // gives the same bytes as one call over both.
        i = static_cast<uint8_t>(i + 1);
        j = static_cast<uint8_t>(j + s[i]);
        std::swap(s[i], s[j]);
        bytes[k] ^= s[static_cast<uint8_t>(s[i] + s[j])];
    }
}

FakeFramedServer::FakeFramedServer(const std::string& what)
{
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_wakeFd < 0 || m_listenFd < 0)
        throw std::runtime_error(what + ": no socket");
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listenFd, 4) != 0)
        throw std::runtime_error(what + ": bind or listen failed");
    // The address was bound with port 0, which lets the system pick a free port; the chosen one is
    // read back here.
    socklen_t size = sizeof address;
    getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
}

FakeFramedServer::~FakeFramedServer()
{
    Stop();
    close(m_listenFd);
    close(m_wakeFd);
}

void FakeFramedServer::Start()
{
    m_thread = std::thread([this] { Serve(); });
}

void FakeFramedServer::Stop()
{
    // Lets the base destructor call Stop again after a derived destructor has already joined the
    // thread.
    if (!m_thread.joinable())
        return;
    // Set before the wake, so the thread finds the flag when its poll returns.
    m_stop = true;
    Wake();
    m_thread.join();
}

void FakeFramedServer::Wake()
{
    const uint64_t one = 1;
    (void)!write(m_wakeFd, &one, sizeof one);
}

void FakeFramedServer::Queue(Kind kind, std::string bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.push_back({kind, std::move(bytes)});
    }
    Wake();
}

void FakeFramedServer::Send(const std::string& text)
{
    Queue(Kind::Text, text);
}

void FakeFramedServer::SendRaw(const std::string& bytes)
{
    Queue(Kind::Raw, bytes);
}

void FakeFramedServer::QueueKeys(const std::string& receiveKey, const std::string& sendKey)
{
    if (receiveKey.size() != sendKey.size())
        throw std::logic_error("fake server: keys of one length expected");
    // Equal lengths let the serving thread split the joined text in the middle: two keys of 16
    // bytes travel as 32.
    Queue(Kind::Keys, receiveKey + sendKey);
}

void FakeFramedServer::StopReading()
{
    m_stopReading = true;
    Wake();
}

void FakeFramedServer::Close()
{
    m_closeRequested = true;
    Wake();
}

bool FakeFramedServer::WaitForMessage(const std::string& name, std::string* text,
                                      std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The search uses messages up: with A, B and C received, waiting for B also passes over A and
    // leaves only C for the next wait. A wait that times out has passed over everything that
    // arrived.
    return m_changed.wait_for(lock, limit,
                              [&]
                              {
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

bool FakeFramedServer::WaitForClosed(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [this] { return m_closed; });
}

std::vector<std::string> FakeFramedServer::Messages()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

void FakeFramedServer::Record(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(text);
    m_changed.notify_all();
}

void FakeFramedServer::QueueFrame(const std::string& text)
{
    std::string frame;
    const uint32_t length = static_cast<uint32_t>(text.size());
    // Low byte first: a length of 300 (0x12C) in a three-byte field goes out as 2C 01 00.
    for (int k = 0; k < m_lengthField; ++k)
        frame.push_back(static_cast<char>(length >> (8 * k)));
    frame += text;
    // The CRC covers the plain text only, without the length, so it must be taken before the
    // cipher changes the frame.
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    for (int k = 0; k < 4; ++k)
        frame.push_back(static_cast<char>(crc >> (8 * k)));
    m_sendCipher.Apply(reinterpret_cast<uint8_t*>(frame.data()), frame.size());
    m_out += frame;
    m_lastQueued = std::chrono::steady_clock::now();
}

bool FakeFramedServer::Flush(int fd)
{
    while (!m_out.empty())
    {
        // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that would end the
        // test process. A full socket buffer is no failure: the unsent rest stays in m_out for the
        // next round.
        const ssize_t sent = send(fd, m_out.data(), m_out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        m_out.erase(0, static_cast<size_t>(sent));
    }
    return true;
}

int FakeFramedServer::Accept(std::chrono::steady_clock::time_point deadline)
{
    while (!m_stop && std::chrono::steady_clock::now() < deadline)
    {
        // The time-out of one second has the loop check the deadline even when nobody connects or
        // wakes it.
        pollfd waits[2] = {{m_wakeFd, POLLIN, 0}, {m_listenFd, POLLIN, 0}};
        if (poll(waits, 2, 1000) < 0 || m_stop)
            return -1;
        if (waits[1].revents & POLLIN)
        {
            const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                return fd;
        }
        // Resets the eventfd, which would otherwise keep poll returning at once; it is
        // non-blocking, so reading it without a wake does not hang.
        uint64_t count = 0;
        (void)!read(m_wakeFd, &count, sizeof count);
    }
    return -1;
}

void FakeFramedServer::ServeConnection(int fd)
{
    std::string raw;
    bool haveLength = false;
    uint32_t length = 0;
    // Only a hung test reaches this; a scripted cup on a loaded machine has
    // kept a connection for minutes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(20);
    bool open = true;
    while (!m_stop && open && std::chrono::steady_clock::now() < deadline)
    {
        // QueueFrame renews m_lastQueued, so each framed message restarts the silence; raw bytes
        // do not.
        if (m_keepAlive.count() > 0 && KeepAliveAllowed() &&
            std::chrono::steady_clock::now() - m_lastQueued >= m_keepAlive)
            QueueFrame("");
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            while (!m_pending.empty())
            {
                Pending pending = std::move(m_pending.front());
                m_pending.pop_front();
                // The switch takes its turn in the queue: earlier entries are already in m_out
                // under the old cipher state, later ones use the new keys.
                if (pending.kind == Kind::Keys)
                {
                    const size_t half = pending.bytes.size() / 2;
                    const auto* keys = reinterpret_cast<const uint8_t*>(pending.bytes.data());
                    m_receiveCipher.SetKey(keys, half);
                    m_sendCipher.SetKey(keys + half, half);
                }
                else if (pending.kind == Kind::Raw)
                {
                    m_sendCipher.Apply(reinterpret_cast<uint8_t*>(pending.bytes.data()),
                                       pending.bytes.size());
                    m_out += pending.bytes;
                }
                else
                {
                    // QueueFrame takes no lock, so it can be called while m_mutex is held here.
                    QueueFrame(pending.bytes);
                    m_sentEnciphered = m_sentEnciphered || m_sendCipher.on;
                }
            }
        }
        // Checked before the flush, so bytes still in m_out are dropped when a close is requested.
        if (m_closeRequested)
            break;
        if (!Flush(fd))
            break;
        if (!WaitForPeerBytes(m_wakeFd, fd, !m_stopReading, !m_out.empty(), raw))
            break;
        // Frames one at a time: a cipher or size switched by one applies to
        // the next.
        for (;;)
        {
            if (!haveLength)
            {
                if (raw.size() < static_cast<size_t>(m_lengthField))
                    break;
                // Starts as zeros so that a two-byte length leaves the third byte at 0.
                uint8_t bytes[4] = {};
                for (int k = 0; k < m_lengthField; ++k)
                    bytes[k] = static_cast<uint8_t>(raw[static_cast<size_t>(k)]);
                m_receiveCipher.Apply(bytes, static_cast<size_t>(m_lengthField));
                length = bytes[0] | bytes[1] << 8 | bytes[2] << 16;
                raw.erase(0, static_cast<size_t>(m_lengthField));
                // The length bytes have already moved the cipher on, so they must not be
                // deciphered again when the body arrives in a later round.
                haveLength = true;
                if (length > (1u << 20))
                {
                    m_badFrame = true;
                    open = false;
                    break;
                }
            }
            // The four extra bytes are the CRC that follows the text.
            if (raw.size() < length + 4)
                break;
            std::string body = raw.substr(0, length + 4);
            raw.erase(0, length + 4);
            haveLength = false;
            // Done before the test for an empty frame, because the cipher must also advance over a
            // keep-alive's CRC.
            m_receiveCipher.Apply(reinterpret_cast<uint8_t*>(body.data()), body.size());
            if (length == 0)
            {
                ++m_keepAlives;
                continue;
            }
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
            // Called without m_mutex, since Record locks it and a std::mutex cannot be locked
            // twice by one thread.
            Receive(body);
        }
    }
    close(fd);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
    m_changed.notify_all();
}

} // namespace hvr4test
