#pragma once

#include <cstdint>
#include <string>

// Conversions between numbers and text, between the program's UTF-16 text and
// the narrow encodings used at its edges, and small jobs on texts and numbers.
// Data files, the interface, result exports and network messages all pass
// through here, so the exact syntax, rounding and error texts are part of the
// file formats.
//
// Wide text is UTF-16 (std::u16string). The parsers take NUL-terminated text;
// a null pointer is refused like unreadable text.

// Parsers: each returns the value or throws CMExceptionInvalidData. The wide
// forms quote the text in their message; the narrow forms give the plain
// "Invalid data exception.".
//
// Syntax: leading blanks (space, tab, LF, CR, VT, FF), an optional sign, then
// the number; reading stops at the first character that cannot continue it
// and the rest is ignored ("1.5m" gives 1.5). A text that does not begin with
// a complete number is refused (empty, blanks only, a lone sign or point, a
// lone "0x", letters).
// - Floats: digits with at most one point and at least one digit, then an
//   optional exponent (e or E, optional sign, digits; "1e" reads as 1). The
//   nearest float is returned; a text too large for a float is refused, one
//   too small gives a zero. No inf, nan or hexadecimal floats.
// - Integers: "0x"/"0X" hexadecimal, a leading 0 octal, else decimal
//   (TextToUnsignedDecimal: decimal only, so "0x10" gives 0 and "010" 10).
//   Accumulated modulo 2^32; a minus sign negates modulo 2^32.
// - Booleans: the whole text is "true" or "false", ASCII case ignored.
float TextToFloat(const char16_t* text);
float TextToFloat(const std::u16string& text);
float TextToFloat(const char* text);
float TextToFloatExp(const char16_t* text);
float TextToFloatExp(const std::u16string& text);
uint32_t TextToUnsigned(const char16_t* text);
uint32_t TextToUnsigned(const std::u16string& text);
uint32_t TextToUnsigned(const char* text);
uint32_t TextToUnsignedDecimal(const char16_t* text);
uint32_t TextToUnsignedDecimal(const std::u16string& text);
int32_t TextToInteger(const char16_t* text);
int32_t TextToInteger(const std::u16string& text);
bool TextToBoolean(const char16_t* text);
bool TextToBoolean(const std::u16string& text);

// Formatters. FloatToText is "%.*f" and FloatToTextExp "%.*e" with a signed
// three-digit exponent; the value is rounded on its exact binary value, a
// value exactly halfway going away from zero (0.125 with 2 decimals gives
// 0.13). A minus sign is written for every negative value, negative zero
// included. Negative decimals mean 6; inf and nan are written "inf", "-inf"
// and "nan". A text longer than 127 characters throws CMExceptionInvalidData.
std::u16string FloatToText(float value, int decimals);
std::string FloatToTextNarrow(float value, int decimals);
std::u16string FloatToTextExp(float value, int decimals);
std::u16string UnsignedToText(uint32_t value);
std::string UnsignedToTextNarrow(uint32_t value);
std::u16string ColorToText(uint32_t value);
std::u16string ColorRgbToText(uint32_t value);
std::u16string IntegerToText(int32_t value);
std::u16string BooleanToText(bool value);

// Encodings. The narrow ANSI code page is UTF-8 on this platform. Conversion
// stops at the first NUL of the input. A UTF-16 surrogate without its partner
// and each ill-formed part of a UTF-8 text become U+FFFD. Utf8ToWide of a
// null pointer throws CMExceptionInvalidData.
std::string WideToAnsi(const std::u16string& text);
std::u16string AnsiToWide(const std::string& text);
std::string WideToUtf8(const std::u16string& text);
std::u16string Utf8ToWide(const std::string& text);
std::u16string Utf8ToWide(const char* text);
// The halves of a UTF-16 surrogate pair, and the character a pair stands for.
bool IsHighSurrogate(char16_t c);
bool IsLowSurrogate(char16_t c);
char32_t CodePointOfPair(char16_t high, char16_t low);

// Text operations.
std::u16string FitTextLeft(const std::u16string& text, uint32_t width);
std::u16string FitTextRight(const std::u16string& text, uint32_t width);
std::u16string ReplaceAll(const std::u16string& text, const std::u16string& searched,
                          const std::u16string& replacement);
// "123.49 m", or with the half-metre switch on the distance floored to the
// half metre after adding 0.005 ("123.0 m"). The switch is process-wide.
std::u16string FormatDistance(float metres);
void SetHalfMetreDistances(bool on);
bool GetHalfMetreDistances();
std::u16string ToRomanNumeral(uint32_t value);

// Splits one text into pieces, one call at a time.
class CMTokenizer
{
public:
    explicit CMTokenizer(std::u16string text);
    virtual ~CMTokenizer() = default;

    // The text from the position up to the next occurrence of the separator;
    // the rest when there is none or the separator is empty; then empty.
    std::u16string Next(const std::u16string& separator);
    bool HasMore() const { return m_position < m_text.size(); }
    uint32_t GetPosition() const { return m_position; }

private:
    std::u16string m_text;
    uint32_t m_position = 0;
};

// Number operations.
// The minimum when value < minimum or value is NaN, else the maximum when
// value > maximum, else the value.
float Clamp(float minimum, float maximum, float value);
// a when b > a, else b (a NaN b comes back).
float Min(float a, float b);
// b when a < b, else a (a NaN a comes back).
float Max(float a, float b);
// step x floor((value + step / 2) / step) in double; a zero step gives value.
float RoundToStep(float value, float step);
// 1 when a - b > tolerance / 2, -1 when b - a > tolerance / 2, else 0.
int FloatCompare(float a, float b, float tolerance);

// The marker "*" that ends the names of items the player made.
bool HasCustomMarker(const std::u16string& name);
std::u16string StripCustomMarker(const std::u16string& name);
std::u16string AppendCustomMarker(const std::u16string& name, bool flag);
