#include "platform/memory_hint.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace
{

struct StoreCase
{
    size_t before;
    size_t count;
};

// Whatever the advice does, the store holds exactly `count` zero words, as
// the assignment it replaces left it.
TEST(MemoryHintTest, AStoreHoldsItsCountOfZeroWordsWhateverItsSizeBefore)
{
    const StoreCase cases[] = {
        {0, 0},
        {0, 16},
        {16, 4},
        // Large enough for a large page: fresh, grown and reused stores.
        {0, (4u << 20) / 4 + 3},
        {100, (3u << 20) / 4},
        {(4u << 20) / 4, (2u << 20) / 4},
        {(4u << 20) / 4, 7},
    };
    for (const StoreCase& c : cases)
    {
        std::vector<uint32_t> pixels(c.before, 0xDEADBEEFu);
        platform::AssignZeroedPreferringLargePages(pixels, c.count);
        ASSERT_EQ(pixels.size(), c.count) << c.before << " -> " << c.count;
        size_t nonZero = 0;
        for (uint32_t word : pixels)
            nonZero += word != 0u ? 1 : 0;
        EXPECT_EQ(nonZero, 0u) << c.before << " -> " << c.count;
    }
}

} // namespace
