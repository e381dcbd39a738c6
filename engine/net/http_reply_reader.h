#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Collects the bytes of one HTTP reply as they arrive and reads the whole
// reply once the server has closed, within the client's bounds: a head over
// kMaxHead bytes or more than kMaxReply bytes in all are refused as soon as
// they show; a reply that does not parse, or whose Content-Length is no
// number or disagrees with the body, is refused at the end.
class CMHttpReplyReader
{
public:
    static constexpr size_t kMaxHead = 64 * 1024;
    static constexpr size_t kMaxReply = 16 * 1024 * 1024;

    CMHttpReplyReader() = default;
    virtual ~CMHttpReplyReader() = default;

    void Reset();
    // False once the reply has passed a bound; nothing more is kept then.
    bool Append(const uint8_t* bytes, size_t count);
    // Reads the whole reply; false when it is refused.
    bool Finish();

    uint32_t GetStatus() const { return m_status; }
    // Followed by a NUL byte.
    const std::string& GetBody() const { return m_body; }
    std::string TakeBody() { return std::move(m_body); }
    size_t GetReceivedLength() const { return m_received.size(); }

private:
    void ReadHead();

    std::string m_received;
    std::string m_body;
    uint32_t m_status = 0;
    // Where the search for the end of the head goes on.
    size_t m_headScan = 0;
    // The head with its closing empty line, once found.
    size_t m_headLength = 0;
    uint32_t m_headStatus = 0;
    uint64_t m_declaredLength = 0;
    bool m_hasDeclaredLength = false;
    bool m_headParsed = false;
    bool m_headFound = false;
    bool m_refused = false;
};
