/*
 * Plays the server end of one cup connection. The serving thread accepts a client, wakes tests
 * waiting for it, queues the greeting and enters the shared frame loop, while tests pass in the
 * keys as hexadecimal text.
 */
#include "tests/support/fake_cup_server.h"

#include <stdexcept>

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

FakeCupServer::FakeCupServer(std::string hello)
    : FakeFramedServer("fake cup server"), m_hello(std::move(hello))
{
    Start();
}

FakeCupServer::~FakeCupServer()
{
    // Joins the thread while m_hello and this class's overrides still exist.
    Stop();
}

void FakeCupServer::SetKeys(const std::string& clientSendKey, const std::string& clientReceiveKey)
{
    QueueKeys(KeyBytes(clientSendKey), KeyBytes(clientReceiveKey));
}

bool FakeCupServer::WaitForConnected(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_connected; });
}

void FakeCupServer::Serve()
{
    // The client comes when its game gets there, minutes later on a loaded
    // machine; the server waits until it is stopped.
    const int fd = Accept(std::chrono::steady_clock::time_point::max());
    if (fd < 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connected = true;
        m_changed.notify_all();
    }
    // Goes straight into the output, ahead of the queue that ServeConnection drains, so the
    // greeting leaves in plain even when SetKeys was called before the client came.
    if (!m_hello.empty())
        QueueFrame(m_hello);
    ServeConnection(fd);
}

} // namespace hvr4test
