/*
 * Takes ranges from a CMBufferRing and checks the lock flag, range start and write position after
 * each one.
 */
#include "engine/graphics/buffer_ring.h"

#include <gtest/gtest.h>

#include "core/exception.h"
#include "platform/graphics_types.h"

namespace
{

using platform::lock_flags::kDiscard;
using platform::lock_flags::kNoOverwrite;

TEST(BufferRing, AppendsWhileItFitsAndStartsOverWhenNot)
{
    struct Step
    {
        uint32_t count;
        uint32_t flags;
        uint32_t rangeStart;
        uint32_t writePosition;
    };
    // One ring of 10 elements, taken in turn.
    const Step steps[] = {
        {4, kNoOverwrite, 0, 4}, {6, kNoOverwrite, 4, 10}, // fills it exactly
        {1, kDiscard, 0, 1},     {0, kNoOverwrite, 1, 1},  {10, kDiscard, 0, 10}, {10, kDiscard, 0, 10},
    };
    CMBufferRing ring(10);
    EXPECT_EQ(ring.GetCapacity(), 10u);
    for (const Step& step : steps)
    {
        // Each step depends on the one before: after 4 and 6 the position is 10, so 1 more starts
        // over at 0 with kDiscard, while 0 elements always fit.
        EXPECT_EQ(ring.Take(step.count), step.flags) << step.count;
        EXPECT_EQ(ring.GetRangeStart(), step.rangeStart) << step.count;
        EXPECT_EQ(ring.GetWritePosition(), step.writePosition) << step.count;
    }
}

TEST(BufferRing, MoreThanTheCapacityThrowsAndChangesNothing)
{
    CMBufferRing ring(10);
    ring.Take(3);
    // Leaves a state that the refused request could visibly disturb.
    EXPECT_THROW(ring.Take(11), CMExceptionGraphicsDevice);
    EXPECT_EQ(ring.GetRangeStart(), 0u);
    EXPECT_EQ(ring.GetWritePosition(), 3u);
}

} // namespace
