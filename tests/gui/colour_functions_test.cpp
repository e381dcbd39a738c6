/*
 * Checks two functions that change a packed RGB colour channel by channel, one by adding a fixed
 * amount and the other by multiplying. Both are run over tables of inputs and must keep each
 * channel within 0 to 255 and clear the top byte.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "gui/colour_functions.h"

namespace
{

// Eighty is 0x50, so in 0xAEAFB0 the channels become 0xFE, 0xFF and 0x100, the last held at 0xFF.
TEST(ColourFunctions, MakeColourBrighterAddsEightyAndSaturates)
{
    const struct
    {
        uint32_t colour;
        uint32_t expected;
    } cases[] = {
        {0x10A0F0, 0x60F0FF},
        {0x000000, 0x505050},
        {0xAEAFB0, 0xFEFFFF},
        {0xFFFFFF, 0xFFFFFF},
        {0x123456, 0x6284A6},
        // The top byte is dropped, and never spills into or out of red.
        {0xFF0000FF, 0x5050FF},
        {0xAB000000, 0x505050},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeColourBrighter(c.colour), c.expected) << std::hex << c.colour;
}

TEST(ColourFunctions, ScaleColourTruncatesAndSaturates)
{
    // Converting NaN to an integer is undefined in C++, so this factor needs its own handling.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        uint32_t colour;
        float factor;
        uint32_t expected;
    } cases[] = {
        {0x808080, 0.5f, 0x404040},
        {0x808080, 2.5f, 0xFFFFFF},
        {0x808080, 1.0f, 0x808080},
        {0x030507, 0.5f, 0x010203},
        {0x64C8FF, 0.999f, 0x63C7FE},
        {0x7F8081, 2.0f, 0xFEFFFF},
        {0xFF123456, 1.0f, 0x123456},
        {0x808080, 0.0f, 0x000000},
        // A negative or undefined factor gives black, not wrapped channels.
        {0x808080, -1.0f, 0x000000},
        {0x808080, nan, 0x000000},
        {0x808080, std::numeric_limits<float>::infinity(), 0xFFFFFF},
    };
    // Halving 0x030507 gives 1.5, 2.5 and 3.5, cut to 1, 2 and 3.
    for (const auto& c : cases)
        EXPECT_EQ(ScaleColour(c.colour, c.factor), c.expected) << std::hex << c.colour << " x " << c.factor;
}

} // namespace
