// The landing hill's half of the scenery on the fixture hill
// tests/hill/fixtures/scenery.xml and the built-in hills: surfaces, fence,
// zones, lines, numbers, markers, buildings and the reference lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/display_settings.h"
#include "engine/graphics/render_device.h"
#include "hill/scenery/distance_line.h"
#include "hill/scenery/hill_blend_model.h"
#include "hill/scenery/hill_model.h"
#include "hill/scenery/placement_grid.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/hill/scenery/recording_render_device.h"
#include "tests/hill/scenery/scenery_fixture.h"
#include "tests/hill/scenery/scenery_test_support.h"
#include "tests/support/builtin_hills.h"

namespace
{

using namespace scenerytest;

CMResourceRef<CMHillModel> BuildHillModel(CMHill& hill, float snowiness)
{
    CMPlacementGrid grid;
    return CMResourceRef<CMHillModel>(new CMHillModel(hill, nullptr, grid, snowiness));
}

// The batches whose stage-0 texture is `texture`, in the order made.
std::vector<const CMModelBatch*> WithTexture(const CMModel& model, const std::string& texture)
{
    std::vector<const CMModelBatch*> found;
    for (const CMModelBatch* batch : NumberedBatches(model))
    {
        if (Narrow(batch->GetTexture(0)) == texture)
            found.push_back(batch);
    }
    return found;
}

// The vertex with the largest x of a batch.
float MaxX(const CMModelBatch& batch)
{
    float x = -1e30f;
    for (const auto& [id, v] : batch.GetVertices())
        x = std::max(x, v.GetX());
    return x;
}

// A laser material file.
const std::string& FixtureMaterial()
{
    static const std::string text = "<material><diffuse r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>"
                                    "<ambient r=\"1\" g=\"1\" b=\"1\" a=\"1\"/></material>";
    return text;
}

} // namespace

TEST(LandingScenery, PlasticEndsBeyondFThenGrass)
{
    CMHill& hill = SceneryFixture();
    const CMResourceRef<CMHillModel> summer = BuildHillModel(hill, 0.0f);
    const std::vector<const CMModelBatch*> plastic = WithTexture(*summer, "Textures\\plastic.png");
    ASSERT_FALSE(plastic.empty());
    const CMModelBatch& surface = *plastic.back();
    EXPECT_EQ(Settings(surface), "Textures\\plastic.png %lightmap Materials\\plastic.xml | o1 z0 a0 m0 mt2");
    // The plastic ends at the first profile point at least F + 19.99 m down.
    const float end = MaxX(surface);
    EXPECT_GE(end, hill.GetFPointX() + 19.99f);
    const CMHillProfile* top = hill.GetLandingProfile();
    EXPECT_LT(top->GetPoint(top->FindPointIndex(end, false)).x, hill.GetFPointX() + 19.99f);
    EXPECT_EQ(Hex(VertexById(surface, 0).GetColor(0)), Hex(hill.GetPlasticColour()));
    // The grass starts on that row and closes on the axis at the last point.
    const std::vector<const CMModelBatch*> rock = WithTexture(*summer, "Textures\\rock.png");
    const CMModelBatch& grass = *rock[rock.size() - 2];
    EXPECT_EQ(Settings(grass),
              "Textures\\rock.png Textures\\grass.png Materials\\rock.xml | o1 z0 a0 m0 mt0");
    const uint32_t first = top->FindPointIndex(end, true);
    EXPECT_FLOAT_EQ(VertexById(grass, 5 * first).GetX(), end);
    const uint32_t last = top->GetPointCount() - 1;
    for (uint32_t j = 0; j < 5; ++j)
        EXPECT_EQ(VertexById(grass, 5 * last + j).GetZ(), 0.0f);
    EXPECT_EQ(grass.GetFaceCount(), 8u * (last - first));

    // Winter: one snow surface to the end, no grass.
    const CMResourceRef<CMHillModel> winter = BuildHillModel(hill, 0.5f);
    const std::vector<const CMModelBatch*> snow = WithTexture(*winter, "Textures\\snow.png");
    bool landing = false;
    for (const CMModelBatch* batch : snow)
        landing = landing || (batch->GetOrder() == 1 && MaxX(*batch) == top->GetLastX());
    EXPECT_TRUE(landing);
    EXPECT_EQ(WithTexture(*winter, "Textures\\rock.png").size(),
              WithTexture(*summer, "Textures\\rock.png").size() - 1);
}

TEST(LandingScenery, FencePanelsAlternateBannerRows)
{
    CMHill& hill = SceneryFixture();
    const CMResourceRef<CMHillModel> model = BuildHillModel(hill, 0.0f);
    const std::vector<const CMModelBatch*> banners = WithTexture(*model, "Textures\\banner.jpg");
    ASSERT_GE(banners.size(), 2u);
    // Panels of about 5.12 h, each its own banner; consecutive panels show
    // the two rows of the banner texture.
    for (size_t i = 0; i < banners.size(); ++i)
    {
        const float foot = VertexById(*banners[i], 0).GetTexV(0);
        EXPECT_FLOAT_EQ(foot, i % 2 == 0 ? 99.0f / 511.0f : 199.0f / 511.0f) << i;
        EXPECT_EQ(Settings(*banners[i]),
                  "Textures\\banner.jpg %lightmap Materials\\banner.xml | o0 z0 a0 m0 mt2");
    }
    // Each panel's last cross-section ends its length: u 1 on the banner.
    const CMModelBatch& panel = *banners[1];
    const CMModelVertex& end = VertexById(panel, panel.GetVertexCount() - 2);
    EXPECT_NEAR(end.GetTexU(0), 1.0f, 1e-3f);
}

TEST(LandingScenery, DefaultZonesAndLinesPerSeason)
{
    CMHill& hill = SceneryFixture();
    const auto colours = [](const std::vector<const CMModelBatch*>& batches)
    {
        std::vector<std::string> found;
        for (const CMModelBatch* batch : batches)
        {
            if (batch->GetZBias() == 2.0f || batch->GetZBias() == 3.0f)
                found.push_back(Hex(VertexById(*batch, 0).GetColor(0)) + " z" + Number(batch->GetZBias()));
        }
        return found;
    };
    const CMResourceRef<CMHillModel> summer = BuildHillModel(hill, 0.0f);
    const std::vector<std::string> summerLines = colours(WithTexture(*summer, "Textures\\zone-summer.png"));
    // K and HS lines, the 5-m lines from 40 to 110 but K and HS, the F line,
    // then the P-K and K-HS zones on both edges.
    uint32_t fives = 0;
    for (int d = 40; d <= 110; d += 5)
        fives += (d != static_cast<int>(hill.GetK()) && d != static_cast<int>(hill.GetHs())) ? 1 : 0;
    std::vector<std::string> expected = {"FF930000 z2", "FF930000 z2"};
    expected.insert(expected.end(), fives + 1, "FFEEEEEE z3");
    expected.insert(expected.end(), {"FF000093 z2", "FF000093 z2", "FF930000 z2", "FF930000 z2"});
    EXPECT_EQ(summerLines, expected);
    // Winter: the red K and HS lines on snow (the width doubles), then three
    // zones, the last one green before F.
    const CMResourceRef<CMHillModel> winter = BuildHillModel(hill, 0.5f);
    const std::vector<const CMModelBatch*> sprayed = WithTexture(*winter, "Textures\\distance-snow.png");
    ASSERT_EQ(sprayed.size(), 2u);
    EXPECT_EQ(Hex(VertexById(*sprayed[0], 0).GetColor(0)), "DDFF0000");
    EXPECT_EQ(Hex(VertexById(*sprayed[0], 2).GetColor(0)), "00FF0000");
    const CMModelVertex& first = VertexById(*sprayed[0], 0);
    const CMModelVertex& next = VertexById(*sprayed[0], sprayed[0]->GetVertexCount() - 4);
    EXPECT_NEAR(std::hypot(next.GetX() - first.GetX(), next.GetY() - first.GetY()), 0.4f, 0.02f);
    const float kx = first.GetX();
    // The winter K line reaches 1 m beyond the right edge.
    EXPECT_NEAR(VertexById(*sprayed[0], 0).GetZ(), hill.GetLandingRightProfile()->GetY(kx) - 1.0f, 0.05f);
    const std::vector<const CMModelBatch*> zones = WithTexture(*winter, "Textures\\zone-winter.png");
    ASSERT_EQ(zones.size(), 6u);
    EXPECT_EQ(Hex(VertexById(*zones[5], 0).GetColor(0)), "FF007800");
}

TEST(LandingScenery, NumbersNearKAndBelowAThousand)
{
    CMHill& hill = SceneryFixture();
    const CMResourceRef<CMHillModel> model = BuildHillModel(hill, 0.0f);
    std::set<uint32_t> numbers;
    for (const auto& [name, batch] : model->GetBatches())
    {
        if (name.rfind(u"dist-", 0) == 0)
            numbers.insert(static_cast<uint32_t>(std::stoul(Narrow(name.substr(5)))));
    }
    // From 37 rounded down to 30 every 10 m up to the landing hill's end
    // (the file's 2000 m would need four digits), none within 1 m of K or HS,
    // and K and HS themselves.
    const auto k = static_cast<int>(hill.GetK());
    const auto hs = static_cast<int>(hill.GetHs());
    EXPECT_EQ(numbers.count(30), 1u);
    EXPECT_EQ(numbers.count(k), 1u);
    EXPECT_EQ(numbers.count(hs), 1u);
    for (uint32_t d : numbers)
    {
        EXPECT_LT(d, 1000u);
        if (static_cast<int>(d) != k && static_cast<int>(d) != hs)
        {
            EXPECT_EQ(d % 10, 0u) << d;
            EXPECT_GT(std::abs(k - static_cast<int>(d)), 1) << d;
            EXPECT_GT(std::abs(hs - static_cast<int>(d)), 1) << d;
        }
    }
    // A number of two digits: the board and two digits of three batches.
    const CMModelBatch* board = model->FindBatch(u"dist-30");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetVertexCount(), 24u);
    EXPECT_EQ(board->GetFaceCount(), 12u);
    EXPECT_EQ(Faces(*board).front(), "9 10 11");
}

TEST(LandingScenery, DistanceMarkersWithPoles)
{
    CMHill& hill = SceneryFixture();
    const CMResourceRef<CMHillModel> model = BuildHillModel(hill, 0.0f);
    const std::vector<const CMModelBatch*> metal = WithTexture(*model, "Textures\\metal.png");
    // Two distances: front plate, sides (thickness 0.02), pole: two batches
    // each; the rear plate is off.
    std::vector<const CMModelBatch*> markers(metal.end() - 12, metal.end());
    EXPECT_EQ(markers[0]->GetZBias(), 2.0f);
    EXPECT_EQ(markers[0]->GetVertexCount(), 0u);
    EXPECT_EQ(markers[1]->GetVertexCount(), 1u + 4u);
    EXPECT_EQ(Hex(VertexById(*markers[1], 0).GetColor(0)), "FFF0F0F0");
    EXPECT_EQ(markers[2]->GetVertexCount(), 16u);
    EXPECT_EQ(markers[4]->GetVertexCount(), 16u);
    EXPECT_EQ(markers[5]->GetVertexCount(), 5u);
    // An undefined reference fails like other records.
    std::string text = FixtureText("scenery.xml");
    const std::string reference = R"(refz="dhill-left" dz="0.6")";
    text.replace(text.find(reference), reference.size(), R"(refz="nowhere" dz="0.6")");
    const std::unique_ptr<CMHill> broken = LoadHillText(text);
    CMPlacementGrid grid;
    try
    {
        CMResourceRef<CMHillModel> failed(new CMHillModel(*broken, nullptr, grid, 0.0f));
        ADD_FAILURE() << "no error";
    }
    catch (const CMExceptionInvalidData& e)
    {
        EXPECT_EQ(Narrow(e.GetMessage()), "Referencing undefined profile: \"nowhere\".");
    }
}

TEST(LandingScenery, BuildingsFollowTheSetting)
{
    CMHill& hill = hvr4test::SharedBuiltinHill(hvr4test::kBuiltinHillNames[0]);
    const float previous = GetBuildingsSetting();
    SetBuildingsSetting(0.0f);
    EXPECT_TRUE(WithTexture(*BuildHillModel(hill, 0.0f), "Textures\\windows.png").empty());
    SetBuildingsSetting(1000.0f);
    const CMResourceRef<CMHillModel> town = BuildHillModel(hill, 0.8f);
    const std::vector<const CMModelBatch*> windows = WithTexture(*town, "Textures\\windows.png");
    EXPECT_GT(windows.size(), 5u);
    // A snowy roof on every house in deep winter.
    EXPECT_EQ(Settings(*windows[0]),
              "Textures\\windows.png  Materials\\light.xml | o8 z6 a0 blend m0 nozwrite mt0");
    SetBuildingsSetting(previous);
}

TEST(ReferenceLines, DistanceAndQualificationBands)
{
    CMHill& hill = SceneryFixture();
    RecordingRenderDevice device;
    gfxtest::ArchiveScope archive(
        {{u"Materials\\laser-plastic.xml", CMByteBuffer(FixtureMaterial().begin(), FixtureMaterial().end())},
         {u"Materials\\laser-snow.xml", CMByteBuffer(FixtureMaterial().begin(), FixtureMaterial().end())}});
    // 0.3 m: from the start of the profile, still 1 m long.
    CMResourceRef<CMDistanceLine> line(new CMDistanceLine(&device, hill, true, 0.3f, 0x774548FFu));
    const CMModelBatch& band = *line->FindBatch(u"line");
    EXPECT_EQ(Settings(band),
              "Textures\\distance-generic.png  %line2001029375 | o0 z4 a0 blend m0 nozwrite mt0");
    const CMHillProfile* top = hill.GetLandingProfile();
    EXPECT_FLOAT_EQ(VertexById(band, 0).GetX(), top->GetFirstX());
    EXPECT_EQ(Hex(VertexById(band, 1).GetColor(0)), "774548FF");
    const CMModelVertex& end = VertexById(band, band.GetVertexCount() - 1);
    EXPECT_FLOAT_EQ(end.GetTexU(0), 1.0f);
    // The qualification band: clear at its uphill edge, alpha 127 at the
    // distance; 3 m long, less near the start.
    CMResourceRef<CMQualifyLine> qualify(new CMQualifyLine(&device, hill, false, 50.0f));
    const CMModelBatch& q = *qualify->FindBatch(u"line");
    EXPECT_EQ(Narrow(q.GetMaterial()), "%qualifyline");
    EXPECT_EQ(Hex(VertexById(q, 0).GetColor(0)), "00333333");
    EXPECT_EQ(Hex(VertexById(q, q.GetVertexCount() - 1).GetColor(0)), "7F333333");
    CMResourceRef<CMQualifyLine> shortBand(new CMQualifyLine(&device, hill, true, 2.0f));
    EXPECT_FLOAT_EQ(VertexById(*shortBand->FindBatch(u"line"), 0).GetX(), top->GetFirstX());
}
