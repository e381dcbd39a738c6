// Buttons, check boxes and frames through the window manager's input: the
// press-and-release logic, events, looks and sizes on 4:3 and 16:10 screens.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sprites/nine_slice_frame.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/label.h"
#include "gui/panels.h"
#include "tests/gui/widget_fixture.h"

namespace
{

using guitest::EventLog;
using guitest::WidgetFixture;
using Events = std::vector<int32_t>;

// Each test gets a button 200 by 40 units at (100, 100), so points such as (150, 120) lie on it
// and (500, 500) or (600, 600) off it. Events are compared as whole ordered lists, so an extra or
// missing event fails a test just as a wrong one does.
class ButtonTest : public testing::Test
{
protected:
    ButtonTest()
    {
        // The fixture takes the widget over and hands back a plain pointer, which the tests use
        // but must not delete.
        button = fixture.Add(std::make_unique<CMTextButton>(fixture.GetWindowManager(), u"Start", 100.0f,
                                                            100.0f, 200.0f, 40.0f));
        events.Watch(button, {CMUiEvent::kClick, CMUiEvent::kRightClick, CMUiEvent::kHeld, CMUiEvent::kPress,
                              CMUiEvent::kRelease, CMUiEvent::kRightPress, CMUiEvent::kRightRelease});
    }

    // Members are destroyed in reverse order, so the event log goes before the fixture that holds
    // the button it watches. Keep this order.
    WidgetFixture fixture;
    CMTextButton* button = nullptr;
    EventLog events;
};

// Visual state 0 is the normal look, 1 pressed and 2 hovered. A kHeld comes once for each frame
// spent pressed with the pointer inside, so the two frames before leaving give two, the frame
// outside none and the frame after coming back one.
TEST_F(ButtonTest, PressMoveOutAndBackReleaseInsideClicks)
{
    fixture.Move(150, 120);
    EXPECT_EQ(button->GetVisualState(), 2u);
    EXPECT_EQ(button->GetDrawable(), button->GetDrawable());
    fixture.Press(150, 120);
    EXPECT_EQ(button->GetVisualState(), 1u);
    fixture.Frame();
    fixture.Frame();
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kPress, CMUiEvent::kHeld, CMUiEvent::kHeld}));
    // Out: normal, no held events; back in while held: pressed again.
    fixture.Move(500, 500);
    EXPECT_EQ(button->GetVisualState(), 0u);
    fixture.Frame();
    fixture.Move(160, 110);
    EXPECT_EQ(button->GetVisualState(), 1u);
    fixture.Frame();
    fixture.Release(160, 110);
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kHeld, CMUiEvent::kRelease, CMUiEvent::kClick}));
    // Right after the click the look is normal although the pointer is still on the button; it
    // takes another move to show the hover.
    EXPECT_EQ(button->GetVisualState(), 0u);
    // The next move counts as a new enter.
    fixture.Move(161, 110);
    EXPECT_EQ(button->GetVisualState(), 2u);
}

// No frame passes between press and release, so no kHeld is expected, even though the frame that
// follows is a long one.
TEST_F(ButtonTest, APressReleasedBeforeTheNextFrameStillClicksOnce)
{
    // A slow frame: the move, the press and the release all wait for the
    // same dispatch.
    CMWindowManager* wm = fixture.GetWindowManager();
    fixture.GetRoot()->AssignLayers(0xFFFFFFFFu);
    wm->QueueMessage(CMInputRecord{kInputMouseMove, 0, fixture.Pixel(150, 120), 0});
    // The second field holds the buttons down after the event: the left one here, none for the
    // move and for the release.
    wm->QueueMessage(CMInputRecord{kInputLeftButtonDown, kMouseStateLeft, fixture.Pixel(150, 120), 0});
    wm->QueueMessage(CMInputRecord{kInputLeftButtonUp, 0, fixture.Pixel(150, 120), 0});
    wm->DispatchQueuedMessages();
    fixture.Frame(500);
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kPress, CMUiEvent::kRelease, CMUiEvent::kClick}));
}

// The release is still reported to the button that took the press, wherever the pointer is. Only
// kClick depends on the pointer being inside.
TEST_F(ButtonTest, AReleaseOutsideGivesNoClick)
{
    fixture.Move(150, 120);
    fixture.Press(150, 120);
    fixture.Move(600, 600);
    fixture.Release(600, 600);
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kPress, CMUiEvent::kRelease}));
    EXPECT_EQ(button->GetVisualState(), 0u);
}

// A right press leaves the hovered look at 2. The refused left press leaves no kPress in the log,
// so the list holds right-button events only.
TEST_F(ButtonTest, RightClicksKeepTheLookAndBlockTheLeftButton)
{
    fixture.Move(150, 120);
    fixture.RightPress(150, 120);
    EXPECT_EQ(button->GetVisualState(), 2u);
    // The left button is refused while the right one is held.
    fixture.Press(150, 120);
    fixture.RightRelease(150, 120);
    EXPECT_EQ(events.Take(),
              (Events{CMUiEvent::kRightPress, CMUiEvent::kRightRelease, CMUiEvent::kRightClick}));
}

// Clearing the input targets resets both the look and the pressed flag. The real release that
// follows must not add a second kRelease or a click, so the log holds a single kRelease for the
// two.
TEST_F(ButtonTest, ACancelDuringAPressEndsItWithoutAClick)
{
    fixture.Move(150, 120);
    fixture.Press(150, 120);
    fixture.GetWindowManager()->ClearInputTargets();
    EXPECT_EQ(button->GetVisualState(), 0u);
    EXPECT_FALSE(button->IsLeftPressed());
    fixture.Release(150, 120);
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kPress, CMUiEvent::kRelease}));
}

// The emphasis colour outlasts both a hover and a change of the caption's text.
TEST_F(ButtonTest, EmphasisColoursTheCaptionOnly)
{
    EXPECT_EQ(button->GetCaption()->GetColour(), 0xFFFF77u);
    button->SetEmphasis(true);
    EXPECT_EQ(button->GetCaption()->GetColour(), 0xDEB702u);
    fixture.Move(150, 120);
    EXPECT_EQ(button->GetCaption()->GetColour(), 0xDEB702u);
    button->SetCaption(u"Stop");
    EXPECT_EQ(button->GetCaption()->GetText(), u"Stop");
}

TEST(CaptionButton, StatesAndEmphasisPickTheCaptionColour)
{
    WidgetFixture fixture;
    CMCaptionButton* button =
        fixture.Add(std::make_unique<CMCaptionButton>(fixture.GetWindowManager(), u"Item", 10, 10, 200, 30));
    const struct
    {
        bool emphasised;
        uint32_t state;
        uint32_t colour;
    } cases[] = {{false, 0, 0xFFFF77u}, {false, 2, 0x77FFFFu}, {false, 1, 0xEEFFFFu},
                 {true, 0, 0xDEB702u},  {true, 2, 0x56B78Au},  {true, 1, 0xCDB78Au}};
    for (const auto& c : cases)
    {
        // Emphasis has to be set before the state, because setting it puts the normal look back
        // and would undo a state chosen earlier.
        button->SetEmphasis(c.emphasised);
        button->SetVisualState(c.state);
        EXPECT_EQ(button->GetCaption()->GetColour(), c.colour) << c.emphasised << c.state;
    }
    // Emphasis shows the normal look of the new emphasis at once.
    button->SetVisualState(2);
    // The loop left the button emphasised, so this call changes no flag, yet it still takes the
    // caption from the hovered 0x56B78A to the normal 0xDEB702.
    button->SetEmphasis(true);
    EXPECT_EQ(button->GetCaption()->GetColour(), 0xDEB702u);
    // The menu item cuts its caption at its right edge.
    CMMenuItemButton* item =
        fixture.Add(std::make_unique<CMMenuItemButton>(fixture.GetWindowManager(), u"Item", 10, 50, 200, 30));
    // The caption starts 4 units in and may be 192 wide, so it ends at 196 and leaves 4 of the
    // item's 200 units free on the right.
    EXPECT_EQ(item->GetCaption()->GetMaxWidth(), 192.0f);
    EXPECT_EQ(item->GetCaption()->GetX(), 4.0f);
    EXPECT_EQ(item->GetCaption()->GetY(), 13.0f);
}

// A screen size with the widths expected on it. The checkWidth is that of a box asked to be 24
// wide, so checkWidth / 24 is the aspect factor: 20 / 24 = 0.833 at 1280 x 800.
struct Screen
{
    uint32_t width, height;
    float border, captionX, checkWidth;
};

class WideScreenTest : public testing::TestWithParam<Screen>
{
};

// Only horizontal sizes take the factor: the border goes from 5 to 4.17 and the caption's x from
// 15 to 12.5, while the top border stays 5 and the caption's y 19.
TEST_P(WideScreenTest, SideBordersAndSquarePartsNarrowByTheAspectFactor)
{
    WidgetFixture fixture(GetParam().width, GetParam().height);
    CMTextButton* button =
        fixture.Add(std::make_unique<CMTextButton>(fixture.GetWindowManager(), u"Start", 0, 0, 200, 40));
    auto* frame = static_cast<CMNineSliceFrame*>(button->GetDrawable());
    EXPECT_NEAR(frame->GetLeftWidth(), GetParam().border, 0.01f);
    EXPECT_EQ(frame->GetTopHeight(), 5.0f);
    EXPECT_NEAR(button->GetCaption()->GetX(), GetParam().captionX, 0.01f);
    EXPECT_EQ(button->GetCaption()->GetY(), 19.0f);
    CMCheckBox* box = fixture.Add(std::make_unique<CMCheckBox>(fixture.GetWindowManager(), 0, 100, 24, 24));
    EXPECT_NEAR(box->GetWidth(), GetParam().checkWidth, 0.01f);
    CMImageButton* image =
        fixture.Add(std::make_unique<CMImageButton>(fixture.GetWindowManager(), 0, 200, 48, 32));
    // A 48-unit image becomes 48 * 20 / 24 = 40 wide on the 16:10 screen.
    EXPECT_NEAR(image->GetWidth(), 48.0f * GetParam().checkWidth / 24.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, WideScreenTest,
                         testing::Values(Screen{1280, 960, 5.0f, 15.0f, 24.0f},
                                         Screen{1280, 800, 4.17f, 12.5f, 20.0f}));

TEST(CheckBox, AReleaseInsideTogglesAndFiresChangedThenOnOrOff)
{
    WidgetFixture fixture;
    CMCheckBox* box = fixture.Add(std::make_unique<CMCheckBox>(fixture.GetWindowManager(), 100, 100, 24, 24));
    EventLog events;
    events.Watch(box, {CMUiEvent::kChange, CMUiEvent::kChecked, CMUiEvent::kUnchecked});
    EXPECT_FALSE(box->GetTick()->IsVisible());
    fixture.Move(110, 110);
    EXPECT_EQ(box->GetColour(), 0xFFFFFFu);
    fixture.Press(110, 110);
    fixture.Release(110, 110);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(box->GetTick()->IsVisible());
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kChange, CMUiEvent::kChecked}));
    // A release outside changes nothing.
    fixture.Press(110, 110);
    fixture.Move(400, 400);
    // Leaving during a press already brings back the idle colour, before the button is released.
    EXPECT_EQ(box->GetColour(), 0xCCCCCCu);
    fixture.Release(400, 400);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(events.Take().empty());
    fixture.Click(110, 110);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kChange, CMUiEvent::kUnchecked}));
    // SetChecked fires even without a change.
    box->SetChecked(false);
    // The box is already unticked, so the first call changes nothing and still gives kChange and
    // kUnchecked. Deferred calls are run before the log is read, so events put off until then
    // count too.
    box->SetChecked(true);
    fixture.GetWindowManager()->RunDeferredCalls();
    EXPECT_EQ(events.Take(),
              (Events{CMUiEvent::kChange, CMUiEvent::kUnchecked, CMUiEvent::kChange, CMUiEvent::kChecked}));
}

// Both parts scale from their own full values and round down: at 128 the outline has 153 * 128 /
// 255 = 76 and the strip 220 * 128 / 255 = 110. Going back to 255 restores 153 and 220, so the
// scaling must not build on the last result.
TEST(Panels, FramedPanelsFadeOutlineAndStripTogether)
{
    WidgetFixture fixture;
    CMFramedPanel* panel =
        fixture.Add(std::make_unique<CMFramedPanel>(fixture.GetWindowManager(), 0, 0, 120, 30));
    // The strip hides more of what lies behind it than a frame bar's.
    EXPECT_EQ(panel->GetAlpha(), 220u);
    EXPECT_EQ(panel->GetOutline()->GetAlpha(), 153u);
    EXPECT_EQ(panel->GetOutline()->GetColour(), 0xABCCEBu);
    panel->SetPanelAlpha(128);
    EXPECT_EQ(panel->GetOutline()->GetAlpha(), 76u);
    EXPECT_EQ(panel->GetAlpha(), 110u);
    panel->SetPanelAlpha(255);
    EXPECT_EQ(panel->GetOutline()->GetAlpha(), 153u);
    EXPECT_EQ(panel->GetAlpha(), 220u);
    CMNineSlicePanel* filled =
        fixture.Add(std::make_unique<CMNineSlicePanel>(fixture.GetWindowManager(), 0, 0, 1, 50));
    EXPECT_EQ(filled->GetAlpha(), 232u);
    // Narrower than its borders: the middle is 0, the corners stay.
    EXPECT_EQ(filled->GetFrame()->GetMiddleWidth(), 0.0f);
    EXPECT_EQ(filled->GetFrame()->GetLeftWidth(), 1.0f);
}

// Here 1280 / 1024 and 960 / 768 are both 1.25, and two such borders leave 100 - 2.5 = 97.5 for
// the middle.
TEST(Panels, BordersAreOneScreenPixelThick)
{
    // 1024 x 768: a pixel is 1.25 units each way, A = 1.
    WidgetFixture fixture(1024, 768);
    CMNineSlicePanel* panel =
        fixture.Add(std::make_unique<CMNineSlicePanel>(fixture.GetWindowManager(), 0, 0, 100, 50));
    EXPECT_EQ(panel->GetFrame()->GetLeftWidth(), 1.25f);
    EXPECT_EQ(panel->GetFrame()->GetTopHeight(), 1.25f);
    EXPECT_EQ(panel->GetFrame()->GetMiddleWidth(), 97.5f);
    CMMenuStrip* strip =
        fixture.Add(std::make_unique<CMMenuStrip>(fixture.GetWindowManager(), 0, 90, 1280, 36));
    EXPECT_EQ(strip->GetX(), 0.0f);
    EXPECT_EQ(strip->GetY(), 90.0f);
    EXPECT_EQ(strip->GetWidth(), 1280.0f);
}

} // namespace
