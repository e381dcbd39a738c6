/*
 * Routes handles to sockets through two tables of bare pointers; nothing here deletes a socket. An
 * entry for a socket stays until it is unregistered, while a pending lookup leaves its table as it
 * is taken, so one lookup result reaches at most one socket.
 */
#include "engine/network.h"

#include "engine/socket.h"

CMNetwork::CMNetwork() = default;

CMNetwork::~CMNetwork() = default;

void CMNetwork::Startup() {}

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

void CMNetwork::Tick(uint32_t elapsed)
{
    // A copy, so that a tick may close sockets and so change the table.
    const std::map<uint32_t, CMSocket*> sockets = m_sockets;
    for (const auto& entry : sockets)
    {
        // An earlier tick of this round may have unregistered the socket, so the copied pointer is
        // compared with the live table before it is used.
        if (FindSocket(entry.first) == entry.second)
        {
            entry.second->Tick(elapsed);
        }
    }
}
