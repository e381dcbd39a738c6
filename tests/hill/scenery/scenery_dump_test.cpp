// Batch dumps of the fixture hill tests/hill/fixtures/scenery.xml, one record
// of each kind: batch names and settings, vertex counts, the first vertices
// and ids, checked by hand against the builders' rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/exception.h"
#include "hill/scenery/hill_blend_model.h"
#include "hill/scenery/hill_model.h"
#include "hill/scenery/placement_grid.h"
#include "tests/hill/scenery/scenery_fixture.h"
#include "tests/hill/scenery/scenery_test_support.h"

namespace
{

using namespace scenerytest;

// Prints every batch: name, settings, counts, first vertices and faces (run
// with --gtest_also_run_disabled_tests to see the whole dump).
void Print(const CMModel& model, uint32_t vertices = 4)
{
    for (const CMModelBatch* batch : BatchesInOrder(model))
    {
        std::printf("%s: %s | %u vertices %u faces\n", Narrow(batch->GetName()).c_str(),
                    Settings(*batch).c_str(), batch->GetVertexCount(), batch->GetFaceCount());
        uint32_t shown = 0;
        for (const auto& [id, vertex] : batch->GetVertices())
        {
            if (shown++ == vertices)
                break;
            std::printf("    %s\n", Vertex(id, vertex).c_str());
        }
        const std::vector<std::string> faces = Faces(*batch);
        for (size_t i = 0; i < faces.size() && i < 4; ++i)
            std::printf("    face %s\n", faces[i].c_str());
    }
}

// The fixture's two models of one season.
struct Models
{
    CMPlacementGrid grid;
    CMResourceRef<CMHillModel> opaque;
    CMResourceRef<CMHillBlendModel> blend;

    explicit Models(float snowiness, bool lightsOn = true)
        : opaque(new CMHillModel(SceneryFixture(), nullptr, grid, snowiness)),
          blend(new CMHillBlendModel(SceneryFixture(), snowiness, lightsOn))
    {
    }
};

const CMModelBatch& Batch(const CMModel& model, const std::u16string& name)
{
    const CMModelBatch* batch = model.FindBatch(name);
    if (batch == nullptr)
        throw std::runtime_error("no batch " + Narrow(name));
    return *batch;
}

// A vertex by position, colour and texture pairs, 0.01 apart at most.
void ExpectVertex(const CMModelBatch& batch, uint32_t id, CMVector3 position, uint32_t colour,
                  CMVector2 stage0, CMVector2 stage1 = CMVector2(0.0f, 0.0f))
{
    SCOPED_TRACE(Narrow(batch.GetName()) + " vertex " + std::to_string(id));
    const CMModelVertex& v = VertexById(batch, id);
    EXPECT_NEAR(v.GetX(), position.x, 0.01f);
    EXPECT_NEAR(v.GetY(), position.y, 0.01f);
    EXPECT_NEAR(v.GetZ(), position.z, 0.01f);
    EXPECT_EQ(Hex(v.GetColor(0)), Hex(colour));
    EXPECT_NEAR(v.GetTexU(0), stage0.x, 0.01f);
    EXPECT_NEAR(v.GetTexV(0), stage0.y, 0.01f);
    EXPECT_NEAR(v.GetTexU(1), stage1.x, 0.002f);
    EXPECT_NEAR(v.GetTexV(1), stage1.y, 0.002f);
}

std::string Describe(const CMModelBatch& batch)
{
    return Settings(batch) + " | " + std::to_string(batch.GetVertexCount()) + " " +
           std::to_string(batch.GetFaceCount());
}

std::vector<std::string> FirstFaces(const CMModelBatch& batch, size_t count)
{
    std::vector<std::string> faces = Faces(batch);
    faces.resize(std::min(faces.size(), count));
    return faces;
}

// The fixture's inrun: x from -93.18 (inrun start) to 0, flat top 2 m,
// table height 3 m, sides at z = +-2, guard rails at +-1.5.
constexpr float kInrunStart = -93.18f;

} // namespace

TEST(SceneryDump, DISABLED_PrintFixture)
{
    for (float snowiness : {0.0f, 0.5f})
    {
        Models models(snowiness);
        std::printf("==== hill model, snowiness %g\n", snowiness);
        Print(*models.opaque);
        std::printf("==== blend model, snowiness %g\n", snowiness);
        Print(*models.blend);
    }
}

TEST(SceneryDump, FrameBannerAndLogo)
{
    Models summer(0.0f);
    // The cap in frame material 1 (summer), the banner from yd 1.6 to yu 3.1
    // at xf = 0.1; the logo scaled to the 4 m banner minus 1 m (3 x 0.5625).
    EXPECT_EQ(Describe(Batch(*summer.opaque, u"fsnow")),
              "Textures\\concrete.png  Materials\\concrete.xml | o0 z1 a0 m0 mt0 | 4 2");
    ExpectVertex(Batch(*summer.opaque, u"fsnow"), 1, {0.1f, 3.1f, -2.0f}, 0x80202020, {0.1f, -2.0f});
    ExpectVertex(Batch(*summer.opaque, u"fbanner"), 2, {0.1f, 3.1f, -2.0f}, 0xFFFFFFFF, {-2.0f, -3.1f});
    EXPECT_EQ(Describe(Batch(*summer.opaque, u"fbanner-logo")),
              "Textures\\fbanner-logo.png  Materials\\banner.xml | o1 z2 a0 blend m0 nozwrite mt0 | 4 2");
    ExpectVertex(Batch(*summer.opaque, u"fbanner-logo"), 1, {0.1f, 2.069f, -1.5f}, 0xFFFFFFFF,
                 {0.0f, 0.1875f});
    ExpectVertex(Batch(*summer.opaque, u"fbanner-logo"), 3, {0.1f, 2.631f, 1.5f}, 0xFFFFFFFF, {1.0f, 0.0f});
    // The block: the front in material 2's colour as stored, the sides in
    // material 3's made opaque; with "pt" the side texture starts at 0.
    const CMModelBatch& block = Batch(*summer.opaque, u"fframe");
    EXPECT_EQ(Describe(block),
              "Textures\\concrete.png %lightmap Materials\\concrete.xml | o0 z0 a0 m0 mt2 | 16 8");
    ExpectVertex(block, 1, {0.0f, 3.2f, -2.0f}, 0x80303030, {-2.0f, 3.2f}, {-0.02f, 0.032f});
    ExpectVertex(block, 5, {0.0f, 3.2f, -2.0f}, 0xFF404040, {0.0f, 0.0f}, {0.0f, 0.032f});
    EXPECT_EQ(FirstFaces(block, 4), (std::vector<std::string>{"1 2 3", "1 3 4", "5 7 6", "5 8 7"}));

    // Winter: the snow cap, white without alpha, its texture divided by 10.
    Models winter(0.5f);
    EXPECT_EQ(Describe(Batch(*winter.opaque, u"fsnow")),
              "Textures\\snow.png  Materials\\snow.xml | o0 z1 a0 m0 mt0 | 4 2");
    ExpectVertex(Batch(*winter.opaque, u"fsnow"), 1, {0.1f, 3.1f, -2.0f}, 0x00FFFFFF, {0.01f, -0.2f});
}

TEST(SceneryDump, InrunSnowTrackAndSides)
{
    Models summer(0.0f);
    const CMModelBatch& top = Batch(*summer.opaque, u"inrund");
    EXPECT_EQ(Describe(top),
              "Textures\\concrete.png %lightmap Materials\\concrete.xml | o2 z0 a0 m0 mt2 | 4 2");
    ExpectVertex(top, 3, {kInrunStart + 2.0f, 56.17f, 2.0f}, 0xFF303030, {2.0f, 2.0f}, {0.02f, 0.02f});
    // The track's texture goes on from the 2 m of the top; 0.86 m wide.
    const CMModelBatch& track = Batch(*summer.opaque, u"inrunm");
    EXPECT_EQ(Describe(track),
              "Textures\\track-summer.png %lightmap Materials\\plastic.xml | o2 z0 a0 m0 mt2 | 162 160");
    ExpectVertex(track, 0, {kInrunStart + 2.0f, 56.17f, -0.43f}, 0xFFFFFFFF, {2.0f / 1.5f, 0.0f},
                 {0.02f, -0.0043f});
    ExpectVertex(Batch(*summer.opaque, u"inrunl"), 1, {kInrunStart + 2.0f, 56.17f, 1.5f}, 0xFF101010,
                 {2.0f, 1.5f}, {0.02f, 0.015f});
    // The frame's "right" is off: the right outer strip has no faces.
    EXPECT_EQ(Batch(*summer.opaque, u"inrunr2").GetFaceCount(), 0u);
    EXPECT_EQ(Batch(*summer.opaque, u"inrunl2").GetFaceCount(), 160u);

    // Winter: snow sides (texture / 10), the winter track 0.43 m wide.
    Models winter(0.5f);
    const CMModelBatch& winterTrack = Batch(*winter.opaque, u"inrunm");
    EXPECT_EQ(Settings(winterTrack),
              "Textures\\track-winter.png %lightmap Materials\\snow.xml | o2 z0 a0 m0 mt2");
    ExpectVertex(winterTrack, 1, {kInrunStart + 2.0f, 56.17f, 0.215f}, 0xFFFFFFFF, {2.0f / 0.43f, 1.0f},
                 {0.02f, 0.00215f});
    ExpectVertex(Batch(*winter.opaque, u"inrunl2"), 0, {kInrunStart + 2.0f, 56.17f, 1.5f}, 0xFFFFFFFF,
                 {0.2f, 0.15f}, {0.02f, 0.015f});
}

TEST(SceneryDump, RailingsOfEachVariant)
{
    Models models(0.0f);
    const std::vector<const CMModelBatch*> opaque = NumberedBatches(*models.opaque);
    // The guard wall beside "inrun-left" from 20 m down the inrun: left,
    // right, top and bottom faces, then the rear and the front cap.
    const CMModelBatch& left = *opaque[0];
    EXPECT_EQ(Describe(left),
              "Textures\\concrete.png %lightmap-soft Materials\\concrete.xml | o0 z0 a0 m0 mt2 | 144 142");
    // At x1 the guard has no height: the top edge lies on the inrun (43.56),
    // and stays level while the inrun falls away beneath it.
    ExpectVertex(left, 0, {-73.18f, 42.96f, 2.15f}, 0xFFA8A8A0, {-73.18f, 0.6f}, {-2.195f, -1.289f});
    ExpectVertex(left, 1, {-73.18f, 43.56f, 2.15f}, 0xFFA8A8A0, {-73.18f, 0.0f}, {-2.195f, -1.307f});
    ExpectVertex(left, 3, {-72.18f, 43.56f, 2.15f}, 0xFFA8A8A0, {-72.18f, 0.0f}, {-2.165f, -1.307f});
    EXPECT_EQ(FirstFaces(left, 2), (std::vector<std::string>{"0 2 1", "1 2 3"}));
    EXPECT_EQ(FirstFaces(*opaque[1], 2), (std::vector<std::string>{"0 1 2", "1 3 2"}));
    // The rear cap at x1 faces up the hill (pair B for a left profile).
    EXPECT_EQ(Faces(*opaque[4]), (std::vector<std::string>{"1 2 3", "3 2 4"}));
    ExpectVertex(*opaque[4], 2, {-73.18f, 43.56f, 2.15f}, 0xFFA8A8A0, {2.15f, 0.0f}, {0.0645f, -1.307f});
    EXPECT_EQ(Faces(*opaque[5]), (std::vector<std::string>{"1 3 2", "3 4 2"}));

    const std::vector<const CMModelBatch*> blend = BatchesInOrder(*models.blend);
    // The blended board on a straight line (z 3, y from 0 to 1): alpha made
    // opaque, order 13, alpha test 31; without a side profile the ids swap.
    EXPECT_EQ(Describe(*blend[0]),
              "Textures\\metal.png %lightmap-soft Materials\\metal.xml | o13 z0 a31 blend m0 mt2 | 4 2");
    ExpectVertex(*blend[0], 0, {-113.18f, 0.8f, 2.95f}, 0xFFFFFFFF, {-113.18f, 0.0f}, {-3.395f, -0.024f});
    ExpectVertex(*blend[0], 3, {-103.18f, 1.0f, 2.95f}, 0xFFFFFFFF, {-103.18f, 0.8f}, {-3.095f, -0.03f});
    // The glass pane across the hill at x -98.18: its colour keeps its
    // alpha, its z bias is 1 more; both caps at x1, the first with pair A.
    EXPECT_EQ(
        Describe(*blend[6]),
        "Textures\\glass.png %lightmap-soft Materials\\glass.xml | o-1 z1 a0 blend m1 nocull nozwrite mt2 "
        "| 4 2");
    ExpectVertex(*blend[6], 2, {-98.17f, 1.0f, 3.0f}, 0x80C0E0FF, {-92.18f, 0.0f}, {-2.765f, -0.03f});
    EXPECT_EQ(Faces(*blend[8]), (std::vector<std::string>{"1 3 2", "3 4 2"}));
    EXPECT_EQ(Faces(*blend[9]), (std::vector<std::string>{"1 2 3", "3 2 4"}));
}

TEST(SceneryDump, FallingAndRisingStairs)
{
    Models models(0.0f);
    const std::vector<const CMModelBatch*> batches = NumberedBatches(*models.opaque);
    // Falling (down the inrun from x -73.18 to -71.18, 4 steps): the tread at
    // the higher start, the riser at the end of each step.
    const CMModelBatch& treads = *batches[6];
    EXPECT_EQ(Describe(treads),
              "Textures\\wood3.png %lightmap-soft Materials\\wood.xml | o1 z1 a0 m0 mt2 | 16 8");
    EXPECT_NEAR(VertexById(treads, 0).GetX(), -72.68f, 0.01f);
    EXPECT_NEAR(VertexById(treads, 0).GetY(), 43.66f, 0.01f);
    EXPECT_NEAR(VertexById(treads, 0).GetZ(), 2.25f, 0.01f);
    EXPECT_EQ(Hex(VertexById(treads, 0).GetColor(0)), "FF8A6A48");
    const CMModelBatch& risers = *batches[7];
    EXPECT_EQ(Settings(risers),
              "Textures\\concrete.png %lightmap-soft Materials\\concrete.xml | o1 z1 a0 m0 mt2");
    EXPECT_NEAR(VertexById(risers, 0).GetY(), 43.31f, 0.01f);
    EXPECT_NEAR(VertexById(risers, 1).GetY(), 43.66f, 0.01f);
    EXPECT_NEAR(VertexById(risers, 0).GetTexU(0), 2.25f, 0.01f);
    EXPECT_NEAR(VertexById(risers, 0).GetTexV(0), -43.31f, 0.01f);
    EXPECT_EQ(FirstFaces(risers, 2), (std::vector<std::string>{"0 1 2", "0 2 3"}));
    const CMModelBatch& walls = *batches[8];
    EXPECT_EQ(Settings(walls),
              "Textures\\concrete.png %lightmap-soft Materials\\concrete.xml | o1 z0 a0 m0 mt2");
    EXPECT_EQ(FirstFaces(walls, 2), (std::vector<std::string>{"4 5 6", "7 8 9"}));
    // Rising (the same flight walked up): on the other side of its left
    // normal, the riser at the start.
    const CMModelBatch& upTreads = *batches[9];
    EXPECT_NEAR(VertexById(upTreads, 0).GetY(), 42.61f, 0.01f);
    EXPECT_NEAR(VertexById(upTreads, 0).GetZ(), -2.25f, 0.01f);
    const CMModelBatch& upRisers = *batches[10];
    EXPECT_NEAR(VertexById(upRisers, 0).GetY(), 42.26f, 0.01f);
    EXPECT_NEAR(VertexById(upRisers, 1).GetY(), 42.61f, 0.01f);
    EXPECT_EQ(FirstFaces(upRisers, 2), (std::vector<std::string>{"0 2 1", "0 3 2"}));
    EXPECT_EQ(FirstFaces(*batches[11], 2), (std::vector<std::string>{"4 6 5", "7 9 8"}));
}

TEST(SceneryDump, GateNumbersAndPosts)
{
    Models models(0.0f);
    const std::vector<const CMModelBatch*> batches = NumberedBatches(*models.opaque);
    // Gate 10 first: its plate (c2 as stored) and two digits, the tens on
    // the lower-z side; then gate 9 with one digit centred.
    EXPECT_EQ(Describe(*batches[12]),
              "Textures\\gate-bg.png  Materials\\plastic.xml | o2 z2 a0 blend m0 nozwrite mt0 | 4 2");
    EXPECT_EQ(Hex(VertexById(*batches[12], 1).GetColor(0)), "80F2D22E");
    EXPECT_EQ(Faces(*batches[12]), (std::vector<std::string>{"1 2 3", "2 4 3"}));
    EXPECT_EQ(Narrow(batches[13]->GetTexture(0)), "Textures\\gate-0.png");
    EXPECT_NEAR(VertexById(*batches[13], 1).GetZ(), 1.8f, 0.001f);
    EXPECT_NEAR(VertexById(*batches[13], 2).GetZ(), 1.87f, 0.001f);
    EXPECT_EQ(Narrow(batches[14]->GetTexture(0)), "Textures\\gate-1.png");
    EXPECT_NEAR(VertexById(*batches[14], 1).GetZ(), 1.73f, 0.001f);
    EXPECT_EQ(Narrow(batches[16]->GetTexture(0)), "Textures\\gate-9.png");
    EXPECT_NEAR(VertexById(*batches[16], 1).GetZ(), 1.765f, 0.001f);
    EXPECT_NEAR(VertexById(*batches[16], 2).GetZ(), 1.835f, 0.001f);
    // The digit stands 1.2 sizes above the plate's foot.
    EXPECT_NEAR(VertexById(*batches[15], 3).GetY() + 0.2f * 0.1f, VertexById(*batches[16], 3).GetY(), 0.001f);

    // Ten gates, two posts each: 24 vertices in three projected copies.
    const CMModelBatch& post = *batches[17];
    EXPECT_EQ(Describe(post), "Textures\\metal.png  Materials\\metal.xml | o0 z1 a0 m0 mt0 | 24 10");
    EXPECT_EQ(Hex(VertexById(post, 1).GetColor(0)), "FF5A5A5A");
    EXPECT_NEAR(VertexById(post, 1).GetZ(), 1.49f, 0.001f);
    EXPECT_NEAR(VertexById(*batches[18], 1).GetZ(), -1.39f, 0.001f);
    EXPECT_NEAR(VertexById(post, 9).GetTexU(0), 1.49f, 0.001f);
    EXPECT_NEAR(VertexById(post, 17).GetTexV(0), 1.49f, 0.001f);
    EXPECT_EQ(Narrow(batches[37]->GetTexture(1)), "%lightmap-soft");
}

TEST(SceneryDump, RectangularBeamAndGroups)
{
    Models models(0.0f);
    const std::vector<const CMModelBatch*> batches = NumberedBatches(*models.opaque);
    // A vertical "rect" beam with r1 0.5 and r1b 0.2: a 1.0 by 0.4 box turned
    // against x, its colour unchanged.
    const CMModelBatch& sides = *batches[37];
    EXPECT_EQ(Describe(sides),
              "Textures\\metal.png %lightmap-soft Materials\\metal.xml | o7 z0 a0 m0 mt2 | 16 8");
    ExpectVertex(sides, 0, {-88.38f, -1.0f, 3.5f}, 0x80777777, {0.0f, 0.0f}, {0.0f, 0.0f});
    ExpectVertex(sides, 3, {-87.98f, -5.0f, 3.5f}, 0x80777777, {0.4f, 4.0f}, {0.012f, 0.12f});
    const CMModelBatch& caps = *batches[38];
    EXPECT_EQ(caps.GetVertexCount(), 10u);
    ExpectVertex(caps, 2, {-88.38f, -1.0f, 3.5f}, 0x80777777, {0.5f, -0.2f}, {0.015f, -0.006f});
    EXPECT_EQ(FirstFaces(caps, 2), (std::vector<std::string>{"0 2 4", "1 5 3"}));

    // The five steppers, two batches per member: stepper 0, 1 and 3 place
    // n + 1 = 3 members over 4 m at step 2; stepper 2 follows the 3 m sample
    // segments of "inrun-left": 3 m (n 2, 3 members) and 1 m (n 1, 2
    // members), repeating the member at the shared point; stepper 4 with
    // first and last off places 1.
    // The fence's first panel follows the groups.
    uint32_t end = 39;
    while (end < batches.size() && Narrow(batches[end]->GetTexture(0)) == "Textures\\metal.png")
        ++end;
    const uint32_t groupBatches = end - 39;
    EXPECT_EQ(groupBatches, 2u * (3 + 3 + (3 + 2) + 3 + 1));
    const CMModelBatch& shared1 = *batches[39 + 2 * 6 + 4];
    const CMModelBatch& shared2 = *batches[39 + 2 * 6 + 6];
    EXPECT_EQ(VertexById(shared1, 0).GetX(), VertexById(shared2, 0).GetX());
    // Stepper 0: from (x1, -2, 4) to (x1 + 4, ...), each member from the base
    // to the base raised by 1.
    const CMModelBatch& first = *batches[39];
    EXPECT_EQ(first.GetVertexCount(), 12u);
}

TEST(SceneryDump, InrunLightsOnAndOff)
{
    Models night(0.0f, true);
    const std::vector<const CMModelBatch*> lit = BatchesInOrder(*night.blend);
    // Two lights over the 8 m from x1 at step 4; colour (1, 0.5, 0.25)
    // scaled by 1 / 0.625.
    const CMModelBatch& light = *lit[10];
    EXPECT_EQ(
        Describe(light),
        "Textures\\inrun-light-on.png  Materials\\light.xml | o12 z1 a0 blend m1 nocull nozwrite mt0 | 8 6");
    EXPECT_EQ(Hex(VertexById(light, 1).GetColor(0)), "FFFFCC66");
    EXPECT_NEAR(VertexById(light, 1).GetZ(), 1.9f, 0.001f);
    EXPECT_EQ(FirstFaces(light, 2), (std::vector<std::string>{"1 2 3", "3 2 4"}));
    EXPECT_EQ(lit.size(), 12u);
    // By day the "day" record shows the unlit strips, white and culled.
    Models day(0.0f, false);
    const std::vector<const CMModelBatch*> unlit = BatchesInOrder(*day.blend);
    EXPECT_EQ(Settings(*unlit[10]),
              "Textures\\inrun-light-off.png  Materials\\light.xml | o12 z1 a0 blend m0 nozwrite mt0");
    EXPECT_EQ(Hex(VertexById(*unlit[10], 1).GetColor(0)), "FFFFFFFF");
}

TEST(SceneryDump, TwigsOnlyInWinter)
{
    Models summer(0.0f);
    for (const CMModelBatch* batch : BatchesInOrder(*summer.blend))
        EXPECT_NE(Narrow(batch->GetTexture(0)), "Textures\\distance-winter.png");
    Models winter(0.5f);
    const std::vector<const CMModelBatch*> batches = BatchesInOrder(*winter.blend);
    // After the railings and lights: the inrun twigs, the scattered twigs,
    // the landing rows and the twig lines, each its own batch.
    const CMModelBatch& inrun = *batches[12];
    EXPECT_EQ(Settings(inrun),
              "Textures\\distance-winter.png  Materials\\wood.xml | o3 z3 a31 blend m0 nocull mt0");
    EXPECT_EQ(inrun.GetVertexCount() % 8, 0u);
    EXPECT_GT(inrun.GetVertexCount(), 8u * 50u);
    // Ids run k + 1 .. k + 8 per twig; the atlas column is the first quarter.
    const CMModelVertex& tip = VertexById(inrun, 2);
    EXPECT_EQ(tip.GetTexU(0), 0.25f);
    EXPECT_EQ(Settings(*batches[13]),
              "Textures\\distance-winter.png  Materials\\wood.xml | o3 z3 a0 blend m0 nocull nozwrite mt0");
    EXPECT_EQ(Settings(*batches[14]), Settings(inrun));
    // Each twig line is a batch of two crossed strips.
    for (size_t i = 15; i < batches.size(); ++i)
    {
        EXPECT_EQ(batches[i]->GetVertexCount(), 8u);
        EXPECT_EQ(Faces(*batches[i]), (std::vector<std::string>{"5 6 7", "6 8 7", "1 2 3", "2 4 3"}));
    }
}
