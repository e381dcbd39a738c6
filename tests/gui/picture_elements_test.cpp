/*
 * Checks the full-screen picture and the dimming sheet by looking at the sprite quad each one
 * hands to the renderer, then checks the generated sprite images themselves. The element tests
 * share a UI fixture and a small archive of images made in memory: an element is built from the
 * window manager, its quad is fetched, and its size, texture coordinates, tint and visibility are
 * read back. A quad shows only while its element hangs under the root, and the renderer's quad
 * count tells whether a sprite was left behind. The last test needs no fixture and reads the image
 * files from the build folder named by an environment variable.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "engine/graphics/texture.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/background_picture.h"
#include "gui/dim_overlay.h"
#include "platform/image_decoder.h"
#include "tests/engine/ui_fixture.h"

namespace
{

// Encodes a square PNG of one colour; colours are written as alpha, red, green, blue from the top
// byte down.
CMByteBuffer Flat(uint32_t size, uint32_t colour)
{
    return gfxtest::Png(size, size, std::vector<uint32_t>(size * size, colour));
}

// Gives null when the control has no drawable or one of another type. The pointer is borrowed and
// goes stale as soon as the control replaces or drops its drawable.
CMSpriteQuad* QuadOf(const CMSpriteControl& control)
{
    return dynamic_cast<CMSpriteQuad*>(control.GetDrawable());
}

class PictureElementsTest : public testing::Test
{
protected:
    PictureElementsTest()
        : archive(
              {{u"Sprites\\common-v2.png", Flat(256, 0xFFFFFFFFu)},
               {u"Textures\\menu.jpg", gfxtest::Jpeg(1024, 1024, std::vector<uint32_t>(1024 * 1024, ~0u))},
               {u"Textures\\small.png", Flat(64, 0xFF00FF00u)}})
    {
    }

    CMSpriteRenderer* Renderer() { return fixture.GetDevice()->GetSpriteRenderer(); }

    uitest::UiFixture fixture;
    // Declared after the fixture, so the archive is set up once the fixture exists and is taken
    // down before it.
    gfxtest::ArchiveScope archive;
};

// The first texel's centre lies at 0.5 and the last one's at 1023.5, so on a texture of 1024 the
// coordinates run from 0.5 / 1024 to 1023.5 / 1024.
TEST_F(PictureElementsTest, ABackgroundPictureStretchesTexels0To1023OverTheScreen)
{
    CMBackgroundPicture picture(fixture.GetWindowManager(), u"Textures\\menu.jpg");
    CMSpriteQuad* quad = QuadOf(picture);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(picture.GetWidth(), 1280.5f);
    EXPECT_EQ(picture.GetHeight(), 960.5f);
    // Half a unit over the screen so the shifted quad covers the last pixels.
    EXPECT_EQ(quad->GetWidth(), 1280.5f);
    EXPECT_EQ(quad->GetHeight(), 960.5f);
    EXPECT_EQ(quad->GetColour(), 0xFFFFFFFFu);
    // Building the element is not enough to show it; the quad turns visible when the picture joins
    // the root.
    EXPECT_FALSE(quad->IsVisible());
    // The vertices are read only after this call, which works them out for the given screen scale.
    // Vertex 0 is the top left corner and vertex 3 the bottom right one.
    quad->UpdateVertices(Renderer()->GetScreenScale());
    EXPECT_FLOAT_EQ(quad->GetVertices()[0].u, 0.5f / 1024.0f);
    EXPECT_FLOAT_EQ(quad->GetVertices()[0].v, 0.5f / 1024.0f);
    EXPECT_FLOAT_EQ(quad->GetVertices()[3].u, 1023.5f / 1024.0f);
    EXPECT_FLOAT_EQ(quad->GetVertices()[3].v, 1023.5f / 1024.0f);
    EXPECT_FLOAT_EQ(quad->GetVertices()[0].x, -0.5f);
    // The quad is shifted by -0.5, so its right edge is -0.5 + 1280.5 = 1280, and its lower edge
    // is -0.5 + 960.5 = 960.
    EXPECT_FLOAT_EQ(quad->GetVertices()[3].x, 1280.0f);
    EXPECT_FLOAT_EQ(quad->GetVertices()[3].y, 960.0f);

    fixture.GetRoot()->AddChild(&picture);
    EXPECT_TRUE(quad->IsVisible());
    EXPECT_EQ(Renderer()->GetQuadCount(), 1u);
    // The picture is a local object and the root holds a plain pointer to it, so it is detached
    // before it goes out of scope.
    fixture.GetRoot()->RemoveChild(&picture);
}

TEST_F(PictureElementsTest, APictureThatIsNot1024TexelsIsStillSampledOverTexels0To1023)
{
    CMBackgroundPicture picture(fixture.GetWindowManager(), u"Textures\\small.png");
    CMSpriteQuad* quad = QuadOf(picture);
    quad->UpdateVertices(Renderer()->GetScreenScale());
    // The span is fixed in texels and not fitted to the image: with 64 texels the far edge is
    // 1023.5 / 64, about 15.99, well past 1.
    EXPECT_FLOAT_EQ(quad->GetVertices()[3].u, 1023.5f / 64.0f);
    EXPECT_FLOAT_EQ(quad->GetVertices()[3].v, 1023.5f / 64.0f);
}

TEST_F(PictureElementsTest, SetPictureReplacesThePictureAndKeepsTheTint)
{
    CMBackgroundPicture picture(fixture.GetWindowManager(), u"Textures\\menu.jpg");
    fixture.GetRoot()->AddChild(&picture);
    picture.SetLayer(0xFFFFFFFEu);
    picture.SetColour(0x808080);
    picture.SetAlpha(100);
    // Kept only to compare addresses; it must not be followed once SetPicture has run.
    CMSpriteQuad* first = QuadOf(picture);

    picture.SetPicture(u"Textures\\small.png");
    CMSpriteQuad* second = QuadOf(picture);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The old picture is gone from the renderer; the new one shows in its place.
    EXPECT_EQ(Renderer()->GetQuadCount(), 1u);
    EXPECT_TRUE(second->IsVisible());
    EXPECT_EQ(second->GetLayer(), 0xFFFFFFFEu);
    // The quad's colour packs the element's alpha above its tint: 100 is 0x64, which with 0x808080
    // gives 0x64808080.
    EXPECT_EQ(second->GetColour(), 0x64808080u);
    EXPECT_EQ(second->GetTexture()->GetWidth(), 64u);

    // A picture that cannot be loaded leaves the element without a drawable.
    EXPECT_THROW(picture.SetPicture(u"Textures\\missing.png"), CMExceptionFileNotFound);
    EXPECT_EQ(picture.GetDrawable(), nullptr);
    EXPECT_EQ(Renderer()->GetQuadCount(), 0u);
    fixture.GetRoot()->RemoveChild(&picture);
}

TEST_F(PictureElementsTest, AMissingPictureFailsTheConstructor)
{
    EXPECT_THROW(CMBackgroundPicture(fixture.GetWindowManager(), u"Textures\\missing.png"),
                 CMExceptionFileNotFound);
    // The constructor threw, so no object exists to clean up later; nothing may have stayed
    // registered with the renderer.
    EXPECT_EQ(Renderer()->GetQuadCount(), 0u);
}

TEST_F(PictureElementsTest, TheDimOverlayIsAFlatSheetTintedByItsOwner)
{
    CMDimOverlay overlay(fixture.GetWindowManager());
    CMSpriteQuad* quad = QuadOf(overlay);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(overlay.GetWidth(), 1280.5f);
    EXPECT_EQ(overlay.GetHeight(), 960.5f);
    EXPECT_EQ(quad->GetWidth(), 1280.5f);
    EXPECT_EQ(quad->GetHeight(), 960.5f);
    quad->UpdateVertices(Renderer()->GetScreenScale());
    // The 2 x 2 patch (2, 212) - (3, 213) of the widget sheet.
    EXPECT_FLOAT_EQ(quad->GetVertices()[0].u, 2.5f / 256.0f);
    EXPECT_FLOAT_EQ(quad->GetVertices()[0].v, 212.5f / 256.0f);
    EXPECT_FLOAT_EQ(quad->GetVertices()[3].u, 3.5f / 256.0f);
    EXPECT_FLOAT_EQ(quad->GetVertices()[3].v, 213.5f / 256.0f);
    EXPECT_EQ(quad->GetColour(), 0xFFFFFFFFu);

    // As the message boxes use it: black at alpha 85.
    overlay.SetColour(0x000000);
    overlay.SetAlpha(85);
    // Alpha 85 is 0x55, which stands above the black tint.
    EXPECT_EQ(quad->GetColour(), 0x55000000u);
    fixture.GetRoot()->AddChild(&overlay);
    EXPECT_TRUE(quad->IsVisible());
    fixture.GetRoot()->RemoveChild(&overlay);
    EXPECT_FALSE(quad->IsVisible());
}

TEST_F(PictureElementsTest, DestroyingTheElementsLetsTheirSpritesGo)
{
    {
        CMDimOverlay overlay(fixture.GetWindowManager());
        CMBackgroundPicture picture(fixture.GetWindowManager(), u"Textures\\menu.jpg");
        fixture.GetRoot()->AddChild(&overlay);
        fixture.GetRoot()->AddChild(&picture);
        EXPECT_EQ(Renderer()->GetQuadCount(), 2u);
        fixture.GetRoot()->RemoveAllChildren();
        // Asks a detached overlay to show itself, just before both elements are destroyed; this
        // must not leave a quad in the renderer.
        overlay.SetVisible(true);
    }
    EXPECT_EQ(Renderer()->GetQuadCount(), 0u);
    // Nothing holds the textures any more.
    EXPECT_EQ(fixture.GetDevice()->GetTextureCache()->Find(u"Sprites\\common-v2.png3"), nullptr);
}

// The generated widget sheet has the flat white patch that the overlay uses
// and no texel of the check box's colour key.
TEST(GeneratedSprites, TheWidgetSheetHasAWhitePatchAndTheCursorItsHotSpot)
{
    const char* build = std::getenv("HVR4_BUILD_DIR");
    // Without the variable the test fails here and does not go on to build a path from a null
    // pointer.
    ASSERT_NE(build, nullptr);
    const std::filesystem::path folder = std::filesystem::path(build) / "data-gen" / "archive" / "Sprites";
    // Reads the whole file and decodes it. A failure is reported under the file's name but does
    // not stop the test, so the size checks after each call must come before any pixel is indexed.
    const auto decode = [&](const char* name)
    {
        std::ifstream in(folder / name, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        platform::DecodedImage image;
        EXPECT_TRUE(platform::DecodeImage(bytes.data(), bytes.size(), image)) << name;
        return image;
    };
    const platform::DecodedImage sheet = decode("common-v2.png");
    ASSERT_EQ(sheet.width, 256u);
    ASSERT_EQ(sheet.height, 256u);
    // The flat white patch the dim overlay and the selections stretch.
    for (uint32_t y = 212; y <= 213; ++y)
    {
        for (uint32_t x = 2; x <= 3; ++x)
            EXPECT_EQ(sheet.pixels[y * 256 + x], 0xFFFFFFFFu) << x << "," << y;
    }
    // No texel is the check box's colour key (opaque magenta): whoever loads
    // the sheet first, the key changes nothing.
    size_t keyed = 0;
    for (uint32_t pixel : sheet.pixels)
        keyed += pixel == 0xFFFF00FFu ? 1 : 0;
    EXPECT_EQ(keyed, 0u);
    const platform::DecodedImage cursor = decode("cursor.png");
    ASSERT_EQ(cursor.width, 64u);
    ASSERT_EQ(cursor.height, 64u);
    // The tip is the top-left texel; the far corner is clear.
    EXPECT_EQ(cursor.pixels[0] >> 24, 255u);
    EXPECT_EQ(cursor.pixels[63 * 64 + 63] >> 24, 0u);
}

} // namespace
