// Loads arbitrary bytes as a custom hill file (custom hills are downloaded),
// partially and in full. Every refusal must be a CMException; anything else
// (a crash, a leak, another exception, an unbounded run) is a finding.
//
// The seeds carry no terrain profile: building a terrain takes about a second
// here, and the terrain has fuzz coverage of its own.
#include <cstddef>
#include <cstdint>

#include "core/exception.h"
#include "core/file_reader.h"
#include "hill/hill.h"
#include "tests/fuzz/fuzz_target.h"

HVR4_FUZZ_TARGET(hill_file)
{
    if (size > 65536)
        return 0;
    for (const bool partial : {true, false})
    {
        CMHill hill;
        try
        {
            hill.LoadFromMemory(u"Fuzz-HS100-NOR.xml", true, 800.0f, partial, CMByteBuffer(data, data + size));
        }
        catch (const CMException&)
        {
        }
    }
    return 0;
}
