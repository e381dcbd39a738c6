#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace monitortest
{

// Polls until the condition holds, for at most 5 s.
inline bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

} // namespace monitortest
