/*
 * Checks that a CMSceneView carries its absolute place, size, layer and visibility over to the
 * scene it holds, and that it copes with having none. Tests hang elements under the fixture's
 * root, change the view or its parent, and read the result back from the scene. Elements count in
 * units and the scene's viewport in pixels: at 1920 x 1080 one unit is 1.5 pixels across and 1.125
 * down.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/scene_view.h"
#include "tests/engine/ui_fixture.h"

namespace
{

class SceneViewTest : public testing::Test
{
protected:
    SceneViewTest() : fixture(1920, 1080) {}

    // The caller owns the returned scene. Declare it before the view that points to it, so that it
    // is destroyed after the view.
    std::unique_ptr<CMScene> NewScene()
    {
        return std::unique_ptr<CMScene>(fixture.GetDevice()->GetSpriteRenderer()->CreateScene());
    }

    uitest::UiFixture fixture;
};

TEST_F(SceneViewTest, TheSceneTakesTheElementsPlaceSizeLayerAndVisibility)
{
    std::unique_ptr<CMScene> scene = NewScene();
    CMUiElement parent(fixture.GetWindowManager(), 100.0f, 50.0f, 800.0f, 600.0f);
    CMSceneView view(fixture.GetWindowManager(), scene.get(), 20.0f, 40.0f, 640.0f, 480.0f);
    // Not in the tree yet: not shown.
    EXPECT_FALSE(scene->IsVisible());
    fixture.GetRoot()->AddChild(&parent);
    parent.AddChild(&view);
    EXPECT_TRUE(scene->IsVisible());
    // Absolute (120, 90) and 640 x 480 units on a 1920 x 1080 back buffer.
    EXPECT_EQ(scene->GetViewport().x, 180u);
    // 90 x 1.125 is 101.25, and the viewport keeps the whole pixels.
    EXPECT_EQ(scene->GetViewport().y, 101u);
    EXPECT_EQ(scene->GetViewport().width, 960u);
    EXPECT_EQ(scene->GetViewport().height, 540u);

    view.SetSize(320.0f, 240.0f);
    EXPECT_EQ(scene->GetViewport().width, 480u);
    EXPECT_EQ(scene->GetViewport().height, 270u);
    // Only the parent moves, yet the view's absolute place becomes (20, 40), which is (30, 45) in
    // pixels.
    parent.SetPosition(0.0f, 0.0f);
    EXPECT_EQ(scene->GetViewport().x, 30u);
    EXPECT_EQ(scene->GetViewport().y, 45u);
    view.SetLayer(0xFFFFFFF0u);
    EXPECT_EQ(scene->GetLayer(), 0xFFFFFFF0u);

    // Hiding the parent hides the scene; the view keeps its own flag.
    parent.SetVisible(false);
    EXPECT_FALSE(scene->IsVisible());
    EXPECT_TRUE(view.IsVisible());
    parent.SetVisible(true);
    EXPECT_TRUE(scene->IsVisible());
    view.SetVisible(false);
    EXPECT_FALSE(scene->IsVisible());

    // The tree was given plain pointers to locals, so they are taken out while they still exist.
    parent.RemoveChild(&view);
    fixture.GetRoot()->RemoveChild(&parent);
}

TEST_F(SceneViewTest, SetSceneHidesTheOldSceneAndPlacesTheNewOne)
{
    std::unique_ptr<CMScene> first = NewScene();
    std::unique_ptr<CMScene> second = NewScene();
    CMSceneView view(fixture.GetWindowManager(), first.get(), 64.0f, 48.0f, 128.0f, 96.0f);
    fixture.GetRoot()->AddChild(&view);
    view.SetLayer(0xFFFFFFFEu);
    ASSERT_TRUE(first->IsVisible());

    view.SetScene(second.get());
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    // The layer was set while the first scene was held; the view remembers it and hands it to the
    // new one.
    EXPECT_EQ(second->GetLayer(), 0xFFFFFFFEu);
    EXPECT_EQ(second->GetViewport().x, 96u);
    EXPECT_EQ(second->GetViewport().y, 54u);
    EXPECT_EQ(second->GetViewport().width, 192u);
    EXPECT_EQ(second->GetViewport().height, 108u);

    // Without a scene every hook does nothing.
    view.SetScene(nullptr);
    EXPECT_FALSE(second->IsVisible());
    view.SetPosition(1.0f, 2.0f);
    view.SetSize(3.0f, 4.0f);
    view.SetLayer(5);
    view.SetVisible(false);
    EXPECT_EQ(view.GetScene(), nullptr);
    fixture.GetRoot()->RemoveChild(&view);
}

TEST_F(SceneViewTest, AViewMadeWithoutASceneDoesNothing)
{
    CMSceneView view(fixture.GetWindowManager(), nullptr, 0.0f, 0.0f, 10.0f, 10.0f);
    fixture.GetRoot()->AddChild(&view);
    view.SetVisible(false);
    view.SetVisible(true);
    EXPECT_EQ(view.GetScene(), nullptr);
    fixture.GetRoot()->RemoveChild(&view);
}

} // namespace
