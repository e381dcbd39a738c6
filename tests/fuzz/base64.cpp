// Decodes arbitrary text and checks that any bytes survive an encode/decode
// round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/base64.h"
#include "tests/fuzz/fuzz_target.h"

HVR4_FUZZ_TARGET(base64)
{
    // The input as UTF-16 code units, in a buffer of exactly its size plus the
    // terminating NUL, so that any read past the end is caught.
    const size_t units = size / 2;
    std::vector<char16_t> text(units + 1, 0);
    std::memcpy(text.data(), data, units * 2);
    size_t length = 0;
    while (text[length] != 0)
        ++length;

    CMByteBuffer decoded;
    const uint32_t count = Base64Decode(text.data(), decoded);
    size_t expected = length * 3 / 4;
    for (size_t k = length >= 2 ? length - 2 : 0; k < length; ++k)
    {
        if (text[k] == u'=' && expected > 0)
            --expected;
    }
    if (count != expected || decoded.size() != count)
        abort();

    const std::u16string encoded = Base64Encode(data, static_cast<uint32_t>(size));
    if (encoded.size() != (size + 2) / 3 * 4)
        abort();
    CMByteBuffer back;
    if (Base64Decode(encoded, back) != size || back.size() != size ||
        (size != 0 && std::memcmp(back.data(), data, size) != 0))
        abort();
    return 0;
}
