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
//
// Every input starts from the same state, so that a finding reproduces from
// its file alone: before each input the program puts back the process-wide
// state the game keeps (ResetProcessState), and a target that keeps a window
// manager from input to input starts each input with StartInput. What a
// target keeps besides is what no input can change (loaded hills, models,
// the device's textures and fonts); anything an input can change (screens,
// rooms, the files of its user folder) it makes anew or puts back itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

class CMWindowManager;

namespace fuzztest
{

// A check of a target's own failed: an abort, which libFuzzer reports as a
// crash with the input that made it.
inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The process-wide state the game keeps between screens, as a fresh process
// has it: the clock seed's readings pinned (so that seeds drawn from the
// clock are the same in every input), the chat on, the jump screen's display
// modes, distances to the hundredth. Run before every input of every target.
void ResetProcessState();

// A window manager kept from input to input, as a new one stands: no input
// targets or dragged element, the mouse at 0, 0 without modifiers, an empty
// clipboard and the clock started again from game time 0. Its device keeps
// what it has loaded.
void StartInput(CMWindowManager& windowManager);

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
