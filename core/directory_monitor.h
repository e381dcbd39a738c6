#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/worker_thread.h"
#include "platform/folder_watch.h"

// What a CMDirectoryMonitor reports as a change of a folder.
enum : uint32_t
{
    kNotifyFileNames = 0x01,   // files created, deleted or renamed
    kNotifyFolderNames = 0x02, // sub-folders created, deleted or renamed
    kNotifyAttributes = 0x04,  // files' permissions, owner or times changed
    kNotifyLastWrite = 0x10,   // files written
};

// Watches up to 63 folders (each without its sub-folders) on a worker thread
// and keeps one "changed" mark per folder. The worker only sets marks; the
// owner takes them with IsChanged (once a frame, on the window-manager
// thread) and re-reads what changed itself.
class CMDirectoryMonitor
{
public:
    static constexpr int kMaxFolders = 63;

    // `notifyFilter`: kNotify... bits. Failure: CMExceptionDirectoryMonitor.
    explicit CMDirectoryMonitor(uint32_t notifyFilter);
    // Stops the worker (StopWatching).
    virtual ~CMDirectoryMonitor();
    CMDirectoryMonitor(const CMDirectoryMonitor&) = delete;
    CMDirectoryMonitor& operator=(const CMDirectoryMonitor&) = delete;

    // Registers a folder (before StartWatching) and returns its index, counting
    // from 0, or -1 when 63 folders are registered already.
    int AddPath(const std::u16string& folder);
    // Starts watching every registered folder. Returns false, watching none and
    // starting no worker, when one of them cannot be watched (a missing folder,
    // say), or when it was started already. A worker that cannot be started
    // throws CMExceptionDirectoryMonitor.
    bool StartWatching();
    // Ends the worker and waits for it; returns at once when none runs.
    void StopWatching();
    // Takes the folder's mark and clears it in one step: true when the folder
    // changed since the last call. False for an index that was never given.
    bool IsChanged(int index);

private:
    void Run();

    std::atomic<int32_t> m_changed[kMaxFolders];
    std::vector<std::u16string> m_folders;
    size_t m_watchedCount = 0; // folders the worker watches; fixed while it runs
    std::unique_ptr<platform::FolderWatcher> m_watcher;
    CMWorkerThread m_worker;
    uint32_t m_notifyFilter;
};
