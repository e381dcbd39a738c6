/*
 * Turns message bodies into frames and puts received bytes back together as frames. AppendFrame
 * writes length, body and CRC at the end of a buffer and enciphers them in place. CMFrameReader
 * works the other way in two states: it collects the length field, deciphers and checks it, then
 * collects the body with its CRC and lets FinishBody decide the result. For each piece the owner
 * calls GetBuffer, writes at most GetWanted bytes there and passes the count to Received.
 */
#include "online/message_frames.h"

#include "core/crc32.h"
#include "core/exception.h"
#include "core/stream_cipher.h"
#include "core/text_conversion.h"

namespace
{

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF. The decoder would put replacement characters in; a body that
// needs them is not a message of a well-behaved peer.
bool IsUtf8(const uint8_t* bytes, uint32_t length)
{
    uint32_t i = 0;
    while (i < length)
    {
        const uint8_t lead = bytes[i++];
        if (lead < 0x80)
            continue;
        // Only the first byte after the lead has narrowed bounds; later ones take 0x80 to 0xBF. E0
        // 80 80 is refused because 0x80 is under 0xA0 (overlong), ED A0 80 because 0xA0 is over
        // 0x9F (a surrogate).
        uint32_t more = 0;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            more = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            more = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            more = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        else
            return false;
        for (uint32_t k = 0; k < more; ++k)
        {
            if (i >= length)
                return false;
            const uint8_t next = bytes[i++];
            if (next < (k == 0 ? low : 0x80) || next > (k == 0 ? high : 0xBF))
                return false;
        }
    }
    return true;
}

} // namespace

namespace message_frame
{

uint32_t MaxBodyLength(int lengthFieldSize)
{
    // One byte carries up to 255, two up to 65535. Three could say 16777215, so the limit of
    // 1048576 holds instead.
    if (lengthFieldSize >= 3)
        return kMaxBodyLength;
    return (1u << (8 * lengthFieldSize)) - 1u;
}

void AppendFrame(std::vector<uint8_t>& out, const std::string& body, int lengthFieldSize,
                 CMStreamCipher* cipher)
{
    // The buffer may already hold earlier frames, so the cipher must start at this one and not run
    // over their bytes again.
    const size_t start = out.size();
    const uint32_t length = static_cast<uint32_t>(body.size());
    for (int i = 0; i < lengthFieldSize; ++i)
        out.push_back(static_cast<uint8_t>(length >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t crc = ComputeCrc32(body.data(), length);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    if (cipher != nullptr)
        cipher->Transform(out.data() + start, static_cast<uint32_t>(out.size() - start));
}

} // namespace message_frame

// Sized once for the largest body and its CRC, so the pointers GetBuffer gives stay inside it
// without resizing.
CMFrameReader::CMFrameReader() : m_body(message_frame::kMaxBodyLength + 4)
{
}

CMFrameReader::~CMFrameReader() = default;

void CMFrameReader::Reset()
{
    m_inBody = false;
    m_lengthReceived = 0;
    m_bodyReceived = 0;
    m_bodyLength = 0;
}

uint8_t* CMFrameReader::GetBuffer()
{
    if (m_inBody)
        return m_body.data() + m_bodyReceived;
    // The size is fixed here, not in GetWanted, which is const; so GetBuffer has to come before
    // Received at the start of a frame.
    if (m_lengthReceived == 0)
        m_fieldSize = m_lengthFieldSize;
    return m_lengthBytes + m_lengthReceived;
}

uint32_t CMFrameReader::GetWanted() const
{
    if (m_inBody)
        return m_bodyLength + 4 - m_bodyReceived;
    const int size = m_lengthReceived == 0 ? m_lengthFieldSize : m_fieldSize;
    return static_cast<uint32_t>(size) - m_lengthReceived;
}

CMFrameReader::Result CMFrameReader::Received(uint32_t count)
{
    if (!m_inBody)
    {
        m_lengthReceived += count;
        if (m_lengthReceived < static_cast<uint32_t>(m_fieldSize))
            return Result::More;
        // Deciphered only when the field is whole, so that its bytes pass the stream cipher once
        // and in order.
        if (m_cipher != nullptr)
            m_cipher->Transform(m_lengthBytes, static_cast<uint32_t>(m_fieldSize));
        uint32_t length = 0;
        for (int i = 0; i < m_fieldSize; ++i)
            length |= static_cast<uint32_t>(m_lengthBytes[i]) << (8 * i);
        m_bodyLength = length;
        // Checked before the body state is entered: a longer body would run past the end of
        // m_body.
        if (length > message_frame::kMaxBodyLength)
        {
            Reset();
            // Kept for the words of the refusal.
            m_bodyLength = length;
            return Result::TooLong;
        }
        m_inBody = true;
        m_bodyReceived = 0;
        return Result::More;
    }
    m_bodyReceived += count;
    if (m_bodyReceived < m_bodyLength + 4)
        return Result::More;
    const Result result = FinishBody();
    m_inBody = false;
    m_lengthReceived = 0;
    m_bodyReceived = 0;
    return result;
}

CMFrameReader::Result CMFrameReader::FinishBody()
{
    const uint32_t length = m_bodyLength;
    // Done for an empty frame too: its four CRC bytes must pass the cipher, or the next frame
    // would be deciphered out of step.
    if (m_cipher != nullptr)
        m_cipher->Transform(m_body.data(), length + 4);
    if (length == 0)
        return Result::KeepAlive;
    const uint8_t* crcBytes = m_body.data() + length;
    const uint32_t received = static_cast<uint32_t>(crcBytes[0]) | static_cast<uint32_t>(crcBytes[1]) << 8 |
                              static_cast<uint32_t>(crcBytes[2]) << 16 | static_cast<uint32_t>(crcBytes[3]) << 24;
    if (ComputeCrc32(m_body.data(), length) != received)
        return Result::BadCrc;
    // The text ends at the first NUL byte, if the body holds one.
    uint32_t textLength = 0;
    while (textLength < length && m_body[textLength] != 0)
        ++textLength;
    if (!IsUtf8(m_body.data(), textLength))
        return FinishBadText(textLength);
    try
    {
        m_text = Utf8ToWide(std::string(reinterpret_cast<const char*>(m_body.data()), textLength));
    }
    catch (const CMException&)
    {
        return FinishBadText(textLength);
    }
    return Result::Message;
}

CMFrameReader::Result CMFrameReader::FinishBadText(uint32_t textLength)
{
    // The name is read byte by byte: the bytes after it need not be text.
    m_badTextName.clear();
    // A first line of 32 characters is kept; a 33rd before the line feed clears the name.
    for (uint32_t i = 0; i < textLength && m_body[i] != '\n'; ++i)
    {
        const uint8_t byte = m_body[i];
        if (byte < 0x20 || byte > 0x7E || m_badTextName.size() == kMaxNameLength)
        {
            m_badTextName.clear();
            break;
        }
        m_badTextName += static_cast<char16_t>(byte);
    }
    return Result::BadText;
}
