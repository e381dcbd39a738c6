/*
 * Converts between bytes and Base64 text in groups of three bytes and four characters, each group
 * passing through one 24-bit integer. Encoding indexes kAlphabet with six bits at a time, and
 * SextetValue is the inverse lookup for decoding. The decoder fixes the output length first and
 * lets it cut off the bytes that padding stands for.
 */
#include "core/base64.h"

namespace
{

constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint32_t SextetValue(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return static_cast<uint32_t>(c - u'A');
    if (c >= u'a' && c <= u'z')
        return static_cast<uint32_t>(c - u'a') + 26;
    if (c >= u'0' && c <= u'9')
        return static_cast<uint32_t>(c - u'0') + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return 0;
}

} // namespace

std::u16string Base64Encode(const void* bytes, uint32_t length)
{
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    std::u16string text;
    text.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
    uint32_t k = 0;
    for (; k + 3 <= length; k += 3)
    {
        const uint32_t group = (data[k] << 16) | (data[k + 1] << 8) | data[k + 2];
        text.push_back(kAlphabet[(group >> 18) & 63]);
        text.push_back(kAlphabet[(group >> 12) & 63]);
        text.push_back(kAlphabet[(group >> 6) & 63]);
        text.push_back(kAlphabet[group & 63]);
    }
    const uint32_t rest = length - k;
    if (rest != 0)
    {
        // The absent bytes stay zero in the group, so the single byte 0x4D gives "TQ==".
        uint32_t group = data[k] << 16;
        if (rest == 2)
            group |= data[k + 1] << 8;
        text.push_back(kAlphabet[(group >> 18) & 63]);
        text.push_back(kAlphabet[(group >> 12) & 63]);
        text.push_back(rest == 2 ? kAlphabet[(group >> 6) & 63] : u'=');
        text.push_back(u'=');
    }
    return text;
}

uint32_t Base64Decode(const char16_t* text, CMByteBuffer& out)
{
    size_t count = 0;
    if (text != nullptr)
    {
        while (text[count] != 0)
            ++count;
    }

    uint64_t length = static_cast<uint64_t>(count) * 3 / 4;
    for (size_t k = count >= 2 ? count - 2 : 0; k < count; ++k)
    {
        // A text of fewer than four characters could otherwise go below zero.
        if (text[k] == u'=' && length > 0)
            --length;
    }

    // Decoding fills a separate buffer, so out keeps its old content until the swap at the end.
    CMByteBuffer bytes(static_cast<size_t>(length), 0);
    size_t written = 0;
    for (size_t k = 0; k < count && written < length; k += 4)
    {
        uint32_t group = 0;
        for (size_t c = 0; c < 4; ++c)
            group = (group << 6) | (k + c < count ? SextetValue(text[k + c]) : 0);
        // Stops at the computed length in the middle of a group: "TQ==" has length 3 - 2 = 1, so
        // only the top byte 0x4D of the group 0x4D0000 is written.
        for (int shift = 16; shift >= 0 && written < length; shift -= 8)
            bytes[written++] = static_cast<uint8_t>(group >> shift);
    }
    out.swap(bytes);
    return static_cast<uint32_t>(length);
}

uint32_t Base64Decode(const std::u16string& text, CMByteBuffer& out)
{
    return Base64Decode(text.c_str(), out);
}
