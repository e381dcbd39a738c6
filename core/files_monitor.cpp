/*
 * Keeps a subclass's catalogue in step with a folder by means of two threads joined by a queue of
 * names. The worker waits on the folder watcher and queues bare names or, when it loses track,
 * sets a flag that asks for a whole read. ProcessChanges takes both under m_queueMutex and does
 * the slow reading through RemoveFile and AddFile after releasing it. Names that could not be read
 * wait in m_pending for a later call.
 */
#include "core/files_monitor.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "core/exception.h"
#include "core/file_system.h"

namespace
{

// Failed names are tried again at most this often.
constexpr uint32_t kRetryIntervalMs = 1001;
// Lets the writes that caused a change settle before the files are read.
constexpr std::chrono::milliseconds kSettleTime{10};

uint32_t MonotonicMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count wraps about every 49.7 days; Elapsed allows for
    // that.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

uint32_t (*gClock)() = MonotonicMilliseconds;

void SleepForSettle()
{
    std::this_thread::sleep_for(kSettleTime);
}

void (*gSettle)() = SleepForSettle;

uint32_t Now()
{
    return gClock();
}

// Milliseconds from `earlier` to `later` on the wrapping 32-bit clock; 0 when
// `later` in fact lies before `earlier`.
uint32_t Elapsed(uint32_t earlier, uint32_t later)
{
    // Unsigned subtraction carries over the wrap: from 0xFFFFFFF0 to 0x10 gives 0x20, or 32 ms. A
    // `later` 5 ms before `earlier` gives 0xFFFFFFFB, which becomes 0.
    const uint32_t difference = later - earlier;
    return difference >= 0x7FFFFFFFu ? 0 : difference;
}

bool Counts(platform::FolderEventKind kind)
{
    switch (kind)
    {
    case platform::FolderEventKind::Added:
    case platform::FolderEventKind::Removed:
    case platform::FolderEventKind::Modified:
    case platform::FolderEventKind::RenamedFrom:
    case platform::FolderEventKind::RenamedTo:
        return true;
    case platform::FolderEventKind::FolderGone:
        break;
    }
    return false;
}

// A watcher of the folder's file names and writes (and, with `folders`, its
// sub-folders' names), or null when the folder cannot be watched.
std::unique_ptr<platform::FolderWatcher> WatchFolder(const std::u16string& folder, bool folders)
{
    auto watcher = std::make_unique<platform::FolderWatcher>();
    const uint32_t what =
        platform::kWatchFileNames | platform::kWatchWrites | (folders ? platform::kWatchFolderNames : 0u);
    if (!watcher->IsValid() || watcher->AddFolder(folder, what) < 0)
        return nullptr;
    return watcher;
}

} // namespace

void SetFilesMonitorClockForTesting(uint32_t (*clock)())
{
    gClock = clock ? clock : MonotonicMilliseconds;
}

void SetFilesMonitorSettleForTesting(void (*settle)())
{
    gSettle = settle ? settle : SleepForSettle;
}

CMFilesMonitor::CMFilesMonitor(const std::u16string& folder, const std::u16string& extension, bool folders)
    : m_folder(folder), m_fileList(new CMFileList(folder, extension, true, false)), m_lastRetry(Now()),
      m_suffix(u"." + extension), m_folders(folders)
{
    // The watch starts after the file list was read, so it misses a change in between.
    // m_rescanNeeded starts out true, and the rescan in the first ProcessChanges covers that gap.
    m_watcher = WatchFolder(m_folder, m_folders);
    if (!m_worker.IsValid() || !m_watcher)
        throw CMExceptionFilesMonitor();
}

bool CMFilesMonitor::Rewatch()
{
    // The new watch is made first, so a failure leaves the old one in use. The worker must have
    // ended before m_watcher is exchanged, as Run uses it without a lock. The whole read is asked
    // for after that, so that it also drops names from the old watch.
    std::unique_ptr<platform::FolderWatcher> watcher = WatchFolder(m_folder, m_folders);
    if (!watcher)
        return false;
    const bool running = m_worker.IsRunning();
    StopThread();
    m_watcher = std::move(watcher);
    AskForWholeRead();
    if (running)
        StartThread();
    return true;
}

void CMFilesMonitor::AskForWholeRead()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // Flag and empty queue go together: while the flag is set, QueueEvents adds no names, since
    // the whole read covers them.
    m_rescanNeeded = true;
    m_queueFill = 0;
}

bool CMFilesMonitor::ReadAgain()
{
    AskForWholeRead();
    return ProcessChanges();
}

CMFilesMonitor::~CMFilesMonitor()
{
    StopThread();
}

bool CMFilesMonitor::StartThread()
{
    if (m_worker.IsRunning())
        return true;
    if (!m_worker.Start([this] { Run(); }))
        throw CMExceptionFilesMonitor();
    return true;
}

void CMFilesMonitor::StopThread()
{
    m_worker.Stop();
}

void CMFilesMonitor::Run()
{
    bool overflow = false;
    while (m_watcher->WaitForEvents(m_worker.StopSignal(), m_events, overflow))
        QueueEvents(m_events, overflow);
}

void CMFilesMonitor::QueueEvents(const std::vector<platform::FolderEvent>& events, bool overflow)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_changesReported = true;
    if (overflow)
    {
        m_rescanNeeded = true;
        m_queueFill = 0;
        return;
    }
    for (const platform::FolderEvent& event : events)
    {
        if (m_rescanNeeded)
            break;
        if (event.kind == platform::FolderEventKind::FolderGone)
        {
            // The path no longer leads to the folder that was watched.
            m_rescanNeeded = true;
            m_queueFill = 0;
            break;
        }
        const std::u16string& name = event.name;
        // A name that is just the suffix is skipped, as nothing would be left to queue. With the
        // suffix ".hil", "a.hil" queues "a", while "a.HIL" and "a.hil.tmp" do not match.
        if (!Counts(event.kind) || (event.isFolder && !m_folders) || name.size() <= m_suffix.size() ||
            name.compare(name.size() - m_suffix.size(), m_suffix.size(), m_suffix) != 0)
            continue;
        const size_t length = name.size() - m_suffix.size();
        // The name and its 0 unit must fit into 9999 units. With 9990 filled, a name of 8 units
        // just fits; one of 9 gives up the queue for a whole read.
        if (m_queueFill + length + 1 > kQueueSize - 1)
        {
            m_rescanNeeded = true;
            m_queueFill = 0;
            break;
        }
        std::memcpy(m_queue + m_queueFill, name.data(), length * sizeof(char16_t));
        m_queueFill += static_cast<uint32_t>(length);
        m_queue[m_queueFill++] = 0;
    }
}

bool CMFilesMonitor::ProcessChanges()
{
    uint32_t fill;
    bool rescan;
    bool settle;
    {
        // The lock covers just the copy, so the worker can go on queueing during the wait and the
        // reading below; what it adds then is left for the next call.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        fill = m_queueFill;
        std::memcpy(m_takenQueue, m_queue, fill * sizeof(char16_t));
        rescan = m_rescanNeeded;
        m_queueFill = 0;
        m_rescanNeeded = false;
        settle = std::exchange(m_changesReported, false);
    }

    bool result = false;
    std::set<std::u16string> failed;
    if (rescan || fill != 0)
    {
        // The first reading follows no write: it need not wait.
        if (settle)
            gSettle();
        if (rescan)
        {
            Reset();
            // True even when the folder turns out empty, because Reset may have dropped entries.
            result = true;
            m_fileList->Rescan();
            for (uint32_t i = 0; i < m_fileList->GetCount(); ++i)
            {
                // Copied: AddFile may rescan the list.
                const std::u16string name = m_fileList->GetName(i);
                try
                {
                    AddFile(name);
                }
                catch (const CMExceptionFile&)
                {
                    failed.insert(name);
                }
            }
        }
        else
        {
            // One save can raise several events for a name; the set turns them into one reading.
            std::set<std::u16string> names;
            for (uint32_t at = 0; at < fill;)
            {
                const char16_t* start = m_takenQueue + at;
                const size_t length = std::char_traits<char16_t>::length(start);
                names.emplace(start, length);
                at += static_cast<uint32_t>(length) + 1;
            }
            for (const std::u16string& name : names)
                ProcessName(name, result, failed);
        }
    }

    if (!m_pending.empty())
    {
        const uint32_t now = Now();
        // With the last retry at 5000 ms, a call at 6000 carries the pending names over untried,
        // and one at 6001 tries them all.
        if (Elapsed(m_lastRetry, now) < kRetryIntervalMs)
        {
            failed.insert(m_pending.begin(), m_pending.end());
        }
        else
        {
            // A copy: should another error pass out, the names stay pending.
            const std::set<std::u16string> retry = m_pending;
            for (const std::u16string& name : retry)
                ProcessName(name, result, failed);
            m_lastRetry = now;
        }
    }

    m_pending = std::move(failed);
    return result;
}

void CMFilesMonitor::ProcessName(const std::u16string& name, bool& result, std::set<std::u16string>& failed)
{
    // The old entry goes first, so a deleted file is just forgotten and a rewritten one is entered
    // anew. If AddFile then fails, `result` stays true for the entry removed, and the name is
    // noted for a later try.
    if (RemoveFile(name))
        result = true;
    if (!FileExists(m_fileList->GetPath(name)))
        return;
    try
    {
        AddFile(name);
        result = true;
    }
    catch (const CMExceptionFile&)
    {
        failed.insert(name);
    }
}

std::vector<std::u16string> CMFilesMonitor::GetQueuedNamesForTesting()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    std::vector<std::u16string> names;
    for (uint32_t at = 0; at < m_queueFill;)
    {
        const size_t length = std::char_traits<char16_t>::length(m_queue + at);
        names.emplace_back(m_queue + at, length);
        at += static_cast<uint32_t>(length) + 1;
    }
    return names;
}

bool CMFilesMonitor::IsRescanNeededForTesting()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_rescanNeeded;
}
