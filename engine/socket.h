#pragma once

#include <cstdint>

class CMNetwork;

// An asynchronous TCP client socket. Its notifications arrive on the window
// manager thread through the input queue. This is the part the window
// manager's dispatch uses; the connection itself comes with the network layer.
class CMSocket
{
public:
    explicit CMSocket(CMNetwork* network);
    virtual ~CMSocket();

    CMSocket(const CMSocket&) = delete;
    CMSocket& operator=(const CMSocket&) = delete;

    // Socket events are handled only once the socket's own registration
    // record (with its sequence number) has been delivered.
    bool IsRegistered() const { return m_registered; }
    void SetRegistered(bool registered) { m_registered = registered; }
    uint32_t GetSequenceNumber() const { return m_sequenceNumber; }

    // Notifications with the system's error code (0 for none).
    virtual void OnHostResolved(int32_t error);
    virtual void OnReadable(int32_t error);
    virtual void OnWritable(int32_t error);
    virtual void OnConnected(int32_t error);
    virtual void OnClosed(int32_t error);

    // Once a frame with the elapsed milliseconds.
    virtual void Tick(uint32_t elapsed);

protected:
    CMNetwork* m_network;
    bool m_registered = false;
    uint32_t m_sequenceNumber = 0;
};
