#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Readings of the machine and the running process, for seeds and entropy.

// Seconds since 1970-01-01 UTC (time()), kept to 32 bits.
uint32_t GetSecondsSince1970();
// Milliseconds since the machine started, wrapping at 2^32 like a 32-bit
// millisecond timer.
uint32_t GetMillisecondsSinceBoot();

// A snapshot of changing machine state. Nothing here is secret on its own;
// mixed together and hashed it makes values that are hard to predict.
struct CMMachineState
{
    std::string userName;              // login name of the effective user, empty when unknown
    std::string hostName;              // the host name, empty when unknown
    uint32_t memoryLoad = 0;           // percentage of physical memory in use
    uint32_t totalMemoryKiB = 0;       // physical memory, KiB (low 32 bits)
    uint32_t freeMemoryKiB = 0;        // free physical memory, KiB (low 32 bits)
    uint32_t processorClock = 0;       // clock(): processor time of the process, low 32 bits
    uint64_t monotonicNanoseconds = 0; // a high-resolution monotonic counter
    uint32_t secondsSince1970 = 0;
    uint32_t millisecondsSinceBoot = 0;
    uint32_t processId = 0;
    uint32_t threadId = 0;
};

CMMachineState ReadMachineState();

// Fills the buffer with bytes from the kernel's random source. Returns false
// (with whatever could be read left in place) when the source fails.
bool ReadSystemRandomBytes(void* buffer, std::size_t length);
