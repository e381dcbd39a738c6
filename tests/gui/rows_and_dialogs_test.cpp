// List item buttons, row bands, drag handles, team rows, the folder dialogs
// over a temporary watched folder and the factors dialog.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_list.h"
#include "core/search_filter.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/nine_slice_frame.h"
#include "gui/buttons.h"
#include "gui/drag_handle.h"
#include "gui/edit_box.h"
#include "gui/factors_dialog.h"
#include "gui/flag_sprite.h"
#include "gui/folder_dialogs.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/list_buttons.h"
#include "gui/menu_screen.h"
#include "gui/modal_box.h"
#include "gui/row_bands.h"
#include "gui/screen_stack.h"
#include "gui/scroll_bars.h"
#include "gui/team_rows.h"
#include "gui/widget_sheet.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_span.h"

namespace
{

using guitest::WidgetFixture;
using hvr4test::U8;

// Each mask holds one bit per period: bit 1 is named 7, bit 2 is 30, bit 3 is 365 and bit 4 has an
// empty name. In the first case world has bit 2, so national, holding bits 2 and 3, is shown with
// 365, and personal adds bit 4. In the second, world already holds bit 4, and the full national
// and personal masks add nothing.
TEST(ResultRowButton, RecordMarkersFollowTheOrderRowAndThePrecedingMatches)
{
    WidgetFixture fixture;
    CMResultRowButton* row = fixture.Add(
        std::make_unique<CMResultRowButton>(fixture.GetWindowManager(), 620, 100, 120, 24, 0xFFFF77u, 24.0f));
    using Markers = std::vector<std::pair<std::u16string, std::u16string>>;
    // Copies the row's markers into plain pairs of key and period, which can be compared with the
    // expected list as a whole.
    const auto markers = [&]
    {
        Markers list;
        for (const auto& marker : row->GetMarkers())
            list.emplace_back(marker.key, marker.period);
        return list;
    };
    const struct
    {
        uint32_t world, national, personal, order;
        Markers expected;
    } cases[] = {
        {1u << 2, (1u << 2) | (1u << 3), 1u << 4, 0, {{u"WR", u"30"}, {u"NR", u"365"}, {u"PB", u""}}},
        {1u << 4, 0x1F, 0x1F, 0, {{u"WR", u""}}},
        {0, 1u << 1, 0, 2, {{u"NR", u"7"}}},
        {0, 0, 0, 0, {}},
        // From peers: an unknown order row, bits past the periods.
        {0x1F, 0, 0, 3, {}},
        {0xFFFFFFE0u, 0xFFFFFFE0u, 0, 1, {}},
    };
    for (const auto& c : cases)
    {
        row->SetRecordMarkers(c.world, c.national, c.personal, c.order);
        EXPECT_EQ(markers(), c.expected)
            << c.world << " " << c.national << " " << c.personal << " " << c.order;
        // The row has two label slots however many markers there are: the second appears only from
        // two markers on, and with none both are hidden.
        EXPECT_EQ(row->GetMarkerKey(0)->IsVisible(), !c.expected.empty());
        EXPECT_EQ(row->GetMarkerKey(1)->IsVisible(), c.expected.size() > 1);
    }
    // One marker stands still at full alpha.
    row->SetRecordMarkers(1u << 4, 0, 0, 0);
    EXPECT_EQ(row->GetMarkerKey(0)->GetText(), u"WR");
    EXPECT_EQ(row->GetMarkerKey(0)->GetAlpha(), 255u);
    EXPECT_EQ(GetRecordPeriodName(4), u"");
    EXPECT_EQ(GetRecordPeriodName(3), u"365");
}

TEST(ResultRowButton, TwoMarkersCrossFadeEvery1500Milliseconds)
{
    WidgetFixture fixture;
    CMResultRowButton* row = fixture.Add(
        std::make_unique<CMResultRowButton>(fixture.GetWindowManager(), 620, 100, 120, 24, 0xFFFF77u, 24.0f));
    // World gets the 30 period and national the 365 one, so there are exactly two markers to
    // alternate between.
    row->SetRecordMarkers(1u << 2, 1u << 3, 0, 0);
    // Times from the start of an even period of the game clock.
    CMClock* clock = fixture.GetWindowManager()->GetClock();
    // Rounds up to the next multiple of 3000, the length of two phases of 1500. At time 4200, for
    // example, 4200 / 3000 is 1, so the start is 2 * 3000 = 6000.
    const uint32_t start = (clock->GetTime() / 3000 + 1) * 3000;
    const struct
    {
        uint32_t time;
        uint32_t slot0, slot1;
        // Each row gives the time after the start, the alphas of both slots and the key in slot 0.
        // At 300 the first is down to 63 while the second has risen to 127, at 500 the change is
        // complete, and at 1500 slot 0 is back at full alpha with the other key.
        const char16_t* shown0;
    } cases[] = {{0, 255, 0, u"WR"}, {300, 63, 127, u"WR"}, {500, 0, 255, u"WR"}, {1500, 255, 0, u"NR"}};
    for (const auto& c : cases)
    {
        // Frame takes a step and not a point in time, so the present time is subtracted. The cases
        // must stay in rising order, or the unsigned difference would wrap around to a huge step.
        fixture.Frame(start + c.time - clock->GetTime());
        EXPECT_EQ(row->GetMarkerKey(0)->GetAlpha(), c.slot0) << c.time;
        EXPECT_EQ(row->GetMarkerKey(1)->GetAlpha(), c.slot1) << c.time;
        EXPECT_EQ(row->GetMarkerKey(0)->GetText(), c.shown0) << c.time;
    }
    // Dimmed rows show 70 % of the base colour in every look.
    row->SetDimmed(true);
    row->SetVisualState(2);
    // Each channel of 0xFFFF77 is cut to 70 % and rounded down: 255 becomes 178 (0xB2) and 119
    // becomes 83 (0x53).
    EXPECT_EQ(row->GetLeftLabel()->GetColour(), 0xB2B253u);
    // The row's "colour" is its base colour, never a tint of the control.
    row->SetColour(0x77FFFFu);
    EXPECT_EQ(row->GetBaseColour(), 0x77FFFFu);
    EXPECT_EQ(row->GetColour(), 0xFFFFFFu);
}

TEST(ResultRowButton, PeriodFiguresStandClearOfTheirRecordKeys)
{
    WidgetFixture fixture;
    CMResultRowButton* row = fixture.Add(
        std::make_unique<CMResultRowButton>(fixture.GetWindowManager(), 620, 100, 120, 24, 0xFFFF77u, 24.0f));
    // The least position expected for the period figures, for a cell 120 wide. A wide key may push
    // them further right, so the checks below ask for at least this much.
    const float usual = 120.0f - 27.0f + 16.0f / DeviceOf(fixture.GetWindowManager())->GetHalfwayUiScale();
    // One standing marker, then each slot of a cross-fade over all three keys.
    row->SetRecordMarkers(1u << 2, 0, 0, 0);
    // Step 0 looks at the single standing marker in slot 0. The three steps after it look at both
    // slots, with one phase between them, so that the pairs formed from the three keys come by in
    // turn.
    for (uint32_t step = 0; step < 4; ++step)
    {
        for (size_t slot = 0; slot < (step == 0 ? 1u : 2u); ++slot)
        {
            const CMLabel* key = row->GetMarkerKey(slot);
            const CMLabel* period = row->GetMarkerPeriod(slot);
            // Names the key and period in a failure message, since the same checks run for several
            // pairs.
            SCOPED_TRACE(hvr4test::U8(key->GetText() + u" " + period->GetText()));
            EXPECT_GE(period->GetX(), key->GetX() + key->GetTextWidth(0) + 1.0f);
            EXPECT_GE(period->GetX(), usual);
            EXPECT_EQ(period->GetY(), 5.0f);
            // A label whose anchor leaves the cell is not drawn.
            EXPECT_LE(period->GetX(), 120.0f);
            EXPECT_LE(key->GetTextSize(), 18.0f);
        }
        // The change to three markers comes after the checks of step 0, and the frame below then
        // moves on to the next phase.
        if (step == 0)
            row->SetRecordMarkers(1u << 2, 1u << 3, 1u << 4, 0);
        fixture.Frame(1500);
    }
}

TEST(NameBox, CustomNamesCarryAStarAndMarkedRowsShowGold)
{
    WidgetFixture fixture;
    CMNameBox* box = fixture.Add(std::make_unique<CMNameBox>(fixture.GetWindowManager(), u"Oslo", u"NOR",
                                                             u"HS 134", 0, 0, 368, 25, true, true, false));
    EXPECT_EQ(box->GetText(), u"Oslo*");
    // The filter is written in lower case and draws on two parts of the box: the starred name and
    // the text HS 134.
    EXPECT_TRUE(box->MatchesFilter(CMSearchFilter(u"oslo* hs")));
    EXPECT_TRUE(box->IsLeftIconVisible());
    EXPECT_FALSE(box->IsRightIconVisible());
    EXPECT_EQ(box->GetNameLabel()->GetColour(), 0xFFFF77u);
    EXPECT_EQ(box->GetLeftIcon()->GetAlpha(), 229u);
    // Puts the pointer on the box, which covers 368 by 25 units from the origin, so the marked
    // look is checked with the pointer over it.
    fixture.Move(10, 10);
    box->SetMarked(true);
    EXPECT_EQ(box->GetNameLabel()->GetColour(), 0xDEB702u);
    EXPECT_EQ(box->GetLeftIcon()->GetAlpha(), 199u);
    // The row's "colour" is its marked look, never a tint of the control.
    box->SetColour(false);
    EXPECT_FALSE(box->IsMarked());
    EXPECT_EQ(box->GetNameLabel()->GetColour(), 0xFFFF77u);
    EXPECT_EQ(box->GetColour(), 0xFFFFFFu);
}

TEST(TeamRows, MarkersStandAtTheRightEndAndTakeTheMemberStates)
{
    WidgetFixture fixture;
    CMTeamRow* row = fixture.Add(
        std::make_unique<CMTeamRow>(fixture.GetWindowManager(), u"Norway", u"NOR", 2, 0, 0, 500, 25));
    CMItemList* list = row->GetItemList();
    // Markers are placed from the right in steps of 12: with two members the first stands 24
    // before the end of the list and the second 12.
    EXPECT_EQ(list->GetMarker(0)->GetX(), list->GetWidth() - 24.0f);
    EXPECT_EQ(list->GetMarker(1)->GetX(), list->GetWidth() - 12.0f);
    EXPECT_EQ(list->GetMarker(0)->GetAlpha(), 204u);
    const std::u16string empty;
    const std::u16string player = u"Anna";
    // The state is passed as a pointer so that three cases can be told apart: null gives 0xFF0000,
    // an empty name 0xFFFF77 and a player's name 0xCCFFFF.
    row->SetMemberState(0, nullptr);
    row->SetMemberState(1, &empty);
    EXPECT_EQ(list->GetItemState(0), 0xFF0000u);
    EXPECT_EQ(list->GetItemState(1), 0xFFFF77u);
    row->SetMemberState(1, &player);
    EXPECT_EQ(list->GetItemState(1), 0xCCFFFFu);
    // Past the members: nothing.
    row->SetMemberState(5, &player);
    // Index 5 is outside the two members, so the call is ignored and reading that state gives 0.
    EXPECT_EQ(list->GetItemState(5), 0u);
    // An item count of 5 is refused by an exception from the constructor, so no half-built list is
    // left.
    EXPECT_THROW(CMItemList(fixture.GetWindowManager(), u"Five", u"NOR", u"NOR", 5, 0, 0, 400, 25, true),
                 CMExceptionInvalidData);
    EXPECT_FALSE(row->GetBand()->IsVisible());
    row->ShowBackground(true);
    EXPECT_TRUE(row->GetBand()->IsVisible());

    CMParticipantRow* participant = fixture.Add(std::make_unique<CMParticipantRow>(
        fixture.GetWindowManager(), u"Anna Berg", u"FIN", u"Anna Berg-FIN", u"", 0, 40, 500, 25));
    EXPECT_EQ(participant->GetMainButton()->GetBaseColour(), 0xFFFF77u);
    participant->SetMarker(u"Player");
    // A row with a marker takes the same colour as a member slot that holds a player.
    EXPECT_EQ(participant->GetMainButton()->GetBaseColour(), 0xCCFFFFu);
    EXPECT_EQ(participant->GetWidth(), 495.0f);
    // The drag test below relies on this place: its pointer goes to x = 445, which is 10 units
    // into the handle.
    EXPECT_EQ(participant->GetDragHandle()->GetX(), 435.0f);
}

// A row that logs its drag callbacks, and a drop area that accepts.
struct DragLog
{
    std::vector<std::string> calls;
    // Returning true accepts the drag; the same holds for the other handlers, which take the same
    // arguments.
    bool Begin(CMUiElement*, CMUiElement*, float, float)
    {
        calls.push_back("begin");
        return true;
    }
    bool End(CMUiElement*, CMUiElement*, float x, float y)
    {
        // Coordinates are cut to whole numbers, so that the expected text does not depend on how a
        // float is printed.
        calls.push_back("end " + std::to_string(static_cast<int>(x)) + "," +
                        std::to_string(static_cast<int>(y)));
        return true;
    }
    bool Enter(CMUiElement*, CMUiElement*, float, float)
    {
        calls.push_back("enter");
        return true;
    }
    // Accepts without a log entry, so the expected list holds only the start, the border crossings
    // and the end.
    bool Over(CMUiElement*, CMUiElement*, float, float) { return true; }
    bool Leave(CMUiElement*, CMUiElement*, float, float)
    {
        calls.push_back("leave");
        return true;
    }
};

TEST(DragHandle, DragsItsRowThroughTheWindowManagerAtOnce)
{
    WidgetFixture fixture;
    DragLog log;
    // The drop area covers 600 by 400 units and the row is its child, so the drag starts inside
    // the area it will later leave.
    CMUiElement* area =
        fixture.Add(std::make_unique<CMUiElement>(fixture.GetWindowManager(), 0, 0, 600, 400));
    area->SetDragEnterHandler(&log, &DragLog::Enter);
    area->SetDragOverHandler(&log, &DragLog::Over);
    area->SetDragLeaveHandler(&log, &DragLog::Leave);
    CMParticipantRow* row =
        fixture.Add(std::make_unique<CMParticipantRow>(fixture.GetWindowManager(), u"Anna", u"FIN",
                                                       u"Anna-FIN", u"", 0, 0, 500, 25),
                    area);
    row->SetDragBeginHandler(&log, &DragLog::Begin);
    row->SetDragEndHandler(&log, &DragLog::End);
    CMDragHandle* handle = row->GetDragHandle();
    fixture.Move(445, 10);
    EXPECT_EQ(handle->GetGrip()->GetColour(), 0x999999u);
    // Pressing alone starts the drag; the begin entry is there before the pointer has moved.
    fixture.Press(445, 10);
    EXPECT_EQ(log.calls, std::vector<std::string>{"begin"});
    EXPECT_EQ(handle->GetGrip()->GetColour(), 0xCCCCCCu);
    // The first move stays inside the area and logs enter; the second, to (800, 700), is outside
    // it and logs leave. The release still reaches the row's own end handler, with the place where
    // the button came up.
    fixture.Move(300, 200);
    fixture.Move(800, 700);
    fixture.Release(800, 700);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"begin", "enter", "leave", "end 800,700"}));
    // Once the button is up, the window manager must no longer hold on to the row.
    EXPECT_EQ(fixture.GetWindowManager()->GetDragged(), nullptr);
    // It keeps its dragging colour until the pointer leaves it.
    EXPECT_EQ(handle->GetGrip()->GetColour(), 0xCCCCCCu);
}

TEST(RowBands, HighlightBoxesInfoPanelsAndPlayerFiles)
{
    WidgetFixture fixture(640, 480);
    CMHighlightBox* band =
        fixture.Add(std::make_unique<CMHighlightBox>(fixture.GetWindowManager(), 0, 0, 1164, 25));
    EXPECT_EQ(band->GetBand()->GetLeftWidth(), 2.0f);
    EXPECT_EQ(band->GetAlpha(), 255u);
    band->SetHighlighted(true);
    // The strong look shows the band at alpha 64; taking the highlight away brings it to 0,
    // whichever look it had.
    band->ShowStrong();
    EXPECT_EQ(band->GetAlpha(), 64u);
    band->SetHighlighted(false);
    EXPECT_EQ(band->GetAlpha(), 0u);
    CMShadeBox* shade = fixture.Add(std::make_unique<CMShadeBox>(fixture.GetWindowManager(), 0, 0, 100, 100));
    EXPECT_EQ(shade->GetAlpha(), 32u);
    CMInfoPanel* panel = fixture.Add(std::make_unique<CMInfoPanel>(fixture.GetWindowManager(), 800, 867));
    panel->SetText(CMInfoPanel::kValue, u"134.5 m");
    EXPECT_EQ(panel->GetLabel(CMInfoPanel::kValue)->GetX(), 430.0f);
    // The button reports to a member function of the element it is given as owner, so the receiver
    // has to be a CMUiElement itself and not a plain struct.
    struct Owner : CMUiElement
    {
        using CMUiElement::CMUiElement;
        void Chosen(int32_t index) { chosen.push_back(index); }
        std::vector<int32_t> chosen;
    };
    Owner* owner =
        fixture.Add(std::make_unique<Owner>(fixture.GetWindowManager(), 0.0f, 100.0f, 600.0f, 300.0f));
    // The 7 is the cell's own number, which comes back through Chosen when the cell is clicked.
    CMPlayerFileButton* cell =
        fixture.Add(std::make_unique<CMPlayerFileButton>(owner, 0.0f, 0.0f, 7, &Owner::Chosen), owner);
    EXPECT_EQ(cell->GetFileName(), u"");
    cell->SetCaption(u"Anna");
    cell->SetFileName(u"Anna");
    // The owner starts at y = 100 and the cell at its corner, so this point is 10 units in and 10
    // down from the cell's edge.
    fixture.Click(10, 110);
    EXPECT_EQ(owner->chosen, std::vector<int32_t>{7});
}

struct DialogResults
{
    // Holds one entry per closed dialog: false when it was accepted, true when it was cancelled.
    std::vector<bool> results;
    std::vector<std::u16string> deleted;
    // Must be set before a delete can be confirmed, because OnDelete follows it without a check.
    CMFolderDialog* dialog = nullptr;
    void OnResult(bool cancelled) { results.push_back(cancelled); }
    // The callback carries no path, so the path is fetched from the dialog while it handles the
    // deletion.
    void OnDelete(bool) { deleted.push_back(dialog->GetDeletePath()); }
};

// Gives each test its own temporary folder, a list over the .cal files in it and a widget tree for
// the dialogs.
class FolderDialogTest : public testing::Test
{
protected:
    // The list is built from the folder's path, so folder has to be declared before files.
    FolderDialogTest() : files(folder.Wide() + u"/", u"cal", true, false) {}

    void Write(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            folder.WriteFile(std::string(name) + ".cal", "x");
        // One scan after all the files are written, so that the names are in the list before the
        // test goes on.
        files.Rescan();
    }
    std::vector<std::u16string> Shown(CMFolderDialog& dialog) const
    {
        std::vector<std::u16string> texts;
        // The list view holds its rows in the reverse of the order shown, so each text is put at
        // the front. The cast relies on the view having only CMTextRow children.
        for (CMUiElement* child : dialog.GetListView()->GetChildren())
            texts.insert(texts.begin(), static_cast<CMTextRow*>(child)->GetText());
        return texts;
    }
    void Type(CMFolderDialog& dialog, const std::u16string& text)
    {
        // Sets the text in one go and not key by key; tests of what the keyboard path leaves out
        // use Char instead.
        dialog.GetNameBox()->SetText(text, true);
        // The rows are rebuilt in a deferred call; without running it here, a test would still see
        // the rows of the previous text.
        fixture.GetWindowManager()->RunDeferredCalls();
    }

    hvr4test::TempFolder folder;
    CMFileList files;
    // Declared after the list, so the widget tree is destroyed while the list the dialogs use
    // still exists.
    WidgetFixture fixture;
    DialogResults results;
};

TEST_F(FolderDialogTest, TheFileDialogAcceptsOnlyListedNames)
{
    Write({"a1", "a2", "b1", "A~3B"});
    CMFileNameDialog* dialog = fixture.Add(std::make_unique<CMFileNameDialog>(
        fixture.GetWindowManager(), u"Open", 500.0f, 10, 40, &files, &results, &DialogResults::OnResult));
    dialog->Show();
    fixture.GetWindowManager()->RunDeferredCalls();
    // In the list's natural order, the escaped name decoded.
    EXPECT_EQ(Shown(*dialog), (std::vector<std::u16string>{u"a1", u"a2", u"A*B", u"b1"}));
    Type(*dialog, u"a");
    // The filter ignores case: a keeps a1, a2 and A*B and drops b1.
    EXPECT_EQ(Shown(*dialog), (std::vector<std::u16string>{u"a1", u"a2", u"A*B"}));
    // The emphasis goes with a name that cannot be accepted as it stands: a is only the start of
    // listed names, while a1 is one of them.
    EXPECT_TRUE(dialog->GetOkButton()->IsEmphasised());
    Type(*dialog, u"a1");
    EXPECT_FALSE(dialog->GetOkButton()->IsEmphasised());
    fixture.Key(13);
    EXPECT_EQ(results.results, std::vector<bool>{false});
    EXPECT_EQ(dialog->GetSelectedName(), u"a1");
    // Not listed: stays open without a question; the escaped file by its text.
    fixture.GetRoot()->AddChild(dialog);
    dialog->Show();
    Type(*dialog, u"zz");
    dialog->Accept();
    // Still the one answer from a1: the unknown name zz neither closed the dialog nor reported
    // anything.
    EXPECT_EQ(results.results.size(), 1u);
    Type(*dialog, u"A*B");
    dialog->Accept();
    // The player types the shown text, but the selected name is the one the file has on disk.
    EXPECT_EQ(dialog->GetSelectedName(), u"A~3B");
    // Empty: refused unless allowed.
    fixture.GetRoot()->AddChild(dialog);
    dialog->Show();
    dialog->Accept();
    // The count stays at two, the answers for a1 and A*B, because the empty name was refused.
    EXPECT_EQ(results.results.size(), 2u);
    dialog->SetAllowEmpty(true);
    dialog->Accept();
    EXPECT_EQ(results.results, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(dialog->GetSelectedName(), u"");
}

TEST_F(FolderDialogTest, TheNameSetDialogListsOneNationAndMarksItsSet)
{
    Write({"Hansen-NOR", "Meier-GER", "Berg-nor"});
    CMNameSetDialog* dialog = fixture.Add(std::make_unique<CMNameSetDialog>(
        fixture.GetWindowManager(), u"Member", 500.0f, 10, 40, &files, &results, &DialogResults::OnResult));
    // Names carry their nation after a dash. The comparison ignores case, so Berg-nor is listed,
    // while Meier-GER is left out; the rows show the names without that ending.
    dialog->SetNation(u"NOR");
    // Puts Hansen into the marked set, which is why row 1 below has the gold colour 0xDEB702.
    dialog->AddName(u"Hansen-NOR");
    dialog->Show();
    fixture.GetWindowManager()->RunDeferredCalls();
    EXPECT_EQ(Shown(*dialog), (std::vector<std::u16string>{u"Berg", u"Hansen"}));
    EXPECT_EQ(dialog->GetRow(1)->GetButton()->GetCaption()->GetColour(), 0xDEB702u);
    Type(*dialog, u"Hansen");
    dialog->Accept();
    // The ending that the row hides is part of the selected name again.
    EXPECT_EQ(dialog->GetSelectedName(), u"Hansen-NOR");
}

TEST_F(FolderDialogTest, SavingAsksBeforeOverwritingAndEscapeAfterAQuestionCancelsTheDialog)
{
    Write({"Season", "Other"});
    // The dialog stands on a menu screen; Escape must not pop the screen.
    struct Stack : CMScreenStack
    {
        using CMScreenStack::CMScreenStack;
        // Counts the request and pops nothing, so the screen stays usable even if Escape were to
        // reach it.
        void PopScreen(PopArgument) override { ++pops; }
        int pops = 0;
    };
    Stack* stack =
        fixture.Add(std::make_unique<Stack>(fixture.GetWindowManager(), 0.0f, 0.0f, 1280.0f, 960.0f));
    CMMenuScreen* screen = fixture.Add(std::make_unique<CMMenuScreen>(stack), stack);
    CMNameListDialog* dialog =
        fixture.Add(std::make_unique<CMNameListDialog>(fixture.GetWindowManager(), u"Save", 500.0f, 10, 40,
                                                       &files, &results, &DialogResults::OnResult),
                    screen);
    // The prompt is the first line of the question; the name that would be overwritten follows on
    // a line of its own.
    dialog->SetOverwritePrompt(u"Overwrite?");
    dialog->Show();
    EXPECT_TRUE(dialog->GetOkButton()->IsEmphasised());
    Type(*dialog, u"Season");
    dialog->Accept();
    CMMessageBox* question = dialog->GetOverwriteBox();
    ASSERT_NE(question->GetParent(), nullptr);
    EXPECT_EQ(question->GetMessage()->GetText(), u"Overwrite?\nSeason");
    // This Escape answers the question only: nothing is reported and the typed name stays in the
    // dialog.
    fixture.Key(27);
    EXPECT_EQ(question->GetParent(), nullptr);
    EXPECT_TRUE(results.results.empty());
    EXPECT_EQ(dialog->GetText(), u"Season");
    // The dialog takes the keys again: Escape cancels it, not the screen.
    fixture.Key(27);
    EXPECT_EQ(results.results, std::vector<bool>{true});
    // Both Escapes were used up by the question and the dialog, and the screen below saw neither.
    EXPECT_EQ(stack->pops, 0);
    // YES overwrites.
    screen->AddChild(dialog);
    dialog->Show();
    Type(*dialog, u"Season");
    dialog->Accept();
    // Enter takes the question's first button, which confirms the overwriting and closes the
    // dialog as accepted.
    fixture.Key(13);
    EXPECT_EQ(results.results, (std::vector<bool>{true, false}));
    // A new name is confirmed at once.
    screen->AddChild(dialog);
    dialog->Show();
    Type(*dialog, u"New one");
    dialog->Accept();
    // No file has this name, so Accept reports at once, with no key press in between.
    EXPECT_EQ(results.results, (std::vector<bool>{true, false, false}));
}

TEST_F(FolderDialogTest, ANameItsListWouldNotShowIsRefusedWithANote)
{
    // A list of folders, as the saved seasons are, leaves out names whose
    // part before the last dot is empty or "."; nothing may be saved there.
    std::filesystem::create_directory(folder.Path() / "saves");
    CMFileList saves(folder.Wide("saves") + u"/", nullptr, false, true);
    CMNameListDialog* dialog = fixture.Add(std::make_unique<CMNameListDialog>(
        fixture.GetWindowManager(), u"Save", 500.0f, 10, 40, &saves, &results, &DialogResults::OnResult));
    guitest::EventLog refusals;
    refusals.Watch(dialog, {CMNameListDialog::kNameRefusedEvent});
    const std::u16string note = fixture.GetWindowManager()->GetLanguageTable()->GetText(u"NAMEHIDDEN");
    // If the table gave back the key itself, the comparisons with the note below would prove
    // nothing.
    ASSERT_NE(note, u"NAMEHIDDEN");
    CMMessageBox* box = dialog->GetRefusedBox();
    // The part before the last dot is empty for .hidden and for a single dot. It is one dot for
    // two dots, for ../Teams and for ..x, whose trailing spaces do not help it.
    for (const char16_t* name : {u".hidden", u"../Teams", u"..", u".", u"..x  "})
    {
        dialog->Show();
        Type(*dialog, name);
        EXPECT_TRUE(dialog->GetOkButton()->IsEmphasised()) << U8(name);
        // The first Enter goes to the dialog and brings up the note; the second, below, goes to
        // the note, which is on top by then.
        fixture.Key(13);
        EXPECT_NE(box->GetParent(), nullptr) << U8(name);
        EXPECT_EQ(box->GetMessage()->GetText(), note);
        EXPECT_EQ(refusals.Take(), std::vector<int32_t>{CMNameListDialog::kNameRefusedEvent});
        // OK closes the note; the dialog stays with the name to mend.
        fixture.Key(13);
        EXPECT_EQ(box->GetParent(), nullptr);
        EXPECT_NE(dialog->GetParent(), nullptr);
        // The text is left exactly as typed, with the trailing spaces of the last name still
        // there.
        EXPECT_EQ(dialog->GetText(), name);
        EXPECT_TRUE(results.results.empty()) << U8(name);
        // With the note gone, Escape cancels the dialog. The result is cleared and the dialog
        // added again, so each name starts from the same state.
        fixture.Key(27);
        EXPECT_EQ(results.results, std::vector<bool>{true});
        results.results.clear();
        fixture.GetRoot()->AddChild(dialog);
    }
    // A dot inside the name, or in a list of files, is shown and taken.
    for (CMFileList* list : {&saves, &files})
    {
        dialog->SetFileList(list);
        dialog->Show();
        // For .a.b the part before the last dot is .a, which a list of folders shows. In the list
        // of files .hidden is an ordinary name, as the extension comes after it.
        Type(*dialog, list == &saves ? u".a.b" : u".hidden");
        EXPECT_FALSE(dialog->GetOkButton()->IsEmphasised());
        dialog->Accept();
        EXPECT_EQ(results.results, std::vector<bool>{false});
        results.results.clear();
        fixture.GetRoot()->AddChild(dialog);
    }
    // The log was emptied in the first loop, so anything in it now would come from the accepted
    // names.
    EXPECT_TRUE(refusals.Take().empty());
    // The last round added the dialog to the root again. It also left it on files, a member of the
    // test class, and not on the local list saves.
    dialog->Close();
}

TEST_F(FolderDialogTest, SavingDropsTrailingSpacesAndAsksWhenCharactersWereLeftOut)
{
    Write({"Kausi"});
    CMNameListDialog* dialog = fixture.Add(std::make_unique<CMNameListDialog>(
        fixture.GetWindowManager(), u"Save", 500.0f, 10, 40, &files, &results, &DialogResults::OnResult));
    dialog->SetOverwritePrompt(u"Overwrite?");
    // Typed as a player does: the ideographs cannot be drawn, and the
    // spaces before them would end the name.
    const std::u16string typed = u"Kausi \u00e4\u00f6 \u00f1 \u65e5\u672c \u03a9";
    dialog->Show();
    for (const char16_t c : typed)
        fixture.Char(c);
    EXPECT_EQ(dialog->GetText(), u"Kausi \u00e4\u00f6 \u00f1  ");
    // GetName gives the name that would be saved, without the trailing spaces; GetText still gives
    // what the box holds.
    EXPECT_EQ(dialog->GetName(), u"Kausi \u00e4\u00f6 \u00f1");
    fixture.Key(13);
    CMMessageBox* question = dialog->GetLeftOutBox();
    ASSERT_NE(question->GetParent(), nullptr);
    const std::u16string prompt = fixture.GetWindowManager()->GetLanguageTable()->GetText(u"NAMELEFTOUT");
    // The question shows the shortened name, so the player sees what the file will be called.
    EXPECT_EQ(question->GetMessage()->GetText(), prompt + u"\nKausi \u00e4\u00f6 \u00f1");
    // NO: back to the name.
    fixture.Key(27);
    EXPECT_EQ(question->GetParent(), nullptr);
    // Turning the question down reports nothing, and the next Enter asks again because the dropped
    // characters still count.
    EXPECT_TRUE(results.results.empty());
    // YES: saved under the name without the trailing spaces, which the box
    // then holds.
    fixture.Key(13);
    ASSERT_NE(question->GetParent(), nullptr);
    fixture.Key(13);
    EXPECT_EQ(results.results, std::vector<bool>{false});
    EXPECT_EQ(dialog->GetText(), u"Kausi \u00e4\u00f6 \u00f1");
    // Spaces alone are no name; a name whose file exists after its spaces
    // go is asked about as that file.
    fixture.GetRoot()->AddChild(dialog);
    dialog->Show();
    Type(*dialog, u"   ");
    EXPECT_TRUE(dialog->GetOkButton()->IsEmphasised());
    dialog->Accept();
    // Still the one answer from before: three spaces shorten to an empty name, which is refused.
    EXPECT_EQ(results.results.size(), 1u);
    Type(*dialog, u"Kausi  ");
    dialog->Accept();
    // This text was set directly and lost no characters, so the only question is about the
    // existing file Kausi.
    EXPECT_EQ(dialog->GetLeftOutBox()->GetParent(), nullptr);
    ASSERT_NE(dialog->GetOverwriteBox()->GetParent(), nullptr);
    EXPECT_EQ(dialog->GetOverwriteBox()->GetMessage()->GetText(), u"Overwrite?\nKausi");
    fixture.Key(13);
    EXPECT_EQ(results.results, (std::vector<bool>{false, false}));
    EXPECT_EQ(dialog->GetText(), u"Kausi");
}

TEST_F(FolderDialogTest, TheLeftOutQuestionFollowsTheNameAsItStands)
{
    CMNameListDialog* dialog = fixture.Add(std::make_unique<CMNameListDialog>(
        fixture.GetWindowManager(), u"Save", 500.0f, 10, 40, &files, &results, &DialogResults::OnResult));
    dialog->Show();
    // Characters are sent one at a time, as from a keyboard, because the left-out question depends
    // on which of them the box could not take.
    for (const char16_t c : std::u16string(u"x\u65e5"))
        fixture.Char(c);
    // The player sees the ideograph did not come, erases all and types a
    // name the font shows: that name is saved without a question.
    fixture.Key(0x41, 1, 2);
    fixture.Key(0x08);
    for (const char16_t c : std::u16string(u"Clean"))
        fixture.Char(c);
    fixture.Key(13);
    EXPECT_EQ(dialog->GetLeftOutBox()->GetParent(), nullptr);
    EXPECT_EQ(results.results, std::vector<bool>{false});
    EXPECT_EQ(dialog->GetText(), u"Clean");
    // A character left out of the name that stands is still asked about.
    fixture.GetRoot()->AddChild(dialog);
    dialog->Show();
    // Selects whatever the box still holds, so that the typing below replaces it and does not add
    // to it.
    fixture.Key(0x41, 1, 2);
    for (const char16_t c : std::u16string(u"Clean\u65e5"))
        fixture.Char(c);
    fixture.Key(13);
    EXPECT_NE(dialog->GetLeftOutBox()->GetParent(), nullptr);
    // The count has not moved: the dialog waits for the answer and has saved nothing yet.
    EXPECT_EQ(results.results.size(), 1u);
    // Escape closes the question, after which the dialog is closed directly.
    fixture.Key(27);
    dialog->Close();
}

TEST_F(FolderDialogTest, DeletingRebuildsTheRowsWithoutScrolling)
{
    std::vector<std::string> names;
    // The names run from n100 to n119, all of one length, so row 7 is certain to be n107.
    for (int i = 0; i < 20; ++i)
        names.push_back("n" + std::to_string(100 + i));
    for (const std::string& name : names)
        folder.WriteFile(name + ".cal", "x");
    files.Rescan();
    auto owned = std::make_unique<CMFileNameDialog>(fixture.GetWindowManager(), u"Open", 500.0f, 10, 40,
                                                    &files, &results, &DialogResults::OnResult);
    CMFileNameDialog* dialog = fixture.Add(std::move(owned));
    // OnDelete reads the path through this pointer, so it is set before the handler is attached.
    results.dialog = dialog;
    dialog->SetDeleteHandler(&results, &DialogResults::OnDelete);
    dialog->SetDeletePrompt(u"Delete?");
    dialog->Show();
    fixture.GetWindowManager()->RunDeferredCalls();
    // A position other than 0 is needed to notice whether the rebuild scrolls the list back to the
    // top.
    dialog->GetScrollBar()->ScrollTo(5);
    dialog->OnDeleteClicked(7);
    // Enter confirms the delete question. The handler only notes the path; removing the file is
    // left to the test below.
    fixture.Key(13);
    ASSERT_EQ(results.deleted.size(), 1u);
    EXPECT_EQ(results.deleted[0], files.GetPath(u"n107"));
    std::filesystem::remove(folder.Path() / "n107.cal");
    files.Rescan();
    // The new scan alone makes the open dialog rebuild its rows, from 20 down to 19.
    EXPECT_EQ(dialog->GetRowCount(), 19u);
    EXPECT_EQ(dialog->GetScrollBar()->GetPosition(), 5u);
    // A delete click for a row the rebuild dropped does nothing.
    dialog->OnDeleteClicked(40);
    EXPECT_EQ(dialog->GetDeleteBox()->GetParent(), nullptr);
    dialog->Close();
}

TEST(FactorsDialog, FieldsHoldTwoDecimalsWithinTheRange)
{
    WidgetFixture fixture;
    DialogResults results;
    CMFactorsDialog* dialog = fixture.Add(
        std::make_unique<CMFactorsDialog>(fixture.GetWindowManager(), &results, &DialogResults::OnResult));
    dialog->Show(u"1.50", u"", u"", u"1.50", u"", u"0.75");
    EXPECT_EQ(dialog->GetHint(0)->GetText(), u"(1.50)");
    // An empty string is shown as a dash in the hint, so the brackets are not left empty.
    EXPECT_EQ(dialog->GetHint(1)->GetText(), u"(-)");
    const struct
    {
        const char16_t* typed;
        const char16_t* shown;
    } cases[] = {{u"25", u"20.00"}, {u"1.237", u"1.24"}, {u".", u""}, {u"", u""},
                 {u"-3", u"-3.00"}, {u"-25", u"-20.00"}, {u"-", u""}};
    for (const auto& c : cases)
    {
        CMEditBox* field = dialog->GetField(1);
        field->SetText(u"", false);
        // The typed characters go to the focused element, so the field needs the focus before each
        // case.
        field->SetKeyboardFocus(true);
        fixture.Type(c.typed);
        // Enter settles the typed text into its final form. It does not close the dialog, which
        // the empty results after the loop confirm.
        fixture.Key(13);
        EXPECT_EQ(dialog->GetValue2(), c.shown) << hvr4test::U8(c.typed);
    }
    // A stored factor below zero is shown as it is, all its decimals kept.
    dialog->Show(u"-12.57", u"", u"", u"", u"", u"");
    EXPECT_EQ(dialog->GetValue1(), u"-12.57");
    EXPECT_TRUE(results.results.empty());
    fixture.Key(27);
    EXPECT_EQ(results.results, std::vector<bool>{true});
    EXPECT_EQ(dialog->GetParent(), nullptr);
    // Cancel stands 10 units to the right of OK, wherever OK ends.
    EXPECT_EQ(dialog->GetCancelButton()->GetX(),
              dialog->GetOkButton()->GetX() + dialog->GetOkButton()->GetWidth() + 10);
}

TEST(FactorsDialog, TheTitleKeepsClearOfThePanelsBorder)
{
    for (const hvr4test::DisplaySize& screen : hvr4test::kDisplaySizes)
    {
        // Every display size gets a fresh fixture and dialog, so the layout is worked out anew for
        // that screen.
        WidgetFixture fixture(screen.width, screen.height);
        DialogResults results;
        CMFactorsDialog* dialog = fixture.Add(std::make_unique<CMFactorsDialog>(
            fixture.GetWindowManager(), &results, &DialogResults::OnResult));
        const CMLabel& title = *dialog->GetTitle();
        EXPECT_EQ(title.GetText(), fixture.GetWindowManager()->GetLanguageTable()->GetText(u"EDITCOMP"));
        // The room on the right is at least the margin on the left.
        EXPECT_LE(hvr4test::TextSpan(title).second, title.GetParent()->GetWidth() - title.GetX())
            << screen.width;
    }
}

} // namespace
