#pragma once

// What every fuzz target has in common.
//
// The targets are linked as one program, tests/hvr4_fuzz, as each linked on
// its own would link the whole sanitized game again. The build makes a link
// tests/fuzz_<name> to it for every target, and the program runs the target
// whose name it was started under (see fuzz_target.cpp). A target file gives
// its input function as
//     HVR4_FUZZ_TARGET(name) { ... return 0; }
// with data and size as libFuzzer's LLVMFuzzerTestOneInput has them, and a
// one-time set-up, if it needs one, as
//     HVR4_FUZZ_INITIALIZE(name) { ... }
// which runs before the first input of that target only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzztest
{

// A check of a target's own failed: an abort, which libFuzzer reports as a
// crash with the input that made it.
inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

using TestOneInputFunction = int (*)(const uint8_t* data, size_t size);
using InitializeFunction = void (*)();

// Adds a target's functions to the program's table while the program starts.
struct Registration
{
    Registration(const char* name, TestOneInputFunction testOneInput);
    Registration(const char* name, InitializeFunction initialize);
};

} // namespace fuzztest

#define HVR4_FUZZ_TARGET(name)                                                                               \
    static int FuzzTestOneInput_##name(const uint8_t* data, size_t size);                                    \
    static const fuzztest::Registration g_fuzzTarget_##name(#name, &FuzzTestOneInput_##name);                \
    static int FuzzTestOneInput_##name(const uint8_t* data, size_t size)

#define HVR4_FUZZ_INITIALIZE(name)                                                                           \
    static void FuzzInitialize_##name();                                                                     \
    static const fuzztest::Registration g_fuzzInitialize_##name(#name, &FuzzInitialize_##name);              \
    static void FuzzInitialize_##name()
