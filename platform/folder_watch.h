#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Change notification for folders: a watcher of one or more folders (each
// without its sub-folders) that a worker thread waits on, and a wake signal
// through which another thread ends that wait.
namespace platform
{

// A signal that one thread raises and another waits for together with folder
// changes. It stays raised until cleared.
class WakeSignal
{
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // False when the system could not provide the signal.
    bool IsValid() const { return m_fd >= 0; }
    void Raise();
    void Clear();
    bool IsRaised() const;

private:
    friend class FolderWatcher;
    int m_fd = -1;
};

// What a folder is watched for.
enum FolderWatchBits : uint32_t
{
    kWatchFileNames = 1,   // files created, deleted or renamed
    kWatchFolderNames = 2, // sub-folders created, deleted or renamed
    kWatchWrites = 4,      // files written (also a rename over an existing file)
    kWatchAttributes = 8,  // files' permissions, owner or times changed
};

enum class FolderEventKind
{
    Added,
    Removed,
    Modified,    // written, or with kWatchAttributes its attributes changed
    RenamedFrom, // the old name of a rename (or of a move out of the folder)
    RenamedTo,   // the new name of a rename (or of a move into the folder)
    FolderGone,  // the watched folder itself was deleted or moved away; no name
};

struct FolderEvent
{
    int folder = -1; // the number AddFolder gave the folder
    FolderEventKind kind = FolderEventKind::Added;
    bool isFolder = false; // the entry named is a sub-folder
    std::u16string name;   // the entry's name without the folder
};

// Watches folders and reports what changed in them, in the order it happened.
class FolderWatcher
{
public:
    FolderWatcher();
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // False when the system could not provide a watcher.
    bool IsValid() const { return m_fd >= 0; }

    // Watches one folder (not its sub-folders) for the FolderWatchBits given.
    // Returns the folder's number, counting from 0 in the order of the calls,
    // or -1 when the path is no folder that can be watched.
    int AddFolder(const std::u16string& folder, uint32_t what);

    enum class WaitResult
    {
        Stopped,     // the wake signal is raised (it stays raised)
        Changes,     // events are waiting to be read
        TimedOut,    // neither within the time
        Interrupted, // a signal handler ran; wait again
        Failed
    };
    // Waits until the wake signal is raised or changes are waiting, at most
    // `timeoutMs` milliseconds (-1: without limit). The signal wins when both
    // hold.
    WaitResult Wait(const WakeSignal& wake, int timeoutMs);

    // Replaces `events` with the changes waiting now, without blocking (none
    // when nothing waits). `overflow` is set when the system dropped changes
    // because too many came at once: the folders must then be read anew.
    // Returns false when the changes cannot be read.
    bool ReadEvents(std::vector<FolderEvent>& events, bool& overflow);

    // A worker's wait for the next changes: waits without limit (through
    // interruptions) and reads them as ReadEvents does. False, reading
    // nothing, once the wake signal is raised or the watcher fails.
    bool WaitForEvents(const WakeSignal& wake, std::vector<FolderEvent>& events, bool& overflow);

private:
    struct Watch
    {
        int descriptor;
        uint32_t what;
    };
    int m_fd = -1;
    std::vector<Watch> m_watches;
    std::vector<unsigned char> m_buffer;
};

// Makes the next ReadEvents of any watcher that finds changes report an
// overflow, as though the system had dropped them.
void InjectFolderWatchOverflowForTesting();

} // namespace platform
