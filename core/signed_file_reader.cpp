#include "core/signed_file_reader.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/keystream.h"
#include "core/md5.h"
#include "core/shown_path.h"

namespace
{

constexpr uint32_t kBlockSize = 256;
// Small enough to stay in the processor's cache between its two passes.
constexpr size_t kPieceSize = 32 * 1024;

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

// Decodes a signed image piece by piece as its bytes arrive: the signature
// block first, as a piece of its own, then the body, unscrambled and hashed a
// piece at a time while each piece is still in the processor's cache
// (archives run to tens of MB).
class CMSignedBodyDecoder
{
public:
    CMSignedBodyDecoder(const CMBigInteger& exponent, const CMBigInteger& modulus, const std::u16string& name)
        : m_exponent(exponent), m_modulus(modulus), m_name(name)
    {
    }

    // The bytes at [offset, offset + count) of the image have arrived.
    void Take(uint8_t* piece, size_t offset, size_t count)
    {
        if (offset == 0)
        {
            // A shorter block is a file too short to be signed (Finish).
            if (count == kBlockSize)
                Open(piece);
            return;
        }
        if (!m_keystream)
            return;
        m_keystream->Apply(piece, count);
        m_md5.Update(piece, count);
    }

    // The whole image has arrived: throws unless its body is the signed one.
    void Finish()
    {
        if (!m_keystream || Key128FromNumber(m_md5.Finish()) != m_bodyDigest)
            throw CMExceptionInvalidFile(PathForMessage(m_name));
    }

private:
    void Open(const uint8_t* block)
    {
        const CMBigInteger signature(block, kBlockSize);
        // Reducing the block first gives the same M with less work.
        const CMBigInteger message = CMBigInteger::PowMod(signature % m_modulus, m_exponent, m_modulus);
        m_bodyDigest = Key128FromNumber(message);
        const CMKey128 nameDigest = Key128FromNumberHigh(message);
        // The name is checked before the body is unscrambled: a wrong name
        // fails either way, and this spares the work on a large file.
        if (Md5Key128OfText(m_name) != nameDigest)
            throw CMExceptionInvalidFile(PathForMessage(m_name));
        m_keystream.emplace(Key128Xor(nameDigest, m_bodyDigest));
    }

    const CMBigInteger& m_exponent;
    const CMBigInteger& m_modulus;
    const std::u16string& m_name;
    CMKey128 m_bodyDigest{};
    std::optional<CMKeystream> m_keystream;
    CMMd5 m_md5;
};

uint32_t CMSignedFileReader::Read(const std::u16string& name, CMByteBuffer& out)
{
    CMSignedBodyDecoder decoder(m_exponent, m_modulus, name);
    CMByteBuffer signature;
    CMByteBuffer body;
    FileLoad(name, kBlockSize, signature, body,
             [&](uint8_t* piece, size_t offset, size_t count) { decoder.Take(piece, offset, count); });
    decoder.Finish();
    out.swap(body);
    return static_cast<uint32_t>(out.size());
}

uint32_t CMSignedFileReader::Decode(const std::u16string& name, const uint8_t* bytes, uint32_t size,
                                    CMByteBuffer& out) const
{
    if (size < kBlockSize)
        throw CMExceptionInvalidFile(PathForMessage(name));
    CMSignedBodyDecoder decoder(m_exponent, m_modulus, name);
    CMByteBuffer signature(bytes, bytes + kBlockSize);
    decoder.Take(signature.data(), 0, kBlockSize);
    CMByteBuffer body(bytes + kBlockSize, bytes + size);
    for (size_t offset = 0; offset < body.size(); offset += kPieceSize)
        decoder.Take(body.data() + offset, kBlockSize + offset, std::min(kPieceSize, body.size() - offset));
    decoder.Finish();
    out.swap(body);
    return size - kBlockSize;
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
