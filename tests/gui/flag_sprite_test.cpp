/*
 * Checks how the flag widget gets from a nation code to a picture: the file name it builds, the
 * size it takes from its height and the UI scale, and what it draws once a nation is set. The
 * pictures come from a small archive built in memory, so a nation without an entry there shows the
 * empty case.
 */
#include "gui/flag_sprite.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/graphics/texture.h"
#include "engine/sprites/sprite_quad.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/ui_fixture.h"

namespace
{

// An image whose width tells which file it came from.
CMByteBuffer FlagImage(uint32_t width, uint32_t colour = 0xFF336699u)
{
    // Two rows of one colour, hence width * 2 pixels.
    return gfxtest::Png(width, 2, std::vector<uint32_t>(width * 2, colour));
}

// The archive of these tests: the plain flag is 2 wide, the others 4 to 16.
std::map<std::u16string, CMByteBuffer> FlagArchive()
{
    return {{u"Textures\\no-flag.png", FlagImage(2)},    {u"Textures\\flag-aut2.png", FlagImage(4)},
            {u"Textures\\flag-sui.png", FlagImage(8)},   {u"Textures\\flag-nep.png", FlagImage(16)},
            {u"Textures\\flag-sui2.png", FlagImage(32)}, {u"Sprites\\flag-aut.png", FlagImage(64)},
            {u"Sprites\\flag-sui.png", FlagImage(64)}};
}

} // namespace

TEST(FlagSpriteFile, IsTheLowerCaseNationCodesSprite)
{
    EXPECT_EQ(CMFlagSprite::GetSpriteFile(u"FIN"), u"Sprites\\flag-fin.png");
}

class FlagSpriteTest : public testing::Test
{
protected:
    FlagSpriteTest() : archive(FlagArchive()) {}

    // Declared before the fixture, so the archive is in place before the fixture is made and goes
    // after it.
    gfxtest::ArchiveScope archive;
    uitest::UiFixture fixture;
};

TEST_F(FlagSpriteTest, SpriteIsOneAndAHalfTimesAsWideAsHighOverTheUiScale)
{
    CMFlagSprite sprite(fixture.GetWindowManager(), 10.0f, 20.0f, 16.0f);
    EXPECT_FLOAT_EQ(sprite.GetWidth(), 24.0f);
    EXPECT_FLOAT_EQ(sprite.GetHeight(), 16.0f);
    EXPECT_EQ(sprite.GetDrawable(), nullptr);

    uitest::UiFixture wide(1920, 1080);
    CMFlagSprite narrowed(wide.GetWindowManager(), 0.0f, 0.0f, 16.0f);
    // 16 high gives 24 across, divided by the UI scale; at 1920 x 1080 the result is narrower.
    EXPECT_FLOAT_EQ(narrowed.GetWidth(), 16.0f * 1.5f / wide.GetDevice()->GetUiScale());
    EXPECT_LT(narrowed.GetWidth(), 24.0f);
}

TEST_F(FlagSpriteTest, SetNationShowsTheSpriteWithTheControlsAlphaOrNothing)
{
    CMFlagSprite sprite(fixture.GetWindowManager(), 10.0f, 20.0f, 16.0f);
    fixture.GetRoot()->AddChild(&sprite);
    // Set before there is a sprite, so SetNation has to pass the alpha on to the one it makes.
    sprite.SetAlpha(229);
    sprite.SetNation(u"AUT");
    ASSERT_NE(sprite.GetSprite(), nullptr);
    EXPECT_EQ(sprite.GetDrawable(), sprite.GetSprite());
    EXPECT_EQ(sprite.GetSprite()->GetTexture()->GetNameText(), u"Sprites\\flag-aut.png3");
    EXPECT_EQ(sprite.GetSprite()->GetColour() >> 24, 229u);
    EXPECT_FLOAT_EQ(sprite.GetSprite()->GetWidth(), 24.0f);
    EXPECT_FLOAT_EQ(sprite.GetSprite()->GetHeight(), 16.0f);
    EXPECT_TRUE(sprite.GetSprite()->IsVisible());

    // A nation without a sprite leaves the widget empty.
    sprite.SetNation(u"XYZ");
    EXPECT_EQ(sprite.GetSprite(), nullptr);
    EXPECT_EQ(sprite.GetDrawable(), nullptr);
    sprite.SetNation(u"sui");
    ASSERT_NE(sprite.GetSprite(), nullptr);
    EXPECT_EQ(sprite.GetSprite()->GetTexture()->GetNameText(), u"Sprites\\flag-sui.png3");
    // The widget lives on the stack and the tree does not own it, so it leaves before it is
    // destroyed.
    fixture.GetRoot()->RemoveChild(&sprite);
}
