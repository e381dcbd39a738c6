#pragma once

// Reading a fuzz target's input as it drives the code under test.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzztest
{

// The input a byte at a time; past its end every byte reads as 0, so a
// short input still makes a whole run.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint32_t Next() { return m_position < m_size ? m_data[m_position++] : 0; }
    bool Empty() const { return m_position >= m_size; }
    // Up to `most` of the remaining bytes as they are.
    std::string Take(size_t most)
    {
        const size_t count = std::min(most, m_size - m_position);
        std::string taken(reinterpret_cast<const char*>(m_data + m_position), count);
        m_position += count;
        return taken;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

// The text of input bytes, a unit a byte; 0x01 stands for a line break, the
// separator of the online messages' fields.
inline std::u16string MessageText(const std::string& bytes)
{
    std::u16string text;
    for (unsigned char c : bytes)
        text.push_back(c == 0x01 ? u'\n' : static_cast<char16_t>(c));
    return text;
}

} // namespace fuzztest
