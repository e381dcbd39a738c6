#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/guid.h"
#include "platform/audio_device.h"

// The sound drivers the dialog offers: "No sounds" first, then the outputs.
// The dialog stores the chosen driver's identifier text and description.
namespace setup
{

class CMSoundDriver
{
public:
    // A null identifier stands for the all-zero one.
    CMSoundDriver(const CMGuidValue* guid, std::string description);
    virtual ~CMSoundDriver();

    const std::string& GetDescription() const { return m_description; }
    const std::string& GetGuidText() const { return m_guidText; }

private:
    std::string m_description;
    std::string m_guidText;
};

class CMSoundDriverList
{
public:
    // Lists the drivers; CMExceptionSoundEnumerate when the system cannot list
    // its outputs.
    CMSoundDriverList();
    // The list of these driver entries, in their order.
    explicit CMSoundDriverList(const std::vector<platform::AudioOutput>& entries);
    virtual ~CMSoundDriverList();

    void Add(const CMGuidValue* guid, const std::string& description);

    int32_t GetCount() const { return static_cast<int32_t>(m_drivers.size()); }
    const CMSoundDriver& GetDriver(int32_t index) const { return *m_drivers[static_cast<size_t>(index)]; }

    // The driver the settings name: the first with that identifier text; else
    // the only one with that description; else -1. Texts compare byte for
    // byte, so a lower-case copy of an identifier is another identifier.
    int32_t Find(const std::string& guidText, const std::string& description) const;

private:
    void AddEntries(const std::vector<platform::AudioOutput>& entries);

    std::vector<CMCountedPtr<CMSoundDriver>> m_drivers;
};

} // namespace setup
