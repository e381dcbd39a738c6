/*
 * Turns MD5 digests into numbers and padded text. The one-shot functions build on the piecewise
 * class, so both routes share the byte order set in Finish.
 */
#include "core/md5.h"

CMBigInteger CMMd5::Finish()
{
    uint8_t digest[16];
    m_digest.Finish(digest);
    // Digest byte 0 becomes the most significant byte.
    uint8_t reversed[16];
    for (int k = 0; k < 16; ++k)
        reversed[15 - k] = digest[k];
    return CMBigInteger(reversed, 16);
}

CMBigInteger ComputeMd5(const void* bytes, uint32_t length)
{
    CMMd5 md5;
    md5.Update(bytes, length);
    return md5.Finish();
}

std::u16string ComputeMd5Text(const void* bytes, uint32_t length)
{
    std::u16string text = ComputeMd5(bytes, length).ToHexText();
    // The number drops leading zeros: a digest starting with byte 0x0A gives 31 digits and gets
    // one zero in front.
    if (text.size() < 32)
        text.insert(0, 32 - text.size(), u'0');
    return text;
}
