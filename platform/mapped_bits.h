#pragma once

#include <cstdint>
#include <initializer_list>

namespace platform
{

// A flag (or group of flags) of one set and the flag it stands for in another.
struct BitMapping
{
    uint32_t from;
    uint32_t to;
};

// Turns one interface's flag set into another's: the `to` flags of every
// mapping any of whose `from` flags is set in `source`.
inline uint32_t MappedBits(uint32_t source, std::initializer_list<BitMapping> mappings)
{
    uint32_t bits = 0;
    for (const BitMapping& mapping : mappings)
    {
        if (source & mapping.from)
            bits |= mapping.to;
    }
    return bits;
}

} // namespace platform
