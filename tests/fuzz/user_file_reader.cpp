// Arbitrary bytes through the protected user-file reader (under a path
// picked by the input length, ASCII or not) and the scrambled reader's Decode; the
// same bytes taken as a body must come back through both writers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/exception.h"
#include "core/scrambled_file_codec.h"
#include "core/user_file_codec.h"
#include "tests/fuzz/fuzz_target.h"

namespace
{

using fuzztest::Require;

const char16_t kKeyText[] = u"fuzz key text";
const std::string kPrefix = "FuzzFolder\\";
const std::u16string kPaths[] = {u"Settings\\Settings.cfg", u"Players\\J\u00FCrgen.plr", u"", u"\u00C5"};

} // namespace

HVR4_FUZZ_TARGET(user_file_reader)
{
    static const CMUserFileReader userReader(kKeyText, kPrefix);
    static const CMUserFileWriter userWriter(kKeyText, kPrefix);
    static const CMScrambledFileReader scrambledReader(kKeyText);
    static const CMScrambledFileWriter scrambledWriter(kKeyText);
    const uint32_t length = static_cast<uint32_t>(size);
    const std::u16string& path = kPaths[size % 4];

    CMByteBuffer out = {7};
    if (userReader.Decode(path, data, length, out))
        Require(size >= 256 && out.size() == size - 256);
    else
        Require(out == CMByteBuffer({7}));

    out = {7};
    try
    {
        Require(scrambledReader.Decode(data, length, out) == size - 256);
    }
    catch (const CMExceptionInvalidData& error)
    {
        Require(error.GetMessage() == u"Invalid data exception.");
        Require(out == CMByteBuffer({7}));
    }

    const CMByteBuffer body(data, data + size);
    CMByteBuffer image;
    userWriter.Encode(path, data, length, image);
    Require(image.size() == size + 256);
    Require(userReader.Decode(path, image.data(), static_cast<uint32_t>(image.size()), out) && out == body);
    // An empty body is the same under every key and path: nothing is scrambled.
    if (size > 0)
        Require(!userReader.Decode(path + u"x", image.data(), static_cast<uint32_t>(image.size()), out));
    scrambledWriter.Encode(data, length, image);
    Require(scrambledReader.Decode(image.data(), static_cast<uint32_t>(image.size()), out) == size &&
            out == body);
    return 0;
}
