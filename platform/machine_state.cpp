/*
 * Takes a snapshot of clocks, memory, account names and process numbers, and separately fetches
 * random bytes from the kernel. ReadMachineState calls the small readers one after another; a
 * failed name, memory or timer reading leaves an empty text or a zero there and the rest is still
 * filled. ReadSystemRandomBytes takes no part in the snapshot and does report failure.
 */
#include "platform/machine_state.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/sysinfo.h>
#include <unistd.h>
#include <vector>

namespace
{

uint64_t ReadClockNanoseconds(clockid_t clock)
{
    timespec now{};
    if (clock_gettime(clock, &now) != 0)
    {
        return 0;
    }
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

std::string ReadUserName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit, so a fixed size stands in. The strings of
    // the entry live in this buffer, which is why the name is returned as a copy.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr)
    {
        return found->pw_name;
    }
    return {};
}

std::string ReadHostName()
{
    char name[256] = {};
    // One byte less than the array is offered, so the last zero stays and ends even a name that
    // was cut short.
    if (gethostname(name, sizeof(name) - 1) != 0)
    {
        return {};
    }
    return name;
}

} // namespace

uint32_t GetSecondsSince1970()
{
    return static_cast<uint32_t>(time(nullptr));
}

uint32_t GetMillisecondsSinceBoot()
{
    return static_cast<uint32_t>(ReadClockNanoseconds(CLOCK_BOOTTIME) / 1000000u);
}

CMMachineState ReadMachineState()
{
    CMMachineState state;
    state.userName = ReadUserName();
    state.hostName = ReadHostName();

    struct sysinfo info
    {
    };
    if (sysinfo(&info) == 0 && info.totalram != 0)
    {
        const uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
        const uint64_t total = static_cast<uint64_t>(info.totalram) * unit;
        const uint64_t free = static_cast<uint64_t>(info.freeram) * unit;
        // With 8 GiB in total and 2 GiB free this is 6 * 100 / 8 = 75. The check for a zero total
        // above keeps the division valid.
        state.memoryLoad = static_cast<uint32_t>((total - free) * 100 / total);
        state.totalMemoryKiB = static_cast<uint32_t>(total / 1024);
        state.freeMemoryKiB = static_cast<uint32_t>(free / 1024);
    }

    state.processorClock = static_cast<uint32_t>(clock());
    state.monotonicNanoseconds = ReadClockNanoseconds(CLOCK_MONOTONIC);
    state.secondsSince1970 = GetSecondsSince1970();
    state.millisecondsSinceBoot = GetMillisecondsSinceBoot();
    state.processId = static_cast<uint32_t>(getpid());
    state.threadId = static_cast<uint32_t>(syscall(SYS_gettid));
    return state;
}

bool ReadSystemRandomBytes(void* buffer, std::size_t length)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < length)
    {
        ssize_t got = getrandom(bytes + done, length - done, 0);
        if (got < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    // A length of 0 also ends here, with the buffer untouched. Otherwise the device file below
    // continues at the byte where getrandom stopped.
    if (done == length)
    {
        return true;
    }

    // Kernels without getrandom: the device file gives the same bytes.
    int file = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (file < 0)
    {
        return false;
    }
    while (done < length)
    {
        ssize_t got = read(file, bytes + done, length - done);
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got <= 0)
        {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    close(file);
    return done == length;
}
