/*
 * Checks what a CMSpriteControl sends to the drawable it holds, and when. Most tests use a
 * recording drawable that logs each call as a line of text; Take returns the lines since the last
 * Take and empties the log, so each comparison covers one step only. Placing always shows as
 * reset, multiply, translate, in that order. The last test uses a real sprite quad and checks its
 * corner points instead.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/counted_ptr.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/sprite_control.h"
#include "tests/engine/ui_fixture.h"
#include "tests/gui/recording_drawable.h"

namespace
{

using Lines = std::vector<std::string>;
using guitest::RecordingDrawable;

// The UI fixture is declared first because both drawables are built from its device; it is also
// destroyed after them.
class SpriteControlTest : public testing::Test
{
protected:
    SpriteControlTest() : drawable(fixture.GetDevice()), other(fixture.GetDevice()) {}

    uitest::UiFixture fixture;
    RecordingDrawable drawable;
    // A second drawable, for swapping under a control.
    RecordingDrawable other;
};

// A control starts with white and alpha 255 but does not send them, so the drawable keeps the
// colour it already had until SetColour or SetAlpha is called.
TEST_F(SpriteControlTest, ANewControlPushesPlaceSizeVisibilityAndLayerButNotItsColour)
{
    CMUiElement parent(fixture.GetWindowManager(), 100.0f, 200.0f, 400.0f, 300.0f);
    fixture.GetRoot()->AddChild(&parent);
    CMSpriteControl control(fixture.GetWindowManager(), &drawable, 10.0f, 20.0f, 30.0f, 40.0f);
    // Detached: placed at its own position, not shown.
    EXPECT_EQ(drawable.Take(), (Lines{"reset", "multiply identity", "translate 10,20", "size 30,40",
                                      "visible 0", "layer 4294967295"}));
    // Still the drawable's own values, which differ from the control's defaults and would show a
    // push.
    EXPECT_EQ(drawable.colour, 0x123456u);
    EXPECT_EQ(drawable.alpha, 77u);
    EXPECT_EQ(control.GetColour(), 0xFFFFFFu);
    EXPECT_EQ(control.GetAlpha(), 255u);

    parent.AddChild(&control);
    // Joining the tree changes the absolute place to (100 + 10, 200 + 20) and shows the control.
    // Size and layer are unaffected and are not sent again.
    EXPECT_EQ(drawable.Take(), (Lines{"reset", "multiply identity", "translate 110,220", "visible 1"}));
    control.SetAlpha(128);
    EXPECT_EQ(drawable.Take(), (Lines{"alpha 128"}));
    control.SetColour(0xFF8000);
    // 16744448 is 0xFF8000 written in decimal.
    EXPECT_EQ(drawable.Take(), (Lines{"colour 16744448"}));
    EXPECT_EQ(control.GetColour(), 0xFF8000u);
    EXPECT_EQ(control.GetAlpha(), 128u);

    parent.RemoveChild(&control);
    fixture.GetRoot()->RemoveChild(&parent);
}

// Each change sends only what it affects: a move sends the placing lines, a resize the size and a
// new layer the layer.
TEST_F(SpriteControlTest, MovesResizesAndLayersReachTheDrawable)
{
    CMUiElement parent(fixture.GetWindowManager(), 100.0f, 200.0f, 400.0f, 300.0f);
    fixture.GetRoot()->AddChild(&parent);
    CMSpriteControl control(fixture.GetWindowManager(), &drawable, 10.0f, 20.0f, 30.0f, 40.0f);
    parent.AddChild(&control);
    // Drops the lines from construction and from joining the tree.
    drawable.Take();

    control.SetPosition(15.0f, 25.0f);
    EXPECT_EQ(drawable.Take(), (Lines{"reset", "multiply identity", "translate 115,225"}));
    // Moving the parent moves the control's absolute position.
    parent.SetPosition(0.0f, 5.0f);
    EXPECT_EQ(drawable.Take(), (Lines{"reset", "multiply identity", "translate 15,30"}));
    control.SetSize(50.0f, 60.0f);
    EXPECT_EQ(drawable.Take(), (Lines{"size 50,60"}));
    control.SetLayer(7);
    EXPECT_EQ(drawable.Take(), (Lines{"layer 7"}));
    // The frame's numbering: root -1, parent -2, control -3.
    fixture.GetRoot()->AssignLayers(0xFFFFFFFFu);
    // The numbering counts down from the value given to the root, so a child gets a lower number
    // than its parent.
    EXPECT_EQ(drawable.layer, 0xFFFFFFFDu);

    parent.RemoveChild(&control);
    fixture.GetRoot()->RemoveChild(&parent);
}

// The drawable is visible only if the control's own flag is set, its parents are shown and it lies
// inside the clipping area. The control's own flag does not change when a parent is hidden.
TEST_F(SpriteControlTest, TheDrawableIsShownOnlyWhileVisibleAndShown)
{
    CMUiElement parent(fixture.GetWindowManager(), 0.0f, 0.0f, 400.0f, 300.0f);
    fixture.GetRoot()->AddChild(&parent);
    CMSpriteControl control(fixture.GetWindowManager(), &drawable, 10.0f, 20.0f, 30.0f, 40.0f);
    parent.AddChild(&control);
    ASSERT_TRUE(drawable.IsVisible());

    parent.SetVisible(false);
    EXPECT_FALSE(drawable.IsVisible());
    EXPECT_TRUE(control.IsVisible());
    parent.SetVisible(true);
    EXPECT_TRUE(drawable.IsVisible());
    control.SetVisible(false);
    EXPECT_FALSE(drawable.IsVisible());
    control.SetVisible(true);
    EXPECT_TRUE(drawable.IsVisible());
    // Moved out of the clipping parent: not shown.
    control.SetPosition(390.0f, 0.0f);
    // The control is 30 wide, so at 390 it would reach 420, past the parent's width of 400. At 370
    // it ends exactly on 400, which still counts as inside.
    EXPECT_FALSE(drawable.IsVisible());
    control.SetPosition(370.0f, 0.0f);
    EXPECT_TRUE(drawable.IsVisible());

    parent.RemoveChild(&control);
    // Leaving the tree hides the drawable, although the control's own flag is still set.
    EXPECT_FALSE(drawable.IsVisible());
    fixture.GetRoot()->RemoveChild(&parent);
}

TEST_F(SpriteControlTest, AHiddenControlInATreeIsPlacedOnlyWhenShownAgain)
{
    // A clipping parent, as a scrolled list is: the control outside it is
    // hidden, and moving it (or its parent) leaves the drawable alone.
    CMUiElement list(fixture.GetWindowManager(), 0.0f, 0.0f, 400.0f, 100.0f);
    // The control starts at y = 500 in a list only 100 high, so clipping hides it from the
    // beginning.
    list.SetClipChildren(true);
    fixture.GetRoot()->AddChild(&list);
    CMSpriteControl control(fixture.GetWindowManager(), &drawable, 0.0f, 500.0f, 30.0f, 40.0f);
    list.AddChild(&control);
    ASSERT_FALSE(control.IsShown());
    drawable.Take();

    control.SetPosition(0.0f, 600.0f);
    list.SetPosition(5.0f, 0.0f);
    // Both moves are skipped for the drawable, which now holds an outdated place. That is harmless
    // only because the control is placed again before it is shown.
    EXPECT_EQ(drawable.Take(), Lines{});

    // Back inside: placed where it is now before it is shown.
    control.SetPosition(10.0f, 20.0f);
    const Lines lines = drawable.Take();
    // Guards the range of four lines and the call to back() below, which need that many entries.
    ASSERT_GE(lines.size(), 4u);
    // Placing must come before "visible 1", or the drawable would be shown at its outdated place.
    // The list is at (5, 0), so the control ends up at (15, 20).
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
              (Lines{"reset", "multiply identity", "translate 15,20", "visible 1"}));
    // Whatever else is sent after showing, the last placement must still be the current one.
    EXPECT_EQ(lines.back(), "translate 15,20");
    fixture.GetRoot()->RemoveChild(&list);
}

// A swapped-in drawable knows nothing of the control, so it gets the full state. Unlike at
// construction, this includes colour and alpha.
TEST_F(SpriteControlTest, SetDrawableHidesTheOldOneAndGivesTheNewOneEverything)
{
    CMSpriteControl control(fixture.GetWindowManager(), &drawable, 10.0f, 20.0f, 30.0f, 40.0f);
    fixture.GetRoot()->AddChild(&control);
    control.SetLayer(0xFFFFFFF0u);
    control.SetColour(0x00FF00);
    control.SetAlpha(200);
    drawable.Take();

    control.SetDrawable(&other);
    EXPECT_EQ(drawable.Take(), (Lines{"visible 0"}));
    // In decimal, 4294967280 is the layer 0xFFFFFFF0 and 65280 the colour 0x00FF00.
    EXPECT_EQ(other.Take(), (Lines{"visible 1", "size 30,40", "reset", "multiply identity", "translate 10,20",
                                   "layer 4294967280", "colour 65280", "alpha 200"}));
    EXPECT_EQ(control.GetDrawable(), &other);

    // None: nothing is drawn and the hooks touch nothing.
    control.SetDrawable(nullptr);
    EXPECT_EQ(other.Take(), (Lines{"visible 0"}));
    control.SetPosition(1.0f, 2.0f);
    control.SetSize(3.0f, 4.0f);
    control.SetLayer(5);
    control.SetVisible(false);
    control.SetColour(0x0000FF);
    control.SetAlpha(9);
    control.SetTransform(CMMatrix4::Scaling(2.0f, 2.0f, 1.0f));
    EXPECT_TRUE(drawable.log.empty());
    EXPECT_TRUE(other.log.empty());
    // Without a drawable the control still stores what it is given, so the values can be read
    // back.
    EXPECT_EQ(control.GetColour(), 0x0000FFu);
    EXPECT_EQ(control.GetAlpha(), 9u);
    fixture.GetRoot()->RemoveChild(&control);
}

// The order matters: scaling first gives 10 x 2 + 200 = 220, while moving first would scale the
// position too and give (10 + 200) x 2 = 420.
TEST_F(SpriteControlTest, TheTransformIsAppliedBeforeTheMoveToThePosition)
{
    CMSpriteControl control(fixture.GetWindowManager(), &drawable, 200.0f, 100.0f, 30.0f, 40.0f);
    drawable.Take();
    control.SetTransform(CMMatrix4::Scaling(2.0f, 3.0f, 1.0f));
    EXPECT_EQ(drawable.Take(), (Lines{"reset", "multiply matrix", "translate 200,100"}));
    // A point (10, 10) of the drawable: scaled about the control's corner.
    const CMVector4 point = CMVector4(10.0f, 10.0f, 0.0f, 1.0f).Transform(drawable.transform);
    EXPECT_FLOAT_EQ(point.x, 220.0f);
    EXPECT_FLOAT_EQ(point.y, 130.0f);
    // The getter returns the matrix as it was set, without the move to the position.
    EXPECT_EQ(control.GetTransform().m[0], 2.0f);
}

// The same with a real quad: a rotation turns it about the control's
// top-left point.
TEST(SpriteControlQuad, ARotatedQuadTurnsAboutTheControlsTopLeftCorner)
{
    uitest::UiFixture fixture;
    // Serves a small 4 x 4 image under the name the sprite asks for, so it has to exist before
    // CreateSprite.
    gfxtest::ArchiveScope archive({{u"Sprites\\t.png", gfxtest::Png(4, 4, std::vector<uint32_t>(16, ~0u))}});
    CMCountedPtr<CMSpriteQuad> quad(fixture.GetDevice()->GetSpriteRenderer()->CreateSprite(
        u"Sprites\\t.png", 0, 0.0f, 0.0f, 3.0f, 3.0f, 100.0f, 50.0f, 0.0f, 0.0f));
    CMSpriteControl control(fixture.GetWindowManager(), quad.Get(), 200.0f, 100.0f, 100.0f, 50.0f);
    control.SetTransform(CMMatrix4::RotationZ(std::numbers::pi_v<float> / 2.0f));
    // Computes the corners from the current transform; it has to run before the vertices are read.
    quad->UpdateVertices(fixture.GetDevice()->GetSpriteRenderer()->GetScreenScale());
    const CMSpriteVertex* v = quad->GetVertices();
    // Corners with the half-unit shift: (-0.5, -0.5) and (99.5, -0.5) turned
    // by a quarter to (0.5, -0.5) and (0.5, 99.5), then moved.
    EXPECT_NEAR(v[0].x, 200.5f, 1e-3f);
    EXPECT_NEAR(v[0].y, 99.5f, 1e-3f);
    EXPECT_NEAR(v[1].x, 200.5f, 1e-3f);
    EXPECT_NEAR(v[1].y, 199.5f, 1e-3f);
    // The lower left corner (-0.5, 49.5) turns to (-49.5, -0.5) and moves to (150.5, 99.5): the
    // quad's height now runs to the left.
    EXPECT_NEAR(v[2].x, 150.5f, 1e-3f);
    EXPECT_NEAR(v[2].y, 99.5f, 1e-3f);
}

} // namespace
