#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/file_reader.h"

// One change that spans several files (a cup renamed: its file, the calendar
// and the standings that name it), made whole or not at all. Every file is
// looked at before the first is touched: one that could not be written or
// deleted (a folder or something else in its place, a file or folder the
// game may not write) or whose bytes cannot be read back stops the change
// with nothing changed. What each file held is kept in memory meanwhile, so
// that a write that still fails (a full disk) puts the files changed before
// it back as they were.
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
    // GetFailedPath names that file. Once only.
    void Commit();
    const std::u16string& GetFailedPath() const { return m_failedPath; }

private:
    struct Change
    {
        std::u16string path;
        // Empty for a deletion.
        std::function<void()> write;
        // What stood there before, for the way back.
        bool existed = false;
        CMByteBuffer bytes;
    };

    void Check(Change& change);
    // Puts the first `count` changes back, last first, as far as the disk
    // lets it: the failure that called for it is the one told.
    void Undo(size_t count) noexcept;

    std::vector<Change> m_changes;
    std::vector<std::function<void()>> m_then;
    std::u16string m_failedPath;
};
