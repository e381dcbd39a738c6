#pragma once

#include <cstdint>
#include <string>

// The parts of a GUID value.
struct CMGuidValue
{
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

// A GUID value with its text form "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX",
// as the settings name adapters and sound drivers.
class CMGuid
{
public:
    // The null GUID.
    CMGuid();
    virtual ~CMGuid();

    // Stores the text and reads it into the value: eight, four, four, four and
    // twelve hexadecimal digits separated by "-", without braces. Each field
    // takes up to its number of digits; the last group is six bytes of up to
    // two digits each. On failure the GUID becomes null and the result is
    // false; a null text fails at once.
    bool Parse(const char* text);
    bool Parse(const std::string& text) { return Parse(text.c_str()); }
    // Copies the value and writes its text: every part zero-padded to its
    // width in upper-case hexadecimal digits, 36 characters in all. A null
    // pointer sets the null GUID and returns false.
    bool Format(const CMGuidValue* value);
    // All parts zero, text "00000000-0000-0000-0000-000000000000".
    void SetNull();

    const std::string& GetText() const { return m_text; }
    uint32_t GetData1() const { return m_data1; }
    uint16_t GetData2() const { return m_data2; }
    uint16_t GetData3() const { return m_data3; }
    const uint8_t* GetData4() const { return m_data4; }
    CMGuidValue GetValue() const;

    // Equal values (the texts may differ in case or leading zeros).
    bool operator==(const CMGuid& other) const;
    bool operator!=(const CMGuid& other) const { return !(*this == other); }

private:
    uint32_t m_data1 = 0;
    uint16_t m_data2 = 0;
    uint16_t m_data3 = 0;
    uint8_t m_data4[8] = {};
    std::string m_text;
};
