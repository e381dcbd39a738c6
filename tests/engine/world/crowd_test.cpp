// The spectator crowd: its random draws (order, sway walk, same seed same
// crowd), the choice of drawing by angle, the buffers, and the two passes as
// they reach a recording device.
#include "engine/world/crowd.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text_conversion.h"
#include "engine/graphics/dynamic_vertex_buffer.h"
#include "engine/graphics/hue_colour.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/fog.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/material_cache.h"
#include "engine/scene/scene.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/support/expect_message.h"

namespace
{

using platform::RenderState;

// Records the draws and the buffer and texture bindings of the passes.
class CrowdRecorder : public gfxtest::RecordingDevice
{
public:
    // One accepted draw call, together with the vertex format and the textures bound at that
    // moment. The bindings are copied in because later SetTexture and SetVertexFormat calls
    // overwrite the recorder's own copies.
    struct Draw
    {
        uint32_t format;
        platform::Texture* stage0;
        platform::Texture* stage1;
        // The device adds baseVertex to every index it reads, while minIndex is counted before
        // that addition. The first vertex really used is therefore baseVertex + minIndex.
        int32_t baseVertex;
        uint32_t minIndex;
        uint32_t vertexCount;
        uint32_t startIndex;
        uint32_t triangles;
    };
    std::vector<Draw> draws;
    // While true, DrawIndexedPrimitive reports failure and leaves no trace in `log` or `draws`, so
    // both hold only draws that succeeded.
    bool failDraws = false;

    bool SetTexture(uint32_t stage, platform::Texture* texture) override
    {
        // Only two stages are kept, and a higher one would write past the end of m_textures. Its
        // call still goes to the log below.
        if (stage < 2)
            m_textures[stage] = texture;
        log.push_back("texture " + std::to_string(stage) + (texture == nullptr ? " none" : " set"));
        return true;
    }
    bool SetVertexFormat(uint32_t format) override
    {
        m_format = format;
        log.push_back("format " + gfxtest::Hex(format));
        return true;
    }
    bool SetStreamSource(platform::VertexBuffer* buffer, uint32_t, uint32_t stride) override
    {
        // The stride is what tells the two passes apart in the log: 28 bytes for clothes vertices,
        // 24 for body vertices.
        log.push_back(buffer == nullptr ? "stream none" : "stream " + std::to_string(stride));
        return true;
    }
    bool SetIndices(platform::IndexBuffer* buffer) override
    {
        log.push_back(buffer == nullptr ? "indices none" : "indices set");
        return true;
    }
    bool SetTransform(platform::TransformSlot slot, const platform::Matrix& matrix) override
    {
        // Transforms for the other slots succeed without a log line, so counting "world identity"
        // is not disturbed by camera setup.
        if (slot == platform::TransformSlot::World)
        {
            // The comparison is by bytes, so a matrix holding -0.0 where the identity holds 0.0
            // would be logged as plain "world".
            const platform::Matrix identity = platform::Matrix::Identity();
            log.push_back(std::memcmp(&matrix, &identity, sizeof matrix) == 0 ? "world identity" : "world");
        }
        return true;
    }
    bool DrawIndexedPrimitive(platform::PrimitiveType, int32_t baseVertex, uint32_t minIndex,
                              uint32_t vertexCount, uint32_t startIndex, uint32_t triangles) override
    {
        if (failDraws)
            return false;
        log.push_back("draw");
        draws.push_back({m_format, m_textures[0], m_textures[1], baseVertex, minIndex, vertexCount,
                         startIndex, triangles});
        return true;
    }

    // The last value sent of a render state, or -1 when none was.
    int64_t LastRenderState(RenderState state) const
    {
        // The trailing space ends the state number. Without it, a search for state 1 would also
        // match the lines of states 15 or 19.
        const std::string prefix = "render " + std::to_string(static_cast<uint32_t>(state)) + " ";
        // Render state values are 32-bit unsigned, so a 64-bit signed result leaves -1 free to
        // mean that nothing was sent.
        int64_t value = -1;
        for (const std::string& line : log)
        {
            // The scan runs on after a match, so a later line replaces an earlier one and the last
            // value sent wins.
            if (line.compare(0, prefix.size(), prefix) == 0)
                value = std::stoll(line.substr(prefix.size()));
        }
        return value;
    }

private:
    platform::Texture* m_textures[2] = {nullptr, nullptr};
    uint32_t m_format = 0;
};

const char kMaterial[] = "<material>\n"
                         "<diffuse r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>\n"
                         "<ambient r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>\n"
                         "<emissive r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>\n"
                         "<specular r=\"0\" g=\"0\" b=\"0\" a=\"1\" p=\"1\"/>\n"
                         "</material>\n";

// Builds an archive name from a season that is either empty or "winter-" and a number that starts
// at 1. ("winter-", "top", 36) gives Textures\spectator-winter-top-36.png, the image of view 35,
// since views count from 0.
std::u16string ImageName(const std::u16string& season, const std::u16string& part, uint32_t number)
{
    return u"Textures\\spectator-" + season + part + u"-" + UnsignedToText(number) + u".png";
}

// The 216 images (2 x 2 each) and the material, minus the names in `leaveOut`.
std::map<std::u16string, CMByteBuffer> CrowdArchive(const std::u16string& leaveOut = u"")
{
    std::map<std::u16string, CMByteBuffer> entries;
    // At 2 x 2 pixels a full mip chain has two levels, 2 x 2 and 1 x 1, which is the level count
    // the loading test expects.
    const CMByteBuffer image = gfxtest::Png(2, 2, {0xFFFFFFFFu, 0xFFFFFFFFu, 0x00000000u, 0xFF808080u});
    for (const char16_t* season : {u"", u"winter-"})
    {
        for (const char16_t* part : {u"body", u"top", u"bottom"})
        {
            for (uint32_t n = 1; n <= 36; ++n)
                entries[ImageName(season, part, n)] = image;
        }
    }
    // The length leaves out the terminating null of the string literal, which is not part of the
    // XML text.
    entries[u"Materials\\spectator.xml"] = CMByteBuffer(kMaterial, kMaterial + sizeof kMaterial - 1);
    // Erasing by key does nothing when no entry has that name, so a call that leaves nothing out
    // needs no special case.
    entries.erase(leaveOut);
    return entries;
}

// Gives each test a fresh scene on a recording device, lit by one sun, plus helpers that work out
// independently what a crowd should hold. Expected replays the random draws, Lit repeats the
// lighting through the same scene, and Clothes and Bodies read back the vertices a Render wrote.
class SpectatorCrowdTest : public testing::Test
{
protected:
    SpectatorCrowdTest()
    {
        auto fake = std::make_unique<CrowdRecorder>();
        // The plain pointer has to be taken before the move below, because afterwards `fake` is
        // empty and the device holds the recorder.
        recorder = fake.get();
        device.InitWithDevice(std::move(fake), 22, false, 1280, 960);
        device.BeginRenderThread();
        scene = std::make_unique<CMScene>(&device);
        // The eye stands at (0, 1, -10) and looks along +z. The view numbers and quad directions
        // expected in the tests are worked out from this position.
        scene->SetLookAt(CMVector3(0, 1, -10), CMVector3(0, 1, 0), CMVector3(0, 1, 0));
        sun = std::make_unique<CMLight>(scene.get());
        sun->SetDirection(0.3f, -1.0f, 0.2f);
        sun->SetDiffuse(0.5f, 0.45f, 0.4f);
        sun->SetAmbient(0.3f, 0.3f, 0.35f);
        sun->Enable(true);
        material =
            CMResourceRef<CMMaterial>(device.GetMaterialCache()->GetMaterial(u"Materials\\spectator.xml"));
    }

    // Lights a colour as a surface whose normal points straight up. Going through the scene keeps
    // the expected colours in step with the fixture's sun and material instead of repeating the
    // lighting formula here.
    uint32_t Lit(float x, float y, float z, uint32_t colour) const
    {
        return scene->ComputeLighting(x, y, z, 0, 1, 0, colour, material->GetDeviceMaterial());
    }

    // What a figure added at (x, y, z) must get from a generator in the same
    // state as the crowd's; a measurer draws no clothes colours.
    CMSpectator Expected(CMRandom& random, float x, float y, float z, bool measurer = false) const
    {
        // The statements below follow the crowd's draw order exactly: sway, scale, then lightness,
        // saturation and hue of the body, then the same three for top and for bottom. That makes 5
        // + 2 * 3 = 11 draws, or 5 for a measurer. Swapping any two would shift values between
        // fields.
        CMSpectator s;
        s.sway = random.Uniform(static_cast<float>(-0.1 * std::numbers::pi),
                                static_cast<float>(0.1 * std::numbers::pi));
        s.scale = random.Uniform(0.9f, 1.0f);
        // Lightness and saturation are drawn in statements of their own because C++ leaves the
        // evaluation order of function arguments open. Only the hue is drawn inside the call, so
        // the sequence stays fixed.
        const float bodyLightness = random.Uniform(0.9f, 1.0f);
        const float bodySaturation = random.Uniform(0.0f, 0.1f);
        s.bodyColour = Lit(
            x, y, z, HueToColour(random.Uniform(0.0f, 1.0f), bodySaturation, bodyLightness) | 0xFF000000u);
        for (uint32_t* colour : {&s.topColour, &s.bottomColour})
        {
            // The clothes colours keep their initial values here, and the caller must fill them in
            // before comparing.
            if (measurer)
                break;
            const float lightness = CMSpectatorCrowd::ClothesLightness(random.Uniform(0.0f, 1.0f));
            const float saturation = CMSpectatorCrowd::ClothesSaturation(random.Uniform(0.0f, 1.0f));
            *colour =
                Lit(x, y, z, HueToColour(random.Uniform(0.0f, 1.0f), saturation, lightness) | 0xFF000000u);
        }
        // Only the stored position is lowered by 0.05. The colours above were lit at the height as
        // given.
        s.position = CMVector3(x, y - 0.05f, z);
        return s;
    }

    // Floats are compared exactly, since both sides do the same arithmetic on the same draws.
    // Colours go through Hex so that a failure shows the channels. `facing` is not compared, so
    // callers check it themselves.
    static void ExpectSame(const CMSpectator& actual, const CMSpectator& expected)
    {
        EXPECT_EQ(actual.sway, expected.sway);
        EXPECT_EQ(actual.scale, expected.scale);
        EXPECT_EQ(gfxtest::Hex(actual.bodyColour), gfxtest::Hex(expected.bodyColour));
        EXPECT_EQ(gfxtest::Hex(actual.topColour), gfxtest::Hex(expected.topColour));
        EXPECT_EQ(gfxtest::Hex(actual.bottomColour), gfxtest::Hex(expected.bottomColour));
        EXPECT_EQ(actual.position, expected.position);
    }

    // The clothes and body vertices of the last Render.
    struct ClothesVertex
    {
        // The layout must match the crowd's clothes buffer byte for byte: 3 floats, 2 colours and
        // 2 floats make the 28 bytes of its stride.
        float x, y, z;
        uint32_t top, bottom;
        float u, v;
    };
    // Carries one colour instead of two, hence 24 bytes rather than 28.
    struct BodyVertex
    {
        float x, y, z;
        uint32_t body;
        float u, v;
    };
    // Copies four vertices per built figure out of the buffer, so the result is unaffected by
    // later frames. Build must have run with at least one figure, because an empty or unbuilt
    // crowd has no buffer to read.
    static std::vector<ClothesVertex> Clothes(const CMSpectatorCrowd& crowd)
    {
        const auto* first =
            reinterpret_cast<const ClothesVertex*>(crowd.GetClothesBuffer()->GetBuffer()->GetData());
        return std::vector<ClothesVertex>(first, first + 4 * crowd.GetBuiltCount());
    }
    // Reads the body vertices under the same conditions as Clothes. Entry i in both results is the
    // same corner of the same figure.
    static std::vector<BodyVertex> Bodies(const CMSpectatorCrowd& crowd)
    {
        const auto* first =
            reinterpret_cast<const BodyVertex*>(crowd.GetBodyBuffer()->GetBuffer()->GetData());
        return std::vector<BodyVertex>(first, first + 4 * crowd.GetBuiltCount());
    }

    gfxtest::ArchiveScope archive{CrowdArchive()};
    CrowdRecorder* recorder = nullptr;
    CMRenderDevice device;
    std::unique_ptr<CMScene> scene;
    std::unique_ptr<CMLight> sun;
    CMResourceRef<CMMaterial> material;
};

TEST_F(SpectatorCrowdTest, LoadsTheThirtySixViewsOfItsSeason)
{
    for (const bool summer : {true, false})
    {
        const std::u16string season = summer ? u"" : u"winter-";
        CMSpectatorCrowd crowd(scene.get(), summer, 0);
        // Takes the first view, one in between and the last. View k uses image k + 1, so an index
        // off by one would show at either end.
        for (uint32_t k : {0u, 6u, 35u})
        {
            CMTextureCache* cache = device.GetTextureCache();
            // Asking the cache for the same name and type must return the very object the crowd
            // holds, so comparing pointers proves which image was loaded.
            const CMResourceRef<CMTexture> body(cache->GetTexture(ImageName(season, u"body", k + 1), 2, 0));
            const CMResourceRef<CMTexture> top(cache->GetTexture(ImageName(season, u"top", k + 1), 2, 0));
            const CMResourceRef<CMTexture> bottom(
                cache->GetTexture(ImageName(season, u"bottom", k + 1), 2, 0));
            EXPECT_EQ(crowd.GetBodyTexture(k), body.Get()) << summer << " " << k;
            EXPECT_EQ(crowd.GetTopTexture(k), top.Get()) << summer << " " << k;
            EXPECT_EQ(crowd.GetBottomTexture(k), bottom.Get()) << summer << " " << k;
            // A full mip chain (type 2).
            EXPECT_EQ(body->GetDeviceTexture()->GetLevelCount(), 2u);
        }
    }
}

TEST(SpectatorCrowdLoading, AMissingImageOrMaterialFailsTheConstruction)
{
    struct Case
    {
        std::u16string missing;
        bool summer;
        bool fails;
    };
    // The same winter image is left out twice: it stops a winter crowd but not a summer one, which
    // shows that a crowd loads only the images of its own season.
    const Case cases[] = {
        {u"Textures\\spectator-winter-bottom-36.png", false, true},
        {u"Textures\\spectator-winter-bottom-36.png", true, false},
        {u"Textures\\spectator-body-1.png", true, true},
        {u"Materials\\spectator.xml", true, true},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own archive, device and scene, so no texture or material cached by an
        // earlier case can stand in for the absent file. The archive has to be in place before the
        // crowd loads from it.
        gfxtest::ArchiveScope archive(CrowdArchive(c.missing));
        CMRenderDevice device;
        device.InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false, 1280, 960);
        CMScene scene(&device);
        if (c.fails)
        {
            hvr4test::ExpectThrowWithMessage<CMExceptionFileNotFound>(
                [&] { CMSpectatorCrowd crowd(&scene, c.summer, 0); }, u"File not found:\n" + c.missing);
        }
        else
        {
            EXPECT_NO_THROW(CMSpectatorCrowd crowd(&scene, c.summer, 0));
        }
    }
}

TEST_F(SpectatorCrowdTest, FiguresTakeTheirDrawsInOrder)
{
    CMSpectatorCrowd crowd(scene.get(), true, 1234);
    // This generator runs alongside the crowd's. It gets the same seed and is consumed by Expected
    // in the order the figures were added.
    CMRandom random(false);
    random.Seed(1234);

    crowd.AddSpectator(10.0f, 2.0f, -3.0f);
    // The given alphas, 0x00 and 0x80, differ from each other and from 0xFF, so the opaque colours
    // expected below show that both are overwritten.
    crowd.AddSpectatorOfKind1(20.0f, 1.0f, 4.0f, 0x00123456u, 0x80654321u);
    crowd.AddSpectator(-5.0f, 0.5f, 7.0f);

    const std::vector<CMSpectator>& figures = crowd.GetSpectators();
    ASSERT_EQ(figures.size(), 3u);
    ExpectSame(figures[0], Expected(random, 10.0f, 2.0f, -3.0f));
    EXPECT_EQ(figures[0].facing, 0u);

    // The measurer draws sway, scale and body colour only; its clothes are
    // the given colours made opaque, lit like the others.
    CMSpectator measurer = Expected(random, 20.0f, 1.0f, 4.0f, true);
    measurer.topColour = Lit(20.0f, 1.0f, 4.0f, 0xFF123456u);
    measurer.bottomColour = Lit(20.0f, 1.0f, 4.0f, 0xFF654321u);
    ExpectSame(figures[1], measurer);
    EXPECT_EQ(figures[1].facing, 1u);
    // Had the two colours come out equal after lighting, a swap of top and bottom would pass
    // unnoticed above.
    EXPECT_NE(figures[1].topColour, figures[1].bottomColour);

    // This figure also checks the measurer's draw count: one draw too many or too few before it
    // would change every value here.
    ExpectSame(figures[2], Expected(random, -5.0f, 0.5f, 7.0f));
}

TEST_F(SpectatorCrowdTest, MeasurersConsumeFiveDrawsAndSpectatorsEleven)
{
    CMSpectatorCrowd crowd(scene.get(), true, 99);
    crowd.AddSpectatorOfKind1(0, 0, 1, 0, 0);
    crowd.AddSpectator(0, 0, 0);
    crowd.AddSpectator(0, 0, 0);
    CMRandom random(false);
    random.Seed(99);
    // Skips the 5 draws of the measurer and the 11 of the first spectator. The next value must
    // then be the sway of the third figure, which is the first thing drawn for it.
    for (int i = 0; i < 5 + 11; ++i)
        random.Next();
    EXPECT_EQ(crowd.GetSpectators()[2].sway, random.Uniform(static_cast<float>(-0.1 * std::numbers::pi),
                                                            static_cast<float>(0.1 * std::numbers::pi)));
}

TEST_F(SpectatorCrowdTest, ColoursAreSpreadAndSwayAndScaleStayInTheirRanges)
{
    CMSpectatorCrowd crowd(scene.get(), true, 7);
    for (int i = 0; i < 300; ++i)
        crowd.AddSpectator(static_cast<float>(i), 0.0f, 0.0f);
    std::map<uint32_t, int> tops;
    for (const CMSpectator& s : crowd.GetSpectators())
    {
        EXPECT_GE(s.sway, -0.1f * static_cast<float>(std::numbers::pi));
        EXPECT_LE(s.sway, 0.1f * static_cast<float>(std::numbers::pi));
        EXPECT_GE(s.scale, 0.9f);
        EXPECT_LE(s.scale, 1.0f);
        EXPECT_EQ(s.bodyColour >> 24, 0xFFu);
        EXPECT_EQ(s.topColour >> 24, 0xFFu);
        ++tops[s.topColour];
    }
    // Asks for more than 250 different tops among 300 rather than 300, which leaves room for
    // chance repeats once colours are rounded to eight bits a channel.
    EXPECT_GT(tops.size(), 250u);
}

// The curves reshape a uniform draw from 0 to 1 into a lightness or saturation, and fixed end
// points keep the full range reachable.
TEST(SpectatorCrowdCurves, RunFromZeroToOne)
{
    EXPECT_NEAR(CMSpectatorCrowd::ClothesLightness(0.0f), 0.0f, 1e-12);
    // The lightness coefficients in the worked value below add up to 2.527233 - 3.690632 +
    // 2.163399 = 1, which is why a draw of 1 gives 1.
    EXPECT_FLOAT_EQ(CMSpectatorCrowd::ClothesLightness(1.0f), 1.0f);
    EXPECT_NEAR(CMSpectatorCrowd::ClothesSaturation(0.0f), 0.0f, 1e-12);
    EXPECT_FLOAT_EQ(CMSpectatorCrowd::ClothesSaturation(1.0f), 1.0f);
    // ((2.527233 / 2 - 3.690632) / 2 + 2.163399) / 2 and likewise.
    EXPECT_NEAR(CMSpectatorCrowd::ClothesLightness(0.5f), 0.4749455, 1e-6);
    // A middle draw gives a saturation of only about 0.16, so the curve pulls clothes towards
    // muted colours.
    EXPECT_NEAR(CMSpectatorCrowd::ClothesSaturation(0.5f), 0.1636997, 1e-6);
}

TEST_F(SpectatorCrowdTest, UpdateMovesAFigureOnlyOnAThousandthDrawAndKeepsItsSwayWithinBounds)
{
    CMSpectatorCrowd crowd(scene.get(), true, 3);
    for (int i = 0; i < 4; ++i)
        crowd.AddSpectator(static_cast<float>(i), 0.0f, 0.0f);
    // Replaying the four figures through Expected takes all 11 draws for each, which brings this
    // generator to the state the crowd's has when Update first runs. Only the sways are kept.
    CMRandom random(false);
    random.Seed(3);
    std::vector<float> sways;
    for (int i = 0; i < 4; ++i)
        sways.push_back(Expected(random, static_cast<float>(i), 0.0f, 0.0f).sway);

    // The largest change in one move, pi / 24 or about 0.13 radians, to either side.
    const float step = static_cast<float>(std::numbers::pi / 24.0);
    int moves = 0;
    bool reachedBound = false;
    // Four figures over 60000 frames make 240000 chances of one in a thousand, or about 240 moves.
    // The check for more than 100 therefore has ample margin.
    for (int frame = 0; frame < 60000; ++frame)
    {
        // Alternating very short and very long frame times shows that the time passed has no
        // influence on how many draws are made or how far a figure moves.
        crowd.Update(frame % 2 == 0 ? 0.016f : 5.0f);
        for (float& sway : sways)
        {
            // Each figure costs one draw per Update, and a second one follows only when it moves.
            // Figures must be visited in the order they were added, or the two sequences drift
            // apart for good.
            if (random.Next() % 1000 == 0)
            {
                // Clamp takes the limits first and the value last. A sway of 0.35 moved by 0.1
                // would be 0.45 and is held at 0.4.
                sway = Clamp(-0.4f, 0.4f, sway + random.Uniform(-step, step));
                ++moves;
                // Exact comparison works because a clamped value is the limit itself. The flag
                // makes sure the run really met the bound, as otherwise the clamp would go
                // untested.
                reachedBound = reachedBound || std::fabs(sway) == 0.4f;
            }
        }
    }
    EXPECT_GT(moves, 100);
    EXPECT_TRUE(reachedBound);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(crowd.GetSpectators()[i].sway, sways[i]) << i;
        EXPECT_LE(std::fabs(crowd.GetSpectators()[i].sway), 0.4f);
    }
}

TEST(SpectatorCrowdViews, TheDrawingFollowsFacingAgainstViewingAngle)
{
    // Half a drawing's width of sway keeps the cases away from the edges.
    const float half = static_cast<float>(std::numbers::pi / 36.0);
    // The expected views fit one rule: take the facing angle atan2(x, z), subtract the angle from
    // eye to figure, add the sway, divide by a full turn, add a quarter, wrap into 0 to 1, and
    // multiply by 36, rounding down. Facing the eye gives 0.5 + 0.25 = 0.75, and with the half
    // step 27.5, so view 27.
    struct Case
    {
        const char* what;
        CMVector3 position;
        float sway;
        CMVector3 facing;
        CMVector3 eye;
        uint32_t view;
    };
    // An extra sway of 0.4 is about 2.3 views of 0.1745 each, so 27.5 becomes 29.8 and view 29. At
    // 0.995 the result is 35.8, which must stay 35 and not round up to 36, one past the last view.
    // Undefined input has to give view 0, because a NaN has no valid conversion to an index.
    const Case cases[] = {
        {"faces the eye", {0, 0, 0}, half, {0, 0, -1}, {0, 1, -10}, 27},
        {"turns its back", {0, 0, 0}, half, {0, 0, 1}, {0, 1, -10}, 9},
        {"faces the eye's right", {0, 0, 0}, half, {1, 0, 0}, {0, 1, -10}, 18},
        {"faces the eye's left", {0, 0, 0}, half, {-1, 0, 0}, {0, 1, -10}, 0},
        {"the same seen from the side", {5, 0, 5}, half, {-1, 0, 0}, {-5, 1, 5}, 27},
        {"sway turns it", {0, 0, 0}, half + 0.4f, {0, 0, -1}, {0, 1, -10}, 29},
        {"t of 0.995",
         {0, 0, 0},
         0.0f,
         {std::sin(2.0f * 3.14159265f * 0.745f), 0, std::cos(2.0f * 3.14159265f * 0.745f)},
         {0, 1, -10},
         35},
        {"eye straight above", {0, 0, 0}, half, {0, 0, -1}, {0, 10, 0}, 27},
        {"undefined eye", {0, 0, 0}, 0.0f, {0, 0, 1}, {std::numeric_limits<float>::quiet_NaN(), 1, 0}, 0},
        {"undefined position",
         {std::numeric_limits<float>::quiet_NaN(), 0, 0},
         0.0f,
         {0, 0, 1},
         {0, 1, -10},
         0},
    };
    for (const Case& c : cases)
    {
        // SelectView also writes the quad's direction here. This test ignores it and the next one
        // checks it.
        CMVector3 right;
        EXPECT_EQ(CMSpectatorCrowd::SelectView(c.position, c.sway, c.facing, c.eye, right), c.view) << c.what;
    }
}

TEST(SpectatorCrowdViews, TheQuadSpansAcrossTheLineOfSight)
{
    struct Case
    {
        CMVector3 position;
        CMVector3 eye;
        CMVector3 right;
    };
    // The direction is (-cos b, 0, sin b), where b is the angle from eye to figure seen from
    // above. With the eye at (10, 1, 0), b = atan2(-10, 0) = -pi / 2, which gives (0, 0, -1).
    const Case cases[] = {
        {{0, 0, 0}, {0, 1, -10}, {-1, 0, 0}},
        {{0, 0, 0}, {10, 1, 0}, {0, 0, -1}},
        {{0, 0, 0}, {0, 10, 0}, {-1, 0, 0}}, // straight above: atan2 (0, 0) = 0
    };
    for (const Case& c : cases)
    {
        CMVector3 right;
        CMSpectatorCrowd::SelectView(c.position, 0.0f, CMVector3(0, 0, 1), c.eye, right);
        EXPECT_NEAR(right.x, c.right.x, 1e-6);
        // The height is exactly zero even when the eye is higher than the figure, so quads stay
        // upright and turn only about the vertical axis.
        EXPECT_EQ(right.y, 0.0f);
        EXPECT_NEAR(right.z, c.right.z, 1e-6);
    }
}

TEST(SpectatorCrowdViews, FiguresFaceTheViewPointOrAcrossTheHill)
{
    CMSpectator s;
    s.position = CMVector3(3, 1, 0);
    // The result is view point minus position, (10, 2, 5) - (3, 1, 0), and is not normalised.
    EXPECT_EQ(CMSpectatorCrowd::FacingDirection(s, CMVector3(10, 2, 5)), CMVector3(7, 1, 5));
    s.facing = 1;
    // For this kind the view point plays no part and only the sign of z counts. At z = 0 the
    // figure belongs to the side that faces +z.
    EXPECT_EQ(CMSpectatorCrowd::FacingDirection(s, CMVector3(10, 2, 5)), CMVector3(0, 0, 1));
    s.position.z = 0.5f;
    EXPECT_EQ(CMSpectatorCrowd::FacingDirection(s, CMVector3(10, 2, 5)), CMVector3(0, 0, -1));
    s.position.z = -0.5f;
    EXPECT_EQ(CMSpectatorCrowd::FacingDirection(s, CMVector3(10, 2, 5)), CMVector3(0, 0, 1));
}

TEST_F(SpectatorCrowdTest, AnEmptyCrowdBuildsNothingAndDrawsWithoutTouchingTheDevice)
{
    CMSpectatorCrowd crowd(scene.get(), true, 0);
    // Constructing the crowd may itself reach the device, so the log is emptied to leave only what
    // the calls below do.
    recorder->log.clear();
    crowd.Build();
    crowd.Render();
    crowd.Update(0.01f);
    crowd.Render();
    EXPECT_EQ(crowd.GetClothesBuffer(), nullptr);
    EXPECT_EQ(crowd.GetBodyBuffer(), nullptr);
    EXPECT_EQ(crowd.GetIndexBuffer(), nullptr);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(recorder->log.empty()) << recorder->log.front();
}

TEST_F(SpectatorCrowdTest, BuildMakesBuffersForFourCornersAFigure)
{
    CMSpectatorCrowd crowd(scene.get(), true, 0);
    for (int i = 0; i < 3; ++i)
        crowd.AddSpectator(static_cast<float>(i), 0, 0);
    recorder->log.clear();
    crowd.Build();
    // Three figures with four corners each need 12 vertices, at 28 bytes for clothes and 24 for
    // bodies.
    EXPECT_EQ(recorder->Lines("vertex buffer"),
              (std::vector<std::string>{"vertex buffer " + std::to_string(12 * 28),
                                        "vertex buffer " + std::to_string(12 * 24)}));
    EXPECT_EQ(crowd.GetClothesBuffer()->GetCapacity(), 12u);
    EXPECT_EQ(crowd.GetClothesBuffer()->GetFormat(), 0x1C2u);
    EXPECT_EQ(crowd.GetBodyBuffer()->GetFormat(), 0x142u);
    ASSERT_EQ(crowd.GetIndexBuffer()->GetSize(), 3u * 6u * 2u);
    // Figure f uses 4f + {0, 1, 3} and 4f + {0, 3, 2}, two triangles that share the diagonal from
    // corner 0 to corner 3. This pattern depends on the corner order written by Render.
    const auto* indices = reinterpret_cast<const uint16_t*>(crowd.GetIndexBuffer()->GetData());
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 18),
              (std::vector<uint16_t>{0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6, 8, 9, 11, 8, 11, 10}));
    EXPECT_EQ(crowd.GetBuiltCount(), 3u);
}

TEST_F(SpectatorCrowdTest, TwoPassesDrawEachViewOnceWithItsImages)
{
    CMFog fog(scene.get(), 0xFF808080u, 10.0f, 200.0f, 0.0f);
    scene->SetFog(&fog);
    CMSpectatorCrowd crowd(scene.get(), false, 11);
    // Eye at (0, 1, -10): two figures facing the view point beyond them turn
    // their backs (views 7 to 11 with their sway), the measurer at z > 0
    // faces -z, the eye (views 25 to 29).
    crowd.SetViewPoint(0, 1, -10);
    crowd.AddSpectator(0, 0, 0);
    crowd.AddSpectatorOfKind1(1, 0, 5, 0xFF0000u, 0x00FF00u);
    crowd.AddSpectator(2, 0, 0);
    // Replaces the view point that was set before the figures were added, which shows that adding
    // a figure does not fix its direction.
    crowd.SetViewPoint(0, 1, 50);
    crowd.Build();

    // Other values first, so that every state has to be sent.
    device.SetRenderState(RenderState::CullMode, platform::CullMode::CounterClockwise);
    device.SetRenderState(RenderState::AlphaRef, 0u);
    device.SetRenderState(RenderState::AlphaFunc, platform::CompareFunc::Always);
    device.SetRenderState(RenderState::AlphaTestEnable, 0u);
    device.SetRenderState(RenderState::AlphaBlendEnable, 0u);
    device.SetRenderState(RenderState::Lighting, 1u);
    device.SetRenderState(RenderState::ZWriteEnable, 0u);
    device.SetRenderState(RenderState::SrcBlend, platform::BlendFactor::One);
    device.SetRenderState(RenderState::DestBlend, platform::BlendFactor::Zero);
    device.SetRenderState(RenderState::FogEnable, 0u);
    // With the log emptied after the presets, a state that Render fails to send reads as -1 below
    // instead of as its preset value.
    recorder->log.clear();
    crowd.Render();

    EXPECT_EQ(recorder->LastRenderState(RenderState::CullMode),
              static_cast<int64_t>(platform::CullMode::None));
    // Together with GreaterEqual this drops texels whose alpha is below 96. They then write no
    // depth either, so the empty parts of a quad do not hide what stands behind it, although depth
    // writing is on.
    EXPECT_EQ(recorder->LastRenderState(RenderState::AlphaRef), 96);
    EXPECT_EQ(recorder->LastRenderState(RenderState::AlphaFunc),
              static_cast<int64_t>(platform::CompareFunc::GreaterEqual));
    EXPECT_EQ(recorder->LastRenderState(RenderState::AlphaTestEnable), 1);
    EXPECT_EQ(recorder->LastRenderState(RenderState::AlphaBlendEnable), 1);
    EXPECT_EQ(recorder->LastRenderState(RenderState::Lighting), 0);
    EXPECT_EQ(recorder->LastRenderState(RenderState::ZWriteEnable), 1);
    EXPECT_EQ(recorder->LastRenderState(RenderState::SrcBlend),
              static_cast<int64_t>(platform::BlendFactor::SrcAlpha));
    EXPECT_EQ(recorder->LastRenderState(RenderState::DestBlend),
              static_cast<int64_t>(platform::BlendFactor::InvSrcAlpha));
    // One world transform serves both passes, since the vertices already hold world positions.
    EXPECT_EQ(recorder->Count("world identity"), 1u);

    // Views by figure, in the order of the view lists.
    std::map<uint32_t, std::vector<uint32_t>> views;
    const CMVector3 eye(0, 1, -10);
    for (uint32_t i = 0; i < 3; ++i)
    {
        const CMSpectator& s = crowd.GetSpectators()[i];
        CMVector3 right;
        views[CMSpectatorCrowd::SelectView(
                  s.position, s.sway, CMSpectatorCrowd::FacingDirection(s, crowd.GetViewPoint()), eye, right)]
            .push_back(i);
    }
    // With a single view there would be one draw per pass starting at 0, and the offsets computed
    // below would prove nothing.
    ASSERT_GE(views.size(), 2u);
    std::vector<CrowdRecorder::Draw> expected;
    for (uint32_t format : {0x1C2u, 0x142u})
    {
        // Counts the figures of the views already drawn. It starts again at 0 for the bodies
        // because both vertex buffers use the same slots.
        uint32_t before = 0;
        for (const auto& [view, figures] : views)
        {
            const auto c = static_cast<uint32_t>(figures.size());
            platform::Texture* stage0 =
                (format == 0x1C2u ? crowd.GetTopTexture(view) : crowd.GetBodyTexture(view))
                    ->GetDeviceTexture();
            platform::Texture* stage1 = crowd.GetBottomTexture(view)->GetDeviceTexture();
            // If view 9 has two figures and view 27 has one, the first draw covers vertices 0 to 7
            // with 4 triangles from index 0. The second covers vertices 8 to 11 with 2 triangles
            // from index 12.
            expected.push_back({format, stage0, stage1, 0, 4 * before, 4 * c, 6 * before, 2 * c});
            before += c;
        }
    }
    ASSERT_EQ(recorder->draws.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const CrowdRecorder::Draw& a = recorder->draws[i];
        const CrowdRecorder::Draw& e = expected[i];
        EXPECT_EQ(a.format, e.format) << i;
        EXPECT_EQ(a.stage0, e.stage0) << i;
        // Stage 1 carries the bottom image in the clothes pass only, so what is bound there during
        // the body pass is left open.
        if (e.format == 0x1C2u)
            EXPECT_EQ(a.stage1, e.stage1) << i;
        EXPECT_EQ(a.baseVertex, e.baseVertex) << i;
        EXPECT_EQ(a.minIndex, e.minIndex) << i;
        EXPECT_EQ(a.vertexCount, e.vertexCount) << i;
        EXPECT_EQ(a.startIndex, e.startIndex) << i;
        EXPECT_EQ(a.triangles, e.triangles) << i;
    }
    EXPECT_EQ(recorder->Lines("stream"), (std::vector<std::string>{"stream 28", "stream 24", "stream none"}));
    EXPECT_EQ(recorder->Lines("format"), (std::vector<std::string>{"format 1c2", "format 142"}));
    // The last four calls must release the textures and buffers, so that the device does not keep
    // the crowd's resources bound after Render.
    const std::vector<std::string> ending(recorder->log.end() - 4, recorder->log.end());
    EXPECT_EQ(ending,
              (std::vector<std::string>{"texture 0 none", "texture 1 none", "stream none", "indices none"}));
    EXPECT_EQ(recorder->LastRenderState(RenderState::FogEnable), 1);
}

TEST_F(SpectatorCrowdTest, QuadsStandOnTheFootPointFacingTheEyeInViewOrder)
{
    CMSpectatorCrowd crowd(scene.get(), true, 21);
    // The view point lies beyond the first figure, which so turns its back
    // to the eye (view 9 or so); the measurer at z > 0 faces -z, the eye
    // (view 27 or so). Slots follow the views.
    crowd.SetViewPoint(0, 0, 100);
    crowd.AddSpectator(0, 0.05f, 0);
    crowd.AddSpectatorOfKind1(3, 1.05f, 4, 0x336699u, 0x996633u);
    crowd.Build();
    crowd.Render();

    const std::vector<ClothesVertex> clothes = Clothes(crowd);
    const std::vector<BodyVertex> bodies = Bodies(crowd);
    ASSERT_EQ(clothes.size(), 8u);
    const CMSpectator& measurer = crowd.GetSpectators()[1];
    const CMSpectator& spectator = crowd.GetSpectators()[0];
    // Slot 0 goes to the spectator because its view number is the lower one. The measurer's
    // vertices follow at 4 to 7.
    for (uint32_t slot = 0; slot < 2; ++slot)
    {
        const CMSpectator& s = slot == 0 ? spectator : measurer;
        const CMVector3 eye = scene->GetEyePosition();
        // Works out the line of sight again from the scene's eye rather than through SelectView,
        // as an independent check on the stored `right`.
        const float beta = std::atan2(s.position.x - eye.x, s.position.z - eye.z);
        const CMVector3 right(-std::cos(beta), 0.0f, std::sin(beta));
        EXPECT_NEAR(s.right.x, right.x, 1e-6);
        EXPECT_NEAR(s.right.z, right.z, 1e-6);
        // This is half the width, so a figure of scale 0.9 is 0.72 wide and 1.8 high.
        const float w = 0.4f * s.scale;
        const float h = 2.0f * s.scale;
        // Corners run bottom then top, each from the -right to the +right side, as the index
        // pattern requires. Position is the middle of the bottom edge.
        const CMVector3 corners[4] = {s.position - right * w, s.position + right * w,
                                      s.position - right * w + CMVector3(0, h, 0),
                                      s.position + right * w + CMVector3(0, h, 0)};
        const float us[4] = {0, 1, 0, 1};
        // The image's v axis runs downwards, so the feet get 1 and the head 0.
        const float vs[4] = {1, 1, 0, 0};
        for (uint32_t c = 0; c < 4; ++c)
        {
            const ClothesVertex& cv = clothes[4 * slot + c];
            const BodyVertex& bv = bodies[4 * slot + c];
            EXPECT_NEAR(cv.x, corners[c].x, 1e-5) << slot << c;
            EXPECT_NEAR(cv.y, corners[c].y, 1e-5) << slot << c;
            EXPECT_NEAR(cv.z, corners[c].z, 1e-5) << slot << c;
            EXPECT_EQ(cv.u, us[c]);
            EXPECT_EQ(cv.v, vs[c]);
            EXPECT_EQ(cv.top, s.topColour);
            EXPECT_EQ(cv.bottom, s.bottomColour);
            // Positions must agree exactly between the two buffers. Body and clothes are drawn
            // over each other, and any difference would give them different depths.
            EXPECT_EQ(bv.x, cv.x);
            EXPECT_EQ(bv.y, cv.y);
            EXPECT_EQ(bv.z, cv.z);
            EXPECT_EQ(bv.u, us[c]);
            EXPECT_EQ(bv.v, vs[c]);
            EXPECT_EQ(bv.body, s.bodyColour);
        }
    }
    // The foot point lies 0.05 below the given height.
    EXPECT_FLOAT_EQ(clothes[0].y, 0.0f);
    // Vertex 4 is the first corner of slot 1, the measurer added at height 1.05.
    EXPECT_FLOAT_EQ(clothes[4].y, 1.0f);
}

TEST_F(SpectatorCrowdTest, TheSameSeedAndCallsDrawTheSameFrames)
{
    auto run = [&](uint32_t seed)
    {
        CMSpectatorCrowd crowd(scene.get(), false, seed);
        for (int i = 0; i < 50; ++i)
            crowd.AddSpectator(static_cast<float>(i % 10), 0.0f, static_cast<float>(i / 10));
        crowd.AddSpectatorOfKind1(5, 0, 3, 0xFF00FFu, 0x00FFFFu);
        crowd.Build();
        std::vector<uint8_t> frames;
        // With 51 figures, 3000 frames bring about 150 sway moves, so the six frames kept, one in
        // every 500, also compare the draws made by Update and not only those made on adding.
        for (int frame = 0; frame < 3000; ++frame)
        {
            // The view point moves in a fixed cycle that depends only on the frame number, so the
            // seed is the only difference between runs.
            crowd.SetViewPoint(static_cast<float>(frame % 7), 1.0f, 20.0f);
            crowd.Update(0.02f);
            if (frame % 500 == 0)
            {
                crowd.Render();
                const uint8_t* data = crowd.GetClothesBuffer()->GetBuffer()->GetData();
                frames.insert(frames.end(), data, data + crowd.GetClothesBuffer()->GetBuffer()->GetSize());
                data = crowd.GetBodyBuffer()->GetBuffer()->GetData();
                frames.insert(frames.end(), data, data + crowd.GetBodyBuffer()->GetBuffer()->GetSize());
            }
        }
        return frames;
    };
    const std::vector<uint8_t> first = run(0);
    // Each run builds a new crowd in the same scene, so equal bytes also show that nothing random
    // is shared between crowds.
    EXPECT_EQ(run(0), first);
    // Guards against a crowd that ignores its seed, which would pass the check above.
    EXPECT_NE(run(1), first);
}

TEST_F(SpectatorCrowdTest, FiguresAddedAfterBuildWaitForTheNextBuild)
{
    CMSpectatorCrowd crowd(scene.get(), true, 0);
    crowd.AddSpectator(0, 0, 0);
    crowd.AddSpectator(1, 0, 0);
    // Before Build there is nothing to draw into.
    recorder->log.clear();
    EXPECT_NO_THROW(crowd.Render());
    EXPECT_TRUE(recorder->draws.empty());

    crowd.Build();
    // This figure is in the list but has no room in the buffers, which were sized for two. Render
    // has to keep to the built count.
    crowd.AddSpectator(2, 0, 0);
    crowd.Render();
    uint32_t triangles = 0;
    for (const CrowdRecorder::Draw& draw : recorder->draws)
        triangles += draw.triangles;
    // Two figures, two triangles each, drawn in two passes: 8 in all, without the third figure.
    EXPECT_EQ(triangles, 2u * 2u * 2u);

    crowd.Build();
    recorder->draws.clear();
    crowd.Render();
    triangles = 0;
    for (const CrowdRecorder::Draw& draw : recorder->draws)
        triangles += draw.triangles;
    EXPECT_EQ(triangles, 3u * 2u * 2u);
    EXPECT_EQ(crowd.GetBuiltCount(), 3u);
}

TEST_F(SpectatorCrowdTest, MoreFiguresThanSixteenBitIndicesReachAreDrawnFromABaseVertex)
{
    CMSpectatorCrowd crowd(scene.get(), true, 0);
    // A 16-bit index reaches 65536 vertices, which is 16384 figures of four corners. Two figures
    // more than one draw may hold force the crowd to go on from a higher base vertex.
    const uint32_t count = CMSpectatorCrowd::kMaxFiguresPerDraw + 2;
    // All at one spot facing the eye: one view, sway apart.
    crowd.SetViewPoint(0, 1, -10);
    for (uint32_t i = 0; i < count; ++i)
        crowd.AddSpectator(0, 0, 0);
    crowd.Build();
    // Six indices of two bytes make 12 bytes a figure. The index buffer stops at the per-draw
    // limit because a raised base vertex lets the same indices be used again.
    EXPECT_EQ(crowd.GetIndexBuffer()->GetSize(), CMSpectatorCrowd::kMaxFiguresPerDraw * 12);
    crowd.Render();

    uint32_t figures = 0;
    for (const CrowdRecorder::Draw& draw : recorder->draws)
    {
        // Counting one pass is enough for the total, as the body pass would count every figure a
        // second time.
        if (draw.format != 0x1C2u)
            continue;
        // Every draw stays within the index buffer and 16-bit vertex numbers.
        EXPECT_LE(draw.startIndex + 3 * draw.triangles, CMSpectatorCrowd::kMaxFiguresPerDraw * 6);
        EXPECT_LE(draw.minIndex + draw.vertexCount, 65536u);
        // And draws the figures that follow the ones before.
        EXPECT_EQ(static_cast<uint32_t>(draw.baseVertex) + draw.minIndex, 4 * figures);
        // Two triangles make one figure. The running total is what the next draw's first vertex is
        // checked against, so a gap or an overlap between draws fails at once.
        figures += draw.triangles / 2;
    }
    EXPECT_EQ(figures, count);
}

TEST_F(SpectatorCrowdTest, AFailingDrawThrowsTheDeviceError)
{
    CMSpectatorCrowd crowd(scene.get(), true, 0);
    crowd.AddSpectator(0, 0, 0);
    crowd.Build();
    recorder->failDraws = true;
    hvr4test::ExpectThrowWithMessage<CMExceptionGraphicsDevice>([&] { crowd.Render(); },
                                                                u"Graphics device exception.");
    // The buffers were left unlocked: the next frame draws.
    recorder->failDraws = false;
    EXPECT_NO_THROW(crowd.Render());
    // The failed draw was not recorded, so these two are the clothes and the body of the single
    // figure from the second Render.
    EXPECT_EQ(recorder->draws.size(), 2u);
}

TEST_F(SpectatorCrowdTest, WithoutSceneFogTheFiguresAreNotFogged)
{
    CMSpectatorCrowd crowd(scene.get(), true, 0);
    crowd.AddSpectator(0, 0, 0);
    crowd.Build();
    // Fog is switched on beforehand so that Render has to send the change. A state that was
    // already off might leave nothing in the log to check.
    device.SetRenderState(RenderState::FogEnable, 1u);
    recorder->log.clear();
    crowd.Render();
    EXPECT_EQ(recorder->LastRenderState(RenderState::FogEnable), 0);
}

} // namespace
