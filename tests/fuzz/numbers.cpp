// Feeds arbitrary bytes to the number parsers and the text encodings, as
// narrow text and as UTF-16, and formats every value read back to text.
#include "core/exception.h"
#include "core/text_conversion.h"
#include "tests/fuzz/fuzz_target.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

using fuzztest::Require;

// Compares the bits because == would take -0 for 0 and miss a lost sign.
bool SameBits(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// Reads with `parse`; on success returns true and stores the value.
template <class T, class F> bool TryParse(F&& parse, T& value)
{
    // Only CMExceptionInvalidData counts as a refusal, and it leaves the value as it was. Any
    // other exception passes through and ends the run.
    try
    {
        value = parse();
        return true;
    }
    catch (const CMExceptionInvalidData&)
    {
        return false;
    }
}

void CheckFloat(float value)
{
    Require(std::isfinite(value)); // inf and nan are never read
    for (int decimals : {0, 1, 2, 8})
    {
        const std::u16string fixed = FloatToText(value, decimals);
        // In plain notation the largest float needs 39 digits, a sign, a point and up to 8
        // decimals, 49 characters in all, well under the limit.
        Require(!fixed.empty() && fixed.size() <= 127);
        Require(FloatToTextNarrow(value, decimals) == WideToUtf8(fixed));
    }
    // Nine significant digits read back bit for bit.
    const std::u16string exponent = FloatToTextExp(value, 8);
    Require(SameBits(TextToFloatExp(exponent), value));
    Require(SameBits(TextToFloat(exponent), value));
    for (bool halves : {false, true})
    {
        SetHalfMetreDistances(halves);
        const std::u16string distance = FormatDistance(value);
        // The size is tested first, so the subtraction cannot wrap and something must stand before
        // the unit.
        Require(distance.size() > 2 && distance.substr(distance.size() - 2) == u" m");
    }
    // The setting is shared by the whole process; put back so that the next value starts from the
    // same state.
    SetHalfMetreDistances(false);
}

void CheckUnsigned(uint32_t value)
{
    Require(TextToUnsigned(UnsignedToText(value)) == value);
    Require(TextToUnsignedDecimal(UnsignedToText(value)) == value);
    // Both colour forms must give back all 32 bits, the top byte included.
    Require(TextToUnsigned(ColorToText(value)) == value);
    Require(TextToUnsigned(ColorRgbToText(value)) == value);
    // Goes through the signed form: 0xFFFFFFFF is written and read as -1.
    Require(TextToInteger(IntegerToText(static_cast<int32_t>(value))) == static_cast<int32_t>(value));
    Require(UnsignedToTextNarrow(value) == WideToUtf8(UnsignedToText(value)));
}

void CheckWide(const std::u16string& text)
{
    float f = 0;
    if (TryParse([&] { return TextToFloat(text); }, f))
        CheckFloat(f);
    float e = 0;
    const bool isExp = TryParse([&] { return TextToFloatExp(text); }, e);
    // Both float parsers must accept and refuse the same texts, and agree to the bit where they
    // accept.
    Require(isExp == TryParse([&] { return TextToFloat(text); }, f));
    if (isExp)
        Require(SameBits(e, f));
    uint32_t u = 0;
    if (TryParse([&] { return TextToUnsigned(text); }, u))
    {
        CheckUnsigned(u);
        int32_t i = 0;
        // Whatever reads as unsigned must read as an integer with the same bits, so 4294967295 has
        // to give -1.
        Require(TryParse([&] { return TextToInteger(text); }, i) && static_cast<uint32_t>(i) == u);
    }
    if (TryParse([&] { return TextToUnsignedDecimal(text); }, u))
        CheckUnsigned(u);
    bool b = false;
    if (TryParse([&] { return TextToBoolean(text); }, b))
        Require(TextToBoolean(BooleanToText(b)) == b);

    // Encoded and decoded once, the text is stable.
    const std::u16string once = Utf8ToWide(WideToUtf8(text));
    // The comparison starts from the decoded text, not the given one: arbitrary units may hold an
    // unpaired surrogate, which UTF-8 cannot express.
    Require(WideToUtf8(once) == WideToUtf8(text));
    Require(Utf8ToWide(WideToUtf8(once)) == once);
    Require(AnsiToWide(WideToAnsi(once)) == once);
}

void CheckNarrow(const std::string& bytes)
{
    const char* text = bytes.c_str();
    // The narrow parsers read what the wide ones read from the same units.
    std::u16string widened;
    // Stops at the first NUL, as the narrow parsers do. The cast through unsigned char makes byte
    // E9 the unit 00E9; a signed char would extend to FFE9.
    for (const char* p = text; *p != 0; ++p)
        widened += static_cast<char16_t>(static_cast<unsigned char>(*p));
    float narrowFloat = 0;
    float wideFloat = 0;
    const bool narrowOk = TryParse([&] { return TextToFloat(text); }, narrowFloat);
    Require(narrowOk == TryParse([&] { return TextToFloat(widened); }, wideFloat));
    if (narrowOk)
        Require(SameBits(narrowFloat, wideFloat));
    uint32_t narrowUnsigned = 0;
    uint32_t wideUnsigned = 0;
    const bool unsignedOk = TryParse([&] { return TextToUnsigned(text); }, narrowUnsigned);
    Require(unsignedOk == TryParse([&] { return TextToUnsigned(widened); }, wideUnsigned));
    if (unsignedOk)
        Require(narrowUnsigned == wideUnsigned);

    const std::u16string decoded = Utf8ToWide(text);
    // The pointer ends at the first NUL but the string does not, so the decoders must stop there
    // too: 41 00 42 gives "A" either way.
    Require(decoded == Utf8ToWide(bytes) && decoded == AnsiToWide(bytes));
    Require(Utf8ToWide(WideToUtf8(decoded)) == decoded);
    CheckWide(decoded);
}

} // namespace

HVR4_FUZZ_TARGET(numbers)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckNarrow(bytes);
    std::u16string wide;
    // Pairs are low byte first: 41 00 is "A". An odd last byte is dropped, and i + 1 < size also
    // holds for an empty input, where size - 1 would wrap.
    for (size_t i = 0; i + 1 < size; i += 2)
        wide += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    CheckWide(wide);
    return 0;
}
