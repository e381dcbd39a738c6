// Feeds arbitrary bytes to the reader of the global hill-record download reply
// and checks what it promises: a refused reply changes nothing, and no record
// is held under a key that could leave a folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/exception.h"
#include "hill/global_hill_records.h"
#include "hill/safe_hill_name.h"
#include "tests/fuzz/fuzz_target.h"

HVR4_FUZZ_TARGET(hill_record_reply)
{
    if (size > 65536)
        return 0;
    CMGlobalHillRecords records;
    records.SetRecord(u"Before", u"n", u"c", u"d", 1.0f, 1, 1);
    try
    {
        records.ParseServerReply(data, static_cast<uint32_t>(size));
    }
    catch (const CMException&)
    {
        if (records.GetCount() != 1 || !records.FindRecord(u"Before"))
            abort();
        return 0;
    }
    if (records.HasHill(u"..") || records.HasHill(u"..\\x") || records.HasHill(u"a/b"))
        abort();
    return 0;
}
