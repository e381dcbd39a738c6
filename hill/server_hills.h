#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"

class CMByteReader;
class CMHillCatalogue;

// One hill of the statistics server's hill list.
class CMServerHillEntry
{
public:
    CMServerHillEntry() = default;
    CMServerHillEntry(std::u16string fileName, std::u16string hillId, uint32_t version, bool cpuTable,
                      std::u16string displayText);
    virtual ~CMServerHillEntry() = default;

    // Without folder and extension.
    const std::u16string& GetFileName() const { return m_fileName; }
    const std::u16string& GetHillId() const { return m_hillId; }
    uint32_t GetVersion() const { return m_version; }
    bool HasCpuTable() const { return m_cpuTable; }
    const std::u16string& GetDisplayText() const { return m_displayText; }

private:
    std::u16string m_fileName;
    std::u16string m_hillId;
    uint32_t m_version = 0;
    bool m_cpuTable = false;
    std::u16string m_displayText;
};

using CMServerHillList = std::vector<CMCountedPtr<CMServerHillEntry>>;

// Whether a name or id that a server gave may name a file here: not empty,
// IsSafeHillName, and at most 250 UTF-8 bytes once made a file name.
bool IsUsableServerName(const std::u16string& name);

// The data lines of a hill-list reply (after its "OK"): file name, hill id,
// version, CPU-table flag (1: a table exists), display text, separated by
// tabs. The whole list is read before it is returned: a version or flag that
// is no number, an unusable file name or id (IsUsableServerName), a line over
// 4 KiB or more than 10,000 lines throw CMExceptionInvalidData.
CMServerHillList ReadServerHillList(CMByteReader& reader);

// The data lines of a CPU-table list reply (after its "OK"): a server value
// (unused), the new time stamp (a stamp that is no number reads 0), then one
// table name a line. Names and bounds as ReadServerHillList.
std::vector<std::u16string> ReadServerCpuTableList(CMByteReader& reader, uint32_t& timestamp);

// The path of a hill on the hills server: "/" + id, and "-" + version from
// version 2 on, the id percent-encoded.
std::string GetServerHillPath(const std::u16string& hillId, uint32_t version);
// The path of a CPU table on the hills server: "/ai/" + name + ".cpu".
std::string GetServerCpuTablePath(const std::u16string& name);

// Stores a downloaded hill in the custom hills folder under the entry's file
// name (made safe with EncodeFileName) and returns the path. The bytes must
// load as a custom hill whose identity and version are the entry's, else
// CMExceptionInvalidData and nothing is written. A file of that name that
// the catalogue knows under another identity (or none) is first moved to the
// first free "name-n"; a file of the same identity is replaced. File errors
// pass out.
std::u16string InstallServerHill(const CMServerHillEntry& entry, const uint8_t* bytes, uint32_t length,
                                 const CMHillCatalogue& catalogue);
