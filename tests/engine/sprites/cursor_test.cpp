/*
 * Checks the mouse cursor from loading through placement to visibility. A one-file archive
 * supplies the picture, Load turns it into a hidden sprite, and pointer positions in pixels then
 * become the sprite's translation in a 1280 x 960 virtual screen. Two flags, the screen's request
 * and the modal override, decide together whether the sprite counts among the renderer's quads. A
 * load succeeds only with an initialised device and the archive in place, so the tests set up both
 * first. The last test drives the cursor through the window manager instead of calling
 * SetPosition.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/sprites/cursor.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "platform/input_messages.h"
#include "tests/engine/ui_fixture.h"

namespace
{

const char16_t kCursorFile[] = u"Sprites\\cursor.png";

// The archive holds this one file, so a load under another name fails as not found, which the
// reload test relies on.
std::map<std::u16string, CMByteBuffer> CursorArchive()
{
    return {{kCursorFile, gfxtest::Png(64, 64, std::vector<uint32_t>(64 * 64, 0xFFFFFFFFu))}};
}

// Loads the cursor as the start-up does.
void LoadAsStartUp(CMRenderDevice* device)
{
    // The texel rectangle is inclusive, so 0 to 63 takes all 64 texels. Dividing the width by the
    // UI scale keeps the cursor square on wide screens: at 1920 x 1080 the scale is 4/3, the width
    // 24 units, and both 24 * 1.5 and 32 * 1.125 give 36 pixels.
    device->GetCursor()->Load(kCursorFile, 0.0f, 0.0f, 63.0f, 63.0f, 32.0f / device->GetUiScale(), 32.0f);
}

TEST(Cursor, LoadMakesAHiddenSpriteInFrontOfEveryElementSizedForTheScreen)
{
    const struct
    {
        uint32_t width, height;
        // In virtual units: 32 divided by the screen's aspect ratio relative to 4:3. For 1680 x
        // 1050 that is 1.6 / (4/3) = 1.2.
        float spriteWidth;
    } cases[] = {{1280, 960, 32.0f}, {1920, 1080, 24.0f}, {1024, 768, 32.0f}, {1680, 1050, 32.0f / 1.2f}};
    for (const auto& c : cases)
    {
        uitest::UiFixture fixture(c.width, c.height);
        gfxtest::ArchiveScope archive(CursorArchive());
        CMCursor* cursor = fixture.GetDevice()->GetCursor();
        LoadAsStartUp(fixture.GetDevice());
        CMSpriteQuad* sprite = cursor->GetSprite();
        // Fatal, because the checks below dereference the sprite.
        ASSERT_NE(sprite, nullptr);
        EXPECT_FLOAT_EQ(sprite->GetWidth(), c.spriteWidth) << c.width;
        EXPECT_EQ(sprite->GetHeight(), 32.0f);
        EXPECT_EQ(sprite->GetOriginX(), 0.0f);
        EXPECT_EQ(sprite->GetOriginY(), 0.0f);
        // Lower layers are drawn in front, so 0 is the frontmost one.
        EXPECT_EQ(sprite->GetLayer(), 0u);
        EXPECT_FALSE(sprite->IsVisible());
        EXPECT_FALSE(cursor->IsVisible());
        EXPECT_EQ(sprite->GetTexture()->GetWidth(), 64u);
        // Texel centres of the whole 64 x 64 texture.
        sprite->UpdateVertices(fixture.GetDevice()->GetSpriteRenderer()->GetScreenScale());
        // Half a texel in from the edge: (0 + 0.5) / 64 at the first vertex and (63 + 0.5) / 64 at
        // the last.
        EXPECT_FLOAT_EQ(sprite->GetVertices()[0].u, 0.5f / 64.0f);
        EXPECT_FLOAT_EQ(sprite->GetVertices()[3].v, 63.5f / 64.0f);
    }
}

TEST(Cursor, ThePointerPixelBecomesTheHotSpotInVirtualUnits)
{
    const struct
    {
        uint32_t width, height, x, y;
        // x * 1280 / width and y * 960 / height. Pixel 1919 of 1920 gives 1279.3334, so the
        // fraction is kept and not rounded to a whole unit.
        float virtualX, virtualY;
    } cases[] = {
        {1280, 960, 640, 480, 640.0f, 480.0f},   {1920, 1080, 960, 540, 640.0f, 480.0f},
        {1920, 1080, 0, 0, 0.0f, 0.0f},          {1920, 1080, 1919, 1079, 1279.3334f, 959.1111f},
        {1280, 960, 1279, 959, 1279.0f, 959.0f}, {1024, 768, 512, 384, 640.0f, 480.0f},
    };
    for (const auto& c : cases)
    {
        uitest::UiFixture fixture(c.width, c.height);
        gfxtest::ArchiveScope archive(CursorArchive());
        LoadAsStartUp(fixture.GetDevice());
        CMCursor* cursor = fixture.GetDevice()->GetCursor();
        // A first move to a different place, so that a SetPosition which added to the old
        // transform would miss the expected values below.
        cursor->SetPosition(7, 9);
        cursor->SetPosition(c.x, c.y);
        EXPECT_FLOAT_EQ(cursor->GetX(), c.virtualX);
        EXPECT_FLOAT_EQ(cursor->GetY(), c.virtualY);
        // Only the move: the previous position is gone.
        const CMMatrix4& transform = cursor->GetSprite()->GetTransform();
        const CMMatrix4 expected = CMMatrix4::Translation(c.virtualX, c.virtualY, 0.0f);
        // Comparing all 16 elements also shows that no scale or rotation enters the transform.
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(transform.m[i], expected.m[i]) << c.width << " element " << i;
    }
}

TEST(Cursor, VisibleWhileTheScreenAsksOrAModalBoxForcesIt)
{
    uitest::UiFixture fixture;
    gfxtest::ArchiveScope archive(CursorArchive());
    LoadAsStartUp(fixture.GetDevice());
    CMCursor* cursor = fixture.GetDevice()->GetCursor();
    // Taken while the cursor is still hidden, so a visible cursor must add exactly one quad to it.
    const size_t before = fixture.GetDevice()->GetSpriteRenderer()->GetQuadCount();
    const struct
    {
        // The two inputs and their OR. The rows run on the same cursor, so going from the third to
        // the fourth sets a request while the sprite is already shown, which must not add it
        // twice. The last row returns to hidden.
        bool screen, modal, visible;
    } cases[] = {{false, false, false},
                 {true, false, true},
                 {false, true, true},
                 {true, true, true},
                 {false, false, false}};
    for (const auto& c : cases)
    {
        cursor->SetVisible(c.screen);
        cursor->SetModalOverride(c.modal);
        EXPECT_EQ(cursor->IsVisible(), c.visible) << c.screen << c.modal;
        EXPECT_EQ(cursor->GetSprite()->IsVisible(), c.visible);
        EXPECT_EQ(fixture.GetDevice()->GetSpriteRenderer()->GetQuadCount(), before + (c.visible ? 1 : 0));
        // Both flags are stored separately: neither setter may overwrite the other's value, or
        // closing a modal box would lose what the screen asked for.
        EXPECT_EQ(cursor->GetScreenRequest(), c.screen);
        EXPECT_EQ(cursor->GetModalOverride(), c.modal);
    }
    // A modal box opens over a screen that hides the cursor, then closes.
    cursor->SetVisible(false);
    cursor->SetModalOverride(true);
    EXPECT_TRUE(cursor->IsVisible());
    cursor->SetModalOverride(false);
    EXPECT_FALSE(cursor->IsVisible());
}

TEST(Cursor, LoadReplacesTheSpriteAndKeepsItWhenTheTextureIsMissing)
{
    uitest::UiFixture fixture;
    gfxtest::ArchiveScope archive(CursorArchive());
    CMCursor* cursor = fixture.GetDevice()->GetCursor();
    CMSpriteRenderer* renderer = fixture.GetDevice()->GetSpriteRenderer();
    LoadAsStartUp(fixture.GetDevice());
    cursor->SetVisible(true);
    ASSERT_EQ(renderer->GetQuadCount(), 1u);
    // A plain pointer without a reference. After the next Load it serves only for comparing
    // addresses and must not be dereferenced.
    CMSpriteQuad* first = cursor->GetSprite();

    // The new sprite replaces the old one (which leaves the renderer) and is
    // hidden until the next request.
    cursor->Load(kCursorFile, 0.0f, 0.0f, 31.0f, 31.0f, 16.0f, 16.0f);
    EXPECT_NE(cursor->GetSprite(), first);
    EXPECT_EQ(renderer->GetQuadCount(), 0u);
    EXPECT_FALSE(cursor->IsVisible());
    EXPECT_EQ(cursor->GetSprite()->GetWidth(), 16.0f);
    cursor->SetVisible(true);
    EXPECT_EQ(renderer->GetQuadCount(), 1u);

    CMSpriteQuad* second = cursor->GetSprite();
    // The failing load comes while the second sprite is visible, so it must throw before it
    // touches the sprite or the visibility request.
    EXPECT_THROW(cursor->Load(u"Sprites\\missing.png", 0.0f, 0.0f, 63.0f, 63.0f, 32.0f, 32.0f),
                 CMExceptionFileNotFound);
    EXPECT_EQ(cursor->GetSprite(), second);
    EXPECT_TRUE(cursor->IsVisible());
}

TEST(Cursor, BeforeLoadItKeepsTheRequestsAndPositionWithoutASprite)
{
    // InitWithDevice is deliberately not called: the cursor exists already, but there is no
    // renderer to make a sprite with.
    CMRenderDevice device;
    CMCursor* cursor = device.GetCursor();
    EXPECT_FALSE(cursor->IsVisible());
    cursor->SetModalOverride(true);
    EXPECT_TRUE(cursor->IsVisible());
    cursor->SetModalOverride(false);
    cursor->SetVisible(true);
    EXPECT_TRUE(cursor->IsVisible());
    cursor->SetVisible(false);
    EXPECT_FALSE(cursor->IsVisible());
    cursor->SetPosition(640, 480);
    // Without an initialised device pixels map one to one to virtual units, so 640 stays 640.
    EXPECT_EQ(cursor->GetX(), 640.0f);
    EXPECT_EQ(cursor->GetY(), 480.0f);
    EXPECT_EQ(cursor->GetSprite(), nullptr);
    // No renderer before the device is initialised.
    EXPECT_THROW(cursor->Load(kCursorFile, 0.0f, 0.0f, 63.0f, 63.0f, 32.0f, 32.0f), CMExceptionNullPointer);
}

// The window manager places the cursor once a frame and drops mouse moves
// while it is hidden.
class RecordingScreen : public CMUiElement
{
public:
    // Covers the whole virtual screen, so the pointer positions used below all fall inside it.
    explicit RecordingScreen(CMWindowManager* windowManager) : CMUiElement(windowManager, 0, 0, 1280, 960) {}
    bool OnMouseMove(float x, float y, uint32_t, uint8_t) override
    {
        moves.push_back({x, y});
        return true;
    }
    std::vector<std::pair<float, float>> moves;
};

TEST(Cursor, TheWindowManagerMovesItAndAHiddenCursorStopsMoves)
{
    FakeMainWindowLink link;
    CMWindowManager windowManager(&link);
    // The back buffer differs from the virtual screen on both axes, by 2/3 across and 8/9 down, so
    // unconverted or swapped coordinates would show up.
    windowManager.GetRenderDevice()->InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(1920, 1080),
                                                    22, false, 1280, 960);
    gfxtest::ArchiveScope archive(CursorArchive());
    LoadAsStartUp(windowManager.GetRenderDevice());
    CMCursor* cursor = windowManager.GetRenderDevice()->GetCursor();
    RecordingScreen screen(&windowManager);
    windowManager.SetRoot(&screen);

    // Hidden by the screen: the move reaches no element, but the cursor
    // still follows the pointer.
    windowManager.DispatchMouse(kInputMouseMove, 0, (540u << 16) | 960u, 0);
    windowManager.RefreshMouse();
    EXPECT_TRUE(screen.moves.empty());
    // Elements 12 and 13 hold the x and y translation: 960 * 2/3 = 640 and 540 * 8/9 = 480.
    EXPECT_FLOAT_EQ(cursor->GetSprite()->GetTransform().m[12], 640.0f);
    EXPECT_FLOAT_EQ(cursor->GetSprite()->GetTransform().m[13], 480.0f);

    cursor->SetVisible(true);
    windowManager.DispatchMouse(kInputMouseMove, 0, (108u << 16) | 192u, 0);
    // The move arrives during the dispatch itself, before any refresh. Fatal, because the next
    // lines read the first entry.
    ASSERT_EQ(screen.moves.size(), 1u);
    EXPECT_FLOAT_EQ(screen.moves[0].first, 128.0f);
    EXPECT_FLOAT_EQ(screen.moves[0].second, 96.0f);
    // Places the sprite at the new position and, now that the cursor is visible, also repeats the
    // move to the screen.
    windowManager.RefreshMouse();
    EXPECT_FLOAT_EQ(cursor->GetSprite()->GetTransform().m[12], 128.0f);
    EXPECT_FLOAT_EQ(cursor->GetSprite()->GetTransform().m[13], 96.0f);

    // A modal box shows it over a screen that hides it.
    cursor->SetVisible(false);
    cursor->SetModalOverride(true);
    // (The refresh above was the second move.)
    windowManager.DispatchMouse(kInputMouseMove, 0, (216u << 16) | 384u, 0);
    EXPECT_EQ(screen.moves.size(), 3u);
    // The window manager was declared first and so outlives the screen. Clearing the root keeps it
    // from holding a pointer to a destroyed element.
    windowManager.SetRoot(nullptr);
}

} // namespace
