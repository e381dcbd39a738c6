/*
 * Computes the checksum a byte at a time, using a table built at compile time that holds the
 * effect of eight single-bit steps for each byte value.
 */
#include "core/crc32.h"

#include <array>

namespace
{

constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n)
    {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

} // namespace

uint32_t ComputeCrc32(const void* bytes, uint32_t length)
{
    // With length 0 the pointer is not read, and complementing the initial value gives 0.
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    uint32_t crc = 0xFFFFFFFFu;
    for (uint32_t k = 0; k < length; ++k)
        crc = kTable[(crc ^ data[k]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
