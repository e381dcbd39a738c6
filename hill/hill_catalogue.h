#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/counted_ptr.h"
#include "core/files_monitor.h"
#include "hill/hill_identity.h"

// The identity and version (CMHillIdentity) of every hill file of a folder,
// kept current as files appear, change and disappear. Replays, records and
// online rooms name a custom hill by its identity; the catalogue tells which
// file holds the newest version of it.
//
// Everything but the monitor's worker runs on the thread that calls
// ProcessChanges and the lookups (the window-manager thread).
class CMHillCatalogue : public CMFilesMonitor
{
public:
    // `folder` ends with "\"; `extension` without its dot ("xml"). Starts
    // empty; the owner starts the worker (StartThread), and the first
    // ProcessChanges reads the whole folder. Keys of the program that cannot
    // verify identities throw here (see CMHillIdentity).
    CMHillCatalogue(const std::u16string& folder, const std::u16string& extension);
    ~CMHillCatalogue() override;

    // Forgets every entry.
    void Reset() override;
    // Forgets the entry of the file; true when there was one.
    bool RemoveFile(const std::u16string& name) override;
    // Reads the file and enters its identity; a name already present is kept
    // unchanged. A file that cannot be read yet throws its CMExceptionFile so
    // that the monitor tries again. A file whose identity cannot be computed
    // (bytes that are not UTF-8, a malformed identity element) or whose
    // identity could not serve as a file name (IsSafeHillName) gets no entry
    // and throws nothing.
    void AddFile(const std::u16string& name) override;

    // The identity of the file (name without folder and extension), or null.
    // Pointers stay valid until the entries change (ProcessChanges).
    const std::u16string* GetIdByFile(const std::u16string& name) const;
    // Its version, or 0.
    uint32_t GetVersionByFile(const std::u16string& name) const;
    // The highest version among the files of that identity, or 0.
    uint32_t GetBestVersion(const std::u16string& id) const;
    // The file of that identity with the highest version; among equal
    // versions the name that sorts last in natural order. Null when no file
    // has the identity.
    const std::u16string* FindFileById(const std::u16string& id) const;

    uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_entries.size()); }

private:
    std::map<std::u16string, CMCountedPtr<CMHillIdentity>> m_entries;
};
