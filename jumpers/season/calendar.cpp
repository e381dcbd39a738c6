/*
 * Keeps the ordered competitions of a season and moves them to and from an XML document. Loading
 * checks the root name and version, then turns each "hill" child into an entry through AddHill and
 * lets that entry's settings read their own element. Saving walks the entries in list order and
 * nests the element written by the settings inside each hill.
 */
#include "jumpers/season/calendar.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/xml_attribute_readers.h"
#include "hill/hill_name.h"
#include "jumpers/jumper_files.h"
#include "jumpers/season/season_file_support.h"

namespace
{

// LoadWith refuses versions outside this list, so kVersion, which Save writes, has to stay in it.
constexpr const char16_t* kCalendarVersions[] = {u"HVR4-1.13.0", u"HVR4-1.12.3", u"HVR4-1.12.0",
                                                 u"HVR4-1.7.0", u"HVR4-Beta-1"};

} // namespace

// The typed pointer selects the pointer constructor of the settings, not the bool one, so the
// entry holds its own copy.
CMCalendarEntry::CMCalendarEntry(const std::u16string& hillFile, bool custom, const CMCompetitionSettings* settings)
    : m_hillFile(hillFile), m_custom(custom), m_settings(settings)
{
}

CMCalendarEntry* CMCalendar::AddHill(const std::u16string& hillFile, bool custom,
                                     const CMCompetitionSettings* settings)
{
    // Entries live on the heap, so a returned pointer survives growth of the vector, though not
    // necessarily Clear.
    m_entries.emplace_back(new CMCalendarEntry(hillFile, custom, settings));
    return m_entries.back().Get();
}

void CMCalendar::Save(const std::u16string& path) const
{
    CMXmlElement root;
    root.SetName(u"calendar");
    root.AddAttribute(u"version", kVersion);
    for (const CMCountedPtr<CMCalendarEntry>& entry : m_entries)
    {
        CMXmlElement* hill = root.CreateChild();
        hill->SetName(u"hill");
        hill->AddAttribute(u"file", entry->GetHillFile());
        hill->AddAttribute(u"custom", BooleanToText(entry->IsCustom()));
        hill->AppendChild(entry->GetSettings().WriteXml());
    }
    season_files::SaveDocument(root, path);
}

void CMCalendar::Load(const std::u16string& path)
{
    LoadWith(path, *gPlainFileReader);
}

void CMCalendar::LoadWith(const std::u16string& path, CMFileReader& reader)
{
    // Cleared before the file is opened, so an unreadable file also leaves the calendar empty.
    Clear();
    const std::unique_ptr<CMXmlElement> root = season_files::LoadDocument(reader, path);
    if (root->GetName() != u"worldcup-hills" && root->GetName() != u"calendar")
        throw CMExceptionInvalidFile(PathForMessage(path));
    if (!jumper_files::IsListedVersion(root->GetAttribute(u"version"), kCalendarVersions))
        throw CMExceptionInvalidVersion(PathForMessage(path));

    uint32_t count = 0;
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CMXmlElement& hill = *root->GetChild(i);
        if (hill.GetName() != u"hill")
            continue;
        season_files::CountElement(hill, count, kMaxEntries);
        const std::u16string file = hill.GetAttribute(u"file");
        if (!IsValidFileName(file))
            throw CMExceptionInvalidFile(u"Invalid hill file name " + season_files::Quoted(file));
        const bool custom = TextToBoolean(hill.GetAttributeOrDefault(u"custom", u"false"));
        // Needed before the settings are read, because their defaults depend on the hill kind.
        const bool skiFlying = CMHillName(file, custom).IsFlyingHill();
        CMCalendarEntry* entry = AddHill(file, custom, nullptr);
        for (uint32_t j = 0; j < hill.GetChildCount(); ++j)
        {
            const CMXmlElement& settings = *hill.GetChild(j);
            if (settings.GetName() == u"settings")
                entry->GetSettings().ReadXml(settings, skiFlying);
        }
        // Applied after the settings, since ReadXml resets the flags. Flag 0 belongs to
        // competition round 1.
        if (hill.HasAttribute(u"knockout"))
            entry->GetSettings().SetKnockout(0, ReadBooleanAttribute(hill, u"knockout"));
    }
}
