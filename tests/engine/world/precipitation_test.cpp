/*
 * Checks the snow and rain particles that fill a repeating cube of side 10 round the camera. Most
 * tests set particle state directly and compare the computed positions, streaks and cubes with
 * values worked out by hand; others render on a recording device and read back the vertices, index
 * ranges and render states. Random placement is pinned through the clock seed, which must be set
 * before a particle object is created. Tests that call Render themselves update the frustum first,
 * since the choice of cubes depends on it.
 */
#include "engine/world/precipitation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "engine/scene/scene.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/scene_test_support.h"
#include "tests/engine/world/world_test_support.h"

namespace
{

using platform::RenderState;
using platform::SamplerState;

const char16_t* const kTexture = u"Textures\\precipitation.png";

// Pins the clock seed for the lifetime of the object. Pins do not stack: the end of an inner one
// clears the source instead of going back to the outer one.
class PinnedClockSeed
{
public:
    explicit PinnedClockSeed(uint32_t seconds = 1700000000u)
    {
        SetClockSeedSourceForTesting(CMClockSeedReadings{seconds, 4242u});
    }
    ~PinnedClockSeed() { SetClockSeedSourceForTesting(std::nullopt); }
};

// Joins the recording scene of SceneFixture with an archive that holds the particle texture and
// with a pinned seed, so that the particles of a test are the same in every run.
class PrecipitationTest : public testing::Test, public scenetest::SceneFixture
{
protected:
    PrecipitationTest() : archive({{kTexture, gfxtest::Png(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu))}}) {}

    // Camera at the eye looking at the target, the frustum of that view.
    void Look(const CMVector3& eye, const CMVector3& target)
    {
        scene->SetLookAt(eye, target, CMVector3(0, 1, 0));
        // The frustum does not follow from SetLookAt alone, and a direct call of Render would cull
        // against the old one.
        scene->UpdateFrustum();
    }

    // Copies out the vertices of the last draw, three for each particle. It needs a preceding
    // Render and a particle count above zero, because without particles there is no buffer.
    std::vector<CMParticleVertex> Vertices(const CMPrecipitation& precipitation) const
    {
        const CMDynamicVertexBuffer* buffer = precipitation.GetVertexBuffer();
        std::vector<CMParticleVertex> vertices(3 * precipitation.GetParticleCount());
        // The current data need not start at the front of the dynamic buffer. The range start
        // counts vertices, hence the factor for the byte offset.
        std::memcpy(vertices.data(),
                    buffer->GetBuffer()->GetData() + buffer->GetRangeStart() * sizeof(CMParticleVertex),
                    vertices.size() * sizeof(CMParticleVertex));
        return vertices;
    }

    gfxtest::ArchiveScope archive;
    PinnedClockSeed pinned;
};

using worldtest::ExpectNear;

} // namespace

TEST_F(PrecipitationTest, NoParticlesMakeNoBufferAndDrawNothing)
{
    CMPrecipitation precipitation(scene.get(), 0, kTexture);
    // An empty object has a null buffer, and Render has to return without touching it.
    EXPECT_EQ(precipitation.GetVertexBuffer(), nullptr);
    EXPECT_EQ(recorder->Count("vertex buffer"), 0u);
    Look(CMVector3(0, 0, 0), CMVector3(1, 0, 0));
    precipitation.Render();
    EXPECT_TRUE(recorder->draws.empty());
}

TEST_F(PrecipitationTest, ParticlesFillTheCubeAndRepeatWithThePinnedSeed)
{
    CMPrecipitation first(scene.get(), 500, kTexture);
    // Three vertices for each of the 500 particles.
    EXPECT_EQ(first.GetVertexBuffer()->GetCapacity(), 1500u);
    ASSERT_EQ(first.GetParticles().size(), 500u);
    for (const CMPrecipitation::Particle& particle : first.GetParticles())
    {
        for (float value : {particle.position.x, particle.position.y, particle.position.z, particle.phase.x,
                            particle.phase.y, particle.phase.z})
        {
            // Positions and phases lie in the half-open range from 0 to 10. The upper bound is
            // excluded because 10 is the same place as 0 in the next cube.
            EXPECT_GE(value, 0.0f);
            EXPECT_LT(value, 10.0f);
        }
    }

    // Two runs from the same clock seed draw the same frames.
    auto frame = [this](CMPrecipitation& precipitation)
    {
        // The same step, wind, motion and camera are used in both runs, so the seed is all that
        // could make them differ.
        precipitation.Advance(1.0f / 150.0f, CMVector3(2.0f, 0.0f, -1.0f), 1.0f);
        precipitation.SetViewMotion(CMVector3(0.01f, 0.0f, 0.0f));
        scene->SetLookAt(CMVector3(3, 2, 1), CMVector3(10, 0, 4), CMVector3(0, 1, 0));
        scene->UpdateFrustum();
        precipitation.Render();
        return Vertices(precipitation);
    };
    const std::vector<CMParticleVertex> a = frame(first);
    // Pinning the same readings again gives the second object the same start as the first one.
    PinnedClockSeed again;
    CMPrecipitation second(scene.get(), 500, kTexture);
    const std::vector<CMParticleVertex> b = frame(second);
    ASSERT_EQ(a.size(), b.size());
    // Compared byte by byte: the frames must agree exactly, not just within a tolerance.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(CMParticleVertex)), 0);

    PinnedClockSeed other(1700000555u);
    CMPrecipitation third(scene.get(), 500, kTexture);
    EXPECT_NE(third.GetParticles()[0].position, first.GetParticles()[0].position);
}

TEST_F(PrecipitationTest, AdvanceMovesTimeAndDriftOnlyForPositiveSteps)
{
    CMPrecipitation precipitation(scene.get(), 10, kTexture);
    EXPECT_EQ(precipitation.GetExposure(), 1.0f);
    // The drift is wind times step, 3 * 0.5 = 1.5. The wind per step is wind / 150 = 0.02 and does
    // not depend on the step passed in.
    precipitation.Advance(0.5f, CMVector3(3.0f, 0.0f, -1.5f), 2.0f);
    EXPECT_FLOAT_EQ(precipitation.GetTime(), 0.5f);
    ExpectNear(precipitation.GetDrift(), CMVector3(1.5f, 0.0f, -0.75f), 1e-6f);
    ExpectNear(precipitation.GetWindPerStep(), CMVector3(0.02f, 0.0f, -0.01f), 1e-7f);
    EXPECT_EQ(precipitation.GetExposure(), 2.0f);

    // A step of zero, as in a paused game, leaves time, drift and wind alone but still takes over
    // the exposure.
    precipitation.Advance(0.0f, CMVector3(100.0f, 0.0f, 0.0f), 3.0f);
    EXPECT_FLOAT_EQ(precipitation.GetTime(), 0.5f);
    ExpectNear(precipitation.GetWindPerStep(), CMVector3(0.02f, 0.0f, -0.01f), 1e-7f);
    EXPECT_EQ(precipitation.GetExposure(), 3.0f);

    precipitation.Reset();
    EXPECT_EQ(precipitation.GetTime(), 0.0f);
    EXPECT_EQ(precipitation.GetDrift(), CMVector3());
}

TEST_F(PrecipitationTest, LocalPositionsWrapIntoTheCube)
{
    CMPrecipitation precipitation(scene.get(), 1, kTexture);
    // At time 0 the sway adds 0.75 cos(phase): 0.75 for a phase of 0.
    struct Case
    {
        float position;
        float expected;
    };
    // Worked through: -10.75 + 0.75 = -10 wraps to 0, 22.25 + 0.75 = 23 to 3, and 9.25 + 0.75 = 10
    // to 0, not 10. Negative sums must wrap upwards, so -3.75 gives 7 and not -3.
    const Case cases[] = {{-10.75f, 0.0f}, {-3.75f, 7.0f}, {22.25f, 3.0f}, {4.25f, 5.0f}, {9.25f, 0.0f}};
    for (const Case& c : cases)
    {
        const CMPrecipitation::Particle particle{CMVector3(c.position, c.position, c.position), CMVector3()};
        const CMVector3 local = precipitation.ComputeLocalPosition(particle);
        EXPECT_NEAR(local.x, c.expected, 1e-5f) << c.position;
        EXPECT_NEAR(local.y, c.expected, 1e-5f) << c.position;
        EXPECT_GE(local.x, 0.0f);
        EXPECT_LT(local.x, 10.0f);
    }
    // Snow falls 1 unit a second, rain 7; the drift carries them sideways.
    const CMPrecipitation::Particle particle{CMVector3(5.0f, 5.0f, 5.0f), CMVector3()};
    precipitation.Advance(2.0f, CMVector3(0.5f, 0.0f, 0.0f), 1.0f);
    // After 2 seconds the angle is 1.5, so the sway turns at 0.75 radians a second; it adds about
    // 0.053 to each coordinate.
    const float sway = 0.75f * std::cos(1.5f);
    ExpectNear(precipitation.ComputeLocalPosition(particle), CMVector3(6.0f + sway, 3.0f + sway, 5.0f + sway),
               1e-5f);
    // Switching to rain keeps the time of 2 seconds. The fall is now 14, and 5 - 14 = -9 wraps to
    // 1.
    precipitation.SetRain(true);
    EXPECT_NEAR(precipitation.ComputeLocalPosition(particle).y, 1.0f + sway, 1e-5f);
}

TEST_F(PrecipitationTest, StreakFollowsTheRelativeMotionAndFadesWithItsUnlimitedLength)
{
    CMPrecipitation precipitation(scene.get(), 1, kTexture);
    uint32_t colour = 0;
    // Snow at rest: its fall of 1/150 per step, doubled and pointing down.
    ExpectNear(precipitation.ComputeStreak(colour), CMVector3(0.0f, -2.0f / 150.0f, 0.0f), 1e-7f);
    // The alpha is 0.05 / (length + 0.05) * 0.6 * 255. With a length of 0.0133 the ratio is 0.789
    // and the result 120.8, cut to 120. Longer streaks are fainter.
    EXPECT_EQ(colour,
              (static_cast<uint32_t>(0.05f / (2.0f / 150.0f + 0.05f) * 0.6f * 255.0f) << 24) | 0xFFFFFFu);
    EXPECT_EQ(colour >> 24, 120u);

    // Rain with wind and an exposure of 3 steps.
    precipitation.SetRain(true);
    // The step of 0.01 has no part in the streak. Wind per step and fall per step are multiplied
    // by the exposure and doubled: 2 * 3 * 0.01 = 0.06 sideways and 2 * 3 * 7 / 150 = 0.28 down.
    precipitation.Advance(0.01f, CMVector3(1.5f, 0.0f, 0.0f), 3.0f);
    ExpectNear(precipitation.ComputeStreak(colour), CMVector3(2.0f * 0.03f, -2.0f * 21.0f / 150.0f, 0.0f),
               1e-6f);

    // A fast camera: the streak is limited to length 1, the alpha is not.
    precipitation.SetRain(false);
    precipitation.Advance(0.01f, CMVector3(), 1.0f);
    precipitation.SetViewMotion(CMVector3(1.0f, 0.0f, 0.0f));
    precipitation.SetViewShift(CMVector3(0.5f, 0.0f, 0.0f));
    const CMVector3 streak = precipitation.ComputeStreak(colour);
    EXPECT_NEAR(streak.Length(), 1.0f, 1e-6f);
    // The streak points against the motion of the camera, as flakes seem to rush towards a moving
    // viewer.
    EXPECT_LT(streak.x, -0.99f);
    // For a length of 1 or more the ratio would be 0.048 or less. The expected alpha of 15 comes
    // from 0.1, so the ratio has a lower bound and fast flakes do not vanish.
    EXPECT_EQ(colour, 0x0FFFFFFFu);
    EXPECT_EQ(static_cast<uint32_t>(0.1f * 0.6f * 255.0f), 15u);

    // ResetViewMotion takes effect at the next draw.
    precipitation.ResetViewMotion();
    // The old values must survive the reset call itself, as the getter shows; Render then clears
    // motion and shift together.
    EXPECT_EQ(precipitation.GetViewMotion(), CMVector3(1.0f, 0.0f, 0.0f));
    Look(CMVector3(0, 0, 0), CMVector3(1, 0, 0));
    precipitation.Render();
    EXPECT_EQ(precipitation.GetViewMotion(), CMVector3());
    EXPECT_EQ(precipitation.GetViewShift(), CMVector3());
}

TEST_F(PrecipitationTest, EachCubeInsideTheFrustumDrawsTheFlakesThatMayShow)
{
    CMPrecipitation precipitation(scene.get(), 50, kTexture);
    struct Case
    {
        CMVector3 eye, target;
    };
    const Case cases[] = {
        {CMVector3(0, 0, 0), CMVector3(1, 0, 0)},
        {CMVector3(12.5f, -7.0f, 33.0f), CMVector3(12.0f, -8.0f, 40.0f)},
        {CMVector3(-100, 50, 3), CMVector3(-100, 0, 3.5f)},
    };
    for (const Case& c : cases)
    {
        Look(c.eye, c.target);
        recorder->draws.clear();
        precipitation.Render();

        // Every cube of the 6 x 6 x 6 tiling round the camera, checked by hand.
        std::set<std::vector<float>> expected;
        // Finds the cube boundary nearest to the eye. For x = 12.5 this is floor(1.75) = 1, the
        // boundary at 10, and the six cubes from -3 to 2 then reach from -20 to 40, 30 to either
        // side of it.
        const float bx = std::floor((c.eye.x + 5.0f) * 0.1f);
        const float by = std::floor((c.eye.y + 5.0f) * 0.1f);
        const float bz = std::floor((c.eye.z + 5.0f) * 0.1f);
        for (int i = -3; i <= 2; ++i)
            for (int j = -3; j <= 2; ++j)
                for (int k = -3; k <= 2; ++k)
                {
                    const float x = (bx + i) * 10.0f, y = (by + j) * 10.0f, z = (bz + k) * 10.0f;
                    // Cubes that merely touch the view count as well; a cube is dropped just when
                    // its whole box is outside.
                    if (!scene->IsBoxOutside(x, y, z, x + 10.0f, y + 10.0f, z + 10.0f))
                        expected.insert({x, y, z});
                }
        const std::vector<CMVector3> cubes =
            precipitation.ComputeVisibleCubes(precipitation.ComputeCubeCentre());
        std::set<std::vector<float>> actual;
        for (const CMVector3& cube : cubes)
            actual.insert({cube.x, cube.y, cube.z});
        // The floats can be compared exactly, because the corners are small whole multiples of 10.
        // Sets make the order of the cubes irrelevant.
        EXPECT_EQ(actual, expected);
        EXPECT_GT(expected.size(), 0u);
        // Fewer than the full 6 * 6 * 6 = 216, so the culling does remove cubes.
        EXPECT_LT(expected.size(), 216u);

        // Every copy of a flake inside the view is drawn; none lying a metre
        // or more outside it (the flakes here are 3 cm).
        uint32_t inside = 0;
        uint32_t near = 0;
        for (const CMVector3& cube : cubes)
        {
            for (const CMPrecipitation::Particle& particle : precipitation.GetParticles())
            {
                const CMVector3 p = cube + precipitation.ComputeLocalPosition(particle);
                // A box of zero size tests the flake's position as a point. The count below uses a
                // box reaching 1 unit to each side.
                inside += scene->IsBoxOutside(p.x, p.y, p.z, p.x, p.y, p.z) ? 0 : 1;
                near += scene->IsBoxOutside(p.x - 1, p.y - 1, p.z - 1, p.x + 1, p.y + 1, p.z + 1) ? 0 : 1;
            }
        }
        uint32_t drawn = 0;
        for (const scenetest::DrawCall& draw : recorder->draws)
        {
            EXPECT_TRUE(draw.indexed);
            EXPECT_GT(draw.count, 0u);
            ASSERT_EQ(draw.indices, precipitation.GetIndexBuffer()->GetBuffer());
            // Whole flakes of the one set of vertices.
            const auto* values = reinterpret_cast<const uint16_t*>(draw.indices->GetData()) + draw.startIndex;
            // The draw count is in triangles, so three indices belong to one flake. They must be
            // consecutive and start at a multiple of 3, or a triangle would join corners of
            // different flakes.
            for (uint32_t f = 0; f < draw.count; ++f)
            {
                EXPECT_EQ(values[3 * f] % 3, 0u);
                EXPECT_EQ(values[3 * f + 1], values[3 * f] + 1);
                EXPECT_EQ(values[3 * f + 2], values[3 * f] + 2);
                // 50 particles have 150 vertices. The cubes share them, so a draw for another cube
                // must not refer to vertices beyond these.
                EXPECT_LT(values[3 * f], 150u);
            }
            drawn += draw.count;
        }
        // At most one draw for a cube; a cube without a flake in view needs none.
        EXPECT_LE(recorder->draws.size(), cubes.size());
        // The culling of flakes may be coarse, so the number drawn is held between two limits: no
        // visible flake may be missing, and none may lie far outside.
        EXPECT_GE(drawn, inside);
        EXPECT_LE(drawn, near);
        // Keeps the upper limit meaningful: if it were equal to the number of copies, drawing
        // everything would pass.
        EXPECT_LT(near, 50u * cubes.size());
    }
}

TEST_F(PrecipitationTest, ViewOffsetCentresTheVolumeAheadOfTheCamera)
{
    CMPrecipitation precipitation(scene.get(), 1, kTexture);
    Look(CMVector3(50, 1, -25), CMVector3(50, 1, 0));
    ExpectNear(precipitation.ComputeCubeCentre(), CMVector3(50, 1, -25), 1e-4f);
    // The offset runs along the view direction. The camera looks along +z, so 25 moves the centre
    // from z = -25 to 0.
    precipitation.SetViewOffset(25.0f);
    ExpectNear(precipitation.ComputeCubeCentre(), CMVector3(50, 1, 0), 1e-4f);
}

TEST_F(PrecipitationTest, FlakesAreScreenFacingTrianglesStretchedAlongTheStreak)
{
    CMPrecipitation precipitation(scene.get(), 3, kTexture);
    Look(CMVector3(0, 0, 0), CMVector3(0, 0, 1));
    precipitation.Render();
    const std::vector<CMParticleVertex> vertices = Vertices(precipitation);
    uint32_t colour = 0;
    const CMVector3 streak = precipitation.ComputeStreak(colour);
    for (uint32_t p = 0; p < 3; ++p)
    {
        const CMVector3 local = precipitation.ComputeLocalPosition(precipitation.GetParticles()[p]);
        const CMParticleVertex* v = &vertices[3 * p];
        const CMVector3 a(v[0].x, v[0].y, v[0].z), b(v[1].x, v[1].y, v[1].z), c(v[2].x, v[2].y, v[2].z);
        // Seen along +z: a flat triangle with a base 0.03 wide across the
        // streak and its tip 0.03 + 1.2 streak further along it.
        const CMVector3 along = CMVector3(streak.x + 0.001f, streak.y + 0.001f, 0.0f).Normalized();
        // Corners 0 and 2 form the base and corner 1 is the tip.
        const CMVector3 middle = (a + c) * 0.5f;
        // The position is the centroid of the triangle, not its base. The base lies 0.01 plus 0.4
        // streak behind it, a third of the distance of 0.03 plus 1.2 streak to the tip. The small
        // 0.001 in the direction keeps it defined when the streak has no extent across the view.
        ExpectNear(middle, local - 0.03f * 0.33333331f * along - 0.4f * streak, 1e-5f);
        ExpectNear(b - middle, 0.03f * along + 1.2f * streak, 1e-5f);
        EXPECT_NEAR((c - a).Length(), 0.03f, 1e-6f);
        EXPECT_NEAR(Dot(c - a, along), 0.0f, 1e-6f);
        EXPECT_NEAR(a.z, local.z, 1e-6f);
        EXPECT_NEAR(b.z, local.z, 1e-6f);
        EXPECT_NEAR(c.z, local.z, 1e-6f);
        EXPECT_EQ(v[0].colour, colour);
        // The base takes the bottom corners of the texture and the tip the middle of its top edge,
        // which puts the flake's position at v = 2/3.
        EXPECT_EQ(v[0].u, 0.0f);
        EXPECT_EQ(v[0].v, 1.0f);
        EXPECT_EQ(v[1].u, 0.5f);
        EXPECT_EQ(v[1].v, 0.0f);
        EXPECT_EQ(v[2].u, 1.0f);
        EXPECT_EQ(v[2].v, 1.0f);
    }
}

TEST_F(PrecipitationTest, DrawsAdditivelyWithoutFogAndUnbindsAfterwards)
{
    CMPrecipitation precipitation(scene.get(), 4, kTexture);
    // Needed here because the frame is drawn through the scene; the other tests call Render on the
    // object itself.
    precipitation.SetVisible(true);
    scene->SetLookAt(CMVector3(0, 0, 0), CMVector3(1, 0, 0), CMVector3(0, 1, 0));
    recorder->log.clear();
    scene->Render();
    // Source alpha with a destination factor of one adds light to the background. The sum does not
    // depend on the order of the flakes, so they need no sorting and write no depth.
    EXPECT_EQ(recorder->LastRender(RenderState::DestBlend), static_cast<int64_t>(platform::BlendFactor::One));
    EXPECT_EQ(recorder->LastRender(RenderState::SrcBlend),
              static_cast<int64_t>(platform::BlendFactor::SrcAlpha));
    EXPECT_EQ(recorder->LastRender(RenderState::AlphaBlendEnable), 1);
    EXPECT_EQ(recorder->LastRender(RenderState::AlphaTestEnable), 0);
    EXPECT_EQ(recorder->LastRender(RenderState::ZWriteEnable), 0);
    EXPECT_EQ(recorder->LastRender(RenderState::FogEnable), 0);
    EXPECT_EQ(recorder->LastRender(RenderState::Lighting), 0);
    EXPECT_EQ(recorder->LastRender(RenderState::CullMode), static_cast<int64_t>(platform::CullMode::None));
    // The bias is a float passed through an integer state, so its bit pattern is compared.
    EXPECT_EQ(recorder->LastSampler(0, SamplerState::MipMapLodBias), platform::FloatBits(-2.0f));
    // Unbinding the texture has to be the last device call of the frame.
    EXPECT_EQ(recorder->log.back(), "texture 0 null");
    EXPECT_EQ(recorder->stream, nullptr);
    EXPECT_FALSE(recorder->draws.empty());
    precipitation.SetVisible(false);
}
