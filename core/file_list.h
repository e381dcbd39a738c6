#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CMFileList;

// Told after every re-read of a list it is registered with. Registers itself
// with CMFileList::AddListener and removes itself before it goes away.
class CMFileListListener
{
public:
    virtual ~CMFileListListener() = default;
    virtual void OnListChanged(CMFileList& list) = 0;
};

// The sorted names of one folder's entries of one kind, as of the last
// Rescan. Names carry no folder, and no extension when the list has one.
// Used on one thread only (the window-manager thread); takes no locks.
class CMFileList
{
public:
    // `folder` ends with "\". `extension` comes without its dot; null or empty
    // lists whole entry names (used for lists of folders). Reads the folder at
    // once.
    CMFileList(const std::u16string& folder, const char16_t* extension, bool includeFiles,
               bool includeFolders);
    CMFileList(const std::u16string& folder, const std::u16string& extension, bool includeFiles,
               bool includeFolders);
    virtual ~CMFileList() = default;
    CMFileList(const CMFileList&) = delete;
    CMFileList& operator=(const CMFileList&) = delete;

    // Reads the folder again, sorts the names in natural order and then tells
    // every listener, in registration order, even when nothing changed. A
    // missing or unreadable folder gives an empty list.
    void Rescan();

    // The same listener may be added twice and is then told twice.
    void AddListener(CMFileListListener* listener);
    // Removes every registration of the listener.
    void RemoveListener(CMFileListListener* listener);

    uint32_t GetCount() const { return static_cast<uint32_t>(m_names.size()); }
    // The name at `index` (below GetCount); valid until the next Rescan.
    const std::u16string& GetName(uint32_t index) const { return m_names[index]; }
    // Exact, case-sensitive.
    bool Contains(const std::u16string& name) const { return m_nameSet.count(name) != 0; }

    // A list of files with an extension also notes the folders that stand
    // where such a file would ("Hill.xml" a folder). The names above leave
    // them out; a list the player reads shows them with the others, as
    // entries whose file cannot be read, so that he sees why it is not there.
    // The entries: the names and those folders' names together, in list
    // order.
    uint32_t GetEntryCount() const { return static_cast<uint32_t>(Entries().size()); }
    // The entry at `index` (below GetEntryCount); valid until the next Rescan.
    const std::u16string& GetEntryName(uint32_t index) const { return Entries()[index]; }
    // Whether a folder stands in the place of the file of `name`; exact.
    bool HasFolderInPlace(const std::u16string& name) const { return m_folderSet.count(name) != 0; }
    // folder + name + "." + extension (no dot without an extension); the name
    // need not be listed.
    std::u16string GetPath(const std::u16string& name) const;
    // Whether an entry at GetPath(name) would be listed, as `name`, by the
    // next Rescan (its kind aside). A list without extension leaves out "."
    // and "..", and with them names whose part before the last dot is empty
    // or "." (".hidden", "..~1Teams"): a name given to such an entry could
    // never be chosen from the list.
    bool WouldList(const std::u16string& name) const;
    std::u16string GetPathAt(uint32_t index) const { return GetPath(m_names[index]); }
    const std::u16string& GetFolder() const { return m_folder; }
    const std::u16string& GetExtension() const { return m_extension; }

private:
    const std::vector<std::u16string>& Entries() const { return m_folderSet.empty() ? m_names : m_entries; }

    std::vector<CMFileListListener*> m_listeners;
    std::vector<std::u16string> m_names;
    std::set<std::u16string> m_nameSet;
    // The folders in a file's place, and with them the names, sorted; empty
    // while there is no such folder (the entries are then the names).
    std::set<std::u16string> m_folderSet;
    std::vector<std::u16string> m_entries;
    std::u16string m_pattern;
    std::u16string m_folder;
    std::u16string m_extension;
    bool m_includeFiles;
    bool m_includeFolders;
    // Positions of the notifications in progress (a listener may rescan).
    std::vector<size_t*> m_cursors;
};

// The order of names in lists: true when `a` sorts before `b`. Letters compare
// without case (a to z only); where both names have a run of digits at the same
// place, the shorter run sorts first, so "Hill 2" comes before "Hill 10" (and
// "8" before "007"). Names equal in that order are ordered by their exact code
// units ("B" before "b").
bool CompareNaturalOrder(const std::u16string& a, const std::u16string& b);

// Brings the target folder's files with the extension in line with the source
// folder's (both folders end with "\"): with `copyAll` every source file is
// copied over the target's, with only `copyNew` those the target lacks; with
// `deleteMissing` target files the source lacks are deleted. All flags false:
// nothing happens. The first file error is thrown and ends the work.
void SyncFolderFiles(const std::u16string& sourceFolder, const std::u16string& targetFolder,
                     const std::u16string& extension, bool copyNew, bool copyAll, bool deleteMissing);
