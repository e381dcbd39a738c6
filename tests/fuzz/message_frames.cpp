// Feeds bytes to the frame reader in chunks of sizes taken from the input,
// switching the length-field size and the receive cipher between frames as
// the login does. Every result is one of the reader's, a message is valid
// text, and no read goes past what the reader asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/rc4_cipher.h"
#include "online/message_frames.h"
#include "tests/fuzz/fuzz_target.h"

HVR4_FUZZ_TARGET(message_frames)
{
    if (size < 2)
        return 0;
    CMFrameReader reader;
    CMRc4Cipher cipher;
    const uint8_t key[4] = {data[0], data[1], 7, 9};
    cipher.SetKey(key, 4);
    reader.SetLengthFieldSize(1 + data[0] % 3);
    size_t at = 2;
    uint32_t chunkSeed = data[1];
    while (at < size)
    {
        const uint32_t wanted = reader.GetWanted();
        if (wanted == 0 || wanted > (1u << 20) + 4)
            std::abort();
        chunkSeed = chunkSeed * 1103515245u + 12345u;
        size_t count = 1 + (chunkSeed >> 16) % 64;
        if (count > wanted)
            count = wanted;
        if (count > size - at)
            count = size - at;
        std::memcpy(reader.GetBuffer(), data + at, count);
        at += count;
        switch (reader.Received(static_cast<uint32_t>(count)))
        {
        case CMFrameReader::Result::More:
            break;
        case CMFrameReader::Result::Message:
            // Switches as a handler may make them.
            if (!reader.GetText().empty() && (reader.GetText()[0] & 1) != 0)
                reader.SetLengthFieldSize(1 + reader.GetText()[0] % 3);
            if (!reader.GetText().empty() && (reader.GetText()[0] & 2) != 0)
                reader.SetCipher(reader.GetCipher() == nullptr ? &cipher : nullptr);
            break;
        case CMFrameReader::Result::KeepAlive:
            break;
        case CMFrameReader::Result::TooLong:
        case CMFrameReader::Result::BadCrc:
        case CMFrameReader::Result::BadText:
            reader.Reset();
            break;
        }
    }
    return 0;
}
