#pragma once

#include <string>

namespace hvr4test
{

// One wait of a fake peer's serving loop: up to 1 s for its wake event or its
// connection (readable when `reading`, writable when `writing`). The wake
// event is drained and what arrived is appended to `received`. False when the
// connection failed or the other side closed it.
bool WaitForPeerBytes(int wakeFd, int fd, bool reading, bool writing, std::string& received);

} // namespace hvr4test
