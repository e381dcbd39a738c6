#pragma once

#include <cstddef>
#include <string>

// Hints to the system about how the program uses its memory.
namespace platform
{

// Asks the system to back a large buffer that is about to be filled with
// large pages where it can: far fewer page faults while it is first written
// (tens of MB of archive cost hundreds of small-page faults per MB). Only a
// hint: nothing changes when the system declines.
void PreferLargePages(void* start, size_t size);

// Starts the program again, once, with the C library told to back its heap
// with large pages. Filling the picture stores at start-up otherwise costs
// tens of thousands of small-page faults, which take most of the time before
// the first frame on a virtual machine. The setting only takes effect when the
// program starts, hence the restart. Returns (and the program goes on as it
// is) when the system has no large pages, the setting is already made or
// chosen otherwise by the user, the memory checker replaces the allocator, or
// the restart fails.
void RestartWithLargePageHeap(char** argv);
// The C library's tunables text with the large-page heap added, or "" when
// the text already names that setting (made before, or the user's own).
std::string AddLargePageHeapTunable(const char* tunables);

} // namespace platform
