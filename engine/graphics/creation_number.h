#pragma once

#include <cstdint>

// A number that grows with every call, process-wide and thread-safe. Things
// that must be ordered "by when they were made" (resources, sprite quads,
// scenes) take one at construction, so orders never depend on addresses and
// are the same in every run.
uint64_t NextCreationNumber();
