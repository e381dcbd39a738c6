#include "engine/graphics/hue_colour.h"

#include <gtest/gtest.h>

#include <limits>

TEST(HueToColour, Table)
{
    struct Case
    {
        float hue, saturation, lightness;
        uint32_t expected;
    };
    const Case cases[] = {
        // The pure hues at lightness 0.5, around the circle.
        {0.0f, 1.0f, 0.5f, 0xFF0000u},
        {1.0f / 12.0f, 1.0f, 0.5f, 0xFF7F00u},
        {0.25f, 1.0f, 0.5f, 0x7FFF00u},
        {1.0f / 3.0f, 1.0f, 0.5f, 0x00FF00u},
        {2.0f / 3.0f, 1.0f, 0.5f, 0x0000FFu},
        {1.0f, 1.0f, 0.5f, 0xFF0000u},
        // Darker and lighter.
        {0.0f, 1.0f, 0.25f, 0x7F0000u},
        {0.4f, 1.0f, 0.9f, 0xCBFFE0u},
        {0.55f, 1.0f, 0.6f, 0x33C1FFu},
        // Towards grey.
        {0.75f, 0.5f, 0.75f, 0xBF9FDFu},
        {0.9f, 0.8f, 0.3f, 0x890F58u},
        {0.5f, 0.25f, 0.5f, 0x5F9F9Fu},
        // No saturation: the grey of the lightness, whatever the hue.
        {0.3f, 0.0f, 1.0f, 0xFFFFFFu},
        {0.7f, 0.0f, 0.0f, 0x000000u},
        {0.1f, 0.0f, 0.5f, 0x7F7F7Fu},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HueToColour(c.hue, c.saturation, c.lightness), c.expected)
            << c.hue << ", " << c.saturation << ", " << c.lightness;
    }
}

TEST(HueToColour, ValuesOutsideTheirRangeStayInTheirChannels)
{
    // A hue below 0 would make green negative and one above 1 blue negative;
    // lightness or saturation beyond 1 would carry a channel past 255. Each
    // channel is held to 0 .. 255, so nothing spills into its neighbour.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(HueToColour(-0.1f, 1.0f, 0.5f), 0xFF0000u);
    EXPECT_EQ(HueToColour(1.2f, 1.0f, 0.5f), 0xFF0000u);
    EXPECT_EQ(HueToColour(0.0f, 1.0f, 1.5f), 0xFFFFFFu);
    EXPECT_EQ(HueToColour(0.0f, 2.0f, 0.5f), 0xFF0000u);
    EXPECT_EQ(HueToColour(0.0f, 1.0f, -0.5f), 0x000000u);
    EXPECT_EQ(HueToColour(nan, 1.0f, 0.5f), 0xFF0000u);
    EXPECT_EQ(HueToColour(0.0f, 1.0f, nan), 0x000000u);
    for (float hue = -2.0f; hue <= 3.0f; hue += 0.05f)
        EXPECT_EQ(HueToColour(hue, 1.0f, 0.5f) & 0xFF000000u, 0u) << hue;
}
