// Scroll bars, grid viewports and sliders: their arithmetic, events, timing
// and sizes, and the mends for degenerate pages, tracks and step counts.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/scroll_bars.h"
#include "gui/sliders.h"
#include "tests/gui/widget_fixture.h"

namespace
{

using guitest::EventLog;
using guitest::WidgetFixture;
using Events = std::vector<int32_t>;

// A list view of `rows` rows of height 25 and its bar, 250 high.
struct ScrolledList
{
    // The fixture keeps the view and the bar and hands back plain pointers, while the rows belong
    // to this struct. The bar gets its target before its item count. With the default height a
    // page is 250 / 25 = 10 rows.
    ScrolledList(WidgetFixture& fixture, uint32_t rows, float height = 250.0f)
    {
        view = fixture.Add(
            std::make_unique<CMListView>(fixture.GetWindowManager(), 100, 100, 300, height, 0, 25));
        bar =
            fixture.Add(std::make_unique<CMVerticalScrollBar>(fixture.GetWindowManager(), 400, 100, height));
        bar->SetTarget(view);
        for (uint32_t i = 0; i < rows; ++i)
        {
            auto row =
                std::make_unique<CMUiElement>(fixture.GetWindowManager(), 0.0f, 25.0f * i, 300.0f, 25.0f);
            view->AddChild(row.get());
            items.push_back(std::move(row));
        }
        bar->SetItemCount(rows);
    }
    // Runs before the items vector frees the rows, so the view is not left with pointers to
    // deleted children.
    ~ScrolledList() { view->RemoveAllChildren(); }

    CMListView* view;
    CMVerticalScrollBar* bar;
    std::vector<std::unique_ptr<CMUiElement>> items;
};

// Position is the index of the first row in view, so with 100 rows and a page of 10 the last
// position is 90, not 99. The thumb takes page / count of the track and starts at position / count
// of it.
TEST(ScrollBar, ThumbAndPositionFollowTheCountAndPage)
{
    WidgetFixture fixture;
    ScrolledList list(fixture, 100);
    EXPECT_EQ(list.bar->GetPageSize(), 10u);
    CMScrollTrackBase* track = list.bar->GetTrack();
    EXPECT_FLOAT_EQ(track->GetThumb()->GetHeight(), track->GetHeight() / 10);
    list.bar->ScrollToEnd();
    EXPECT_EQ(list.bar->GetPosition(), 90u);
    EXPECT_EQ(list.view->GetFirstRow(), 90u);
    EXPECT_FLOAT_EQ(track->GetThumb()->GetY(), track->GetHeight() * 0.9f);
    // At position 90 the view shows rows 90 to 99, so row 95 is in and row 89 is just above the
    // top edge.
    EXPECT_TRUE(list.items[95]->IsShown());
    EXPECT_FALSE(list.items[89]->IsShown());
    // Fewer items than a page: the position is clamped with kScrollEvent and the
    // view follows once the deferred call runs.
    list.bar->ScrollTo(30);
    EventLog events;
    // Watching starts after the scroll to 30, so the log holds only what the change of count
    // causes.
    events.Watch(track, {CMScrollTrackBase::kScrollEvent});
    events.Watch(list.bar, {CMUiEvent::kChange});
    list.bar->SetItemCount(5);
    // The bar's position changes at once, but the view still stands at row 30 until the deferred
    // calls have run. Code that reads both in between sees them disagree.
    EXPECT_EQ(list.bar->GetPosition(), 0u);
    EXPECT_EQ(list.view->GetFirstRow(), 30u);
    fixture.GetWindowManager()->RunDeferredCalls();
    // The track's own event comes first and the bar's kChange follows from it.
    EXPECT_EQ(events.Take(), (Events{CMScrollTrackBase::kScrollEvent, CMUiEvent::kChange}));
    EXPECT_EQ(list.view->GetFirstRow(), 0u);
    EXPECT_FLOAT_EQ(track->GetThumb()->GetHeight(), track->GetHeight());
    // Steps leave it at 0.
    track->StepForward();
    track->StepBack();
    EXPECT_EQ(list.bar->GetPosition(), 0u);
}

// A press on the track beside the thumb moves by a page per step and must stop at the last
// position: 85 + 10 would be 95, but 100 rows with a page of 10 end at 90.
TEST(ScrollBar, HoldingTheTrackPagesTowardThePointer)
{
    WidgetFixture fixture;
    ScrolledList list(fixture, 100);
    list.bar->ScrollTo(85 - 10);
    list.bar->ScrollTo(85);
    CMScrollTrackBase* track = list.bar->GetTrack();
    // Hold below the thumb, near the track's end.
    const float x = 405;
    // Two units above the track's end. At position 85 the thumb covers 85 to 95 percent of the
    // track, so this point is below it; at 90 the thumb reaches the end and lies under the
    // pointer.
    const float y = track->GetParentOriginY() + track->GetY() + track->GetHeight() - 2;
    fixture.Move(x, y);
    fixture.Press(x, y);
    fixture.Frame();
    EXPECT_EQ(list.bar->GetPosition(), 90u);
    // A further frame with the button still down must not move the position past the end.
    fixture.Frame();
    EXPECT_EQ(list.bar->GetPosition(), 90u);
    fixture.Release(x, y);
    EXPECT_EQ(list.view->GetFirstRow(), 90u);
}

// Steps are limited by elapsed time, not by the number of held events: with frames of 20 ms one
// step falls on frames 1, 4 and 7, which is 60 ms apart.
TEST(ScrollBar, AHeldArrowStepsOnceEveryThirdFrameOf20Milliseconds)
{
    WidgetFixture fixture;
    ScrolledList list(fixture, 100);
    // Starting from 90 leaves room to step back.
    list.bar->ScrollToEnd();
    CMArrowButton* up = list.bar->GetBackArrow();
    const float x = up->GetParentOriginX() + up->GetX() + 5;
    const float y = up->GetParentOriginY() + up->GetY() + 5;
    // Time passes before the press, and the first held frame already steps, from 90 to 89.
    fixture.Frame(100);
    fixture.Move(x, y);
    fixture.Press(x, y);
    std::vector<uint32_t> positions;
    for (int i = 0; i < 7; ++i)
    {
        fixture.Frame(20);
        // The held event of this frame's update runs with the next dispatch.
        fixture.GetWindowManager()->RunDeferredCalls();
        positions.push_back(list.bar->GetPosition());
    }
    fixture.Release(x, y);
    EXPECT_EQ(positions, (std::vector<uint32_t>{89, 89, 89, 88, 88, 88, 87}));
    // LineUp is gated the same way.
    list.bar->LineUp();
    EXPECT_EQ(list.bar->GetPosition(), 87u);
    fixture.Frame(60);
    list.bar->LineUp();
    EXPECT_EQ(list.bar->GetPosition(), 86u);
}

// While the thumb is dragged the position follows the pointer and is held to the last one, however
// far the pointer goes. The release then puts the thumb at the exact place of that position, 90 /
// 100 of the track.
TEST(ScrollBar, DraggingTheThumbToTheEndAndReleasingSnapsIt)
{
    WidgetFixture fixture;
    ScrolledList list(fixture, 100);
    CMScrollTrackBase* track = list.bar->GetTrack();
    CMUiElement* thumb = track->GetThumb();
    const float x = thumb->GetParentOriginX() + 5;
    const float y = thumb->GetParentOriginY() + thumb->GetY() + 5;
    fixture.Move(x, y);
    fixture.Press(x, y);
    // 500 units is more than the length of the whole bar, so the pointer ends far below the track.
    fixture.Move(x, y + 500);
    EXPECT_EQ(list.bar->GetPosition(), 90u);
    fixture.Release(x, y + 500);
    EXPECT_FLOAT_EQ(thumb->GetY(), track->GetHeight() * 0.9f);
    EXPECT_EQ(list.view->GetFirstRow(), 90u);
}

// A screen size in pixels and the bar width expected on it, in units.
struct BarSize
{
    uint32_t width, height;
    float barWidth;
};

class ScrollBarSizes : public testing::TestWithParam<BarSize>
{
};

// The arrows keep a height of 16 units and the width is adjusted to make them square in pixels. At
// 1920 x 1080 a unit is 1.5 pixels wide and 1.125 high, so 12 x 1.5 = 16 x 1.125 = 18 pixels.
TEST_P(ScrollBarSizes, AreSixteenWideAtFourToThreeAndNarrowerOnWideScreens)
{
    WidgetFixture fixture(GetParam().width, GetParam().height);
    CMVerticalScrollBar* bar =
        fixture.Add(std::make_unique<CMVerticalScrollBar>(fixture.GetWindowManager(), 0, 0, 200));
    EXPECT_NEAR(bar->GetWidth(), GetParam().barWidth, 0.01f);
    // The track gets what the two arrows leave: 200 - 2 x 16 = 168. The forward arrow starts
    // behind it, at 16 + 168 = 184.
    EXPECT_EQ(bar->GetTrack()->GetHeight(), 168.0f);
    EXPECT_EQ(bar->GetForwardArrow()->GetY(), 184.0f);
    // A resize must lay the parts out again: 300 - 32 = 268 for the track and 284 for the forward
    // arrow.
    bar->SetSize(bar->GetWidth(), 300.0f);
    EXPECT_EQ(bar->GetTrack()->GetHeight(), 268.0f);
    EXPECT_EQ(bar->GetForwardArrow()->GetY(), 284.0f);
    CMHorizontalScrollBar* across =
        fixture.Add(std::make_unique<CMHorizontalScrollBar>(fixture.GetWindowManager(), 0, 300, 200));
    EXPECT_EQ(across->GetHeight(), 16.0f);
    // Across, the arrows take the adjusted width, so the track is 168 units long at 4:3 and 176 at
    // 1920 x 1080.
    EXPECT_NEAR(across->GetTrack()->GetWidth(), 200.0f - 2 * GetParam().barWidth, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScrollBarSizes,
                         testing::Values(BarSize{1280, 960, 16.0f}, BarSize{1920, 1080, 12.0f}));

// Each case would put a zero into a division: the cell height, the item count or the track length.
// The results must stay usable numbers.
TEST(ScrollBar, DegenerateViewsAndTracksDivideByNothing)
{
    WidgetFixture fixture;
    // A view shorter than half a cell, and cells of height 0: a page of 1.
    for (auto [height, cell] : {std::pair<float, float>{10.0f, 25.0f}, {100.0f, 0.0f}})
    {
        CMGridViewport* view = fixture.Add(
            std::make_unique<CMGridViewport>(fixture.GetWindowManager(), 0, 0, 100, height, 0, cell));
        CMVerticalScrollBar* bar =
            fixture.Add(std::make_unique<CMVerticalScrollBar>(fixture.GetWindowManager(), 100, 0, 32));
        bar->SetTarget(view);
        // 10 / 25 = 0.4 would round to a page of 0, and a cell height of 0 gives no quotient at
        // all; both end as 1.
        EXPECT_EQ(bar->GetPageSize(), 1u);
        // With no items the thumb's share, page / count, has a zero below the line.
        bar->SetItemCount(0);
        EXPECT_FALSE(std::isnan(bar->GetTrack()->GetThumb()->GetHeight()));
        // A track of length 0 (the bar is just its arrows) maps to 0.
        EXPECT_EQ(bar->GetTrack()->GetHeight(), 0.0f);
        // 50 items make positions other than 0 possible, so the 0 below comes from the track's
        // length and not from an empty list.
        bar->SetItemCount(50);
        bar->GetTrack()->SetPositionFromOffset(10.0f);
        EXPECT_EQ(bar->GetPosition(), 0u);
    }
}

// The view shows a row only if it fits whole, while the bar's page is rounded, so the two counts
// can differ by one. Wheel input reaches the bar through the view, in notches of 120, and parts of
// a notch are saved up.
TEST(GridViewport, ShowsWholeRowsAndScrollsByTheWheel)
{
    WidgetFixture fixture;
    ScrolledList list(fixture, 30, 240.0f);
    // 240 / 25: 9 whole rows; the page is 10 (rounded).
    EXPECT_EQ(list.bar->GetPageSize(), 10u);
    EXPECT_TRUE(list.items[8]->IsShown());
    EXPECT_FALSE(list.items[9]->IsShown());
    list.view->SetFirstRow(3);
    EXPECT_FALSE(list.items[2]->IsShown());
    EXPECT_TRUE(list.items[3]->IsShown());
    // Row 3 is now drawn at the view's own top edge, y = 100.
    EXPECT_EQ(list.items[3]->GetParentOriginY() + list.items[3]->GetY(), 100.0f);
    list.bar->ScrollTo(1);
    // Two notches forward: to row 0, remainder 0; one back: row 1.
    fixture.Send(kInputMouseWheel, static_cast<uint32_t>(240) << 16, (150u << 16) | 150u);
    // Two notches from row 1 would lead to -1. The position stops at 0 and the surplus is dropped;
    // if it were kept, the next notch back would be swallowed.
    EXPECT_EQ(list.bar->GetPosition(), 0u);
    EXPECT_EQ(list.view->GetWheelRemainder(), 0.0f);
    fixture.Send(kInputMouseWheel, static_cast<uint32_t>(static_cast<uint16_t>(-120)) << 16,
                 (150u << 16) | 150u);
    EXPECT_EQ(list.bar->GetPosition(), 1u);
    // Half a notch does not scroll, a second half does.
    fixture.Send(kInputMouseWheel, static_cast<uint32_t>(static_cast<uint16_t>(-60)) << 16,
                 (150u << 16) | 150u);
    EXPECT_EQ(list.bar->GetPosition(), 1u);
    fixture.Send(kInputMouseWheel, static_cast<uint32_t>(static_cast<uint16_t>(-60)) << 16,
                 (150u << 16) | 150u);
    EXPECT_EQ(list.bar->GetPosition(), 2u);
    // Outside the view the wheel is not taken.
    EXPECT_FALSE(list.view->OnWheel(50, 50, 1.0f, 0, 0));
}

// A value is stored as a step, so reading it back gives the step's value: with 11 steps over 0 to
// 100, 95 becomes step 10 and reads as 100. Values beyond the range, infinities included, end at
// the nearer end, and NaN ends at the minimum.
TEST(Slider, ValuesMapToTheStepOfTheirPart)
{
    WidgetFixture fixture;
    CMSlider* slider =
        fixture.Add(std::make_unique<CMSlider>(fixture.GetWindowManager(), 100, 100, 216, 0.0f, 100.0f, 11));
    const struct
    {
        float value;
        uint32_t position;
        float result;
    } cases[] = {{50, 5, 50},
                 {95, 10, 100},
                 {-5, 0, 0},
                 {1000, 10, 100},
                 {std::numeric_limits<float>::quiet_NaN(), 0, 0},
                 {std::numeric_limits<float>::infinity(), 10, 100},
                 {-std::numeric_limits<float>::infinity(), 0, 0}};
    for (const auto& c : cases)
    {
        slider->SetValue(c.value);
        EXPECT_EQ(slider->GetPosition(), c.position) << c.value;
        EXPECT_FLOAT_EQ(slider->GetValue(), c.result) << c.value;
    }
    CMSlider* two =
        fixture.Add(std::make_unique<CMSlider>(fixture.GetWindowManager(), 100, 200, 216, 0.0f, 1.0f, 2));
    two->SetValue(0.49f);
    EXPECT_EQ(two->GetPosition(), 0u);
    two->SetValue(0.5f);
    EXPECT_EQ(two->GetPosition(), 1u);
    // A position past the last step is the last.
    CMSlider* four =
        fixture.Add(std::make_unique<CMSlider>(fixture.GetWindowManager(), 100, 300, 216, 0.0f, 3.0f, 4));
    four->SetPosition(3);
    // The knob's travel is the slider's width less the knob: 216 - 16 = 200, reached at step 3 of
    // 0 to 3.
    EXPECT_FLOAT_EQ(four->GetKnob()->GetX(), 200.0f);
    four->SetPosition(7);
    EXPECT_EQ(four->GetPosition(), 3u);
}

// No steps, a single step, and a range from 2 to 2 leave nothing to divide the track or the range
// by. The slider then stays at position 0 and reports its minimum.
TEST(Slider, DegenerateStepsAndRangesStayAtTheMinimum)
{
    WidgetFixture fixture;
    for (auto [steps, maximum] : {std::pair<uint32_t, float>{0, 10.0f}, {1, 10.0f}, {5, 2.0f}})
    {
        CMSlider* slider = fixture.Add(
            std::make_unique<CMSlider>(fixture.GetWindowManager(), 100, 100, 216, 2.0f, maximum, steps));
        slider->SetValue(7.0f);
        if (steps < 2 || maximum == 2.0f)
        {
            EXPECT_EQ(slider->GetPosition(), 0u);
            EXPECT_EQ(slider->GetValue(), 2.0f);
        }
        fixture.Click(200, 108);
        EXPECT_FALSE(std::isnan(slider->GetKnob()->GetX()));
        // A slider with 0 steps still has position 0, so the limit is at least 1.
        EXPECT_LT(slider->GetPosition(), std::max(steps, 1u));
    }
}

// With 11 steps over a travel of 200 units, steps lie 20 apart. A press on the bare track goes
// straight to a step, while a dragged knob follows the pointer freely and settles on a step only
// at the release.
TEST(Slider, APressJumpsTheKnobAndADragSnapsOnRelease)
{
    WidgetFixture fixture;
    CMSlider* slider =
        fixture.Add(std::make_unique<CMSlider>(fixture.GetWindowManager(), 100, 100, 216, 0.0f, 100.0f, 11));
    EventLog events;
    events.Watch(slider, {CMUiEvent::kPress, CMUiEvent::kRelease, CMUiEvent::kChanging, CMUiEvent::kChange});
    // 110 from the start: f = (110 - 8) x 10 / 200 = 5.1.
    fixture.Move(210, 108);
    fixture.Press(210, 108);
    EXPECT_EQ(slider->GetPosition(), 5u);
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kChanging, CMUiEvent::kChange, CMUiEvent::kPress}));
    fixture.Release(210, 108);
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kRelease}));
    // Drag the knob: 9 on every move, 10 only with the release.
    CMUiElement* knob = slider->GetKnob();
    // The knob stands at 5 x 20 = 100, and 8 more is the middle of its 16 units, so the press
    // takes hold of the knob and not the track.
    const float x = knob->GetParentOriginX() + knob->GetX() + 8;
    fixture.Move(x, 108);
    fixture.Press(x, 108);
    fixture.Move(x + 33, 108);
    fixture.Move(x + 47, 108);
    // The knob's offset is 147, and 147 / 20 = 7.35 gives step 7. The knob itself stays at 147
    // until the release moves it to 7 x 20 = 140.
    EXPECT_EQ(slider->GetPosition(), 7u);
    EXPECT_FLOAT_EQ(knob->GetX(), 100.0f + 47.0f);
    fixture.Release(x + 47, 108);
    EXPECT_FLOAT_EQ(knob->GetX(), 140.0f);
    // kChange comes once, after the last kChanging and before kRelease, so a listener that wants
    // only the final value can wait for it.
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kPress, CMUiEvent::kChanging, CMUiEvent::kChanging,
                                     CMUiEvent::kChanging, CMUiEvent::kChange, CMUiEvent::kRelease}));
}

} // namespace
