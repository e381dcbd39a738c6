/*
 * Connects the poll and lookup threads with the sockets. The callbacks given to both threads only
 * pack their news into a record for the sink and leave the socket tables alone; FindSocket and
 * TakeLookup turn a record's handle back into a socket. The tables hold plain pointers and own
 * nothing, so a socket has to be taken out before it is destroyed. Sockets can connect only after
 * Startup has succeeded, while SetHostLookup works before or after it.
 */
#include "engine/net/network.h"

#include "core/exception.h"
#include "engine/net/socket.h"
#include "engine/app/window_manager.h"
#include "platform/input_messages.h"
#include "platform/socket_poller.h"

CMNetwork::CMNetwork() = default;

CMNetwork::~CMNetwork()
{
    // The threads post into the sink; they end before anything goes.
    if (m_poller)
        m_poller->Stop();
    if (m_resolver)
        m_resolver->Stop();
}

void CMNetwork::Startup(CMWindowManager& windowManager)
{
    CMWindowManager* target = &windowManager;
    Startup([target](const CMInputRecord& record) { target->QueueMessage(record); });
}

void CMNetwork::Startup(CMNetworkRecordSink sink)
{
    if (m_started)
        return;
    // Set before the threads start, since a callback may post at once.
    m_sink = std::move(sink);
    auto poller = std::make_unique<platform::SocketPoller>();
    auto resolver = std::make_unique<platform::HostResolver>();
    resolver->SetLookup(m_hostLookup);
    // The event takes the low word and the error the high word: error 5 with event 2 is posted as
    // 0x00050002.
    const int32_t pollerError = poller->Start(
        [this](platform::SocketHandle socket, uint32_t event, int32_t error)
        { PostRecord(kInputSocketEvent, socket, (static_cast<uint32_t>(error) << 16) | event); });
    // A poller error is carried over without starting the resolver, so one test covers both. After
    // a throw m_started is still false, so Startup can be called again.
    const int32_t resolverError =
        pollerError != 0
            ? pollerError
            : resolver->Start(
                  [this](platform::LookupHandle lookup, int32_t error)
                  {
                      // Low word: the size of the result.
                      const uint32_t size = error == 0 ? 4 : 0;
                      PostRecord(kInputHostResolved, lookup, (static_cast<uint32_t>(error) << 16) | size);
                  });
    if (resolverError != 0)
        throw CMExceptionNetworkInit();
    m_poller = std::move(poller);
    m_resolver = std::move(resolver);
    m_started = true;
}

void CMNetwork::SetHostLookup(platform::HostLookup lookup)
{
    // Kept as well as passed on, so that a lookup set before Startup reaches the resolver made
    // there.
    m_hostLookup = std::move(lookup);
    if (m_resolver)
        m_resolver->SetLookup(m_hostLookup);
}

CMCountedPtr<CMSocket> CMNetwork::CreateSocket()
{
    return CMCountedPtr<CMSocket>(new CMSocket(this));
}

void CMNetwork::RegisterSocket(uint32_t handle, CMSocket* socket)
{
    m_sockets.emplace(handle, socket);
}

void CMNetwork::UnregisterSocket(uint32_t handle)
{
    m_sockets.erase(handle);
}

CMSocket* CMNetwork::FindSocket(uint32_t handle) const
{
    const auto found = m_sockets.find(handle);
    return found == m_sockets.end() ? nullptr : found->second;
}

void CMNetwork::RegisterLookup(uint32_t handle, CMSocket* socket)
{
    m_lookups.emplace(handle, socket);
}

CMSocket* CMNetwork::TakeLookup(uint32_t handle)
{
    const auto found = m_lookups.find(handle);
    if (found == m_lookups.end())
    {
        return nullptr;
    }
    CMSocket* socket = found->second;
    m_lookups.erase(found);
    return socket;
}

void CMNetwork::UnregisterLookup(uint32_t handle)
{
    m_lookups.erase(handle);
    if (m_resolver)
        m_resolver->Cancel(handle);
}

void CMNetwork::CallAtNextTick(const std::weak_ptr<void>& alive, std::function<void()> call)
{
    m_nextTickCalls.emplace_back(alive, std::move(call));
}

void CMNetwork::Tick(uint32_t elapsed)
{
    // Taken first: a call may ask for another one, which waits for the next tick.
    const auto calls = std::move(m_nextTickCalls);
    // A moved-from vector has no guaranteed content; this makes it surely empty.
    m_nextTickCalls.clear();
    for (const auto& [alive, call] : calls)
    {
        if (!alive.expired())
            call();
    }
    // A copy, so that a tick may close sockets and so change the table.
    const std::map<uint32_t, CMSocket*> sockets = m_sockets;
    for (const auto& entry : sockets)
    {
        // Compares pointers without following them, since an earlier tick may have destroyed the
        // socket. If socket 5 closes socket 7 in its tick, the search for 7 gives null and 7 is
        // skipped.
        if (FindSocket(entry.first) == entry.second)
        {
            entry.second->Tick(elapsed);
        }
    }
}

uint32_t CMNetwork::BeginLookup(const std::string& name)
{
    return m_resolver ? m_resolver->Begin(name) : 0;
}

bool CMNetwork::TakeLookupAddress(uint32_t handle, uint32_t& address)
{
    return m_resolver && m_resolver->TakeResult(handle, address);
}

// Runs on the caller's thread, which may be the poll or lookup thread; without a sink the record
// is dropped.
void CMNetwork::PostRecord(uint32_t message, uint32_t param, uint32_t packed)
{
    if (m_sink)
        m_sink(CMInputRecord{message, param, packed, 0});
}
