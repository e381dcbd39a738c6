#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

#include "core/exception.h"
#include "core/file_reader.h"

namespace langtest
{

// Serves byte images from memory; an unknown name is a missing file.
class MemoryReader : public CMFileReader
{
public:
    std::map<std::u16string, CMByteBuffer> files;

    void Add(const std::u16string& name, const std::string& bytes)
    {
        files[name] = CMByteBuffer(bytes.begin(), bytes.end());
    }

    uint32_t Read(const std::u16string& name, CMByteBuffer& out) override
    {
        auto it = files.find(name);
        if (it == files.end())
            throw CMExceptionFileNotFound(name);
        out = it->second;
        return static_cast<uint32_t>(out.size());
    }
    bool Exists(const std::u16string& name) override { return files.count(name) != 0; }
};

// The checked-out source tree the tests run against: HVR4_SOURCE_DIR, else
// the tree this file was compiled from.
inline std::string SourceDir()
{
    const char* dir = std::getenv("HVR4_SOURCE_DIR");
    if (dir && *dir)
        return dir;
    const std::string self = __FILE__;
    const size_t tests = self.rfind("/tests/core/");
    if (tests == std::string::npos)
        throw std::runtime_error("HVR4_SOURCE_DIR is not set");
    return self.substr(0, tests);
}

// The bytes of a file of the source tree, by its path relative to the root.
inline std::string ReadSourceFile(const std::string& relative)
{
    std::ifstream in(SourceDir() + "/" + relative, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + relative);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace langtest
