/*
 * Appends one timed line to a log file named by the environment.
 */
#include "frontend/screen_log.h"

#include <cstdio>
#include <cstdlib>

#include "platform/process.h"

void LogScreen(const std::string& what)
{
    const char* path = std::getenv("HVR4_TEST_SCREEN_LOG");
    if (path == nullptr || *path == 0)
        return;
    // Closing after each line hands it to the file at once, for a test that is reading meanwhile.
    if (std::FILE* file = std::fopen(path, "a"))
    {
        std::fprintf(file, "%u %s\n", platform::GetProcessAgeMilliseconds(), what.c_str());
        std::fclose(file);
    }
}
