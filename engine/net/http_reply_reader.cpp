#include "engine/net/http_reply_reader.h"

#include "engine/net/http_message.h"

namespace
{

bool IsDecimal(const std::string& text)
{
    if (text.empty() || text.size() > 10)
        return false;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

void CMHttpReplyReader::Reset()
{
    m_received.clear();
    m_body.clear();
    m_status = 0;
    m_headStatus = 0;
    m_headScan = 0;
    m_headLength = 0;
    m_declaredLength = 0;
    m_hasDeclaredLength = false;
    m_headParsed = false;
    m_headFound = false;
    m_refused = false;
}

bool CMHttpReplyReader::Append(const uint8_t* bytes, size_t count)
{
    if (m_refused || m_received.size() + count > kMaxReply)
    {
        m_refused = true;
        m_received.clear();
        return false;
    }
    m_received.append(reinterpret_cast<const char*>(bytes), count);
    if (!m_headFound)
    {
        const size_t found = m_received.find("\r\n\r\n", m_headScan);
        if (found != std::string::npos && found <= kMaxHead)
        {
            m_headFound = true;
            m_headLength = found + 4;
            ReadHead();
        }
        else if (m_received.size() > kMaxHead + 3)
        {
            m_refused = true;
            m_received.clear();
            return false;
        }
        else
            m_headScan = m_received.size() >= 3 ? m_received.size() - 3 : 0;
    }
    return true;
}

bool CMHttpReplyReader::Finish()
{
    if (m_refused || !m_headFound || !m_headParsed)
        return false;
    const size_t bodyLength = m_received.size() - m_headLength;
    // A length the body does not have means a cut or padded reply.
    if (m_hasDeclaredLength && m_declaredLength != bodyLength)
        return false;
    m_status = m_headStatus;
    m_received.erase(0, m_headLength);
    m_body = std::move(m_received);
    m_received.clear();
    return true;
}

// The head is read apart as soon as it is complete, and the body stays in the
// received bytes: growing and copying a reply of many megabytes into fresh
// memory again and again cost more than everything else the reader does, so
// a declared length is reserved at once.
void CMHttpReplyReader::ReadHead()
{
    const std::string head = m_received.substr(0, m_headLength);
    CMHttpResponse response;
    try
    {
        response.Parse(head.c_str(), head.size());
    }
    catch (int)
    {
        return;
    }
    if (const std::string* declared = response.FindHeader("Content-Length"))
    {
        if (!IsDecimal(*declared))
            return;
        m_hasDeclaredLength = true;
        m_declaredLength = std::stoull(*declared);
        if (m_declaredLength <= kMaxReply - m_headLength)
            m_received.reserve(m_headLength + m_declaredLength);
    }
    m_headStatus = response.GetStatus();
    m_headParsed = true;
}
