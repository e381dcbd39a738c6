#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

#include "core/exception.h"
#include "core/file_reader.h"
#include "tests/support/memory_reader.h"

namespace langtest
{

using hvr4test::MemoryReader;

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
