#pragma once

#include <cstdint>
#include <string>

// Walks through its own copy of a byte buffer, most often the body of a reply
// from the game's web servers: lines taken with "\n", fields with "\t", and
// raw byte runs where the reply carries a file.
class CMByteReader
{
public:
    // Copies the bytes; the position starts at 0.
    CMByteReader(const void* bytes, uint32_t length);
    virtual ~CMByteReader() = default;

    // The bytes from the position up to the next complete occurrence of the
    // separator, moving past it. Without one (or with an empty separator) the
    // rest, moving to the end; at the end an empty string.
    std::string ReadToken(const std::string& separator);
    // ReadToken decoded from UTF-8.
    std::u16string ReadTokenW(const std::string& separator);
    // The next count bytes. When fewer remain, throws CMExceptionInvalidData
    // and the position stays.
    std::string ReadBytes(uint32_t count);

    bool HasMore() const { return m_position < m_data.size(); }
    uint32_t GetRemaining() const { return static_cast<uint32_t>(m_data.size()) - m_position; }

private:
    std::string m_data;
    uint32_t m_position = 0;
};
