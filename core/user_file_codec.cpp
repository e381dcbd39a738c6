/*
 * Turns a plain body into a protected file image and back, with a key made from the key text and
 * the file's path. The writer picks one binding form, combines it with its key and passes the
 * result to protected_file::Encode; the reader tries both forms through TryDecode, whose digest
 * check tells whether a form fits. Reader and writer therefore need the same key text, binding
 * prefix and relative path.
 */
#include "core/user_file_codec.h"

#include <algorithm>
#include <limits>

#include "core/exception.h"
#include "core/file_system.h"
#include "core/shown_path.h"
#include "core/text_conversion.h"
#include "core/user_folders.h"

namespace protected_file
{

void Encode(const CMKey128& key, const uint8_t* bytes, uint32_t size, CMByteBuffer& out)
{
    // Keeps size + 256 within 32 bits, since Write returns the image size as uint32_t; the largest
    // body is 4294967039 bytes.
    if (size > std::numeric_limits<uint32_t>::max() - kHeaderSize)
        throw CMExceptionInvalidData();
    const CMKey128 digest = Md5Key128(bytes, size);
    CMByteBuffer image(kHeaderSize + static_cast<size_t>(size), 0);
    std::copy(digest.begin(), digest.end(), image.begin());
    std::copy(bytes, bytes + size, image.begin() + kHeaderSize);
    ApplyKeystream(Key128Xor(digest, key), image.data() + kHeaderSize, size);
    // Swapping last leaves out as it was if anything above throws, and lets bytes point into out's
    // old content.
    out.swap(image);
}

bool TryDecode(const CMKey128& key, const uint8_t* bytes, uint32_t size, CMByteBuffer& out)
{
    if (size < kHeaderSize)
        return false;
    // The header must equal the digest as a 256-byte number, so its bytes
    // from 16 on are zero.
    if (std::any_of(bytes + 16, bytes + kHeaderSize, [](uint8_t b) { return b != 0; }))
        return false;
    CMKey128 header;
    std::copy(bytes, bytes + 16, header.begin());
    CMByteBuffer body(bytes + kHeaderSize, bytes + size);
    // The header holds the digest of the plain body, so XOR with key gives the stream key that
    // Encode used, and applying the same keystream again undoes the scrambling.
    ApplyKeystream(Key128Xor(header, key), body.data(), body.size());
    if (Md5Key128(body.data(), static_cast<uint32_t>(body.size())) != header)
        return false;
    out.swap(body);
    return true;
}

} // namespace protected_file

std::u16string GetUserFolderPrefix()
{
    return GetDocumentsPath(kUserFolder, true);
}

std::u16string GetUserFileRelativePath(const std::u16string& path)
{
    // Only the prefix's length counts; the leading characters are not compared. A path exactly as
    // long as the prefix gives an empty text.
    const size_t prefixLength = GetUserFolderPrefix().size();
    if (path.size() < prefixLength)
        return path;
    return path.substr(prefixLength);
}

CMKey128 ComputeNarrowBinding(const std::string& bindingPrefix, const std::u16string& relativePath)
{
    const std::string text = bindingPrefix + WideToAnsi(relativePath);
    return Md5Key128(text.data(), static_cast<uint32_t>(text.size()));
}

CMKey128 ComputeWideBinding(const std::u16string& relativePath)
{
    return Md5Key128OfText(relativePath);
}

bool UsesNarrowBinding(const std::u16string& relativePath)
{
    const std::string utf8 = WideToUtf8(relativePath);
    // The cast matters where char is signed: byte 0xC3 would be -61 and pass as below 0x80.
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

CMUserFileReader::CMUserFileReader(const std::u16string& keyText, std::string bindingPrefix)
    : m_key(Md5Key128OfText(keyText)), m_bindingPrefix(std::move(bindingPrefix))
{
}

uint32_t CMUserFileReader::Read(const std::u16string& path, CMByteBuffer& out)
{
    CMByteBuffer file;
    FileLoad(path, file);
    if (!Decode(GetUserFileRelativePath(path), file.data(), static_cast<uint32_t>(file.size()), out))
        throw CMExceptionInvalidFile(PathForMessage(path));
    return static_cast<uint32_t>(out.size());
}

bool CMUserFileReader::Decode(const std::u16string& relativePath, const uint8_t* bytes, uint32_t size,
                              CMByteBuffer& out) const
{
    if (protected_file::TryDecode(Key128Xor(ComputeNarrowBinding(m_bindingPrefix, relativePath), m_key),
                                  bytes, size, out))
        return true;
    return protected_file::TryDecode(Key128Xor(ComputeWideBinding(relativePath), m_key), bytes, size, out);
}

CMUserFileWriter::CMUserFileWriter(const std::u16string& keyText, std::string bindingPrefix)
    : m_key(Md5Key128OfText(keyText)), m_bindingPrefix(std::move(bindingPrefix))
{
}

uint32_t CMUserFileWriter::Write(const std::u16string& path, const uint8_t* bytes, uint32_t size,
                                 CMByteBuffer* copy)
{
    if (path.empty())
        throw CMExceptionFileSave(path);
    CMByteBuffer image;
    // Encoding comes before saving, so a failure here leaves the file on disk alone.
    Encode(GetUserFileRelativePath(path), bytes, size, image);
    FileSave(path, image.data(), static_cast<uint32_t>(image.size()), m_ownerOnly);
    // Taken before the swap, after which image holds the caller's old buffer.
    const uint32_t written = static_cast<uint32_t>(image.size());
    if (copy != nullptr)
        copy->swap(image);
    return written;
}

void CMUserFileWriter::Encode(const std::u16string& relativePath, const uint8_t* bytes, uint32_t size,
                              CMByteBuffer& out) const
{
    const CMKey128 binding = UsesNarrowBinding(relativePath)
                                 ? ComputeNarrowBinding(m_bindingPrefix, relativePath)
                                 : ComputeWideBinding(relativePath);
    protected_file::Encode(Key128Xor(binding, m_key), bytes, size, out);
}
