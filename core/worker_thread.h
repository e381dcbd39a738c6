#pragma once

#include <functional>
#include <thread>

#include "platform/folder_watch.h"

// A worker thread that blocks on a wake signal together with whatever it
// waits for, so that its owner can end it at any moment: Stop raises the
// signal and joins.
class CMWorkerThread
{
public:
    // Stops the worker (Stop). Like the thread and the signal it owns, a
    // worker cannot be copied.
    ~CMWorkerThread();

    // False when the system could not provide the stop signal.
    bool IsValid() const { return m_stop.IsValid(); }
    bool IsRunning() const { return m_thread.joinable(); }
    // Clears the stop signal and runs `body` on a new thread. False when the
    // system cannot start one; the caller decides what that failure means.
    bool Start(std::function<void()> body);
    // Raises the stop signal and waits for the worker; returns at once when
    // none runs.
    void Stop();
    // What the worker's body waits on; raised by Stop.
    const platform::WakeSignal& StopSignal() const { return m_stop; }

private:
    platform::WakeSignal m_stop;
    std::thread m_thread;
};
