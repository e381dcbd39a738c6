/*
 * Turns inotify's raw records into folder events for numbered watches, with an eventfd as the
 * signal that ends a wait. WaitForEvents polls both descriptors through Wait; when changes are
 * pending, ReadEvents takes one buffer of records and Classify filters each record for each watch
 * it belongs to. A watch number is an index into m_watches, and several numbers may share one
 * system descriptor. Overflow is reported beside the events, because records were lost and the
 * list is then incomplete.
 */
#include "platform/folder_watch.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "platform/file_system.h"

namespace platform
{

namespace
{

std::atomic<bool> gInjectOverflow{false};

// Room for many events at once; the system never splits one event across reads.
constexpr size_t kReadBufferSize = 64 * 1024;

// The system has one set of name bits for files and folders alike, so asking for either turns on
// all four; Classify later separates them by IN_ISDIR. IN_ONLYDIR makes adding a watch on a plain
// file fail.
uint32_t SystemMask(uint32_t what)
{
    uint32_t mask = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK | IN_MASK_ADD;
    if (what & (kWatchFileNames | kWatchFolderNames))
        mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    if (what & kWatchWrites)
        mask |= IN_MODIFY | IN_CLOSE_WRITE;
    if (what & kWatchAttributes)
        mask |= IN_ATTRIB;
    return mask;
}

// The kind of a system event, or false for one the watch did not ask for.
bool Classify(uint32_t mask, uint32_t what, FolderEventKind& kind)
{
    // kind may be set even when the result is false, so callers must look at the result first.
    // With only kWatchFileNames asked for, a new subfolder gives Added and false.
    const bool folder = (mask & IN_ISDIR) != 0;
    if (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT))
    {
        // Reported whatever the watch asked for, since no further changes can be expected at the
        // watched path.
        kind = FolderEventKind::FolderGone;
        return true;
    }
    if (mask & (IN_MODIFY | IN_CLOSE_WRITE))
    {
        kind = FolderEventKind::Modified;
        return (what & kWatchWrites) != 0 && !folder;
    }
    if (mask & IN_ATTRIB)
    {
        kind = FolderEventKind::Modified;
        return (what & kWatchAttributes) != 0 && !folder;
    }
    if (mask & IN_CREATE)
        kind = FolderEventKind::Added;
    else if (mask & IN_DELETE)
        kind = FolderEventKind::Removed;
    else if (mask & IN_MOVED_FROM)
        kind = FolderEventKind::RenamedFrom;
    else if (mask & IN_MOVED_TO)
        kind = FolderEventKind::RenamedTo;
    else
        return false; // IN_IGNORED and the like
    return (what & (folder ? kWatchFolderNames : kWatchFileNames)) != 0;
}

} // namespace

// Non-blocking, so that Clear on a signal that is not raised returns at once instead of hanging.
WakeSignal::WakeSignal()
{
    m_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

WakeSignal::~WakeSignal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WakeSignal::Raise()
{
    if (m_fd < 0)
        return;
    const uint64_t one = 1;
    // A full counter (never reached) leaves the signal raised anyway.
    while (::write(m_fd, &one, sizeof one) < 0 && errno == EINTR)
    {
    }
}

// One read resets the whole counter: after three calls of Raise it holds 3, and a single Clear
// brings it to 0.
void WakeSignal::Clear()
{
    if (m_fd < 0)
        return;
    uint64_t value;
    while (::read(m_fd, &value, sizeof value) < 0 && errno == EINTR)
    {
    }
}

// Polls without reading, so asking leaves the signal raised.
bool WakeSignal::IsRaised() const
{
    if (m_fd < 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

FolderWatcher::FolderWatcher()
{
    m_fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
}

FolderWatcher::~FolderWatcher()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Returns the watch number that events carry in their folder field, or -1 on failure. Adding one
// folder twice may give numbers 0 and 1 over the same descriptor; a change is then reported once
// for each number whose filter accepts it.
int FolderWatcher::AddFolder(const std::u16string& folder, uint32_t what)
{
    if (m_fd < 0)
        return -1;
    std::string system;
    if (!ToSystemPath(folder, system))
        return -1;
    // Watching the same folder twice yields the same descriptor; IN_MASK_ADD
    // keeps what the earlier watch asked for, and each number filters its own.
    const int descriptor = ::inotify_add_watch(m_fd, system.c_str(), SystemMask(what));
    if (descriptor < 0)
        return -1;
    m_watches.push_back({descriptor, what});
    return static_cast<int>(m_watches.size()) - 1;
}

// Any negative timeout waits without limit, and 0 only looks. Neither descriptor is read here, so
// a raised signal stays raised until Clear and pending changes stay until ReadEvents.
FolderWatcher::WaitResult FolderWatcher::Wait(const WakeSignal& wake, int timeoutMs)
{
    pollfd fds[2] = {{wake.m_fd, POLLIN, 0}, {m_fd, POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
    if (ready < 0)
        return errno == EINTR ? WaitResult::Interrupted : WaitResult::Failed;
    if (ready == 0)
        return WaitResult::TimedOut;
    // Tested before the changes, so a stop wins when both are ready.
    if (fds[0].revents & POLLIN)
        return WaitResult::Stopped;
    if (fds[0].revents & (POLLERR | POLLNVAL))
        return WaitResult::Failed;
    if (fds[1].revents & POLLIN)
        return WaitResult::Changes;
    return WaitResult::Failed;
}

bool FolderWatcher::ReadEvents(std::vector<FolderEvent>& events, bool& overflow)
{
    events.clear();
    overflow = false;
    if (m_fd < 0)
        return false;
    if (m_buffer.size() != kReadBufferSize)
        m_buffer.resize(kReadBufferSize);
    ssize_t got;
    do
        got = ::read(m_fd, m_buffer.data(), m_buffer.size());
    while (got < 0 && errno == EINTR);
    // Nothing pending counts as success with an empty list; other errors return false.
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK;
    // The flag is taken only by a read that brought data, and only once. The events of that read
    // are still delivered along with the overflow.
    if (got > 0 && gInjectOverflow.exchange(false))
        overflow = true;

    size_t offset = 0;
    while (offset + sizeof(inotify_event) <= static_cast<size_t>(got))
    {
        inotify_event header;
        // Copied out because a record in the byte buffer need not be aligned for the struct.
        std::memcpy(&header, m_buffer.data() + offset, sizeof header);
        const char* nameBytes = reinterpret_cast<const char*>(m_buffer.data() + offset + sizeof header);
        const size_t nameRoom = header.len;
        // Moves on before any continue below, so a skipped record cannot be read again. With a
        // 16-byte header and len 16, the next record starts 32 bytes further.
        offset += sizeof header + header.len;
        if (offset > static_cast<size_t>(got))
            break;
        if (header.mask & IN_Q_OVERFLOW)
        {
            overflow = true;
            continue;
        }
        // len includes the NUL padding after the name, so the text ends at the first NUL.
        const std::u16string name =
            nameRoom == 0 ? std::u16string()
                          : FromSystemPath(std::string(nameBytes, ::strnlen(nameBytes, nameRoom)));
        // No break after a match, because several watch numbers can share this descriptor.
        for (size_t index = 0; index < m_watches.size(); ++index)
        {
            if (m_watches[index].descriptor != header.wd)
                continue;
            FolderEventKind kind;
            if (!Classify(header.mask, m_watches[index].what, kind))
                continue;
            // Events of the folder itself carry no name; only its loss matters.
            if (kind != FolderEventKind::FolderGone && name.empty())
                continue;
            FolderEvent& event = events.emplace_back();
            event.folder = static_cast<int>(index);
            event.kind = kind;
            event.isFolder = (header.mask & IN_ISDIR) != 0 && kind != FolderEventKind::FolderGone;
            if (kind != FolderEventKind::FolderGone)
                event.name = name;
        }
    }
    return true;
}

// Only an interrupted or timed-out wait goes round again. A true result can still come with no
// events, when the filters dropped every record; on a stop or a failed wait, events and overflow
// are left untouched.
bool FolderWatcher::WaitForEvents(const WakeSignal& wake, std::vector<FolderEvent>& events, bool& overflow)
{
    for (;;)
    {
        const WaitResult result = Wait(wake, -1);
        if (result == WaitResult::Stopped || result == WaitResult::Failed)
            return false;
        if (result == WaitResult::Changes)
            return ReadEvents(events, overflow);
    }
}

// Takes effect at the next read that returns data, in whichever watcher makes it.
void InjectFolderWatchOverflowForTesting()
{
    gInjectOverflow.store(true);
}

} // namespace platform
