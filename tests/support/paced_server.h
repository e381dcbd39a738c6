#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// A cup server's side for the benchmarks that pace a room: on 127.0.0.1 it
// takes one connection and sends message(0) to message(count - 1), `rate`
// of them a second, then the messages of `tail` at once.
class PacedServer
{
public:
    using Clock = std::chrono::steady_clock;

    PacedServer(std::function<std::string(uint64_t)> message, uint64_t count, uint32_t rate,
                std::vector<std::string> tail);
    ~PacedServer();
    PacedServer(const PacedServer&) = delete;
    PacedServer& operator=(const PacedServer&) = delete;

    uint16_t Port() const { return m_port; }
    // Whether the tail was sent; then the times below are set.
    bool Done() const { return m_done; }
    uint64_t Sent() const { return m_sent; }
    // When the schedule meant to send the tail, and when its send returned.
    Clock::time_point TailScheduled() const { return m_scheduled; }
    Clock::time_point TailSent() const { return m_tailSent; }
    void Stop() { m_stop = true; }

private:
    void Serve();

    std::function<std::string(uint64_t)> m_message;
    uint64_t m_count;
    uint32_t m_rate;
    std::vector<std::string> m_tail;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::atomic<uint64_t> m_sent{0};
    Clock::time_point m_scheduled;
    Clock::time_point m_tailSent;
    std::thread m_thread;
};
