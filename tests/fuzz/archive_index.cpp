// Arbitrary archive index documents and data images through the archive's
// checks, without signatures: the first two bytes give the index's length,
// the index follows, and the rest is the data image. An archive that opens
// must serve every entry it lists from inside its image.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "core/exception.h"
#include "core/resource_pack.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/memory_reader.h"

namespace
{

using fuzztest::Require;

using hvr4test::MemoryReader;

} // namespace

HVR4_FUZZ_TARGET(archive_index)
{
    if (size < 2)
        return 0;
    const size_t indexSize = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
    MemoryReader reader;
    reader.files[u"index"] = CMByteBuffer(data + 2, data + 2 + indexSize);
    const CMByteBuffer image(data + 2 + indexSize, data + size);
    // The data file may be named "d" or "data"; other names are missing files.
    reader.files[u"d"] = image;
    reader.files[u"data"] = image;
    try
    {
        CMResourcePack pack(u"index", u"V1", reader);
        for (const std::u16string& name : pack.GetEntryNames())
        {
            Require(pack.Exists(name));
            CMByteBuffer out;
            const uint32_t length = pack.Read(name, out);
            Require(out.size() == length && length <= image.size());
        }
        Require(!pack.Exists(u"\u0001not listed"));
    }
    catch (const CMException&)
    {
    }
    return 0;
}
