#include "platform/mapped_bits.h"

#include <gtest/gtest.h>

namespace
{

TEST(MappedBits, SetsTheTargetOfEveryMappingTheSourceMeets)
{
    // 0x3 is a group (say left and right Alt): either of its flags counts.
    const std::initializer_list<platform::BitMapping> mappings = {{0x3, 0x100}, {0x4, 0x200}, {0x8, 0x100}};
    struct Case
    {
        uint32_t source;
        uint32_t bits;
    };
    const Case cases[] = {
        {0x0, 0x0},   {0x1, 0x100}, {0x2, 0x100}, {0x4, 0x200},
        {0x7, 0x300}, {0x8, 0x100}, {0xF0, 0x0},  {0xFFFFFFFF, 0x300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::MappedBits(c.source, mappings), c.bits) << std::hex << c.source;
}

} // namespace
