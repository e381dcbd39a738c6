/*
 * Runs host-name lookups one at a time on a single worker thread. Begin stores a name under a new
 * handle and queues the handle; Run takes handles from the front, looks the name up with the mutex
 * released, stores the outcome and calls the sink, after which TakeResult fetches the address. A
 * lookup lives as long as its map entry: Cancel just erases it, and Run passes over a handle whose
 * entry is gone.
 */
#include "platform/host_resolver.h"

#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <system_error>

#include "platform/socket_poller.h"

namespace platform
{

int32_t LookupErrorFromSystem(int lookupError, int systemError)
{
    switch (lookupError)
    {
    case 0:
        return 0;
    case EAI_NONAME:
        return kLookupHostNotFound;
    case EAI_AGAIN:
        return kLookupTryAgain;
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
        return kLookupNoData;
    case EAI_MEMORY:
        return kSocketErrorNoBuffers;
    case EAI_SYSTEM:
        // For EAI_SYSTEM the real reason is in errno; if that is 0 there is nothing to translate.
        return systemError != 0 ? SocketErrorFromSystem(systemError) : kLookupNoRecovery;
    default:
        return kLookupNoRecovery;
    }
}

int32_t LookUpHostAddress(const std::string& name, uint32_t& address)
{
    if (name.empty())
        return kLookupHostNotFound;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (result != 0)
        return LookupErrorFromSystem(result, errno);
    int32_t error = kLookupNoData;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next)
    {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr)
        {
            address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
            error = 0;
            break;
        }
    }
    freeaddrinfo(found);
    return error;
}

HostResolver::~HostResolver()
{
    Stop();
}

int32_t HostResolver::Start(DoneSink sink)
{
    if (IsStarted())
        return 0;
    // Both are set before the thread exists, so Run finds them ready. The flag is still true after
    // an earlier Stop and would end a new thread at once.
    m_sink = std::move(sink);
    m_stopping = false;
    try
    {
        m_thread = std::thread([this] { Run(); });
    }
    catch (const std::system_error& error)
    {
        return SocketErrorFromSystem(error.code().value());
    }
    return 0;
}

void HostResolver::Stop()
{
    if (!IsStarted())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_all();
    // The mutex must be free here: Run has to take it again after its lookup before it can see
    // m_stopping and return.
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lookups.clear();
    m_pending.clear();
}

void HostResolver::SetLookup(HostLookup lookup)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lookup = std::move(lookup);
}

LookupHandle HostResolver::Begin(const std::string& name)
{
    LookupHandle handle;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Handles go round without 0 and without one still in use, so a late
        // notice can never be taken for a newer lookup.
        do
        {
            // The counter wraps: after 4294967295 comes 0, which the loop skips, so the next
            // candidate is 1.
            handle = ++m_lastHandle;
        } while (handle == 0 || m_lookups.count(handle) != 0);
        m_lookups[handle].name = name;
        m_pending.push_back(handle);
    }
    m_queued.notify_one();
    return handle;
}

void HostResolver::Cancel(LookupHandle lookup)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The handle may still stand in m_pending; Run drops it when it finds no entry.
    m_lookups.erase(lookup);
}

bool HostResolver::TakeResult(LookupHandle lookup, uint32_t& address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_lookups.find(lookup);
    if (found == m_lookups.end())
        return false;
    const bool ok = found->second.done && found->second.error == 0;
    if (ok)
        address = found->second.address;
    // An unfinished lookup is removed too, which has the same effect as Cancel.
    m_lookups.erase(found);
    return ok;
}

void HostResolver::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_queued.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        if (m_stopping)
            return;
        const LookupHandle handle = m_pending.front();
        m_pending.pop_front();
        const auto found = m_lookups.find(handle);
        if (found == m_lookups.end())
            continue; // cancelled before it began
        // Name and function are copied because, once the mutex is released, Cancel may erase the
        // entry and SetLookup may replace the function.
        const std::string name = found->second.name;
        const HostLookup lookup = m_lookup;
        lock.unlock();
        uint32_t address = 0;
        const int32_t error = lookup ? lookup(name, address) : LookUpHostAddress(name, address);
        lock.lock();
        if (m_stopping)
            return;
        // A lookup cancelled while it ran is forgotten without a notice.
        const auto still = m_lookups.find(handle);
        if (still == m_lookups.end())
            continue;
        still->second.done = true;
        still->second.error = error;
        still->second.address = address;
        // The sink runs with the mutex held, so no notice can follow once Cancel has returned. For
        // the same reason the sink must not call back into methods that lock this mutex.
        m_sink(handle, error);
    }
}

} // namespace platform
