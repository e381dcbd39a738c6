#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "core/worker_thread.h"
#include "platform/folder_watch.h"

// Keeps a catalogue (made by a subclass) in step with one folder's files of
// one extension. A worker thread only queues the names of files that were
// added, removed, written or renamed; ProcessChanges, called once a frame on
// the window-manager thread, hands them to the subclass, which forgets each
// such file and reads it again. When track of the folder is lost (too many
// changes at once), the next ProcessChanges starts the catalogue over.
class CMFilesMonitor
{
public:
    // `folder` ends with "\"; `extension` comes without its dot. Makes the
    // file list (reading the folder) and starts watching the folder; the
    // first ProcessChanges reads the whole folder. With `folders`, a folder
    // of such a name that comes or goes is queued as a file is (for a
    // watcher that tells a name whatever stands there). A folder that cannot
    // be watched: CMExceptionFilesMonitor.
    CMFilesMonitor(const std::u16string& folder, const std::u16string& extension, bool folders = false);
    // Stops the worker (StopThread).
    virtual ~CMFilesMonitor();
    CMFilesMonitor(const CMFilesMonitor&) = delete;
    CMFilesMonitor& operator=(const CMFilesMonitor&) = delete;

    // Brings the catalogue up to date with the changes queued since the last
    // call and returns true when it may have changed. When the worker reported
    // anything, it first waits 10 ms for the writes to settle; the first
    // reading of the folder does not wait. After a loss of track:
    // Reset, a rescan of the file list (telling its listeners) and AddFile for
    // every listed name. Otherwise, for each changed name once: RemoveFile,
    // then AddFile when the file exists. A name whose AddFile throws a
    // CMExceptionFile is retried the same way, all such names together at
    // most once in 1001 ms, for as long as it fails; other exceptions pass out.
    virtual bool ProcessChanges();
    // Reads the whole folder now, as after a loss of track, whatever the
    // worker has reported so far: for a caller that must see the folder as it
    // is at once (the worker may not have been given the processor yet).
    // Returns what ProcessChanges returns.
    bool ReadAgain();
    // Watches the folder at its path afresh: a watch follows the folder it
    // was given, also when that folder is moved away and another put in its
    // place. The next ProcessChanges reads the whole folder. False, keeping
    // the old watch, when the path cannot be watched.
    bool Rewatch();
    // Forgets every entry; called before the whole folder is read again.
    virtual void Reset() = 0;
    // Forgets the entry of the file (name without extension); true when there
    // was one.
    virtual bool RemoveFile(const std::u16string& name) = 0;
    // Reads the file (path: GetFileList()->GetPath(name)) and enters it. Throws
    // a CMExceptionFile when it cannot be read yet (still being written).
    virtual void AddFile(const std::u16string& name) = 0;

    // Starts the worker; returns true. A worker that cannot be started throws
    // CMExceptionFilesMonitor. Does nothing while the worker runs.
    bool StartThread();
    // Ends the worker and waits for it; returns at once when none runs.
    void StopThread();

    // The list of the folder's files with the extension, as of the last full
    // rescan.
    const CMCountedPtr<CMFileList>& GetFileList() const { return m_fileList; }

    // For tests: the names queued by the worker and not yet taken, and whether
    // the next ProcessChanges starts over.
    std::vector<std::u16string> GetQueuedNamesForTesting();
    bool IsRescanNeededForTesting();

private:
    // Drops the names the worker queued: the next ProcessChanges reads the
    // whole folder.
    void AskForWholeRead();

    static constexpr uint32_t kQueueSize = 10000;

    void Run();
    void QueueEvents(const std::vector<platform::FolderEvent>& events, bool overflow);
    void ProcessName(const std::u16string& name, bool& result, std::set<std::u16string>& failed);

    std::u16string m_folder;
    std::set<std::u16string> m_pending; // names whose AddFile failed, to be tried again
    bool m_rescanNeeded = true;         // guarded by m_queueMutex
    // Whether the worker reported anything since the last ProcessChanges:
    // only then may writes still be under way. Guarded by m_queueMutex.
    bool m_changesReported = false;
    std::unique_ptr<platform::FolderWatcher> m_watcher;
    std::mutex m_queueMutex;
    std::vector<platform::FolderEvent> m_events; // the worker's read buffer, reused
    // Changed names without extension, each followed by a 0 unit; never filled
    // beyond kQueueSize - 1 units. Guarded by m_queueMutex.
    char16_t m_queue[kQueueSize];
    char16_t m_takenQueue[kQueueSize];
    uint32_t m_queueFill = 0;
    CMCountedPtr<CMFileList> m_fileList;
    uint32_t m_lastRetry;
    std::u16string m_suffix; // "." + extension, matched exactly
    bool m_folders;
    CMWorkerThread m_worker;
};

// Replaces the millisecond clock that times the retries (null: the real one).
void SetFilesMonitorClockForTesting(uint32_t (*clock)());
// Replaces the wait that lets reported writes settle (null: the real one).
void SetFilesMonitorSettleForTesting(void (*settle)());
