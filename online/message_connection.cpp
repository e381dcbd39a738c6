/*
 * Carries text messages as frames over one socket, driven by the socket's callbacks. Received
 * bytes land in m_inbox, DeliverInbox feeds them to m_reader and hands each finished text to the
 * message handler, and AskForBytes turns to the socket again once the inbox is empty. Each tick
 * has a time budget for this; when it is spent, m_receiveDeferred leaves the rest to the next
 * Tick. Handlers may close or reconnect from inside a call, so code that goes on after one
 * compares m_generation to learn whether its connection is still the current one.
 */
#include "online/message_connection.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "engine/net/network.h"
#include "engine/net/socket.h"

namespace
{

// A text without a line break comes back whole, since substr takes the npos of find as "to the
// end".
std::u16string FirstLine(const std::u16string& text)
{
    return text.substr(0, text.find(u'\n'));
}

// The steady clock does not jump when the system time is set, so differences between two readings
// hold.
uint64_t SteadyMicroseconds()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

} // namespace

CMMessageConnection::CMMessageConnection(CMNetwork& network)
    : m_socket(network.CreateSocket()), m_inbox(kInboxBytes)
{
    // The socket hands `this` back to static functions, so the object must keep its address while
    // the socket can call.
    m_socket->SetTickHandler(&CMMessageConnection::OnSocketTick, this);
    m_socket->SetErrorHandler(&CMMessageConnection::OnSocketError, this);
    m_socket->SetRemoteCloseHandler(&CMMessageConnection::OnSocketRemoteClose, this);
    m_sendBuffer.reserve(message_frame::kMaxBodyLength + 8);
}

CMMessageConnection::~CMMessageConnection()
{
    m_socket->Close();
}

void CMMessageConnection::SetKeepAliveInterval(uint32_t milliseconds)
{
    m_keepAliveInterval = milliseconds;
    // A check with no time added makes a shorter interval count at once: with 5000 ms already
    // counted, lowering it to 3000 sends the keep-alive now.
    if (IsConnected())
        CheckKeepAlive(0);
}

void CMMessageConnection::SetReceiveTimeout(uint32_t milliseconds)
{
    m_receiveTimeout = milliseconds;
    // A silence already past the new limit fails the connection here, so the close handler may run
    // inside this setter.
    if (IsConnected())
        CheckTimeout(0);
}

void CMMessageConnection::SetLengthFieldSize(int size)
{
    // Sizes outside 1..3 would make frames the peer cannot read.
    if (size < 1 || size > 3)
        return;
    // Frames sent and frames read share the one size, so both ends have to change it at the same
    // point of the conversation.
    m_lengthFieldSize = size;
    m_reader.SetLengthFieldSize(size);
}

bool CMMessageConnection::IsConnected() const
{
    return m_socket->IsConnected();
}

void CMMessageConnection::Connect(const std::string& host, uint16_t port, const ConnectHandler& handler)
{
    // A delivery loop still running further up the stack belongs to the old connection; the new
    // number makes it stop.
    ++m_generation;
    m_connectHandler = handler;
    m_receiveDeferred = false;
    m_failure.clear();
    EmptyInbox();
    m_socket->Connect(host.c_str(), port, &CMMessageConnection::OnSocketConnected, this);
}

// Throws when the text is too long, and may run the close handler before it returns when the send
// queue is over its limit.
void CMMessageConnection::Send(const std::u16string& text)
{
    m_lastSentLine = FirstLine(text);
    const std::string body = WideToUtf8(text);
    // The limit counts UTF-8 bytes, not UTF-16 units: three letters "é" are 3 units but 6 bytes.
    const uint64_t length = body.size();
    if (length > message_frame::MaxBodyLength(m_lengthFieldSize))
    {
        throw CMExceptionNetwork(u"Maximum message send size exceeded!Maximum message size exceeded v4!\n" +
                                 m_name + u"\n" + m_lastSentLine + u"\n" +
                                 UnsignedToText(static_cast<uint32_t>(length)) + u"\n" +
                                 UnsignedToText(static_cast<uint32_t>(text.size())) + u"\n" +
                                 UnsignedToText(static_cast<uint32_t>(m_lengthFieldSize)) + u"\n");
    }
    m_sendBuffer.clear();
    message_frame::AppendFrame(m_sendBuffer, body, m_lengthFieldSize, m_sendCipher);
    m_socket->QueueSend(m_sendBuffer.data(), m_sendBuffer.size(), nullptr, nullptr);
    // Any message serves as a sign of life, so keep-alives go out only after a whole interval with
    // nothing sent.
    m_keepAliveCounter = 0;
    // A peer that never reads would otherwise make the queue grow without end.
    if (m_socket->GetQueuedSendBytes() > kMaxQueuedSendBytes)
        Fail();
}

void CMMessageConnection::Close()
{
    ++m_generation;
    m_receiveDeferred = false;
    EmptyInbox();
    m_socket->Close();
}

void CMMessageConnection::EmptyInbox()
{
    m_inboxStart = 0;
    m_inboxEnd = 0;
    m_behind = false;
    m_closeWaits = false;
}

void CMMessageConnection::Fail(const std::u16string& failure)
{
    Close();
    // Set before the handler runs, so that the handler can already read the reason.
    m_failure = failure;
    if (m_closeHandler.IsSet())
        m_closeHandler(0);
}

uint64_t CMMessageConnection::Now() const
{
    return m_clock ? m_clock() : SteadyMicroseconds();
}

void CMMessageConnection::OnSocketConnected(void* context)
{
    auto* self = static_cast<CMMessageConnection*>(context);
    self->m_keepAliveCounter = 0;
    self->m_timeoutCounter = 0;
    self->m_heardSinceTick = false;
    self->m_reader.Reset();
    self->EmptyInbox();
    self->m_receiveDeferred = false;
    self->m_frameStarted = false;
    // The inbox was just emptied, so this queues a receive. The connect handler comes last because
    // it may close or reconnect.
    self->AskForBytes();
    if (self->m_connectHandler.IsSet())
        self->m_connectHandler();
}

void CMMessageConnection::OnSocketError(void* context, int32_t error)
{
    auto* self = static_cast<CMMessageConnection*>(context);
    ++self->m_generation;
    if (self->m_closeHandler.IsSet())
        self->m_closeHandler(error);
}

void CMMessageConnection::OnSocketRemoteClose(void* context)
{
    auto* self = static_cast<CMMessageConnection*>(context);
    // The bytes read before the close come over first, in their frames'
    // shares: the peer's last words may be what the owner acts on.
    if (self->m_inboxStart < self->m_inboxEnd)
    {
        // AskForBytes calls PeerClosed once the inbox has been read out.
        self->m_closeWaits = true;
        return;
    }
    self->PeerClosed();
}

// A close by the peer goes to the disconnect handler, while failures and socket errors go to the
// close handler.
void CMMessageConnection::PeerClosed()
{
    m_closeWaits = false;
    m_behind = false;
    ++m_generation;
    m_socket->Shutdown(nullptr, nullptr);
    if (m_disconnectHandler.IsSet())
        m_disconnectHandler();
}

void CMMessageConnection::OnSocketTick(void* context, uint32_t elapsed)
{
    static_cast<CMMessageConnection*>(context)->Tick(elapsed);
}

void CMMessageConnection::OnSocketReceived(void* context, uint32_t count)
{
    static_cast<CMMessageConnection*>(context)->Received(count);
}

void CMMessageConnection::OnShutdownDone(void*)
{
}

void CMMessageConnection::Tick(uint32_t elapsed)
{
    if (!IsConnected())
        return;
    // A new frame: a new share of time for handing messages over.
    m_frameStarted = false;
    m_deliveredThisFrame = false;
    const uint32_t generation = m_generation;
    // Both checks can end the connection and run the close handler, the second through Send, so
    // each is followed by a look at the generation.
    CheckTimeout(elapsed);
    if (generation != m_generation || !IsConnected())
        return;
    CheckKeepAlive(elapsed);
    if (generation != m_generation || !IsConnected())
        return;
    // A frame whose share was spent before all had come over: behind until
    // a frame hands over all there is within its share.
    m_behind = m_receiveDeferred;
    // Half of the elapsed time, in microseconds, held between the two limits: 40 ms elapsed gives
    // 40 * 500 = 20000 before the limits apply.
    m_behindBudget = std::min(kMaxBehindBudgetMicroseconds,
                              std::max(kBehindBudgetMicroseconds, static_cast<uint64_t>(elapsed) * 500));
    if (m_receiveDeferred)
    {
        // Cleared first, because the delivery started by the next call may set it again.
        m_receiveDeferred = false;
        AskForBytes();
    }
}

void CMMessageConnection::CheckTimeout(uint32_t elapsed)
{
    if (m_receiveTimeout == 0)
        return;
    // A frame that arrived since the last tick restarted the silence inside
    // this tick's time. A long frame, such as a hill loaded by a message's
    // handler, is the game's own delay, not the peer's silence; counted, it
    // would drop a peer whose keep-alives wait unread in the socket.
    if (m_heardSinceTick)
    {
        m_heardSinceTick = false;
        return;
    }
    m_timeoutCounter += elapsed;
    if (m_timeoutCounter >= m_receiveTimeout)
        Fail();
}

void CMMessageConnection::CheckKeepAlive(uint32_t elapsed)
{
    if (m_keepAliveInterval == 0)
        return;
    m_keepAliveCounter += elapsed;
    // An empty text is the keep-alive, and Send sets the counter back to 0.
    if (m_keepAliveCounter >= m_keepAliveInterval)
        Send(std::u16string());
}

void CMMessageConnection::AskForBytes()
{
    // The order matters: bytes left over go first, then a close that waited for them, and only
    // then a new receive, which writes over the inbox from its start.
    if (m_inboxStart < m_inboxEnd)
    {
        DeliverInbox();
        return;
    }
    if (m_closeWaits)
    {
        PeerClosed();
        return;
    }
    m_inboxStart = 0;
    m_inboxEnd = 0;
    m_socket->QueueReceive(m_inbox.data(), m_inbox.size(), &CMMessageConnection::OnSocketReceived, this);
}

void CMMessageConnection::Received(uint32_t count)
{
    m_inboxStart = 0;
    // Clamped to the buffer, so the delivery loop cannot read past its end.
    m_inboxEnd = std::min<uint32_t>(count, static_cast<uint32_t>(m_inbox.size()));
    DeliverInbox();
}

void CMMessageConnection::DeliverInbox()
{
    while (m_inboxStart < m_inboxEnd)
    {
        uint8_t* target = m_reader.GetBuffer();
        // Takes no more than the reader wants, so a frame may span receives: with 10 bytes wanted
        // and 4 here, 4 are copied and the reader waits for the rest.
        const uint32_t count = std::min(m_reader.GetWanted(), m_inboxEnd - m_inboxStart);
        std::memcpy(target, m_inbox.data() + m_inboxStart, count);
        // Moved on before any handler runs, so a delivery that stops early resumes at the next
        // unread byte.
        m_inboxStart += count;
        const CMFrameReader::Result result = m_reader.Received(count);
        switch (result)
        {
        case CMFrameReader::Result::More:
            continue;
        case CMFrameReader::Result::TooLong:
            Fail(u"A message of " + UnsignedToText(m_reader.GetBodyLength()) + u" bytes, more than the " +
                 UnsignedToText(message_frame::kMaxBodyLength) + u" a message may have.");
            return;
        case CMFrameReader::Result::BadCrc:
            Fail(u"A message whose check sum does not match its bytes.");
            return;
        case CMFrameReader::Result::BadText:
            // The refusal names the message, as the owners' refusals do.
            Fail(m_reader.GetBadTextName().empty()
                     ? u"A message that is not UTF-8 text."
                     : u"Message " + m_reader.GetBadTextName() + u" with bytes that are not UTF-8 text.");
            return;
        case CMFrameReader::Result::KeepAlive:
        case CMFrameReader::Result::Message:
            ++m_framesReceived;
            break;
        }
        const uint32_t generation = m_generation;
        // The budget runs from the first whole frame since the tick, not from the tick itself.
        if (!m_frameStarted)
        {
            m_frameStarted = true;
            m_frameStart = Now();
        }
        if (result == CMFrameReader::Result::Message && m_messageHandler.IsSet())
        {
            m_lastReceivedText = m_reader.GetText();
            try
            {
                m_messageHandler(m_lastReceivedText);
            }
            catch (const CMException& error)
            {
                // A message its handler cannot take ends the conversation,
                // not the program; the close handler may tell why.
                if (generation == m_generation && IsConnected())
                    Fail(error.GetMessage());
                // A handler that closed or reconnected before it threw ends only this delivery;
                // failing then would close the new connection.
                return;
            }
            m_deliveredThisFrame = true;
        }
        // The handler closed or reconnected: the new connection asks by itself.
        if (generation != m_generation || !IsConnected())
            return;
        // Reset after the handler, so the time it took does not count as the peer's silence.
        m_timeoutCounter = 0;
        m_heardSinceTick = true;
        const uint64_t budget = m_behind ? m_behindBudget : kDeliveryBudgetMicroseconds;
        // Checked after the handler, so a message is never cut short: with a budget of 2000 and
        // handlers of 1500 each, two messages go over and the delivery stops at 3000. Keep-alives
        // alone do not end the share.
        if (m_deliveredThisFrame && Now() - m_frameStart >= budget)
        {
            m_receiveDeferred = true;
            return;
        }
    }
    AskForBytes();
}
