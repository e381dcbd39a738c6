/*
 * Converts a GUID between its numeric parts and its text, keeping both in the object. Parse walks
 * one pointer through the text with ReadField and ReadSeparator and stores the numbers once all
 * fields were read; Format builds the text from the numbers. SetNull sets both sides together and
 * serves as the common result of failure.
 */
#include "core/guid.h"

#include <cstring>

#include "platform/hex_digits.h"

namespace
{

// Reads one to `maxDigits` hexadecimal digits at `p`.
bool ReadField(const char*& p, int maxDigits, uint32_t& value)
{
    value = 0;
    int digits = 0;
    // Stops at the first character that is no digit and leaves `p` there: "1F-" with four digits
    // allowed gives 0x1F and `p` at the "-".
    while (digits < maxDigits && platform::HexDigitValue(*p) >= 0)
    {
        value = value * 16 + static_cast<uint32_t>(platform::HexDigitValue(*p));
        ++p;
        ++digits;
    }
    return digits > 0;
}

// Takes one separator character, which must be "-".
bool ReadSeparator(const char*& p)
{
    // `p` must not step past the terminating NUL.
    if (*p == 0)
        return false;
    return *p++ == '-';
}

} // namespace

CMGuid::CMGuid()
{
    SetNull();
}

CMGuid::~CMGuid() = default;

void CMGuid::SetNull()
{
    m_data1 = 0;
    m_data2 = 0;
    m_data3 = 0;
    std::memset(m_data4, 0, sizeof m_data4);
    m_text = "00000000-0000-0000-0000-000000000000";
}

bool CMGuid::Format(const CMGuidValue* value)
{
    if (value == nullptr)
    {
        SetNull();
        return false;
    }
    m_data1 = value->data1;
    m_data2 = value->data2;
    m_data3 = value->data3;
    std::memcpy(m_data4, value->data4, sizeof m_data4);
    m_text.clear();
    platform::AppendHexDigits(m_text, m_data1, 8);
    m_text.push_back('-');
    platform::AppendHexDigits(m_text, m_data2, 4);
    m_text.push_back('-');
    platform::AppendHexDigits(m_text, m_data3, 4);
    m_text.push_back('-');
    for (int i = 0; i < 8; ++i)
    {
        // Splits the eight bytes into groups of two and six, so four and twelve digits.
        if (i == 2)
            m_text.push_back('-');
        platform::AppendHexDigits(m_text, m_data4[i], 2);
    }
    return true;
}

CMGuidValue CMGuid::GetValue() const
{
    CMGuidValue value;
    value.data1 = m_data1;
    value.data2 = m_data2;
    value.data3 = m_data3;
    std::memcpy(value.data4, m_data4, sizeof m_data4);
    return value;
}

bool CMGuid::Parse(const char* text)
{
    // A null text leaves the present value and text as they are, unlike a text that cannot be
    // read.
    if (text == nullptr)
        return false;
    m_text = text;
    const char* p = text;
    // Parts 0 to 2 are the first three groups, 3 and 4 the bytes of the fourth, and 5 to 10 those
    // of the last; m_data4 takes parts 3 to 10.
    uint32_t parts[11];
    bool ok = ReadField(p, 8, parts[0]) && ReadSeparator(p) && ReadField(p, 4, parts[1]) &&
              ReadSeparator(p) && ReadField(p, 4, parts[2]) && ReadSeparator(p) &&
              ReadField(p, 2, parts[3]) && ReadField(p, 2, parts[4]) && ReadSeparator(p);
    for (int i = 5; ok && i < 11; ++i)
        ok = ReadField(p, 2, parts[i]);
    if (!ok)
    {
        SetNull();
        return false;
    }
    m_data1 = parts[0];
    m_data2 = static_cast<uint16_t>(parts[1]);
    m_data3 = static_cast<uint16_t>(parts[2]);
    for (int i = 0; i < 8; ++i)
        m_data4[i] = static_cast<uint8_t>(parts[3 + i]);
    return true;
}

bool CMGuid::operator==(const CMGuid& other) const
{
    return m_data1 == other.m_data1 && m_data2 == other.m_data2 && m_data3 == other.m_data3 &&
           std::memcmp(m_data4, other.m_data4, sizeof m_data4) == 0;
}
