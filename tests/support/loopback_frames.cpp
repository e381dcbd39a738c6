/*
 * Small helpers over blocking sockets: one opens the listener, one wraps a text with the game's
 * own message_frame code, and one writes the result out whole.
 */
#include "tests/support/loopback_frames.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <vector>

#include "online/message_frames.h"

namespace hvr4test
{

int ListenOnLoopback(uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 1);
    // Port 0 was bound, so the number the system chose is known only from here on.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

std::string Frame(const std::string& text)
{
    std::vector<uint8_t> bytes;
    message_frame::AppendFrame(bytes, text, 3, nullptr);
    return std::string(bytes.begin(), bytes.end());
}

bool SendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        // A blocking send can still take part of the bytes, hence the loop. MSG_NOSIGNAL makes a
        // closed connection return an error instead of raising SIGPIPE, which would end the
        // process.
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += static_cast<size_t>(count);
    }
    return true;
}

} // namespace hvr4test
