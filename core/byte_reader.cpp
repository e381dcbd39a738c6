/*
 * Consumes a private copy of a byte buffer from front to back. All reads share m_position, so
 * token reads and raw byte reads can be mixed and each continues where the last one stopped.
 */
#include "core/byte_reader.h"

#include "core/exception.h"
#include "core/take_token.h"
#include "core/text_conversion.h"

CMByteReader::CMByteReader(const void* bytes, uint32_t length)
{
    if (length != 0)
    {
        if (bytes == nullptr)
        {
            throw CMExceptionNullPointer();
        }
        m_data.assign(static_cast<const char*>(bytes), length);
    }
}

std::string CMByteReader::ReadToken(const std::string& separator)
{
    return TakeToken(m_data, m_position, separator);
}

std::u16string CMByteReader::ReadTokenW(const std::string& separator)
{
    return Utf8ToWide(ReadToken(separator));
}

std::string CMByteReader::ReadBytes(uint32_t count)
{
    // Comparing with the remainder avoids the sum m_position + count, which could wrap around in
    // 32 bits.
    if (count > GetRemaining())
    {
        throw CMExceptionInvalidData();
    }
    std::string bytes = m_data.substr(m_position, count);
    m_position += count;
    return bytes;
}
