#include "hill/hill_catalogue.h"

#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "hill/safe_hill_name.h"

CMHillCatalogue::CMHillCatalogue(const std::u16string& folder, const std::u16string& extension)
    : CMFilesMonitor(folder, extension)
{
    // A missing signature key is a fault of the program folder: report it now,
    // not as a file that fails to read.
    CMHillIdentity keyCheck;
}

CMHillCatalogue::~CMHillCatalogue()
{
    // The worker touches only the monitor's queue, but stop it before the
    // entries go.
    StopThread();
    m_entries.clear();
}

void CMHillCatalogue::Reset()
{
    m_entries.clear();
}

bool CMHillCatalogue::RemoveFile(const std::u16string& name)
{
    return m_entries.erase(name) != 0;
}

void CMHillCatalogue::AddFile(const std::u16string& name)
{
    CMByteBuffer bytes;
    // File errors go to the monitor, which tries again later.
    FileLoad(GetFileList()->GetPath(name), bytes);
    CMCountedPtr<CMHillIdentity> identity(new CMHillIdentity());
    try
    {
        identity->Compute(bytes);
    }
    catch (const CMException&)
    {
        // A damaged file is no hill; one bad file must not stop the others.
        return;
    }
    // Records and replays build paths from identities.
    if (!IsSafeHillName(identity->GetId()))
        return;
    m_entries.emplace(name, identity);
}

const std::u16string* CMHillCatalogue::GetIdByFile(const std::u16string& name) const
{
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? nullptr : &found->second->GetId();
}

uint32_t CMHillCatalogue::GetVersionByFile(const std::u16string& name) const
{
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? 0 : found->second->GetVersion();
}

uint32_t CMHillCatalogue::GetBestVersion(const std::u16string& id) const
{
    uint32_t best = 0;
    for (const auto& [name, identity] : m_entries)
    {
        if (identity->GetId() == id && identity->GetVersion() > best)
            best = identity->GetVersion();
    }
    return best;
}

const std::u16string* CMHillCatalogue::FindFileById(const std::u16string& id) const
{
    const std::u16string* bestName = nullptr;
    uint32_t bestVersion = 0;
    for (const auto& [name, identity] : m_entries)
    {
        if (identity->GetId() != id)
            continue;
        const uint32_t version = identity->GetVersion();
        if (bestName == nullptr || version > bestVersion ||
            (version == bestVersion && CompareNaturalOrder(*bestName, name)))
        {
            bestName = &name;
            bestVersion = version;
        }
    }
    return bestName;
}
