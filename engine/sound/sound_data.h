#pragma once

#include <cstdint>
#include <string>

#include "core/file_reader.h"
#include "engine/graphics/resource.h"
#include "engine/sound/sound_decoders.h"

class CMSoundDevice;

// A sound file decoded once into PCM: a RIFF WAVE file of PCM or an Ogg
// Vorbis stream (16-bit samples). Its name is the file name; sounds made from
// the same file share it through the sound-data cache.
class CMSoundData : public CMResource
{
public:
    // Reads the file through the resource archive (gResourcePack) and
    // decodes it. A file that is neither format, or that its decoder refuses,
    // throws CMExceptionInvalidFile "Invalid file: " + file; the reader's
    // errors pass on.
    explicit CMSoundData(const std::u16string& file);
    // The same through another reader.
    CMSoundData(CMFileReader& reader, const std::u16string& file);
    ~CMSoundData() override;

    const CMWaveFormat& GetFormat() const { return m_format; }
    // The number of PCM bytes.
    uint32_t GetLength() const { return m_length; }
    const uint8_t* GetSamples() const { return m_samples.data(); }

private:
    void Decode(CMFileReader& reader, const std::u16string& file);

    CMWaveFormat m_format;
    uint32_t m_length = 0;
    CMByteBuffer m_samples;
};

// The decoded sound files of a sound device, by file name.
class CMSoundDataCache : public CMResourceCache
{
public:
    explicit CMSoundDataCache(CMSoundDevice* device);
    ~CMSoundDataCache() override;

    // The file's data with one reference for the caller, decoded on a miss
    // (a failed decode leaves nothing in the cache and its error passes on).
    CMSoundData* GetSoundData(const std::u16string& file);

    CMSoundDevice* GetDevice() const { return m_device; }

private:
    CMSoundDevice* m_device;
};
