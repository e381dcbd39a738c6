/*
 * Drives CMTrails through simulation steps and checks the track it leaves: a strip of left and
 * right edge points, faded by speed, load and width. A step runs Reset with the velocity,
 * TrackContact for the contacts, Accumulate for the loads and then Update, which makes one point
 * of them. Point, smoothed load and recent alphas carry over to the next step, until an Update
 * without contacts ends the strip. The tests read the result back from the vertex and index
 * buffers, and rendering through the calls a recorder notes.
 */
#include "engine/world/trails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/scene/fog.h"
#include "engine/world/precipitation.h"
#include "engine/scene/scene.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/scene_test_support.h"

namespace
{

using platform::RenderState;
using platform::SamplerState;

class TrailsTest : public testing::Test, public scenetest::SceneFixture
{
protected:
    // The archive serves an opaque white 2 by 2 picture under the texture's path. As a member it
    // is built after the scene of the base class, but before a test body makes its CMTrails.
    TrailsTest()
        : archive({{u"Textures\\trail.png", gfxtest::Png(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu))}})
    {
    }

    // One simulation step moving along +x at `speed` m/s: contacts across the
    // track at the step's x, with the given load.
    static void Step(CMTrails& trails, uint32_t step, float speed = 10.0f, float load = 100.0f,
                     float halfWidth = 0.2f)
    {
        const CMVector3 velocity(speed, 0.0f, 0.0f);
        // The contacts advance by just what the velocity covers in 1/150 s. Update averages them
        // with the last point carried one step on, so here the smoothing leaves them in place.
        const float x = static_cast<float>(step) * speed / 150.0f;
        trails.Reset(velocity);
        // A contact between the edges, given first, must not become an edge of the track.
        trails.TrackContact(CMVector3(x, 0.0f, 0.05f));
        trails.TrackContact(CMVector3(x, 0.0f, -halfWidth));
        trails.TrackContact(CMVector3(x, 0.0f, halfWidth));
        trails.Accumulate(load);
        trails.Update();
    }

    static std::vector<CMParticleVertex> Vertices(const CMTrails& trails)
    {
        // Two vertices per point, left before right: point n has the vertices 2n and 2n + 1.
        std::vector<CMParticleVertex> vertices(2 * trails.GetPointCount());
        std::memcpy(vertices.data(), trails.GetVertexBuffer()->GetBuffer()->GetData(),
                    vertices.size() * sizeof(CMParticleVertex));
        return vertices;
    }

    static std::vector<uint16_t> Indices(const CMTrails& trails)
    {
        std::vector<uint16_t> indices(3 * trails.GetTriangleCount());
        std::memcpy(indices.data(), trails.GetIndexBuffer()->GetBuffer()->GetData(), indices.size() * 2);
        return indices;
    }

    // The alpha the strip's point gets from the load, speed and width.
    static uint32_t ExpectedAlpha(float speedFactor, float a0, float a1, float load, float l0, float l1,
                                  float ramp, float width)
    {
        // The cast drops the fraction. Widths up to 0.35 divide by 1 and those from 0.525 on by
        // 1.5, so width takes away a third of the alpha at most.
        return static_cast<uint32_t>(speedFactor * (a0 + (a1 - a0) * (load - l0) / (l1 - l0)) * ramp /
                                     std::clamp(width * 2.857143f, 1.0f, 1.5f));
    }

    gfxtest::ArchiveScope archive;
};

} // namespace

TEST_F(TrailsTest, SlowDirectionsTrackNothing)
{
    CMTrails trails(scene.get(), 0, 8.0f, 24.0f, 50.0f, 150.0f, 0x555555u, 0x555555u);
    // The horizontal length must exceed 0.5. Height does not count, so (0.5, 3, 0) is too slow,
    // and (0.3, 0, 0.4) lies right on the limit.
    for (const CMVector3& direction : {CMVector3(0.5f, 3.0f, 0.0f), CMVector3(0.3f, 0.0f, 0.4f), CMVector3()})
    {
        trails.Reset(direction);
        trails.TrackContact(CMVector3(1, 2, 3));
        EXPECT_FALSE(trails.HasTrackedPoints());
    }
    // About 0.508 long, just over the limit.
    trails.Reset(CMVector3(0.3f, 0.0f, 0.41f));
    trails.TrackContact(CMVector3(1, 2, 3));
    EXPECT_TRUE(trails.HasTrackedPoints());
}

TEST_F(TrailsTest, TheOutermostContactsAcrossTheDirectionAreKept)
{
    CMTrails trails(scene.get(), 0, 8.0f, 24.0f, 50.0f, 150.0f, 0, 0);
    // The contacts come unsorted with the extremes in the middle, so keeping simply the first or
    // the last one would fail.
    trails.Reset(CMVector3(10.0f, 0.0f, 0.0f));
    for (float z : {0.1f, -0.3f, 0.5f, -0.1f, 0.2f})
        trails.TrackContact(CMVector3(1.0f, 0.0f, z));
    // Moving along +x, the left side lies towards -z.
    EXPECT_EQ(trails.GetLeft().z, -0.3f);
    EXPECT_EQ(trails.GetRight().z, 0.5f);
    trails.Accumulate(20.0f);
    trails.Accumulate(30.0f);
    EXPECT_EQ(trails.GetLoadSum(), 50.0f);
    // Reset drops the load sum and the contacts together, so a step inherits neither from the one
    // before.
    trails.Reset(CMVector3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(trails.GetLoadSum(), 0.0f);
    EXPECT_FALSE(trails.HasTrackedPoints());
}

TEST_F(TrailsTest, StripGrowsByTwoTrianglesPerStep)
{
    CMTrails trails(scene.get(), 0, 8.0f, 24.0f, 50.0f, 150.0f, 0x112233u, 0x445566u);
    // A lone point spans no area. Triangles start with the second point, and n points of one strip
    // give 2(n - 1) of them.
    Step(trails, 0);
    EXPECT_EQ(trails.GetPointCount(), 1u);
    EXPECT_EQ(trails.GetTriangleCount(), 0u);
    Step(trails, 1);
    Step(trails, 2);
    EXPECT_EQ(trails.GetPointCount(), 3u);
    EXPECT_EQ(trails.GetTriangleCount(), 4u);
    // A new point adds (new left, new right, old right) and (new left, old right, old left); for
    // point 1 that is 2, 3, 1 and 2, 1, 0.
    EXPECT_EQ(Indices(trails), (std::vector<uint16_t>{2, 3, 1, 2, 1, 0, 4, 5, 3, 4, 3, 2}));
    const std::vector<CMParticleVertex> v = Vertices(trails);
    EXPECT_EQ(v[2].x, 10.0f / 150.0f);
    EXPECT_EQ(v[2].z, -0.2f);
    EXPECT_EQ(v[3].z, 0.2f);
    // The top byte holds the alpha, so it is masked off to compare the separate colours of the two
    // sides.
    EXPECT_EQ(v[2].colour & 0xFFFFFFu, 0x112233u);
    EXPECT_EQ(v[3].colour & 0xFFFFFFu, 0x445566u);
    EXPECT_EQ(v[2].u, 0.05f);
    EXPECT_EQ(v[3].u, 0.95f);
    EXPECT_EQ(v[3].v, 0.5f);
}

TEST_F(TrailsTest, AlphaFollowsSpeedLoadWidthAndStartsAtZero)
{
    CMTrails trails(scene.get(), 0, 8.0f, 24.0f, 50.0f, 150.0f, 0, 0);
    Step(trails, 0, 3.0f, 120.0f);
    EXPECT_EQ(Vertices(trails)[0].colour >> 24, 0u);
    // The smoothed load takes a tenth of the step's load sum: 0.1 x 120 + 0.9 x 50.
    EXPECT_FLOAT_EQ(trails.GetSmoothedLoad(), 57.0f);
    Step(trails, 1, 3.0f, 300.0f);
    EXPECT_NEAR(trails.GetSmoothedLoad(), 81.3f, 1e-4f);
    // Speed factor 0.2 (3 - 0.5), width 0.4.
    EXPECT_EQ(Vertices(trails)[2].colour >> 24,
              ExpectedAlpha(0.5f, 8.0f, 24.0f, trails.GetSmoothedLoad(), 50.0f, 150.0f, 1.0f, 0.4f));
    // By hand: 0.5 x (8 + 16 x 0.313) = 6.504, divided by 0.4 x 2.857143 = 1.143 gives 5.69, cut
    // to 5.
    EXPECT_EQ(Vertices(trails)[2].colour >> 24, 5u);

    // The load stays between the low and the high load; narrow tracks are not
    // made fainter than the width of 0.35.
    CMTrails light(scene.get(), 0, 8.0f, 24.0f, 50.0f, 150.0f, 0, 0);
    // 0.1 x 0 + 0.9 x 50 would be 45, which is raised to the low load.
    Step(light, 0, 20.0f, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(light.GetSmoothedLoad(), 50.0f);
    // 0.1 x 800 + 0.9 x 50 = 125, three quarters of the way up the load range. The speed factor
    // stops at 1, so the alpha is 8 + 0.75 x 16 = 20.
    Step(light, 1, 20.0f, 800.0f, 0.1f);
    EXPECT_FLOAT_EQ(light.GetSmoothedLoad(), 125.0f);
    EXPECT_EQ(Vertices(light)[2].colour >> 24, 20u);
    // 10000 + 112.5 is cut to the high load, which gives the high alpha of 24.
    Step(light, 2, 20.0f, 100000.0f, 0.1f);
    EXPECT_FLOAT_EQ(light.GetSmoothedLoad(), 150.0f);
    EXPECT_EQ(Vertices(light)[4].colour >> 24, 24u);
}

TEST_F(TrailsTest, WithAFadeLengthOfFiveTheNewestPointsFadeIn)
{
    CMTrails trails(scene.get(), 5, 10.0f, 40.0f, 50.0f, 1000.0f, 0, 0);
    // A load far above the high load keeps the smoothed load at the top.
    for (uint32_t step = 0; step < 12; ++step)
        Step(trails, step, 10.0f, 20000.0f);
    const std::vector<CMParticleVertex> v = Vertices(trails);
    // The unfaded alphas of the last four points, oldest first: recent[0] belongs to newest - 3
    // and recent[2] to newest - 1.
    const std::deque<uint32_t>& recent = trails.GetRecentAlphas();
    ASSERT_EQ(recent.size(), 4u);
    const uint32_t newest = trails.GetPointCount() - 1;
    auto alphaOf = [&v](uint32_t point)
    {
        EXPECT_EQ(v[2 * point].colour >> 24, v[2 * point + 1].colour >> 24);
        return v[2 * point].colour >> 24;
    };
    // The fade weights run 0, 1/4, 2/4 and 3/4 back from the newest point. Points already written
    // therefore change as the strip grows, until they are four steps old.
    EXPECT_EQ(alphaOf(newest), 0u);
    EXPECT_EQ(alphaOf(newest - 1), static_cast<uint32_t>(static_cast<float>(recent[2]) * 1.0f / 4.0f));
    EXPECT_EQ(alphaOf(newest - 2), static_cast<uint32_t>(static_cast<float>(recent[1]) * 2.0f / 4.0f));
    EXPECT_EQ(alphaOf(newest - 3), static_cast<uint32_t>(static_cast<float>(recent[0]) * 3.0f / 4.0f));
    // Four steps back the point has its full alpha, the same as its neighbours
    // once the ramp at the start of the track is over.
    EXPECT_GT(alphaOf(newest - 4), 0u);
    EXPECT_EQ(alphaOf(newest - 4), recent[3]);
    EXPECT_EQ(alphaOf(newest - 5), recent[3]);
    // The start of the track ramps up over the fade length.
    EXPECT_EQ(alphaOf(0), 0u);
    EXPECT_LT(alphaOf(1), alphaOf(4));
}

TEST_F(TrailsTest, AnUpdateWithoutContactsEndsTheStrip)
{
    CMTrails trails(scene.get(), 5, 10.0f, 40.0f, 50.0f, 1000.0f, 0, 0);
    Step(trails, 0, 10.0f, 2000.0f);
    Step(trails, 1, 10.0f, 2000.0f);
    EXPECT_GT(trails.GetSmoothedLoad(), 50.0f);
    // Contacts were cleared by Reset and none follow, so this Update finds nothing to add and
    // resets the state carried between steps.
    trails.Reset(CMVector3(10.0f, 0.0f, 0.0f));
    trails.Update();
    EXPECT_FALSE(trails.HasPreviousPoint());
    EXPECT_EQ(trails.GetSmoothedLoad(), 50.0f);
    EXPECT_TRUE(trails.GetRecentAlphas().empty());
    EXPECT_EQ(trails.GetPointsSinceBegin(), 0u);
    // The next point starts a new strip: no triangle joins it to the old one.
    Step(trails, 5);
    // Two points of the old strip and one of the new. The buffers keep the old strip, and its two
    // triangles stay.
    EXPECT_EQ(trails.GetPointCount(), 3u);
    EXPECT_EQ(trails.GetTriangleCount(), 2u);
    Step(trails, 6);
    EXPECT_EQ(trails.GetTriangleCount(), 4u);
    // The last triangle is 6, 5, 4, so it ends at the left vertex of the new strip's first point,
    // number 2.
    EXPECT_EQ(Indices(trails).back(), 4u);
}

TEST_F(TrailsTest, PointsAreSmoothedButNotAcrossTheTableEdgeAndNeverFallBehind)
{
    CMTrails trails(scene.get(), 0, 8.0f, 24.0f, 50.0f, 150.0f, 0, 0);
    const CMVector3 velocity(15.0f, 0.0f, 0.0f);
    auto step = [&trails, &velocity](float x, float leftZ, float rightZ)
    {
        trails.Reset(velocity);
        trails.TrackContact(CMVector3(x, 0.0f, leftZ));
        trails.TrackContact(CMVector3(x, 0.0f, rightZ));
        trails.Update();
    };
    step(1.0f, -0.2f, 0.2f);
    // Halfway between the new contacts and the old ones carried one step on.
    step(1.2f, -0.4f, 0.4f);
    // One step at 15 m/s is 0.1, so x is halfway between 1.2 and 1.1, which is 1.15. The sides
    // move from 0.2 towards 0.4 and stop at 0.3.
    EXPECT_FLOAT_EQ(trails.GetLeft().x, 0.5f * 1.2f + 0.5f * (1.0f + 0.1f));
    EXPECT_FLOAT_EQ(trails.GetLeft().z, -0.3f);
    EXPECT_FLOAT_EQ(trails.GetRight().z, 0.3f);

    // A contact behind the last edge is held at the last point.
    step(1.0f, -0.3f, 0.3f);
    // The contact at 1.0 counts as 1.15, and averaging that with 1.25 gives 1.2, so the strip
    // still moves forward.
    EXPECT_EQ(trails.GetLeft().x, 0.5f * 1.15f + 0.5f * (1.15f + 0.1f));

    // Crossing x = 0 from the inrun side the contacts are taken as they are.
    CMTrails edge(scene.get(), 0, 8.0f, 24.0f, 50.0f, 150.0f, 0, 0);
    edge.Reset(velocity);
    edge.TrackContact(CMVector3(-0.05f, 0.0f, -0.2f));
    edge.TrackContact(CMVector3(-0.05f, 0.0f, 0.2f));
    edge.Update();
    edge.Reset(velocity);
    edge.TrackContact(CMVector3(0.3f, -0.5f, -0.2f));
    edge.TrackContact(CMVector3(0.3f, -0.5f, 0.2f));
    edge.Update();
    // Averaging would give x = 0.5 x 0.3 + 0.5 x 0.05 = 0.175 and pull the edge point off the
    // contact.
    EXPECT_EQ(edge.GetLeft().x, 0.3f);
    EXPECT_EQ(edge.GetLeft().y, -0.5f);
}

TEST_F(TrailsTest, TheStripStopsSilentlyWhenItsIndicesAreUsedUp)
{
    CMTrails trails(scene.get(), 0, 8.0f, 24.0f, 50.0f, 150.0f, 0, 0);
    // 66 steps more than the strip has room for; these must change neither count.
    for (uint32_t step = 0; step < 3400; ++step)
        Step(trails, step);
    // 20000 indices hold 6666 triangles: 3334 points of one strip.
    EXPECT_EQ(trails.GetTriangleCount(), 6666u);
    EXPECT_EQ(trails.GetPointCount(), 3334u);
    // Rebuild empties the strip and forgets the previous point, so the next step begins at point 0
    // again.
    trails.Rebuild();
    EXPECT_EQ(trails.GetPointCount(), 0u);
    EXPECT_EQ(trails.GetTriangleCount(), 0u);
    EXPECT_FALSE(trails.HasPreviousPoint());
    Step(trails, 0);
    EXPECT_EQ(trails.GetPointCount(), 1u);
}

TEST_F(TrailsTest, RenderDrawsTheIndexedStripWithItsStates)
{
    CMTrails trails(scene.get(), 0, 8.0f, 24.0f, 50.0f, 150.0f, 0, 0);
    // Neither an empty strip nor a single point has a triangle, so both calls draw nothing.
    trails.Render();
    Step(trails, 0);
    trails.Render();
    EXPECT_TRUE(recorder->draws.empty());
    Step(trails, 1);
    Step(trails, 2);
    // Emptied so that the states counted below come from the next Render alone.
    recorder->log.clear();
    trails.Render();
    ASSERT_EQ(recorder->draws.size(), 1u);
    const scenetest::DrawCall& draw = recorder->draws[0];
    EXPECT_TRUE(draw.indexed);
    EXPECT_EQ(draw.indices, trails.GetIndexBuffer()->GetBuffer());
    EXPECT_EQ(draw.firstVertex, 0u);
    EXPECT_EQ(draw.vertexCount, 6u);
    EXPECT_EQ(draw.startIndex, 0u);
    // The count is in triangles, not indices: three points give six vertices and four triangles.
    EXPECT_EQ(draw.count, 4u);
    EXPECT_EQ(recorder->LastRender(RenderState::DestBlend),
              static_cast<int64_t>(platform::BlendFactor::InvSrcAlpha));
    EXPECT_EQ(recorder->LastSampler(0, SamplerState::MipMapLodBias), platform::FloatBits(-1.0f));
    EXPECT_EQ(recorder->Count("render " +
                              std::to_string(static_cast<uint32_t>(RenderState::AlphaTestEnable)) + " "),
              0u);
    // Render leaves no index buffer bound behind it.
    EXPECT_EQ(recorder->indices, nullptr);
    // The projection of depth offset 11 pulls the trail over the snow.
    const platform::Matrix& projection =
        recorder->transforms[static_cast<uint32_t>(platform::TransformSlot::Projection)];
    EXPECT_EQ(std::memcmp(projection.m, scene->GetProjection(11.0f).m, sizeof projection.m), 0);
}
