// Every widget of the basic toolkit on one screen, drawn with OpenGL on back
// buffers of 1280 x 960 and 1920 x 1080 with the build's generated sheet,
// fonts and pictures and a stopped clock, compared with the reference images
// tests/gui/references/widgets-*.png (2 per channel). HVR4_BLESS=1 writes
// them.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/file_list.h"
#include "core/text_conversion.h"
#include "core/vector.h"
#include "gui/button_group.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/colour_picker.h"
#include "gui/drag_handle.h"
#include "gui/drop_down_list.h"
#include "gui/edit_box.h"
#include "gui/factors_dialog.h"
#include "gui/folder_dialogs.h"
#include "gui/grid_viewport.h"
#include "gui/hud_text_box.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/menu_screen.h"
#include "gui/modal_box.h"
#include "gui/panels.h"
#include "gui/row_bands.h"
#include "gui/row_list.h"
#include "gui/scroll_bars.h"
#include "gui/selection_dialog.h"
#include "gui/sliders.h"
#include "gui/team_rows.h"
#include "gui/text_input_dialog.h"
#include "gui/typed_fields.h"
#include "gui/wind_widgets.h"
#include "tests/gui/gl_screen.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/reference_image.h"

namespace
{

using guitest::ScreenSize;

// The test parameter is the back-buffer size. It sets the size of the screen that SetUp builds and
// the name of the reference image that Matches looks up, so each test runs once per size with a
// fresh screen. A test body puts widgets on the screen through Make, sets their state by direct
// calls, draws, and compares the picture.
class WidgetPixelTest : public testing::TestWithParam<ScreenSize>
{
protected:
    void SetUp() override
    {
        screen = guitest::MakeWidgetScreen(GetParam().width, GetParam().height);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use the
        // screen without checking it for null. TearDown still runs, and resetting a null pointer
        // does nothing.
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override { screen.reset(); }

    CMWindowManager* Wm() { return screen->GetWindowManager(); }
    // Puts the window manager in front of the given arguments, as most widget constructors expect,
    // and hands the widget to the screen. The caller gets a plain pointer and must not delete it.
    // Widgets that need a parent other than the default, or another first argument, call Keep
    // themselves.
    template <typename Element, typename... Args> Element* Make(Args&&... args)
    {
        return screen->Keep(std::make_unique<Element>(Wm(), std::forward<Args>(args)...));
    }
    ::testing::AssertionResult Matches(const std::string& name, const guitest::Image& image)
    {
        // The size becomes part of the file name: "lists" on the larger screen is looked up as
        // "lists-1920x1080". A new size in the instantiation below therefore needs its own set of
        // reference images.
        return hvr4test::MatchesReferenceImage("tests/gui/references",
                                               name + "-" + std::to_string(GetParam().width) + "x" +
                                                   std::to_string(GetParam().height),
                                               image, GetParam().width, GetParam().height, 2);
    }

    std::unique_ptr<guitest::GlScreen> screen;
};

TEST_P(WidgetPixelTest, EveryBasicWidgetInItsLooks)
{
    CMMenuPageFrame* page = Make<CMMenuPageFrame>();
    page->SetTitle(u"Widgets");
    // Buttons in their three looks, emphasised, frameless and as icons.
    Make<CMTextButton>(u"Normal", 40.0f, 150.0f, 180.0f, 35.0f);
    // The looks are set directly, 2 for highlighted and 1 for pressed, so the picture needs no
    // mouse input.
    Make<CMTextButton>(u"Highlighted", 40.0f, 195.0f, 180.0f, 35.0f)->SetVisualState(2);
    Make<CMTextButton>(u"Pressed", 40.0f, 240.0f, 180.0f, 35.0f)->SetVisualState(1);
    Make<CMTextButton>(u"Emphasised", 40.0f, 285.0f, 180.0f, 35.0f)->SetEmphasis(true);
    Make<CMCaptionButton>(u"Caption", 40.0f, 330.0f, 180.0f, 30.0f);
    Make<CMCaptionButton>(u"Highlighted", 40.0f, 365.0f, 180.0f, 30.0f)->SetVisualState(2);
    // The text is wider than the 180 units of the button, so the picture also fixes how an
    // overlong caption is drawn.
    Make<CMMenuItemButton>(u"A menu item whose text is far too long", 40.0f, 400.0f, 180.0f, 30.0f);
    Make<CMImageButton>(40.0f, 440.0f, 42.0f, 32.0f);
    Make<CMSheetButton>(90.0f, 440.0f, 42.0f, 32.0f);
    Make<CMSquareSheetButton>(140.0f, 440.0f, 33.0f, 33.0f);
    Make<CMIconButton>(190.0f, 440.0f, 24.0f, 24.0f);
    Make<CMCheckBox>(40.0f, 490.0f, 24.0f, 24.0f);
    Make<CMCheckBox>(80.0f, 490.0f, 24.0f, 24.0f)->SetChecked(true);
    // Panels and frames.
    Make<CMNineSlicePanel>(260.0f, 150.0f, 220.0f, 120.0f);
    Make<CMFrameBar>(260.0f, 290.0f, 220.0f, 40.0f, 0xAA5533u);
    Make<CMFrameBox>(260.0f, 345.0f, 220.0f, 40.0f);
    Make<CMFramedPanel>(260.0f, 400.0f, 220.0f, 40.0f);
    Make<CMHudTextBox>(260.0f, 455.0f, u"Speed")->SetText(u"91.5", 1, false);
    // Labels in their alignments.
    Make<CMLabel>(620.0f, 150.0f, u"Left, top", u"Fonts\\default.xml", 24.0f, 0xFFFFFFu, 1.0f, 1.0f, 0, 0,
                  -1.0f, -1.0f);
    // The two integers before the final pair of -1 choose the alignment: 0, 0 is left and top, 1,
    // 1 is centred both ways, and 2, 2 is right and bottom. The line break makes the vertical
    // centring work on two lines.
    Make<CMLabel>(620.0f, 200.0f, u"Centred\nin two lines", u"Fonts\\default.xml", 20.0f, 0x77FFFFu, 1.0f,
                  1.0f, 1, 1, -1.0f, -1.0f);
    // The escapes are letters outside ASCII, and the last one lies outside Latin-1 too, so the
    // picture shows whether the second font has glyphs for them.
    Make<CMLabel>(620.0f, 260.0f, u"Right, bottom: \u00c5\u00e9\u00df\u0141", u"Fonts\\hill.xml", 28.0f,
                  0xFFAA44u, 1.0f, 1.0f, 2, 2, -1.0f, -1.0f);
    // Edit fields: a text with a selection, the hints, digits with separators.
    CMEditBox* edit = Make<CMEditBox>(0u, 520.0f, 300.0f, 260.0f, 35.0f, nullptr);
    edit->SetText(u"Selected text", false);
    edit->SetKeyboardFocus(true);
    // Covers the first eight characters, the word "Selected", and leaves " text" outside the
    // selection.
    edit->SetSelection(0, 8);
    // No text is set, so the field is drawn with its hint.
    Make<CMDateField>(520.0f, 345.0f, 200.0f, 35.0f);
    Make<CMTimeField>(520.0f, 390.0f, 120.0f, 35.0f)->SetText(u"1234", false);
    // Twenty digits are more than a signed 64-bit integer can hold; the field gets them as text.
    Make<CMNumericEditBox>(520.0f, 435.0f, 320.0f, 35.0f)->SetText(u"12345678901234567890", false);
    CMChatEditBox* chat = Make<CMChatEditBox>(256u, 520.0f, 480.0f, 320.0f, 30.0f);
    // The keyboard focus went to the edit field above, so this one is made active by its own
    // switch.
    chat->SetAlwaysActive(true);
    chat->SetText(u"Chat line", false);
    // The wind widgets.
    CMWindMeter* meter = Make<CMWindMeter>(900.0f, 150.0f);
    meter->SetWind(0.7f);
    CMJumpWindDisplay* wind = Make<CMJumpWindDisplay>(1000.0f, 150.0f);
    wind->SetViewDirection(CMVector3(1.0f, -0.3f, 0.4f), CMVector3(0.0f, 1.0f, 0.0f));
    // The horizontal parts 3 and 4 give a length of 5, so the label reads "5.0 m/s".
    wind->Update(3.0f, 0.0f, 4.0f);
    // A question over everything.
    CMMessageBox* box =
        Make<CMMessageBox>(u"Overwrite the file?", CMResultHandler(), u"Yes", u"No", u"Cancel");
    ShowModalBox(box);
    const guitest::Image image = screen->Draw();
    // A mismatch is recorded without leaving the test, so the modal box is still closed below
    // before the screen is torn down.
    EXPECT_TRUE(Matches("widgets", image));
    CloseModalBox(box);
}

TEST_P(WidgetPixelTest, EveryListWidgetInItsLooks)
{
    CMMenuPageFrame* page = Make<CMMenuPageFrame>();
    page->SetTitle(u"Lists");
    // A list view of rows with its bar, scrolled.
    CMListView* view = Make<CMListView>(40.0f, 150.0f, 300.0f, 250.0f, 0.0f, 25.0f);
    CMVerticalScrollBar* bar = Make<CMVerticalScrollBar>(340.0f, 150.0f, 250.0f);
    bar->SetTarget(view);
    for (uint32_t i = 0; i < 30; ++i)
    {
        // The row is a child of the view and is placed in the view's coordinates: row 0 starts at
        // 0, not at the view's 150.
        auto* row =
            screen->Keep(std::make_unique<CMMenuItemButton>(Wm(), u"Row " + UnsignedToText(i), 0.0f,
                                                            25.0f * static_cast<float>(i), 280.0f, 25.0f),
                         view);
        // Emphasises rows 0, 7, 14, 21 and 28.
        row->SetEmphasis(i % 7 == 0);
    }
    bar->SetItemCount(30);
    bar->ScrollTo(4);
    Make<CMHorizontalScrollBar>(40.0f, 420.0f, 316.0f)->SetItemCount(1);
    // Sliders.
    Make<CMSlider>(40.0f, 460.0f, 216.0f, 0.0f, 100.0f, 11)->SetValue(70.0f);
    Make<CMVerticalSlider>(280.0f, 460.0f, 120.0f, 0.0f, 1.0f, 5)->SetValue(0.5f);
    // Tabs.
    CMButtonGroup* group = Make<CMButtonGroup>(40.0f, 640.0f, 400.0f, 60.0f);
    // The tabs start at 610 and are 30 high, so they end at 640, exactly on the top edge of the
    // group.
    group->AddButton(Make<CMTabButton>(u"First", 40.0f, 610.0f, 120.0f, 30.0f));
    group->AddButton(Make<CMTabButton>(u"Second", 170.0f, 610.0f, 120.0f, 30.0f));
    // Drop-down lists: closed, open, open upward.
    CMDropDownList* closed = Make<CMDropDownList>(420.0f, 150.0f, 250.0f, 5u, false, 30.0f, 25.0f);
    CMDropDownList* open = Make<CMDropDownList>(700.0f, 150.0f, 250.0f, 5u, false, 30.0f, 25.0f);
    CMDropDownList* upward = Make<CMDropDownList>(420.0f, 600.0f, 250.0f, 4u, true, 30.0f, 25.0f);
    // All three lists get the same six hills, more than the 5 and 4 passed to their constructors.
    for (CMDropDownList* list : {closed, open, upward})
    {
        for (const char16_t* hill : {u"Oslo", u"Lahti", u"Planica", u"Engelberg", u"Zakopane", u"Sapporo"})
            list->AddItem(hill);
    }
    // Neither text is among the six hills, so the closed list is pictured with a text of its own
    // instead of a chosen item.
    closed->SetCustomText(u"Missing?", u"Missing*");
    open->Select(2);
    open->SetOpen(true);
    upward->SetOpen(true);
    // The colour picker and a colour field, a check list.
    CMColourPicker* picker = Make<CMColourPicker>(990.0f, 150.0f, 272.0f, 128.0f);
    picker->SetSaturation(0.7f);
    CMColourField* field = Make<CMColourField>(u"Suit", 990.0f, 300.0f, 272.0f, 30.0f);
    field->Select();
    field->GetSwatchButton()->SetIconColour(0x3366CCu);
    CMCheckList* checks = Make<CMCheckList>(700.0f, 450.0f, 260.0f, 16.0f, 150.0f, 30.0f);
    checks->AddRow(u"Oslo", u"oslo", true);
    checks->AddRow(u"Lahti", u"lahti", false);
    checks->AddRow(u"Planica", u"planica", true);
    // Lahti was added after Oslo, out of alphabetical order by text and by key alike, so the sort
    // has rows to move.
    checks->Sort();
    screen->root->UpdateTree();
    EXPECT_TRUE(Matches("lists", screen->Draw()));
    // The lists are closed again before TearDown destroys the screen.
    open->SetOpen(false);
    upward->SetOpen(false);
}

TEST_P(WidgetPixelTest, AnOpenListAndAQuestionHideTheTextBehindThem)
{
    // Bright text lies wholly under an open list's empty rows and under a
    // question's panel: the pictures with and without it are the same.
    // The list shows as many rows as it holds: the text lies beside the
    // second one.
    CMLabel* underList = Make<CMLabel>(290.0f, 208.0f, u"WWWW", u"Fonts\\default.xml", 18.0f, 0xFFFFFFu, 1.0f,
                                       1.0f, 0, 0, -1.0f, -1.0f);
    CMLabel* underBox = Make<CMLabel>(640.0f, 465.0f, u"WWWW", u"Fonts\\default.xml", 24.0f, 0xFFFFFFu, 1.0f,
                                      1.0f, 1, 0, -1.0f, -1.0f);
    // The closed part is 30 high, so the first row spans 180 to 205 and the second 205 to 230. The
    // label at 208 with a size of 18 falls within the second row.
    CMDropDownList* list = Make<CMDropDownList>(100.0f, 150.0f, 300.0f, 8u, false, 30.0f, 25.0f);
    list->AddItem(u"Helicopter over the landing hill");
    // A short text, so that the right part of this row, where the label starts at 290, stays
    // empty.
    list->AddItem(u"Judges' tower");
    list->SetOpen(true);
    CMMessageBox* box = Make<CMMessageBox>(u"Leave the season?", CMResultHandler(), u"Yes", u"No", nullptr);
    ShowModalBox(box);
    screen->root->UpdateTree();
    const guitest::Image with = screen->Draw();
    // Only the visibility of the two labels changes between the pictures, so a difference can come
    // from nothing else.
    underList->SetVisible(false);
    underBox->SetVisible(false);
    const guitest::Image without = screen->Draw();
    // Stops the test on unequal sizes, because the loop below reads both images with one index.
    ASSERT_EQ(with.size(), without.size());
    size_t differing = 0;
    // Compares exactly, without the tolerance of the reference images: both pictures come from the
    // same screen in the same run.
    for (size_t i = 0; i < with.size(); ++i)
        differing += with[i] != without[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
    // Both pictures are written only on a failure, so that they can be compared by eye.
    if (differing != 0)
    {
        hvr4test::WritePngImage("test-output/pixels/hidden-with.png", with, GetParam().width, GetParam().height);
        hvr4test::WritePngImage("test-output/pixels/hidden-without.png", without, GetParam().width,
                                GetParam().height);
    }
    CloseModalBox(box);
    list->SetOpen(false);
}

TEST_P(WidgetPixelTest, TheTextInputAndSelectionDialogs)
{
    CMTextInputDialog* input = Make<CMTextInputDialog>(CMResultHandler());
    input->Show();
    input->GetEditBox()->SetText(u"Planica", false);
    EXPECT_TRUE(Matches("text-input-dialog", screen->Draw()));
    // Closed before the next dialog is made, so that the second picture shows the selection dialog
    // alone.
    CloseModalDialog(input);
    CMSelectionDialog* selection = Make<CMSelectionDialog>(u"Nation", 500.0f, 8u, CMDialogHandler());
    for (auto [key, text] : {std::pair<const char16_t*, const char16_t*>{u"AUT", u"Austria"},
                             {u"NOR", u"Norway"},
                             {u"SUI", u"Switzerland"},
                             {u"FIN", u"Finland"}})
        selection->AddItem(key, text);
    selection->Show();
    // Calls the click handler directly instead of sending mouse input. Calls deferred until now
    // then run before the picture is taken.
    selection->OnRowClick(2);
    screen->GetWindowManager()->RunDeferredCalls();
    EXPECT_TRUE(Matches("selection-dialog", screen->Draw()));
    CloseModalDialog(selection);
}

TEST_P(WidgetPixelTest, EveryListRowInItsLooks)
{
    CMMenuPageFrame* page = Make<CMMenuPageFrame>();
    page->SetTitle(u"Rows");
    Make<CMNameBox>(u"Oslo", u"NOR", u"HS 134", 40.0f, 150.0f, 368.0f, 25.0f, true, true, true);
    Make<CMNameBox>(u"Lahti", u"FIN", u"HS 130", 40.0f, 180.0f, 368.0f, 25.0f, false, false, true)
        ->SetMarked(true);
    Make<CMFlagListButton>(u"Anna Berg", u"FIN", u"Anna Berg-FIN", 40.0f, 210.0f, 363.0f, 25.0f, true, 0.0f);
    Make<CMReplayListButton>(u"Ola Hansen", u"NOR", 40.0f, 240.0f, 360.0f, 24.0f)->SetMarked(true);
    for (int i = 0; i < 4; ++i)
    {
        CMHighlightBox* band =
            Make<CMHighlightBox>(40.0f, 280.0f + 25.0f * static_cast<float>(i), 700.0f, 25.0f);
        // Bands 1 and 3 are highlighted and band 0 gets the strong look, which leaves band 2
        // plain.
        band->SetHighlighted(i % 2 == 1);
        if (i == 0)
            band->ShowStrong();
        // A child of its band, so it moves down with the band and its own y stays 0.
        CMResultRowButton* result = screen->Keep(
            std::make_unique<CMResultRowButton>(Wm(), 500.0f, 0.0f, 120.0f, 24.0f, 0xFFFF77u, 24.0f), band);
        // As the rooms fill them: the distance on the left, a mark on the right.
        result->SetLeftText(UnsignedToText(130 + i) + u".50 m");
        result->SetRightText(i == 0 ? u"*" : u"");
        // Each argument is a bit mask. Row 1 has bit 2 in the first and bit 3 in the second, row 2
        // has bit 4 in the third, and rows 0 and 3 have no markers.
        result->SetRecordMarkers(i == 1 ? 1u << 2 : 0u, i == 1 ? 1u << 3 : 0u, i == 2 ? 1u << 4 : 0u, 0);
        result->SetDimmed(i == 3);
        result->ShowNormal();
    }
    Make<CMShadeBox>(760.0f, 280.0f, 200.0f, 100.0f);
    CMInfoPanel* info = Make<CMInfoPanel>(800.0f, 867.0f);
    info->SetText(CMInfoPanel::kCaption, u"PB");
    info->SetText(CMInfoPanel::kText, u"Ola Hansen");
    info->SetText(CMInfoPanel::kValue, u"134.5 m");
    Make<CMSkiJumperPoolRow>(u"Anna Berg", u"FIN", u"Anna Berg-FIN", u"", 40.0f, 420.0f, 470.0f, 25.0f);
    Make<CMParticipantRow>(u"Ola Hansen", u"NOR", u"Ola Hansen-NOR", u"Player", 40.0f, 450.0f, 500.0f, 25.0f)
        ->ShowBackground(true);
    Make<CMTeamMemberRow>(u"-", u"", u"", 40.0f, 480.0f, 393.0f, 25.0f);
    CMTeamRow* team = Make<CMTeamRow>(u"Norway", u"NOR", 4u, 40.0f, 510.0f, 500.0f, 25.0f);
    // SetMemberState takes a pointer, so the texts are named locals that live past the draw. Null,
    // an empty text and a name are three different states; the last of the four members keeps its
    // initial one.
    const std::u16string empty;
    const std::u16string player = u"Player";
    team->SetMemberState(0, nullptr);
    team->SetMemberState(1, &empty);
    team->SetMemberState(2, &player);
    // This constructor takes the parent element first instead of the window manager, so Make
    // cannot build it.
    screen
        ->Keep(std::make_unique<CMPlayerFileButton>(screen->root.get(), 600.0f, 420.0f, 0,
                                                    CMBoundMethod<void(int32_t)>()))
        ->SetCaption(u"Anna Berg");
    Make<CMDragHandle>(600.0f, 460.0f, 20.0f, 23.0f, static_cast<CMUiElement*>(nullptr));
    EXPECT_TRUE(Matches("rows", screen->Draw()));
}

TEST_P(WidgetPixelTest, TheFolderDialogsWithAQuestion)
{
    // The folder is not meant to exist, so the dialog lists no files and the picture does not
    // depend on the disk.
    CMFileList files(u"/nonexistent-hvr4-folder/", u"cal", true, false);
    CMNameListDialog* dialog =
        Make<CMNameListDialog>(u"Save the calendar", 500.0f, 10u, 40u, &files, CMDialogHandler());
    dialog->SetOverwritePrompt(u"Overwrite the calendar?");
    dialog->Show();
    dialog->GetNameBox()->SetText(u"World Cup", true);
    screen->GetWindowManager()->RunDeferredCalls();
    // Opened while the name dialog is still showing, so the picture has one dialog over another.
    CMFactorsDialog* factors = Make<CMFactorsDialog>(CMDialogHandler());
    factors->Show(u"1.50", u"", u"8.00", u"1.20", u"", u"7.50");
    EXPECT_TRUE(Matches("factors-dialog", screen->Draw()));
    CloseModalDialog(factors);
    // The box comes from the dialog rather than from Make, so the test adds it to the root itself
    // before showing it.
    CMMessageBox* question = dialog->GetOverwriteBox();
    question->SetText(u"Overwrite the calendar?\nWorld Cup");
    screen->root->AddChild(question);
    ShowModalBox(question);
    EXPECT_TRUE(Matches("name-list-dialog-question", screen->Draw()));
    // Closed in the reverse order of opening: the question first, then the dialog under it.
    CloseModalBox(question);
    dialog->Close();
}

// One screen is 4:3, the shape of the 1280 x 960 virtual units, and the other is 16:9, where
// widgets have to correct their widths.
INSTANTIATE_TEST_SUITE_P(Screens, WidgetPixelTest,
                         testing::Values(ScreenSize{1280, 960}, ScreenSize{1920, 1080}),
                         [](const testing::TestParamInfo<ScreenSize>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the sizes are joined by an "x".
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
