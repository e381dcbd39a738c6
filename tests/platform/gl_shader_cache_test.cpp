#include <gtest/gtest.h>

#include <string>

#include "platform/gl_shader_cache.h"

namespace
{

using platform::GlShaderCache;
using platform::ProgramKey;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// One textured stage on untransformed vertices, as most scene draws are.
ProgramKey TexturedKey()
{
    ProgramKey key;
    key.stageCount = 1;
    key.stages[0].colorOp = static_cast<uint8_t>(platform::TextureOp::Modulate);
    key.stages[0].colorArg1 = static_cast<uint8_t>(platform::TextureArg::Texture);
    key.stages[0].colorArg2 = static_cast<uint8_t>(platform::TextureArg::Diffuse);
    key.stages[0].alphaOp = static_cast<uint8_t>(platform::TextureOp::SelectArg1);
    key.stages[0].alphaArg1 = static_cast<uint8_t>(platform::TextureArg::Texture);
    key.stages[0].samples = 1;
    return key;
}

// What a program leaves out is what the rasteriser need not carry per
// vertex and per pixel; the real drawing of both cases is tested on the
// OpenGL device (specular sum, specular argument, clip planes).
TEST(GlShaderCacheTest, TheSpecularSumIsPartOfTheProgramOnlyWhenSwitchedOn)
{
    ProgramKey key = TexturedKey();
    const std::string off = GlShaderCache::MakeFragmentSource(key);
    EXPECT_FALSE(Contains(off, "+ vSpecular.rgb"));
    EXPECT_FALSE(Contains(off, "uSpecularEnable"));
    key.specular = 1;
    EXPECT_TRUE(Contains(GlShaderCache::MakeFragmentSource(key), "colour.rgb + vSpecular.rgb"));
}

TEST(GlShaderCacheTest, TheSpecularArgumentStaysWithoutTheSpecularSum)
{
    ProgramKey key = TexturedKey();
    key.stages[0].colorArg2 = static_cast<uint8_t>(platform::TextureArg::Specular);
    const std::string source = GlShaderCache::MakeFragmentSource(key);
    EXPECT_TRUE(Contains(source, "texel0.rgb * vSpecular.rgb"));
    EXPECT_FALSE(Contains(source, "colour.rgb + vSpecular.rgb"));
}

TEST(GlShaderCacheTest, ClipDistancesAreWrittenOnlyWithClipPlanesOn)
{
    struct Case
    {
        uint8_t pretransformed;
        uint8_t clipPlanes;
        bool written;
    };
    const Case cases[] = {{0, 0, false}, {0, 1, true}, {1, 0, false}, {1, 1, true}};
    for (const Case& c : cases)
    {
        ProgramKey key = TexturedKey();
        key.pretransformed = c.pretransformed;
        key.clipPlanes = c.clipPlanes;
        const std::string source = GlShaderCache::MakeVertexSource(key);
        EXPECT_EQ(Contains(source, "gl_ClipDistance"), c.written)
            << "pretransformed " << int(c.pretransformed) << " clip planes " << int(c.clipPlanes);
    }
}

} // namespace
