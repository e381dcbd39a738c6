/*
 * Keeps a map from hill key to record and fills it from an XML file or from the server's
 * tab-separated reply. Both readers gather into a local map through Insert, which filters the
 * keys, and move it into place only once everything has been read. Load and SaveAs also set the
 * path that Save writes to, and a file of another version is remembered so that it can be moved
 * aside before a save.
 */
#include "hill/global_hill_records.h"

#include <memory>
#include <string_view>

#include "core/byte_reader.h"
#include "core/exception.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "engine/net/server_requests.h"
#include "hill/record_file_support.h"
#include "hill/safe_hill_name.h"

namespace
{

constexpr char16_t kGlobalRecordsRootName[] = u"globalhillrecords";
constexpr char16_t kRecordName[] = u"hillrecord";
// Lines of the download reply between "OK" and the records.
constexpr int kSkippedReplyLines = 5;

} // namespace

CMGlobalHillRecord::CMGlobalHillRecord(std::u16string name, std::u16string country, std::u16string date,
                                       float length, uint32_t hillId, uint32_t replayId)
    : m_name(std::move(name)), m_country(std::move(country)), m_date(std::move(date)), m_length(length),
      m_hillId(hillId), m_replayId(replayId)
{
}

// Drops an unsafe or repeated key silently, so one such entry does not fail the whole load, and
// the first record of a key wins. The map is a parameter because Load and ParseServerReply fill a
// local one, while SetRecord works on m_records.
void CMGlobalHillRecords::Insert(RecordMap& records, const std::u16string& key, const std::u16string& name,
                                 const std::u16string& country, const std::u16string& date, float length,
                                 uint32_t hillId, uint32_t replayId)
{
    // Keys come from the server and name record files and replays.
    if (!IsSafeHillName(key) || records.count(key) != 0)
        return;
    records.emplace(key, CMCountedPtr<CMGlobalHillRecord>(
                             new CMGlobalHillRecord(name, country, date, length, hillId, replayId)));
}

void CMGlobalHillRecords::SetRecord(const std::u16string& key, const std::u16string& name,
                                    const std::u16string& country, const std::u16string& date, float length,
                                    uint32_t hillId, uint32_t replayId)
{
    Insert(m_records, key, name, country, date, length, hillId, replayId);
}

CMCountedPtr<CMGlobalHillRecord> CMGlobalHillRecords::FindRecord(const std::u16string& key) const
{
    const auto found = m_records.find(key);
    // Written as "not greater" so that a NaN length counts as no record too, along with the 0 that
    // ParseServerReply stores for an empty length field.
    if (found == m_records.end() || !(found->second->GetLength() > 0.0f))
        return {};
    return found->second;
}

void CMGlobalHillRecords::Load(const std::u16string& path)
{
    // Set before anything can throw, so Save has its path even after a failed load. Such a load
    // leaves the map empty, while m_autoDownload keeps its former value.
    m_path = path;
    m_records.clear();
    m_otherVersionPath.clear();

    const std::unique_ptr<CMXmlElement> root = LoadXmlFile(record_file::UserFileReader(), path);
    if (!root || root->GetName() != kGlobalRecordsRootName)
        throw CMExceptionInvalidFile(PathForMessage(path));
    if (std::u16string_view(root->GetAttributeOrDefault(u"version", u"")) != record_file::kVersion)
    {
        // Another version is no error: the map stays empty, and the path is kept for SaveAs.
        m_otherVersionPath = path;
        return;
    }

    // Held in a local until every child has been read, so a bad number in a later record changes
    // neither the setting nor the map.
    const bool autoDownload = TextToBoolean(root->GetAttribute(u"autodownload"));
    RecordMap records;
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root->GetChild(i);
        // Elements of other names are passed over, not rejected.
        if (child.GetName() != kRecordName)
            continue;
        const std::u16string key = child.GetAttribute(u"hill");
        const std::u16string name = child.GetAttribute(u"name");
        const std::u16string country = child.GetAttribute(u"country");
        const float length = TextToFloat(child.GetAttribute(u"length"));
        const std::u16string date = child.GetAttribute(u"date");
        const uint32_t hillId = record_file::ReadRecordNumber(child.GetAttribute(u"hillid"));
        const uint32_t replayId = record_file::ReadRecordNumber(child.GetAttribute(u"replayid"));
        Insert(records, key, name, country, date, length, hillId, replayId);
    }
    m_records = std::move(records);
    m_autoDownload = autoDownload;
}

void CMGlobalHillRecords::SaveAs(const std::u16string& path)
{
    // Later calls of Save write to this path too.
    m_path = path;
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(kGlobalRecordsRootName);
    root->AddAttribute(u"version", record_file::kVersion);
    root->AddAttribute(u"autodownload", BooleanToText(m_autoDownload));
    for (const auto& [key, record] : m_records)
    {
        CMXmlElement* child = root->CreateChild();
        child->SetName(kRecordName);
        child->AddAttribute(u"hill", key);
        child->AddAttribute(u"name", record->GetName());
        child->AddAttribute(u"country", record->GetCountry());
        // Two decimals are kept, so finer parts of a downloaded length do not survive saving and
        // loading.
        child->AddAttribute(u"length", FloatToText(record->GetLength(), 2));
        child->AddAttribute(u"date", record->GetDate());
        child->AddAttribute(u"hillid", UnsignedToText(record->GetHillId()));
        child->AddAttribute(u"replayid", UnsignedToText(record->GetReplayId()));
    }
    CMUserFileWriter& writer = record_file::UserFileWriter();
    // Must come before the write, which could otherwise replace the other version's file at the
    // same path. The new tree is complete by now, so an error in building it leaves the old file
    // in its place.
    record_file::MoveAsideBeforeSave(m_otherVersionPath, path);
    SaveXmlFile(writer, *root, path);
}

void CMGlobalHillRecords::Save()
{
    SaveAs(m_path);
}

// Expects a status line, five lines that are skipped, then one line of eight fields for each
// record. The new records replace the former ones and are not merged with them; an error on the
// way leaves the former ones as they were.
void CMGlobalHillRecords::ParseServerReply(const void* bytes, uint32_t count)
{
    CMByteReader reader(bytes, count);
    const std::string status = reader.ReadToken("\n");
    // Any other first line is taken as the server's message and carried in the exception.
    if (status != "OK")
        throw CMExceptionDownloadHR(Utf8ToWide(status));
    for (int i = 0; i < kSkippedReplyLines; ++i)
        reader.ReadToken("\n");

    // The bounds of every record reply (ReadServerDataLines): the start-up
    // download keeps what it gets in the file, unasked.
    RecordMap records;
    // The skipped lines count towards the limit and the status line does not, so at most
    // kMaxReplyLines - 5 records are read.
    size_t lines = kSkippedReplyLines;
    while (reader.HasMore())
    {
        if (lines == kMaxReplyLines)
            throw CMExceptionInvalidData();
        ++lines;
        // The bytes left before the line; what the eight reads below take off this number is the
        // line's length, separators included.
        const uint32_t lineStart = reader.GetRemaining();
        const std::u16string key = reader.ReadTokenW("\t");
        std::u16string name = reader.ReadTokenW("\t");
        const std::u16string nameNumber = reader.ReadTokenW("\t");
        const std::u16string country = reader.ReadTokenW("\t");
        const std::u16string date = reader.ReadTokenW("\t");
        const std::u16string length = reader.ReadTokenW("\t");
        const std::u16string hillId = reader.ReadTokenW("\t");
        const std::u16string replayId = reader.ReadTokenW("\n");
        // Counted with its line feed.
        if (lineStart - reader.GetRemaining() > kMaxReplyLineBytes + 1)
            throw CMExceptionInvalidData();
        // The number 1 is left out: "Name" with 1 stays "Name", with 2 it becomes "Name 2".
        if (nameNumber != u"1")
            name += u" " + nameNumber;
        // Empty number fields become 0 without reaching the text converters. A record with an
        // empty length is still stored, but FindRecord does not return it.
        Insert(records, key, name, country, date, length.empty() ? 0.0f : TextToFloat(length),
               hillId.empty() ? 0 : TextToUnsigned(hillId), replayId.empty() ? 0 : TextToUnsigned(replayId));
    }
    m_records = std::move(records);
}
