/*
 * Drives one connection from host name to close without waiting in any call. Connect goes through
 * a host lookup, if one is needed, to ConnectToAddress; the On methods take up the outcomes and
 * events that follow. Data waits in two queues that are worked from the front until the system
 * would block, and the next event resumes them. Failures go through OnError, which ends in Close.
 * Handlers run in the middle of these methods and may destroy the socket, so code that touches
 * members afterwards first checks a weak pointer to m_life.
 */
#include "engine/net/socket.h"

#include <algorithm>

#include "engine/net/network.h"
#include "platform/host_resolver.h"
#include "platform/input_messages.h"
#include "platform/socket_poller.h"

namespace
{

// Gives each new socket handle a new number for its registration record.
uint32_t gSequenceCounter = 0;

// One pass over the receive queue takes at most this much, so that a peer
// that sends without pause cannot hold the frame loop: the rest comes with
// the next read event.
constexpr size_t kReceiveBytesPerPass = size_t(1) << 20;
// Bounds passes made of tiny receives: 256 receives of one byte are only 256 bytes, far from the
// byte limit.
constexpr int kReceivesPerPass = 256;

// Skips 0 when the counter wraps: 0xFFFFFFFF is followed by 1.
uint32_t NextSequenceNumber()
{
    if (++gSequenceCounter == 0)
        ++gSequenceCounter;
    return gSequenceCounter;
}

const char* BoolText(bool value)
{
    return value ? "true" : "false";
}

// Removes one entry of a queue, wherever it now is.
template <typename T> void RemoveEntry(std::list<CMCountedPtr<T>>& queue, const T* entry)
{
    const auto found = std::find_if(queue.begin(), queue.end(),
                                    [entry](const CMCountedPtr<T>& held) { return held.Get() == entry; });
    if (found != queue.end())
        queue.erase(found);
}

} // namespace

// Copies the bytes, so the caller's buffer may go as soon as QueueSend returns.
CMSocketSendBlock::CMSocketSendBlock(const void* bytes, size_t length, CMSocketHandler handler, void* context)
    : m_bytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length),
      m_handler(handler), m_context(context)
{
}

void CMSocketSendBlock::Advance(size_t count)
{
    m_sent += count;
    if (m_sent == m_bytes.size())
        m_done = true;
}

void CMSocketSendBlock::Complete() const
{
    if (m_handler != nullptr)
        m_handler(m_context);
}

// Keeps the caller's pointer and copies nothing: the buffer must stay valid until the handler has
// run or the socket is closed.
CMSocketReceiveRequest::CMSocketReceiveRequest(void* buffer, size_t capacity, CMSocketReceiveHandler handler,
                                               void* context)
    : m_buffer(static_cast<uint8_t*>(buffer)), m_capacity(capacity), m_handler(handler), m_context(context)
{
}

void CMSocketReceiveRequest::Complete(uint32_t count)
{
    m_received = count;
    m_done = true;
    if (m_handler != nullptr)
        m_handler(m_context, count);
}

// The char in m_life has no meaning. The socket holds the only lasting reference, so weak pointers
// to it expire when the socket is destroyed.
CMSocket::CMSocket(CMNetwork* network)
    : m_network(network), m_handle(platform::kNoSocket), m_life(std::make_shared<char>(0))
{
}

CMSocket::~CMSocket()
{
    // Its user is going away: no handler may reach it any more.
    CloseSocket(false);
}

void CMSocket::Connect(const char* host, uint16_t port, CMSocketHandler handler, void* context)
{
    // Taken before Close, whose close handler may destroy this socket.
    const std::weak_ptr<char> alive = m_life;
    // A pending lookup goes too, so that its late result never reaches this
    // newer request.
    if (m_connected || m_connecting || m_lookupHandle != 0)
    {
        Close();
        if (alive.expired())
            return;
    }
    // Set only after Close, which zeroes the port. OnHostResolved reads the port, handler and
    // context back from these members when the lookup ends.
    m_remotePort = port;
    m_connectHandler = handler;
    m_connectContext = context;
    uint32_t address = 0;
    if (platform::ParseDottedAddress(host, address))
    {
        ConnectToAddress(address, port, handler, context);
        return;
    }
    const uint32_t lookup = m_network->BeginLookup(host != nullptr ? host : "");
    // No lookup could be started. The error handler runs before Connect returns, so callers must
    // be ready for it inside the call.
    if (lookup == 0)
    {
        OnError(platform::kSocketErrorNotInitialised);
        return;
    }
    m_lookupHandle = lookup;
    m_network->RegisterLookup(lookup, this);
}

void CMSocket::ConnectToAddress(uint32_t address, uint16_t port, CMSocketHandler handler, void* context)
{
    if (m_connected || m_connecting)
    {
        const std::weak_ptr<char> alive = m_life;
        Close();
        if (alive.expired())
            return;
    }
    // Set before the first step that can finish, because OnConnected ignores any call that finds
    // no connect in progress.
    m_connecting = true;
    m_registered = false;
    m_connectHandler = handler;
    m_connectContext = context;
    platform::SocketPoller* poller = m_network->GetPoller();
    if (poller == nullptr)
    {
        OnError(platform::kSocketErrorNotInitialised);
        return;
    }
    int32_t error = 0;
    const platform::SocketHandle handle = poller->Open(error);
    if (handle == platform::kNoSocket)
    {
        OnError(error);
        return;
    }
    m_handle = handle;
    // The registration record goes into the queue before the socket is
    // watched, so that it comes after every event of an earlier socket with
    // the same handle and before every event of this one.
    m_sequenceNumber = NextSequenceNumber();
    m_network->PostRecord(kInputSocketCreated, handle, m_sequenceNumber);
    m_network->RegisterSocket(handle, this);
    m_remoteAddress = address;
    m_remotePort = port;
    // Three outcomes: 0 is connected at once and goes the same way as a later event, "would block"
    // leaves the socket connecting until its event comes, and anything else is a failure.
    const int32_t result = poller->Connect(handle, address, port);
    if (result == 0)
        OnConnected(0);
    else if (result != platform::kSocketErrorWouldBlock)
        OnError(result);
}

void CMSocket::QueueSend(const void* bytes, size_t length, CMSocketHandler handler, void* context)
{
    // Without a connection the data is dropped and the handler never runs.
    if (!m_connected)
        return;
    m_sendQueue.push_back(
        CMCountedPtr<CMSocketSendBlock>(new CMSocketSendBlock(bytes, length, handler, context)));
    m_queuedSendBytes += length;
    // Only the first block starts a flush. With others ahead, either the front one waits for a
    // write event or a flush is under way; a block queued by a send handler is the second entry,
    // because the finished one is still in the queue, so the running loop takes it without
    // recursion.
    if (m_sendQueue.size() == 1)
        FlushSendQueue();
}

void CMSocket::QueueReceive(void* buffer, size_t capacity, CMSocketReceiveHandler handler, void* context)
{
    if (!m_connected)
        return;
    m_receiveQueue.push_back(
        CMCountedPtr<CMSocketReceiveRequest>(new CMSocketReceiveRequest(buffer, capacity, handler, context)));
    // As with sends, a request queued by a receive handler is left to the loop that called the
    // handler.
    if (m_receiveQueue.size() == 1)
        FlushReceiveQueue();
}

void CMSocket::Shutdown(CMSocketHandler handler, void* context)
{
    m_closeHandler = handler;
    m_closeContext = context;
    // With no connection Close skips the close handler, so it is called here, from the parameters,
    // and runs once.
    if (!m_connected)
    {
        const std::weak_ptr<char> alive = m_life;
        Close();
        if (!alive.expired() && handler != nullptr)
            handler(context);
        return;
    }
    // A repeated call replaces the close handler but does not shut down the sending side again.
    if (!m_shutdownSent)
    {
        const int32_t error = m_network->GetPoller()->ShutdownSend(m_handle);
        if (error != 0)
        {
            OnError(error);
            return;
        }
        m_shutdownSent = true;
    }
    // Both directions have ended. Otherwise the socket stays open for receiving until OnClosed
    // sees the peer's end.
    if (m_peerClosed)
        Close();
}

uint64_t CMSocket::GetUnacknowledgedBytes() const
{
    platform::SocketPoller* poller = m_network->GetPoller();
    if (!m_connected || poller == nullptr)
        return 0;
    return poller->GetUnacknowledgedBytes(m_handle);
}

void CMSocket::Close()
{
    CloseSocket(true);
}

void CMSocket::CloseSocket(bool runCloseHandler)
{
    // Remembered here because the flag is reset before the close handler is considered.
    const bool wasConnected = m_connected;
    if (m_handle != platform::kNoSocket)
    {
        if (platform::SocketPoller* poller = m_network->GetPoller())
            poller->Close(m_handle);
        // RegisterSocket keeps an older entry for the same handle, so the entry may belong to
        // another socket and must then stay.
        if (m_network->FindSocket(m_handle) == this)
            m_network->UnregisterSocket(m_handle);
        m_handle = platform::kNoSocket;
    }
    if (m_lookupHandle != 0)
    {
        m_network->UnregisterLookup(m_lookupHandle);
        m_lookupHandle = 0;
    }
    m_connected = false;
    m_connecting = false;
    m_shutdownSent = false;
    m_peerClosed = false;
    m_registered = false;
    // Dropped without their handlers; a block or request in progress stays
    // alive through the reference its flush holds.
    const auto sends = std::move(m_sendQueue);
    // Both lists live in locals until the return, so releasing them touches no member even if the
    // close handler has destroyed the socket.
    const auto receives = std::move(m_receiveQueue);
    m_sendQueue.clear();
    m_receiveQueue.clear();
    m_queuedSendBytes = 0;
    m_remotePort = 0;
    m_remoteAddress = 0xFFFFFFFFu;
    m_localAddress = 0;
    m_localPort = 0;
    // Comes last, with all state reset, so that the handler may connect again or destroy the
    // socket. The handlers themselves stay set and serve the next connection unless replaced.
    if (wasConnected && runCloseHandler && m_closeHandler != nullptr)
        m_closeHandler(m_closeContext);
}

void CMSocket::SetRemoteCloseHandler(CMSocketHandler handler, void* context)
{
    m_remoteCloseHandler = handler;
    m_remoteCloseContext = context;
}

void CMSocket::SetErrorHandler(CMSocketErrorHandler handler, void* context)
{
    m_errorHandler = handler;
    m_errorContext = context;
}

void CMSocket::SetTickHandler(CMSocketTickHandler handler, void* context)
{
    m_tickHandler = handler;
    m_tickContext = context;
}

std::u16string CMSocket::DescribeState() const
{
    std::string text;
    text += std::to_string(m_handle) + "\n";
    text += std::to_string(m_remotePort) + "\n";
    for (const bool flag : {m_connecting, m_connected, m_shutdownSent, m_registered, m_peerClosed})
        text += std::string(BoolText(flag)) + "\n";
    text += std::to_string(static_cast<int32_t>(m_receiveQueue.size())) + "\n";
    text += std::to_string(static_cast<int32_t>(m_sendQueue.size())) + "\n";
    // Digits, "true", "false" and line feeds are all ASCII, so widening each char gives valid
    // UTF-16.
    return std::u16string(text.begin(), text.end());
}

void CMSocket::OnHostResolved(int32_t error)
{
    const uint32_t lookup = m_lookupHandle;
    // Cleared first, so that a Close on the error paths does not try to cancel a lookup that has
    // already ended.
    m_lookupHandle = 0;
    // Taken in every case, so that no result stays behind.
    uint32_t address = 0;
    const bool found = lookup != 0 && m_network->TakeLookupAddress(lookup, address);
    if (error != 0)
    {
        OnError(error);
        return;
    }
    if (!found)
    {
        OnError(platform::kLookupHostNotFound);
        return;
    }
    ConnectToAddress(address, m_remotePort, m_connectHandler, m_connectContext);
}

void CMSocket::OnReadable(int32_t error)
{
    // Told before anything else, while m_handle still names the socket; the error path below
    // closes it and a receive handler may do so too.
    if (platform::SocketPoller* poller = m_network->GetPoller())
        poller->ReadEventDelivered(m_handle);
    if (error != 0)
    {
        OnError(error);
        return;
    }
    FlushReceiveQueue();
}

void CMSocket::OnWritable(int32_t error)
{
    if (error != 0)
    {
        OnError(error);
        return;
    }
    FlushSendQueue();
}

void CMSocket::OnConnected(int32_t error)
{
    // Only a connect in progress can end.
    if (!m_connecting)
        return;
    if (error != 0)
    {
        OnError(error);
        return;
    }
    // From here on the socket counts as connected, so if the local address cannot be read, closing
    // also runs the close handler after the error handler.
    m_connecting = false;
    m_connected = true;
    const int32_t addressError =
        m_network->GetPoller()->GetLocalAddress(m_handle, m_localAddress, m_localPort);
    if (addressError != 0)
    {
        OnError(addressError);
        return;
    }
    if (m_connectHandler != nullptr)
        m_connectHandler(m_connectContext);
}

void CMSocket::OnClosed(int32_t error)
{
    if (error != 0)
    {
        OnError(error);
        return;
    }
    // This side had already ended its sending, so nothing is left to do. Otherwise only the peer
    // has finished: the socket can still send, and a later Shutdown closes it.
    if (m_shutdownSent)
    {
        Close();
        return;
    }
    m_peerClosed = true;
    if (m_remoteCloseHandler != nullptr)
        m_remoteCloseHandler(m_remoteCloseContext);
}

void CMSocket::Tick(uint32_t elapsed)
{
    if (m_tickHandler != nullptr)
        m_tickHandler(m_tickContext, elapsed);
}

// Reports first and closes second, so the handler still finds the socket as it was when it failed.
// If the handler has closed it already, the second Close finds no connection and runs no close
// handler again.
void CMSocket::OnError(int32_t error)
{
    const std::weak_ptr<char> alive = m_life;
    if (m_errorHandler != nullptr)
        m_errorHandler(m_errorContext, error);
    if (!alive.expired())
        Close();
}

void CMSocket::FlushSendQueue()
{
    platform::SocketPoller* poller = m_network->GetPoller();
    if (!m_connected || poller == nullptr)
        return;
    const std::weak_ptr<char> alive = m_life;
    while (!m_sendQueue.empty() && m_connected)
    {
        // Held, so that the block outlives a handler that closes the socket.
        const CMCountedPtr<CMSocketSendBlock> block = m_sendQueue.front();
        while (!block->IsDone())
        {
            int32_t error = 0;
            const int64_t sent = poller->Send(m_handle, block->GetUnsent(), block->GetUnsentLength(), error);
            if (sent < 0)
            {
                // A blocked send resumes with the next write event.
                if (error != platform::kSocketErrorWouldBlock)
                    OnError(error);
                return;
            }
            // A send may take only part: of 1000 bytes with 600 accepted, the next round offers
            // the remaining 400.
            block->Advance(static_cast<size_t>(sent));
            // Capped at the counter's own value, because an unsigned counter would wrap to a huge
            // number below zero.
            m_queuedSendBytes -= std::min<uint64_t>(m_queuedSendBytes, static_cast<uint64_t>(sent));
        }
        block->Complete();
        if (alive.expired())
            return;
        // Searched by identity rather than popped from the front, since the handler may have
        // closed the socket and emptied the queue.
        RemoveEntry(m_sendQueue, block.Get());
    }
}

void CMSocket::FlushReceiveQueue()
{
    platform::SocketPoller* poller = m_network->GetPoller();
    if (!m_connected || poller == nullptr)
        return;
    const std::weak_ptr<char> alive = m_life;
    const uint32_t handle = m_handle;
    // A handler may close and connect again and be given the same handle. The sequence number
    // tells the two apart: handle 7 with number 3 is not handle 7 with number 4.
    const uint32_t connection = m_sequenceNumber;
    bool received = false;
    size_t bytes = 0;
    int receives = 0;
    // The limits are tested before each receive, so the last one may run past the byte limit. With
    // full 64 KiB buffers the pass ends after 16 receives.
    while (!m_receiveQueue.empty() && m_connected && bytes < kReceiveBytesPerPass &&
           receives < kReceivesPerPass)
    {
        // Held, so that the request outlives a handler that closes the socket.
        const CMCountedPtr<CMSocketReceiveRequest> request = m_receiveQueue.front();
        int32_t error = 0;
        const int64_t count = poller->Receive(handle, request->GetBuffer(), request->GetCapacity(), error);
        received = true;
        ++receives;
        if (count < 0 && error != platform::kSocketErrorWouldBlock)
        {
            OnError(error);
            return;
        }
        // Nothing there, or the peer has closed: its close event follows.
        if (count <= 0)
            break;
        bytes += static_cast<size_t>(count);
        // Any positive count completes the request, even if the buffer is not full: 100 bytes into
        // a buffer of 4096 are reported as 100, and more data needs another request.
        request->Complete(static_cast<uint32_t>(count));
        if (alive.expired())
            return;
        RemoveEntry(m_receiveQueue, request.Get());
    }
    // Read is reported again only after a receive, and only for the
    // connection that made it.
    if (received && m_connected && m_handle == handle && m_sequenceNumber == connection)
        poller->ResumeReadEvents(handle);
}
