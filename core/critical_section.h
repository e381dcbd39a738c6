#pragma once

#include <mutex>

// A lock for structures shared between threads (the input queue, the mouse
// queue). Like the system's critical sections, the owning thread may enter it
// again.
class CMCriticalSection
{
public:
    CMCriticalSection() = default;
    virtual ~CMCriticalSection() = default;
    CMCriticalSection(const CMCriticalSection&) = delete;
    CMCriticalSection& operator=(const CMCriticalSection&) = delete;

    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }

    // Lets std::lock_guard and std::unique_lock hold it.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex m_mutex;
};
