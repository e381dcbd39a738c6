#pragma once

// What every fuzz target has in common.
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

} // namespace fuzztest
