// Decodes arbitrary bytes as Ogg Vorbis from memory: damaged streams are
// refused or end early, and what decodes is whole 16-bit frames.
#include <cstddef>
#include <cstdint>

#include "engine/sound/sound_decoders.h"
#include "tests/fuzz/fuzz_target.h"

HVR4_FUZZ_TARGET(ogg_decoder)
{
    const bool isOgg = IsOggVorbis(data, size);
    CMWaveFormat format;
    CMByteBuffer samples;
    uint32_t length = 0;
    if (DecodeOggVorbis(data, size, format, samples, length))
    {
        if (!isOgg || length != samples.size() || length == 0 || format.bitsPerSample != 16 ||
            format.blockAlign != format.channels * 2 || length % format.blockAlign != 0)
            __builtin_trap();
    }
    return 0;
}
