#include "core/signed_file_reader.h"

#include <algorithm>
#include <limits>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/keystream.h"

namespace
{

constexpr uint32_t kBlockSize = 256;

} // namespace

bool IsHexText(const std::u16string& text)
{
    if (text.empty())
        return false;
    for (char16_t c : text)
    {
        const bool digit = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit)
            return false;
    }
    return true;
}

CMSignedFileReader::CMSignedFileReader(const std::u16string& exponentText, const std::u16string& modulusText)
{
    // The text lengths are checked first so that no text can overflow the
    // big integer's capacity.
    if (!IsHexText(exponentText) || !IsHexText(modulusText) || exponentText.size() > 512 ||
        modulusText.size() > 1024)
        throw CMExceptionInvalidData();
    m_exponent = CMBigInteger(exponentText, 16);
    m_modulus = CMBigInteger(modulusText, 16);
    const uint32_t modulusBits = m_modulus.GetBitLength();
    if (m_exponent.GetBitLength() == 0 || modulusBits < 257 || modulusBits > 2048)
        throw CMExceptionInvalidData();
}

uint32_t CMSignedFileReader::Read(const std::u16string& name, CMByteBuffer& out)
{
    // The loaded image is decoded where it lies: archives run to tens of MB.
    CMByteBuffer image;
    FileLoad(name, image);
    DecodeInPlace(name, image);
    out.swap(image);
    return static_cast<uint32_t>(out.size());
}

uint32_t CMSignedFileReader::Decode(const std::u16string& name, const uint8_t* bytes, uint32_t size,
                                    CMByteBuffer& out) const
{
    if (size < kBlockSize)
        throw CMExceptionInvalidFile(name);
    CMByteBuffer image(bytes, bytes + size);
    DecodeInPlace(name, image);
    out.swap(image);
    return size - kBlockSize;
}

void CMSignedFileReader::DecodeInPlace(const std::u16string& name, CMByteBuffer& image) const
{
    if (image.size() < kBlockSize)
        throw CMExceptionInvalidFile(name);
    const CMBigInteger signature(image.data(), kBlockSize);
    // Reducing the block first gives the same M with less work.
    const CMBigInteger message = CMBigInteger::PowMod(signature % m_modulus, m_exponent, m_modulus);
    const CMKey128 bodyDigest = Key128FromNumber(message);
    const CMKey128 nameDigest = Key128FromNumberHigh(message);
    // The name is checked before the body is unscrambled: a wrong name fails
    // either way, and this spares the work on a large file.
    if (Md5Key128OfText(name) != nameDigest)
        throw CMExceptionInvalidFile(name);

    uint8_t* body = image.data() + kBlockSize;
    const uint32_t size = static_cast<uint32_t>(image.size() - kBlockSize);
    ApplyKeystream(Key128Xor(nameDigest, bodyDigest), body, size);
    if (Md5Key128(body, size) != bodyDigest)
        throw CMExceptionInvalidFile(name);
    image.erase(image.begin(), image.begin() + kBlockSize);
}

CMBigInteger ComposeSignedFileMessage(const std::u16string& name, const uint8_t* body, uint32_t size)
{
    const CMKey128 low = Md5Key128(body, size);
    const CMKey128 high = Md5Key128OfText(name);
    uint8_t bytes[32];
    std::copy(low.begin(), low.end(), bytes);
    std::copy(high.begin(), high.end(), bytes + 16);
    return CMBigInteger(bytes, 32);
}

void EncodeSignedFile(const std::u16string& name, const uint8_t* body, uint32_t size,
                      const CMSignFunction& sign, CMByteBuffer& out)
{
    if (size > std::numeric_limits<uint32_t>::max() - kBlockSize)
        throw CMExceptionInvalidData();
    const CMBigInteger message = ComposeSignedFileMessage(name, body, size);
    CMByteBuffer signature;
    sign(message).ToBytes(signature);
    if (signature.size() > kBlockSize)
        throw CMExceptionInvalidData();

    CMByteBuffer image(kBlockSize + static_cast<size_t>(size), 0);
    std::copy(signature.begin(), signature.end(), image.begin());
    std::copy(body, body + size, image.begin() + kBlockSize);
    ApplyKeystream(Key128Xor(Key128FromNumber(message), Key128FromNumberHigh(message)),
                   image.data() + kBlockSize, size);
    out.swap(image);
}
