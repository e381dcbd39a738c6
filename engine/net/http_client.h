#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/counted_ptr.h"
#include "core/http_proxy_settings.h"
#include "engine/app/bound_method.h"
#include "engine/net/http_reply_reader.h"

class CMNetwork;
class CMSocket;

// One HTTP/1.0 exchange at a time over an engine socket: connect (directly or
// through the proxy), send a GET or POST, collect the reply until the server
// closes, parse it and hand status and body to the owner. Exactly one of the
// two callbacks follows each exchange, unless the owner aborts or starts
// another one first.
//
// The reply is bounded, so that a server can neither hold the game nor fill
// its memory: a head over 64 KiB, more than 16 MiB in all, a reply that does
// not parse and a Content-Length that is no number or disagrees with the
// body end the exchange with kBadReply; no byte for 30 s, or 5 min in all,
// with kTimedOut. Bodies are not decoded (a chunked body arrives raw).
class CMHttpClient
{
public:
    using DoneHandler = CMBoundMethod<void(uint32_t status, const uint8_t* body, uint32_t length)>;
    using ErrorHandler = CMBoundMethod<void(int32_t error)>;

    // The client's own codes beside the socket's.
    static constexpr int32_t kBadReply = 20001;
    static constexpr int32_t kTimedOut = 10060;
    static constexpr int32_t kAborted = 10054;
    // What a request to a server that is not set gets, a frame later.
    static constexpr int32_t kHostNotFound = 11001;

    static constexpr size_t kReceiveBlock = 8192;
    static constexpr size_t kSendBlock = 64 * 1024;
    static constexpr uint32_t kIdleLimit = 30 * 1000;
    static constexpr uint32_t kTotalLimit = 5 * 60 * 1000;

    explicit CMHttpClient(CMNetwork* network);
    // Closes the socket; no callback follows.
    virtual ~CMHttpClient();
    CMHttpClient(const CMHttpClient&) = delete;
    CMHttpClient& operator=(const CMHttpClient&) = delete;

    void SetUserAgent(const char* agent) { m_userAgent = agent; }

    // An empty host is a server that is not set: no socket is opened and the
    // error callback gets kHostNotFound at the next network tick. Path bytes
    // that cannot stand in a request line (controls, space, DEL) are
    // percent-encoded.
    void Get(const char* host, const char* path, uint16_t port, const DoneHandler& done,
             const ErrorHandler& error);
    void Post(const char* host, const char* path, uint16_t port, const char* contentType, const void* body,
              uint32_t length, const DoneHandler& done, const ErrorHandler& error);
    template <typename Target>
    void Get(const char* host, const char* path, uint16_t port, Target* owner,
             void (Target::*done)(uint32_t, const uint8_t*, uint32_t), void (Target::*error)(int32_t))
    {
        Get(host, path, port, DoneHandler(owner, done), ErrorHandler(owner, error));
    }
    template <typename Target>
    void Post(const char* host, const char* path, uint16_t port, const char* contentType, const void* body,
              uint32_t length, Target* owner, void (Target::*done)(uint32_t, const uint8_t*, uint32_t),
              void (Target::*error)(int32_t))
    {
        Post(host, path, port, contentType, body, length, DoneHandler(owner, done), ErrorHandler(owner, error));
    }

    // Ends the running exchange at once; no callback, now or later.
    void Abort();
    // Connecting or connected (not during a name lookup).
    bool IsActive() const;
    bool IsDone() const { return m_done; }
    uint32_t GetStatus() const { return m_status; }
    int32_t GetErrorCode() const { return m_errorCode; }
    // Milliseconds of network ticks without a byte in or out (since the
    // start or the last traffic).
    uint32_t GetIdleTime() const { return m_idle; }
    // The bytes of the last request, as sent.
    const std::string& GetRequestText() const { return m_requestText; }

private:
    void Start(const char* method, const char* host, const char* path, uint16_t port, const char* contentType,
               const void* body, uint32_t length, const DoneHandler& done, const ErrorHandler& error);
    void Fail(int32_t error);
    void QueueNextReceive();
    void MarkTraffic();

    static void OnConnected(void* context);
    static void OnReceived(void* context, uint32_t count);
    static void OnSent(void* context);
    static void OnRemoteClose(void* context);
    static void OnSocketError(void* context, int32_t error);
    static void OnTick(void* context, uint32_t elapsed);

    CMNetwork* m_network;
    CMCountedPtr<CMSocket> m_socket;
    uint8_t m_receiveBuffer[kReceiveBlock];
    std::string m_requestText;
    CMHttpReplyReader m_reply;
    std::string m_userAgent;
    uint32_t m_status = 0;
    bool m_done = false;
    bool m_running = false;
    int32_t m_errorCode = 0;
    uint32_t m_idle = 0;
    bool m_traffic = false;
    uint64_t m_unacknowledged = 0;
    uint32_t m_total = 0;
    DoneHandler m_doneHandler;
    ErrorHandler m_errorHandler;
    // Replaced at every start and abort, so that a failure waiting for the
    // next tick never reaches a later exchange.
    std::shared_ptr<char> m_exchange;
};
