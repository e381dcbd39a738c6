// Arbitrary bytes as a server's reply, split at points the input chooses and
// fed through the client's receive and close path. The reader must refuse or
// accept without a fault, never keep more than its bounds, and an accepted
// body must be what the reply carried after its head.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/net/http_reply_reader.h"
#include "tests/fuzz/fuzz_target.h"

HVR4_FUZZ_TARGET(http_reply)
{
    if (size < 1)
        return 0;
    // The first byte seeds the piece sizes.
    uint32_t state = data[0] * 2654435761u + 1u;
    const uint8_t* reply = data + 1;
    const size_t length = size - 1;
    CMHttpReplyReader reader;
    bool within = true;
    for (size_t offset = 0; offset < length && within;)
    {
        state = state * 1103515245u + 12345u;
        const size_t piece = 1 + (state >> 16) % 64;
        const size_t count = piece < length - offset ? piece : length - offset;
        within = reader.Append(reply + offset, count);
        offset += count;
        if (reader.GetReceivedLength() > CMHttpReplyReader::kMaxReply)
            abort();
    }
    if (!within || !reader.Finish())
        return 0;
    const std::string& body = reader.GetBody();
    if (body.size() > length || body.c_str()[body.size()] != '\0')
        abort();
    if (body.size() != 0 && std::memcmp(reply + length - body.size(), body.data(), body.size()) != 0)
        abort();
    return 0;
}
