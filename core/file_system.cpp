/*
 * Turns the platform layer's status codes into exceptions that carry the path and the system's
 * reason, while the plain queries answer false instead. FileLoad reads a file whole, can show it
 * to a handler piece by piece, and hands its buffers over only at the end. Deleting a file or
 * removing a folder that is already gone counts as done. The documents path is looked up at first
 * use and then kept behind a mutex; its overloads build on that one copy.
 */
#include "core/file_system.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <vector>

#include "core/exception.h"
#include "core/md5.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "platform/file_system.h"
#include "platform/memory_hint.h"

using platform::FileStatus;

namespace
{

// Throws a file error of one path with the system's reason for the failure.
template <typename Error> [[noreturn]] void Fail(const std::u16string& path, FileStatus status)
{
    throw Error(PathForMessage(path), Utf8ToWide(platform::DescribeFileFailure(status)));
}

template <typename Error>
[[noreturn]] void Fail(const std::u16string& from, const std::u16string& to, FileStatus status)
{
    throw Error(PathForMessage(from), PathForMessage(to), Utf8ToWide(platform::DescribeFileFailure(status)));
}

// Small enough to stay in the processor's cache while a caller works on it.
constexpr size_t kLoadPiece = 32 * 1024;

} // namespace

uint32_t FileLoad(const std::u16string& path, CMByteBuffer& out)
{
    return FileLoad(path, out, nullptr);
}

uint32_t FileLoad(const std::u16string& path, CMByteBuffer& out, const CMPieceHandler& onPiece)
{
    CMByteBuffer header;
    return FileLoad(path, 0, header, out, onPiece);
}

// The file is split: its first `headerSize` bytes go to `header`, the rest to `out`, and the count
// returned is that of `out` alone. Both are swapped in after the last step that can fail, so an
// exception, also one thrown by `onPiece`, leaves the caller's buffers as they were.
uint32_t FileLoad(const std::u16string& path, size_t headerSize, CMByteBuffer& header, CMByteBuffer& out,
                  const CMPieceHandler& onPiece)
{
    platform::File file;
    FileStatus status = file.OpenForReading(path);
    switch (status)
    {
    case FileStatus::Ok:
        break;
    // Fail does not return, so these cases need no break and do not run into the next one.
    case FileStatus::NotFound:
        Fail<CMExceptionFileNotFound>(path, status);
    case FileStatus::AccessDenied:
        Fail<CMExceptionFileAccess>(path, status);
    default:
        Fail<CMExceptionFileLoad>(path, status);
    }
    uint64_t size = 0;
    status = file.GetSize(size);
    if (status != FileStatus::Ok)
        Fail<CMExceptionFileNotFound>(path, status);
    // The byte count is 32-bit; a larger file cannot be handed back whole.
    if (size > std::numeric_limits<uint32_t>::max())
        throw CMExceptionFileLoad(PathForMessage(path), u"File too large");
    // Reads exactly `count` bytes, as the size said.
    const auto readExactly = [&](uint8_t* to, size_t count)
    {
        size_t got = 0;
        status = file.Read(to, count, got);
        if (status != FileStatus::Ok)
            Fail<CMExceptionFileLoad>(path, status);
        if (got != count)
            throw CMExceptionFileLoad(PathForMessage(path), u"The file changed while it was read");
    };

    // A file shorter than the header gives a shorter head and leaves 0 bytes for the rest; the
    // caller can tell from the size of `header`.
    CMByteBuffer head(std::min(headerSize, static_cast<size_t>(size)));
    readExactly(head.data(), head.size());
    if (onPiece && !head.empty())
        onPiece(head.data(), 0, head.size());

    const size_t rest = static_cast<size_t>(size) - head.size();
    CMByteBuffer bytes;
    // The order matters: reserve allocates without writing to the bytes, and resize then fills
    // them with zeros. The hint goes in between, before that first write to the memory.
    bytes.reserve(rest);
    platform::PreferLargePages(bytes.data(), rest);
    bytes.resize(rest);
    // The handler gets the bytes in file order with their offset in the file, header included.
    // With a header of 100 bytes and a file of 70000, the pieces after it are 32768, 32768 and
    // 4364 bytes long, at offsets 100, 32868 and 65636.
    for (size_t offset = 0; offset < rest; offset += kLoadPiece)
    {
        const size_t count = std::min(kLoadPiece, rest - offset);
        readExactly(bytes.data() + offset, count);
        if (onPiece)
            onPiece(bytes.data() + offset, head.size() + offset, count);
    }
    // Closed by hand, before the swaps, so that a failure to close still fails the load.
    status = file.Close();
    if (status != FileStatus::Ok)
        Fail<CMExceptionFileLoad>(path, status);
    header.swap(head);
    out.swap(bytes);
    return static_cast<uint32_t>(rest);
}

void FileSave(const std::u16string& path, const uint8_t* bytes, uint32_t count, bool ownerOnly)
{
    FileStatus status = platform::WriteFileAtomically(path, bytes, count, ownerOnly);
    if (status != FileStatus::Ok)
        Fail<CMExceptionFileSave>(path, status);
}

void FileDelete(const std::u16string& path)
{
    FileStatus status = platform::DeleteFile(path);
    if (status != FileStatus::Ok && status != FileStatus::NotFound)
        Fail<CMExceptionFileDelete>(path, status);
}

void FileRename(const std::u16string& from, const std::u16string& to)
{
    FileStatus status = platform::RenameNoReplace(from, to);
    switch (status)
    {
    case FileStatus::Ok:
        return;
    // A missing source has its own exception type, so that a caller can tell it from the other
    // failures, which share one.
    case FileStatus::NotFound:
        Fail<CMExceptionFileNotFound>(from, status);
    default:
        Fail<CMExceptionFileRename>(from, status);
    }
}

void FileMove(const std::u16string& from, const std::u16string& to)
{
    FileStatus status = platform::MoveFile(from, to);
    if (status != FileStatus::Ok)
        Fail<CMExceptionFileMove>(from, to, status);
}

void FileCopy(const std::u16string& from, const std::u16string& to)
{
    FileStatus status = platform::CopyFileAtomically(from, to);
    if (status != FileStatus::Ok)
        Fail<CMExceptionFileCopy>(from, to, status);
}

// Makes `to` match `from`, its absence included: when the copy fails and FileExists finds nothing
// at `from`, `to` is deleted. A copy that fails although the source is there throws and deletes
// nothing.
void FileMirror(const std::u16string& from, const std::u16string& to)
{
    FileStatus status = platform::CopyFileAtomically(from, to);
    if (status == FileStatus::Ok)
        return;
    if (FileExists(from))
        Fail<CMExceptionFileCopy>(from, to, status);
    FileDelete(to);
}

// True for a folder as well as a file. The searches for a free name rely on that, since either one
// takes the name.
bool FileExists(const std::u16string& path)
{
    platform::EntryInfo info;
    return platform::QueryEntry(path, info) == FileStatus::Ok;
}

bool IsFile(const std::u16string& path)
{
    platform::EntryInfo info;
    return platform::QueryEntry(path, info) == FileStatus::Ok && info.kind == platform::EntryKind::File;
}

// Sets `size` only when it returns true; a folder gives false.
bool GetFileSize(const std::u16string& path, uint64_t& size)
{
    platform::EntryInfo info;
    if (platform::QueryEntry(path, info) != FileStatus::Ok || info.kind != platform::EntryKind::File)
        return false;
    size = info.size;
    return true;
}

std::u16string ComputeFileMd5Text(const std::u16string& path)
{
    CMByteBuffer bytes;
    const uint32_t size = FileLoad(path, bytes);
    return ComputeMd5Text(bytes.data(), size);
}

bool IsDirectory(const std::u16string& path)
{
    platform::EntryInfo info;
    return platform::QueryEntry(path, info) == FileStatus::Ok && info.kind == platform::EntryKind::Folder;
}

void DirCreate(const std::u16string& path)
{
    FileStatus status = platform::MakeFolder(path);
    // The status Exists alone is not enough, since a file may hold the name; only a folder there
    // counts as success.
    if (status == FileStatus::Ok || (status == FileStatus::Exists && IsDirectory(path)))
        return;
    Fail<CMExceptionDirCreate>(path, status);
}

void DirRemove(const std::u16string& path)
{
    FileStatus status = platform::RemoveFolder(path);
    if (status != FileStatus::Ok && status != FileStatus::NotFound)
        Fail<CMExceptionDirRemove>(path, status);
}

void DirRemoveTree(const std::u16string& path)
{
    // Only a real folder is entered; a link (to a folder or not) or a path
    // whose status cannot be read is handed to DirRemove as it is.
    platform::EntryInfo info;
    if (platform::QueryLink(path, info) != FileStatus::Ok || info.kind != platform::EntryKind::Folder)
    {
        DirRemove(path);
        return;
    }
    std::vector<platform::FolderEntry> entries;
    // A folder that cannot be listed is not reported here; DirRemove below is still tried, and its
    // failure is the one thrown.
    if (platform::ListFolder(path, entries) == FileStatus::Ok)
    {
        const bool endsInSeparator = !path.empty() && (path.back() == u'\\' || path.back() == u'/');
        const std::u16string prefix = endsInSeparator ? path : path + u"\\";
        for (const platform::FolderEntry& entry : entries)
        {
            const std::u16string child = prefix + entry.name;
            // A link inside the tree is not of the kind Folder, so it is deleted itself and not
            // entered. The first entry that cannot be deleted throws through the whole recursion,
            // and what went before it stays deleted.
            if (entry.kind == platform::EntryKind::Folder)
                DirRemoveTree(child);
            else
                FileDelete(child);
        }
    }
    DirRemove(path);
}

namespace
{

std::mutex gDocumentsMutex;
// Empty until the first lookup, then ends with a backslash. Read and written only under
// gDocumentsMutex.
std::u16string gDocumentsPath;

} // namespace

// The lock is held through the lookup and the copy of the result, so the caller gets a string of
// its own that a later reset does not touch.
std::u16string GetDocumentsPath()
{
    std::lock_guard<std::mutex> lock(gDocumentsMutex);
    if (gDocumentsPath.empty())
    {
        std::u16string folder = platform::GetDocumentsFolder();
        if (folder.empty() || folder.back() != u'\\')
            folder.push_back(u'\\');
        gDocumentsPath = folder;
    }
    return gDocumentsPath;
}

std::u16string GetDocumentsPath(const char16_t* relativePath, bool trailingBackslash)
{
    // Null has to be caught before a string is made from it. It gives the documents folder itself,
    // which ends with a backslash whatever `trailingBackslash` says.
    if (relativePath == nullptr)
        return GetDocumentsPath();
    return GetDocumentsPath(std::u16string(relativePath), trailingBackslash);
}

std::u16string GetDocumentsPath(const std::u16string& relativePath, bool trailingBackslash)
{
    // The relative path is appended as it is, since the folder brings its own backslash: "Cups"
    // with `trailingBackslash` adds "Cups\".
    std::u16string path = GetDocumentsPath() + relativePath;
    if (trailingBackslash)
        path.push_back(u'\\');
    return path;
}

void ResetDocumentsPathForTesting()
{
    std::lock_guard<std::mutex> lock(gDocumentsMutex);
    // An empty path makes the next GetDocumentsPath ask the platform again.
    gDocumentsPath.clear();
}
