#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/file_change_journal.h"
#include "core/file_reader.h"

// One change that spans several files (a cup renamed: its file, the calendar
// and the standings that name it), made whole or not at all. Every file is
// looked at before the first is touched: one that could not be written or
// deleted (a folder or something else in its place, a file or folder the
// game may not write) or whose bytes cannot be read back stops the change
// with nothing changed. What each file held is kept in memory meanwhile, so
// that a write that still fails (a full disk) puts the files changed before
// it back as they were. A change of more than one file in the player's
// folder also keeps that on disk (CMFileChangeJournal) until its last file
// is changed, so that the next start undoes a change that a crash, a kill or
// a power loss cut short.
class CMFileChanges
{
public:
    // The file at `path` is written by `write`, whole, as FileSave writes
    // (an object's Save). Each path once.
    void Write(const std::u16string& path, std::function<void()> write);
    // The file at `path` goes; one that is not there is gone already.
    void Delete(const std::u16string& path);
    // Run once every file is changed, in the order given: what follows the
    // files (the state that holds them). It must not fail.
    void Then(std::function<void()> done);

    // Looks at every file, then changes them in the order they were given
    // and runs what follows. Throws the first failure (for a file that
    // failed its look, CMExceptionFileSave or CMExceptionFileDelete with the
    // system's reason; else what its step threw) with every file as it was;
    // GetFailedPath names that file. A journal that could not be written or
    // removed, or an earlier change's journal that still waits for its undo,
    // fails the change as its first file. Once only.
    void Commit();
    const std::u16string& GetFailedPath() const { return m_failedPath; }

private:
    struct Change
    {
        // What stood there before, for the way back; its path is the
        // change's.
        CMFileChangeJournal::Entry before;
        // Empty for a deletion.
        std::function<void()> write;
    };

    void Check(Change& change);
    // Whether the change keeps a journal: more than one file, each in the
    // player's folder. A single file's save or deletion is whole by itself.
    bool NeedsJournal() const;
    void WriteJournal();
    // Puts the first `count` changes back, last first, as far as the disk
    // lets it: the failure that called for it is the one told. Whether
    // every one of them is back.
    bool Undo(size_t count) noexcept;

    std::vector<Change> m_changes;
    std::vector<std::function<void()>> m_then;
    std::u16string m_failedPath;
};
