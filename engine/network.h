#pragma once

#include <cstdint>
#include <map>

class CMSocket;

// Owner of the socket layer: the tables that route socket and host-lookup
// records to their sockets, and the once-a-frame tick of every socket. The
// window manager holds it. No socket is opened here yet.
class CMNetwork
{
public:
    CMNetwork();
    virtual ~CMNetwork();

    CMNetwork(const CMNetwork&) = delete;
    CMNetwork& operator=(const CMNetwork&) = delete;

    // Called once by the start-up.
    void Startup();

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

    // Once a frame: ticks every socket of the table. A tick may close sockets.
    void Tick(uint32_t elapsed);

private:
    std::map<uint32_t, CMSocket*> m_sockets;
    std::map<uint32_t, CMSocket*> m_lookups;
};
