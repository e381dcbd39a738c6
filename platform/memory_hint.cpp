#include "platform/memory_hint.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace platform
{

void PreferLargePages(void* start, size_t size)
{
    // Only whole pages of the buffer itself may be advised.
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + page - 1) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + size) / page * page;
    if (end > first)
        (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

} // namespace platform
