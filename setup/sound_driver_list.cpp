/*
 * Builds the list of sound drivers and finds a stored one in it again. Both constructors go
 * through AddEntries, which parses an entry's identifier text and lets CMSoundDriver format it
 * anew, so Find compares with CMGuid's spelling, not the entry's.
 */
#include "setup/sound_driver_list.h"

#include "core/exception.h"
#include "setup/find_entry.h"

namespace setup
{

CMSoundDriver::CMSoundDriver(const CMGuidValue* guid, std::string description)
    : m_description(std::move(description))
{
    const CMGuidValue zero;
    CMGuid text;
    text.Format(guid != nullptr ? guid : &zero);
    m_guidText = text.GetText();
}

CMSoundDriver::~CMSoundDriver() = default;

CMSoundDriverList::CMSoundDriverList()
{
    std::vector<platform::AudioOutput> entries;
    if (!platform::ListSoundDriverEntries(entries))
        throw CMExceptionSoundEnumerate();
    AddEntries(entries);
}

CMSoundDriverList::CMSoundDriverList(const std::vector<platform::AudioOutput>& entries)
{
    AddEntries(entries);
}

CMSoundDriverList::~CMSoundDriverList() = default;

void CMSoundDriverList::AddEntries(const std::vector<platform::AudioOutput>& entries)
{
    for (const platform::AudioOutput& entry : entries)
    {
        CMGuid guid;
        guid.Parse(entry.guidText);
        // A local is enough: CMSoundDriver formats the identifier at once and keeps no pointer to
        // it.
        const CMGuidValue value = guid.GetValue();
        Add(&value, entry.description);
    }
}

void CMSoundDriverList::Add(const CMGuidValue* guid, const std::string& description)
{
    m_drivers.emplace_back(new CMSoundDriver(guid, description));
}

int32_t CMSoundDriverList::Find(const std::string& guidText, const std::string& description) const
{
    // The description is the fallback: a driver whose identifier changed is still found, unless
    // two share that description.
    return FindEntry(
        m_drivers, [&](const CMSoundDriver& driver) { return driver.GetGuidText() == guidText; },
        [&](const CMSoundDriver& driver) { return driver.GetDescription() == description; });
}

} // namespace setup
