#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/counted_ptr.h"

class CMNetwork;

// Handlers: plain functions with the caller's context passed back first.
using CMSocketHandler = void (*)(void* context);
using CMSocketErrorHandler = void (*)(void* context, int32_t error);
using CMSocketTickHandler = void (*)(void* context, uint32_t elapsed);
using CMSocketReceiveHandler = void (*)(void* context, uint32_t count);

// One queued send: its own copy of the bytes and how far they have gone.
class CMSocketSendBlock
{
public:
    CMSocketSendBlock(const void* bytes, size_t length, CMSocketHandler handler, void* context);
    virtual ~CMSocketSendBlock() = default;

    const uint8_t* GetUnsent() const { return m_bytes.data() + m_sent; }
    size_t GetUnsentLength() const { return m_bytes.size() - m_sent; }
    bool IsDone() const { return m_done; }
    // Adds n to the bytes sent; done once all are.
    void Advance(size_t count);
    void Complete() const;

private:
    std::vector<uint8_t> m_bytes;
    size_t m_sent = 0;
    bool m_done = false;
    CMSocketHandler m_handler;
    void* m_context;
};

// One queued receive into the caller's buffer (which it keeps valid).
class CMSocketReceiveRequest
{
public:
    CMSocketReceiveRequest(void* buffer, size_t capacity, CMSocketReceiveHandler handler, void* context);
    virtual ~CMSocketReceiveRequest() = default;

    uint8_t* GetBuffer() const { return m_buffer; }
    size_t GetCapacity() const { return m_capacity; }
    bool IsDone() const { return m_done; }
    uint32_t GetReceived() const { return m_received; }
    // Records the bytes that arrived and calls the handler with their count.
    void Complete(uint32_t count);

private:
    uint8_t* m_buffer;
    size_t m_capacity;
    bool m_done = false;
    uint32_t m_received = 0;
    CMSocketReceiveHandler m_handler;
    void* m_context;
};

// An asynchronous TCP client socket. Nothing blocks: host lookups and socket
// events arrive on the window manager thread through its input queue, and the
// socket calls its user's handlers there. A handler may call any operation of
// its socket, close it, connect it again or let go of it.
class CMSocket
{
public:
    explicit CMSocket(CMNetwork* network);
    // Closes the socket without calling any handler.
    virtual ~CMSocket();

    CMSocket(const CMSocket&) = delete;
    CMSocket& operator=(const CMSocket&) = delete;

    // Connects to a dotted IPv4 address, or looks the host name up first;
    // closes any connection or lookup the socket still had. The connect
    // handler runs once the connection is established; failures reach the
    // error handler.
    void Connect(const char* host, uint16_t port, CMSocketHandler handler, void* context);
    // Copies the bytes and queues them; the handler runs when the last byte
    // has been handed to the system. Ignored unless connected.
    void QueueSend(const void* bytes, size_t length, CMSocketHandler handler, void* context);
    // Queues a receive; the handler runs with the count of one receive (1 to
    // capacity). Ignored unless connected.
    void QueueReceive(void* buffer, size_t capacity, CMSocketReceiveHandler handler, void* context);
    // Graceful close: sends the disconnect and closes when the peer has
    // closed too; the handler runs once the socket is closed.
    void Shutdown(CMSocketHandler handler, void* context);
    // Immediate close; queued sends and receives are dropped. The close
    // handler runs when the socket was connected.
    void Close();

    void SetRemoteCloseHandler(CMSocketHandler handler, void* context);
    void SetErrorHandler(CMSocketErrorHandler handler, void* context);
    void SetTickHandler(CMSocketTickHandler handler, void* context);

    bool IsConnected() const { return m_connected; }
    // Bytes queued for sending that the system has not taken yet.
    uint64_t GetQueuedSendBytes() const { return m_queuedSendBytes; }
    // Bytes the system has taken and the peer not yet acknowledged: while
    // they fall, a slow line is still moving what was sent.
    uint64_t GetUnacknowledgedBytes() const;
    // Neither is true while the host name is being looked up.
    bool IsConnecting() const { return m_connecting; }
    // Handle, remote port, connecting, connected, shutdown sent, registered,
    // peer closed, receive and send queue lengths, one per line.
    std::u16string DescribeState() const;

    // For the window manager's dispatch, with the record's error (0 for none).
    virtual void OnHostResolved(int32_t error);
    virtual void OnReadable(int32_t error);
    virtual void OnWritable(int32_t error);
    virtual void OnConnected(int32_t error);
    virtual void OnClosed(int32_t error);

    // Socket events are handled only once the socket's own registration
    // record (with its sequence number) has been delivered.
    bool IsRegistered() const { return m_registered; }
    void SetRegistered(bool registered) { m_registered = registered; }
    uint32_t GetSequenceNumber() const { return m_sequenceNumber; }

    // Once a frame with the elapsed milliseconds: the tick handler.
    virtual void Tick(uint32_t elapsed);

protected:
    CMNetwork* m_network;
    bool m_registered = false;
    uint32_t m_sequenceNumber = 0;

private:
    void ConnectToAddress(uint32_t address, uint16_t port, CMSocketHandler handler, void* context);
    void FlushSendQueue();
    void FlushReceiveQueue();
    void OnError(int32_t error);
    // Closes; the close handler runs only when asked and the socket was
    // connected.
    void CloseSocket(bool runCloseHandler);

    uint32_t m_handle;
    uint32_t m_lookupHandle = 0;
    bool m_connected = false;
    bool m_connecting = false;
    bool m_shutdownSent = false;
    bool m_peerClosed = false;
    std::list<CMCountedPtr<CMSocketSendBlock>> m_sendQueue;
    std::list<CMCountedPtr<CMSocketReceiveRequest>> m_receiveQueue;
    CMSocketHandler m_connectHandler = nullptr;
    void* m_connectContext = nullptr;
    CMSocketHandler m_closeHandler = nullptr;
    void* m_closeContext = nullptr;
    CMSocketHandler m_remoteCloseHandler = nullptr;
    void* m_remoteCloseContext = nullptr;
    CMSocketErrorHandler m_errorHandler = nullptr;
    void* m_errorContext = nullptr;
    CMSocketTickHandler m_tickHandler = nullptr;
    void* m_tickContext = nullptr;
    uint64_t m_queuedSendBytes = 0;
    uint16_t m_remotePort = 0;
    uint32_t m_remoteAddress = 0xFFFFFFFFu;
    uint32_t m_localAddress = 0;
    uint16_t m_localPort = 0;
    // Expires when the socket is destroyed, so that code running after one of
    // its handlers knows whether the handler let go of the socket.
    std::shared_ptr<char> m_life;
};
