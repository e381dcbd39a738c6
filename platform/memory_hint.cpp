#include "platform/memory_hint.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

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

namespace
{

bool LargePagesOffered()
{
    // "never" in brackets is the only setting in which advice is ignored.
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    return std::getline(file, modes) && modes.find("[never]") == std::string::npos;
}

bool AllocatorReplaced()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace

std::string AddLargePageHeapTunable(const char* tunables)
{
    constexpr char kName[] = "glibc.malloc.hugetlb";
    // A tunables text naming the setting means the restart happened already,
    // or the user chose a value of his own.
    if (tunables != nullptr && std::strstr(tunables, kName) != nullptr)
        return {};
    std::string value = tunables != nullptr && *tunables != 0 ? std::string(tunables) + ":" : std::string();
    return value + kName + "=1";
}

void RestartWithLargePageHeap(char** argv)
{
    if (AllocatorReplaced() || !LargePagesOffered() || argv == nullptr || argv[0] == nullptr)
        return;
    const std::string value = AddLargePageHeapTunable(std::getenv("GLIBC_TUNABLES"));
    if (value.empty() || ::setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Still here: the restart failed; go on without the setting. The variable
    // stays set, which changes nothing for this process.
}

} // namespace platform
