/*
 * Serves the running process: finding its folder, reacting to stop signals, reporting errors, and
 * measuring its own age or another program's processor time. The signal functions work together
 * through two flags, one saying whether a stop may wait and one noting that it was asked for; the
 * main loop polls the second. The other functions share no state with them.
 */
#include "platform/process.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform
{
namespace
{

// The handler may interrupt the program anywhere, so both flags have the type that C++ lets a
// signal handler write. This one is not cleared again once set.
volatile std::sig_atomic_t gQuitSignal = 0;
volatile std::sig_atomic_t gQuitDeferred = 0;

void OnQuitSignal(int)
{
    // A second signal is someone who waited long enough.
    if (gQuitDeferred == 0 || gQuitSignal != 0)
        ::_exit(0);
    gQuitSignal = 1;
}

} // namespace

bool GetExecutableFolder(std::string& folder)
{
    std::string path(4096, '\0');
    ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no terminating zero and cuts a long path silently. A completely filled buffer
    // may be such a cut path and is refused.
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return false;
    path.resize(static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    // "/opt/game/run" gives "/opt/game", while "/run" gives "/" instead of an empty text.
    folder = slash == 0 ? "/" : path.substr(0, slash);
    return true;
}

bool ChangeWorkingFolder(const std::string& folder)
{
    return ::chdir(folder.c_str()) == 0;
}

void InstallQuitSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted continue after a deferred signal instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void DeferQuitSignals(bool deferred)
{
    gQuitDeferred = deferred ? 1 : 0;
}

bool QuitSignalReceived()
{
    return gQuitSignal != 0;
}

void EndProcessNow()
{
    ::_exit(0);
}

void KillProcessNow()
{
    ::raise(SIGKILL);
    // SIGKILL cannot be caught or blocked; this only satisfies noreturn.
    ::_exit(137);
}

bool WriteErrorText(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    // A box under a virtual X server would wait forever for a click.
    return std::getenv("HVR4_NO_MESSAGE_BOX") == nullptr;
}

void ShowErrorMessage(const std::string& caption, const std::string& text)
{
    if (!WriteErrorText(text))
        return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

uint32_t GetProcessAgeMilliseconds()
{
    // Field 22 of /proc/self/stat is the start time in clock ticks after boot;
    // the command name in field 2 may hold spaces, so count after its ")".
    std::ifstream file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    // Skips the ")" and the blank after it, so the first word read is field 3, where the loop
    // starts counting.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
    {
        if (i == 22)
            startTicks = std::strtoull(field.c_str(), nullptr, 10);
    }
    long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    timespec now;
    if (ticksPerSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return 0;
    // Both times count from boot. A start at 500 ticks with 100 ticks a second is 5000 ms; at 7.25
    // s after boot the age is 7250 - 5000 = 2250 ms.
    double startMs = static_cast<double>(startTicks) * 1000.0 / static_cast<double>(ticksPerSecond);
    double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    return nowMs > startMs ? static_cast<uint32_t>(nowMs - startMs) : 0;
}

double RunProgramForCpuSeconds(const std::string& program)
{
    const pid_t child = fork();
    if (child < 0)
        return -1.0;
    if (child == 0)
    {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit keeps the child from running the parent's exit
        // handlers or flushing its copied output buffers, and the 127 makes the parent return -1.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, so programs run earlier do not add to the sum.
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    const auto seconds = [](const timeval& t)
    { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace platform
