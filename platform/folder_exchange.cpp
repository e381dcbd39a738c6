/*
 * Swaps two folders with one kernel call where that is offered, and otherwise with three renames
 * that pass through a folder set aside. The aside's name is the record of an unfinished swap, so
 * the code that builds it and the code that takes it apart must stay in step. DirExchange picks
 * the way; RecoverFolderExchanges later lists a parent folder, recognises asides by name and
 * settles each one.
 */
#include "platform/folder_exchange.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <vector>

namespace platform
{

namespace
{

bool gForceRename = false;
// The game's file names are made by EncodeFileName, whose "~" is always
// followed by a digit, or by "a" at the very end of the name; so no name a
// player typed contains "~aside", and no folder of theirs looks like an
// exchange's leftover.
constexpr char16_t kAsideEnd[] = u"~aside.tmp";

// "saves/maps" gives "saves"; a bare "maps" gives ".", the working folder.
std::u16string ParentOf(const std::u16string& path)
{
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? std::u16string(u".") : path.substr(0, slash);
}

std::u16string EntryNameOf(const std::u16string& path)
{
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

FileStatus Rename(const std::u16string& from, const std::u16string& to)
{
    std::string source;
    std::string target;
    if (!ToSystemPath(from, source) || !ToSystemPath(to, target))
        return FileStatus::NotFound;
    if (::rename(source.c_str(), target.c_str()) == 0)
        return FileStatus::Ok;
    return errno == ENOENT ? FileStatus::NotFound : FileStatus::Other;
}

// The second sync runs even when the first fails, and the first failure is the one reported.
// Siblings share a parent, which is synced once.
FileStatus SyncParents(const std::u16string& a, const std::u16string& b)
{
    const FileStatus first = SyncFolder(ParentOf(a));
    const FileStatus second = ParentOf(a) == ParentOf(b) ? FileStatus::Ok : SyncFolder(ParentOf(b));
    return first != FileStatus::Ok ? first : second;
}

FileStatus ExchangeByRenames(const std::u16string& a, const std::u16string& b)
{
    // The aside lies beside b, so recovery has to be run on b's parent to find it.
    const std::u16string aside = ParentOf(b) + u"/" + GetAsideName(EntryNameOf(b));
    FileStatus status = Rename(b, aside);
    if (status != FileStatus::Ok)
        return status;
    // Puts the aside name on disk before a takes over b's name. A stop here leaves b missing, and
    // recovery renames the aside back.
    SyncFolder(ParentOf(b));
    status = Rename(a, b);
    if (status != FileStatus::Ok)
    {
        // b's name is still free, so the old folder returns to it. The caller gets the error of
        // the failed rename, not the outcome of this one.
        Rename(aside, b);
        return status;
    }
    // From here b holds the new content. A stop before the next rename leaves the aside next to an
    // existing b, so recovery deletes the aside.
    SyncFolder(ParentOf(b));
    status = Rename(aside, a);
    if (status != FileStatus::Ok)
        return status;
    return SyncParents(a, b);
}

bool EndsWith(const std::u16string& text, const std::u16string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Works depth first, because RemoveFolder takes only an empty folder. Links are listed as links,
// so a link to a folder goes to DeleteFile and its target stays. The first failure ends the walk
// with the rest still in place.
FileStatus RemoveTree(const std::u16string& path)
{
    std::vector<FolderEntry> entries;
    FileStatus status = ListFolder(path, entries);
    if (status != FileStatus::Ok)
        return status;
    for (const FolderEntry& entry : entries)
    {
        const std::u16string child = path + u"/" + entry.name;
        status = entry.kind == EntryKind::Folder ? RemoveTree(child) : DeleteFile(child);
        if (status != FileStatus::Ok)
            return status;
    }
    return RemoveFolder(path);
}

} // namespace

std::u16string GetAsideName(const std::u16string& name)
{
    return u"." + name + kAsideEnd;
}

void ForceRenameExchangeForTesting(bool on)
{
    gForceRename = on;
}

FileStatus DirExchange(const std::u16string& a, const std::u16string& b)
{
    if (!gForceRename)
    {
        std::string first;
        std::string second;
        if (!ToSystemPath(a, first) || !ToSystemPath(b, second))
            return FileStatus::NotFound;
        if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0)
            return SyncParents(a, b);
        // Only a file system without the exchange takes the slower way.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return errno == ENOENT ? FileStatus::NotFound : FileStatus::Other;
    }
    return ExchangeByRenames(a, b);
}

uint32_t RecoverFolderExchanges(const std::u16string& folder)
{
    std::vector<FolderEntry> entries;
    if (ListFolder(folder, entries) != FileStatus::Ok)
        return 0;
    uint32_t count = 0;
    for (const FolderEntry& entry : entries)
    {
        const std::u16string& name = entry.name;
        // std::size counts the closing NUL, hence the - 1. The ending has 10 characters and the
        // dot is one more, so a name needs at least 12 to hold an original name.
        if (entry.kind != EntryKind::Folder || name.size() <= 1 + std::size(kAsideEnd) - 1 || name[0] != u'.' ||
            !EndsWith(name, kAsideEnd))
            continue;
        // ".maps~aside.tmp" has 15 characters: 15 - 1 - 10 leaves 4 from position 1, "maps".
        const std::u16string original = name.substr(1, name.size() - 1 - (std::size(kAsideEnd) - 1));
        const std::u16string aside = folder + u"/" + name;
        const std::u16string target = folder + u"/" + original;
        EntryInfo info;
        if (QueryLink(target, info) == FileStatus::NotFound)
            Rename(aside, target);
        else
            RemoveTree(aside);
        ++count;
    }
    if (count > 0)
        SyncFolder(folder);
    return count;
}

} // namespace platform
