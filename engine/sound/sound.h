#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/graphics/resource.h"

namespace platform
{
class AudioVoice;
}

class CMSoundData;
class CMSoundDevice;

// Creation flags of a sound. Every value (the game uses 0, 4 and 6) is a
// cache key of its own; the other bits only tell sounds apart.
constexpr uint32_t kSoundFrequencyControl = 2;
constexpr uint32_t kSoundPanControl = 8;

// The attenuation in hundredths of a decibel for a volume factor (the
// sound's volume times the master volume): 1000 x log2(volume) truncated
// towards zero and kept within -10000 .. 0, so each halving lowers the level
// by 10 dB; not above 0 (or not a number) is -10000, silent.
int32_t VolumeToAttenuation(float volume);

// A playable sound: the decoded PCM of a sound file in a voice of the output
// device. Its name is the file name, "!" and the creation flags as
// "0x%08lx" ("Sounds\down.ogg!0x00000000"). While the device is
// uninitialised (no sound) the sound has no data and no voice and every
// operation does nothing.
//
// Failing calls on the voice throw CMExceptionSoundBuffer "Sound buffer
// failure.".
class CMSound : public CMResource
{
public:
    // With an initialised device: takes the file's data from the device's
    // sound-data cache (its errors pass on) and makes a voice for it
    // (CMExceptionSoundBuffer when the output cannot play its format), fills it
    // and sets the volume to 1.0. Registers with the device in every mode.
    CMSound(CMSoundDevice* device, const std::u16string& file, uint32_t flags);
    ~CMSound() override;

    // Plays from the current position (a sound that played to its end starts
    // again); a playing sound keeps playing and only takes the new looping.
    // Every sound has a voice of its own, so the priority never has to end
    // another sound.
    void Play(uint32_t priority, bool loop);
    // Stops where it is; the next Play goes on from there.
    void Stop();
    // Stops and goes back to the start.
    void StopAndRewind();

    // The output keeps its buffers, so nothing is ever lost: always false.
    bool RestoreIfLost();
    // Copies the PCM into the voice (which goes back to the start).
    void Fill();

    // The sound's own volume factor (1.0 at construction); the level is
    // VolumeToAttenuation (volume x master volume).
    void SetVolume(float volume);
    void SetMasterVolume(float master);
    // Playback rate in Hz (100 to 200000, 0 for the data's own rate); only for
    // sounds made with kSoundFrequencyControl, else CMExceptionSoundBuffer.
    void SetFrequency(uint32_t hertz);
    // Play position as a byte offset into the PCM (below its length).
    void SetPosition(uint32_t byteOffset);
    bool IsPlaying();

    float GetVolume() const { return m_volume; }
    float GetMasterVolume() const { return m_masterVolume; }
    uint32_t GetFrequency() const { return m_frequency; }
    bool HasFrequencyControl() const { return m_frequencyControl; }
    bool HasPanControl() const { return m_panControl; }
    // Null without sound.
    CMSoundData* GetData() const { return m_data.Get(); }

private:
    CMSoundDevice* m_device;
    CMCountedPtr<platform::AudioVoice> m_voice;
    CMResourceRef<CMSoundData> m_data;
    float m_volume = 1.0f;
    uint32_t m_frequency = 44100;
    float m_masterVolume;
    bool m_volumeControl = true;
    bool m_frequencyControl;
    bool m_panControl;
};

// The device's sounds by file and creation flags (key: file + "!" +
// "0x%08lx" of the flags), so that every button shares one sound.
class CMSoundCache : public CMResourceCache
{
public:
    explicit CMSoundCache(CMSoundDevice* device);
    ~CMSoundCache() override;

    // The sound with one reference for the caller, made on a miss (a failure
    // leaves nothing in the cache and passes on).
    CMSound* GetSound(const std::u16string& file, uint32_t flags);
    // A new sound outside the cache: its last Release deletes it.
    CMSound* CreateSound(const std::u16string& file, uint32_t flags);

    CMSoundDevice* GetDevice() const { return m_device; }

private:
    CMSoundDevice* m_device;
};
