#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/file_reader.h"

// The format of PCM samples as sound files describe it (the WAVE "fmt "
// chunk). Format tag 1 is PCM, the only one the game plays.
struct CMWaveFormat
{
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0; // always 0 here
};

// Decoders of the sound files of the game, over a whole file in memory.
// Each fills the format, replaces the samples and sets the length (the number
// of PCM bytes, equal to the samples' size) and tells whether the file was
// usable. A refused file leaves the outputs in an unspecified state.

// A RIFF WAVE file of PCM: "RIFF", "WAVE", an "fmt " chunk first, format tag 1.
bool IsWave(const uint8_t* bytes, size_t size);
// The "fmt " chunk (16 or 18 bytes, inside the file) gives the format; the
// chunks after it are walked (each skipped by its size + 8) up to the "data"
// chunk, whose bytes present in the file are the samples. A file without a
// "data" chunk, or whose "data" chunk holds no byte, is refused.
bool ParseWave(const uint8_t* bytes, size_t size, CMWaveFormat& format, CMByteBuffer& samples,
               uint32_t& length);

// An Ogg Vorbis stream that vorbisfile opens.
bool IsOggVorbis(const uint8_t* bytes, size_t size);
// The first logical stream as 16-bit signed little-endian samples. The
// samples end where its decoded PCM ends, even when the header promised more;
// a stream that decodes to nothing, or that promises more than 4 GB of PCM,
// is refused.
bool DecodeOggVorbis(const uint8_t* bytes, size_t size, CMWaveFormat& format, CMByteBuffer& samples,
                     uint32_t& length);

// The memory source vorbisfile reads from: the file bytes (owned by the
// caller), their size and the read position.
struct CMOggMemorySource
{
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
};

// The read callbacks of the memory source (`source` is a CMOggMemorySource).
// Read copies up to size x count bytes from the position and returns how many;
// Seek returns 0 or -1 (a position before the start; SEEK_END goes to the
// end whatever the offset); Close empties the source; Tell gives the position.
size_t OggMemoryRead(void* destination, size_t size, size_t count, void* source);
int OggMemorySeek(void* source, int64_t offset, int whence);
int OggMemoryClose(void* source);
long OggMemoryTell(void* source);
