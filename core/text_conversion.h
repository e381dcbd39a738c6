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

// Formatters.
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
// stops at the first NUL of the input.
std::string WideToAnsi(const std::u16string& text);
std::u16string AnsiToWide(const std::string& text);
std::string WideToUtf8(const std::u16string& text);
std::u16string Utf8ToWide(const std::string& text);
std::u16string Utf8ToWide(const char* text);

// Text operations.
std::u16string FitTextLeft(const std::u16string& text, uint32_t width);
std::u16string FitTextRight(const std::u16string& text, uint32_t width);
std::u16string ReplaceAll(const std::u16string& text, const std::u16string& searched,
                          const std::u16string& replacement);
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
float Clamp(float minimum, float maximum, float value);
float Min(float a, float b);
float Max(float a, float b);
float RoundToStep(float value, float step);
// 1 when a - b > tolerance / 2, -1 when b - a > tolerance / 2, else 0.
int FloatCompare(float a, float b, float tolerance);

// The marker "*" that ends the names of items the player made.
bool HasCustomMarker(const std::u16string& name);
std::u16string StripCustomMarker(const std::u16string& name);
std::u16string AppendCustomMarker(const std::u16string& name, bool flag);
