// Pixel tests of the sprite renderer on the OpenGL device: sprites, nine-
// slice boxes, layered groups and a scene between two quad layers, drawn on
// a 1280 x 960 and a 1920 x 1080 back buffer (aspect factor 4/3), read back
// and compared with reference images (tolerance 2 per channel).
//
// The pictures are laid out in the top-left 320 x 240 units of the virtual
// screen; that part of the back buffer is compared with
// tests/engine/references/sprites-<picture>-<width>x<height>.png.
// HVR4_BLESS=1 writes the references instead; a failed comparison writes
// the actual, expected and difference images into the build folder
// (test-output/pixels/).
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/render_object.h"
#include "engine/scene/scene.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_group.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/main_window.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/pixel_test_support.h"
#include "tests/support/reference_image.h"
#include "tests/support/temp_folder.h"

namespace
{

using gfxtest::kTolerance;
constexpr uint32_t kSpriteBackground = 0xFF202830u;
constexpr float kRegionWidth = 320.0f;
constexpr float kRegionHeight = 240.0f;

struct SpriteImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
};

::testing::AssertionResult MatchesSpriteReference(const std::string& name, const SpriteImage& actual)
{
    return hvr4test::MatchesReferenceImage("tests/engine/references", name, actual.pixels, actual.width,
                                           actual.height, kTolerance);
}

// A 32 x 32 sprite sheet:
//   (0, 0)-(15, 15): a checker of 4-texel squares, white and blue, with a
//     red top-left square to show the orientation;
//   (16, 0)-(31, 15): columns running from red to green, the top row black;
//   (0, 16)-(3, 19): a frame patch: corners red, yellow, magenta, cyan
//     (clockwise from the top left), edges green, the middle white;
//   (4, 16)-(7, 19): opaque white;
//   (16, 16)-(31, 31): white at alpha 128.
std::vector<uint32_t> SheetPixels()
{
    std::vector<uint32_t> pixels(32 * 32, 0u);
    auto set = [&pixels](uint32_t x, uint32_t y, uint32_t colour) { pixels[y * 32 + x] = colour; };
    for (uint32_t y = 0; y < 16; ++y)
    {
        for (uint32_t x = 0; x < 16; ++x)
        {
            const bool white = ((x / 4) + (y / 4)) % 2 == 0;
            set(x, y, x < 4 && y < 4 ? 0xFFFF0000u : white ? 0xFFFFFFFFu : 0xFF2040E0u);
            const uint32_t red = 255 - x * 17;
            set(16 + x, y, y == 0 ? 0xFF000000u : 0xFF000000u | (red << 16) | ((x * 17) << 8));
        }
    }
    const uint32_t patch[4][4] = {{0xFFFF0000u, 0xFF00C000u, 0xFF00C000u, 0xFFFFFF00u},
                                  {0xFF00C000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF00C000u},
                                  {0xFF00C000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF00C000u},
                                  {0xFFFF00FFu, 0xFF00C000u, 0xFF00C000u, 0xFF00FFFFu}};
    for (uint32_t y = 0; y < 4; ++y)
    {
        for (uint32_t x = 0; x < 4; ++x)
        {
            set(x, 16 + y, patch[y][x]);
            set(4 + x, 16 + y, 0xFFFFFFFFu);
        }
    }
    for (uint32_t y = 16; y < 32; ++y)
    {
        for (uint32_t x = 16; x < 32; ++x)
            set(x, y, 0x80FFFFFFu);
    }
    return pixels;
}

const std::u16string kSheet = u"Sprites\\test-sheet.png";

// Draws nothing but clears its scene's rectangle to a colour, and leaves
// states behind that would spoil the quads drawn after it.
class ColourFill : public CMRenderObject
{
public:
    ColourFill(CMScene* scene, uint32_t colour) : CMRenderObject(scene), m_colour(colour) {}

    void Render() override
    {
        CheckDeviceCall(
            m_device->GetGraphicsDevice()->Clear(platform::clear_flags::kTarget, m_colour, 1.0f, 0));
        m_device->SetRenderState(platform::RenderState::AlphaBlendEnable, 0u);
        m_device->SetRenderState(platform::RenderState::CullMode, platform::CullMode::Clockwise);
        m_device->SetTextureStageState(0, platform::TextureStageState::ColorOp,
                                       platform::TextureOp::SelectArg1);
        m_device->SetTextureStageState(0, platform::TextureStageState::ColorArg1,
                                       platform::TextureArg::Diffuse);
    }

private:
    uint32_t m_colour;
};

class SpritePixelTest : public testing::TestWithParam<std::pair<uint32_t, uint32_t>>
{
protected:
    void SetUp() override
    {
        width = GetParam().first;
        height = GetParam().second;
        ASSERT_TRUE(platform::InitVideo());
        m_window = std::make_unique<platform::HiddenGlWindow>();
        ASSERT_TRUE(m_window->Create(64, 48));
        device = std::make_unique<CMRenderDevice>();
        device->InitWithDevice(std::make_unique<platform::GlDevice>(*m_window, width, height, 0, false), 22,
                               false, 1280, 960);
        device->BeginRenderThread();
        device->SetClearColour(kSpriteBackground);
        renderer = device->GetSpriteRenderer();
        m_archive = std::make_unique<gfxtest::ArchiveScope>(
            std::map<std::u16string, CMByteBuffer>{{kSheet, gfxtest::Png(32, 32, SheetPixels())}});
    }

    void TearDown() override
    {
        m_archive.reset();
        device.reset();
        m_window.reset();
        platform::QuitVideo();
    }

    // A visible quad of the sheet at (x, y) in virtual units.
    CMCountedPtr<CMSpriteQuad> Sprite(float left, float top, float right, float bottom, float x, float y,
                                      float w, float h, uint32_t layer)
    {
        CMCountedPtr<CMSpriteQuad> quad(
            renderer->CreateSprite(kSheet, 0, left, top, right, bottom, w, h, 0, 0));
        quad->SetLayer(layer);
        quad->Translate(x, y);
        quad->SetVisible(true);
        return quad;
    }

    // Draws a frame (cleared to the background) and reads the whole back
    // buffer before it is shown.
    SpriteImage DrawFrame()
    {
        device->SetClearColour(kSpriteBackground);
        platform::GraphicsDevice* gd = device->GetGraphicsDevice();
        CheckDeviceCall(gd->SetViewport(device->GetViewport()));
        CheckDeviceCall(gd->Clear(platform::clear_flags::kTarget, kSpriteBackground, 1.0f, 0));
        renderer->Render();
        SpriteImage image{width, height, {}};
        CheckDeviceCall(gd->ReadBackBuffer(image.pixels));
        return image;
    }

    // The top-left 320 x 240 units of the back buffer.
    SpriteImage Region(const SpriteImage& image) const
    {
        SpriteImage region;
        region.width = static_cast<uint32_t>(kRegionWidth * static_cast<float>(width) / 1280.0f);
        region.height = static_cast<uint32_t>(kRegionHeight * static_cast<float>(height) / 960.0f);
        for (uint32_t y = 0; y < region.height; ++y)
        {
            const uint32_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width;
            region.pixels.insert(region.pixels.end(), row, row + region.width);
        }
        return region;
    }

    std::string Name(const std::string& picture) const
    {
        return "sprites-" + picture + "-" + std::to_string(width) + "x" + std::to_string(height);
    }

    uint32_t At(const SpriteImage& image, uint32_t x, uint32_t y) const
    {
        return image.pixels[static_cast<size_t>(y) * image.width + x] | 0xFF000000u;
    }

    uint32_t width = 0;
    uint32_t height = 0;
    std::unique_ptr<CMRenderDevice> device;
    CMSpriteRenderer* renderer = nullptr;

private:
    std::unique_ptr<platform::HiddenGlWindow> m_window;
    std::unique_ptr<gfxtest::ArchiveScope> m_archive;
};

TEST_P(SpritePixelTest, KnownSprites)
{
    // The checker at its own size and four times as large.
    auto small = Sprite(0, 0, 15, 15, 8, 8, -1, -1, 10);
    auto large = Sprite(0, 0, 15, 15, 32, 8, 64, 64, 10);
    // The colour columns, tinted.
    auto columns = Sprite(17, 1, 31, 15, 104, 8, 60, 30, 10);
    columns->SetColour(0x80FFFF);
    // Translucent white in front of the columns and the large checker.
    auto veil = Sprite(16, 16, 31, 31, 80, 24, 60, 40, 9);
    // Opaque white tinted red at alpha 128, over the large checker and (made
    // later, on the same layer) over the veil.
    auto red = Sprite(4, 16, 7, 19, 8, 60, 100, 30, 9);
    red->SetColour(0xFF0000);
    red->SetAlpha(128);
    // A checker turned by 30 degrees about its middle.
    CMCountedPtr<CMSpriteQuad> turned(renderer->CreateSprite(kSheet, 0, 0, 0, 15, 15, 48, 48, 24, 24));
    turned->Rotate(std::numbers::pi_v<float> / 6);
    turned->Translate(220, 80);
    turned->SetLayer(10);
    turned->SetVisible(true);
    // Hidden: not drawn.
    auto hidden = Sprite(4, 16, 7, 19, 0, 0, 320, 240, 0);
    hidden->SetVisible(false);
    EXPECT_TRUE(MatchesSpriteReference(Name("known"), Region(DrawFrame())));
}

TEST_P(SpritePixelTest, NineSliceBoxes)
{
    struct Box
    {
        float border, x, y, w, h;
        uint32_t colour;
    };
    const Box boxes[] = {{4, 10, 10, 60, 40, 0xFFFFFF},
                         {4, 10, 70, 200, 30, 0xFFFF80},
                         {4, 90, 10, 8, 8, 0xFFFFFF},    // only its corners
                         {1, 110, 10, 50, 50, 0xFFFFFF}, // thin borders
                         {8, 220, 120, 80, 100, 0x80C0FF}};
    std::vector<CMCountedPtr<CMNineSliceFrame>> frames;
    for (const Box& box : boxes)
    {
        CMCountedPtr<CMNineSliceFrame> frame(
            renderer->CreateNineSliceFrame(box.border, 10, box.border, box.border, 10, box.border, 0, 0));
        const float columns[3][2] = {{0, 0}, {1, 2}, {3, 3}};
        for (uint32_t row = 1; row <= 3; ++row)
        {
            for (uint32_t column = 1; column <= 3; ++column)
            {
                frame->SetCell(column, row, kSheet, 0, columns[column - 1][0], 16 + columns[row - 1][0],
                               columns[column - 1][1], 16 + columns[row - 1][1]);
            }
        }
        frame->SetSize(box.w, box.h);
        frame->Translate(box.x, box.y);
        frame->SetColour(box.colour);
        frame->SetLayer(10);
        frame->SetVisible(true);
        frames.push_back(frame);
    }
    // Half transparent and turned a little.
    frames.back()->SetAlpha(160);
    frames.back()->ResetTransform();
    frames.back()->SetOrigin(40, 50);
    frames.back()->Rotate(0.2f);
    frames.back()->Translate(260, 170);
    EXPECT_TRUE(MatchesSpriteReference(Name("nine-slice"), Region(DrawFrame())));
}

TEST_P(SpritePixelTest, LayeredGroups)
{
    CMResourceRef<CMTexture> sheet(device->GetTextureCache()->GetTexture(kSheet, 3, 0));
    // Three overlapping "glyphs": the checker, the columns and the frame
    // patch, each 20 x 20 and 12 units apart; the first added is in front.
    auto makeGroup = [&](float w, float h)
    {
        CMCountedPtr<CMSpriteGroup> group(renderer->CreateSpriteGroup(w, h, 0, 0));
        group->AddSprite(sheet.Get(), 0, 0, 15, 15, 20, 20, 0, 0);
        group->AddSprite(sheet.Get(), 17, 1, 31, 15, 20, 20, -12, -4);
        group->AddSprite(sheet.Get(), 0, 16, 3, 19, 20, 20, -24, 0);
        return group;
    };
    CMCountedPtr<CMSpriteGroup> natural = makeGroup(-1, -1);
    natural->Translate(10, 10);
    natural->SetLayer(20);
    natural->SetVisible(true);
    CMCountedPtr<CMSpriteGroup> stretched = makeGroup(200, 48);
    stretched->Translate(10, 50);
    stretched->SetLayer(20);
    stretched->SetVisible(true);
    // In front of both (a lower layer), tinted and translucent, placed by
    // its middle.
    CMCountedPtr<CMSpriteGroup> front = makeGroup(-1, -1);
    front->SetOrigin(22, 12);
    front->Scale(2, 2);
    front->Translate(60, 60);
    front->SetLayer(19);
    front->SetColour(0xFFC080);
    front->SetAlpha(160);
    front->SetVisible(true);
    // Behind everything (a higher layer), turned.
    CMCountedPtr<CMSpriteGroup> back = makeGroup(-1, -1);
    back->Rotate(-0.3f);
    back->Translate(180, 150);
    back->SetLayer(21);
    back->SetVisible(true);
    EXPECT_TRUE(MatchesSpriteReference(Name("groups"), Region(DrawFrame())));
}

TEST_P(SpritePixelTest, ASceneBetweenTwoQuadLayers)
{
    auto back = Sprite(17, 1, 31, 15, 10, 10, 150, 100, 30);
    // On the scene's own layer: drawn before, so behind it.
    auto sameLayer = Sprite(0, 0, 15, 15, 180, 20, 64, 64, 20);
    std::unique_ptr<CMScene> scene(renderer->CreateScene());
    scene->SetPosition(60, 40);
    scene->SetSize(150, 100);
    scene->SetLayer(20);
    auto fill = std::make_unique<ColourFill>(scene.get(), 0xFF3060C0u);
    fill->SetVisible(true);
    scene->SetVisible(true);
    // In front, translucent: blending and the sprite states are back after
    // the scene.
    auto front = Sprite(16, 16, 31, 31, 120, 80, 150, 100, 10);
    front->SetColour(0xFFFF00);
    auto checker = Sprite(0, 0, 15, 15, 20, 160, 48, 48, 10);
    const SpriteImage image = DrawFrame();
    EXPECT_TRUE(MatchesSpriteReference(Name("scene"), Region(image)));
    // The scene's colour inside its rectangle where nothing is in front.
    EXPECT_EQ(At(image, width * 100 / 1280, height * 50 / 960), 0xFF3060C0u);
    // Where the front quad covers it, a blend of both.
    const uint32_t blended = At(image, width * 150 / 1280, height * 120 / 960);
    EXPECT_NE(blended, 0xFF3060C0u);
    EXPECT_NE(blended, 0xFFFFFF00u);
    fill.reset();
    scene->SetVisible(false);
}

// The corners of the virtual screen are those of the back buffer, and a
// quad covers the pixels whose centres lie inside it after the half-unit
// shift and the screen scale.
TEST_P(SpritePixelTest, TheVirtualScreenCoversTheBackBuffer)
{
    auto topLeft = Sprite(4, 16, 7, 19, 0, 0, 10, 10, 10);
    auto bottomRight = Sprite(4, 16, 7, 19, 1270, 950, 10, 10, 10);
    const SpriteImage image = DrawFrame();
    const uint32_t white = 0xFFFFFFFFu;
    // Pixels [ceil((e - 0.5) * s), ...) for the edges e of each quad.
    const float sx = static_cast<float>(width) / 1280.0f;
    const float sy = static_cast<float>(height) / 960.0f;
    auto firstPixel = [](float edge, float scale)
    { return static_cast<uint32_t>(std::ceil((edge - 0.5f) * scale)); };
    const uint32_t right = firstPixel(10, sx);
    const uint32_t bottom = firstPixel(10, sy);
    EXPECT_EQ(At(image, 0, 0), white);
    EXPECT_EQ(At(image, right - 1, bottom - 1), white);
    EXPECT_EQ(At(image, right, 0), kSpriteBackground);
    EXPECT_EQ(At(image, 0, bottom), kSpriteBackground);
    const uint32_t left = firstPixel(1270, sx);
    const uint32_t top = firstPixel(950, sy);
    EXPECT_EQ(At(image, width - 1, height - 1), white);
    EXPECT_EQ(At(image, left, top), white);
    EXPECT_EQ(At(image, left - 1, height - 1), kSpriteBackground);
    EXPECT_EQ(At(image, width - 1, top - 1), kSpriteBackground);
    if (width == 1280)
    {
        EXPECT_EQ(right, 10u);
        EXPECT_EQ(left, 1270u);
    }
}

// The comparison itself, against a reference of this very picture: one
// pixel off by more than the tolerance fails it.
TEST_P(SpritePixelTest, OneChangedPixelFailsTheComparison)
{
    if (const char* bless = std::getenv("HVR4_BLESS"); bless != nullptr && std::string(bless) == "1")
        GTEST_SKIP() << "nothing to compare while blessing";
    auto quad = Sprite(0, 0, 15, 15, 8, 8, 64, 64, 10);
    const SpriteImage image = Region(DrawFrame());
    hvr4test::TempFolder folder;
    hvr4test::WritePngImage(folder.Path() / "picture.png", image.pixels, image.width, image.height);
    const std::string references = folder.Path().string();
    EXPECT_TRUE(hvr4test::MatchesReferenceImage(references, "picture", image.pixels, image.width,
                                                image.height, kTolerance));
    SpriteImage changed = image;
    changed.pixels[image.width * 20 + 30] ^= 0x00000010u;
    EXPECT_FALSE(hvr4test::MatchesReferenceImage(references, "picture", changed.pixels, image.width,
                                                 image.height, kTolerance));
    // Within the tolerance it is the same picture.
    changed = image;
    changed.pixels[5] ^= 0x00000001u;
    EXPECT_TRUE(hvr4test::MatchesReferenceImage(references, "picture", changed.pixels, image.width,
                                                image.height, kTolerance));
}

INSTANTIATE_TEST_SUITE_P(BackBuffers, SpritePixelTest,
                         testing::Values(std::make_pair(1280u, 960u), std::make_pair(1920u, 1080u)),
                         [](const testing::TestParamInfo<std::pair<uint32_t, uint32_t>>& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

} // namespace
