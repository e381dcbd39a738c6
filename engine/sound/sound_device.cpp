/*
 * Builds the list of output drivers, picks one by identifier or by unique description, and opens
 * it as the output of the sound device. Init remakes the two caches before it looks for an output,
 * so with the no-sound choice, or after a failed search, the caches exist and the output is null.
 * Sounds register in an ordered set of plain pointers, which SetMasterVolume walks.
 */
#include "engine/sound/sound_device.h"

#include "core/exception.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_data.h"
#include "platform/audio_device.h"

CMSoundDriver::CMSoundDriver(const CMGuid& guid, std::string description, std::string deviceName)
    : m_description(std::move(description)), m_guid(guid), m_deviceName(std::move(deviceName))
{
}

CMSoundDriver::~CMSoundDriver() = default;

namespace
{

std::vector<platform::AudioOutput> ListDriverEntries()
{
    std::vector<platform::AudioOutput> entries;
    if (!platform::ListSoundDriverEntries(entries))
        throw CMExceptionSoundEnumerate();
    return entries;
}

} // namespace

CMSoundDriverList::CMSoundDriverList()
{
    AddEntries(ListDriverEntries());
}

CMSoundDriverList::CMSoundDriverList(const std::vector<platform::AudioOutput>& outputs)
{
    AddEntries(platform::MakeSoundDriverEntries(outputs));
}

void CMSoundDriverList::AddEntries(const std::vector<platform::AudioOutput>& entries)
{
    for (const platform::AudioOutput& entry : entries)
    {
        CMGuid guid;
        guid.Parse(entry.guidText);
        m_drivers.emplace_back(new CMSoundDriver(guid, entry.description, entry.deviceName));
    }
}

CMSoundDriverList::~CMSoundDriverList() = default;

const CMSoundDriver* CMSoundDriverList::FindDriver(const CMGuid& identifier,
                                                   const std::string& description) const
{
    // The first pass covers the whole list, so an identifier match beats a description match even
    // when the latter stands earlier.
    for (const auto& driver : m_drivers)
    {
        if (driver->GetGuid() == identifier)
            return driver.Get();
    }
    const CMSoundDriver* named = nullptr;
    // The count tells a unique name from a shared one: two drivers described alike make it 2, and
    // the result is null rather than an arbitrary pick.
    int count = 0;
    for (const auto& driver : m_drivers)
    {
        if (driver->GetDescription() == description)
        {
            named = driver.Get();
            ++count;
        }
    }
    return count == 1 ? named : nullptr;
}

const CMGuid* CMSoundDriverList::Find(const CMGuid& identifier, const std::string& description) const
{
    const CMSoundDriver* driver = FindDriver(identifier, description);
    // The address lies inside a driver the list owns, so it is valid only while the list lives.
    return driver != nullptr ? &driver->GetGuid() : nullptr;
}

bool CMSoundDevice::SoundOrder::operator()(const CMSound* a, const CMSound* b) const
{
    // The set finds and tells apart sounds by this number alone, so it must not change while the
    // sound is registered, and two sounds with equal numbers would count as one.
    return a->GetCreationNumber() < b->GetCreationNumber();
}

CMSoundDevice::CMSoundDevice() = default;

CMSoundDevice::~CMSoundDevice()
{
    // Sounds hold their data: the sound cache goes first.
    m_soundCache.Release();
    m_soundDataCache.Release();
}

CMGuid CMSoundDevice::GetNoSoundDriver()
{
    CMGuid guid;
    guid.Parse(platform::kNoSoundDriverGuidText);
    return guid;
}

void CMSoundDevice::MakeCaches()
{
    // On a repeated Init this drops the old caches in the destructor's order, then the old output.
    // IsInitialised is false from here until UseOutput stores a new one.
    m_soundCache.Release();
    m_soundDataCache.Release();
    m_output.Release();
    m_soundDataCache.Reset(new CMSoundDataCache(this));
    m_soundCache.Reset(new CMSoundCache(this));
    m_masterVolume = 1.0f;
}

void CMSoundDevice::Init(const CMGuid& driver, const std::string& description, uint32_t channels,
                         uint32_t samplesPerSecond, uint32_t bitsPerSample)
{
    MakeCaches();
    const CMGuid noSound = GetNoSoundDriver();
    if (driver == noSound)
        return;
    std::string deviceName;
    {
        CMSoundDriverList drivers;
        const CMSoundDriver* found = drivers.FindDriver(driver, description);
        if (found == nullptr)
            throw CMExceptionSoundDriverNotFound();
        // The settings' description may name "No sounds" when the identifier
        // is unknown.
        if (found->GetGuid() == noSound)
            return;
        // `found` points into the list, which ends with this block, so the name is copied out
        // first.
        deviceName = found->GetDeviceName();
    }
    UseOutput(platform::AudioDevice::Open(deviceName), channels, samplesPerSecond, bitsPerSample);
}

void CMSoundDevice::InitWithOutput(std::unique_ptr<platform::AudioDevice> output, uint32_t channels,
                                   uint32_t samplesPerSecond, uint32_t bitsPerSample)
{
    MakeCaches();
    UseOutput(std::move(output), channels, samplesPerSecond, bitsPerSample);
}

void CMSoundDevice::UseOutput(std::unique_ptr<platform::AudioDevice> output, uint32_t channels,
                              uint32_t samplesPerSecond, uint32_t bitsPerSample)
{
    if (!output)
        throw CMExceptionSoundCreate();
    // Ownership moves to the counted pointer. It must be stored before the format is set, since
    // SetPrimaryFormat returns at once without an output.
    m_output.Reset(output.release());
    SetPrimaryFormat(channels, samplesPerSecond, bitsPerSample);
}

void CMSoundDevice::SetPrimaryFormat(uint32_t channels, uint32_t samplesPerSecond, uint32_t bitsPerSample)
{
    if (!IsInitialised())
        return;
    if (!m_output->SetOutputFormat(channels, samplesPerSecond, bitsPerSample))
        throw CMExceptionSoundInit();
}

void CMSoundDevice::SetMasterVolume(float volume)
{
    m_masterVolume = volume;
    for (CMSound* sound : m_sounds)
        sound->SetMasterVolume(volume);
}

void CMSoundDevice::AddSound(CMSound* sound)
{
    m_sounds.insert(sound);
}

void CMSoundDevice::RemoveSound(CMSound* sound)
{
    // The erase compares creation numbers, so the sound must still be readable here.
    m_sounds.erase(sound);
}
