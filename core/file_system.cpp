#include "core/file_system.h"

#include <limits>
#include <mutex>
#include <vector>

#include "core/exception.h"
#include "core/md5.h"
#include "platform/file_system.h"

using platform::FileStatus;

uint32_t FileLoad(const std::u16string& path, CMByteBuffer& out)
{
    platform::File file;
    switch (file.OpenForReading(path))
    {
    case FileStatus::Ok:
        break;
    case FileStatus::NotFound:
        throw CMExceptionFileNotFound(path);
    case FileStatus::AccessDenied:
        throw CMExceptionFileAccess(path);
    default:
        throw CMExceptionFileLoad(path);
    }
    uint64_t size = 0;
    if (file.GetSize(size) != FileStatus::Ok)
        throw CMExceptionFileNotFound(path);
    // The byte count is 32-bit; a larger file cannot be handed back whole.
    if (size > std::numeric_limits<uint32_t>::max())
        throw CMExceptionFileLoad(path);
    CMByteBuffer bytes(static_cast<size_t>(size));
    size_t got = 0;
    if (file.Read(bytes.data(), bytes.size(), got) != FileStatus::Ok || got != bytes.size())
        throw CMExceptionFileLoad(path);
    if (file.Close() != FileStatus::Ok)
        throw CMExceptionFileLoad(path);
    out.swap(bytes);
    return static_cast<uint32_t>(size);
}

void FileSave(const std::u16string& path, const uint8_t* bytes, uint32_t count, bool ownerOnly)
{
    if (platform::WriteFileAtomically(path, bytes, count, ownerOnly) != FileStatus::Ok)
        throw CMExceptionFileSave(path);
}

void FileDelete(const std::u16string& path)
{
    FileStatus status = platform::DeleteFile(path);
    if (status != FileStatus::Ok && status != FileStatus::NotFound)
        throw CMExceptionFileDelete(path);
}

void FileRename(const std::u16string& from, const std::u16string& to)
{
    switch (platform::RenameNoReplace(from, to))
    {
    case FileStatus::Ok:
        return;
    case FileStatus::NotFound:
        throw CMExceptionFileNotFound(from);
    default:
        throw CMExceptionFileRename(from);
    }
}

void FileMove(const std::u16string& from, const std::u16string& to)
{
    if (platform::MoveFile(from, to) != FileStatus::Ok)
        throw CMExceptionFileMove(from, to);
}

void FileCopy(const std::u16string& from, const std::u16string& to)
{
    if (platform::CopyFileAtomically(from, to) != FileStatus::Ok)
        throw CMExceptionFileCopy(from, to);
}

void FileMirror(const std::u16string& from, const std::u16string& to)
{
    if (platform::CopyFileAtomically(from, to) == FileStatus::Ok)
        return;
    if (FileExists(from))
        throw CMExceptionFileCopy(from, to);
    FileDelete(to);
}

bool FileExists(const std::u16string& path)
{
    platform::EntryInfo info;
    return platform::QueryEntry(path, info) == FileStatus::Ok;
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
    if (status == FileStatus::Ok || (status == FileStatus::Exists && IsDirectory(path)))
        return;
    throw CMExceptionDirCreate(path);
}

void DirRemove(const std::u16string& path)
{
    FileStatus status = platform::RemoveFolder(path);
    if (status != FileStatus::Ok && status != FileStatus::NotFound)
        throw CMExceptionDirRemove(path);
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
    if (platform::ListFolder(path, entries) == FileStatus::Ok)
    {
        const bool endsInSeparator = !path.empty() && (path.back() == u'\\' || path.back() == u'/');
        const std::u16string prefix = endsInSeparator ? path : path + u"\\";
        for (const platform::FolderEntry& entry : entries)
        {
            const std::u16string child = prefix + entry.name;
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
std::u16string gDocumentsPath;

} // namespace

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
    if (relativePath == nullptr)
        return GetDocumentsPath();
    return GetDocumentsPath(std::u16string(relativePath), trailingBackslash);
}

std::u16string GetDocumentsPath(const std::u16string& relativePath, bool trailingBackslash)
{
    std::u16string path = GetDocumentsPath() + relativePath;
    if (trailingBackslash)
        path.push_back(u'\\');
    return path;
}

void ResetDocumentsPathForTesting()
{
    std::lock_guard<std::mutex> lock(gDocumentsMutex);
    gDocumentsPath.clear();
}
