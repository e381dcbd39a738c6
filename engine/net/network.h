#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/counted_ptr.h"
#include "platform/host_resolver.h"

class CMSocket;
class CMWindowManager;
struct CMInputRecord;

namespace platform
{
class SocketPoller;
}

// Where the network's records go (host lookup done, socket event, socket
// registration): the window manager's input queue. Called on any thread.
using CMNetworkRecordSink = std::function<void(const CMInputRecord& record)>;

// Owner of the socket layer: starts and ends the system side (the poll and
// lookup threads), keeps the tables that route socket and host-lookup records
// to their sockets, and ticks every socket that holds an open handle once a
// frame. The window manager holds it; it closes no sockets (they belong to
// their users).
class CMNetwork
{
public:
    CMNetwork();
    virtual ~CMNetwork();

    CMNetwork(const CMNetwork&) = delete;
    CMNetwork& operator=(const CMNetwork&) = delete;

    // Called once by the start-up: records go into this window manager's
    // input queue. Throws CMExceptionNetworkInit when the network cannot start.
    void Startup(CMWindowManager& windowManager);
    // The same with records handed to a sink of the caller's choice.
    void Startup(CMNetworkRecordSink sink);
    bool IsStarted() const { return m_started; }

    // Host names are looked up with this function from now on (null: the
    // system's lookup). Tests put a lookup of their own here.
    void SetHostLookup(platform::HostLookup lookup);

    // A new socket on this network; the caller holds it.
    CMCountedPtr<CMSocket> CreateSocket();

    // Enters a socket under its handle; a handle already present keeps its
    // old entry.
    void RegisterSocket(uint32_t handle, CMSocket* socket);
    void UnregisterSocket(uint32_t handle);
    // The socket of a handle, or null.
    CMSocket* FindSocket(uint32_t handle) const;

    // Enters a pending host lookup; TakeLookup removes it and returns its
    // socket, or null when the lookup is not (or no longer) pending.
    void RegisterLookup(uint32_t handle, CMSocket* socket);
    CMSocket* TakeLookup(uint32_t handle);
    // Forgets a pending lookup: its notice, should it still come, finds no
    // socket, and its result is dropped.
    void UnregisterLookup(uint32_t handle);

    // Once a frame with the frame's milliseconds: ticks every socket of the
    // table. A tick may close sockets.
    void Tick(uint32_t elapsed);
    // Runs the call at the start of the next Tick unless `alive` has expired
    // by then: failures that need no socket still reach their user a frame
    // later, never inside the call that started the work.
    void CallAtNextTick(const std::weak_ptr<void>& alive, std::function<void()> call);

    // For the sockets: the system side (null before Startup), the start of a
    // lookup (its handle, 0 when the network is not started), the address a
    // finished lookup found (false when it found none; the result is gone
    // afterwards), and records posted to the queue.
    platform::SocketPoller* GetPoller() const { return m_poller.get(); }
    uint32_t BeginLookup(const std::string& name);
    bool TakeLookupAddress(uint32_t handle, uint32_t& address);
    void PostRecord(uint32_t message, uint32_t param, uint32_t packed);

private:
    bool m_started = false;
    CMNetworkRecordSink m_sink;
    std::unique_ptr<platform::SocketPoller> m_poller;
    std::unique_ptr<platform::HostResolver> m_resolver;
    platform::HostLookup m_hostLookup;
    std::map<uint32_t, CMSocket*> m_sockets;
    std::map<uint32_t, CMSocket*> m_lookups;
    std::vector<std::pair<std::weak_ptr<void>, std::function<void()>>> m_nextTickCalls;
};
