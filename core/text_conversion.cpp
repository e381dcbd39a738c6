#include "core/text_conversion.h"

#include "core/exception.h"
#include "core/take_token.h"

#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

namespace
{

// ---------------------------------------------------------------------------
// Number scanning, shared by the wide and the narrow parsers.

template <class C> bool IsBlank(C c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

template <class C> bool IsDigit(C c)
{
    return c >= '0' && c <= '9';
}

// The value of a digit in bases up to 16; 16 for anything else.
template <class C> unsigned DigitValue(C c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return 16;
}

template <class C> const C* SkipBlanks(const C* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

enum class FloatScan
{
    Ok,
    NoNumber,
    OutOfRange
};

// Significant digits kept for the conversion. Halfway points between floats
// have far fewer digits, so a dropped tail only matters as "nonzero or not".
constexpr size_t kMaxSignificantDigits = 200;
constexpr int64_t kExponentCap = 1000000000000000; // keeps exponent sums far from overflow

// Reads "[blanks][sign]digits[.digits][(e|E)[sign]digits]" with at least one
// mantissa digit; the exponent counts only when it has a digit. The result is
// the float nearest to the text. Values too large for a float are refused,
// values too small become a zero of the text's sign.
template <class C> FloatScan ScanFloat(const C* p, float& result)
{
    p = SkipBlanks(p);
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }

    std::string digits; // from the first nonzero digit on
    bool droppedNonzero = false;
    bool anyDigit = false;
    int64_t index = 0;         // digits seen so far
    int64_t firstNonzero = -1; // index of the first nonzero digit
    int64_t integerDigits = 0;
    auto take = [&](C c)
    {
        anyDigit = true;
        if (firstNonzero < 0 && c != '0')
            firstNonzero = index;
        if (firstNonzero >= 0)
        {
            if (digits.size() < kMaxSignificantDigits)
                digits.push_back(static_cast<char>(c));
            else if (c != '0')
                droppedNonzero = true;
        }
        ++index;
    };
    for (; IsDigit(*p); ++p, ++integerDigits)
        take(*p);
    if (*p == '.')
    {
        for (++p; IsDigit(*p); ++p)
            take(*p);
    }
    if (!anyDigit)
        return FloatScan::NoNumber;

    int64_t exponent = 0;
    if (*p == 'e' || *p == 'E')
    {
        const C* q = p + 1;
        bool exponentNegative = false;
        if (*q == '+' || *q == '-')
        {
            exponentNegative = *q == '-';
            ++q;
        }
        for (; IsDigit(*q); ++q)
        {
            if (exponent < kExponentCap)
                exponent = exponent * 10 + (*q - '0');
        }
        if (exponentNegative)
            exponent = -exponent;
    }

    const float zero = negative ? -0.0f : 0.0f;
    if (firstNonzero < 0)
    {
        result = zero;
        return FloatScan::Ok;
    }
    if (droppedNonzero)
        digits.push_back('1');
    while (digits.back() == '0')
        digits.pop_back();

    // The value is 0.<digits> x 10^magnitude.
    const int64_t magnitude = integerDigits - firstNonzero + exponent;
    if (magnitude > 39) // at least 1e39
        return FloatScan::OutOfRange;
    if (magnitude < -46) // below 1e-47, nearer to zero than to the smallest float
    {
        result = zero;
        return FloatScan::Ok;
    }

    // As "<digits>e<exponent>", an integer scaled by a small power of ten.
    const auto digitCount = static_cast<int64_t>(digits.size());
    char exponentText[24];
    auto written = std::to_chars(exponentText, exponentText + sizeof exponentText, magnitude - digitCount);
    digits.push_back('e');
    digits.append(exponentText, written.ptr);

    float value = 0.0f;
    auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (parsed.ec == std::errc::result_out_of_range)
    {
        if (magnitude > 0)
            return FloatScan::OutOfRange;
        value = 0.0f;
    }
    else if (parsed.ec != std::errc())
        return FloatScan::NoNumber;
    result = negative ? -value : value;
    return FloatScan::Ok;
}

// Reads "[blanks][sign]digits", with base detection ("0x" hexadecimal, a
// leading 0 octal) when asked, else decimal only. The value wraps modulo 2^32
// and a minus sign negates it modulo 2^32. Stops at the first character that
// is not a digit of the base; "0x" without a hexadecimal digit is no number.
template <class C> bool ScanInteger(const C* p, bool detectBase, uint32_t& result)
{
    p = SkipBlanks(p);
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    unsigned base = 10;
    if (detectBase && *p == '0')
    {
        if (p[1] == 'x' || p[1] == 'X')
        {
            base = 16;
            p += 2;
        }
        else
            base = 8; // the 0 itself is the first octal digit
    }
    if (DigitValue(*p) >= base)
        return false;
    uint32_t value = 0;
    for (unsigned digit; (digit = DigitValue(*p)) < base; ++p)
        value = value * base + digit;
    result = negative ? 0u - value : value;
    return true;
}

std::u16string QuotedValueMessage(const char16_t* prefix, const char16_t* text)
{
    std::u16string message = prefix;
    message += u'"';
    if (text != nullptr)
        message += text;
    message += u"\".";
    return message;
}

float ParseFloatText(const char16_t* text, const char16_t* prefix)
{
    float value = 0.0f;
    if (text == nullptr || ScanFloat(text, value) != FloatScan::Ok)
        throw CMExceptionInvalidData(QuotedValueMessage(prefix, text));
    return value;
}

uint32_t ParseInteger(const char16_t* text, bool detectBase, const char16_t* prefix)
{
    uint32_t value = 0;
    if (text == nullptr || !ScanInteger(text, detectBase, value))
        throw CMExceptionInvalidData(QuotedValueMessage(prefix, text));
    return value;
}

// ---------------------------------------------------------------------------
// Number formatting. Works on the exact decimal expansion of the binary
// value, so rounding is decided on the value itself, half away from zero.

// Longest text a formatter gives; longer requests are a formatting failure.
constexpr size_t kMaxFormattedLength = 127;
constexpr int kDefaultDecimals = 6; // "%.*f" with a negative precision

std::u16string Widen(std::string_view ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// The exact expansion of a finite, non-negative value: integer digits, and a
// point and fraction digits when the value has a fraction.
std::string ExactDecimal(double magnitude, int& fractionDigits)
{
    fractionDigits = 0;
    if (magnitude != 0.0)
    {
        int exponent = 0;
        const double mantissa = std::frexp(magnitude, &exponent);
        const auto bits = static_cast<uint64_t>(std::ldexp(mantissa, 53));
        const int lowestBit = exponent - 53 + std::countr_zero(bits);
        if (lowestBit < 0)
            fractionDigits = -lowestBit;
    }
    char buffer[1600]; // 309 integer digits and 1074 fraction digits at most
    auto written =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, fractionDigits);
    return std::string(buffer, written.ptr);
}

// Adds one unit in the last digit of a digit text (a point is skipped).
void IncrementLastDigit(std::string& digits)
{
    for (size_t i = digits.size(); i-- > 0;)
    {
        if (digits[i] == '.')
            continue;
        if (digits[i] != '9')
        {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

std::string NonFinite(double value)
{
    if (std::isnan(value))
        return "nan";
    return std::signbit(value) ? "-inf" : "inf";
}

void CheckLength(const std::string& text)
{
    if (text.empty() || text.size() > kMaxFormattedLength)
        throw CMExceptionInvalidData();
}

// The printf-style forms share their frame: the default precision, the words
// for values without digits, the sign and the length check. `magnitude` writes
// the digits of |value| from its exact decimal expansion.
using MagnitudeFormat = std::string (*)(std::string exact, int fractionDigits, int decimals);

std::string FormatFloat(double value, int decimals, MagnitudeFormat magnitude)
{
    if (decimals < 0)
        decimals = kDefaultDecimals;
    if (!std::isfinite(value))
        return NonFinite(value);
    if (static_cast<size_t>(decimals) > kMaxFormattedLength)
        throw CMExceptionInvalidData();

    int fractionDigits = 0;
    std::string exact = ExactDecimal(std::fabs(value), fractionDigits);
    std::string text = std::signbit(value) ? "-" : "";
    text += magnitude(std::move(exact), fractionDigits, decimals);
    CheckLength(text);
    return text;
}

// "%.*f" of a magnitude.
std::string FixedMagnitude(std::string digits, int fractionDigits, int decimals)
{
    if (fractionDigits <= decimals)
    {
        if (fractionDigits == 0 && decimals > 0)
            digits += '.';
        digits.append(static_cast<size_t>(decimals - fractionDigits), '0');
    }
    else
    {
        const size_t point = digits.size() - static_cast<size_t>(fractionDigits) - 1;
        const bool up = digits[point + 1 + static_cast<size_t>(decimals)] >= '5';
        digits.resize(decimals > 0 ? point + 1 + static_cast<size_t>(decimals) : point);
        if (up)
            IncrementLastDigit(digits);
    }
    return digits;
}

// "%.*e" of a magnitude, with a signed three-digit exponent.
std::string ExponentMagnitude(std::string exact, int fractionDigits, int decimals)
{
    const size_t integerDigits =
        exact.size() - (fractionDigits > 0 ? static_cast<size_t>(fractionDigits) + 1 : 0);
    std::string all;
    for (char c : exact)
    {
        if (c != '.')
            all += c;
    }
    const size_t first = all.find_first_not_of('0');

    const size_t wanted = static_cast<size_t>(decimals) + 1;
    std::string significant;
    int64_t exponent = 0;
    if (first == std::string::npos)
        significant.assign(wanted, '0');
    else
    {
        exponent = static_cast<int64_t>(integerDigits) - 1 - static_cast<int64_t>(first);
        significant = all.substr(first);
        if (significant.size() > wanted)
        {
            const bool up = significant[wanted] >= '5';
            significant.resize(wanted);
            if (up)
            {
                IncrementLastDigit(significant);
                if (significant.size() > wanted) // 9.99 became 10.00
                {
                    significant.pop_back();
                    ++exponent;
                }
            }
        }
        else
            significant.append(wanted - significant.size(), '0');
    }

    std::string text(1, significant[0]);
    if (decimals > 0)
    {
        text += '.';
        text.append(significant, 1);
    }
    text += exponent < 0 ? "e-" : "e+";
    const std::string exponentDigits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (exponentDigits.size() < 3)
        text.append(3 - exponentDigits.size(), '0');
    text += exponentDigits;
    return text;
}

std::string FormatFixed(double value, int decimals)
{
    return FormatFloat(value, decimals, FixedMagnitude);
}

std::string FormatExponent(double value, int decimals)
{
    return FormatFloat(value, decimals, ExponentMagnitude);
}

std::string FormatHex(uint32_t value, int minimumDigits)
{
    char buffer[16];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    std::string digits(buffer, written.ptr);
    if (digits.size() < static_cast<size_t>(minimumDigits))
        digits.insert(0, static_cast<size_t>(minimumDigits) - digits.size(), '0');
    return "0x" + digits;
}

template <class T> std::string FormatDecimal(T value)
{
    char buffer[16];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

// ---------------------------------------------------------------------------
// UTF-8 and UTF-16.

constexpr char16_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Up to the first NUL. A surrogate without its partner becomes U+FFFD.
std::string EncodeUtf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size() && text[i] != 0; ++i)
    {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
        {
            AppendUtf8(out, CodePointOfPair(c, text[i + 1]));
            ++i;
        }
        else if (IsHighSurrogate(c) || IsLowSurrogate(c))
            AppendUtf8(out, kReplacement);
        else
            AppendUtf8(out, c);
    }
    return out;
}

// Up to the first NUL byte. Each maximal part of an ill-formed sequence (the
// longest start of a well-formed sequence, or else a single byte) becomes one
// U+FFFD, so no well-formed character is ever swallowed.
std::u16string DecodeUtf8(const char* text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::u16string out;
    while (*p != 0)
    {
        const unsigned lead = *p;
        if (lead < 0x80)
        {
            out += static_cast<char16_t>(lead);
            ++p;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80; // range of the second byte
        unsigned char high = 0xBF;
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            c = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            c = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
            else if (lead == 0xED)
                high = 0x9F; // no surrogates
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            c = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90; // no overlong forms
            else if (lead == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        }
        ++p;
        if (length == 0)
        {
            out += kReplacement;
            continue;
        }
        int taken = 1;
        for (; taken < length; ++taken)
        {
            const unsigned char next = *p;
            const unsigned char minimum = taken == 1 ? low : 0x80;
            const unsigned char maximum = taken == 1 ? high : 0xBF;
            if (next < minimum || next > maximum)
                break;
            c = (c << 6) | (next & 0x3F);
            ++p;
        }
        if (taken < length)
            out += kReplacement;
        else if (c >= 0x10000)
        {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
            out += static_cast<char16_t>(c);
    }
    return out;
}

std::atomic<bool> gHalfMetreDistances{false};

std::u16string FitText(const std::u16string& text, uint32_t width, bool padBefore)
{
    if (width == 0)
        return {};
    if (text.size() > width)
        return text.substr(0, width - 1) + u".";
    const std::u16string padding(width - text.size(), u' ');
    return padBefore ? padding + text : text + padding;
}

} // namespace

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

char32_t CodePointOfPair(char16_t high, char16_t low)
{
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
}

// ---------------------------------------------------------------------------
// Parsers.

float TextToFloat(const char16_t* text)
{
    return ParseFloatText(text, u"Invalid float value: ");
}

float TextToFloat(const std::u16string& text)
{
    return TextToFloat(text.c_str());
}

float TextToFloat(const char* text)
{
    float value = 0.0f;
    if (text == nullptr || ScanFloat(text, value) != FloatScan::Ok)
        throw CMExceptionInvalidData();
    return value;
}

float TextToFloatExp(const char16_t* text)
{
    return ParseFloatText(text, u"Invalid float (e) value: ");
}

float TextToFloatExp(const std::u16string& text)
{
    return TextToFloatExp(text.c_str());
}

uint32_t TextToUnsigned(const char16_t* text)
{
    return ParseInteger(text, true, u"Invalid unsigned integer value: ");
}

uint32_t TextToUnsigned(const std::u16string& text)
{
    return TextToUnsigned(text.c_str());
}

uint32_t TextToUnsigned(const char* text)
{
    uint32_t value = 0;
    if (text == nullptr || !ScanInteger(text, true, value))
        throw CMExceptionInvalidData();
    return value;
}

uint32_t TextToUnsignedDecimal(const char16_t* text)
{
    return ParseInteger(text, false, u"Invalid unsigned integer value: ");
}

uint32_t TextToUnsignedDecimal(const std::u16string& text)
{
    return TextToUnsignedDecimal(text.c_str());
}

int32_t TextToInteger(const char16_t* text)
{
    return static_cast<int32_t>(ParseInteger(text, true, u"Invalid integer value: "));
}

int32_t TextToInteger(const std::u16string& text)
{
    return TextToInteger(text.c_str());
}

bool TextToBoolean(const char16_t* text)
{
    auto matches = [text](std::u16string_view word)
    {
        for (size_t i = 0; i < word.size(); ++i)
        {
            char16_t c = text[i];
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
            if (c != word[i]) // also stops at the terminator
                return false;
        }
        return text[word.size()] == 0;
    };
    if (text != nullptr)
    {
        if (matches(u"true"))
            return true;
        if (matches(u"false"))
            return false;
    }
    throw CMExceptionInvalidData(QuotedValueMessage(u"Invalid boolean value: ", text));
}

bool TextToBoolean(const std::u16string& text)
{
    return TextToBoolean(text.c_str());
}

// ---------------------------------------------------------------------------
// Formatters.

std::u16string FloatToText(float value, int decimals)
{
    return Widen(FormatFixed(value, decimals));
}

std::string FloatToTextNarrow(float value, int decimals)
{
    return FormatFixed(value, decimals);
}

std::u16string FloatToTextExp(float value, int decimals)
{
    return Widen(FormatExponent(value, decimals));
}

std::u16string UnsignedToText(uint32_t value)
{
    return Widen(FormatDecimal(value));
}

std::string UnsignedToTextNarrow(uint32_t value)
{
    return FormatDecimal(value);
}

std::u16string ColorToText(uint32_t value)
{
    return Widen(FormatHex(value, 8));
}

std::u16string ColorRgbToText(uint32_t value)
{
    return Widen(FormatHex(value, 6));
}

std::u16string IntegerToText(int32_t value)
{
    return Widen(FormatDecimal(value));
}

std::u16string BooleanToText(bool value)
{
    return value ? u"true" : u"false";
}

// ---------------------------------------------------------------------------
// Encodings. The ANSI code page is UTF-8 here.

std::string WideToAnsi(const std::u16string& text)
{
    return EncodeUtf8(text);
}

std::u16string AnsiToWide(const std::string& text)
{
    return DecodeUtf8(text.c_str());
}

std::string WideToUtf8(const std::u16string& text)
{
    return EncodeUtf8(text);
}

std::u16string Utf8ToWide(const std::string& text)
{
    return DecodeUtf8(text.c_str());
}

std::u16string Utf8ToWide(const char* text)
{
    if (text == nullptr)
        throw CMExceptionInvalidData();
    return DecodeUtf8(text);
}

// ---------------------------------------------------------------------------
// Text operations.

std::u16string FitTextLeft(const std::u16string& text, uint32_t width)
{
    return FitText(text, width, false);
}

std::u16string FitTextRight(const std::u16string& text, uint32_t width)
{
    return FitText(text, width, true);
}

std::u16string ReplaceAll(const std::u16string& text, const std::u16string& searched,
                          const std::u16string& replacement)
{
    if (searched.empty())
        return text;
    std::u16string result;
    size_t from = 0;
    for (size_t found; (found = text.find(searched, from)) != std::u16string::npos;
         from = found + searched.size())
    {
        result.append(text, from, found - from);
        result += replacement;
    }
    result.append(text, from);
    return result;
}

std::u16string FormatDistance(float metres)
{
    if (!gHalfMetreDistances.load(std::memory_order_relaxed))
        return FloatToText(metres, 2) + u" m";
    // Floored to the half metre, with a tolerance of 5 mm.
    const double halves = std::floor((static_cast<double>(metres) + static_cast<double>(0.005f)) * 2.0);
    return Widen(FormatFixed(halves / 2.0, 1)) + u" m";
}

void SetHalfMetreDistances(bool on)
{
    gHalfMetreDistances.store(on, std::memory_order_relaxed);
}

bool GetHalfMetreDistances()
{
    return gHalfMetreDistances.load(std::memory_order_relaxed);
}

std::u16string ToRomanNumeral(uint32_t value)
{
    static const char16_t* const hundreds[10] = {u"",  u"C",  u"CC",  u"CCC",  u"CD",
                                                 u"D", u"DC", u"DCC", u"DCCC", u"CM"};
    static const char16_t* const tens[10] = {u"",  u"X",  u"XX",  u"XXX",  u"XL",
                                             u"L", u"LX", u"LXX", u"LXXX", u"XC"};
    static const char16_t* const units[10] = {u"",  u"I",  u"II",  u"III",  u"IV",
                                              u"V", u"VI", u"VII", u"VIII", u"IX"};
    std::u16string text(value / 1000, u'M');
    const uint32_t rest = value % 1000;
    text += hundreds[rest / 100];
    text += tens[rest / 10 % 10];
    text += units[rest % 10];
    return text;
}

CMTokenizer::CMTokenizer(std::u16string text) : m_text(std::move(text)) {}

std::u16string CMTokenizer::Next(const std::u16string& separator)
{
    if (m_position >= m_text.size())
        return {};
    return TakeToken(m_text, m_position, separator);
}

// ---------------------------------------------------------------------------
// Number operations.

float Clamp(float minimum, float maximum, float value)
{
    if (!(value >= minimum)) // a NaN value gives the minimum as well
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

float Min(float a, float b)
{
    return b > a ? a : b;
}

float Max(float a, float b)
{
    return a < b ? b : a;
}

float RoundToStep(float value, float step)
{
    if (step == 0.0f) // no multiples to round to; avoids 0 x infinity
        return value;
    const double s = step;
    return static_cast<float>(s * std::floor((static_cast<double>(value) + s * 0.5) / s));
}

int FloatCompare(float a, float b, float tolerance)
{
    const double half = static_cast<double>(tolerance) / 2.0;
    if (static_cast<double>(a) - b > half)
        return 1;
    if (static_cast<double>(b) - a > half)
        return -1;
    return 0;
}

// ---------------------------------------------------------------------------
// Custom marker.

bool HasCustomMarker(const std::u16string& name)
{
    return !name.empty() && name.back() == u'*';
}

std::u16string StripCustomMarker(const std::u16string& name)
{
    return HasCustomMarker(name) ? name.substr(0, name.size() - 1) : name;
}

std::u16string AppendCustomMarker(const std::u16string& name, bool flag)
{
    return flag ? name + u"*" : name;
}
