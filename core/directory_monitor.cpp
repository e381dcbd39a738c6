/*
 * Turns folder events, collected on a worker thread, into one atomic mark per folder. Folders are
 * registered first, then StartWatching builds the watcher and starts Run, which sets marks until
 * it is told to stop. The owner collects them through IsChanged. The marks are the only data both
 * threads change while the worker runs, and stopping does not clear them.
 */
#include "core/directory_monitor.h"

#include "core/exception.h"
#include "platform/mapped_bits.h"

namespace
{

uint32_t WatchBits(uint32_t notifyFilter)
{
    return platform::MappedBits(notifyFilter, {{kNotifyFileNames, platform::kWatchFileNames},
                                               {kNotifyFolderNames, platform::kWatchFolderNames},
                                               {kNotifyAttributes, platform::kWatchAttributes},
                                               {kNotifyLastWrite, platform::kWatchWrites}});
}

} // namespace

CMDirectoryMonitor::CMDirectoryMonitor(uint32_t notifyFilter) : m_notifyFilter(notifyFilter)
{
    for (std::atomic<int32_t>& flag : m_changed)
        flag.store(0);
    if (!m_worker.IsValid())
        throw CMExceptionDirectoryMonitor();
}

CMDirectoryMonitor::~CMDirectoryMonitor()
{
    StopWatching();
}

int CMDirectoryMonitor::AddPath(const std::u16string& folder)
{
    if (m_folders.size() >= static_cast<size_t>(kMaxFolders))
        return -1;
    m_folders.push_back(folder);
    return static_cast<int>(m_folders.size()) - 1;
}

bool CMDirectoryMonitor::StartWatching()
{
    // The watcher stays in place until StopWatching, so a restart needs that call first, even if
    // the worker has already ended.
    if (m_worker.IsRunning() || m_watcher)
        return false;
    // Held locally until every folder is added, so a failure discards it and leaves the monitor as
    // it was.
    auto watcher = std::make_unique<platform::FolderWatcher>();
    if (!watcher->IsValid())
        return false;
    const uint32_t what = WatchBits(m_notifyFilter);
    for (const std::u16string& folder : m_folders)
    {
        // The watcher numbers folders in the order they are added, which is
        // the registration order, so its numbers are the folders' indices.
        if (watcher->AddFolder(folder, what) < 0)
            return false;
    }
    // Run reads the watcher and the count, so both must be set before the worker starts.
    m_watcher = std::move(watcher);
    m_watchedCount = m_folders.size();
    if (!m_worker.Start([this] { Run(); }))
        throw CMExceptionDirectoryMonitor();
    return true;
}

void CMDirectoryMonitor::StopWatching()
{
    // The worker must have ended before the watcher goes, because Run waits on it.
    m_worker.Stop();
    m_watcher.reset();
}

bool CMDirectoryMonitor::IsChanged(int index)
{
    if (index < 0 || index >= kMaxFolders)
        return false;
    // With a separate read and write, a mark set by the worker in between would be lost.
    return m_changed[index].exchange(0) != 0;
}

void CMDirectoryMonitor::Run()
{
    std::vector<platform::FolderEvent> events;
    bool overflow = false;
    while (m_watcher->WaitForEvents(m_worker.StopSignal(), events, overflow))
    {
        if (overflow)
        {
            // Changes were lost: any folder may have changed.
            for (size_t k = 0; k < m_watchedCount; ++k)
                m_changed[k].exchange(1);
            // Every watched folder is marked already, so the single events add nothing.
            continue;
        }
        for (const platform::FolderEvent& event : events)
        {
            if (event.folder >= 0 && event.folder < kMaxFolders)
                m_changed[event.folder].exchange(1);
        }
    }
}
