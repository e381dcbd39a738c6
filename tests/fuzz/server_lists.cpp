// Arbitrary bytes as the data lines of the hill-list and CPU-table-list
// replies. Every refusal must be CMExceptionInvalidData, and every name
// that is read must be one that can name a file in its folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/byte_reader.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "hill/safe_hill_name.h"
#include "hill/server_hills.h"
#include "tests/fuzz/fuzz_target.h"

HVR4_FUZZ_TARGET(server_lists)
{
    if (size < 1)
        return 0;
    const bool hills = (data[0] & 1) == 0;
    CMByteReader reader(data + 1, static_cast<uint32_t>(size - 1));
    try
    {
        if (hills)
        {
            for (const auto& entry : ReadServerHillList(reader))
            {
                if (!IsUsableServerName(entry->GetFileName()) || !IsUsableServerName(entry->GetHillId()))
                    abort();
                if (!IsValidFileName(EncodeFileName(entry->GetFileName())))
                    abort();
                const std::string path = GetServerHillPath(entry->GetHillId(), entry->GetVersion());
                if (path.find_first_of(" \r\n/", 1) != std::string::npos)
                    abort();
            }
        }
        else
        {
            uint32_t timestamp = 0;
            for (const std::u16string& name : ReadServerCpuTableList(reader, timestamp))
            {
                if (!IsSafeHillName(name) || name.empty())
                    abort();
            }
        }
    }
    catch (const CMExceptionInvalidData&)
    {
        return 0;
    }
    return 0;
}
