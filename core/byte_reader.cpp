#include "core/byte_reader.h"

#include "core/exception.h"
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
    size_t found = separator.empty() ? std::string::npos : m_data.find(separator, m_position);
    if (found == std::string::npos)
    {
        std::string rest = m_data.substr(m_position);
        m_position = static_cast<uint32_t>(m_data.size());
        return rest;
    }
    std::string token = m_data.substr(m_position, found - m_position);
    m_position = static_cast<uint32_t>(found + separator.size());
    return token;
}

std::u16string CMByteReader::ReadTokenW(const std::string& separator)
{
    return Utf8ToWide(ReadToken(separator));
}

std::string CMByteReader::ReadBytes(uint32_t count)
{
    if (count > GetRemaining())
    {
        throw CMExceptionInvalidData();
    }
    std::string bytes = m_data.substr(m_position, count);
    m_position += count;
    return bytes;
}
