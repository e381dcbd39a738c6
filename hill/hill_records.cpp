/*
 * Keeps a hill's longest jumps in memory and moves them to and from an XML user file. Load
 * replaces the list, Insert places a new jump in it by length, and nothing reaches the disk until
 * Save or SaveAs. Insert and GetBestLength rely on the list being ordered longest first; Load
 * takes the file's order as it is.
 */
#include "hill/hill_records.h"

#include <memory>
#include <string_view>

#include "core/exception.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_file_codec.h"
#include "core/xml_element.h"
#include "core/xml_file.h"
#include "hill/record_file_support.h"

namespace
{

constexpr char16_t kRecordsRootName[] = u"hillrecords";
constexpr char16_t kEntryName[] = u"entry";

} // namespace

CMHillRecordEntry::CMHillRecordEntry(uint32_t position, std::u16string name, std::u16string date,
                                     float length)
    : m_name(std::move(name)), m_date(std::move(date)), m_position(position), m_length(length)
{
}

// Only direct children of the root named "entry" reach the counter, because the tests before it
// return first. The count is kept in the filter, so each load needs a fresh one.
bool CMFirstEntryFilter::AcceptElement(const CMXmlElement* parent, const std::u16string& name)
{
    if (parent == nullptr)
        return true;
    if (parent->GetParent() != nullptr || name != kEntryName)
        return false;
    return m_entryCount++ == 0;
}

void CMHillRecords::Load(const std::u16string& path, bool leaderOnly)
{
    // Set before reading, so even after a failed load Save writes to this path.
    m_path = path;
    m_entries.clear();
    m_otherVersionPath.clear();

    CMFirstEntryFilter filter;
    const std::unique_ptr<CMXmlElement> root =
        LoadXmlFile(record_file::UserFileReader(), path, leaderOnly ? &filter : nullptr);
    if (!root || root->GetName() != kRecordsRootName)
        throw CMExceptionInvalidFile(PathForMessage(path));
    if (std::u16string_view(root->GetAttributeOrDefault(u"version", u"")) != record_file::kVersion)
    {
        m_otherVersionPath = path;
        return;
    }

    // The hill text and entries are gathered in locals and moved in at the end, so a bad entry
    // cannot leave a half-read list.
    std::u16string hill = root->GetAttribute(u"hill");
    std::vector<CMCountedPtr<CMHillRecordEntry>> entries;
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement& child = *root->GetChild(i);
        if (child.GetName() != kEntryName)
            continue;
        // The stored place is taken as it is, not recounted from the order.
        const uint32_t position = TextToUnsigned(child.GetAttribute(u"pos"));
        const std::u16string name = child.GetAttribute(u"name");
        const std::u16string date = child.GetAttribute(u"date");
        const float length = TextToFloat(child.GetAttribute(u"length"));
        entries.emplace_back(new CMHillRecordEntry(position, name, date, length));
    }
    m_hill = std::move(hill);
    m_entries = std::move(entries);
}

void CMHillRecords::SaveAs(const std::u16string& path)
{
    m_path = path;
    auto root = std::make_unique<CMXmlElement>();
    root->SetName(kRecordsRootName);
    root->AddAttribute(u"version", record_file::kVersion);
    root->AddAttribute(u"hill", m_hill);
    for (const CMCountedPtr<CMHillRecordEntry>& entry : m_entries)
    {
        CMXmlElement* child = root->CreateChild();
        child->SetName(kEntryName);
        child->AddAttribute(u"pos", UnsignedToText(entry->GetPosition()));
        child->AddAttribute(u"name", entry->GetName());
        child->AddAttribute(u"date", entry->GetDate());
        child->AddAttribute(u"length", FloatToText(entry->GetLength(), 2));
    }
    CMUserFileWriter& writer = record_file::UserFileWriter();
    // Must come before the write, which would otherwise replace the file of another version.
    record_file::MoveAsideBeforeSave(m_otherVersionPath, path);
    SaveXmlFile(writer, *root, path);
}

void CMHillRecords::Save()
{
    SaveAs(m_path);
}

float CMHillRecords::GetBestLength() const
{
    return m_entries.empty() ? 0.0f : m_entries.front()->GetLength();
}

uint32_t CMHillRecords::Insert(const std::u16string& name, const std::u16string& date, float length)
{
    size_t at = 0;
    // Equal lengths count as ahead of the new jump: with 120, 118 and 110 held, a new 118 stops at
    // index 2 and gets place 3.
    while (at < m_entries.size() && !(m_entries[at]->GetLength() < length))
        ++at;
    const uint32_t place = static_cast<uint32_t>(at) + 1;
    if (place > kMaxEntries)
        return 0;
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at),
                     CMCountedPtr<CMHillRecordEntry>(new CMHillRecordEntry(place, name, date, length)));
    if (m_entries.size() > kMaxEntries)
        m_entries.resize(kMaxEntries);
    // The new entry already has its place, so the shift starts behind it. It changes the entry
    // objects themselves, so other holders of these pointers see the new place too.
    for (size_t i = at + 1; i < m_entries.size(); ++i)
        m_entries[i]->SetPosition(m_entries[i]->GetPosition() + 1);
    return place;
}
