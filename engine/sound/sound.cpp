/*
 * Plays decoded PCM through a voice of the output device and shares sounds by file and flags. A
 * sound made on an initialised device takes its data from the device's data cache, makes a voice
 * in that format, fills it and sets the level; otherwise m_voice stays null and the playback calls
 * test for that. The level combines the sound's own volume with the master volume, so a change of
 * either computes it again.
 */
#include "engine/sound/sound.h"

#include <cmath>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "engine/sound/sound_data.h"
#include "engine/sound/sound_device.h"
#include "platform/audio_device.h"

namespace
{

constexpr int32_t kSilent = -10000;

std::u16string SoundKey(const std::u16string& file, uint32_t flags)
{
    return file + u"!" + ColorToText(flags);
}

} // namespace

int32_t VolumeToAttenuation(float volume)
{
    // Negated so that a NaN, which fails every ordered comparison, also ends up silent.
    if (!(volume > 0.0f))
        return kSilent;
    // A volume of 0.5 gives -1000 and 0.001 gives -9965 after truncation; from 1/1024 downwards
    // the result is the silent floor.
    const double level = 1000.0 * std::log2(static_cast<double>(volume));
    // A volume of 2.0 therefore sounds no louder than 1.0.
    if (level >= 0.0)
        return 0;
    if (level <= kSilent)
        return kSilent;
    return static_cast<int32_t>(level);
}

CMSound::CMSound(CMSoundDevice* device, const std::u16string& file, uint32_t flags)
    : CMResource(SoundKey(file, flags)), m_device(device), m_masterVolume(device->GetMasterVolume()),
      m_frequencyControl((flags & kSoundFrequencyControl) != 0), m_panControl((flags & kSoundPanControl) != 0)
{
    if (device->IsInitialised())
    {
        m_data.Reset(device->GetSoundDataCache()->GetSoundData(file));
        const CMWaveFormat& format = m_data->GetFormat();
        platform::AudioPcmFormat pcm;
        pcm.channels = format.channels;
        pcm.samplesPerSecond = format.samplesPerSecond;
        pcm.bitsPerSample = format.bitsPerSample;
        std::unique_ptr<platform::AudioVoice> voice =
            device->GetAudioDevice()->CreateVoice(pcm, m_data->GetLength());
        if (!voice)
            throw CMExceptionSoundBuffer();
        m_voice.Reset(voice.release());
        Fill();
        SetVolume(1.0f);
    }
    // Registration comes last because a throwing constructor runs no destructor: a failure above
    // would otherwise leave the device with a pointer to a sound that is gone.
    device->AddSound(this);
}

CMSound::~CMSound()
{
    m_device->RemoveSound(this);
    // Stopping can throw, and an exception that leaves a destructor ends the program.
    try
    {
        StopAndRewind();
    }
    catch (const CMException&)
    {
        // The voice goes anyway.
    }
}

void CMSound::Play(uint32_t priority, bool loop)
{
    (void)priority;
    if (!m_voice)
        return;
    // Filling sends the voice back to the start, so it is tied to a loss; otherwise Play goes on
    // from where Stop left the position.
    if (RestoreIfLost())
        Fill();
    if (!m_voice->Play(loop))
        throw CMExceptionSoundBuffer();
}

void CMSound::Stop()
{
    if (m_voice && IsPlaying() && !m_voice->Stop())
        throw CMExceptionSoundBuffer();
}

void CMSound::StopAndRewind()
{
    Stop();
    SetPosition(0);
}

bool CMSound::RestoreIfLost()
{
    return false;
}

void CMSound::Fill()
{
    if (!m_voice)
        return;
    RestoreIfLost();
    if (!m_voice->Fill(m_data->GetSamples()))
        throw CMExceptionSoundBuffer();
}

void CMSound::SetVolume(float volume)
{
    if (!m_volumeControl)
        throw CMExceptionSoundBuffer();
    // Kept without the master factor so that SetMasterVolume can apply it again: 0.5 here with a
    // master of 0.5 gives 0.25, an attenuation of -2000.
    m_volume = volume;
    if (!m_voice)
        return;
    if (!m_voice->SetVolume(VolumeToAttenuation(volume * m_masterVolume)))
        throw CMExceptionSoundBuffer();
}

void CMSound::SetMasterVolume(float master)
{
    m_masterVolume = master;
    SetVolume(m_volume);
}

void CMSound::SetFrequency(uint32_t hertz)
{
    if (!m_frequencyControl)
        throw CMExceptionSoundBuffer();
    m_frequency = hertz;
    if (m_voice && !m_voice->SetFrequency(hertz))
        throw CMExceptionSoundBuffer();
}

void CMSound::SetPosition(uint32_t byteOffset)
{
    if (m_voice && !m_voice->SetPosition(byteOffset))
        throw CMExceptionSoundBuffer();
}

bool CMSound::IsPlaying()
{
    if (!m_voice)
        return false;
    bool playing = false;
    if (!m_voice->GetPlaying(playing))
        throw CMExceptionSoundBuffer();
    return playing;
}

CMSoundCache::CMSoundCache(CMSoundDevice* device) : m_device(device) {}

CMSoundCache::~CMSoundCache() = default;

CMSound* CMSoundCache::GetSound(const std::u16string& file, uint32_t flags)
{
    if (CMResource* found = Find(SoundKey(file, flags)))
        return static_cast<CMSound*>(found);
    auto* sound = new CMSound(m_device, file, flags);
    sound->SetCache(this);
    Add(sound);
    return sound;
}

CMSound* CMSoundCache::CreateSound(const std::u16string& file, uint32_t flags)
{
    return new CMSound(m_device, file, flags);
}
