/*
 * Turns a sound file into PCM and shares the result by file name. Both constructors go through
 * Decode, which reads the whole file, picks the decoder from the contents rather than the file
 * name, and throws when no decoder succeeds. The cache looks a file up first and adds an entry
 * after its constructor has returned.
 */
#include "engine/sound/sound_data.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/resource_pack.h"
#include "core/shown_path.h"

namespace
{

CMFileReader& ArchiveReader()
{
    if (gResourcePack == nullptr)
        throw CMExceptionNullPointer();
    return *gResourcePack;
}

} // namespace

CMSoundData::CMSoundData(const std::u16string& file) : CMResource(file)
{
    Decode(ArchiveReader(), file);
}

CMSoundData::CMSoundData(CMFileReader& reader, const std::u16string& file) : CMResource(file)
{
    Decode(reader, file);
}

CMSoundData::~CMSoundData() = default;

void CMSoundData::Decode(CMFileReader& reader, const std::u16string& file)
{
    CMByteBuffer bytes;
    reader.Read(file, bytes);
    bool decoded = false;
    // The choice is final: a file that passes IsWave but that ParseWave refuses is not tried as
    // Ogg Vorbis, and ends in the exception below.
    if (IsWave(bytes.data(), bytes.size()))
        decoded = ParseWave(bytes.data(), bytes.size(), m_format, m_samples, m_length);
    else if (IsOggVorbis(bytes.data(), bytes.size()))
        decoded = DecodeOggVorbis(bytes.data(), bytes.size(), m_format, m_samples, m_length);
    if (!decoded)
        throw CMExceptionInvalidFile(NameForMessage(reader, file));
}

CMSoundDataCache::CMSoundDataCache(CMSoundDevice* device) : m_device(device) {}

CMSoundDataCache::~CMSoundDataCache() = default;

CMSoundData* CMSoundDataCache::GetSoundData(const std::u16string& file)
{
    if (CMResource* found = Find(file))
        return static_cast<CMSoundData*>(found);
    auto* data = new CMSoundData(file);
    data->SetCache(this);
    Add(data);
    return data;
}
