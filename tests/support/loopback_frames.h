#pragma once

#include <cstdint>
#include <string>

// What the benchmarks' one-connection servers share: a listening socket on
// 127.0.0.1 and the message frames they write to the room on the other side.

namespace hvr4test
{

// A socket listening on 127.0.0.1 at an ephemeral port, which goes to `port`.
int ListenOnLoopback(uint16_t& port);
// A message's text as one unenciphered frame with a 3-byte length field.
std::string Frame(const std::string& text);
// Sends all the bytes; false when the connection failed first.
bool SendAll(int fd, const std::string& bytes);

} // namespace hvr4test
