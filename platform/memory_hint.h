#pragma once

#include <cstddef>

// Hints to the system about how the program uses its memory.
namespace platform
{

// Asks the system to back a large buffer that is about to be filled with
// large pages where it can: far fewer page faults while it is first written
// (tens of MB of archive cost hundreds of small-page faults per MB). Only a
// hint: nothing changes when the system declines.
void PreferLargePages(void* start, size_t size);

} // namespace platform
