#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

// A cup server's side for the chat-flood benchmark: on 127.0.0.1 it takes one
// connection and sends a peer's chat at `rate` lines a second (0: as fast as
// the connection takes them) for `seconds`, then START CUP and a last line.
class FloodingServer
{
public:
    using Clock = std::chrono::steady_clock;

    FloodingServer(uint32_t rate, double seconds);
    ~FloodingServer();
    FloodingServer(const FloodingServer&) = delete;
    FloodingServer& operator=(const FloodingServer&) = delete;

    uint16_t Port() const { return m_port; }
    bool Done() const { return m_done; }
    uint64_t Lines() const { return m_lines; }
    Clock::time_point ScheduledStart() const { return m_scheduled; }
    Clock::time_point SentStart() const { return m_sent; }
    void Stop() { m_stop = true; }

private:
    void Serve();

    uint32_t m_rate;
    double m_seconds;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::atomic<uint64_t> m_lines{0};
    Clock::time_point m_scheduled;
    Clock::time_point m_sent;
    std::thread m_thread;
};
