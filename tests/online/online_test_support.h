#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app/window_manager.h"
#include "engine/net/network.h"
#include "platform/input_messages.h"
#include "online/message_connection.h"

namespace onlinetest
{

// The RFC 2409 second group's prime, as the program's keys hold it.
inline const std::string kPrime = "ffffffffffffffffc90fdaa22168c234c4c6628b80dc1cd129024e088a67cc74020bbea63b139b22514a08"
                                  "798e3404ddef9519b3cd3a431b302b0a6df25f14374fe1356d6d51c245e485b576625e7ec6f44c42e9a637"
                                  "ed6b0bff5cb6f406b7edee386bfb5a899fa5ae9f24117c4b1fe649286651ece65381ffffffffffffffff";

// A started network whose records go into a window manager's queue, and a
// pump that dispatches them until a condition holds.
class NetworkPump
{
public:
    explicit NetworkPump(CMWindowManager& windowManager) : m_windowManager(windowManager)
    {
        windowManager.GetNetwork()->Startup(
            [this](const CMInputRecord& record)
            {
                m_windowManager.QueueMessage(record);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_records;
                }
                m_changed.notify_all();
            });
    }

    // Dispatches the queue and runs `frame` after each batch (by default the
    // network's tick of 1 ms, as a frame of the game does) until `done`;
    // false after the limit.
    bool Until(const std::function<bool()>& done, const std::function<void()>& frame = {},
               std::chrono::seconds limit = std::chrono::seconds(60))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            size_t seen = 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                seen = m_records;
            }
            m_windowManager.DispatchQueuedMessages();
            if (frame)
                frame();
            else
                m_windowManager.GetNetwork()->Tick(1);
            if (done())
                return true;
            std::unique_lock<std::mutex> lock(m_mutex);
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            m_changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return m_records != seen; });
        }
    }

private:
    CMWindowManager& m_windowManager;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_records = 0;
};

} // namespace onlinetest
