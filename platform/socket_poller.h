#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// Non-blocking TCP client sockets whose events a poll thread reports, in the
// game's numbering (read 1, write 2, connect 16, close 32) and with the game's
// error numbers. Events follow the re-enabling rules the game is written for:
// read is reported again only after a receive (and once the last read event
// was delivered), write after the connect and after a send that would have
// blocked, connect and close once each. A close is reported only once every
// byte before it has been received.
namespace platform
{

using SocketHandle = uint32_t;
constexpr SocketHandle kNoSocket = 0xFFFFFFFFu;

// Socket events.
constexpr uint32_t kSocketRead = 1;
constexpr uint32_t kSocketWrite = 2;
constexpr uint32_t kSocketConnect = 16;
constexpr uint32_t kSocketClose = 32;

// Error numbers as the game knows them.
constexpr int32_t kSocketErrorInterrupted = 10004;
constexpr int32_t kSocketErrorBadHandle = 10009;
constexpr int32_t kSocketErrorAccess = 10013;
constexpr int32_t kSocketErrorFault = 10014;
constexpr int32_t kSocketErrorInvalid = 10022;
constexpr int32_t kSocketErrorTooManyOpen = 10024;
constexpr int32_t kSocketErrorWouldBlock = 10035;
constexpr int32_t kSocketErrorInProgress = 10036;
constexpr int32_t kSocketErrorAlready = 10037;
constexpr int32_t kSocketErrorNotSocket = 10038;
constexpr int32_t kSocketErrorMessageSize = 10040;
constexpr int32_t kSocketErrorFamily = 10047;
constexpr int32_t kSocketErrorAddressInUse = 10048;
constexpr int32_t kSocketErrorAddressNotAvailable = 10049;
constexpr int32_t kSocketErrorNetworkDown = 10050;
constexpr int32_t kSocketErrorNetworkUnreachable = 10051;
constexpr int32_t kSocketErrorNetworkReset = 10052;
constexpr int32_t kSocketErrorAborted = 10053;
constexpr int32_t kSocketErrorReset = 10054;
constexpr int32_t kSocketErrorNoBuffers = 10055;
constexpr int32_t kSocketErrorConnected = 10056;
constexpr int32_t kSocketErrorNotConnected = 10057;
constexpr int32_t kSocketErrorShutdown = 10058;
constexpr int32_t kSocketErrorTimedOut = 10060;
constexpr int32_t kSocketErrorRefused = 10061;
constexpr int32_t kSocketErrorHostDown = 10064;
constexpr int32_t kSocketErrorHostUnreachable = 10065;
constexpr int32_t kSocketErrorNotInitialised = 10093;

// The game's number for a system error number; anything without a closer
// match becomes kSocketErrorNetworkDown.
int32_t SocketErrorFromSystem(int systemError);

// Reads a dotted IPv4 address ("127.0.0.1", also the short and octal or hex
// forms). The address is in network byte order. False for anything else.
bool ParseDottedAddress(const char* text, uint32_t& address);

class SocketPoller
{
public:
    // Called on the poll thread, one event at a time, in the order they
    // happened. No event of a socket is reported once Close has returned.
    using EventSink = std::function<void(SocketHandle socket, uint32_t event, int32_t error)>;

    SocketPoller() = default;
    ~SocketPoller();
    SocketPoller(const SocketPoller&) = delete;
    SocketPoller& operator=(const SocketPoller&) = delete;

    // Starts the poll thread; 0, or the error when it cannot.
    int32_t Start(EventSink sink);
    // Ends the poll thread. Sockets still open stay open; they belong to
    // their users.
    void Stop();
    bool IsStarted() const { return m_thread.joinable(); }

    // A new non-blocking TCP socket, not watched yet; kNoSocket and the error
    // when none can be made.
    SocketHandle Open(int32_t& error);
    // Starts connecting to an IPv4 address (network byte order) and watches
    // the socket from then on. 0 when connected at once (then write is
    // reported as soon as the socket can send, and no connect event comes),
    // kSocketErrorWouldBlock while the connection is being made (a connect
    // event follows), or the error of a connect that failed at once.
    int32_t Connect(SocketHandle socket, uint32_t address, uint16_t port);
    // Sends from the buffer: the count handed to the system, or -1 with the
    // error. kSocketErrorWouldBlock asks for a write event.
    int64_t Send(SocketHandle socket, const uint8_t* data, size_t length, int32_t& error);
    // Receives into the buffer: the count (0 when the peer has closed), or -1
    // with the error (kSocketErrorWouldBlock when nothing is there). Receiving
    // alone does not ask for the next read event: ResumeReadEvents does, once
    // the caller has done its receives.
    int64_t Receive(SocketHandle socket, uint8_t* buffer, size_t capacity, int32_t& error);
    // Read is reported again (when data or the close is there).
    void ResumeReadEvents(SocketHandle socket);
    // A read event of the socket has reached its receiver. Until then no
    // further read event is reported, so that at most one waits in the
    // receiver's queue however fast the peer sends.
    void ReadEventDelivered(SocketHandle socket);
    // Sends the disconnect; 0 or the error.
    int32_t ShutdownSend(SocketHandle socket);
    // The local address and port (network byte order, host order); 0 or the
    // error.
    int32_t GetLocalAddress(SocketHandle socket, uint32_t& address, uint16_t& port);
    // Bytes the system holds to send that the peer has not acknowledged yet
    // (0 when that cannot be read).
    uint64_t GetUnacknowledgedBytes(SocketHandle socket);
    // Stops watching the socket and closes it.
    void Close(SocketHandle socket);

private:
    struct Watched
    {
        uint64_t generation = 0;
        bool connecting = false;
        bool readArmed = false;
        bool writeArmed = false;
        bool readQueued = false; // a read event waits for its delivery
        bool hungUp = false;     // both directions have ended
        bool finished = false;   // the close (or failed connect) was reported
        bool sendShut = false;   // the disconnect was sent
    };

    void Run();
    // Handles what poll reported for one socket; called under the lock.
    void HandleEvents(SocketHandle socket, Watched& watched, short revents);
    void Wake();

    EventSink m_sink;
    std::mutex m_mutex;
    std::map<SocketHandle, Watched> m_watched;
    uint64_t m_nextGeneration = 1;
    bool m_stopping = false;
    int m_wakeFd = -1;
    std::thread m_thread;
};

} // namespace platform
