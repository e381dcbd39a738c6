#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/exception.h"
#include "core/file_reader.h"

namespace hvr4test
{

// Serves byte images from memory under any names and counts the reads; an
// unknown name is a missing file, as with the real readers.
class MemoryReader : public CMFileReader
{
public:
    std::map<std::u16string, CMByteBuffer> files;
    int reads = 0;

    void Add(const std::u16string& name, const std::string& bytes)
    {
        files[name] = CMByteBuffer(bytes.begin(), bytes.end());
    }

    uint32_t Read(const std::u16string& name, CMByteBuffer& out) override
    {
        ++reads;
        const auto found = files.find(name);
        if (found == files.end())
            throw CMExceptionFileNotFound(name);
        out = found->second;
        return static_cast<uint32_t>(out.size());
    }

    bool Exists(const std::u16string& name) override { return files.count(name) != 0; }
};

} // namespace hvr4test
