// Parses arbitrary bytes as a RIFF WAVE file: anything malformed is refused
// without reading out of bounds, and accepted samples lie inside the input.
#include <cstddef>
#include <cstdint>

#include "engine/sound/sound_decoders.h"
#include "tests/fuzz/fuzz_target.h"

HVR4_FUZZ_TARGET(wave_decoder)
{
    const bool isWave = IsWave(data, size);
    CMWaveFormat format;
    CMByteBuffer samples;
    uint32_t length = 0;
    if (ParseWave(data, size, format, samples, length))
    {
        if (length != samples.size() || length == 0 || length > size || format.extraSize != 0)
            __builtin_trap();
        if (!isWave)
            __builtin_trap();
    }
    return 0;
}
