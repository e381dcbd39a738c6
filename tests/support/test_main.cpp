// The main of every test program. After the tests it closes the display, so
// Mesa's worker threads are joined before the process ends, and runs the leak
// check then: left to the exit-time check, LeakSanitizer's thread tracer could
// meet Mesa's threads while its own exit handlers were ending them, or scan
// the thread-local blocks of libraries already unloaded.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/main_window.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HVR4_LEAK_CHECK 1
#include <sanitizer/lsan_interface.h>
#endif
#endif

#ifdef HVR4_LEAK_CHECK
namespace
{
size_t CountThreads()
{
    std::error_code error;
    size_t count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error))
    {
        ++count;
    }
    return count;
}

// Closing the display unloads the GL driver and the libraries it opened
// (LLVM among them). Their dynamic thread-local blocks stay listed in the
// threads' TLS vectors, and the tracer scanning those ranges after the unmap
// crashed now and then. Taking one more reference on every loaded object
// keeps them mapped until the process ends.
void KeepLoadedObjectsMapped()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
            {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

// The tracer stops every thread and reads its stack; a thread that is still
// on its way out (a driver's worker told to end, a finished std::thread)
// can vanish under it and crash the check. Waits until only this thread is
// left, or the count has held still for a while (threads a library keeps for
// the whole process), at most a few seconds.
void WaitForEndingThreads()
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(5);
    size_t last = CountThreads();
    auto stableSince = steady_clock::now();
    while (last > 1 && steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(milliseconds(10));
        const size_t now = CountThreads();
        if (now != last)
        {
            last = now;
            stableSince = steady_clock::now();
        }
        else if (steady_clock::now() - stableSince > milliseconds(300))
        {
            break;
        }
    }
}
} // namespace
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef HVR4_LEAK_CHECK
    KeepLoadedObjectsMapped();
#endif
    platform::QuitVideo();
#ifdef HVR4_LEAK_CHECK
    WaitForEndingThreads();
    // Ends the process with the sanitizer's exit code when something leaked.
    __lsan_do_leak_check();
#endif
    return result;
}
