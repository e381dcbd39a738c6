#include "core/file_reader.h"

#include "core/file_system.h"

namespace
{

// Room for the headers of the protected and signed files, which come on top
// of the text they carry.
constexpr uint64_t kHeaderRoom = 64 * 1024;

} // namespace

bool CMFileReader::ReadWithin(const std::u16string& name, CMByteBuffer& out, uint32_t maxSize)
{
    CMByteBuffer bytes;
    Read(name, bytes);
    if (bytes.size() > maxSize)
        return false;
    out.swap(bytes);
    return true;
}

uint32_t CMPlainFileReader::Read(const std::u16string& name, CMByteBuffer& out)
{
    return FileLoad(name, out);
}

bool CMPlainFileReader::Exists(const std::u16string& name)
{
    return FileExists(name);
}

bool CMPlainFileReader::ReadWithin(const std::u16string& name, CMByteBuffer& out, uint32_t maxSize)
{
    uint64_t size = 0;
    if (GetFileSize(name, size) && size > maxSize + kHeaderRoom)
        return false;
    return CMFileReader::ReadWithin(name, out, maxSize);
}
