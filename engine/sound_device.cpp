/*
 * A sound device that opens no output: Init compares the driver with the no-sound identifier and
 * throws for any other, so its remaining arguments have no effect.
 */
#include "engine/sound_device.h"

#include "core/exception.h"
#include "engine/guid.h"

CMSoundDevice::CMSoundDevice() = default;

CMSoundDevice::~CMSoundDevice() = default;

CMGuid CMSoundDevice::GetNoSoundDriver()
{
    CMGuid guid;
    guid.Parse("00000000-0000-0000-0000-000000000001");
    return guid;
}

void CMSoundDevice::Init(const CMGuid& driver, const std::string& description, uint32_t channels,
                         uint32_t samplesPerSecond, uint32_t bitsPerSample)
{
    (void)description;
    (void)channels;
    (void)samplesPerSecond;
    (void)bitsPerSample;
    if (driver != GetNoSoundDriver())
        throw CMExceptionDSDriverNotFound();
}
