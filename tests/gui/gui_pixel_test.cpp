// Pixel tests of the GUI's picture elements and the cursor, drawn by the
// sprite renderer on OpenGL under a hidden window, on back buffers of 1280 x
// 960 (aspect factor 1) and 1920 x 1080 (aspect factor 4/3), and compared
// with reference images in tests/gui/references/ at a tolerance of 2 per
// channel. HVR4_BLESS=1 writes the references instead; a failed comparison
// writes the actual, expected and difference images into the build folder
// (test-output/gui-pixels/).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/reference_image.h"

#include "core/counted_ptr.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/cursor.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/background_picture.h"
#include "gui/dim_overlay.h"
#include "gui/sprite_control.h"
#include "platform/gl_device.h"
#include "platform/gl_target.h"
#include "platform/image_decoder.h"
#include "platform/input_messages.h"
#include "platform/main_window.h"
#include "tests/engine/ui_fixture.h"
#include "tests/gui/gl_screen.h"

namespace
{

namespace fs = std::filesystem;
using guitest::Image;
using guitest::ScreenSize;
constexpr uint32_t kTolerance = 2;

// Compares with tests/gui/references/<name>.png, or writes it when blessing.
::testing::AssertionResult MatchesReference(const std::string& name, const Image& actual, uint32_t width,
                                            uint32_t height)
{
    return hvr4test::MatchesReferenceImage("tests/gui/references", name, actual, width, height, kTolerance);
}

std::string EnvironmentOr(const char* name, const char* otherwise)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : otherwise;
}

CMByteBuffer ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return CMByteBuffer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A test sheet of four opaque 32 x 32 cells: red, green, blue and yellow, and
// a 32 x 32 cell of white at half alpha below them.
CMByteBuffer TestSheet()
{
    Image pixels(64 * 64, 0u);
    const uint32_t cells[4] = {0xFFE02020u, 0xFF20C040u, 0xFF3040E0u, 0xFFF0E020u};
    for (uint32_t y = 0; y < 64; ++y)
    {
        for (uint32_t x = 0; x < 64; ++x)
            pixels[y * 64 + x] = cells[(y / 32) * 2 + x / 32];
    }
    return gfxtest::Png(64, 64, pixels);
}

// A 1024 x 1024 picture: four quadrants inside a white frame 32 texels wide,
// with a black square in the middle.
CMByteBuffer TestPicture()
{
    Image pixels(1024 * 1024);
    const uint32_t quadrants[4] = {0xFF804020u, 0xFF208060u, 0xFF402080u, 0xFF808020u};
    for (uint32_t y = 0; y < 1024; ++y)
    {
        for (uint32_t x = 0; x < 1024; ++x)
        {
            uint32_t colour = quadrants[(y / 512) * 2 + x / 512];
            if (x < 32 || y < 32 || x >= 992 || y >= 992)
                colour = 0xFFFFFFFFu;
            else if (x >= 448 && x < 576 && y >= 448 && y < 576)
                colour = 0xFF000000u;
            pixels[y * 1024 + x] = colour;
        }
    }
    return gfxtest::Png(1024, 1024, pixels);
}

// The archive entries the tests use: the generated sprites of the build and
// test images.
std::map<std::u16string, CMByteBuffer> TestArchive()
{
    const fs::path sprites =
        fs::path(EnvironmentOr("HVR4_BUILD_DIR", ".")) / "data-gen" / "archive" / "Sprites";
    return {{u"Sprites\\common-v2.png", ReadFile(sprites / "common-v2.png")},
            {u"Sprites\\cursor.png", ReadFile(sprites / "cursor.png")},
            {u"Sprites\\test.png", TestSheet()},
            {u"Textures\\picture.png", TestPicture()}};
}

class GuiPixelTest : public testing::TestWithParam<ScreenSize>
{
protected:
    void SetUp() override
    {
        m_screen = std::make_unique<guitest::GlScreen>(GetParam().width, GetParam().height, TestArchive());
        device = m_screen->device;
        root = m_screen->root.get();
    }

    void TearDown() override
    {
        m_sprites.clear();
        m_screen.reset();
    }

    std::string Name(const std::string& scene) const
    {
        return scene + "-" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    }

    Image Draw() { return m_screen->Draw(); }

    // Takes the element over from the test; it leaves the tree at the end.
    template <typename Element> Element* Keep(std::unique_ptr<Element> element)
    {
        return m_screen->Keep(std::move(element));
    }

    // A control showing a cell of the test sheet, in front of the earlier ones.
    CMSpriteControl* AddSprite(float left, float top, float x, float y, float width, float height)
    {
        CMCountedPtr<CMSpriteQuad> quad(device->GetSpriteRenderer()->CreateSprite(
            u"Sprites\\test.png", 0, left, top, left + 31.0f, top + 31.0f, -1.0f, -1.0f, 0.0f, 0.0f));
        m_sprites.push_back(quad);
        return Keep(std::make_unique<CMSpriteControl>(GetWindowManager(), quad.Get(), x, y, width, height));
    }

    CMWindowManager* GetWindowManager() { return m_screen->GetWindowManager(); }

    CMRenderDevice* device = nullptr;
    CMUiElement* root = nullptr;

private:
    std::vector<CMCountedPtr<CMSpriteQuad>> m_sprites;
    std::unique_ptr<guitest::GlScreen> m_screen;
};

TEST_P(GuiPixelTest, ADimOverlayDarkensTheSpritesBehindIt)
{
    AddSprite(0, 0, 100, 100, 400, 300);
    CMSpriteControl* tinted = AddSprite(32, 0, 300, 250, 500, 400);
    tinted->SetColour(0xFF80FF);
    CMSpriteControl* faded = AddSprite(0, 32, 600, 150, 300, 600);
    faded->SetAlpha(128);
    AddSprite(32, 32, 1000, 700, 280, 260);
    const Image undimmed = Draw();
    CMDimOverlay* overlay = Keep(std::make_unique<CMDimOverlay>(GetWindowManager()));
    overlay->SetColour(0x000000);
    overlay->SetAlpha(128);
    // A sprite in front of the overlay stays bright.
    AddSprite(0, 0, 1100, 50, 100, 100);
    const Image dimmed = Draw();
    EXPECT_TRUE(MatchesReference(Name("dim-overlay"), dimmed, GetParam().width, GetParam().height));

    // Black at half alpha halves every channel of what lies behind, edge to edge.
    const uint32_t w = GetParam().width;
    const uint32_t h = GetParam().height;
    for (uint32_t index : {0u, w - 1, (h - 1) * w, h * w - 1, (h / 2) * w + w / 2})
    {
        for (int shift = 0; shift < 24; shift += 8)
        {
            const int expected = static_cast<int>(gfxtest::Channel(undimmed[index], shift)) * 127 / 255;
            EXPECT_NEAR(static_cast<int>(gfxtest::Channel(dimmed[index], shift)), expected, 2) << index;
        }
    }
}

TEST_P(GuiPixelTest, ABackgroundPictureFillsTheScreen)
{
    Keep(std::make_unique<CMBackgroundPicture>(GetWindowManager(), u"Textures\\picture.png"));
    AddSprite(32, 32, 600, 440, 80, 80);
    const Image image = Draw();
    EXPECT_TRUE(MatchesReference(Name("background-picture"), image, GetParam().width, GetParam().height));
    // The white frame reaches every edge pixel: nothing of the clear colour
    // shows.
    const uint32_t w = GetParam().width;
    const uint32_t h = GetParam().height;
    for (uint32_t index : {0u, w - 1, (h - 1) * w, h * w - 1, w / 2, (h - 1) * w + w / 2})
        EXPECT_TRUE(gfxtest::Near(image[index] | 0xFF000000u, 0xFFFFFFFFu, kTolerance)) << index;
}

TEST_P(GuiPixelTest, TheCursorIsDrawnAtTheMousePositionInFrontOfTheElements)
{
    const uint32_t w = GetParam().width;
    const uint32_t h = GetParam().height;
    CMCursor* cursor = device->GetCursor();
    cursor->Load(u"Sprites\\cursor.png", 0.0f, 0.0f, 63.0f, 63.0f, 32.0f / device->GetUiScale(), 32.0f);
    // A sprite under the pointer's place, in the tree.
    AddSprite(0, 0, 600, 440, 100, 100);
    // The pointer at the middle of the back buffer: virtual (640, 480).
    const uint32_t px = w / 2;
    const uint32_t py = h / 2;
    GetWindowManager()->DispatchMouse(kInputMouseMove, 0, (py << 16) | px, 0);
    GetWindowManager()->RefreshMouse();
    const Image without = Draw();
    cursor->SetVisible(true);
    const Image with = Draw();
    EXPECT_TRUE(MatchesReference(Name("cursor"), with, w, h));

    // Everything the cursor changed lies in its box from the hot spot: 32 / A
    // by 32 units, in pixels.
    const float right =
        static_cast<float>(px) + 32.0f / device->GetUiScale() * static_cast<float>(w) / 1280.0f;
    const float bottom = static_cast<float>(py) + 32.0f * static_cast<float>(h) / 960.0f;
    size_t changed = 0;
    for (uint32_t y = 0; y < h; ++y)
    {
        for (uint32_t x = 0; x < w; ++x)
        {
            if (gfxtest::Near(with[y * w + x], without[y * w + x], kTolerance))
                continue;
            ++changed;
            EXPECT_TRUE(x + 1 >= px && static_cast<float>(x) <= right + 1.0f && y + 1 >= py &&
                        static_cast<float>(y) <= bottom + 1.0f)
                << x << "," << y;
        }
    }
    EXPECT_GT(changed, 100u);
    // The tip sits on the hot spot.
    EXPECT_FALSE(gfxtest::Near(with[py * w + px], without[py * w + px], kTolerance));

    // Hidden again by the screen, unless a modal box is open.
    cursor->SetVisible(false);
    EXPECT_EQ(Draw(), without);
    cursor->SetModalOverride(true);
    EXPECT_EQ(Draw(), with);
}

INSTANTIATE_TEST_SUITE_P(Screens, GuiPixelTest,
                         testing::Values(ScreenSize{1280, 960}, ScreenSize{1920, 1080}),
                         [](const testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
