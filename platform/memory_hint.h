#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Hints to the system about how the program uses its memory.
namespace platform
{

// Asks the system to back a large buffer that is about to be filled with
// large pages where it can: far fewer page faults while it is first written
// (tens of MB of archive cost hundreds of small-page faults per MB). Only a
// hint: nothing changes when the system declines.
void PreferLargePages(void* start, size_t size);

// Makes `pixels` hold `count` zero words, asking for large pages first when
// the store is large enough to hold one: a picture store filled at start-up
// then costs a few large-page faults instead of hundreds of small ones per MB.
void AssignZeroedPreferringLargePages(std::vector<uint32_t>& pixels, size_t count);

} // namespace platform
