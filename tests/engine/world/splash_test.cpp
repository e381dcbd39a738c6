/*
 * Exercises CMSplash from emission to drawing, against a recorder that logs the render calls. Emit
 * stores a particle with its colour and strength, Update moves it, ages it and removes it once
 * faded, and Render writes three vertices per particle and draws them. Strength ties these steps
 * together: it is min(2 x size / (2 x age + 1.5)^4, 0.1) times a weather factor, and it decides
 * which particle is dropped over budget, when one dies and how opaque it looks.
 */
#include "engine/world/splash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/fog.h"
#include "engine/world/precipitation.h"
#include "engine/scene/scene.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/scene_test_support.h"
#include "tests/engine/world/world_test_support.h"
#include "tests/support/text_bytes.h"

namespace
{

using hvr4test::Bytes;
using platform::RenderState;
using platform::SamplerState;

const char16_t* const kSplashTexture = u"Textures\\splash.png";
const char16_t* const kSplashMaterial = u"Materials\\splash-winter.xml";

// Emissive white, so that a scene without lights colours a particle with
// its own colour.
CMByteBuffer Material()
{
    return Bytes(
        "<material><diffuse r=\"1\" g=\"1\" b=\"1\" a=\"1\"/><ambient r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>"
        "<emissive r=\"1\" g=\"1\" b=\"1\" a=\"1\"/><specular r=\"0\" g=\"0\" b=\"0\" a=\"1\" p=\"1\"/>"
        "</material>");
}

class SplashTest : public testing::Test, public scenetest::SceneFixture
{
protected:
    // The SceneFixture base is constructed before the archive and destroyed after it, so the scene
    // exists for the archive's whole lifetime.
    SplashTest()
        : archive({{kSplashTexture, gfxtest::Png(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu))},
                   {kSplashMaterial, Material()}})
    {
    }

    // Copies out the vertices that the last Render wrote. The range start counts vertices, hence
    // the factor sizeof. Call it after Render and before particles are added or removed, as the
    // count comes from the current particle list; a budget of zero has no buffer to read.
    std::vector<CMParticleVertex> Vertices(const CMSplash& splash) const
    {
        const CMDynamicVertexBuffer* buffer = splash.GetVertexBuffer();
        std::vector<CMParticleVertex> vertices(3 * splash.GetParticles().size());
        std::memcpy(vertices.data(),
                    buffer->GetBuffer()->GetData() + buffer->GetRangeStart() * sizeof(CMParticleVertex),
                    vertices.size() * sizeof(CMParticleVertex));
        return vertices;
    }

    gfxtest::ArchiveScope archive;
};

using worldtest::ExpectNear;

const CMVector3 kUp(0.0f, 1.0f, 0.0f);

} // namespace

TEST_F(SplashTest, ABudgetOfZeroSwitchesTheEffectOff)
{
    gfxtest::ArchiveScope empty({});
    CMSplash splash(scene.get(), kSplashTexture, kSplashMaterial, 0);
    EXPECT_EQ(splash.GetVertexBuffer(), nullptr);
    // There is no vertex buffer from here on, so Emit, Update and Render all have to do nothing
    // without one.
    splash.Emit(CMVector3(), kUp, CMVector3(), 1.0f);
    EXPECT_TRUE(splash.GetParticles().empty());
    splash.Update(0.1f, CMVector3());
    splash.Render();
    EXPECT_TRUE(recorder->draws.empty());
}

TEST_F(SplashTest, EmitLightsTheParticleAndIgnoresSizesThatAreNotPositive)
{
    CMSplash splash(scene.get(), kSplashTexture, kSplashMaterial, 10);
    EXPECT_EQ(splash.GetVertexBuffer()->GetCapacity(), 30u);
    splash.Emit(CMVector3(1, 2, 3), kUp, CMVector3(4, 5, 6), 0.0f);
    splash.Emit(CMVector3(1, 2, 3), kUp, CMVector3(4, 5, 6), -1.0f);
    // NaN compares false with everything, so a test for size <= 0 alone would let it through.
    splash.Emit(CMVector3(1, 2, 3), kUp, CMVector3(4, 5, 6), std::nanf(""));
    EXPECT_TRUE(splash.GetParticles().empty());

    splash.Emit(CMVector3(1, 2, 3), kUp, CMVector3(4, 5, 6), 0.25f);
    // Season is applied at emission: the first particle keeps its winter white, while the second
    // gets the darker summer grey.
    splash.SetSummer(true);
    splash.Emit(CMVector3(1, 2, 3), kUp, CMVector3(4, 5, 6), 0.25f);
    ASSERT_EQ(splash.GetParticles().size(), 2u);
    const CMSplash::Particle& winter = splash.GetParticles()[0];
    EXPECT_EQ(winter.position, CMVector3(1, 2, 3));
    EXPECT_EQ(winter.velocity, CMVector3(4, 5, 6));
    EXPECT_EQ(winter.colour, 0x00FFFFFFu);
    EXPECT_EQ(winter.birth, 0.0f);
    EXPECT_EQ(winter.size, 0.25f);
    // Born at age factor 1.5: 2 x 0.25 / 1.5^4, under the cap of 0.1, times 1.
    EXPECT_FLOAT_EQ(winter.strength, 0.5f / 5.0625f);
    EXPECT_EQ(splash.GetParticles()[1].colour, 0x00F2F2F2u);
}

TEST_F(SplashTest, StrengthIsCappedAndScaledByTheWeather)
{
    CMSplash splash(scene.get(), kSplashTexture, kSplashMaterial, 10);
    struct Case
    {
        bool summer;
        float precipitation, size, expected;
    };
    // The cap comes before the weather factor, so 0.15 can exceed 0.1. The factors are 1 in dry
    // winter, 1.5 in winter with full precipitation, 0.3 in dry summer and 0.6 in summer with full
    // precipitation. Size 5 gives 10 / 5.0625, far over the cap, while size 0.1 gives about 0.04
    // and stays below it.
    const Case cases[] = {
        {false, 0.0f, 0.1f, 0.2f / 5.0625f},
        {false, 0.0f, 5.0f, 0.1f},
        {false, 1.0f, 5.0f, 0.15f},
        {true, 0.0f, 5.0f, 0.03f},
        {true, 1.0f, 0.1f, 0.2f / 5.0625f * 0.6f},
    };
    for (const Case& c : cases)
    {
        splash.SetSummer(c.summer);
        splash.SetPrecipitation(c.precipitation);
        EXPECT_FLOAT_EQ(splash.ComputeStrength(c.size, 0.0f), c.expected) << c.summer << " " << c.size;
    }
    // One second later the age factor is 3.5.
    splash.SetSummer(false);
    splash.SetPrecipitation(0.0f);
    splash.Update(1.0f, CMVector3());
    EXPECT_FLOAT_EQ(splash.ComputeStrength(1.0f, 0.0f), 2.0f / (3.5f * 3.5f * 3.5f * 3.5f));
}

TEST_F(SplashTest, BeyondTheBudgetTheWeakestParticleGoes)
{
    CMSplash splash(scene.get(), kSplashTexture, kSplashMaterial, 3);
    // Without an Update all ages are 0, and these sizes stay under the cap, so strength follows
    // size: about 0.004, 0.0004, 0.0004 and 0.008. Larger sizes would all be capped to the same
    // strength and could not be ranked.
    splash.Emit(CMVector3(1, 0, 0), kUp, CMVector3(), 0.01f);
    splash.Emit(CMVector3(2, 0, 0), kUp, CMVector3(), 0.001f);
    splash.Emit(CMVector3(3, 0, 0), kUp, CMVector3(), 0.001f);
    splash.Emit(CMVector3(4, 0, 0), kUp, CMVector3(), 0.02f);
    ASSERT_EQ(splash.GetParticles().size(), 3u);
    // Of the two weakest the older went.
    EXPECT_EQ(splash.GetParticles()[0].position.x, 1.0f);
    EXPECT_EQ(splash.GetParticles()[1].position.x, 3.0f);
    EXPECT_EQ(splash.GetParticles()[2].position.x, 4.0f);
    // A new particle weaker than all is dropped at once.
    splash.Emit(CMVector3(5, 0, 0), kUp, CMVector3(), 0.0001f);
    ASSERT_EQ(splash.GetParticles().size(), 3u);
    EXPECT_EQ(splash.GetParticles()[2].position.x, 4.0f);
    splash.Clear();
    EXPECT_TRUE(splash.GetParticles().empty());
}

TEST_F(SplashTest, ParticlesFallAreSlowedByTheAirAndFadeOut)
{
    CMSplash splash(scene.get(), kSplashTexture, kSplashMaterial, 10);
    splash.Emit(CMVector3(0, 1, 0), kUp, CMVector3(10, 5, 0), 1.0f);
    const float dt = 0.01f;
    const CMVector3 wind(2.0f, 0.0f, 1.0f);
    splash.Update(dt, wind);
    ASSERT_EQ(splash.GetParticles().size(), 1u);
    CMVector3 velocity(10.0f, 5.0f - 9.81f * dt, 0.0f);
    // Gravity acts first, then a tenth of the speed relative to the wind is lost, and the position
    // moves with the new velocity. In x: 10 - 0.1 x (10 - 2) = 9.2, so the particle moves 0.092;
    // moving with the old velocity would give 0.1 and fail the tolerance.
    velocity -= 10.0f * dt * (velocity - wind);
    const CMSplash::Particle& particle = splash.GetParticles()[0];
    ExpectNear(particle.velocity, velocity, 1e-5f);
    ExpectNear(particle.position, CMVector3(0, 1, 0) + dt * velocity, 1e-5f);
    EXPECT_FLOAT_EQ(particle.strength, splash.ComputeStrength(1.0f, 0.0f));

    // Size 1 at base 1 lives while 2 / (2 age + 1.5)^4 > 1/180, about 1.43 s.
    splash.Update(1.41f, wind);
    EXPECT_EQ(splash.GetParticles().size(), 1u);
    splash.Update(0.02f, wind);
    EXPECT_TRUE(splash.GetParticles().empty());
}

TEST_F(SplashTest, RenderFacesTheCameraGrowsAndFadesIn)
{
    CMSplash splash(scene.get(), kSplashTexture, kSplashMaterial, 10);
    scene->SetLookAt(CMVector3(0, 0, -10), CMVector3(0, 0, 0), CMVector3(0, 1, 0));
    splash.Render();
    EXPECT_TRUE(recorder->draws.empty());

    splash.Emit(CMVector3(1, 2, 3), kUp, CMVector3(), 0.5f);
    splash.Update(0.025f, CMVector3());
    splash.Render();
    ASSERT_EQ(recorder->draws.size(), 1u);
    EXPECT_EQ(recorder->draws[0].count, 1u);
    EXPECT_EQ(recorder->draws[0].firstVertex, splash.GetVertexBuffer()->GetRangeStart());
    const CMSplash::Particle& particle = splash.GetParticles()[0];
    const std::vector<CMParticleVertex> v = Vertices(splash);
    // Half faded in after 0.025 s.
    const uint32_t alpha = static_cast<uint32_t>(std::min(0.5f * particle.strength, 1.0f) * 255.0f);
    // Strength is capped at 0.1 here, so alpha is 0.05 x 255 = 12.75, truncated to 12. Emit leaves
    // the alpha byte of the particle's colour at 0, which lets the expected value simply be
    // combined with it.
    EXPECT_EQ(v[0].colour, 0x00FFFFFFu | alpha << 24);
    // The triangle grows with the same term, 2 x age + 1.5, that weakens the particle; here it is
    // 1.55. The corner offsets below add up to zero, so the particle's position is the triangle's
    // centre of gravity.
    const float z = 2.0f * 0.025f + 1.5f;
    // The camera looks along +z: right is +x, up is +y.
    ExpectNear(CMVector3(v[0].x, v[0].y, v[0].z), particle.position + z * CMVector3(-0.6f, -0.3333333f, 0.0f),
               1e-5f);
    ExpectNear(CMVector3(v[1].x, v[1].y, v[1].z), particle.position + z * CMVector3(0.0f, 0.6666667f, 0.0f),
               1e-5f);
    ExpectNear(CMVector3(v[2].x, v[2].y, v[2].z), particle.position + z * CMVector3(0.6f, -0.3333333f, 0.0f),
               1e-5f);
    // u spans 1.2 over a triangle 1.2 z wide, so one full texture width covers exactly z.
    EXPECT_EQ(v[0].u, -0.1f);
    EXPECT_EQ(v[1].u, 0.5f);
    EXPECT_EQ(v[2].u, 1.1f);
    EXPECT_EQ(v[1].v, 0.0f);

    EXPECT_EQ(recorder->LastRender(RenderState::DestBlend),
              static_cast<int64_t>(platform::BlendFactor::InvSrcAlpha));
    EXPECT_EQ(recorder->LastRender(RenderState::DitherEnable), 1);
    EXPECT_EQ(recorder->LastRender(RenderState::AlphaTestEnable), 0);
    // The sampler value is recorded as raw bits, so the expected float has to be converted the
    // same way.
    EXPECT_EQ(recorder->LastSampler(0, SamplerState::MipMapLodBias), platform::FloatBits(0.0f));
    EXPECT_EQ(recorder->LastRender(RenderState::FogEnable), 0);
    CMFog fog(scene.get(), 0xFF808080u, 10.0f, 100.0f, 0.0f);
    scene->SetFog(&fog);
    splash.Render();
    EXPECT_EQ(recorder->LastRender(RenderState::FogEnable), 1);
    // The fog is local to this test while the scene belongs to the fixture and outlives it, so it
    // is detached before it goes out of scope.
    scene->SetFog(nullptr);
    // Render ends by unbinding its texture from stage 0, and detaching the fog logs nothing after
    // that.
    EXPECT_EQ(recorder->log.back(), "texture 0 null");
}
