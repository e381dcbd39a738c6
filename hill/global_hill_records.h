#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/counted_ptr.h"

// The best jump the statistics server holds for one hill.
class CMGlobalHillRecord
{
public:
    CMGlobalHillRecord() = default;
    CMGlobalHillRecord(std::u16string name, std::u16string country, std::u16string date, float length,
                       uint32_t hillId, uint32_t replayId);
    virtual ~CMGlobalHillRecord() = default;

    const std::u16string& GetName() const { return m_name; }
    const std::u16string& GetCountry() const { return m_country; }
    // As the server wrote it.
    const std::u16string& GetDate() const { return m_date; }
    // Metres; 0 for a hill that is known but has no record yet.
    float GetLength() const { return m_length; }
    // The server's numbers of the hill and of the record's replay (0: none).
    uint32_t GetHillId() const { return m_hillId; }
    uint32_t GetReplayId() const { return m_replayId; }

    void SetName(const std::u16string& name) { m_name = name; }
    void SetCountry(const std::u16string& country) { m_country = country; }
    void SetDate(const std::u16string& date) { m_date = date; }
    void SetLength(float length) { m_length = length; }
    void SetHillId(uint32_t hillId) { m_hillId = hillId; }
    void SetReplayId(uint32_t replayId) { m_replayId = replayId; }

private:
    std::u16string m_name;
    std::u16string m_country;
    std::u16string m_date;
    float m_length = 0.0f;
    uint32_t m_hillId = 0;
    uint32_t m_replayId = 0;
};

// The local copy of the server's global hill records, by hill key (a built-in
// hill's file name, a custom hill's identity + "*"), and whether they are
// fetched automatically. Kept in the protected user file
// "Hovarin\Hill Records\Global Hill Records.ghr":
//   <globalhillrecords version="HVR4-1.0.0" autodownload="false">
//     <hillrecord hill="..." name="..." country="..." length="123.50" date="..." hillid="7" replayid="0"/>
//   </globalhillrecords>
// with the records in ascending key order. Keys compare exactly.
class CMGlobalHillRecords
{
public:
    static constexpr const char16_t* kFileName = u"Global Hill Records.ghr";

    CMGlobalHillRecords() = default;
    virtual ~CMGlobalHillRecords() = default;
    CMGlobalHillRecords(const CMGlobalHillRecords&) = delete;
    CMGlobalHillRecords& operator=(const CMGlobalHillRecords&) = delete;

    // Replaces the records by the file's and remembers the path. The reader's
    // file errors pass out ("File not found" for a missing file); another root
    // throws CMExceptionInvalidFile "Invalid file: " + path; a missing
    // attribute or a value that is no number or boolean throws the XML
    // reader's or the conversion's error. After any error no records are
    // held and the flag is unchanged. A file of another version loads as
    // empty (flag unchanged) without error, and the next save to its path
    // first renames it to the first free "name-n" path, so a file of a newer
    // version is never overwritten. Records under keys that IsSafeHillName
    // refuses are left out.
    void Load(const std::u16string& path);
    // Writes the protected file and remembers the path; the writer's errors
    // pass out.
    void SaveAs(const std::u16string& path);
    // SaveAs with the remembered path.
    void Save();
    const std::u16string& GetPath() const { return m_path; }

    void Clear() { m_records.clear(); }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_records.size()); }
    // The record of the hill, or empty when the hill has none or its length is
    // not above 0.
    CMCountedPtr<CMGlobalHillRecord> FindRecord(const std::u16string& key) const;
    // Whether the hill has an entry, whatever its length.
    bool HasHill(const std::u16string& key) const { return m_records.count(key) != 0; }
    // Adds a record under the key when the key has none yet; an existing entry
    // stays as it is. A key that IsSafeHillName refuses is not added.
    void SetRecord(const std::u16string& key, const std::u16string& name, const std::u16string& country,
                   const std::u16string& date, float length, uint32_t hillId, uint32_t replayId);

    bool GetAutoDownload() const { return m_autoDownload; }
    void SetAutoDownload(bool autoDownload) { m_autoDownload = autoDownload; }

    // Replaces all records by those of the server's download reply: a first
    // line "OK", five lines that are skipped, then one line per record of
    // eight fields ended by tabs and the last by a line feed: key, name, a
    // number added to the name (" " + number) unless it is "1", country, date,
    // length (empty: 0), hill number (empty: 0), replay number (empty: 0).
    // The first line of a hill wins; lines whose key IsSafeHillName refuses
    // are left out. Another first line throws CMExceptionDownloadHR with that
    // line as its message; a length or number that is not one throws the
    // conversion's error, and a reply over the bounds of ReadServerDataLines
    // (lines after the first, bytes of a line) CMExceptionInvalidData. On any
    // error the records stay as they were.
    void ParseServerReply(const void* bytes, uint32_t count);

private:
    using RecordMap = std::map<std::u16string, CMCountedPtr<CMGlobalHillRecord>>;

    // SetRecord on a map.
    static void Insert(RecordMap& records, const std::u16string& key, const std::u16string& name,
                       const std::u16string& country, const std::u16string& date, float length,
                       uint32_t hillId, uint32_t replayId);

    std::u16string m_path;
    RecordMap m_records;
    bool m_autoDownload = false;
    // The path of a file of another version that Load found, until it is moved
    // aside.
    std::u16string m_otherVersionPath;
};
