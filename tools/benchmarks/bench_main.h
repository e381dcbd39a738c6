#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "core/exception.h"
#include "core/text_conversion.h"

// The command line of the benchmark programs.
namespace bench
{

// Tells the usage line and gives the exit code of a wrong command line.
inline int Usage(const char* line)
{
    std::fprintf(stderr, "usage: %s\n", line);
    return 2;
}

// The optional count at argv[index], or `fallback` where the line ends before.
inline uint32_t CountArgument(int argc, char** argv, int index, uint32_t fallback)
{
    return argc > index ? static_cast<uint32_t>(std::strtoul(argv[index], nullptr, 10)) : fallback;
}

// The optional number of runs at argv[index] (at least 1), or `fallback`.
inline int RunsArgument(int argc, char** argv, int index, int fallback)
{
    return argc > index ? std::max(1, std::atoi(argv[index])) : fallback;
}

// The build and source folders of `<build folder> <source folder> ...`, for
// the test support that finds the generated and checked-in files by them.
inline void SetBuildAndSourceFolders(char** argv)
{
    setenv("HVR4_BUILD_DIR", argv[1], 1);
    setenv("HVR4_SOURCE_DIR", argv[2], 1);
}

// The body's exit code; a game error is told on the error stream after
// `prefix` and ends with 1.
inline int Guarded(const char* prefix, const std::function<int()>& body)
{
    try
    {
        return body();
    }
    catch (const CMException& error)
    {
        std::fprintf(stderr, "%s%s\n", prefix, WideToUtf8(error.GetMessage()).c_str());
    }
    return 1;
}

} // namespace bench
