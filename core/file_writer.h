#pragma once

#include <cstdint>
#include <string>

#include "core/file_reader.h"

// Turns a byte image into a file, or into an encoded copy in memory.
class CMFileWriter
{
public:
    virtual ~CMFileWriter() = default;

    // `bytes` is a text image whose last byte is a terminating NUL, counted
    // in `size`. An empty `path` writes no file and only produces the copy
    // (where the writer allows it). With a non-null `copy`, it receives the
    // bytes that were, or would have been, written. Returns their count.
    virtual uint32_t Write(const std::u16string& path, const uint8_t* bytes, uint32_t size,
                           CMByteBuffer* copy) = 0;
};

// Writes the image without its terminating NUL to disk.
class CMPlainFileWriter : public CMFileWriter
{
public:
    uint32_t Write(const std::u16string& path, const uint8_t* bytes, uint32_t size, CMByteBuffer* copy) override;
};
