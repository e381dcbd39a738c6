#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hvr4test
{

// What a fake peer does with each connection it accepts.
enum class PeerMode
{
    Echo,     // sends back every byte; closes when the client has closed
    Reply,    // sends its reply, ends its sending side, reads until the client closes
    Silent,   // reads nothing and sends nothing until released, then reads and drops all
    Reset,    // resets the connection at once
    Flood,    // sends a counting byte pattern without pause until the client goes
    OnDemand, // sends what SendByte asks for; reads and drops all until the client closes
};

// A TCP server on 127.0.0.1 at an ephemeral port, for tests of the socket
// layer. Every wait is bounded, and the peer stops by itself when it goes
// away (or after a minute per connection at most).
class LoopbackPeer
{
public:
    explicit LoopbackPeer(PeerMode mode, std::string reply = {});
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    uint16_t Port() const { return m_port; }
    // Silent connections start reading.
    void Release();

    int Accepted() const { return m_accepted; }
    uint64_t BytesReceived() const { return m_bytesReceived; }
    uint64_t BytesSent() const { return m_bytesSent; }
    // Waits until this many connections have ended; false after the limit.
    bool WaitForFinished(int connections, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Waits until this many connections were accepted.
    bool WaitForAccepted(int connections, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // OnDemand: sends one byte on the first connection now, from the calling
    // thread; the time just before the send, or nothing when there is no
    // connection or the send failed.
    bool SendByte(std::chrono::steady_clock::time_point& sentAt);

private:
    void Listen();
    void Serve(int fd);
    // Waits for the descriptor to be ready for the events or for the stop;
    // false on stop or time-out.
    bool WaitReady(int fd, short events, std::chrono::steady_clock::time_point deadline);

    PeerMode m_mode;
    std::string m_reply;
    int m_listenFd = -1;
    int m_stopFd = -1;
    int m_releaseFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_released{false};
    std::atomic<int> m_accepted{0};
    std::atomic<uint64_t> m_bytesReceived{0};
    std::atomic<uint64_t> m_bytesSent{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_finished = 0;
    int m_firstConnection = -1;
    std::vector<std::thread> m_connections;
    std::thread m_listener;
};

// A port on 127.0.0.1 where nothing listens: connections to it are refused.
class RefusingPort
{
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    uint16_t Port() const { return m_port; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

} // namespace hvr4test
