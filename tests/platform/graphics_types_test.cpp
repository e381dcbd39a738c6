#include "platform/graphics_types.h"

#include <gtest/gtest.h>

namespace
{

TEST(VertexLayout, ComponentsFollowEachOtherInTheirOrder)
{
    // Position, normal, one coordinate pair.
    platform::VertexLayout layout = platform::ComputeVertexLayout(0x112);
    ASSERT_TRUE(layout.valid);
    EXPECT_EQ(layout.size, 32u);
    EXPECT_EQ(layout.position, 0);
    EXPECT_EQ(layout.normal, 12);
    EXPECT_EQ(layout.texCoord[0], 24);
    EXPECT_EQ(layout.diffuse, -1);
    // The sprites' pre-transformed vertices.
    layout = platform::ComputeVertexLayout(0x144);
    EXPECT_EQ(layout.size, 28u);
    EXPECT_EQ(layout.rhw, 12);
    EXPECT_EQ(layout.diffuse, 16);
    EXPECT_EQ(layout.texCoord[0], 20);
    // Diffuse and specular, one pair.
    layout = platform::ComputeVertexLayout(0x1C2);
    EXPECT_EQ(layout.size, 28u);
    EXPECT_EQ(layout.diffuse, 12);
    EXPECT_EQ(layout.specular, 16);
    // Two pairs.
    layout = platform::ComputeVertexLayout(0x2C4);
    EXPECT_EQ(layout.size, 40u);
    EXPECT_EQ(layout.texCoord[1], 32);
    EXPECT_EQ(layout.texCoordSize[1], 2u);
}

TEST(VertexLayout, BlendWeightsFollowThePosition)
{
    const struct
    {
        uint32_t format;
        uint32_t size;
        uint32_t weights;
        int32_t normal;
    } cases[] = {
        {0x006, 16, 1, -1},  // one weight
        {0x016, 28, 1, 16},  // and a normal
        {0x008, 20, 2, -1},  // two
        {0x00A, 24, 3, -1},  // three
        {0x100C, 28, 3, -1}, // three and four index bytes
        {0x1006, 16, 0, -1}, // only index bytes
        {0x00E, 32, 5, -1},
    };
    for (const auto& c : cases)
    {
        const platform::VertexLayout layout = platform::ComputeVertexLayout(c.format);
        ASSERT_TRUE(layout.valid) << c.format;
        EXPECT_EQ(layout.size, c.size) << c.format;
        EXPECT_EQ(platform::GetVertexSize(c.format), c.size) << c.format;
        EXPECT_EQ(layout.weights, 12) << c.format;
        EXPECT_EQ(layout.weightCount, c.weights) << c.format;
        EXPECT_EQ(layout.normal, c.normal) << c.format;
    }
}

TEST(VertexLayout, FormatsWithoutAPositionCannotBeDrawn)
{
    EXPECT_FALSE(platform::ComputeVertexLayout(0x040).valid);
    EXPECT_FALSE(platform::ComputeVertexLayout(0x4002).valid);
    EXPECT_EQ(platform::GetVertexSize(0x4002), 16u);
    // Later coordinate sets count in the size but have no place.
    EXPECT_EQ(platform::GetVertexSize(0x302), 36u);
    // A set of three floats.
    EXPECT_EQ(platform::GetVertexSize(0x10102), 24u);
}

TEST(StateValues, FloatsTravelAsTheirBits)
{
    EXPECT_EQ(platform::FloatBits(1.0f), 0x3F800000u);
    EXPECT_EQ(platform::BitsToFloat(0xBF800000u), -1.0f);
    EXPECT_EQ(platform::FloatBits(0.998f), 0x3F7F7CEEu);
}

} // namespace
