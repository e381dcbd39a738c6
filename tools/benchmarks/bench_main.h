#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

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

// The main of a benchmark run as `<name> <program folder> <work folder>
// [runs]`: both folders made absolute, `runs` where the count is missing.
inline int RunOnFolders(int argc, char** argv, const char* name, int runs,
                        void (*measure)(const std::filesystem::path&, const std::filesystem::path&, int))
{
    if (argc < 3)
        return Usage((std::string(name) + " <program folder> <work folder> [runs]").c_str());
    runs = RunsArgument(argc, argv, 3, runs);
    return Guarded((std::string(name) + ": ").c_str(),
                   [&]
                   {
                       measure(std::filesystem::absolute(argv[1]), std::filesystem::absolute(argv[2]), runs);
                       return 0;
                   });
}

// The main of a benchmark run as `<name> <build folder> <source folder>
// [frames]`: the folders told to the test support, `frames` where the count
// is missing.
inline int RunOnBuildAndSourceFolders(int argc, char** argv, const char* name, uint32_t frames,
                                      int (*run)(uint32_t))
{
    if (argc < 3)
        return Usage((std::string(name) + " <build folder> <source folder> [frames]").c_str());
    SetBuildAndSourceFolders(argv);
    return Guarded((std::string(name) + ": ").c_str(),
                   [&] { return run(CountArgument(argc, argv, 3, frames)); });
}

// The main of a drawing benchmark run as `<name> <program folder> [frames]`:
// the folder made absolute, `frames` where the count is missing.
inline int RunOnProgramFolder(int argc, char** argv, const char* name, uint32_t frames,
                              int (*run)(const std::filesystem::path&, uint32_t))
{
    if (argc < 2)
        return Usage((std::string(name) + " <program folder> [frames]").c_str());
    frames = CountArgument(argc, argv, 2, frames);
    return Guarded("error: ", [&] { return run(std::filesystem::absolute(argv[1]), frames); });
}

} // namespace bench
