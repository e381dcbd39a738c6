// Arbitrary file images through the signed data-file reader with a small test
// key. With the first byte 1 modulo 32, the rest is a body instead: it is
// signed, must decode to itself, and must be refused after one byte (picked
// by the input) is changed. Signing is slow, so it is the rarer case.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/exception.h"
#include "core/shown_path.h"
#include "core/signed_file_reader.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/codec_test_keys.h"

namespace
{

using fuzztest::Require;

const std::u16string kName = u"Data Files\\Languages\\English.lan";

} // namespace

HVR4_FUZZ_TARGET(signed_reader)
{
    static const CMSignedFileReader reader(hvr4test::kTestExponent, hvr4test::kTestModulus);
    static const CMSignFunction signer = hvr4test::TestSigner();
    if (size == 0)
        return 0;
    const uint8_t* rest = data + 1;
    const uint32_t restSize = static_cast<uint32_t>(size - 1);
    if (data[0] % 32 != 1)
    {
        CMByteBuffer out = {1, 2, 3};
        try
        {
            const uint32_t length = reader.Decode(kName, rest, restSize, out);
            Require(restSize >= 256 && length == restSize - 256 && out.size() == length);
        }
        catch (const CMExceptionInvalidFile& error)
        {
            Require(error.GetMessage() == u"Invalid file: " + PathForMessage(kName));
            Require(out == CMByteBuffer({1, 2, 3}));
        }
        return 0;
    }

    CMByteBuffer image;
    EncodeSignedFile(kName, rest, restSize, signer, image);
    Require(image.size() == restSize + 256u);
    CMByteBuffer out;
    Require(reader.Decode(kName, image.data(), static_cast<uint32_t>(image.size()), out) == restSize);
    Require(out == CMByteBuffer(rest, rest + restSize));
    const size_t at = (data[0] >> 5) * 7919u % image.size();
    image[at] ^= 0x5A;
    try
    {
        reader.Decode(kName, image.data(), static_cast<uint32_t>(image.size()), out);
        std::abort();
    }
    catch (const CMExceptionInvalidFile&)
    {
    }
    return 0;
}
