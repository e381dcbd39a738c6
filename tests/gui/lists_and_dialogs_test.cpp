// Drop-down lists (also bound to a watched folder), row and check lists,
// tabs, the colour picker, the text input and selection dialogs, and the
// ordering functions.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/file_list.h"
#include "engine/graphics/hue_colour.h"
#include "gui/button_group.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/colour_picker.h"
#include "gui/drop_down_list.h"
#include "gui/edit_box.h"
#include "gui/flag_sprite.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/row_at.h"
#include "gui/row_list.h"
#include "gui/scroll_bars.h"
#include "gui/selection_dialog.h"
#include "gui/sliders.h"
#include "gui/string_order.h"
#include "gui/text_input_dialog.h"
#include "platform/image_decoder.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/narrow_text.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_span.h"

namespace
{

using guitest::EventLog;
using guitest::WidgetFixture;
using Events = std::vector<int32_t>;

// Builds the list that most drop-down tests share: left edge 100, top 300, width 300, a caption 30
// high and rows 25 high. Opened downward, row n therefore starts at y 330 + 25 * n, and the
// pointer positions in the tests below are worked out from that. Changing these numbers means
// changing those positions too.
CMDropDownList* DropDown(WidgetFixture& fixture, uint32_t items, uint32_t visible = 5, bool upward = false,
                         CMUiElement* parent = nullptr)
{
    CMDropDownList* list = fixture.Add(
        std::make_unique<CMDropDownList>(fixture.GetWindowManager(), 100, 300, 300, visible, upward, 30, 25),
        parent);
    // Item 0 becomes "Item A" with key "keya", item 1 "Item B" with "keyb", and so on. Text and
    // key differ for every item, so a mix-up of the two would show.
    for (uint32_t i = 0; i < items; ++i)
        list->AddItem(u"Item " + std::u16string(1, static_cast<char16_t>(u'A' + i)),
                      u"key" + std::u16string(1, static_cast<char16_t>(u'a' + i)));
    return list;
}

// Change events are delivered by deferred calls, so each check runs those calls before it takes
// the log; without that the log could look empty merely because nothing had been delivered yet.
TEST(DropDownList, SelectionClampsAndReportsOnlyRealChanges)
{
    WidgetFixture fixture;
    CMDropDownList* list = DropDown(fixture, 0);
    EventLog events;
    events.Watch(list, {CMUiEvent::kChange});
    // With no items there is nothing to clamp to, and the index rests at 0 with an empty text
    // instead of keeping the 3.
    list->Select(3);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    EXPECT_EQ(list->GetSelectedText(), u"");
    list->AddItem(u"First");
    list->AddItem(u"Second", u"two");
    fixture.GetWindowManager()->RunDeferredCalls();
    // The first item was already index 0: no event.
    EXPECT_TRUE(events.Take().empty());
    EXPECT_EQ(list->GetCaptionLabel()->GetText(), u"First");
    // A negative index ends at the last item, not the first: of two items, -1 gives index 1.
    list->Select(-1);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    // 99 clamps to index 1, which -1 has already selected. The two calls together therefore make
    // one change and one event.
    list->Select(99);
    fixture.GetWindowManager()->RunDeferredCalls();
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kChange}));
    EXPECT_EQ(list->GetSelectedKey(), u"two");
    // Index 2 is one past the end. The row lookup answers null and the text lookup an empty
    // string, so a caller has to check the row but not the text.
    EXPECT_EQ(list->GetRow(2), nullptr);
    EXPECT_EQ(list->GetItemText(2), u"");
    EXPECT_TRUE(list->SelectByText(u"First"));
    EXPECT_FALSE(list->SelectByKey(u"three"));
    // A custom text belongs to no item, which the index -1 tells. Text and key are then read from
    // what was passed in, and the caption turns to the colour checked below.
    list->SetCustomText(u"Other", u"other*");
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    EXPECT_EQ(list->GetSelectedText(), u"Other");
    EXPECT_EQ(list->GetSelectedKey(), u"other*");
    EXPECT_EQ(list->GetCaptionLabel()->GetColour(), 0xFF3333u);
    fixture.GetWindowManager()->RunDeferredCalls();
    // Throws away the events of SelectByText and SetCustomText, so that the next check counts
    // Select(0) alone.
    events.Take();
    // Going from the custom text at -1 to item 0 is a real change, so it is reported, and the
    // caption gets its normal colour back.
    list->Select(0);
    fixture.GetWindowManager()->RunDeferredCalls();
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kChange}));
    EXPECT_EQ(list->GetCaptionLabel()->GetColour(), 0xFFFF77u);
}

// Opening scrolls no further than needed. A selection below the view becomes the last visible row,
// one above it becomes the first.
TEST(DropDownList, OpeningScrollsTheSelectionIntoView)
{
    WidgetFixture fixture;
    CMDropDownList* list = DropDown(fixture, 12);
    // Five rows are visible, so showing item 9 as the last of them needs scroll position 5 (rows 5
    // to 9).
    list->Select(9);
    list->SetOpen(true);
    EXPECT_EQ(list->GetScrollPosition(), 5u);
    list->SetOpen(false);
    // The position is still 5, which leaves item 2 above the view; opening moves it to the top
    // row.
    list->Select(2);
    list->SetOpen(true);
    EXPECT_EQ(list->GetScrollPosition(), 2u);
    list->SetOpen(false);
    // From position 0 the rows 0 to 4 are visible and item 5 lies just below them, so a single
    // step to position 1 is enough.
    list->SetScrollPosition(0);
    list->Select(5);
    list->SetOpen(true);
    EXPECT_EQ(list->GetScrollPosition(), 1u);
    list->SetOpen(false);
    // No more items than rows: no bar, the rows span the full width.
    CMDropDownList* small = DropDown(fixture, 3);
    small->SetOpen(true);
    EXPECT_FALSE(small->GetScrollBar()->IsVisible());
    EXPECT_FLOAT_EQ(small->GetViewport()->GetWidth(), 300.0f);
    small->SetOpen(false);
}

// Clear has to reset the scroll position along with the items. The 7 left from twelve items would
// be out of range for the eight added later, where five visible rows allow 3 at most.
TEST(DropDownList, ClearingForgetsTheScrollPosition)
{
    WidgetFixture fixture;
    CMDropDownList* list = DropDown(fixture, 12);
    // Item 11 as the last of five visible rows gives position 7.
    list->Select(11);
    list->SetOpen(true);
    list->SetOpen(false);
    ASSERT_EQ(list->GetScrollPosition(), 7u);
    list->Clear();
    EXPECT_EQ(list->GetScrollPosition(), 0u);
    // Refilled, it opens at its first row again.
    for (uint32_t i = 0; i < 8; ++i)
        list->AddItem(u"Item", u"key");
    list->SetOpen(true);
    EXPECT_EQ(list->GetScrollPosition(), 0u);
}

// Follows one pointer through the whole life of an open list: the press lifts it out of its panel
// into the root, the release on a row picks and puts it back, and a press elsewhere closes it
// without a pick.
TEST(DropDownList, PressDragAndReleasePicksARowFromTheLiftedList)
{
    WidgetFixture fixture;
    // The panel's origin is 0,0, so the list's y of 300 means the same place under the panel and
    // under the root, and the two can be compared directly.
    CMUiElement* panel =
        fixture.Add(std::make_unique<CMUiElement>(fixture.GetWindowManager(), 0, 0, 800, 800));
    CMDropDownList* list = DropDown(fixture, 12, 5, false, panel);
    EventLog events;
    events.Watch(list, {CMUiEvent::kClick, CMUiEvent::kChange});
    fixture.Move(150, 315);
    fixture.Press(150, 315);
    EXPECT_TRUE(list->IsOpen());
    // Lifted into the root at the same place, popup and modal.
    EXPECT_EQ(list->GetParent(), fixture.GetRoot());
    EXPECT_EQ(list->GetY(), 300.0f);
    EXPECT_EQ(fixture.GetWindowManager()->GetPopup(), list);
    // Drag onto the third row and release there.
    fixture.Move(150, 330 + 2 * 25 + 10);
    EXPECT_EQ(list->GetHighlightedRow(), 2u);
    fixture.Release(150, 330 + 2 * 25 + 10);
    EXPECT_FALSE(list->IsOpen());
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    EXPECT_EQ(list->GetParent(), panel);
    EXPECT_EQ(fixture.GetWindowManager()->GetPopup(), nullptr);
    // The change is reported before the click, so a click handler already sees the new selection.
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kChange, CMUiEvent::kClick}));
    EXPECT_TRUE(list->WasRowPicked());
    // A release over the caption leaves the list open: no pick.
    fixture.Press(150, 315);
    fixture.Release(150, 315);
    EXPECT_TRUE(list->IsOpen());
    // The click is sent even when no row was chosen. WasRowPicked is what lets a handler tell this
    // release from a real pick.
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kClick}));
    EXPECT_FALSE(list->WasRowPicked());
    // A press outside closes it and goes on to what lies there.
    std::vector<std::string> log;
    // Placed at 600,600, clear of the open list, whose area ends at x 400 and y 455.
    fixture.Add(
        std::make_unique<RecordingElement>(fixture.GetWindowManager(), "under", &log, 600, 600, 50, 50));
    fixture.Move(620, 620);
    fixture.Press(620, 620);
    EXPECT_FALSE(list->IsOpen());
    EXPECT_EQ(list->GetParent(), panel);
    ASSERT_FALSE(log.empty());
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the entry and ignores whatever follows it.
    EXPECT_EQ(log.back().rfind("under leftdown", 0), 0u);
    fixture.Release(620, 620);
    list->RemoveFromParent();
}

// Scrolling is checked on pointer moves, so the test repeats the move to the same spot after each
// frame; the time passed since the last step decides whether the list advances.
TEST(DropDownList, HoldingThePointerBelowScrollsOneRowPer200Milliseconds)
{
    WidgetFixture fixture;
    CMDropDownList* list = DropDown(fixture, 12);
    fixture.Move(150, 315);
    fixture.Press(150, 315);
    fixture.Move(150, 340);
    // The five rows end at y 455, so this is 20 below the last one.
    const float below = 330 + 5 * 25 + 20;
    fixture.Frame(250);
    fixture.Move(150, below);
    EXPECT_EQ(list->GetScrollPosition(), 1u);
    // 100 ms after the first step is less than the 200 needed, so the repeated move leaves the
    // position at 1.
    fixture.Frame(100);
    fixture.Move(150, below);
    EXPECT_EQ(list->GetScrollPosition(), 1u);
    // Together with the 100 ms before, 250 ms have now passed since the last step, and the list
    // advances by one row, not more.
    fixture.Frame(150);
    fixture.Move(150, below);
    EXPECT_EQ(list->GetScrollPosition(), 2u);
    // Escape closes the list while the button is still held.
    fixture.Key(27);
    EXPECT_FALSE(list->IsOpen());
}

// An upward list moves its own top up when it opens, so the caption has to shift down inside it by
// the same amount. The test compares the caption's position on the screen, the parent's origin
// plus its own y, since neither part alone would show a jump.
TEST(DropDownList, AnUpwardListKeepsItsCaptionInPlace)
{
    WidgetFixture fixture;
    CMDropDownList* list = DropDown(fixture, 8, 5, true);
    CMUiElement* caption = list->GetCaptionElement();
    const float before = caption->GetParentOriginY() + caption->GetY();
    list->SetOpen(true);
    EXPECT_FLOAT_EQ(caption->GetParentOriginY() + caption->GetY(), before);
    EXPECT_LT(list->GetY(), 300.0f);
    list->SetOpen(false);
    EXPECT_EQ(list->GetY(), 300.0f);
}

// The list holds its items on behalf of a file list and refills when that is rescanned. A selected
// value whose file is gone must not slip to another item, so it stays on as a custom text.
TEST(BoundDropDownList, RefillsFromTheWatchedFolderAndKeepsAVanishedSelection)
{
    WidgetFixture fixture;
    hvr4test::TempFolder folder;
    folder.WriteFile("Alpha.xml", "x");
    folder.WriteFile("Beta.xml", "x");
    CMFileList files(folder.Wide() + u"/", u"xml", true, false);
    CMBoundDropDownList* list = fixture.Add(
        std::make_unique<CMBoundDropDownList>(fixture.GetWindowManager(), 100, 100, 300, 5, false));
    list->Bind(&files);
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetItemText(0), u"Alpha");
    // With the flag set the key carries a trailing "*" while the item is still found by its plain
    // name.
    list->SelectValue(u"Beta", true);
    EXPECT_EQ(list->GetSelectedKey(), u"Beta*");
    // Removing the file alone does not show in the list here; the explicit rescan below brings the
    // change in.
    std::filesystem::remove(folder.Path() / "Beta.xml");
    files.Rescan();
    EXPECT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    // The text gains a "?" to show that the file is gone, but the key stays as it was, so code
    // that stores the key does not lose the choice.
    EXPECT_EQ(list->GetSelectedText(), u"Beta?");
    EXPECT_EQ(list->GetSelectedKey(), u"Beta*");
    EXPECT_EQ(list->GetCaptionLabel()->GetColour(), 0xFF3333u);
    // A value that was never in the folder is accepted too, and its text is shown without the "?".
    list->SelectValue(u"Gamma", false);
    EXPECT_EQ(list->GetSelectedText(), u"Gamma");
    // Locals are destroyed in reverse order, so the file list goes before the fixture that was
    // given the list. Unbinding here ends the tie while both still exist.
    list->Unbind();
}

// Sorting reorders the rows and also lays them out anew, so the test reads text and y together.
// The tick and the key have to travel with their row.
TEST(CheckList, SortsOrdinallyAndReadsBackTheTickedKeys)
{
    WidgetFixture fixture;
    CMCheckList* list =
        fixture.Add(std::make_unique<CMCheckList>(fixture.GetWindowManager(), 100, 100, 300, 16, 250, 30));
    list->AddRow(u"b", u"kb", false);
    list->AddRow(u"a", u"", true);
    list->AddRow(u"B", u"kB", false);
    list->Sort();
    std::vector<std::u16string> texts;
    for (size_t i = 0; i < list->GetCount(); ++i)
    {
        texts.push_back(list->GetRow(i)->GetText());
        EXPECT_EQ(list->GetRow(i)->GetY(), 30.0f * static_cast<float>(i));
    }
    // Ordinal order compares code units: "B" is 0x42, "a" 0x61 and "b" 0x62, so the capital comes
    // first.
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"B", u"a", u"b"}));
    // The ticked row was added second and now also stands second, between the two others that
    // changed places; its empty key is a valid key.
    EXPECT_TRUE(list->GetRow(1)->IsChecked());
    EXPECT_EQ(list->GetRow(1)->GetKey(), u"");
    EXPECT_EQ(list->GetRow(3), nullptr);
    // A click on a check box flips it.
    auto* row = static_cast<CMCheckListRow*>(list->GetRow(0));
    CMUiElement* box = row->GetCheckBox();
    // Clicks take screen positions, while the box knows its place only within its parent, so the
    // parent's origin is added. The extra 5 moves the point off the corner into the box.
    fixture.Click(box->GetParentOriginX() + box->GetX() + 5, box->GetParentOriginY() + box->GetY() + 5);
    EXPECT_TRUE(row->IsChecked());
    list->Clear();
    // After Clear the next row must start at the top and the bar must count from nothing; a
    // leftover offset would put this row at y 90.
    CMCheckListRowBase* again = list->AddRow(u"c", u"kc", false);
    EXPECT_EQ(again->GetY(), 0.0f);
    EXPECT_EQ(list->GetScrollBar()->GetItemCount(), 1u);
}

// AddButton hands back the page that belongs to the tab. The first tab added is selected at once
// and without an event, so a screen can be built without its change handler running.
TEST(ButtonGroup, PressingATabSwapsThePagesAndReportsOnce)
{
    WidgetFixture fixture;
    CMButtonGroup* group =
        fixture.Add(std::make_unique<CMButtonGroup>(fixture.GetWindowManager(), 50, 500, 1000, 40));
    CMTabButton* first =
        fixture.Add(std::make_unique<CMTabButton>(fixture.GetWindowManager(), u"One", 50, 470, 150, 30));
    CMTabButton* second =
        fixture.Add(std::make_unique<CMTabButton>(fixture.GetWindowManager(), u"Two", 210, 470, 150, 30));
    EventLog events;
    events.Watch(group, {CMUiEvent::kChange});
    CMUiElement* page1 = group->AddButton(first);
    CMUiElement* page2 = group->AddButton(second);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_TRUE(page1->IsVisible());
    EXPECT_FALSE(page2->IsVisible());
    fixture.GetWindowManager()->RunDeferredCalls();
    EXPECT_TRUE(events.Take().empty());
    // The second tab covers x 210 to 360 and y 470 to 500.
    fixture.Click(250, 480);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    EXPECT_TRUE(page2->IsVisible());
    EXPECT_FALSE(page1->IsVisible());
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kChange}));
    EXPECT_EQ(second->GetCaption()->GetColour(), 0xEEFFFFu);
    // Hovering the selected tab changes nothing.
    fixture.Move(260, 480);
    EXPECT_EQ(second->GetCaption()->GetColour(), 0xEEFFFFu);
    // Selecting the current tab again is no change, and 5 and -1 are ignored rather than clamped
    // as in the drop-down list. None of the three may send an event.
    group->Select(1);
    group->Select(5);
    group->Select(-1);
    fixture.GetWindowManager()->RunDeferredCalls();
    EXPECT_TRUE(events.Take().empty());
    group->Select(0);
    fixture.GetWindowManager()->RunDeferredCalls();
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kChange}));
    EXPECT_EQ(group->GetSelectedIndex(), 0);
}

// The palette is 256 wide and 128 high and starts at 100,100. The distance from its left edge
// gives the hue and the distance from its bottom the lightness, both as fractions from 0 to 1.
TEST(ColourPicker, DraggingPicksTheFormulasColourAndTheWheelMovesTheSlider)
{
    WidgetFixture fixture;
    CMColourPicker* picker =
        fixture.Add(std::make_unique<CMColourPicker>(fixture.GetWindowManager(), 100, 100, 272, 128));
    std::vector<int32_t> colours;
    struct Sink
    {
        std::vector<int32_t>* colours;
        // The event carries the picked colour itself, with the alpha bits set. That makes it
        // negative as a signed number, so the checks cast it back before comparing.
        void On(int32_t colour) { colours->push_back(colour); }
    } sink{&colours};
    picker->Connect(CMUiEvent::kChange, &sink, &Sink::On, 0);
    CMPalettePicker* palette = picker->GetPalette();
    // A quarter across, at a quarter of the height.
    fixture.Move(164, 132);
    fixture.Press(164, 132);
    fixture.Frame();
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(static_cast<uint32_t>(colours.back()), 0xFF000000u | HueToColour(0.25f, 1.0f, 0.75f));
    // Past the edge the pick stays on the clamped edge.
    fixture.Move(50, 400);
    fixture.Frame();
    EXPECT_EQ(palette->GetColour(), 0xFF000000u | HueToColour(0.0f, 1.0f, 0.0f));
    fixture.Release(50, 400);
    // Three notches up lower the slider by 0.3 (towards colour).
    picker->SetSaturation(0.5f);
    fixture.GetWindowManager()->RunDeferredCalls();
    EXPECT_NEAR(palette->GetSaturation(), 0.5f, 0.01f);
    // A wheel notch counts 120, so 360 in the high word is three of them. The slider goes from 0.5
    // to 0.2 and the saturation from 0.5 to 0.8.
    fixture.Send(kInputMouseWheel, static_cast<uint32_t>(360) << 16, (150u << 16) | 150u);
    fixture.GetWindowManager()->RunDeferredCalls();
    EXPECT_NEAR(picker->GetSlider()->GetValue(), 0.2f, 0.01f);
    EXPECT_NEAR(palette->GetSaturation(), 0.8f, 0.01f);
    // The grey layer covers the coloured palette more strongly the lower the saturation is; at 0.8
    // its alpha is about 51 of 255.
    EXPECT_EQ(palette->GetGreyLayer()->GetAlpha(),
              static_cast<uint32_t>((1.0f - palette->GetSaturation()) * 255.0f));
}

// A nation code and its flag read as two: what is drawn of the code's last
// letter ("R" and "L" reach to or past the caret after them) ends a clear
// gap before the flag.
TEST(NationCodes, NoFlagCoversTheLastLetterOfItsCode)
{
    // The check is repeated with a new fixture for each display size, so that a gap which holds at
    // one size cannot hide an overlap at another.
    for (const hvr4test::DisplaySize& screen : hvr4test::kDisplaySizes)
    {
        WidgetFixture fixture(screen.width, screen.height);
        CMWindowManager* wm = fixture.GetWindowManager();
        // The plain row, a team row's margin, the replay row, the nation list.
        auto* plain = fixture.Add(std::make_unique<CMFlagListButton>(wm, u"Oli Fendal", u"NOR", u"k", 0.0f, 0.0f,
                                                                     363.0f, 25.0f, true, 0.0f));
        auto* team = fixture.Add(std::make_unique<CMFlagListButton>(wm, u"Norway", u"GER", u"k", 0.0f, 30.0f,
                                                                    363.0f, 25.0f, true, 63.0f));
        auto* replay =
            fixture.Add(std::make_unique<CMReplayListButton>(wm, u"Oli", u"SWE", 0.0f, 60.0f, 500.0f, 25.0f));
        auto* nation =
            fixture.Add(std::make_unique<CMSelectionListItem>(wm, u"WWW", u"Wide", 0.0f, 90.0f, 400.0f, 30.0f));
        // Pairs each row's code label with its flag, so that four kinds of row go through one
        // check although their classes name the label differently.
        const struct
        {
            const CMLabel* code;
            const CMUiElement* flag;
        } rows[] = {{plain->GetNationLabel(), plain->GetFlag()},
                    {team->GetNationLabel(), team->GetFlag()},
                    {replay->GetNationLabel(), replay->GetFlag()},
                    {nation->GetKeyLabel(), nation->GetFlag()}};
        // These replace the codes given at construction before anything is measured. The nation
        // list row is not changed and keeps its "WWW" in every pass.
        for (const char16_t* code : {u"NOR", u"POL", u"MON"})
        {
            plain->SetNationCode(code);
            team->SetNationCode(code);
            replay->SetNationCode(code);
            for (const auto& row : rows)
            {
                const std::string what =
                    std::to_string(screen.width) + " " + hvr4test::Narrow(row.code->GetText());
                // Measures the drawn ink, not the text's advance width, because a last letter can
                // reach past the caret position after it.
                EXPECT_LE(hvr4test::InkSpan(*row.code).second + hvr4test::kFlagGap, row.flag->GetX()) << what;
                // The gap must not be won by pushing the code out over the row's left edge, so its
                // start is checked as well.
                EXPECT_GT(hvr4test::TextSpan(*row.code).first, 0.0f) << what;
            }
        }
    }
}

// Long captions may be drawn smaller to fit the 150 wide field, but they must not be cut or run
// into the swatch.
TEST(ColourField, EveryOutfitCaptionEndsBeforeItsSwatch)
{
    // The captions of the outfit editor's colour slots, in English.
    const char16_t* const keys[] = {u"SSC018C", u"SSC017B", u"SSC018B", u"SSC027",  u"SSC028",  u"SSC018D",
                                    u"SSC003",  u"SSC005",  u"SSC005B", u"SSC006",  u"SSC006B", u"SSC022",
                                    u"SSC023",  u"SSC004A", u"SSC004B", u"SSC007A", u"SSC007B", u"SSC030",
                                    u"SSC031",  u"SSC025",  u"SSC024",  u"SSC009D", u"SSC009E", u"SSC032"};
    for (const hvr4test::DisplaySize& screen : hvr4test::kDisplaySizes)
    {
        WidgetFixture fixture(screen.width, screen.height);
        CMWindowManager* wm = fixture.GetWindowManager();
        for (const char16_t* key : keys)
        {
            // The captions come from the language table the widgets use, so a change of wording
            // there is tested here without an edit.
            const std::u16string& caption = wm->GetLanguageTable()->GetText(key);
            auto* field =
                fixture.Add(std::make_unique<CMColourField>(wm, caption, 0.0f, 0.0f, 150.0f, 30.0f));
            const CMLabel& label = *field->GetCaptionButton()->GetCaption();
            // The label still holds the whole caption, which rules out fitting it by dropping
            // letters.
            EXPECT_EQ(label.GetText(), caption);
            // Asks for a gap of at least 2 between the end of the text and the swatch.
            EXPECT_LE(hvr4test::TextSpan(label).second + 2.0f, field->GetSwatchButton()->GetX())
                << screen.width << " " << hvr4test::Narrow(caption);
            // A caption with room keeps the full size.
            if (caption.size() <= 5)
                EXPECT_EQ(label.GetTextSize(), 24.0f) << hvr4test::Narrow(caption);
        }
    }
}

// A pick must not wait for the next frame, because a quick click can begin and end between two
// frames. Frame is therefore never called here.
TEST(ColourPicker, AClickWithinOneFramePicksTheColourUnderThePointer)
{
    WidgetFixture fixture;
    CMColourPicker* picker =
        fixture.Add(std::make_unique<CMColourPicker>(fixture.GetWindowManager(), 100, 100, 272, 128));
    std::vector<int32_t> colours;
    struct Sink
    {
        std::vector<int32_t>* colours;
        void On(int32_t colour) { colours->push_back(colour); }
    } sink{&colours};
    picker->Connect(CMUiEvent::kChange, &sink, &Sink::On, 0);
    // Press and release with no frame between them, as a quick click gives.
    fixture.Move(164, 132);
    fixture.Press(164, 132);
    fixture.Release(164, 132);
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(static_cast<uint32_t>(colours.back()), 0xFF000000u | HueToColour(0.25f, 1.0f, 0.75f));
    EXPECT_FALSE(picker->GetPalette()->IsDragging());
    // A press elsewhere without a move before it picks where it was pressed.
    fixture.Press(292, 164);
    fixture.Release(292, 164);
    EXPECT_EQ(static_cast<uint32_t>(colours.back()), 0xFF000000u | HueToColour(0.75f, 1.0f, 0.5f));
}

// The images shown and the formula used for picking are separate sources of the same colours. If
// they drifted apart, the user would get another colour than the one under the pointer.
TEST(ColourPicker, ThePaletteImagesAreTheFormula)
{
    const std::map<std::u16string, CMByteBuffer> entries =
        gfxtest::GeneratedEntries({u"Sprites\\palette.png", u"Sprites\\palette2.png"});
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& [name, bytes] : entries)
    {
        platform::DecodedImage image;
        ASSERT_TRUE(platform::DecodeImage(bytes.data(), bytes.size(), image));
        ASSERT_EQ(image.width, 256u);
        ASSERT_EQ(image.height, 64u);
        // The first image is at full saturation and the second at none, the two ends between which
        // the picker blends.
        const float saturation = name == u"Sprites\\palette.png" ? 1.0f : 0.0f;
        // Steps of 7 and 5 keep the test short and still reach the last row, 63, and the last
        // column, 255, where an off-by-one in the scaling would show.
        for (uint32_t y = 0; y < 64; y += 7)
        {
            for (uint32_t x = 0; x < 256; x += 5)
            {
                // Dividing by 255 and 63, not by 256 and 64, makes the last column hue 1 and the
                // last row lightness 0.
                const uint32_t expected = HueToColour(x / 255.0f, saturation, 1.0f - y / 63.0f);
                // Alpha is set on both sides so that it cannot count as a difference, and each
                // channel may be off by 1 for rounding.
                EXPECT_TRUE(gfxtest::Near(image.pixels[y * 256 + x] | 0xFF000000u, expected | 0xFF000000u, 1))
                    << x << "," << y;
            }
        }
    }
}

// The caption is a button of its own, and a click on it has to select the whole field, not just
// the caption.
TEST(ColourField, ACaptionClickSelectsTheSlot)
{
    WidgetFixture fixture(1280, 800);
    CMColourField* field =
        fixture.Add(std::make_unique<CMColourField>(fixture.GetWindowManager(), u"Suit", 100, 100, 300, 30));
    EXPECT_FALSE(field->IsSelected());
    fixture.Click(150, 115);
    EXPECT_TRUE(field->IsSelected());
    // The swatch position is relative to the field, so it starts 20 before the right edge of the
    // 300 wide field.
    EXPECT_NEAR(field->GetSwatchButton()->GetX(), 300.0f - 20.0f, 0.01f);
    field->GetSwatchButton()->SetIconColour(0x123456u);
    EXPECT_EQ(field->GetSwatchButton()->GetIconColour(), 0x123456u);
    EXPECT_EQ(field->GetSwatchButton()->GetAlpha(), 153u);
}

// Stands in for the screen that opens a dialog and keeps every answer in order, so a test sees a
// missing answer as well as a doubled one. The text dialog answers with a number, the selection
// dialog with a flag that is true when cancelled.
struct DialogOwner
{
    std::vector<int32_t> results;
    std::vector<bool> cancels;
    void OnResult(int32_t result) { results.push_back(result); }
    void OnClosed(bool cancelled) { cancels.push_back(cancelled); }
};

// The test owns the dialog and lends it to the root. Finishing takes the dialog out of the root
// but does not destroy it, so its text can still be read, and it must be added again before the
// next Show.
TEST(TextInputDialog, EnterAcceptsEscapeCancelsAndTheTextStays)
{
    WidgetFixture fixture;
    DialogOwner owner;
    auto dialog =
        std::make_unique<CMTextInputDialog>(fixture.GetWindowManager(), &owner, &DialogOwner::OnResult);
    fixture.GetRoot()->AddChild(dialog.get());
    dialog->Show();
    fixture.Type(u"Oslo");
    fixture.Key(13);
    // 0 stands for accepted and 1, further down, for cancelled.
    EXPECT_EQ(owner.results, std::vector<int32_t>{0});
    EXPECT_EQ(dialog->GetText(), u"Oslo");
    EXPECT_EQ(dialog->GetParent(), nullptr);
    fixture.GetRoot()->AddChild(dialog.get());
    dialog->Show();
    // Show empties the field, so text from the last use does not come back.
    EXPECT_EQ(dialog->GetText(), u"");
    // Of forty letters typed, the field keeps 36 and drops the rest.
    fixture.Type(std::u16string(40, u'x'));
    EXPECT_EQ(dialog->GetText().size(), 36u);
    fixture.Key(27);
    EXPECT_EQ(owner.results, (std::vector<int32_t>{0, 1}));
    // A click outside the field ends its editing; Enter still finishes.
    fixture.GetRoot()->AddChild(dialog.get());
    dialog->Show();
    fixture.Click(900, 800);
    fixture.Key(13);
    EXPECT_EQ(owner.results, (std::vector<int32_t>{0, 1, 0}));
    // The buttons are 10 apart.
    EXPECT_EQ(dialog->GetCancelButton()->GetX(), dialog->GetOkButton()->GetWidth() + 30.0f);
}

// Opens a selection dialog over four items, two of which share the text "Norway". Members are
// destroyed in reverse order, so the dialog goes before the owner it reports to and the window
// manager it uses.
class SelectionDialogTest : public testing::Test
{
protected:
    SelectionDialogTest()
    {
        dialog = std::make_unique<CMSelectionDialog>(fixture.GetWindowManager(), u"Nation", 500.0f, 8, &owner,
                                                     &DialogOwner::OnClosed);
        dialog->AddItem(u"AUT", u"Austria");
        dialog->AddItem(u"NOR", u"Norway");
        dialog->AddItem(u"SUI", u"Switzerland");
        // Same text as NOR under another key. The dialog shows a text once, so this item gets no
        // row, and choosing "Norway" yields the key NOR that was added first.
        dialog->AddItem(u"XXX", u"Norway");
        fixture.GetRoot()->AddChild(dialog.get());
        dialog->Show();
        // The rows are ready only after the deferred calls have run.
        fixture.GetWindowManager()->RunDeferredCalls();
    }
    ~SelectionDialogTest() override { dialog->RemoveFromParent(); }

    // Returns the row texts from top to bottom. The newest child stands first among the children,
    // so each text is put at the front to turn the order round. The cast relies on the list view
    // holding nothing but two-line items.
    std::vector<std::u16string> Shown() const
    {
        std::vector<std::u16string> texts;
        for (CMUiElement* child : dialog->GetListView()->GetChildren())
            texts.insert(texts.begin(), static_cast<CMTwoLineListItem*>(child)->GetText());
        return texts;
    }
    // Replaces the whole text instead of typing key by key, then runs the deferred calls so that
    // the rows match the new filter before a test reads them.
    void TypeText(const std::u16string& text)
    {
        dialog->GetEditBox()->SetText(text, true);
        fixture.GetWindowManager()->RunDeferredCalls();
    }

    WidgetFixture fixture;
    DialogOwner owner;
    std::unique_ptr<CMSelectionDialog> dialog;
};

// The filter ignores case and looks at the text and the key, while accepting is stricter and wants
// the exact text.
TEST_F(SelectionDialogTest, TheFilterMatchesTextsAndKeys)
{
    EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"Austria", u"Norway", u"Switzerland"}));
    EXPECT_TRUE(dialog->GetOkButton()->IsEmphasised());
    const struct
    {
        const char16_t* typed;
        std::vector<std::u16string> shown;
    } cases[] = {{u"nor", {u"Norway"}}, {u"*way", {u"Norway"}}, {u"sui", {u"Switzerland"}}, {u"x", {}}};
    for (const auto& c : cases)
    {
        TypeText(c.typed);
        EXPECT_EQ(Shown(), c.shown) << hvr4test::U8(c.typed);
        EXPECT_TRUE(dialog->GetOkButton()->IsEmphasised());
    }
    // Only the exact text is accepted.
    TypeText(u"norway");
    // "norway" differs from the item only in case, yet Enter leaves the dialog open and reports
    // nothing.
    fixture.Key(13);
    EXPECT_TRUE(owner.cancels.empty());
    EXPECT_EQ(dialog->GetSelectedKey(), u"");
}

// A row click only fills in the text; the dialog stays open until Accept. Once the text matches an
// item, the OK button is no longer emphasised.
TEST_F(SelectionDialogTest, ARowClickTakesItsTextAndEnterAccepts)
{
    dialog->OnRowClick(1);
    fixture.GetWindowManager()->RunDeferredCalls();
    EXPECT_EQ(dialog->GetEditBox()->GetRawText(), u"Norway");
    EXPECT_TRUE(dialog->GetRow(1)->IsMarked());
    EXPECT_FALSE(dialog->GetOkButton()->IsEmphasised());
    // A click on a row index the rebuild dropped does nothing.
    dialog->OnRowClick(7);
    EXPECT_EQ(dialog->GetEditBox()->GetRawText(), u"Norway");
    dialog->Accept();
    EXPECT_EQ(owner.cancels, std::vector<bool>{false});
    // Two items carry this text, and the key is that of the first.
    EXPECT_EQ(dialog->GetSelectedKey(), u"NOR");
    EXPECT_EQ(dialog->GetParent(), nullptr);
}

// The index is signed and may come straight from a control, where -1 means no row. RowAt answers
// null for anything outside the vector, and otherwise a plain pointer to a row the vector still
// owns.
TEST(RowAt, NamesOnlyTheRowsThereAre)
{
    std::vector<CMCountedPtr<int>> rows;
    for (int i = 0; i < 3; ++i)
        rows.emplace_back(new int(i));
    const struct
    {
        int32_t index;
        // The lowest 32-bit value is included because negating it, or subtracting from it, would
        // overflow.
        const int* row;
    } cases[] = {{-1, nullptr}, {0, rows[0].Get()}, {2, rows[2].Get()}, {3, nullptr}, {INT32_MIN, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(RowAt(rows, c.index), c.row) << c.index;
    EXPECT_EQ(RowAt(std::vector<CMCountedPtr<int>>(), 0), nullptr);
}

// Accepting an empty text reports "not cancelled" with an empty key. Escape reports "cancelled",
// so the flag and not the key tells the two apart.
TEST_F(SelectionDialogTest, EmptyTextIsAcceptedOnlyWhenAllowedAndEscapeCancels)
{
    // By default an empty text is refused: no answer is sent and the dialog stays in place for the
    // next try.
    dialog->Accept();
    EXPECT_TRUE(owner.cancels.empty());
    dialog->SetAllowEmpty(true);
    dialog->Accept();
    EXPECT_EQ(owner.cancels, std::vector<bool>{false});
    EXPECT_EQ(dialog->GetSelectedKey(), u"");
    fixture.GetRoot()->AddChild(dialog.get());
    dialog->Show();
    fixture.Key(27);
    EXPECT_EQ(owner.cancels, (std::vector<bool>{false, true}));
}

// Sorting needs a strict order: equal strings are not less than each other in either direction,
// and a string comes after its own prefix.
TEST(StringOrder, OrdinalAndCaseInsensitiveLessThan)
{
    const struct
    {
        const char16_t* a;
        const char16_t* b;
        // Code units decide: "Z" (0x5A) comes before "a" (0x61), and the accented letter (0xE9)
        // comes after "z" (0x7A), unlike in a dictionary.
        bool less;
    } wide[] = {{u"Z", u"a", true}, {u"a", u"Z", false}, {u"ab", u"abc", true},
                {u"", u"a", true},  {u"a", u"a", false}, {u"\u00e9", u"z", false}};
    for (const auto& c : wide)
        EXPECT_EQ(WStringLess(c.a, c.b), c.less) << hvr4test::U8(c.a) << " " << hvr4test::U8(c.b);
    const struct
    {
        const char* a;
        const char* b;
        // "[" (0x5B) lies between the capital and the small letters. It is less than "a" (0x61)
        // only if letters are folded to lower case; folded to upper case, "A" (0x41) would come
        // first.
        bool less;
    } narrow[] = {{"ABC", "abc", false}, {"abc", "ABC", false}, {"a", "B", true},
                  {"B", "a", false},     {"ab", "ABC", true},   {"[", "a", true}};
    for (const auto& c : narrow)
        EXPECT_EQ(StringLessNoCase(c.a, c.b), c.less) << c.a << " " << c.b;
}

} // namespace
