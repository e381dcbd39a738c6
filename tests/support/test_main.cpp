// The main of every test program. After the tests it closes the display, so
// Mesa's worker threads are joined before the process ends, and runs the leak
// check then: left to the exit-time check, LeakSanitizer's thread tracer could
// meet Mesa's threads while its own exit handlers were ending them.
#include <gtest/gtest.h>

#include "platform/main_window.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HVR4_LEAK_CHECK 1
#include <sanitizer/lsan_interface.h>
#endif
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    platform::QuitVideo();
#ifdef HVR4_LEAK_CHECK
    // Ends the process with the sanitizer's exit code when something leaked.
    __lsan_do_leak_check();
#endif
    return result;
}
