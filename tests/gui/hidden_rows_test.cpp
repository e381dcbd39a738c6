// Rows outside a list view's window: never laid out, drawn, updated or
// numbered, untouched when moved, and shown exactly when the view's inside
// test accepts them, however the rows and the view change.
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/text_conversion.h"
#include "engine/sprites/sprite_group.h"
#include "engine/sprites/sprite_renderer.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/scroll_bars.h"
#include "gui/sprite_control.h"
#include "tests/gui/recording_drawable.h"
#include "tests/gui/widget_fixture.h"

namespace
{

using guitest::RecordingDrawable;
using guitest::WidgetFixture;

// A list row of height 25 with one label; counts its updates.
class CountingRow : public CMUiElement
{
public:
    CountingRow(CMWindowManager* windowManager, float y, const std::u16string& text)
        : CMUiElement(windowManager, 0.0f, y, 300.0f, 25.0f),
          label(windowManager, 5.0f, 12.0f, text, u"Fonts\\default.xml", 20.0f, 0xFFFFFFu, 1.0f, 1.0f, 0, 1,
                -1.0f, -1.0f)
    {
        AddChild(&label);
    }
    ~CountingRow() override { label.RemoveFromParent(); }
    void Update() override { ++updates; }

    CMLabel label;
    int updates = 0;
};

uint64_t TotalLayouts(const std::vector<std::unique_ptr<CountingRow>>& rows)
{
    uint64_t total = 0;
    for (const auto& row : rows)
        total += row->label.GetLayoutCount();
    return total;
}

TEST(HiddenRows, AreNeverLaidOutDrawnUpdatedOrNumbered)
{
    WidgetFixture fixture;
    CMWindowManager* wm = fixture.GetWindowManager();
    const CMSpriteRenderer* renderer = fixture.GetDevice()->GetSpriteRenderer();
    CMListView* view = fixture.Add(std::make_unique<CMListView>(wm, 100, 100, 300, 250, 0, 25));
    auto* bar = fixture.Add(std::make_unique<CMVerticalScrollBar>(wm, 400, 100, 250));
    bar->SetTarget(view);
    bar->SetItemCount(1000);
    const size_t quadsWithoutRows = renderer->GetQuadCount();
    std::vector<std::unique_ptr<CountingRow>> rows;
    for (uint32_t i = 0; i < 1000; ++i)
    {
        rows.push_back(std::make_unique<CountingRow>(wm, 25.0f * static_cast<float>(i), UnsignedToText(i)));
        view->AddChild(rows.back().get());
    }
    // Only the ten rows of the window are shown, and only their glyphs are
    // in the draw set.
    const auto expectWindow = [&](uint32_t first)
    {
        size_t quads = 0;
        for (uint32_t i = 0; i < rows.size(); ++i)
        {
            const bool inWindow = i >= first && i < first + 10;
            ASSERT_EQ(rows[i]->IsShown(), inWindow) << "row " << i << ", first " << first;
            const CMSpriteGroup* glyphs = rows[i]->label.GetTextDrawable();
            if (inWindow)
                quads += glyphs->GetSpriteCount();
            else if (glyphs != nullptr)
                ASSERT_FALSE(glyphs->IsVisible()) << "row " << i << ", first " << first;
        }
        EXPECT_EQ(renderer->GetQuadCount(), quadsWithoutRows + quads) << "first " << first;
    };
    expectWindow(0);
    EXPECT_EQ(TotalLayouts(rows), 10u);

    fixture.Frame();
    fixture.GetRoot()->AssignLayers(0xFFFFFFFFu);
    for (uint32_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i]->updates, i < 10 ? 1 : 0) << i;
        if (i >= 10)
            EXPECT_EQ(rows[i]->GetLayer(), 0xFFFFFFFFu) << i;
    }

    // One row a step: each step lays out the one row that comes in, and the
    // rows that stay keep their layer numbers, in list order (the rows added
    // later lie in front) and behind the bar, which was added after the view.
    for (uint32_t first = 1; first <= 40; ++first)
    {
        const uint32_t kept = rows[first + 5]->GetLayer();
        bar->ScrollTo(first);
        fixture.GetRoot()->AssignLayers(0xFFFFFFFFu);
        expectWindow(first);
        EXPECT_EQ(TotalLayouts(rows), first + 10u);
        EXPECT_EQ(rows[first + 5]->GetLayer(), kept) << first;
        for (uint32_t i = first; i + 1 < first + 10; ++i)
            EXPECT_GT(rows[i]->label.GetLayer(), rows[i + 1]->GetLayer()) << i;
        EXPECT_LT(bar->GetLayer(), rows[first + 9]->label.GetLayer());
    }
    // A jump lays out the new window alone.
    bar->ScrollTo(900);
    expectWindow(900);
    EXPECT_EQ(TotalLayouts(rows), 60u);
    for (uint32_t i = 50; i < 900; ++i)
        EXPECT_FALSE(rows[i]->label.IsLaidOut()) << i;
    fixture.Frame();
    EXPECT_EQ(rows[905]->updates, 1);
    EXPECT_EQ(rows[45]->updates, 0);
    EXPECT_EQ(rows[5]->updates, 1);
    // Seen through the window: the rows lie at their screen places.
    EXPECT_EQ(rows[900]->GetParentOriginY() + rows[900]->GetY(), 100.0f);
    EXPECT_EQ(fixture.GetRoot()->FindDeepestAt(150.0f, 130.0f), rows[901].get());
    view->RemoveAllChildren();
}

TEST(HiddenRows, MovingAHiddenRowTouchesNoDrawable)
{
    WidgetFixture fixture;
    CMWindowManager* wm = fixture.GetWindowManager();
    CMListView* view = fixture.Add(std::make_unique<CMListView>(wm, 100, 100, 300, 250, 0, 25));
    RecordingDrawable drawable(fixture.GetDevice());
    CMSpriteControl row(wm, &drawable, 0.0f, 500.0f, 300.0f, 25.0f);
    view->AddChild(&row);
    EXPECT_FALSE(row.IsShown());
    drawable.Take();
    row.SetPosition(0.0f, 1000.0f);
    view->SetFirstRow(3);
    fixture.Frame();
    fixture.GetRoot()->AssignLayers(0xFFFFFFFFu);
    EXPECT_TRUE(drawable.Take().empty());
    // Into the window (its top at 75 now): placed on screen and shown.
    row.SetPosition(0.0f, 100.0f);
    EXPECT_TRUE(row.IsShown());
    EXPECT_TRUE(drawable.IsVisible());
    EXPECT_EQ(drawable.transform(3, 0), 100.0f);
    EXPECT_EQ(drawable.transform(3, 1), 125.0f);
    // Out again: hidden, and a later move is not passed on.
    view->SetFirstRow(20);
    EXPECT_FALSE(drawable.IsVisible());
    drawable.Take();
    row.SetPosition(0.0f, 50.0f);
    view->SetFirstRow(19);
    EXPECT_TRUE(drawable.Take().empty());
    row.RemoveFromParent();
}

// An element that counts its updates.
class CountingElement : public CMUiElement
{
public:
    using CMUiElement::CMUiElement;
    void Update() override { ++updates; }
    int updates = 0;
};

// Random changes of the rows and the view: after each, a row is shown
// exactly when the view is and its inside test accepts the row, and a frame
// updates exactly the shown rows.
TEST(HiddenRows, AreShownExactlyWhenTheInsideTestAcceptsThem)
{
    WidgetFixture fixture;
    CMWindowManager* wm = fixture.GetWindowManager();
    CMListView* view = fixture.Add(std::make_unique<CMListView>(wm, 100, 100, 300, 250, 0, 25));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<float> places = {0.0f,   25.0f,  50.0f,  237.5f, 250.0f, 275.0f,   500.0f,
                                       512.5f, 975.0f, -25.0f, -0.0f,  nan,    infinity, 2000.0f};
    const std::vector<float> heights = {25.0f, 30.0f, 0.0f, -1.0f, 250.0f, 251.0f};
    const std::vector<float> viewHeights = {250.0f, 0.0f, 100.0f, 260.5f, -10.0f};
    std::vector<std::unique_ptr<CountingElement>> rows;
    std::mt19937 random(19);
    const auto pick = [&](const std::vector<float>& values) { return values[random() % values.size()]; };
    for (int i = 0; i < 60; ++i)
    {
        rows.push_back(std::make_unique<CountingElement>(wm, i % 7 == 0 ? 10.0f : 0.0f, 25.0f * (i % 45),
                                                         300.0f, 25.0f));
        view->AddChild(rows.back().get());
    }
    for (int step = 0; step < 1500; ++step)
    {
        CountingElement& row = *rows[random() % rows.size()];
        switch (random() % 8)
        {
        case 0:
            view->SetFirstRow(random() % 90);
            break;
        case 1:
            row.SetPosition(random() % 5 == 0 ? 10.0f : 0.0f,
                            random() % 2 == 0 ? pick(places) : 25.0f * (random() % 90));
            break;
        case 2:
            row.SetSize(300.0f, pick(heights));
            break;
        case 3:
            if (row.GetParent() == view)
                row.RemoveFromParent();
            else
                view->AddChild(&row);
            break;
        case 4:
            view->SetVisible(random() % 4 != 0);
            break;
        case 5:
            view->SetSize(300.0f, pick(viewHeights));
            break;
        case 6:
            if (row.GetParent() == view)
                row.BringToFront();
            break;
        default:
            view->SetFirstRow(view->GetFirstRow() + 1);
            break;
        }
        for (auto& each : rows)
            each->updates = 0;
        fixture.Frame();
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const CountingElement& each = *rows[i];
            const bool expected =
                each.GetParent() == view && view->IsVisible() && view->IsShown() &&
                view->IsRectInside(each.GetX(), each.GetY(), each.GetWidth(), each.GetHeight());
            ASSERT_EQ(each.IsShown(), expected) << "step " << step << ", row " << i;
            ASSERT_EQ(each.updates, expected ? 1 : 0) << "step " << step << ", row " << i;
        }
    }
    view->RemoveAllChildren();
}

} // namespace
