#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "engine/app/bound_method.h"
#include "online/message_frames.h"

class CMNetwork;
class CMSocket;
class CMStreamCipher;

// A stream connection carried as whole text messages: each message is one
// frame (see message_frames.h), optionally enciphered per direction, with
// keep-alive frames after a period of send silence and a time-out when
// nothing arrives. Everything runs on the window manager thread; handlers are
// called from inside the connection's receive and tick processing and may
// send, close, or change the length-field size or the ciphers.
class CMMessageConnection
{
public:
    using ConnectHandler = CMBoundMethod<void()>;
    using CloseHandler = CMBoundMethod<void(int32_t)>;
    using MessageHandler = CMBoundMethod<void(const std::u16string&)>;

    // A peer that does not read is given up once this much waits unsent.
    static constexpr uint64_t kMaxQueuedSendBytes = uint64_t(8) << 20;
    // The connection's share of a frame for handing messages over; at least
    // one message is handed over per frame.
    static constexpr uint64_t kDeliveryBudgetMicroseconds = 500;
    // The share while the connection is behind (the last frame's share was
    // spent with bytes still waiting): the owner then drops what it can (see
    // IsBehind), so that a flood of chat costs it little and the messages
    // behind the flood come through within a few frames.
    static constexpr uint64_t kBehindBudgetMicroseconds = 8000;
    // On a slow frame the share behind is half the last frame's time, up to
    // this much: a busy machine's long frames do not leave the flood ahead.
    static constexpr uint64_t kMaxBehindBudgetMicroseconds = 250000;
    // Bytes taken from the socket at once: a flood of short messages costs
    // one receive for many messages, not two each.
    static constexpr uint32_t kInboxBytes = 64 * 1024;

    explicit CMMessageConnection(CMNetwork& network);
    virtual ~CMMessageConnection();
    CMMessageConnection(const CMMessageConnection&) = delete;
    CMMessageConnection& operator=(const CMMessageConnection&) = delete;

    void SetName(const std::u16string& name) { m_name = name; }
    const std::u16string& GetName() const { return m_name; }
    void SetKeepAliveInterval(uint32_t milliseconds);
    void SetReceiveTimeout(uint32_t milliseconds);
    void SetLengthFieldSize(int size);
    int GetLengthFieldSize() const { return m_lengthFieldSize; }
    void SetSendCipher(CMStreamCipher* cipher) { m_sendCipher = cipher; }
    void SetReceiveCipher(CMStreamCipher* cipher) { m_reader.SetCipher(cipher); }

    template <typename Target, typename Class>
    void SetMessageHandler(Target* target, void (Class::*method)(const std::u16string&))
    {
        m_messageHandler = MessageHandler(target, method);
    }
    void SetMessageHandler(const MessageHandler& handler) { m_messageHandler = handler; }
    template <typename Target, typename Class> void SetCloseHandler(Target* target, void (Class::*method)(int32_t))
    {
        m_closeHandler = CloseHandler(target, method);
    }
    void SetCloseHandler(const CloseHandler& handler) { m_closeHandler = handler; }
    template <typename Target, typename Class> void SetDisconnectHandler(Target* target, void (Class::*method)())
    {
        m_disconnectHandler = ConnectHandler(target, method);
    }
    void SetDisconnectHandler(const ConnectHandler& handler) { m_disconnectHandler = handler; }

    // Starts connecting (a dotted address or a host name); the result comes
    // through the connect handler or the close handler.
    template <typename Target, typename Class>
    void Connect(const std::string& host, uint16_t port, Target* target, void (Class::*method)())
    {
        Connect(host, port, ConnectHandler(target, method));
    }
    void Connect(const std::string& host, uint16_t port, const ConnectHandler& handler);
    // Frames and queues one message; an empty text is a keep-alive frame. A
    // body too long for the length field throws CMExceptionNetwork.
    virtual void Send(const std::u16string& text);
    // Closes at once, dropping queued sends and receives; no handler runs.
    void Close();

    bool IsConnected() const;
    // Why the connection last failed, in words for a box: a message its
    // handler refused (the handler's words) or a frame that could not be
    // read; empty when it failed otherwise (a time-out, a peer that does not
    // read) and before any failure. A new Connect empties it.
    const std::u16string& GetFailure() const { return m_failure; }
    CMSocket* GetSocket() const { return m_socket.Get(); }
    // The first line of the latest message sent (only that much is kept, so
    // that no secret of a later line stays in memory).
    const std::u16string& GetLastSentLine() const { return m_lastSentLine; }
    const std::u16string& GetLastReceivedText() const { return m_lastReceivedText; }
    // Whole frames received, keep-alive frames included.
    uint64_t GetFramesReceived() const { return m_framesReceived; }
    // Whether the messages arrive faster than the last frame could hand
    // them over: the owner may then drop what need not be shown (chat), so
    // that what stands behind it is not held back.
    virtual bool IsBehind() const { return m_behind; }

    // The clock of the delivery budget in microseconds; tests put their own.
    void SetClock(std::function<uint64_t()> clock) { m_clock = std::move(clock); }

    // The per-frame tick, with the frame's milliseconds (the network calls
    // it while the socket is connected).
    void Tick(uint32_t elapsed);

private:
    static void OnSocketConnected(void* context);
    static void OnSocketError(void* context, int32_t error);
    static void OnSocketRemoteClose(void* context);
    static void OnSocketTick(void* context, uint32_t elapsed);
    static void OnSocketReceived(void* context, uint32_t count);
    static void OnShutdownDone(void* context);

    void AskForBytes();
    void Received(uint32_t count);
    // Hands the inbox's bytes to the frame reader and the messages to the
    // handler until the inbox is empty (then asks the socket for more) or
    // the frame's share is spent.
    void DeliverInbox();
    void EmptyInbox();
    // The peer's close, told to the owner.
    void PeerClosed();
    // Closes the socket, keeps `failure` and reports 0 to the close handler.
    void Fail(const std::u16string& failure = std::u16string());
    void CheckTimeout(uint32_t elapsed);
    void CheckKeepAlive(uint32_t elapsed);
    uint64_t Now() const;

    CMCountedPtr<CMSocket> m_socket;
    ConnectHandler m_connectHandler;
    ConnectHandler m_disconnectHandler;
    CloseHandler m_closeHandler;
    MessageHandler m_messageHandler;
    CMFrameReader m_reader;
    // Bytes received but not yet handed to the reader (still enciphered:
    // a handler may change the cipher or the length field between frames).
    std::vector<uint8_t> m_inbox;
    uint32_t m_inboxStart = 0;
    uint32_t m_inboxEnd = 0;
    std::vector<uint8_t> m_sendBuffer;
    int m_lengthFieldSize = 3;
    uint32_t m_keepAliveInterval = 0;
    uint32_t m_receiveTimeout = 0;
    uint32_t m_keepAliveCounter = 0;
    uint32_t m_timeoutCounter = 0;
    // A frame arrived since the last tick.
    bool m_heardSinceTick = false;
    uint64_t m_framesReceived = 0;
    CMStreamCipher* m_sendCipher = nullptr;
    std::u16string m_name;
    std::u16string m_lastSentLine;
    std::u16string m_lastReceivedText;
    std::u16string m_failure;
    std::function<uint64_t()> m_clock;
    // Delivery budget of the current frame.
    uint64_t m_frameStart = 0;
    bool m_frameStarted = false;
    bool m_deliveredThisFrame = false;
    // The next receive waits for the next tick (the budget was spent).
    bool m_receiveDeferred = false;
    // The last frame's share was spent with bytes still waiting.
    bool m_behind = false;
    // This frame's share while behind.
    uint64_t m_behindBudget = kBehindBudgetMicroseconds;
    // The peer closed while the inbox still held bytes: the close is told
    // once they have come over.
    bool m_closeWaits = false;
    // Bumped by Close and Connect, so that code after a handler knows
    // whether the connection it was serving is still the same one.
    uint32_t m_generation = 0;
};
