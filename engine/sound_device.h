#pragma once

#include <cstdint>
#include <string>

class CMGuid;

// The game's sound output. The window manager creates it empty; the start-up
// initialises it with the driver the settings chose.
//
// For now only the "no sound" driver is accepted: the device then stays
// uninitialised and every sound operation does nothing.
class CMSoundDevice
{
public:
    CMSoundDevice();
    virtual ~CMSoundDevice();

    CMSoundDevice(const CMSoundDevice&) = delete;
    CMSoundDevice& operator=(const CMSoundDevice&) = delete;

    // Any driver other than the no-sound one throws CMExceptionDSDriverNotFound.
    void Init(const CMGuid& driver, const std::string& description, uint32_t channels,
              uint32_t samplesPerSecond, uint32_t bitsPerSample);

    // Whether a real output device is open.
    bool IsInitialised() const { return false; }

    // The driver identifier that means "no sound".
    static CMGuid GetNoSoundDriver();
};
