#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/xml_parser.h"

// One jump of a hill's local records.
class CMHillRecordEntry
{
public:
    CMHillRecordEntry() = default;
    CMHillRecordEntry(uint32_t position, std::u16string name, std::u16string date, float length);
    virtual ~CMHillRecordEntry() = default;

    const std::u16string& GetName() const { return m_name; }
    // As the caller gave it.
    const std::u16string& GetDate() const { return m_date; }
    // The place, 1 for the best.
    uint32_t GetPosition() const { return m_position; }
    // Metres.
    float GetLength() const { return m_length; }

    void SetName(const std::u16string& name) { m_name = name; }
    void SetDate(const std::u16string& date) { m_date = date; }
    void SetPosition(uint32_t position) { m_position = position; }
    void SetLength(float length) { m_length = length; }

private:
    std::u16string m_name;
    std::u16string m_date;
    uint32_t m_position = 0;
    float m_length = 0.0f;
};

// Keeps the root and its first "entry" child only: the reading of a records
// file for its leader. Text and comments are dropped.
class CMFirstEntryFilter : public CMXmlFilter
{
public:
    bool AcceptElement(const CMXmlElement* parent, const std::u16string& name) override;
    bool AcceptText(const CMXmlElement*) override { return false; }
    bool AcceptComment(const CMXmlElement*) override { return false; }

private:
    uint32_t m_entryCount = 0;
};

// The 25 longest jumps made on this computer on one hill, best first, in the
// protected user file the hill names (CMHill::GetRecordFilePath):
//   <hillrecords version="HVR4-1.0.0" hill="...">
//     <entry pos="1" name="..." date="..." length="123.50"/>
//   </hillrecords>
class CMHillRecords
{
public:
    static constexpr uint32_t kMaxEntries = 25;

    CMHillRecords() = default;
    virtual ~CMHillRecords() = default;
    CMHillRecords(const CMHillRecords&) = delete;
    CMHillRecords& operator=(const CMHillRecords&) = delete;

    // Replaces the entries by the file's, in the file's order, and remembers
    // the path; with `leaderOnly` only the first entry is read. The reader's
    // file errors pass out ("File not found" for a missing file); another root
    // throws CMExceptionInvalidFile "Invalid file: " + path; a missing
    // attribute or a value that is no number the XML reader's or the
    // conversion's error. After any error no entries are held and the hill
    // text is unchanged. A file of another version loads as empty (hill text
    // unchanged) without error, and the next save to its path first renames
    // it to the first free "name-n" path, so a newer file is never
    // overwritten.
    void Load(const std::u16string& path, bool leaderOnly);
    // Writes the protected file and remembers the path; the writer's errors
    // pass out.
    void SaveAs(const std::u16string& path);
    // SaveAs with the remembered path.
    void Save();
    const std::u16string& GetPath() const { return m_path; }

    // The hill text written into the file.
    const std::u16string& GetHillName() const { return m_hill; }
    void SetHillName(const std::u16string& hill) { m_hill = hill; }

    uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
    // index below GetCount.
    const CMCountedPtr<CMHillRecordEntry>& GetEntry(uint32_t index) const { return m_entries[index]; }
    // The first entry's length, 0 without entries.
    float GetBestLength() const;

    // Enters a jump behind the entries at least as long and returns its place
    // (1 ... 25); the entries behind it move down one place and the list keeps
    // 25 entries. 0, with the list unchanged, when the jump does not make the
    // list.
    uint32_t Insert(const std::u16string& name, const std::u16string& date, float length);

private:
    std::u16string m_path;
    std::u16string m_hill;
    std::vector<CMCountedPtr<CMHillRecordEntry>> m_entries;
    // The path of a file of another version that Load found, until it is moved
    // aside.
    std::u16string m_otherVersionPath;
};
