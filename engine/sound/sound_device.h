#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/guid.h"
#include "platform/audio_device.h"

class CMSound;
class CMSoundCache;
class CMSoundDataCache;

// An output device the sound settings can name: its description (narrow
// text), its identifier and the OpenAL name it opens by (empty for the
// default device and for "No sounds").
class CMSoundDriver
{
public:
    CMSoundDriver(const CMGuid& guid, std::string description, std::string deviceName);
    virtual ~CMSoundDriver();

    const std::string& GetDescription() const { return m_description; }
    const CMGuid& GetGuid() const { return m_guid; }
    const std::string& GetDeviceName() const { return m_deviceName; }

private:
    std::string m_description;
    CMGuid m_guid;
    std::string m_deviceName;
};

// The drivers in the order the settings offer them: "No sounds" (the no-sound
// identifier), the default device "Primary Sound Driver" (the all-zero
// identifier), then every output device under its own name with an identifier
// derived from that name.
class CMSoundDriverList
{
public:
    // Lists the drivers; CMExceptionSoundEnumerate when the system cannot list
    // its output devices.
    CMSoundDriverList();
    // The list for these outputs ("No sounds" first, then the outputs).
    explicit CMSoundDriverList(const std::vector<platform::AudioOutput>& outputs);
    virtual ~CMSoundDriverList();

    size_t GetCount() const { return m_drivers.size(); }
    const CMSoundDriver& GetDriver(size_t index) const { return *m_drivers[index]; }

    // The first driver with that identifier; else the one driver whose
    // description equals `description` byte for byte; else (none or several)
    // null.
    const CMSoundDriver* FindDriver(const CMGuid& identifier, const std::string& description) const;
    // The chosen driver's identifier inside the list, or null.
    const CMGuid* Find(const CMGuid& identifier, const std::string& description) const;

private:
    void AddEntries(const std::vector<platform::AudioOutput>& entries);

    std::vector<CMCountedPtr<CMSoundDriver>> m_drivers;
};

// The game's sound output. The window manager creates it empty; the start-up
// initialises it with the driver the settings chose. Its two caches exist
// after any Init, so callers never need to know whether sound is on: with the
// no-sound driver the device stays uninitialised, sounds are made without
// data and every sound operation does nothing (IsPlaying is false).
//
// Every sound must be gone before the device is destroyed. Init runs on the
// main thread during the start-up; everything else on the window manager's
// thread. No locks.
class CMSoundDevice
{
public:
    CMSoundDevice();
    virtual ~CMSoundDevice();

    CMSoundDevice(const CMSoundDevice&) = delete;
    CMSoundDevice& operator=(const CMSoundDevice&) = delete;

    // Makes both caches (master volume 1.0), then, unless the driver is the
    // no-sound one, opens the output the driver list finds for the identifier
    // and description and sets its format (the game: 2 channels, 44100 Hz,
    // 16 bit). A description that finds "No sounds" also leaves the device
    // uninitialised. Failures:
    //   no driver found:                 CMExceptionSoundDriverNotFound
    //   the devices cannot be listed:    CMExceptionSoundEnumerate
    //   the device does not open:        CMExceptionSoundCreate
    //   the format is refused:           CMExceptionSoundInit
    void Init(const CMGuid& driver, const std::string& description, uint32_t channels,
              uint32_t samplesPerSecond, uint32_t bitsPerSample);
    // The same on an output that is already open (tests pass a loopback
    // device, render from it and measure the samples). Null:
    // CMExceptionSoundCreate.
    void InitWithOutput(std::unique_ptr<platform::AudioDevice> output, uint32_t channels,
                        uint32_t samplesPerSecond, uint32_t bitsPerSample);

    // The output's format (1 or 2 channels, 8 or 16 bits, 100 to 200000 Hz);
    // CMExceptionSoundInit when refused. Nothing while not initialised.
    void SetPrimaryFormat(uint32_t channels, uint32_t samplesPerSecond, uint32_t bitsPerSample);

    // A factor on every sound's own volume, applied to every live sound.
    void SetMasterVolume(float volume);
    float GetMasterVolume() const { return m_masterVolume; }

    // Whether an output device is open.
    bool IsInitialised() const { return m_output.Get() != nullptr; }
    // The open output, or null.
    platform::AudioDevice* GetAudioDevice() const { return m_output.Get(); }
    // Null before Init.
    CMSoundCache* GetSoundCache() const { return m_soundCache.Get(); }
    CMSoundDataCache* GetSoundDataCache() const { return m_soundDataCache.Get(); }

    // Called by every sound's constructor and destructor.
    void AddSound(CMSound* sound);
    void RemoveSound(CMSound* sound);
    size_t GetSoundCount() const { return m_sounds.size(); }

    // The driver identifier that means "no sound".
    static CMGuid GetNoSoundDriver();

private:
    struct SoundOrder
    {
        bool operator()(const CMSound* a, const CMSound* b) const;
    };

    void MakeCaches();
    // Takes the opened output (null: CMExceptionSoundCreate) and sets its format.
    void UseOutput(std::unique_ptr<platform::AudioDevice> output, uint32_t channels,
                   uint32_t samplesPerSecond, uint32_t bitsPerSample);

    // Fields are destroyed bottom up: the caches (and their sounds) before
    // the output.
    CMCountedPtr<platform::AudioDevice> m_output;
    float m_masterVolume = 1.0f;
    std::set<CMSound*, SoundOrder> m_sounds;
    CMCountedPtr<CMSoundDataCache> m_soundDataCache;
    CMCountedPtr<CMSoundCache> m_soundCache;
};
