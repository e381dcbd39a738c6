/*
 * Works out the identity and version of a hill file from its raw bytes. Compute looks for the
 * hill-identity element, parses it alone, raises its signature to the public key, cuts the
 * signature value out of the buffer and hashes what remains. Only if the recovered block equals
 * the one built from that digest are the element's own identity and version taken; otherwise the
 * digest is the identity, with version 1. The constructors set the key, which Compute only reads,
 * while each Compute replaces the previous result.
 */
#include "hill/hill_identity.h"

#include <cstring>
#include <memory>

#include "core/exception.h"
#include "core/md5.h"
#include "core/program_keys.h"
#include "core/xml_attribute_readers.h"
#include "core/xml_parser.h"

namespace
{

// The DER DigestInfo prefix of an MD5 digest in a PKCS #1 v1.5 block.
constexpr char16_t kMd5DigestInfo[] = u"3020300C06082A864886F70D020505000410";

// Strict UTF-8: a byte sequence that is not UTF-8 throws.
std::u16string DecodeUtf8(const uint8_t* bytes, size_t length)
{
    // The lead byte gives the number of continuation bytes and the smallest code that length may
    // encode. E2 82 AC starts with 2, needs two more bytes and becomes U+20AC.
    std::u16string text;
    size_t i = 0;
    while (i < length)
    {
        const uint8_t lead = bytes[i];
        uint32_t code = 0;
        size_t extra = 0;
        uint32_t minimum = 0;
        if (lead < 0x80)
        {
            code = lead;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            code = lead & 0x1F;
            extra = 1;
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            code = lead & 0x0F;
            extra = 2;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            code = lead & 0x07;
            extra = 3;
            minimum = 0x10000;
        }
        else
        {
            throw CMExceptionInvalidData();
        }
        // i is below length here, so the subtraction cannot wrap; a sequence cut off by the end
        // throws before any read past it.
        if (extra > length - i - 1)
            throw CMExceptionInvalidData();
        for (size_t k = 1; k <= extra; ++k)
        {
            const uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                throw CMExceptionInvalidData();
            code = (code << 6) | (next & 0x3F);
        }
        // The minimum refuses overlong forms: C0 80 would decode to 0, below 0x80. Surrogate codes
        // and those above U+10FFFF are refused too.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            throw CMExceptionInvalidData();
        if (code >= 0x10000)
        {
            // Splits the code into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D DE00.
            code -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            text.push_back(static_cast<char16_t>(code));
        }
        i += extra + 1;
    }
    return text;
}

} // namespace

CMHillIdentity::CMHillIdentity()
{
    // Without loaded keys the modulus keeps its default, which Compute takes as having no key.
    if (gProgramKeys != nullptr)
    {
        const CMRsaPublicKey& key = gProgramKeys->GetRsaKey(program_key::kHillSignature);
        m_exponent = CMBigInteger(key.exponent, 16);
        m_modulus = CMBigInteger(key.modulus, 16);
    }
}

CMHillIdentity::CMHillIdentity(const std::u16string& exponent, const std::u16string& modulus)
    : m_exponent(exponent, 16), m_modulus(modulus, 16)
{
}

CMHillIdentity::~CMHillIdentity() = default;

const uint8_t* CMHillIdentity::FindBytes(const uint8_t* data, const char* pattern, uint32_t length)
{
    const size_t size = std::strlen(pattern);
    // Needed before the loop: a pattern longer than the data can have no match.
    if (size > length)
        return nullptr;
    for (size_t at = 0; at + size <= length; ++at)
    {
        if (std::memcmp(data + at, pattern, size) == 0)
            return data + at;
    }
    return nullptr;
}

uint32_t CMHillIdentity::Compute(uint8_t* bytes, uint32_t length, uint32_t capacity)
{
    // Stands in for a null buffer, so that the hash below gets a valid pointer with length 0.
    uint8_t none = 0;
    if (bytes == nullptr)
    {
        bytes = &none;
        length = 0;
        capacity = 0;
    }
    // Reset first, so that a throw or an early return leaves version 0 and an empty id, not the
    // result of an earlier file.
    m_version = 0;
    m_id.clear();
    const uint8_t* element = FindBytes(bytes, "<hill-identity ", length);
    if (element == nullptr)
    {
        m_id = ComputeMd5Text(bytes, length);
        m_version = 1;
        return length;
    }
    const uint32_t elementStart = static_cast<uint32_t>(element - bytes);
    const uint8_t* close = FindBytes(element, ">", length - elementStart);
    if (close == nullptr)
        return length;
    const uint32_t elementLength = static_cast<uint32_t>(close - element) + 1;

    // Decoding and parsing come before the buffer is changed, so if they throw the bytes are still
    // as read.
    const std::u16string text = DecodeUtf8(element, elementLength);
    const std::unique_ptr<CMXmlElement> root = ParseXmlText(text.c_str(), 1);
    if (!root)
        throw CMExceptionInvalidData();
    const uint32_t version = ReadDwordAttribute(*root, u"version");
    const std::u16string original = root->GetAttribute(u"original");
    const std::u16string signature = root->GetAttribute(u"signature");

    const CMBigInteger signatureValue(signature, 16);
    // Without a key nothing verifies (and nothing is reduced modulo 0).
    const bool haveKey = m_modulus.GetBitLength() > 0;
    const std::u16string block =
        haveKey ? BigIntegerPowMod(signatureValue, m_exponent, m_modulus).ToHexText() : std::u16string();

    // Cut the signature value out: the signed message has signature="".
    const uint8_t* attribute = FindBytes(element, " signature=\"", elementLength);
    // 12 is the length of the pattern, from its leading space to the opening quote, so valueStart
    // is the first byte of the value.
    const uint32_t valueStart = attribute ? static_cast<uint32_t>(attribute - bytes) + 12 : 0;
    const uint8_t* valueEnd = attribute ? FindBytes(bytes + valueStart, "\"", length - valueStart) : nullptr;
    if (valueEnd == nullptr)
    {
        // Written another way, the signature cannot be checked: the file is
        // an unsigned hill.
        m_id = ComputeMd5Text(bytes, length);
        m_version = 1;
        return length;
    }
    const uint32_t valueStop = static_cast<uint32_t>(valueEnd - bytes);
    // Moves the closing quote and all after it down to valueStart; the ranges overlap, hence
    // memmove. A file of 1000 bytes with a value of 256 digits shrinks to 744.
    std::memmove(bytes + valueStart, bytes + valueStop, length - valueStop);
    const uint32_t newLength = length - (valueStop - valueStart);
    if (newLength < capacity)
        bytes[newLength] = 0;

    const std::u16string digest = ComputeMd5Text(bytes, newLength);
    // The block 00 01 FF ... FF 00 DigestInfo digest as ToHexText writes it.
    const int64_t fillDigits = 2 * ((static_cast<int64_t>(m_modulus.GetBitLength()) + 7) / 8) - 74;
    bool verified = false;
    if (haveKey && fillDigits >= 0)
    {
        // The block starts with "1" because its leading zeros are not written.
        const std::u16string expected =
            u"1" + std::u16string(static_cast<size_t>(fillDigits), u'F') + u"00" + kMd5DigestInfo + digest;
        // Version 0 is refused even with a matching block, since it marks a result not yet
        // computed.
        verified = block == expected && version > 0;
    }
    if (verified)
    {
        m_id = original;
        m_version = version;
    }
    else
    {
        // The digest is that of the shortened text, so the value of a failed signature has no
        // effect on the identity.
        m_id = digest;
        m_version = 1;
    }
    return newLength;
}

void CMHillIdentity::Compute(CMByteBuffer& bytes)
{
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    // The size is also the capacity, so the closing zero is written only when a value was cut, and
    // the resize then leaves it outside the buffer.
    const uint32_t length = Compute(bytes.data(), size, size);
    bytes.resize(length);
}
