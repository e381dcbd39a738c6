// Arbitrary bytes as the body (after the reply word) of the one-hill records
// reply, the player reply and the personal records reply. Every refusal must
// be CMExceptionInvalidData, and what is read must hold the fields it says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/byte_reader.h"
#include "core/exception.h"
#include "records/player_hill_records_screen.h"
#include "records/record_replies.h"
#include "tests/fuzz/fuzz_target.h"

HVR4_FUZZ_TARGET(record_replies)
{
    if (size < 1)
        return 0;
    const bool history = (data[0] & 1) == 0;
    CMByteReader reader(data + 1, static_cast<uint32_t>(size - 1));
    try
    {
        if (history)
        {
            const CMHistoryReply reply = ReadHistoryReply(reader);
            if (reply.lines.size() > 10000)
                abort();
        }
        else
        {
            const CMPlayerReply reply = ReadPlayerReply(reader);
            const CMPlayerHillRecordMap records = MakePlayerHillRecordMap(reply.lines);
            if (records.size() > reply.lines.size())
                abort();
            for (const auto& [key, record] : records)
            {
                if (record->hillKey != key || record->lengthText.size() < 2)
                    abort();
            }
        }
    }
    catch (const CMExceptionInvalidData&)
    {
    }
    return 0;
}
