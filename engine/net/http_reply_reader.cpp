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
    m_headScan = 0;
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
            m_headFound = true;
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
    if (m_refused)
        return false;
    CMHttpResponse response;
    try
    {
        response.Parse(m_received.c_str(), m_received.size());
    }
    catch (int)
    {
        return false;
    }
    // A length the body does not have means a cut or padded reply.
    if (const std::string* declared = response.FindHeader("Content-Length"))
    {
        if (!IsDecimal(*declared) || std::stoull(*declared) != response.GetBodyLength())
            return false;
    }
    m_status = response.GetStatus();
    m_body.assign(reinterpret_cast<const char*>(response.GetBody()), response.GetBodyLength());
    m_received.clear();
    m_received.shrink_to_fit();
    return true;
}
