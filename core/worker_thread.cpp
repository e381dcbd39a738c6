/*
 * Runs a given function on one thread and ends it by raising the stop signal, then joining.
 */
#include "core/worker_thread.h"

#include <system_error>
#include <utility>

CMWorkerThread::~CMWorkerThread()
{
    Stop();
}

bool CMWorkerThread::Start(std::function<void()> body)
{
    m_stop.Clear();
    try
    {
        // No worker may be joinable here: assigning over a joinable std::thread calls
        // std::terminate.
        m_thread = std::thread(std::move(body));
    }
    catch (const std::system_error&)
    {
        return false;
    }
    return true;
}

void CMWorkerThread::Stop()
{
    if (!m_thread.joinable())
        return;
    m_stop.Raise();
    m_thread.join();
}
