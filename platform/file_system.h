#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file system as the program sees it. Paths arrive in the program's own
// form (UTF-16, folders separated by "\" or "/") and are turned into UTF-8
// with "/" only here, at the system call. System errors are folded into a few
// outcomes that the callers distinguish.
namespace platform
{

enum class FileStatus
{
    Ok,
    NotFound,     // nothing at the path, a missing parent folder, or a name with "?" or "*"
    AccessDenied, // permission refused, a read-only file system, or a folder where a file was asked for
    Exists,       // the target is already there
    NotEmpty,     // a folder that still holds entries
    CrossDevice,  // source and target lie on different file systems
    Other
};

// Converts a program path into the bytes the system call takes: "\" becomes
// "/", text becomes UTF-8. Returns false for a path that cannot name a file
// here (it holds "?", "*" or a NUL), which the operations report as NotFound.
// Names read from disk whose bytes are no valid UTF-8, or that hold a
// backslash, "?" or "*", come back from FromSystemPath with those bytes as
// code units 0xDC00 + byte; this maps them back, so every listed entry can be
// opened and removed again.
bool ToSystemPath(const std::u16string& path, std::string& systemPath);
// The reverse: "/" becomes "\", UTF-8 becomes UTF-16 (see above for bytes
// that are not plain text).
std::u16string FromSystemPath(const std::string& systemPath);

enum class EntryKind
{
    File,
    Folder,
    Link, // only reported by the functions that do not follow links
    Other // devices, pipes, sockets
};

struct EntryInfo
{
    EntryKind kind = EntryKind::Other;
    uint64_t size = 0;
};

// Status of what the path names, following links (a link to a folder is a
// Folder, a dangling link is NotFound).
FileStatus QueryEntry(const std::u16string& path, EntryInfo& info);
// Status of the path itself: a link is reported as Link, never followed.
FileStatus QueryLink(const std::u16string& path, EntryInfo& info);

// An open file, closed when the object goes away.
class File
{
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens an existing file for reading. A folder gives AccessDenied.
    FileStatus OpenForReading(const std::u16string& path);
    // The size from the open file's status.
    FileStatus GetSize(uint64_t& size) const;
    // Reads until `size` bytes are in or the file ends; `got` tells how many.
    FileStatus Read(void* buffer, size_t size, size_t& got);
    FileStatus Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Writes a whole file safely: the bytes go into a temporary file in the
// target's folder ("." + name + "." + random + ".tmp"), which is synced,
// renamed over the target, and the folder synced. The old file stays intact
// until the new one is complete; on failure the temporary file is removed.
// A target that exists but may not be written (a read-only file) is refused
// with AccessDenied, as is a folder; a link that leads into a missing folder
// with NotFound (the link stays a link). The new file keeps the old one's
// permissions; with `ownerOnly` it is readable and writable by its owner only,
// whatever the old one allowed.
FileStatus WriteFileAtomically(const std::u16string& path, const uint8_t* bytes, size_t size,
                               bool ownerOnly = false);
// Whether WriteFileAtomically could replace (or make) the file at `path`,
// without writing anything: Ok, or what it would fail with (a folder there
// AccessDenied, a pipe or device Other, a link into a missing folder or a
// missing folder NotFound, a file or folder that may not be written
// AccessDenied).
FileStatus CheckReplaceable(const std::u16string& path);
// For tests: the next WriteFileAtomically (or CopyFileAtomically) puts only
// the first `bytesBeforeFault` bytes into its temporary file and then fails
// with Other, as a full disk would (LastFailureWasNoRoom tells it so).
void FailNextWriteForTesting(size_t bytesBeforeFault);
// The same, taking the bytes from the file `from`. A missing source (or a
// missing target folder) gives NotFound, a folder as source AccessDenied.
FileStatus CopyFileAtomically(const std::u16string& from, const std::u16string& to);

// Whether a name is one WriteFileAtomically gives its temporary files.
bool IsTemporaryFileName(const std::string& name);
// Removes the temporary files that saves cut short (by a crash or a kill) left
// in the folder: regular files whose names IsTemporaryFileName accepts and
// that were last changed at least `minimumAgeSeconds` ago. Links, folders and
// everything in subfolders stay. The number removed.
uint32_t RemoveStaleTemporaryFiles(const std::u16string& folder, uint32_t minimumAgeSeconds);

// Renames when nothing exists at `to` (Exists otherwise), also where the file
// system cannot refuse atomically (then by link and unlink).
FileStatus RenameNoReplace(const std::u16string& from, const std::u16string& to);
// Renames over an existing target and syncs the target's folder. Across file
// systems it gives CrossDevice and changes nothing.
FileStatus RenameReplace(const std::u16string& from, const std::u16string& to);
// Moves a file over an existing target and returns once the data is on disk:
// a rename within a file system, a synced copy and an unlink of the source
// across file systems.
FileStatus MoveFile(const std::u16string& from, const std::u16string& to);

// Removes a file or a link (never what a link points to). A folder gives
// AccessDenied.
FileStatus DeleteFile(const std::u16string& path);

// Creates one folder; the parent must exist.
FileStatus MakeFolder(const std::u16string& path);
// Removes an empty folder. A link to a folder is removed as a link, the
// folder behind it is left alone. A file gives Other.
FileStatus RemoveFolder(const std::u16string& path);

struct FolderEntry
{
    std::u16string name; // without the folder
    EntryKind kind;      // as the entry itself is, links not followed
};

// The entries of a folder except "." and "..", in the order the system lists
// them.
FileStatus ListFolder(const std::u16string& path, std::vector<FolderEntry>& entries);

// Flushes a folder's entries (new, renamed and removed names) to disk.
FileStatus SyncFolder(const std::u16string& path);

// The system's reason for a failure that an operation above reported, in
// English ("Permission denied"): the error of this thread's last failed call
// when it is of that kind, else the usual reason of the kind; empty for Other
// without a system error.
std::string DescribeFileFailure(FileStatus status);
// Whether this thread's last failed call failed for want of room: the disk
// (or the user's share of it) is full. Asked right after the failure.
bool LastFailureWasNoRoom();

// A program path as the player finds it on disk: "/" between folders, UTF-8,
// a relative path made absolute against the working folder.
std::string GetPathForDisplay(const std::u16string& path);

// The user's documents folder in program form, without a trailing separator:
// XDG_DOCUMENTS_DIR from user-dirs.dirs in $XDG_CONFIG_HOME (default
// ~/.config), else $HOME/Documents. Created with its missing parents when it
// does not exist. Asks the environment anew on every call.
std::u16string GetDocumentsFolder();

} // namespace platform
