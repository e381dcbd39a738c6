/*
 * Decodes whole sound files held in memory into PCM and a format description. The WAVE path walks
 * the chunks itself and checks offsets against the file size. The Ogg Vorbis path gives vorbisfile
 * callbacks that read from a CMOggMemorySource on the decoder's stack, which has to stay alive
 * until ov_clear. Both paths keep the sample bytes within what the 32-bit length can hold.
 */
#include "engine/sound/sound_decoders.h"

#include <algorithm>
#include <cstring>
#include <limits>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace
{

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const uint8_t* p)
{
    // Built byte by byte, so neither alignment nor the host's byte order matters. The casts come
    // before the shifts because a top byte of 0x80 or more would not fit a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool HasId(const uint8_t* p, const char* id)
{
    return std::memcmp(p, id, 4) == 0;
}

// Enough for the checks in IsWave, which read no further than offset 21.
constexpr size_t kWaveMinimumSize = 30;
constexpr uint16_t kPcmFormatTag = 1;

ov_callbacks MemoryCallbacks()
{
    ov_callbacks callbacks;
    callbacks.read_func = OggMemoryRead;
    callbacks.seek_func = OggMemorySeek;
    callbacks.close_func = OggMemoryClose;
    callbacks.tell_func = OggMemoryTell;
    return callbacks;
}

// A damaged stream may answer every read with an error without moving on;
// this many errors in a row end the decoding.
constexpr int kMaximumErrorsInARow = 64;

} // namespace

bool IsWave(const uint8_t* bytes, size_t size)
{
    return size >= kWaveMinimumSize && HasId(bytes, "RIFF") && HasId(bytes + 8, "WAVE") &&
           HasId(bytes + 12, "fmt ") && ReadU16(bytes + 20) == kPcmFormatTag;
}

bool ParseWave(const uint8_t* bytes, size_t size, CMWaveFormat& format, CMByteBuffer& samples,
               uint32_t& length)
{
    if (size < kWaveMinimumSize || !HasId(bytes, "RIFF") || !HasId(bytes + 8, "WAVE") ||
        !HasId(bytes + 12, "fmt "))
        return false;
    const uint32_t formatSize = ReadU32(bytes + 16);
    // The whole format chunk must lie in the file: a short file would
    // otherwise be read past its end.
    if ((formatSize != 16 && formatSize != 18) || size < 20 + static_cast<size_t>(formatSize))
        return false;
    format.formatTag = ReadU16(bytes + 20);
    if (format.formatTag != kPcmFormatTag)
        return false;
    format.channels = ReadU16(bytes + 22);
    format.samplesPerSecond = ReadU32(bytes + 24);
    format.averageBytesPerSecond = ReadU32(bytes + 28);
    format.blockAlign = ReadU16(bytes + 32);
    format.bitsPerSample = ReadU16(bytes + 34);
    format.extraSize = 0;

    // 64-bit offsets: chunk sizes near 4 GB must not wrap the walk around.
    uint64_t offset = 20 + static_cast<uint64_t>(formatSize);
    // Strictly less, so a chunk header is read only when at least one byte follows it.
    while (offset + 8 < size)
    {
        const uint32_t chunkSize = ReadU32(bytes + offset + 4);
        if (HasId(bytes + offset, "data"))
        {
            const uint64_t start = offset + 8;
            // A declared size beyond the end of the file is cut: a chunk that claims 1000 bytes
            // with 600 left yields 600.
            const uint64_t available = std::min<uint64_t>(chunkSize, size - start);
            // Without samples there is nothing to play.
            if (available == 0)
                return false;
            samples.assign(bytes + start, bytes + start + available);
            length = static_cast<uint32_t>(available);
            return true;
        }
        // With a 16-byte format chunk the walk starts at 36; a chunk of 20 bytes there puts the
        // next one at 64. The step is at least 8, so the loop ends.
        offset += static_cast<uint64_t>(chunkSize) + 8;
    }
    // No "data" chunk: refused rather than kept as a sound without samples.
    return false;
}

bool IsOggVorbis(const uint8_t* bytes, size_t size)
{
    // The probe has a source and position of its own, so a later decode still starts at the first
    // byte.
    CMOggMemorySource source{bytes, size, 0};
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, MemoryCallbacks()) != 0)
        return false;
    ov_clear(&file);
    return true;
}

bool DecodeOggVorbis(const uint8_t* bytes, size_t size, CMWaveFormat& format, CMByteBuffer& samples,
                     uint32_t& length)
{
    CMOggMemorySource source{bytes, size, 0};
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, MemoryCallbacks()) != 0)
        return false;
    const vorbis_info* info = ov_info(&file, 0);
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    // Refusing zero channels here also keeps the division by channels below valid.
    if (info == nullptr || info->channels <= 0 || info->rate <= 0 || frames <= 0)
    {
        ov_clear(&file);
        return false;
    }
    const uint64_t channels = static_cast<uint64_t>(info->channels);
    // Two bytes a sample: 44100 stereo frames promise 44100 x 2 x 2 = 176400 bytes.
    const uint64_t promised = static_cast<uint64_t>(frames) * channels * 2;
    // Dividing back reveals a product that wrapped in 64 bits; the second test keeps the byte
    // count within the 32-bit length.
    if (promised / 2 / channels != static_cast<uint64_t>(frames) ||
        promised > std::numeric_limits<uint32_t>::max())
    {
        ov_clear(&file);
        return false;
    }
    format.formatTag = kPcmFormatTag;
    format.channels = static_cast<uint16_t>(info->channels);
    format.samplesPerSecond = static_cast<uint32_t>(info->rate);
    format.averageBytesPerSecond = static_cast<uint32_t>(channels * static_cast<uint64_t>(info->rate) * 2);
    format.blockAlign = static_cast<uint16_t>(channels * 2);
    format.bitsPerSample = 16;
    format.extraSize = 0;

    // The samples grow with what actually decodes: a damaged header cannot
    // make us reserve memory for samples that never come.
    samples.clear();
    char chunk[65536];
    int errorsInARow = 0;
    while (samples.size() < promised)
    {
        int section = 0;
        // The last request is cut to what is still missing, so the samples cannot grow past the
        // promised size.
        const size_t wanted = std::min<uint64_t>(sizeof(chunk), promised - samples.size());
        // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples, in line with the
        // format filled in above.
        const long got = ov_read(&file, chunk, static_cast<int>(wanted), 0, 2, 1, &section);
        if (got == 0)
            break;
        if (got < 0)
        {
            // Holes in the stream are left out.
            if (++errorsInARow >= kMaximumErrorsInARow)
                break;
            continue;
        }
        // Scattered errors do not add up; only an unbroken run reaches the limit.
        errorsInARow = 0;
        // Only the first logical stream is kept.
        if (section == 0)
            samples.insert(samples.end(), chunk, chunk + got);
    }
    ov_clear(&file);
    // The sound ends where the decoded samples end.
    const size_t frameSize = static_cast<size_t>(channels * 2);
    // Drops an incomplete last frame: with 4-byte stereo frames, 1002 bytes become 1000.
    samples.resize(samples.size() - samples.size() % frameSize);
    if (samples.empty())
        return false;
    length = static_cast<uint32_t>(samples.size());
    return true;
}

size_t OggMemoryRead(void* destination, size_t size, size_t count, void* source)
{
    auto* memory = static_cast<CMOggMemorySource*>(source);
    // A seek may put the position past the end, where the plain subtraction would wrap to a huge
    // count.
    const uint64_t left = memory->position < memory->size ? memory->size - memory->position : 0;
    uint64_t n = size * count;
    // Dividing back shows whether size x count wrapped; such a request is treated as one for all
    // that is left.
    if (size != 0 && n / size != count)
        n = left;
    n = std::min(n, left);
    if (n == 0)
        return 0;
    std::memcpy(destination, memory->data + memory->position, static_cast<size_t>(n));
    memory->position += n;
    return static_cast<size_t>(n);
}

int OggMemorySeek(void* source, int64_t offset, int whence)
{
    auto* memory = static_cast<CMOggMemorySource*>(source);
    switch (whence)
    {
    case SEEK_SET:
        if (offset < 0)
            return -1;
        memory->position = static_cast<uint64_t>(offset);
        return 0;
    case SEEK_CUR:
    {
        // Adding 1 before negating avoids overflow for the smallest int64_t. An offset of -5 gives
        // 4, then 5, which must not exceed the position.
        if (offset < 0 && static_cast<uint64_t>(-(offset + 1)) + 1 > memory->position)
            return -1;
        // A negative offset becomes a large unsigned number and the sum wraps back: position 10
        // with offset -3 gives 7.
        memory->position += static_cast<uint64_t>(offset);
        return 0;
    }
    case SEEK_END:
        memory->position = memory->size;
        return 0;
    default:
        return -1;
    }
}

int OggMemoryClose(void* source)
{
    auto* memory = static_cast<CMOggMemorySource*>(source);
    // The bytes belong to the caller, so they are forgotten here and not freed; with size 0, a
    // further read returns 0.
    memory->data = nullptr;
    memory->size = 0;
    memory->position = 0;
    return 0;
}

long OggMemoryTell(void* source)
{
    return static_cast<long>(static_cast<CMOggMemorySource*>(source)->position);
}
