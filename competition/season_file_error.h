#pragma once

#include <functional>
#include <string>

#include "core/exception.h"

// A file of the running season that is away, or that the season cannot
// write, with what stands in its way. The message names the path as every
// file error does; the screens tell the player the file as he knows it and
// the true cause (a write is never told as a read).
class CMExceptionSeasonFile : public CMExceptionFile
{
public:
    enum class Fault
    {
        Missing,   // not there, though the season holds what it gives
        Folder,    // a folder stands in the file's place
        NotAFile,  // a pipe, a device or a socket stands there
        Unwritable, // there, but it (or its folder) cannot be written
        Unreadable  // there, but it does not read (the reader's message says how)
    };

    // `path` in the program's form; `reason` the system's words, if any.
    CMExceptionSeasonFile(const std::u16string& path, Fault fault, const std::u16string& reason = {});
    // Unreadable, with the reader's message (which names the file).
    CMExceptionSeasonFile(const std::u16string& path, const std::u16string& message);

    const std::u16string& GetPath() const { return m_path; }
    Fault GetFault() const { return m_fault; }

private:
    std::u16string m_path;
    Fault m_fault;
};

// Whether the atomic save could write the file `path`: nothing there or a
// file that may be written, in a folder that takes new files. Otherwise
// CMExceptionSeasonFile with the fault that stands in the way.
void CheckSeasonFileWritable(const std::u16string& path);

// Runs `write`, which writes the file `path`; a failure is thrown as
// CMExceptionSeasonFile with what stands in the way (Unwritable, with the
// system's reason, when nothing does: a full disk).
void SaveSeasonFile(const std::u16string& path, const std::function<void()>& write);
