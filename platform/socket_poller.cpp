/*
 * One background thread polls non-blocking IPv4 TCP sockets and reports connect, read, write and
 * close events to a sink. Open makes a socket, Connect enters it in m_watched, Run builds each
 * poll list from that table and HandleEvents turns the results into events. Read and write events
 * are disarmed once reported, until ResumeReadEvents or a blocked Send arms them again. m_mutex
 * guards the table and is held while the sink runs, so the sink must only pass the event on and
 * not call back into methods that lock it.
 */
#include "platform/socket_poller.h"

#include <arpa/inet.h>
#include <cerrno>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform
{

namespace
{

// Reading SO_ERROR also clears it, so a second call for the same failure gives 0. When the query
// itself fails, its own error is returned instead.
int PendingError(int fd)
{
    int error = 0;
    socklen_t length = sizeof(error);
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

// Fails on a socket that is not connected, which tells a real connection from a mere absence of
// errors.
bool HasPeer(int fd)
{
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

} // namespace

int32_t SocketErrorFromSystem(int systemError)
{
    switch (systemError)
    {
    case 0:
        return 0;
    case EINTR:
        return kSocketErrorInterrupted;
    case EBADF:
        return kSocketErrorBadHandle;
    case EACCES:
    case EPERM:
        return kSocketErrorAccess;
    case EFAULT:
        return kSocketErrorFault;
    case EINVAL:
        return kSocketErrorInvalid;
    case EMFILE:
    case ENFILE:
        return kSocketErrorTooManyOpen;
    // EWOULDBLOCK has the same value on Linux, so this case covers both.
    case EAGAIN:
        return kSocketErrorWouldBlock;
    case EINPROGRESS:
        return kSocketErrorInProgress;
    case EALREADY:
        return kSocketErrorAlready;
    case ENOTSOCK:
        return kSocketErrorNotSocket;
    case EMSGSIZE:
        return kSocketErrorMessageSize;
    case EAFNOSUPPORT:
        return kSocketErrorFamily;
    case EADDRINUSE:
        return kSocketErrorAddressInUse;
    case EADDRNOTAVAIL:
        return kSocketErrorAddressNotAvailable;
    case ENETDOWN:
        return kSocketErrorNetworkDown;
    case ENETUNREACH:
        return kSocketErrorNetworkUnreachable;
    case ENETRESET:
        return kSocketErrorNetworkReset;
    case ECONNABORTED:
        return kSocketErrorAborted;
    case ECONNRESET:
    case EPIPE: // the connection is gone (a send after the peer's reset)
        return kSocketErrorReset;
    case ENOBUFS:
    case ENOMEM:
        return kSocketErrorNoBuffers;
    case EISCONN:
        return kSocketErrorConnected;
    case ENOTCONN:
        return kSocketErrorNotConnected;
    case ESHUTDOWN:
        return kSocketErrorShutdown;
    case ETIMEDOUT:
        return kSocketErrorTimedOut;
    case ECONNREFUSED:
        return kSocketErrorRefused;
    case EHOSTDOWN:
        return kSocketErrorHostDown;
    case EHOSTUNREACH:
        return kSocketErrorHostUnreachable;
    // An unlisted error still has to reach the caller as a failure, so it is reported as a network
    // failure.
    default:
        return kSocketErrorNetworkDown;
    }
}

// The address comes back in network byte order, as Connect expects it, and stays untouched on
// failure. inet_aton also takes short forms: 127.1 means 127.0.0.1.
bool ParseDottedAddress(const char* text, uint32_t& address)
{
    in_addr parsed{};
    if (text == nullptr || inet_aton(text, &parsed) == 0)
        return false;
    address = parsed.s_addr;
    return true;
}

SocketPoller::~SocketPoller()
{
    Stop();
}

// When already started this succeeds at once and the sink passed in is dropped; the first one
// stays in use.
int32_t SocketPoller::Start(EventSink sink)
{
    if (IsStarted())
        return 0;
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0)
        return SocketErrorFromSystem(errno);
    // Sink and flag must be set before the thread exists, as Run reads both.
    m_sink = std::move(sink);
    m_stopping = false;
    try
    {
        m_thread = std::thread([this] { Run(); });
    }
    catch (const std::system_error& error)
    {
        close(m_wakeFd);
        m_wakeFd = -1;
        return SocketErrorFromSystem(error.code().value());
    }
    return 0;
}

// Must not be called from the sink: the poll thread would wait for a mutex it already holds.
// Sockets still watched are forgotten, not closed; their handles remain the caller's to close.
void SocketPoller::Stop()
{
    if (!IsStarted())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    Wake();
    m_thread.join();
    // Closed only after the join, since the thread polls and reads this descriptor until it ends.
    close(m_wakeFd);
    m_wakeFd = -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_watched.clear();
}

// Adds one to the eventfd counter, which makes poll return. Several calls before the thread gets
// to run merge: three leave the counter at 3, and a single read clears it.
void SocketPoller::Wake()
{
    if (m_wakeFd < 0)
        return;
    const uint64_t one = 1;
    // A full counter already wakes the thread; nothing is lost then.
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof(one));
}

SocketHandle SocketPoller::Open(int32_t& error)
{
    if (!IsStarted())
    {
        error = kSocketErrorNotInitialised;
        return kNoSocket;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        error = SocketErrorFromSystem(errno);
        return kNoSocket;
    }
    error = 0;
    // The handle is the descriptor number itself. Nothing is watched or reported for it before
    // Connect.
    return static_cast<SocketHandle>(fd);
}

// The address is in network byte order, the port in host order. An immediate failure is returned
// and adds no entry; a pending connect returns would-block and its outcome arrives later as a
// connect event. A connect that succeeds at once returns 0 and brings no connect event, only the
// write event.
int32_t SocketPoller::Connect(SocketHandle socket, uint32_t address, uint16_t port)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = address;
    const int result =
        connect(static_cast<int>(socket), reinterpret_cast<const sockaddr*>(&target), sizeof(target));
    // An interrupted connect goes on by itself, as one in progress.
    const bool inProgress = result != 0 && (errno == EINPROGRESS || errno == EINTR);
    if (result != 0 && !inProgress)
        return SocketErrorFromSystem(errno);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Watched& watched = m_watched[socket];
        watched = Watched();
        // A fresh number for each connect lets Run tell this socket from an earlier one with the
        // same descriptor.
        watched.generation = m_nextGeneration++;
        watched.connecting = inProgress;
        // Connected at once: write is reported when the socket can send.
        watched.readArmed = !inProgress;
        watched.writeArmed = !inProgress;
    }
    Wake();
    return inProgress ? kSocketErrorWouldBlock : 0;
}

// May accept fewer bytes than given; the caller sends the rest. Returns -1 with the error set on
// failure.
int64_t SocketPoller::Send(SocketHandle socket, const uint8_t* data, size_t length, int32_t& error)
{
    for (;;)
    {
        // MSG_NOSIGNAL turns a send on a broken connection into EPIPE instead of a SIGPIPE that
        // would end the process.
        const ssize_t sent = send(static_cast<int>(socket), data, length, MSG_NOSIGNAL);
        if (sent >= 0)
        {
            error = 0;
            return sent;
        }
        if (errno == EINTR)
            continue;
        // Saved first, because the locking and lookup below may change errno.
        const int systemError = errno;
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_watched.find(socket);
        if (systemError == EAGAIN || systemError == EWOULDBLOCK)
        {
            if (found != m_watched.end() && !found->second.writeArmed)
            {
                // No write event is lost if the socket drained since the failed send: poll reports
                // the present state, so the next round sees it as writable.
                found->second.writeArmed = true;
                Wake();
            }
            error = kSocketErrorWouldBlock;
        }
        else if (systemError == EPIPE && found != m_watched.end() && found->second.sendShut)
        {
            error = kSocketErrorShutdown;
        }
        else
        {
            error = SocketErrorFromSystem(systemError);
        }
        return -1;
    }
}

// A result of 0 for a non-zero capacity means the peer has ended its side. Receiving does not arm
// the next read event; that takes ResumeReadEvents.
int64_t SocketPoller::Receive(SocketHandle socket, uint8_t* buffer, size_t capacity, int32_t& error)
{
    for (;;)
    {
        const ssize_t received = recv(static_cast<int>(socket), buffer, capacity, 0);
        if (received >= 0)
        {
            error = 0;
            return received;
        }
        if (errno == EINTR)
            continue;
        error = (errno == EWOULDBLOCK) ? kSocketErrorWouldBlock : SocketErrorFromSystem(errno);
        return -1;
    }
}

// Has no effect while connecting, since HandleEvents arms reading when the connect succeeds, nor
// after the final event.
void SocketPoller::ResumeReadEvents(SocketHandle socket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_watched.find(socket);
    if (found == m_watched.end())
        return;
    Watched& watched = found->second;
    if (watched.connecting || watched.finished || watched.readArmed)
        return;
    watched.readArmed = true;
    Wake();
}

// The next read event needs readArmed set and readQueued clear, so at most one is outstanding.
// After a report the two calls may come in either order: whichever completes the pair wakes the
// thread to poll for data again.
void SocketPoller::ReadEventDelivered(SocketHandle socket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_watched.find(socket);
    if (found == m_watched.end() || !found->second.readQueued)
        return;
    found->second.readQueued = false;
    if (found->second.readArmed)
        Wake();
}

int32_t SocketPoller::ShutdownSend(SocketHandle socket)
{
    if (shutdown(static_cast<int>(socket), SHUT_WR) != 0)
        return SocketErrorFromSystem(errno);
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_watched.find(socket);
    // Remembered so that Send can tell this shutdown from a lost connection.
    if (found != m_watched.end())
        found->second.sendShut = true;
    return 0;
}

int32_t SocketPoller::GetLocalAddress(SocketHandle socket, uint32_t& address, uint16_t& port)
{
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (getsockname(static_cast<int>(socket), reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return SocketErrorFromSystem(errno);
    // The address stays in network byte order while the port is converted to host order, matching
    // what Connect takes.
    address = local.sin_addr.s_addr;
    port = ntohs(local.sin_port);
    return 0;
}

uint64_t SocketPoller::GetUnacknowledgedBytes(SocketHandle socket)
{
    int queued = 0;
    // SIOCOUTQ counts the bytes in the send queue, both unsent and sent but not yet acknowledged.
    // A socket that cannot be asked counts as 0.
    if (ioctl(static_cast<int>(socket), SIOCOUTQ, &queued) != 0 || queued < 0)
        return 0;
    return static_cast<uint64_t>(queued);
}

void SocketPoller::Close(SocketHandle socket)
{
    {
        // Once the entry is gone, nothing more is reported for this socket,
        // even when poll has already seen an event of it.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Erased before the close: afterwards the system may give the number to a new socket, and
        // erasing then could remove that one's entry.
        m_watched.erase(socket);
    }
    close(static_cast<int>(socket));
    // poll holds the closed socket until it returns; wake it so that the
    // connection really ends now.
    Wake();
}

void SocketPoller::Run()
{
    std::vector<pollfd> fds;
    // Runs parallel to fds: generations[i] belongs to fds[i]. Slot 0 is the wake descriptor, whose
    // 0 is just a filler.
    std::vector<uint64_t> generations;
    for (;;)
    {
        fds.clear();
        generations.clear();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return;
            fds.push_back({m_wakeFd, POLLIN, 0});
            generations.push_back(0);
            for (const auto& [socket, watched] : m_watched)
            {
                // The final event has been reported; the entry merely waits for Close.
                if (watched.finished)
                    continue;
                short events = 0;
                if (watched.connecting)
                {
                    // A pending connect becomes writable when it ends, whether it succeeded or
                    // failed.
                    events = POLLOUT;
                }
                else
                {
                    if (watched.readArmed && !watched.readQueued)
                        events |= POLLIN | POLLRDHUP;
                    if (watched.writeArmed)
                        events |= POLLOUT;
                    // A hung-up socket reports the hang-up without end; it has
                    // nothing more to say until a receive asks again.
                    if (events == 0 && watched.hungUp)
                        continue;
                }
                // With no events asked for, errors (a reset) still come.
                fds.push_back({static_cast<int>(socket), events, 0});
                generations.push_back(watched.generation);
            }
        }
        // Waits without the mutex and without a timeout, so a change to the table takes effect
        // only after a Wake.
        const int ready = poll(fds.data(), fds.size(), -1);
        // After a failed poll, such as one interrupted by a signal, revents means nothing, so the
        // list is built anew.
        if (ready < 0)
            continue;
        if (fds[0].revents != 0)
        {
            uint64_t count = 0;
            // Clears the counter; otherwise each following poll would return at once.
            [[maybe_unused]] const ssize_t got = read(m_wakeFd, &count, sizeof(count));
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stop may have set this during the poll; no event is reported after that.
        if (m_stopping)
            return;
        for (size_t i = 1; i < fds.size(); ++i)
        {
            if (fds[i].revents == 0)
                continue;
            const SocketHandle socket = static_cast<SocketHandle>(fds[i].fd);
            const auto found = m_watched.find(socket);
            // A socket closed (and perhaps its number reused) since the poll
            // began is not this one.
            if (found == m_watched.end() || found->second.generation != generations[i])
                continue;
            HandleEvents(socket, found->second, fds[i].revents);
        }
    }
}

// Run calls this with m_mutex held. Once finished is set, no further event follows for this
// connection.
void SocketPoller::HandleEvents(SocketHandle socket, Watched& watched, short revents)
{
    const int fd = static_cast<int>(socket);
    if (watched.connecting)
    {
        if ((revents & (POLLOUT | POLLERR | POLLHUP)) == 0)
            return;
        watched.connecting = false;
        int error = PendingError(fd);
        // No error but no peer either means the connect did not succeed, so it is reported as
        // refused.
        if (error == 0 && !HasPeer(fd))
            error = ECONNREFUSED;
        if (error != 0)
        {
            watched.finished = true;
            m_sink(socket, kSocketConnect, SocketErrorFromSystem(error));
            return;
        }
        // Write is reported once after the connect; read when data comes.
        watched.readArmed = true;
        m_sink(socket, kSocketConnect, 0);
        m_sink(socket, kSocketWrite, 0);
        return;
    }
    if (revents & (POLLERR | POLLNVAL))
    {
        int error = PendingError(fd);
        // The error may have been fetched already, yet the close must still carry a failure.
        if (error == 0)
            error = ECONNRESET;
        watched.finished = true;
        m_sink(socket, kSocketClose, SocketErrorFromSystem(error));
        return;
    }
    if (revents & POLLHUP)
        watched.hungUp = true;
    if (watched.writeArmed && (revents & POLLOUT))
    {
        // Stays off until a Send would block; an idle socket is nearly always writable and would
        // wake the thread endlessly.
        watched.writeArmed = false;
        m_sink(socket, kSocketWrite, 0);
    }
    if (watched.readArmed && !watched.readQueued && (revents & (POLLIN | POLLRDHUP | POLLHUP)))
    {
        // The end of the stream makes a socket readable too, so the byte count decides between a
        // read and a close event.
        int pending = 0;
        if (ioctl(fd, FIONREAD, &pending) != 0)
            pending = 0;
        // If the peer sends 100 bytes and closes, pending is 100 and a read event goes out. When
        // 60 are received and reading resumes, pending is 40 and another follows; at 0 the close
        // is reported, with error 0 for an orderly end.
        if (pending == 0 && (revents & (POLLRDHUP | POLLHUP)))
        {
            // The close comes only after every byte before it was received.
            const int error = PendingError(fd);
            watched.finished = true;
            m_sink(socket, kSocketClose, SocketErrorFromSystem(error));
            return;
        }
        // Disarmed and marked as queued before the sink runs, so unread data does not raise the
        // same event in each round.
        watched.readArmed = false;
        watched.readQueued = true;
        m_sink(socket, kSocketRead, 0);
    }
}

} // namespace platform
