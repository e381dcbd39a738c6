#include "core/file_writer.h"

#include "core/exception.h"
#include "core/file_system.h"

uint32_t CMPlainFileWriter::Write(const std::u16string& path, const uint8_t* bytes, uint32_t size,
                                  CMByteBuffer* copy)
{
    // The terminating NUL is not part of the file. An image without even the
    // NUL counts as empty rather than as a negative length.
    const uint32_t count = size > 0 ? size - 1 : 0;
    if (bytes == nullptr && count > 0)
        throw CMExceptionNullPointer();
    if (!path.empty())
        FileSave(path, bytes, count);
    if (copy != nullptr)
        copy->assign(bytes, bytes + count);
    return count;
}
