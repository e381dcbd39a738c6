/*
 * Checks ComputeCrc32 against known checksums of short texts and of all 256 byte values, and that
 * null with length 0 gives 0.
 */
#include "core/crc32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(Crc32, StandardValues)
{
    struct Case
    {
        std::string bytes;
        uint32_t crc;
    };
    // The one-byte case is built with a count because a plain literal would end at its zero byte.
    const Case cases[] = {
        {"", 0x00000000u},
        {"123456789", 0xCBF43926u},
        {std::string(1, '\0'), 0xD202EF8Du},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeCrc32(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.crc) << c.bytes;

    std::vector<uint8_t> all(256);
    for (int k = 0; k < 256; ++k)
        all[k] = static_cast<uint8_t>(k);
    EXPECT_EQ(ComputeCrc32(all.data(), 256), 0x29058C73u);
    EXPECT_EQ(ComputeCrc32(nullptr, 0), 0u);
}

} // namespace
