#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CMStreamCipher;

// The frames of the online connections: a little-endian length field of N
// bytes (1 to 3), the body in UTF-8 and the body's CRC-32, little-endian. A
// body of length 0 is a keep-alive frame.
namespace message_frame
{
// The largest body either side may send.
constexpr uint32_t kMaxBodyLength = 1u << 20;

// The largest body a length field of `lengthFieldSize` bytes can carry.
uint32_t MaxBodyLength(int lengthFieldSize);
// Appends the frame of `body` to `out`, enciphered when a cipher is given.
// The caller checked the length.
void AppendFrame(std::vector<uint8_t>& out, const std::string& body, int lengthFieldSize,
                 CMStreamCipher* cipher);
} // namespace message_frame

// Reassembles received frames from reads of any size: the owner asks where
// the next bytes go (GetBuffer, at most GetWanted of them), puts them there
// and reports their count. A length field is read with the size in force when
// it starts, so a size set between frames applies to the very next one; a
// receive cipher set between frames deciphers from the next length byte on.
class CMFrameReader
{
public:
    enum class Result
    {
        More,      // the frame is not complete yet
        Message,   // a whole message: GetText
        KeepAlive, // an empty frame
        TooLong,   // a length over 2^20
        BadCrc,    // the body's CRC does not match
        BadText    // the body is not UTF-8
    };

    CMFrameReader();
    ~CMFrameReader();
    CMFrameReader(const CMFrameReader&) = delete;
    CMFrameReader& operator=(const CMFrameReader&) = delete;

    void SetLengthFieldSize(int size) { m_lengthFieldSize = size; }
    int GetLengthFieldSize() const { return m_lengthFieldSize; }
    void SetCipher(CMStreamCipher* cipher) { m_cipher = cipher; }
    CMStreamCipher* GetCipher() const { return m_cipher; }

    uint8_t* GetBuffer();
    uint32_t GetWanted() const;
    // `count` bytes (1 to GetWanted) have been written to GetBuffer. After a
    // result other than More the next frame starts.
    Result Received(uint32_t count);
    // Starts again at a length field with nothing received.
    void Reset();

    const std::u16string& GetText() const { return m_text; }
    // The name of the message whose body was not UTF-8 (BadText): its first
    // line, when that is a message's name (at most kMaxNameLength printable
    // ASCII characters), else empty.
    static constexpr size_t kMaxNameLength = 32;
    const std::u16string& GetBadTextName() const { return m_badTextName; }
    // The length of the frame last read (deciphered).
    uint32_t GetBodyLength() const { return m_bodyLength; }

private:
    Result FinishBody();
    // BadText, with the message's name kept where it has one.
    Result FinishBadText(uint32_t textLength);

    CMStreamCipher* m_cipher = nullptr;
    int m_lengthFieldSize = 3;
    // The size of the field being read, fixed when it starts.
    int m_fieldSize = 3;
    bool m_inBody = false;
    uint8_t m_lengthBytes[4] = {};
    uint32_t m_lengthReceived = 0;
    uint32_t m_bodyLength = 0;
    uint32_t m_bodyReceived = 0;
    std::vector<uint8_t> m_body;
    std::u16string m_text;
    std::u16string m_badTextName;
};
