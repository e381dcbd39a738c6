// The models made in code for the jump view: the start light's shine, the
// stadium light pole and the start gate; and the hostile values of a
// downloaded hill, each built under a time limit.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "core/exception.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "hill/hill_profile.h"
#include "hill/scenery/hill_blend_model.h"
#include "hill/scenery/hill_model.h"
#include "hill/scenery/placement_grid.h"
#include "hill/scenery/pole_mesh.h"
#include "hill/scenery/shine.h"
#include "hill/scenery/start_gate.h"
#include "platform/timing.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/hill/scenery/recording_render_device.h"
#include "tests/hill/scenery/scenery_fixture.h"
#include "tests/hill/scenery/scenery_test_support.h"

namespace
{

using namespace scenerytest;

// A straight profile from (0, 0) down to (x, -x / 2), sampled every step.
std::unique_ptr<CMHillProfile> Slope(float x, float step)
{
    auto profile = std::make_unique<CMHillProfile>(u"slope", step, 0.1f, 1.0f);
    profile->SetStart(0.0f, 0.0f);
    profile->AddLine(x, -x / 2.0f);
    profile->Finish();
    return profile;
}

} // namespace

TEST(Shine, RibbonAlongTheProfile)
{
    RecordingRenderDevice device;
    // The next point 10 m on: the start and the point 3 m along the segment.
    const std::unique_ptr<CMHillProfile> far = Slope(10.0f, 20.0f);
    CMResourceRef<CMShine> shine(new CMShine(&device, *far, 0.0f, 1.0f, 0xFFFFEEDDu));
    const CMModelBatch& batch = *shine->FindBatch(u"shine");
    EXPECT_EQ(Settings(batch),
              "Textures\\start-light-shine.png  %shine4294962909 | o0 z32 a0 blend m0 nozwrite mt0");
    ASSERT_EQ(batch.GetVertexCount(), 4u);
    EXPECT_EQ(Faces(batch), (std::vector<std::string>{"0 1 2", "1 3 2"}));
    EXPECT_EQ(VertexById(batch, 0).GetZ(), -0.5f);
    EXPECT_EQ(VertexById(batch, 1).GetZ(), 2.5f);
    EXPECT_EQ(VertexById(batch, 1).GetTexV(0), 1.0f);
    EXPECT_FLOAT_EQ(VertexById(batch, 2).GetTexU(0), 0.8f);
    const CMModelVertex& end = VertexById(batch, 2);
    EXPECT_NEAR(std::hypot(end.GetX(), end.GetY()), 3.0f, 1e-5f);
    EXPECT_EQ(Hex(end.GetColor(0)), "FFFFEEDD");

    // Started on the last point: one pair, no faces.
    CMResourceRef<CMShine> last(new CMShine(&device, *far, 10.0f, 0.0f, 0xFFFFEEDDu));
    EXPECT_EQ(last->FindBatch(u"shine")->GetVertexCount(), 2u);
    EXPECT_EQ(last->FindBatch(u"shine")->GetFaceCount(), 0u);

    // A pair at every sample point on the way: 1 m steps give 3 + 1 pairs.
    const std::unique_ptr<CMHillProfile> fine = Slope(10.0f, 1.0f);
    CMResourceRef<CMShine> stepped(new CMShine(&device, *fine, 0.0f, 0.0f, 0xFFFFEEDDu));
    EXPECT_GE(stepped->FindBatch(u"shine")->GetVertexCount(), 8u);
}

TEST(Shine, SharesItsMaterialByColour)
{
    RecordingRenderDevice device;
    const std::unique_ptr<CMHillProfile> profile = Slope(10.0f, 1.0f);
    CMResourceRef<CMShine> a(new CMShine(&device, *profile, 0.0f, 0.0f, 0xFF102030u));
    CMResourceRef<CMShine> b(new CMShine(&device, *profile, 2.0f, 0.0f, 0xFF102030u));
    CMResourceRef<CMShine> c(new CMShine(&device, *profile, 0.0f, 0.0f, 0xFF102031u));
    CMResourceRef<CMMaterial> shared(device.GetMaterialCache()->CreateMaterial(u"%shine4279246896"));
    EXPECT_EQ(shared->GetEmissive().r, 1.0f);
    EXPECT_EQ(shared->GetAmbient().r, 0.0f);
    EXPECT_EQ(a->FindBatch(u"shine")->GetMaterial(), b->FindBatch(u"shine")->GetMaterial());
    EXPECT_NE(a->FindBatch(u"shine")->GetMaterial(), c->FindBatch(u"shine")->GetMaterial());
}

TEST(PoleMesh, TaperingTubeWithJoinedSeam)
{
    CMResourceRef<CMPoleMesh> pole(new CMPoleMesh(u"%stadiumlight", u"%stadiumlight", 0.0f, 0.2f, 0.1f));
    const CMModelBatch& batch = *pole->FindBatch(u"pole");
    EXPECT_EQ(Settings(batch), "%stadiumlight  %stadiumlight | o0 z1 a0 m0 mt0");
    EXPECT_EQ(batch.GetVertexCount(), 10u);
    EXPECT_EQ(batch.GetFaceCount(), 8u);
    // Height 0: from -0.1 to 0.1.
    EXPECT_FLOAT_EQ(VertexById(batch, 1).GetY(), -0.1f);
    EXPECT_FLOAT_EQ(VertexById(batch, 5).GetY(), 0.1f);
    EXPECT_FLOAT_EQ(VertexById(batch, 13).GetTexU(0), 3.14159265f * 0.2f);
    EXPECT_EQ(pole->GetSeams().size(), 2u);
    // The seam vertices share their normal.
    const CMModelVertex& a = VertexById(batch, 1);
    const CMModelVertex& b = VertexById(batch, 13);
    EXPECT_NEAR(a.GetNormalX(), b.GetNormalX(), 1e-5f);
    EXPECT_NEAR(a.GetNormalZ(), b.GetNormalZ(), 1e-5f);
}

TEST(StartGateModel, BarSplitAtTheInrunsMiddle)
{
    CMHill& hill = SceneryFixture();
    CMResourceRef<CMStartGate> gate(new CMStartGate(hill));
    // z0 0, bar from -1.4 to 1.4: split at -0.7 and 0.7; the middle piece
    // drawn over the others.
    const CMModelBatch& middle = *gate->FindBatch(u"startgate-2");
    EXPECT_EQ(Settings(middle), "Textures\\plastic.png  Materials\\plastic.xml | o1 z8 a0 m0 mt0");
    EXPECT_FLOAT_EQ(VertexById(middle, 1).GetZ(), -0.7f);
    EXPECT_FLOAT_EQ(VertexById(middle, 3).GetZ(), 0.7f);
    EXPECT_EQ(Hex(VertexById(middle, 1).GetColor(0)), "FFD42020");
    EXPECT_EQ(gate->FindBatch(u"startgate-1")->GetFaceCount(), 10u);
    EXPECT_EQ(middle.GetFaceCount(), 8u);
    EXPECT_EQ(gate->FindBatch(u"startgate-3")->GetFaceCount(), 10u);
    // The posts hang from the bar's underside 0.15 m down.
    const CMModelBatch& left = *gate->FindBatch(u"startgate-lpole");
    EXPECT_EQ(Settings(left), "Textures\\metal.png  Materials\\metal.xml | o1 z1 a0 m0 mt0");
    EXPECT_FLOAT_EQ(VertexById(left, 1).GetY(), -0.06f);
    EXPECT_FLOAT_EQ(VertexById(left, 3).GetY(), -0.21f);
    EXPECT_FLOAT_EQ(VertexById(left, 1).GetZ(), 1.48f);
    EXPECT_EQ(gate->FindBatch(u"startgate-rpole")->GetZBias(), 2.0f);
}

namespace
{

struct HostileCase
{
    const char* what;
    // Replaces the first match of `pattern` in the fixture text.
    const char* pattern;
    const char* replacement;
    // Expected: built (empty), or this error.
    const char* error;
};

} // namespace

// Values of a downloaded hill that would divide by zero, loop without end or
// turn a non-number into a count: each builds nothing for its record (or
// fails with a clear error) within the time limit, summer and winter.
TEST(HostileScenery, EachEndsInTime)
{
    const HostileCase cases[] = {
        {"stairs without step length", R"(s="0.5")", R"(s="0")", ""},
        {"stairs with a negative step", R"(s="0.5")", R"(s="-1")", ""},
        {"stairs with a step far below a millimetre", R"(s="0.5")", R"(s="1e-30")",
         "Hill scenery too large."},
        {"beam without edges", R"(edges="4")", R"(edges="0")", ""},
        {"beam with a billion edges", R"(edges="4")", R"(edges="1000000000")", "Hill scenery too large."},
        {"beam group without step",
         R"(stepper="0" refx="inrun" x1="0" x2="4" y1="-2" y2="-2" z="4" step="2")",
         R"(stepper="0" refx="inrun" x1="0" x2="4" y1="-2" y2="-2" z="4" step="0")", ""},
        {"beam group with a negative step", R"(z="4" step="2" refy)", R"(z="4" step="-2" refy)", ""},
        {"beam group over a huge span", R"(x1="0" x2="4" refy="inrun-top" step="2" dy2="1" dz="5")",
         R"(x1="0" x2="1e30" refy="inrun-top" step="2" dy2="1" dz="5")", "Hill scenery too large."},
        {"stepper 2 without a path", R"(refz1="inrun-left" refy)", R"(refy)", ""},
        {"lights without step", R"(step="4" l="2")", R"(step="0" l="2")", ""},
        {"lights with a negative step", R"(step="4" l="2")", R"(step="-4" l="2")", ""},
        {"railing guard on the flat top", R"(x1="20" refx2="dhill")", R"(x1="0" refx2="dhill")", ""},
        {"railing on the terrain over a huge span",
         R"(x1="-20" x2="-10" z1="3" z2="3" y1="0" y2="1" h="0.8" w="0.1" trefy="")",
         R"(x1="-20" x2="1e30" z1="3" z2="3" y1="0" y2="1" h="0.8" w="0.1" trefy="terrain")",
         "Hill scenery too large."},
        {"gate numbers beyond the stored gates", R"(min="9" max="10")", R"(min="1" max="2000000000")", ""},
        {"lights with a huge range", R"(x1="2" refx2="inrun" x2="10")", R"(x1="2" refx2="inrun" x2="1e30")",
         ""},
    };
    const std::string fixture = FixtureText("scenery.xml");
    for (const HostileCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const size_t at = fixture.find(c.pattern);
        ASSERT_NE(at, std::string::npos);
        const std::string text =
            fixture.substr(0, at) + c.replacement + fixture.substr(at + std::string(c.pattern).size());
        std::unique_ptr<CMHill> hill;
        try
        {
            hill = LoadHillText(text);
        }
        catch (const CMException& e)
        {
            // Refused by the loader already: nothing reaches the scenery.
            ADD_FAILURE() << "the loader refused the case: " << Narrow(e.GetMessage());
            continue;
        }
        for (float snowiness : {0.0f, 0.6f})
        {
            // Processor time of this thread: a busy machine stretches the wall
            // clock, never the work a case does.
            const double start = ReadThreadCpuSeconds();
            std::string error;
            try
            {
                CMPlacementGrid grid;
                CMResourceRef<CMHillModel> model(new CMHillModel(*hill, nullptr, grid, snowiness));
                CMResourceRef<CMHillBlendModel> blend(new CMHillBlendModel(*hill, snowiness, true));
            }
            catch (const CMExceptionInvalidData& e)
            {
                error = Narrow(e.GetMessage());
            }
            const double seconds = ReadThreadCpuSeconds() - start;
            EXPECT_EQ(error, c.error);
            // A million vertices take some seconds in the sanitizer build; an
            // unbounded loop would take for ever.
            EXPECT_LT(seconds, 60.0);
        }
    }
}
