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

void AssignZeroedPreferringLargePages(std::vector<uint32_t>& pixels, size_t count)
{
    // A large page is 2 MB; a smaller store cannot hold a whole one.
    constexpr size_t kLargePage = size_t{2} << 20;
    const size_t bytes = count * sizeof(uint32_t);
    if (bytes < kLargePage || bytes <= pixels.capacity() * sizeof(uint32_t))
    {
        pixels.assign(count, 0u);
        return;
    }
    // The advice must come between the allocation and the first write.
    std::vector<uint32_t>().swap(pixels);
    pixels.reserve(count);
    PreferLargePages(pixels.data(), bytes);
    pixels.assign(count, 0u);
}

} // namespace platform
