/*
 * Turns the replies of the hills server into hill entries and CPU-table names, builds the request
 * paths for them, and stores a downloaded hill. Names are checked while a list is read, so one
 * unusable name fails the whole list and the caller gets no partial result. Installing takes an
 * entry from such a list, loads the bytes as a hill to compare identities, and touches the disk
 * only after they match.
 */
#include "hill/server_hills.h"

#include "core/byte_reader.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "engine/net/server_requests.h"
#include "hill/hill.h"
#include "hill/hill_catalogue.h"
#include "hill/safe_hill_name.h"

namespace
{

constexpr size_t kMaxNameBytes = 250;

std::u16string ReadName(const std::vector<std::string>& fields, size_t index)
{
    // A missing field becomes an empty name, which IsUsableServerName refuses, so a line that is
    // too short ends in the exception as well.
    const std::u16string name = index < fields.size() ? Utf8ToWide(fields[index]) : std::u16string();
    if (!IsUsableServerName(name))
        throw CMExceptionInvalidData();
    return name;
}

std::u16string ReadText(const std::vector<std::string>& fields, size_t index)
{
    return index < fields.size() ? Utf8ToWide(fields[index]) : std::u16string();
}

uint32_t ReadNumber(const std::vector<std::string>& fields, size_t index)
{
    return ReadServerNumber(index < fields.size() ? fields[index] : std::string());
}

} // namespace

CMServerHillEntry::CMServerHillEntry(std::u16string fileName, std::u16string hillId, uint32_t version,
                                     bool cpuTable, std::u16string displayText)
    : m_fileName(std::move(fileName)), m_hillId(std::move(hillId)), m_version(version), m_cpuTable(cpuTable),
      m_displayText(std::move(displayText))
{
}

bool IsUsableServerName(const std::u16string& name)
{
    // The length is taken after encoding and in bytes, not characters, because the encoded form is
    // what names the file. A name of 84 characters that take three bytes each makes 252 and is
    // refused.
    return !name.empty() && IsSafeHillName(name) && WideToUtf8(EncodeFileName(name)).size() <= kMaxNameBytes;
}

CMServerHillList ReadServerHillList(CMByteReader& reader)
{
    CMServerHillList entries;
    for (const std::vector<std::string>& fields : ReadServerDataLines(reader))
    {
        const std::u16string fileName = ReadName(fields, 0);
        const std::u16string hillId = ReadName(fields, 1);
        const uint32_t version = ReadNumber(fields, 2);
        // Only 1 sets the flag; any other number reads as no table, while text that is no number
        // fails the list.
        const bool cpuTable = ReadNumber(fields, 3) == 1;
        // The display text runs to the end of the line, tabs included.
        std::u16string display;
        // Splitting the line took the tabs out, so they are put back between the fields: "K" and
        // "120" become one text with a tab between them. A line of four fields gives an empty
        // text.
        for (size_t i = 4; i < fields.size(); ++i)
            display += (i > 4 ? u"\t" : u"") + ReadText(fields, i);
        entries.push_back(CMCountedPtr<CMServerHillEntry>(
            new CMServerHillEntry(fileName, hillId, version, cpuTable, display)));
    }
    return entries;
}

std::vector<std::u16string> ReadServerCpuTableList(CMByteReader& reader, uint32_t& timestamp)
{
    const std::vector<std::vector<std::string>> lines = ReadServerDataLines(reader);
    // Set first, so that a reply with fewer than two lines still leaves a defined value. The line
    // at index 0 is skipped by both branches below.
    timestamp = 0;
    std::vector<std::u16string> names;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (i == 1)
        {
            try
            {
                timestamp = ReadServerNumber(lines[i].empty() ? std::string() : lines[i][0]);
            }
            catch (const CMExceptionInvalidData&)
            {
                timestamp = 0;
            }
        }
        else if (i >= 2)
        {
            // A table name is the whole line.
            std::string line;
            // The fields are joined with their tabs again before the check, so the name is judged
            // as the server sent it and not by its first field.
            for (size_t f = 0; f < lines[i].size(); ++f)
                line += (f != 0 ? "\t" : "") + lines[i][f];
            const std::u16string name = Utf8ToWide(line);
            if (!IsUsableServerName(name))
                throw CMExceptionInvalidData();
            names.push_back(name);
        }
    }
    return names;
}

std::string GetServerHillPath(const std::u16string& hillId, uint32_t version)
{
    std::string path = "/" + EncodeUriPathPart(WideToAnsi(hillId));
    // Versions 0 and 1 share the plain path: id "abc" gives "/abc" for version 1 and "/abc-3" for
    // version 3.
    if (version >= 2)
        path += "-" + std::to_string(version);
    return path;
}

std::string GetServerCpuTablePath(const std::u16string& name)
{
    return "/ai/" + EncodeUriPathPart(WideToAnsi(name)) + ".cpu";
}

std::u16string InstallServerHill(const CMServerHillEntry& entry, const uint8_t* bytes, uint32_t length,
                                 const CMHillCatalogue& catalogue)
{
    const std::u16string name = EncodeFileName(entry.GetFileName());
    const std::u16string target = CMHill::GetHillFilePath(name, true);
    // What a server sends is installed only when it is the hill it named.
    try
    {
        // The hill is loaded from memory and serves only for this check; the target path is passed
        // along, but no file has been written yet. Every CMException from loading, like the
        // mismatch below, leaves as CMExceptionInvalidData.
        CMHill hill;
        hill.LoadFromMemory(target, true, 1.0f, true, CMByteBuffer(bytes, bytes + length));
        if (hill.GetIdentity() != entry.GetHillId() || hill.GetIdentityVersion() != entry.GetVersion())
            throw CMExceptionInvalidData();
    }
    catch (const CMException&)
    {
        throw CMExceptionInvalidData();
    }
    if (FileExists(target))
    {
        // Only the id is compared, not the version, so another version of the same hill replaces
        // the file. A file the catalogue does not know counts as a different hill. The move has to
        // come before the save, which would otherwise take the place of that hill.
        const std::u16string* id = catalogue.GetIdByFile(name);
        if (id == nullptr || *id != entry.GetHillId())
            FileRename(target, MakeUniquePathWithDash(target));
    }
    FileSave(target, bytes, length);
    return target;
}
