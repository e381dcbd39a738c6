// The sky and cloud meshes on a recording device: what they build, the
// states and depth ranges they draw with, and the cloud texture made from
// the weather.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/math_constants.h"
#include "core/text_conversion.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/fog.h"
#include "engine/scene/scene.h"
#include "engine/sprites/sprite_renderer.h"
#include "engine/world/cloud_layer.h"
#include "engine/world/sky.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/world/world_test_support.h"

namespace
{

// Each test builds a sky or cloud layer on the scene of a shared fixture, whose render device
// wraps a SkyRecorder. A rendered frame passes through that recorder, which keeps viewports and
// texture matrices in vectors and leaves render and stage states as text lines in the inherited
// log. Tests that draw therefore set the object up first, empty the records, render, and read the
// records back by position. The mesh and colour tests need no frame: they compare getters or
// texture pixels with values derived here from the ring geometry and the weather formulas.
constexpr uint32_t kDomeVertices = 1701;
// Two neighbouring rings of a and b vertices are joined by (a - 1) + (b - 1) triangles; summed
// over the 39 bands of the 40 rings this is 2 x 1701 - 2 - 78 = 3322.
constexpr uint32_t kDomeFaces = 3322;
constexpr uint32_t kCapVertices = 242;
// The same sum for the ten cap rings, with 48 vertices at the rim and 1 at the top: 2 x 242 - 49 -
// 18 = 417.
constexpr uint32_t kCapFaces = 417;

// Keeps the depth ranges of the viewports and the texture matrices.
class SkyRecorder : public gfxtest::RecordingDevice
{
public:
    // Clearing the log does not empty these two vectors, so a test that indexes them has to clear
    // them itself just before the frame.
    std::vector<platform::Viewport> viewports;
    std::vector<platform::Matrix> textureMatrices;

    bool SetViewport(const platform::Viewport& viewport) override
    {
        viewports.push_back(viewport);
        return RecordingDevice::SetViewport(viewport);
    }
    bool SetTransform(platform::TransformSlot slot, const platform::Matrix& matrix) override
    {
        // Matrices for other slots are dropped, and none is forwarded to the base class, so
        // transforms sent here add nothing through it to the log.
        if (slot == platform::TransformSlot::Texture0)
            textureMatrices.push_back(matrix);
        return true;
    }
    // The render state values sent, in order.
    std::vector<uint32_t> RenderValues(platform::RenderState state) const
    {
        std::vector<uint32_t> values;
        // The closing space keeps state 1 from also matching the lines of states 10 to 19.
        const std::string prefix = "render " + std::to_string(static_cast<uint32_t>(state)) + " ";
        for (const std::string& line : Lines(prefix))
            values.push_back(static_cast<uint32_t>(std::stoul(line.substr(prefix.size()))));
        return values;
    }
    std::vector<uint32_t> StageValues(uint32_t stage, platform::TextureStageState state) const
    {
        std::vector<uint32_t> values;
        // Stage and state both belong to the prefix, so the number left after it is the value
        // alone.
        const std::string prefix =
            "stage " + std::to_string(stage) + " " + std::to_string(static_cast<uint32_t>(state)) + " ";
        for (const std::string& line : Lines(prefix))
            values.push_back(static_cast<uint32_t>(std::stoul(line.substr(prefix.size()))));
        return values;
    }
};

// A square image of one colour, size x size pixels, with alpha in the top byte: 0x80FFFFFF is
// white at about half opacity.
std::vector<uint32_t> Solid(uint32_t size, uint32_t colour)
{
    return std::vector<uint32_t>(size * size, colour);
}

class SkyObjectTest : public testing::Test
{
protected:
    SkyObjectTest()
        : m_archive({{u"Textures\\sun.png", gfxtest::Png(4, 4, Solid(4, 0xFFFFFFFFu))},
                     {u"Textures\\shine.png", gfxtest::Png(4, 4, Solid(4, 0x80FFFFFFu))},
                     {u"Textures\\moon1.png", gfxtest::Png(4, 4, Solid(4, 0xFFEEEEEEu))},
                     {u"Textures\\moon2.png", gfxtest::Png(4, 4, Solid(4, 0xFFEEEEEEu))},
                     {u"Textures\\moon3.png", gfxtest::Png(4, 4, Solid(4, 0xFFEEEEEEu))},
                     {u"Textures\\moon4.png", gfxtest::Png(4, 4, Solid(4, 0xFFEEEEEEu))},
                     {u"Textures\\moon5.png", gfxtest::Png(4, 4, Solid(4, 0xFFEEEEEEu))},
                     {u"Textures\\moon6.png", gfxtest::Png(4, 4, Solid(4, 0xFFEEEEEEu))},
                     {u"Textures\\moon7.png", gfxtest::Png(4, 4, Solid(4, 0xFFEEEEEEu))},
                     {u"Textures\\moon8.png", gfxtest::Png(4, 4, Solid(4, 0xFFEEEEEEu))},
                     {u"Textures\\moon9.png", gfxtest::Png(4, 4, Solid(4, 0xFFEEEEEEu))},
                     {u"Textures\\moon10.png", gfxtest::Png(4, 4, Solid(4, 0xFFEEEEEEu))},
                     // Alphas 0, 64, 128, 255 in the first row.
                     {u"Textures\\clouds1.png",
                      gfxtest::Png(4, 1, {0x00FFFFFFu, 0x40FFFFFFu, 0x80FFFFFFu, 0xFFFFFFFFu})}})
    {
        auto fake = std::make_unique<SkyRecorder>();
        // The plain pointer is taken before the move below hands ownership to the device; it stays
        // usable for as long as the device keeps the recorder.
        recorder = fake.get();
        device.InitWithDevice(std::move(fake), 22, false, 1280, 960);
        device.BeginRenderThread();
        scene.reset(device.GetSpriteRenderer()->CreateScene());
        scene->SetLookAt(CMVector3(0.0f, 0.0f, 0.0f), CMVector3(0.0f, 0.0f, 1.0f),
                         CMVector3(0.0f, 1.0f, 0.0f));
        scene->SetPerspective(1.2f, 1.25f, 1.0f, 1000.0f);
        // Set-up calls are dropped, so that a test starts with an empty log.
        recorder->log.clear();
    }

    gfxtest::ArchiveScope m_archive;

public:
    // Declared before the scene, so the scene is destroyed first, while its device still exists.
    // The archive, declared earlier still, outlives both.
    CMRenderDevice device;
    SkyRecorder* recorder = nullptr;
    std::unique_ptr<CMScene> scene;
};

// 2011 January 19 at 22:00 in a hill's time zone +1, latitude 47° N,
// longitude 11° E: night with a full moon in the east.
double NightDate()
{
    // The zone is subtracted: 22:00 at +1 is 21:00 universal time, day number 2455581.375.
    return SkyDayNumber(2011, 1, 19, 22, 0, 0.0f, 1.0f);
}

using worldtest::Radians;

} // namespace

TEST_F(SkyObjectTest, HazeLeavesTheDomeAlone)
{
    // Date and place are those of the night test below; only the turbidity differs, 10 instead of
    // 2. That alone removes the stars and also the sun and moon triangles.
    const CMSky sky(scene.get(), 400.0f, NightDate(), Radians(47.0f), Radians(11.0f), 0.0f, 10.0f, 0.0f);
    EXPECT_EQ(sky.GetVertexCount(), kDomeVertices);
    EXPECT_EQ(sky.GetFaceCount(), kDomeFaces);
    EXPECT_EQ(sky.GetStarCount(), 0u);
    EXPECT_EQ(sky.GetTurbidity(), 10.0f);
}

TEST_F(SkyObjectTest, NightSkyHasSunMoonAndStars)
{
    const CMSky sky(scene.get(), 400.0f, NightDate(), Radians(47.0f), Radians(11.0f), 0.0f, 2.0f, 0.0f);
    // Sun, its glow, moon, its glow: four triangles of three vertices; each
    // star one point and one small orb.
    const uint32_t stars = sky.GetStarCount();
    EXPECT_GT(stars, 80u);
    EXPECT_LT(stars, 1630u);
    // With 100 stars this would be 1701 + 12 + 400 = 2113 vertices and 3322 + 4 + 100 = 3426
    // faces: a star's point adds a vertex but no face.
    EXPECT_EQ(sky.GetVertexCount(), kDomeVertices + 12u + 4u * stars);
    EXPECT_EQ(sky.GetFaceCount(), kDomeFaces + 4u + stars);
    // Moonlight needs a moon that is up and a turbidity below 10, so this also shows that the moon
    // has risen.
    EXPECT_GT(sky.GetMoonlightColor().x, 0.0f);
}

TEST_F(SkyObjectTest, DaySkyShowsNoStars)
{
    const CMSky sky(scene.get(), 400.0f, SkyDayNumber(2011, 6, 1, 12, 0, 0.0f, 1.0f), Radians(47.0f),
                    Radians(11.0f), 0.0f, 2.0f, 0.0f);
    EXPECT_EQ(sky.GetStarCount(), 0u);
    // Sun, moon and their glows stay in the mesh by day; only the star part is missing.
    EXPECT_EQ(sky.GetVertexCount(), kDomeVertices + 12u);
    // A clear day sky is blue on average, above its sun's light in blue.
    EXPECT_GT(sky.GetAverageColor().z, sky.GetAverageColor().x);
    // The y component is the sine of the altitude, so the sun stands higher than 30°.
    EXPECT_GT(sky.GetSunDirection().y, 0.5f);
}

TEST_F(SkyObjectTest, AverageColourOfTheUpperHalf)
{
    const CMSky sky(scene.get(), 400.0f, SkyDayNumber(2011, 3, 1, 16, 30, 0.0f, 1.0f), Radians(47.0f),
                    Radians(11.0f), 0.5f, 4.0f, 0.3f);
    // The mean over the vertices strictly above the horizon, then halfway
    // to its lightness.
    CMVector3 sum;
    uint32_t count = 0;
    // Ring i lies at elevation i x 180° / 39 - 90°. Ring 19 is at about -2.3° and ring 20 at
    // +2.3°, so rings 20 to 39 are the ones counted.
    for (const CMSkyRing& ring : SkyRings(40, 0, 39))
    {
        if (!(ring.elevation > 0.0f))
            continue;
        for (uint32_t j = 0; j < ring.vertexCount; ++j)
        {
            // The dome shows the sky slightly stretched: a vertex at zenith angle z takes the
            // model's colour at 0.95 z, so one at 60° is coloured as the sky at 57°.
            sum += sky.GetSkyColor((kPi / 2.0f - ring.elevation) * 0.95f, SkyRingVertexAzimuth(ring, j));
            ++count;
        }
    }
    // This counts vertices, not directions: a ring's first and last vertex coincide, and both
    // enter the mean.
    EXPECT_EQ(count, 850u);
    const CMVector3 mean = sum / static_cast<float>(count);
    // Lightness is the middle between the largest and smallest channel. A mean of (0.4, 0.5, 0.8)
    // has lightness 0.6 and gives (0.5, 0.55, 0.7).
    const float l = (std::max({mean.x, mean.y, mean.z}) + std::min({mean.x, mean.y, mean.z})) / 2.0f;
    EXPECT_NEAR(sky.GetAverageColor().x, 0.5f * mean.x + 0.5f * l, 1e-5);
    EXPECT_NEAR(sky.GetAverageColor().y, 0.5f * mean.y + 0.5f * l, 1e-5);
    EXPECT_NEAR(sky.GetAverageColor().z, 0.5f * mean.z + 0.5f * l, 1e-5);
}

TEST_F(SkyObjectTest, HorizonColourIsTheMeanOfThreeDirections)
{
    const CMSky sky(scene.get(), 400.0f, SkyDayNumber(2011, 3, 1, 9, 0, 0.0f, 1.0f), Radians(47.0f),
                    Radians(11.0f), 0.0f, 3.0f, 0.0f);
    // The three directions lie on the horizon, at the given azimuth and half a radian to either
    // side, with equal weight.
    const CMVector3 sum = sky.GetSkyColor(kPi / 2.0f, 1.0f) + sky.GetSkyColor(kPi / 2.0f, 1.5f) +
                          sky.GetSkyColor(kPi / 2.0f, 0.5f);
    const CMVector3 horizon = sky.GetHorizonColor(1.0f);
    EXPECT_NEAR(horizon.x, sum.x / 3.0f, 1e-5);
    EXPECT_NEAR(horizon.y, sum.y / 3.0f, 1e-5);
    EXPECT_NEAR(horizon.z, sum.z / 3.0f, 1e-5);
}

TEST_F(SkyObjectTest, SkyDrawsBehindEverythingWithoutDepthWrites)
{
    CMSky sky(scene.get(), 400.0f, NightDate(), Radians(47.0f), Radians(11.0f), 0.0f, 2.0f, 0.0f);
    sky.SetRenderOrder(1);
    sky.SetVisible(true);
    recorder->viewports.clear();
    recorder->log.clear();
    scene->Render();
    // The scene's own viewport, the sky's 0.999 .. 1, and the scene's again.
    ASSERT_GE(recorder->viewports.size(), 3u);
    EXPECT_FLOAT_EQ(recorder->viewports[1].minZ, 0.999f);
    EXPECT_FLOAT_EQ(recorder->viewports[1].maxZ, 1.0f);
    // Without this restored range, whatever draws next would be squeezed into the far end of the
    // depth buffer.
    EXPECT_EQ(recorder->viewports.back().maxZ, scene->GetViewport().maxZ);
    EXPECT_EQ(recorder->viewports[1].width, scene->GetViewport().width);
    const std::vector<uint32_t> zWrites = recorder->RenderValues(platform::RenderState::ZWriteEnable);
    ASSERT_GE(zWrites.size(), 2u);
    // Only the last two writes are checked, off and then on again, because the frame may set the
    // state earlier for its own use.
    EXPECT_EQ(zWrites[zWrites.size() - 2], 0u);
    EXPECT_EQ(zWrites.back(), 1u);
    sky.SetVisible(false);
}

TEST_F(SkyObjectTest, CloudCapMesh)
{
    const CMCloudLayer layer(scene.get(), u"Textures\\clouds1.png", 1, 60000.0f, 5000.0f, 10000.0f);
    EXPECT_EQ(layer.GetVertexCount(), kCapVertices);
    EXPECT_EQ(layer.GetFaceCount(), kCapFaces);
    ASSERT_NE(layer.GetTexture(), nullptr);
    // The size does not follow the image, which is 4 x 1 here.
    EXPECT_EQ(layer.GetTexture()->GetWidth(), 512u);
    EXPECT_EQ(layer.GetTexture()->GetHeight(), 512u);
    // The texture is the named one the mesh draws with.
    CMTexture* named = device.GetTextureCache()->GetNamedTexture(u"%clouds1");
    EXPECT_EQ(named, layer.GetTexture());
    // The lookup returned a reference of its own, which is given back here; the layer keeps its
    // own.
    named->Release();
}

TEST_F(SkyObjectTest, CloudTextureFromTheWeather)
{
    CMCloudLayer layer(scene.get(), u"Textures\\clouds1.png", 1, 60000.0f, 5000.0f, 10000.0f);
    // Copies the first four texels of the top level, where the four pixels of the test image
    // arrive unscaled.
    const auto firstRow = [&layer]()
    {
        const uint32_t* pixels = layer.GetTexture()->GetDeviceTexture()->GetLevelPixels(0);
        return std::vector<uint32_t>(pixels, pixels + 4);
    };
    struct Case
    {
        float cloudiness, precipitation, snowiness, red;
        // Texels as alpha, red, green, blue, for the image alphas 0, 64, 128 and 255.
        std::vector<uint32_t> expected;
    };
    // Threshold 0.6 sqrt(1 - c), opacity 2c; colour red x 1.35 x (1 - 0.75 p)
    // in rain, (1 - 0.1 p) in snow, green and blue 0 here.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.5f, {0x00AC0000u, 0x00AC0000u, 0x00AC0000u, 0x00AC0000u}},
        {1.0f, 0.0f, 0.0f, 0.5f, {0x00AC0000u, 0x40AC0000u, 0x80AC0000u, 0xFFAC0000u}},
        {0.5f, 0.0f, 0.0f, 0.5f, {0x00AC0000u, 0x00AC0000u, 0x22AC0000u, 0xFFAC0000u}},
        {0.25f, 0.0f, 0.0f, 0.5f, {0x00AC0000u, 0x00AC0000u, 0x00AC0000u, 0x7FAC0000u}},
        {1.0f, 1.0f, 0.0f, 0.5f, {0x002B0000u, 0x402B0000u, 0x802B0000u, 0xFF2B0000u}},
        {1.0f, 1.0f, 0.5f, 0.5f, {0x009A0000u, 0x409A0000u, 0x809A0000u, 0xFF9A0000u}},
        {1.0f, 0.0f, 0.0f, 2.0f, {0x00FF0000u, 0x40FF0000u, 0x80FF0000u, 0xFFFF0000u}},
        // Cloudiness beyond 1 (a square root of a negative number) and NaN
        // are held to 1 and 0.
        {1.5f, 0.0f, 0.0f, 0.5f, {0x00AC0000u, 0x40AC0000u, 0x80AC0000u, 0xFFAC0000u}},
        {std::numeric_limits<float>::quiet_NaN(),
         0.0f,
         0.0f,
         0.5f,
         {0x00AC0000u, 0x00AC0000u, 0x00AC0000u, 0x00AC0000u}},
    };
    for (const Case& c : cases)
    {
        // One layer serves all cases, so SetColors must start from the image's alpha and not from
        // the previous result: the first case clears every texel, the second needs the full alphas
        // back. At cloudiness 0.5 the threshold is 0.424 and alpha 128 (0.502) becomes (0.502 -
        // 0.424) / (1 - 0.424) = 0.135, times 255 cut to 34, or 0x22. Opacity stops at 1, which is
        // why cloudiness 1 keeps alpha 64 instead of doubling it.
        layer.SetColors(c.cloudiness, c.precipitation, c.snowiness, c.red, 0.0f, 0.0f);
        const std::vector<uint32_t> row = firstRow();
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(row[i], c.expected[i])
                << c.cloudiness << " " << c.precipitation << " pixel " << i << " " << std::hex << row[i];
    }
}

TEST_F(SkyObjectTest, MissingCloudImageFails)
{
    // The archive holds no such image, yet construction succeeds; the failure comes when SetColors
    // needs the pixels.
    CMCloudLayer layer(scene.get(), u"Textures\\clouds9.png", 9, 60000.0f, 5000.0f, 10000.0f);
    EXPECT_THROW(layer.SetColors(0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f), CMException);
}

TEST_F(SkyObjectTest, CloudsFollowTheCameraButStayInTheWorld)
{
    CMCloudLayer layer(scene.get(), u"Textures\\clouds1.png", 2, 60000.0f, 2000.0f, 10000.0f);
    // The height is ignored: the mesh moves with x and z and stays at y = 0.
    layer.SetCenter(1000.0f, 50.0f, 2000.0f);
    EXPECT_EQ(layer.GetTransform()(3, 0), 1000.0f);
    EXPECT_EQ(layer.GetTransform()(3, 1), 0.0f);
    EXPECT_EQ(layer.GetTransform()(3, 2), 2000.0f);
    layer.SetDriftVelocity(2.0f, 1.0f, -4.0f);
    layer.Drift(10.0f);
    // Steps add up: 15 in all, times the velocity 2 and -4, gives 30 and -60.
    layer.Drift(5.0f);
    EXPECT_EQ(layer.GetDriftOffset().x, 30.0f);
    EXPECT_EQ(layer.GetDriftOffset().z, -60.0f);
    layer.SetTextureOffset(0.25f, 0.5f);
    // The shift is centre / 10000 - 30 x drift / 10000 + offset, here 0.1 - 0.09 + 0.25 = 0.26.
    // The centre term cancels the mesh's own movement, so the pattern stays put in the world while
    // the camera travels.
    EXPECT_FLOAT_EQ(layer.GetTextureShiftU(), 0.1f - 30.0f * 30.0f / 10000.0f + 0.25f);
    // The same formula along z: the drift is -60, so its term turns positive, 0.2 + 0.18 + 0.5 =
    // 0.88.
    EXPECT_FLOAT_EQ(layer.GetTextureShiftV(), 0.2f + 30.0f * 60.0f / 10000.0f + 0.5f);
    layer.ResetDrift();
    EXPECT_EQ(layer.GetDriftOffset().x, 0.0f);
    // Resetting clears the drift alone; the centre's 0.1 and the offset's 0.25 remain.
    EXPECT_FLOAT_EQ(layer.GetTextureShiftU(), 0.35f);
}

TEST_F(SkyObjectTest, CloudsDrawBetweenSkyAndScene)
{
    CMFog fog(scene.get(), 0xFF808080u, 0.0f, 0.0f, 0.0004f);
    scene->SetFog(&fog);
    CMCloudLayer layer(scene.get(), u"Textures\\clouds1.png", 1, 60000.0f, 5000.0f, 10000.0f);
    // Needed for the layer to draw at all: until colours are set its texture is clear and the
    // frame skips it.
    layer.SetColors(0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    layer.SetCenter(500.0f, 0.0f, -1000.0f);
    layer.SetRenderOrder(2);
    layer.SetVisible(true);
    recorder->viewports.clear();
    recorder->textureMatrices.clear();
    recorder->log.clear();
    scene->Render();

    ASSERT_GE(recorder->viewports.size(), 3u);
    EXPECT_FLOAT_EQ(recorder->viewports[1].minZ, 0.998f);
    // The range ends where the sky's begins, so clouds cover the sky and remain behind anything
    // drawn nearer than 0.998.
    EXPECT_FLOAT_EQ(recorder->viewports[1].maxZ, 0.999f);
    EXPECT_EQ(recorder->viewports.back().maxZ, scene->GetViewport().maxZ);
    // The matrix is sent once and not reset afterwards; the transform flag checked below is what
    // switches it off.
    ASSERT_EQ(recorder->textureMatrices.size(), 1u);
    // With two texture coordinates the third matrix row acts as the translation, so the shift sits
    // in elements 8 and 9: 500 / 10000 and -1000 / 10000.
    EXPECT_FLOAT_EQ(recorder->textureMatrices[0].m[8], 0.05f);
    EXPECT_FLOAT_EQ(recorder->textureMatrices[0].m[9], -0.1f);
    EXPECT_EQ(recorder->textureMatrices[0].m[0], 1.0f);
    const auto flags = recorder->StageValues(0, platform::TextureStageState::TextureTransformFlags);
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0], static_cast<uint32_t>(platform::TextureTransform::Count2));
    EXPECT_EQ(flags[1], static_cast<uint32_t>(platform::TextureTransform::Disable));
    // Half the fog density while the clouds draw, then the scene's again.
    const auto densities = recorder->RenderValues(platform::RenderState::FogDensity);
    ASSERT_EQ(densities.size(), 3u);
    // Render states carry floats as their raw bits, hence the comparison of bit patterns.
    EXPECT_EQ(densities[1], platform::FloatBits(0.0002f));
    EXPECT_EQ(densities[2], platform::FloatBits(0.0004f));
    // The scene's clip distances are back.
    EXPECT_EQ(scene->GetNear(), 1.0f);
    EXPECT_EQ(scene->GetFar(), 1000.0f);
    const auto zWrites = recorder->RenderValues(platform::RenderState::ZWriteEnable);
    ASSERT_FALSE(zWrites.empty());
    EXPECT_EQ(zWrites.back(), 1u);
    layer.SetVisible(false);
    // The fog is local to this test while the scene belongs to the fixture, so the scene must let
    // go of it before it is destroyed.
    scene->SetFog(nullptr);
}

TEST_F(SkyObjectTest, CloudsInASceneWithoutFog)
{
    // Nothing to halve: the clouds draw without touching the fog density.
    CMCloudLayer layer(scene.get(), u"Textures\\clouds1.png", 1, 60000.0f, 5000.0f, 10000.0f);
    layer.SetColors(0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    layer.SetVisible(true);
    recorder->log.clear();
    scene->Render();
    EXPECT_TRUE(recorder->RenderValues(platform::RenderState::FogDensity).empty());
    // Proves that the layer did draw; a skipped layer would leave the fog density untouched as
    // well.
    EXPECT_FALSE(recorder->textureMatrices.empty());
    layer.SetVisible(false);
}

TEST_F(SkyObjectTest, ClearCloudLayerDrawsNothing)
{
    // Before SetColors, and with no cloudiness, the texture is clear
    // everywhere: the layer leaves the frame alone. Any cover draws it.
    CMCloudLayer layer(scene.get(), u"Textures\\clouds1.png", 1, 60000.0f, 5000.0f, 10000.0f);
    layer.SetVisible(true);
    // The last 0 follows a visible 0.5, so the layer must also stop drawing once its cover is
    // gone.
    const float cloudiness[] = {-1.0f, 0.0f, 0.5f, 0.0f};
    const bool drawn[] = {false, false, true, false};
    // Pass 0 renders before any SetColors call; passes 1 to 4 use entries 0 to 3 of the arrays.
    for (size_t i = 0; i <= 4; ++i)
    {
        if (i > 0)
            layer.SetColors(cloudiness[i - 1], 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
        // A texture matrix is the sign that the layer drew, so matrices of the previous pass must
        // not linger.
        recorder->textureMatrices.clear();
        scene->Render();
        EXPECT_EQ(!recorder->textureMatrices.empty(), i == 0 ? false : drawn[i - 1]) << i;
    }
    layer.SetVisible(false);
}
