/*
 * Reads one folder into a sorted snapshot of names, and brings one folder's files in line with
 * another's by comparing two such snapshots. Both constructors end in Rescan, which filters the
 * entries, rebuilds the names, the lookup set and the folders in a file's place, sorts them with
 * CompareNaturalOrder and then tells the listeners. Rescan and RemoveListener share m_cursors, so
 * that a listener can leave, or start another Rescan, in the middle of a notification.
 */
#include "core/file_list.h"

#include <algorithm>

#include "core/file_system.h"
#include "platform/file_system.h"

namespace
{

bool EndsWith(const std::u16string& text, const std::u16string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Whether the entry is a folder as a listing shows it: links count as what
// they point to.
bool IsFolderEntry(const std::u16string& folder, const platform::FolderEntry& entry)
{
    if (entry.kind == platform::EntryKind::Folder)
        return true;
    if (entry.kind != platform::EntryKind::Link)
        return false;
    // The listing only says that this is a link, so its target is queried; a link whose target
    // cannot be queried does not count as a folder.
    platform::EntryInfo info;
    return platform::QueryEntry(folder + entry.name, info) == platform::FileStatus::Ok &&
           info.kind == platform::EntryKind::Folder;
}

// Counts the digits from `at` on, 0 when none stands there: in "Hill 10" it gives 2 at index 5 and
// 1 at index 6.
size_t DigitRun(const std::u16string& text, size_t at)
{
    size_t length = 0;
    while (at + length < text.size() && text[at + length] >= u'0' && text[at + length] <= u'9')
        ++length;
    return length;
}

char16_t UpperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// The part of an entry name before its last dot.
std::u16string BaseName(const std::u16string& entryName)
{
    const size_t dot = entryName.rfind(u'.');
    return dot == std::u16string::npos ? entryName : entryName.substr(0, dot);
}

// A list of whole names leaves out "." and "..", and with them every name
// whose part before the last dot is empty or "." (".hidden", "..x").
bool IsLeftOutOfWholeNames(const std::u16string& entryName)
{
    // For "." the base is empty and for ".." it is ".", so these two tests catch both.
    const std::u16string base = BaseName(entryName);
    return base.empty() || base == u".";
}

} // namespace

CMFileList::CMFileList(const std::u16string& folder, const char16_t* extension, bool includeFiles,
                       bool includeFolders)
    : CMFileList(folder, extension ? std::u16string(extension) : std::u16string(), includeFiles,
                 includeFolders)
{
}

CMFileList::CMFileList(const std::u16string& folder, const std::u16string& extension, bool includeFiles,
                       bool includeFolders)
    : m_folder(folder), m_extension(extension), m_includeFiles(includeFiles), m_includeFolders(includeFolders)
{
    // Rescan takes its suffix from behind the "*": ".xml" for the extension "xml", and nothing,
    // which every name ends with, for a list without one.
    m_pattern = m_extension.empty() ? m_folder + u"*" : m_folder + u"*." + m_extension;
    Rescan();
}

void CMFileList::Rescan()
{
    m_names.clear();
    m_nameSet.clear();
    m_folderSet.clear();
    m_entries.clear();
    // Only a list of files with an extension has a file's place to take.
    const bool noteFolders = m_includeFiles && !m_includeFolders && !m_extension.empty();

    // Every entry name ends with what follows the pattern's "*".
    const std::u16string suffix = m_pattern.substr(m_folder.size() + 1);
    std::vector<platform::FolderEntry> entries;
    // An empty folder stands for the working folder, which is listed as "."; the paths of its
    // entries are still built on the empty prefix.
    const std::u16string listed = m_folder.empty() ? std::u16string(u".") : m_folder;
    if (platform::ListFolder(listed, entries) != platform::FileStatus::Ok)
        entries.clear();
    for (const platform::FolderEntry& entry : entries)
    {
        if (!EndsWith(entry.name, suffix))
            continue;
        if (m_extension.empty() && IsLeftOutOfWholeNames(entry.name))
            continue;
        const bool folder = IsFolderEntry(m_folder, entry);
        const std::u16string stored = m_extension.empty() ? entry.name : BaseName(entry.name);
        // Noted before the test of the kind below, which drops folders from a list of files.
        if (folder && noteFolders)
            m_folderSet.insert(stored);
        if (folder ? !m_includeFolders : !m_includeFiles)
            continue;
        m_names.push_back(stored);
        m_nameSet.insert(stored);
    }
    std::sort(m_names.begin(), m_names.end(), CompareNaturalOrder);
    if (!m_folderSet.empty())
    {
        m_entries = m_names;
        m_entries.insert(m_entries.end(), m_folderSet.begin(), m_folderSet.end());
        std::sort(m_entries.begin(), m_entries.end(), CompareNaturalOrder);
    }

    // A listener may remove itself or others while it is told (and may then be
    // destroyed): walk the live registrations with a cursor that
    // RemoveListener keeps in step, so no removed listener is called.
    size_t cursor = 0;
    // The stack holds the address of a local variable, so it has to be popped on each way out, a
    // listener's exception included.
    m_cursors.push_back(&cursor);
    try
    {
        // The cursor moves on before the call. A first listener that removes itself is thus
        // already behind it: RemoveListener takes the cursor from 1 back to 0, where the next
        // listener then stands. The size is read afresh each round, so a listener added meanwhile
        // is told too.
        while (cursor < m_listeners.size())
            m_listeners[cursor++]->OnListChanged(*this);
    }
    catch (...)
    {
        m_cursors.pop_back();
        throw;
    }
    m_cursors.pop_back();
}

void CMFileList::AddListener(CMFileListListener* listener)
{
    m_listeners.push_back(listener);
}

void CMFileList::RemoveListener(CMFileListListener* listener)
{
    // Each cursor goes back by the registrations of this listener that lie before it. They must be
    // counted before the erase below takes them out.
    for (size_t* cursor : m_cursors)
    {
        const size_t before = std::min(*cursor, m_listeners.size());
        *cursor -=
            static_cast<size_t>(std::count(m_listeners.begin(), m_listeners.begin() + before, listener));
    }
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

bool CMFileList::WouldList(const std::u16string& name) const
{
    // A name with a separator would be an entry of another folder.
    if (name.find_first_of(u"\\/") != std::u16string::npos)
        return false;
    return !m_extension.empty() || !IsLeftOutOfWholeNames(name);
}

std::u16string CMFileList::GetPath(const std::u16string& name) const
{
    return m_extension.empty() ? m_folder + name : m_folder + name + u"." + m_extension;
}

// Looks at each index first at the digit runs, then at the characters. "Hill 2" and "Hill 10"
// agree up to index 5, where runs of 1 and 2 digits decide; "Hill 12" and "Hill 15" have runs of
// equal length there and are decided by the 2 and the 5.
bool CompareNaturalOrder(const std::u16string& a, const std::u16string& b)
{
    const size_t shorter = std::min(a.size(), b.size());
    for (size_t k = 0; k < shorter; ++k)
    {
        const size_t runA = DigitRun(a, k);
        const size_t runB = DigitRun(b, k);
        if (runA != 0 && runB != 0 && runA != runB)
            return runA < runB;
        const char16_t ca = UpperAscii(a[k]);
        const char16_t cb = UpperAscii(b[k]);
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Reached only by names that differ at most in the case of a to z. Their code units decide, so
    // that only identical names compare as equal.
    for (size_t k = 0; k < shorter; ++k)
    {
        if (a[k] != b[k])
            return a[k] < b[k];
    }
    return false;
}

void SyncFolderFiles(const std::u16string& sourceFolder, const std::u16string& targetFolder,
                     const std::u16string& extension, bool copyNew, bool copyAll, bool deleteMissing)
{
    if (!copyNew && !copyAll && !deleteMissing)
        return;
    // Both folders are read once, before the first copy. The files copied below are missing from
    // `target`, but the deletion need not know them, since their names are all in `source`.
    const CMFileList source(sourceFolder, extension, true, false);
    const CMFileList target(targetFolder, extension, true, false);
    for (uint32_t i = 0; i < source.GetCount(); ++i)
    {
        const std::u16string& name = source.GetName(i);
        if (copyAll || (copyNew && !target.Contains(name)))
            FileCopy(source.GetPath(name), target.GetPath(name));
    }
    if (deleteMissing)
    {
        for (uint32_t i = 0; i < target.GetCount(); ++i)
        {
            const std::u16string& name = target.GetName(i);
            if (!source.Contains(name))
                FileDelete(target.GetPath(name));
        }
    }
}
