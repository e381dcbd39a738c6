/*
 * Polls the wake descriptor and the connection together, so that either can end the wait, then
 * drains what is ready.
 */
#include "tests/support/peer_wait.h"

#include <cstdint>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hvr4test
{

bool WaitForPeerBytes(int wakeFd, int fd, bool reading, bool writing, std::string& received)
{
    short events = 0;
    if (reading)
        events |= POLLIN;
    if (writing)
        events |= POLLOUT;
    pollfd waits[2] = {{wakeFd, POLLIN, 0}, {fd, events, 0}};
    if (poll(waits, 2, 1000) < 0)
        return false;
    if (waits[0].revents & POLLIN)
    {
        // Unread, the wake event would make each later poll return at once.
        uint64_t count = 0;
        (void)!read(wakeFd, &count, sizeof count);
    }
    if (waits[1].revents & (POLLERR | POLLNVAL))
        return false;
    if ((waits[1].revents & (POLLIN | POLLHUP)) && reading)
    {
        char buffer[65536];
        const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // Zero bytes is the other side's orderly close; -1 appends nothing and leaves the verdict
        // to the next poll.
        if (got == 0)
            return false;
        if (got > 0)
            received.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

} // namespace hvr4test
