/*
 * Reads and writes protected files, leaving the format itself to the protected_file functions.
 * Reader and writer derive their key from the key text in the same way, so both must be given the
 * same text.
 */
#include "core/scrambled_file_codec.h"

#include "core/exception.h"
#include "core/file_system.h"
#include "core/user_file_codec.h"

CMScrambledFileReader::CMScrambledFileReader(const std::u16string& keyText) : m_key(Md5Key128OfText(keyText))
{
}

uint32_t CMScrambledFileReader::Read(const std::u16string& path, CMByteBuffer& out)
{
    CMByteBuffer file;
    FileLoad(path, file);
    return Decode(file.data(), static_cast<uint32_t>(file.size()), out);
}

uint32_t CMScrambledFileReader::Decode(const uint8_t* bytes, uint32_t size, CMByteBuffer& out) const
{
    // The decoder reports failure by returning false; here that becomes an exception, so a normal
    // return means the data was decoded.
    if (!protected_file::TryDecode(m_key, bytes, size, out))
        throw CMExceptionInvalidData();
    return static_cast<uint32_t>(out.size());
}

CMScrambledFileWriter::CMScrambledFileWriter(const std::u16string& keyText) : m_key(Md5Key128OfText(keyText))
{
}

uint32_t CMScrambledFileWriter::Write(const std::u16string& path, const uint8_t* bytes, uint32_t size,
                                      CMByteBuffer* copy)
{
    CMByteBuffer image;
    Encode(bytes, size, image);
    // With an empty path nothing is saved, and the caller can take the encoded image through
    // `copy`.
    if (!path.empty())
        FileSave(path, image.data(), static_cast<uint32_t>(image.size()));
    // Taken before the swap, which leaves the old contents of `copy` in `image`. This is the
    // encoded size, not the `size` passed in.
    const uint32_t written = static_cast<uint32_t>(image.size());
    if (copy != nullptr)
        copy->swap(image);
    return written;
}

void CMScrambledFileWriter::Encode(const uint8_t* bytes, uint32_t size, CMByteBuffer& out) const
{
    protected_file::Encode(m_key, bytes, size, out);
}
