// The editing core through a real edit box and the window manager's input:
// the key table, typed characters, the filter and case modes, the clipboard,
// focus and the mouse.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text_conversion.h"
#include "gui/clipboard.h"
#include "gui/edit_box.h"
#include "gui/typed_fields.h"
#include "tests/gui/widget_fixture.h"

namespace
{

using guitest::EventLog;
using guitest::WidgetFixture;
using Events = std::vector<int32_t>;

// Modifier bits for fixture.Key and OnKeyDown. They combine with |, so Ctrl with Shift is 3 and
// Alt with Ctrl is 6.
constexpr uint8_t kShift = 1;
constexpr uint8_t kCtrl = 2;
constexpr uint8_t kAlt = 4;

// An edit box 600 wide at (100, 100), editing, with a text, cursor and
// selection to start from.
class EditCoreTest : public testing::Test
{
protected:
    // Makes a new box at the same place on every call and points `box` at it; the former one stays
    // in the tree until its test removes it. The default maxLength of 0 does not cut the text: the
    // fourteen characters of the key table stay whole under it.
    CMEditBox* Box(uint32_t maxLength = 0)
    {
        box = fixture.Add(std::make_unique<CMEditBox>(fixture.GetWindowManager(), maxLength, 100.0f, 100.0f,
                                                      600.0f, 35.0f));
        // Other kinds of event are not watched, so an empty expected list in a test speaks for
        // these three alone.
        events.Watch(box, {CMUiEvent::kChange, CMUiEvent::kEnter, CMUiEvent::kEscape});
        return box;
    }
    // Brings the box made by Box() into a known editing state. The text goes in first because
    // positions are held within it, and the cursor and selection come last so that they stand
    // whatever setting the text and taking the focus leave behind.
    void Start(const std::u16string& text, uint32_t cursor, uint32_t selectionStart = 0,
               uint32_t selectionEnd = 0)
    {
        box->SetText(text, false);
        box->SetKeyboardFocus(true);
        box->SetCursor(cursor);
        box->SetSelection(selectionStart, selectionEnd);
        // Put-off calls run before the log is emptied, so that events caused by this setup are not
        // counted among those the test looks for.
        fixture.GetWindowManager()->RunDeferredCalls();
        events.Take();
    }

    WidgetFixture fixture;
    // Not owned: the fixture took the box over in Box(). Null until a test calls Box().
    CMEditBox* box = nullptr;
    EventLog events;
};

// One row of the key table: the state Start() sets up, one key press, and the state, events and
// editing mode expected after it.
struct KeyCase
{
    const char* name;
    // Pointers, not copies: the string behind them has to outlive the table, as `words` does in
    // the test.
    const char16_t* text;
    // The selection runs from where it was begun to where the cursor went, so its start may be the
    // larger number: Shift+Home from 4 gives 4 and 0. Equal numbers mean nothing is selected.
    uint32_t cursor, selectionStart, selectionEnd;
    bool notifyEachChange;
    uint32_t key;
    // How often a held key counts within the one press. Backspace with 3 from position 4 of
    // "abcdef" takes "bcd" and leaves the cursor at 1, with a single kChange for all three.
    uint16_t repeat;
    uint8_t modifiers;
    const char16_t* expectedText;
    uint32_t expectedCursor, expectedStart, expectedEnd;
    // In the order they fire, and compared whole, so an extra event fails the row as a missing one
    // does.
    Events expectedEvents;
    bool editingAfter;
};

TEST_F(EditCoreTest, TheKeyTable)
{
    // Words start at 0, 4 and 9 and end at 3, 7 and 14, with two blanks at 7 and 8. Ctrl+Left goes
    // by the starts (14, 9, 4) and Ctrl+Right by the ends (0, 3, 7), which is why the same text
    // gives different stops each way.
    const std::u16string words = u"one two  three";
    // Some rows pin behaviour that is easily changed by accident. Erasing a selection uses up one
    // repeat: "abcdef" with 1 to 3 selected and two backspaces loses "bc", then "a", and ends as
    // "def" at 0. Delete at the end reports a change though the text is the same, while backspace
    // at 0 reports none. Enter fires kChange before kEnter when changes are not notified one by
    // one, and kEnter alone when they are. Shift extends the selection with Ctrl+Left but not with
    // Ctrl+Home.
    const KeyCase cases[] = {
        {"ctrl-left to the third word",
         words.c_str(),
         14,
         0,
         0,
         false,
         0x25,
         1,
         kCtrl,
         words.c_str(),
         9,
         0,
         0,
         {},
         true},
        {"ctrl-left twice", words.c_str(), 14, 0, 0, false, 0x25, 2, kCtrl, words.c_str(), 4, 0, 0, {}, true},
        {"ctrl-right to a word's end",
         words.c_str(),
         0,
         0,
         0,
         false,
         0x27,
         2,
         kCtrl,
         words.c_str(),
         7,
         0,
         0,
         {},
         true},
        {"ctrl-backspace erases the last word",
         words.c_str(),
         14,
         0,
         0,
         true,
         0x08,
         1,
         kCtrl,
         u"one two  ",
         9,
         0,
         0,
         {CMUiEvent::kChange},
         true},
        {"shift-right selects", u"abcdef", 1, 0, 0, false, 0x27, 3, kShift, u"abcdef", 4, 1, 4, {}, true},
        {"right ends a selection", u"abcdef", 4, 1, 4, false, 0x27, 1, 0, u"abcdef", 5, 0, 0, {}, true},
        {"ctrl-shift-home does not extend",
         u"abcdef",
         4,
         0,
         0,
         false,
         0x24,
         1,
         kCtrl | kShift,
         u"abcdef",
         0,
         0,
         0,
         {},
         true},
        {"shift-home extends", u"abcdef", 4, 0, 0, false, 0x24, 1, kShift, u"abcdef", 0, 4, 0, {}, true},
        {"shift-end extends", u"abcdef", 2, 0, 0, false, 0x23, 1, kShift, u"abcdef", 6, 2, 6, {}, true},
        {"ctrl-shift-left selects by words",
         words.c_str(),
         14,
         0,
         0,
         false,
         0x25,
         1,
         kCtrl | kShift,
         words.c_str(),
         9,
         14,
         9,
         {},
         true},
        {"alt-left moves by characters",
         u"abcdef",
         4,
         0,
         0,
         false,
         0x25,
         2,
         kAlt | kCtrl,
         u"abcdef",
         2,
         0,
         0,
         {},
         true},
        {"left stops at 0", u"abc", 1, 0, 0, false, 0x25, 5, 0, u"abc", 0, 0, 0, {}, true},
        {"backspace at 0 fires nothing", u"abc", 0, 0, 0, true, 0x08, 1, 0, u"abc", 0, 0, 0, {}, true},
        {"backspace with repeat",
         u"abcdef",
         4,
         0,
         0,
         true,
         0x08,
         3,
         0,
         u"aef",
         1,
         0,
         0,
         {CMUiEvent::kChange},
         true},
        {"backspace erases a selection, one repeat used",
         u"abcdef",
         5,
         1,
         3,
         false,
         0x08,
         2,
         0,
         u"def",
         0,
         0,
         0,
         {},
         true},
        {"delete at the end still notifies",
         u"abc",
         3,
         0,
         0,
         true,
         0x2E,
         1,
         0,
         u"abc",
         3,
         0,
         0,
         {CMUiEvent::kChange},
         true},
        {"delete with repeat", u"abcdef", 1, 0, 0, false, 0x2E, 2, 0, u"adef", 1, 0, 0, {}, true},
        {"ctrl-a selects all", u"abcdef", 2, 0, 0, false, 0x41, 1, kCtrl, u"abcdef", 2, 0, 6, {}, true},
        {"a plain A is no key", u"abcdef", 2, 0, 0, false, 0x41, 1, 0, u"abcdef", 2, 0, 0, {}, true},
        {"shift-delete cuts",
         u"abcdef",
         4,
         1,
         4,
         true,
         0x2E,
         1,
         kShift,
         u"aef",
         1,
         0,
         0,
         {CMUiEvent::kChange},
         true},
        {"enter ends editing",
         u"abc",
         1,
         0,
         0,
         false,
         0x0D,
         1,
         0,
         u"abc",
         1,
         0,
         0,
         {CMUiEvent::kChange, CMUiEvent::kEnter},
         false},
        {"enter with notify-each-change",
         u"abc",
         1,
         0,
         0,
         true,
         0x0D,
         1,
         0,
         u"abc",
         1,
         0,
         0,
         {CMUiEvent::kEnter},
         false},
        {"escape",
         u"abc",
         1,
         0,
         0,
         true,
         0x1B,
         1,
         0,
         u"abc",
         1,
         0,
         0,
         {CMUiEvent::kChange, CMUiEvent::kEscape},
         false},
    };
    for (const KeyCase& c : cases)
    {
        // A new box for each row, so that no mode, selection or ended editing carries over from
        // the row before.
        Box();
        box->SetNotifyEachChange(c.notifyEachChange);
        Start(c.text, c.cursor, c.selectionStart, c.selectionEnd);
        fixture.Key(c.key, c.repeat, c.modifiers);
        EXPECT_EQ(box->GetRawText(), c.expectedText) << c.name;
        EXPECT_EQ(box->GetCursor(), c.expectedCursor) << c.name;
        EXPECT_EQ(box->GetSelectionStart(), c.expectedStart) << c.name;
        EXPECT_EQ(box->GetSelectionEnd(), c.expectedEnd) << c.name;
        // Taken before the focus is given up below, so the list holds just what the key itself
        // caused.
        EXPECT_EQ(events.Take(), c.expectedEvents) << c.name;
        // Editing state 1 is a box being edited; Enter and Escape leave it.
        EXPECT_EQ(box->GetEditingState() == 1, c.editingAfter) << c.name;
        // The fixture still holds the box after the row. It gives up the focus and leaves the tree
        // here, or it would share its place, and the input, with the next row's box.
        box->SetKeyboardFocus(false);
        box->RemoveFromParent();
    }
}

// After every edit the cursor and both selection ends lie within the text,
// whatever positions the edit found: a collapsed selection left at the end
// of a text that a held key then empties, a selection over what is cut or
// set shorter, a selection set past the end.
TEST_F(EditCoreTest, TheCursorAndTheSelectionStayWithinTheTextAfterEveryEdit)
{
    // The box spans 100 to 700 across, so 690 is inside it but right of the twelve letters. The
    // cursor lands at 12 and an empty selection, 12 to 12, stays behind; it is this leftover that
    // later edits have to pull back.
    const auto clickAtTheEnd = [&]
    {
        fixture.Move(690, 110);
        fixture.Press(690, 110);
        fixture.Release(690, 110);
    };
    // Drags backwards, from past the last character to just inside the left edge, so the whole
    // text is selected with the cursor ending at the front.
    const auto dragOverAll = [&]
    {
        fixture.Move(690, 110);
        fixture.Press(690, 110);
        fixture.Move(101, 110);
        fixture.Release(101, 110);
    };
    // Positions: the cursor and the selection's start and end.
    struct Positions
    {
        uint32_t cursor, start, end;
    };
    const struct
    {
        const char* what;
        // Handed to Start() over the twelve-letter text, before the first step runs.
        Positions from;
        // The lambdas capture by reference, so they read `box` when they run and not when the
        // table is built. At that time it is still null; the loop below makes the box each row
        // works on.
        std::vector<std::function<void()>> steps;
        const char16_t* expectedText;
        // Positions beyond the new length are pulled back to it rather than reset to 0: five
        // backspaces from 12 leave 7 for the cursor and for both ends of the empty selection, and
        // a selection of 3 to 12 becomes 2 to 2 once the text is "ab".
        Positions expected;
    } cases[] = {
        {"a held backspace after a click at the end",
         {0, 0, 0},
         {clickAtTheEnd, [&] { fixture.Key(0x08, 20, 0); }},
         u"",
         {0, 0, 0}},
        {"a held backspace takes part of it",
         {0, 0, 0},
         {clickAtTheEnd, [&] { fixture.Key(0x08, 5, 0); }},
         u"abcdefg",
         {7, 7, 7}},
        {"ctrl-backspace after a click at the end",
         {0, 0, 0},
         {[&] { box->SetText(u"one two", false); }, clickAtTheEnd, [&] { fixture.Key(0x08, 2, kCtrl); }},
         u"",
         {0, 0, 0}},
        {"a held delete from the start under an empty selection at the end",
         {0, 12, 12},
         {[&] { fixture.Key(0x2E, 20, 0); }},
         u"",
         {0, 0, 0}},
        {"a drag over all, then backspace",
         {0, 0, 0},
         {dragOverAll, [&] { fixture.Key(0x08, 3, 0); }},
         u"",
         {0, 0, 0}},
        {"a drag over all, then cut",
         {0, 0, 0},
         {dragOverAll, [&] { fixture.Key(0x58, 1, kCtrl); }},
         u"",
         {0, 0, 0}},
        {"a drag over all, then typed over",
         {0, 0, 0},
         {dragOverAll, [&] { fixture.Char(u'z', 3); }},
         u"zzz",
         {3, 0, 0}},
        {"a paste over a selection to the end",
         {4, 4, 12},
         {[&] { CopyTextToClipboard(fixture.GetWindowManager(), u"XY"); },
          [&] { fixture.Key(0x56, 1, kCtrl); }},
         u"abcdXY",
         {6, 0, 0}},
        {"a shorter text set under a selection",
         {12, 3, 12},
         {[&] { box->SetText(u"ab", false); }},
         u"ab",
         {2, 2, 2}},
        {"a selection set past the end",
         {12, 0, 0},
         {[&] { box->SetText(u"abc", false); }, [&] { box->SetSelection(40, 5); }},
         u"abc",
         {3, 3, 3}},
        {"a clear-on-click box clicked while idle with a selection",
         {12, 2, 12},
         {[&]
          {
              // The focus goes first, so the selection is set on a box that is not being edited.
              // The click that follows then empties the text under a selection of 2 to 12.
              box->SetClearOnClick(true);
              box->SetKeyboardFocus(false);
              box->SetSelection(2, 12);
          },
          clickAtTheEnd},
         u"",
         {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        // The limit equals the length of the starting text, so the box is full. Typing or pasting
        // over a selection works here because the selection is erased first: with 4 to 12 gone
        // there is room for "XY" after "abcd".
        Box(12);
        Start(u"abcdefghijkl", c.from.cursor, c.from.start, c.from.end);
        // Bounds are checked after every step and not just at the end, so a position that is out
        // of range for a moment and mended by a later step still fails, and the message tells at
        // which step.
        for (size_t step = 0; step < c.steps.size(); ++step)
        {
            c.steps[step]();
            // Read anew each time, as the step may have made the text shorter.
            const auto length = static_cast<uint32_t>(box->GetRawText().size());
            EXPECT_LE(box->GetCursor(), length) << c.what << ", step " << step;
            EXPECT_LE(box->GetSelectionStart(), length) << c.what << ", step " << step;
            EXPECT_LE(box->GetSelectionEnd(), length) << c.what << ", step " << step;
        }
        EXPECT_EQ(box->GetRawText(), c.expectedText) << c.what;
        EXPECT_EQ(box->GetCursor(), c.expected.cursor) << c.what;
        EXPECT_EQ(box->GetSelectionStart(), c.expected.start) << c.what;
        EXPECT_EQ(box->GetSelectionEnd(), c.expected.end) << c.what;
        // Same clearing up as in the key table: the next row's box takes this place.
        box->SetKeyboardFocus(false);
        box->RemoveFromParent();
    }
}

TEST_F(EditCoreTest, TypedCharactersFollowTheCaseModeAndTheAllowedCharacters)
{
    Box();
    // Lower-case letters and digits, no capitals. The case mode is applied before this set is
    // asked: under mode 0 a typed 'A' becomes 'a' and passes.
    box->SetAllowedCharacters(u"0123456789abcdef");
    box->SetCaseMode(0);
    Start(u"", 0);
    fixture.Char(u'A');
    fixture.Char(u'b');
    EXPECT_EQ(box->GetRawText(), u"ab");
    // Mode 2 leaves letters as typed, so 'A' is now refused and just the 'b' is added.
    box->SetCaseMode(2);
    fixture.Char(u'A');
    fixture.Char(u'b');
    EXPECT_EQ(box->GetRawText(), u"abb");
    // Mode 1 turns 'q' into 'Q'. Neither was in the former set, so the letter gets in because that
    // set is replaced.
    box->SetCaseMode(1);
    box->SetAllowedCharacters(u"");
    fixture.Char(u'q');
    EXPECT_EQ(box->GetRawText(), u"abbQ");
    // A character the font cannot draw is taken and dropped.
    fixture.Char(u'\u4e00');
    EXPECT_EQ(box->GetRawText(), u"abbQ");
}

TEST_F(EditCoreTest, CharactersTheFontCannotDrawAreNotedAsLeftOut)
{
    Box();
    box->SetAllowedCharacters(u"");
    Start(u"Kausi", 5);
    EXPECT_FALSE(box->HasLeftOut());
    // Control codes and characters the allowed set refuses are no text left
    // out; a character the font lacks, typed, pasted or set, is.
    const struct
    {
        const char* what;
        const char16_t* allowed;
        // What the player or program does after the text is set; run later, through references to
        // the box and the fixture.
        std::function<void()> enter;
        bool leftOut;
    } cases[] = {
        {"backspace and escape as characters", u"",
         [&]
         {
             fixture.Char(u'\b');
             fixture.Char(u'\x1b');
         },
         false},
        {"a letter the allowed set refuses", u"0123456789", [&] { fixture.Char(u'x'); }, false},
        {"a typed ideograph", u"", [&] { fixture.Char(u'\u65e5'); }, true},
        {"a typed Omega", u"", [&] { fixture.Char(u'\u03a9'); }, true},
        {"half of a pair", u"", [&] { fixture.Char(u'\xd83d'); }, true},
        {"a pasted ideograph", u"",
         [&]
         {
             // The blank can be drawn and the ideograph cannot, so one paste holds both a
             // character that is kept and one that sets the note.
             CopyTextToClipboard(fixture.GetWindowManager(), u" \u672c");
             fixture.Key(0x56, 1, kCtrl);
         },
         true},
        {"a set text", u"", [&] { box->SetText(u"Kausi \u65e5\u672c", false); }, true},
    };
    for (const auto& c : cases)
    {
        box->SetAllowedCharacters(c.allowed);
        // One box serves all the rows. Setting the text again drops the note the row before may
        // have left, so each row starts without one.
        Start(u"Kausi", 5);
        c.enter();
        EXPECT_EQ(box->HasLeftOut(), c.leftOut) << c.what;
        // Nothing the font cannot draw is in the text.
        EXPECT_EQ(box->GetRawText().find_first_of(u"\u65e5\u672c\u03a9\xd83d"), std::u16string::npos)
            << c.what;
    }
    // The note stays through later typing until the text is set again.
    box->SetAllowedCharacters(u"");
    Start(u"", 0);
    fixture.Char(u'\u65e5');
    // A character that goes in does not clear the note the ideograph before it set.
    fixture.Char(u'a');
    EXPECT_TRUE(box->HasLeftOut());
    EXPECT_EQ(box->GetRawText(), u"a");
    box->SetText(u"b", false);
    EXPECT_FALSE(box->HasLeftOut());
}

TEST_F(EditCoreTest, TheLeftOutNoteGoesWhenTheTextItCameWithIsErased)
{
    Box();
    box->SetAllowedCharacters(u"");
    // Sends one character event per letter, as a keyboard would. Over a selected text the first
    // letter replaces it and the rest are added behind.
    const auto type = [&](const std::u16string& text)
    {
        for (char16_t c : text)
            fixture.Char(c);
    };
    // After "x日" (日 left out): what the player does next, and whether a
    // character of what they typed is still missing from the text.
    const struct
    {
        const char* what;
        std::function<void()> edit;
        // True while a dropped character belongs to the text now in the box. Typing on or erasing
        // a part keeps the note; emptying or replacing the whole text drops it, unless the new
        // text loses a character too.
        bool leftOut;
    } cases[] = {
        {"more typed", [&] { type(u"yz"); }, true},
        {"one character erased of two", [&] { type(u"y"); fixture.Key(0x08, 1, 0); }, true},
        {"select all, erase, type anew",
         [&]
         {
             fixture.Key(0x41, 1, kCtrl);
             fixture.Key(0x08, 1, 0);
             type(u"Clean");
         },
         false},
        {"select all, type over it",
         [&]
         {
             fixture.Key(0x41, 1, kCtrl);
             type(u"Clean");
         },
         false},
        {"select all, delete, type anew",
         [&]
         {
             fixture.Key(0x41, 1, kCtrl);
             fixture.Key(0x2E, 1, 0);
             type(u"Clean");
         },
         false},
        {"select all, cut, type anew",
         [&]
         {
             fixture.Key(0x41, 1, kCtrl);
             fixture.Key(0x58, 1, kCtrl);
             type(u"Clean");
         },
         false},
        {"backspaced to empty, typed anew",
         [&]
         {
             // One backspace is enough: the ideograph was dropped, so the text is just "x".
             fixture.Key(0x08, 1, 0);
             type(u"Clean");
         },
         false},
        {"select all, paste a name",
         [&]
         {
             CopyTextToClipboard(fixture.GetWindowManager(), u"Clean");
             fixture.Key(0x41, 1, kCtrl);
             fixture.Key(0x56, 1, kCtrl);
         },
         false},
        {"select all, paste a name with an ideograph",
         [&]
         {
             CopyTextToClipboard(fixture.GetWindowManager(), u"Cl\u672cean");
             fixture.Key(0x41, 1, kCtrl);
             fixture.Key(0x56, 1, kCtrl);
         },
         true},
        {"select all, type an ideograph, then a name",
         [&]
         {
             // The old text and its note go, but this ideograph belongs to the new text, so the
             // note is there again and stays through "Clean".
             fixture.Key(0x41, 1, kCtrl);
             type(u"\u65e5Clean");
         },
         true},
    };
    for (const auto& c : cases)
    {
        Start(u"", 0);
        type(u"x\u65e5");
        // Without this check the rows that expect no note would pass even if none had ever been
        // set.
        ASSERT_TRUE(box->HasLeftOut()) << c.what;
        c.edit();
        EXPECT_EQ(box->HasLeftOut(), c.leftOut) << c.what << ": " << WideToUtf8(box->GetRawText());
    }
}

TEST_F(EditCoreTest, TheMaximumLengthCutsRepeatsAndTakesCharactersWithoutRoom)
{
    Box(4);
    box->SetNotifyEachChange(true);
    Start(u"abc", 3);
    // One place is left of four, so one of the three repeats goes in.
    fixture.Char(u'x', 3);
    EXPECT_EQ(box->GetRawText(), u"abcx");
    EXPECT_EQ(box->GetCursor(), 4u);
    // There is no room, yet the character counts as taken and reports a change: the log below
    // holds one kChange for each Char call, not for each letter added.
    fixture.Char(u'y');
    EXPECT_EQ(box->GetRawText(), u"abcx");
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kChange, CMUiEvent::kChange}));
    // SetText keeps the first characters.
    box->SetText(u"0123456789", false);
    EXPECT_EQ(box->GetRawText(), u"0123");
    EXPECT_EQ(box->GetCursor(), 4u);
}

TEST_F(EditCoreTest, CutCopyAndPasteGoThroughTheClipboard)
{
    // Eight at most, so that the second paste below has to be cut.
    Box(8);
    Start(u"abcdef", 4, 1, 4);
    fixture.Key(0x43, 1, kCtrl);
    // Positions 1 to 4 of "abcdef" hold "bcd": the end is not part of the selection. Copying
    // leaves the text alone; cutting also moves the cursor to where the selection began.
    EXPECT_EQ(GetClipboardText(fixture.GetWindowManager()), u"bcd");
    EXPECT_EQ(box->GetRawText(), u"abcdef");
    fixture.Key(0x58, 1, kCtrl);
    EXPECT_EQ(box->GetRawText(), u"aef");
    EXPECT_EQ(box->GetCursor(), 1u);
    // Pasted twice with Shift+Insert; cut to the room left (8).
    fixture.Key(0x2D, 2, kShift);
    EXPECT_EQ(box->GetRawText(), u"abcdbcef");
    EXPECT_EQ(box->GetCursor(), 6u);
    // Ctrl+Insert is no key.
    EXPECT_FALSE(box->OnKeyDown(0x2D, 1, 0, kCtrl));
}

TEST_F(EditCoreTest, WithoutSelectionTheClipboardAndDeleteAreRefused)
{
    Box();
    box->SetSelectionEnabled(false);
    // Together with the switched-off selection this makes Escape a refused key too, and keeps the
    // box editing after Enter.
    box->SetAlwaysActive(true);
    Start(u"abcdef", 3);
    // The first entry spells out its type because the bare braces after it give nothing to deduce
    // one from.
    for (auto [key, modifiers] : {std::pair<uint32_t, uint8_t>{0x2E, 0},
                                  {0x41, kCtrl},
                                  {0x43, kCtrl},
                                  {0x56, kCtrl},
                                  {0x58, kCtrl},
                                  {0x2D, kShift},
                                  {0x2E, kShift},
                                  {0x1B, 0}})
        EXPECT_FALSE(box->OnKeyDown(key, 1, 0, modifiers)) << key;
    // Shift with an arrow moves without selecting; Enter only reports.
    fixture.Key(0x25, 1, kShift);
    EXPECT_EQ(box->GetCursor(), 2u);
    EXPECT_EQ(box->GetSelectionStart(), box->GetSelectionEnd());
    fixture.Key(0x0D);
    // The log has been filling since Start(), so this also shows that the refused keys and the
    // arrow fired none of the watched events.
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kChange, CMUiEvent::kEnter}));
    EXPECT_EQ(box->GetEditingState(), 1u);
    // A press places the cursor, a drag selects nothing.
    fixture.Move(110, 110);
    // Ten units in from the left edge, which is before the middle of the text, so the cursor goes
    // from 2 to 0.
    fixture.Press(110, 110);
    EXPECT_EQ(box->GetCursor(), 0u);
    fixture.Move(400, 110);
    fixture.Release(400, 110);
    EXPECT_EQ(box->GetSelectionStart(), box->GetSelectionEnd());
}

TEST_F(EditCoreTest, APressOutsideEndsEditingAndTheClickGoesOn)
{
    Box();
    Start(u"abc", 3);
    // A second edit box, despite the variable's name, lying from 300 to 335 down and clear of the
    // first one at 100 to 135. The log does not watch it.
    auto button = std::make_unique<CMEditBox>(fixture.GetWindowManager(), 0, 100, 300, 200, 35);
    CMEditBox* other = fixture.Add(std::move(button));
    fixture.Move(150, 310);
    fixture.Press(150, 310);
    EXPECT_EQ(box->GetEditingState(), 0u);
    // Losing the editing state to a press elsewhere reports the change, but neither kEnter nor
    // kEscape.
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kChange}));
    // The same press started editing the field under it.
    EXPECT_EQ(other->GetEditingState(), 1u);
    fixture.Release(150, 310);
}

TEST_F(EditCoreTest, ATypeAheadFieldWakesOnATypedLetterAndSleepsWhenEmptied)
{
    Box();
    box->SetTypeAhead(true);
    box->SetNotifyEachChange(true);
    // Start() is left out on purpose here: it would give the box the focus, and this test needs it
    // idle.
    EXPECT_EQ(box->GetEditingState(), 0u);
    // Keys that find nothing to do do not wake it.
    fixture.Key(0x25);
    EXPECT_EQ(box->GetEditingState(), 0u);
    fixture.Char(u'k');
    EXPECT_EQ(box->GetEditingState(), 1u);
    // The letter that wakes the field is also typed into it, not used up by the waking.
    EXPECT_EQ(box->GetRawText(), u"k");
    EXPECT_EQ(fixture.GetWindowManager()->GetKeyboardFocus(), box);
    fixture.Key(0x08);
    EXPECT_EQ(box->GetEditingState(), 0u);
    EXPECT_EQ(fixture.GetWindowManager()->GetKeyboardFocus(), nullptr);
    // One change for the letter and one for the backspace. Neither the arrow key nor falling
    // asleep adds another.
    EXPECT_EQ(events.Take(), (Events{CMUiEvent::kChange, CMUiEvent::kChange}));
}

TEST_F(EditCoreTest, DraggingPastTheRightEndScrollsEvery20Milliseconds)
{
    Box();
    // Eighty wide letters, so that the text runs on past the 600 units of the box and there is
    // something to scroll to.
    Start(std::u16string(80, u'w'), 0);
    box->SetKeyboardFocus(true);
    box->SetCursor(0);
    fixture.Frame();
    fixture.Move(110, 110);
    fixture.Press(110, 110);
    // The box ends at 700, so the pointer is now beyond its right edge with the button still down;
    // direction 1 is towards the end of the text.
    fixture.Move(750, 110);
    EXPECT_EQ(box->GetDragDirection(), 1);
    // Read after the drag has left the box, so the steps are counted from whatever the move itself
    // already scrolled.
    const uint32_t first = box->GetFirstShown();
    fixture.Frame(20); // exactly 20: not yet
    EXPECT_EQ(box->GetFirstShown(), first);
    // The gathered time must be more than 20 for a step: 20 + 25 = 45 goes to 25 and then to 5,
    // where it stops.
    fixture.Frame(25); // 45: two steps, 5 carried over
    EXPECT_EQ(box->GetFirstShown(), first + 2);
    fixture.Frame(16); // 21: one more
    EXPECT_EQ(box->GetFirstShown(), first + 3);
    // The button comes up outside the box, and this must still end the selecting.
    fixture.Release(750, 110);
    EXPECT_FALSE(box->IsMouseSelecting());
}

TEST(Clipboard, TextIsCutAtNulAndLengthAndMalformedBytesAreReplaced)
{
    // Literals are split after some bytes because a \x escape takes every hex digit that follows:
    // the "e" after \x9F would become part of the number. A sequence cut short gives one
    // replacement character for what there is of it, while an encoded surrogate and an overlong
    // form give one for each byte.
    const struct
    {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         u"Gr\u00fc\u00dfe"},
        {std::string("ab\0cd", 5), u"ab"},
        {"a\xFF"
         "b",
         u"a\uFFFD"
         "b"},
        {"\xE2\x82", u"\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClipboardTextFromUtf8(c.bytes), c.text) << c.bytes;
    // The limit counts UTF-16 units, 65535 of them, and not bytes.
    EXPECT_EQ(ClipboardTextFromUtf8(std::string(70000, 'x')).size(), 65535u);
    // A pair never straddles the limit.
    std::string nearly(65534, 'x');
    // 65534 units and a pair would make 65536, one too many. The pair is dropped whole, which
    // leaves the result one short of the limit rather than ending in half a character.
    EXPECT_EQ(ClipboardTextFromUtf8(nearly + "\xF0\x9F\x98\x80").size(), 65534u);
    EXPECT_EQ(ClipboardTextToUtf8(u"Gr\u00fc\u00dfe"), "Gr\xC3\xBC\xC3\x9F"
                                                       "e");
    // The length is given because the literal alone would already end at the NUL, and the cut
    // would not be tested.
    EXPECT_EQ(ClipboardTextToUtf8(std::u16string(u"a\0b", 3)), "a");
    // A lone half of a pair has no UTF-8 form, so the bytes of U+FFFD stand in its place.
    EXPECT_EQ(ClipboardTextToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

} // namespace
