// Message boxes, info boxes and text rows: the answer paths, the cursor
// override, sizes and the boxes' life times.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sprites/bitmap_font.h"
#include "engine/sprites/cursor.h"
#include "gui/buttons.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/panels.h"
#include "tests/gui/widget_fixture.h"

namespace
{

using guitest::WidgetFixture;

// The owner of a box: records answers and may delete the box when it answers.
struct Owner
{
    std::vector<int32_t> answers;
    // The element tree is given only a raw pointer to the box, so this pointer is what keeps the
    // box alive and what a test resets to destroy it.
    std::unique_ptr<CMUiElement> box;
    bool deleteOnAnswer = false;
    void OnResult(int32_t index)
    {
        answers.push_back(index);
        // The box is destroyed here while its own answer call is still on the stack, so the box
        // may not touch its members once the handler has returned.
        if (deleteOnAnswer)
            box.reset();
    }
};

// One box at a time is open over the fixture's root, and its answers collect in the owner.
class ModalBoxTest : public testing::Test
{
protected:
    // Builds a box, puts it under the root and only then makes it the modal one. The returned
    // pointer is borrowed: it stays valid after the box closes, but dies when owner.box is reset
    // or replaced.
    CMMessageBox* Open(const char16_t* b0, const char16_t* b1, const char16_t* b2)
    {
        auto box = std::make_unique<CMMessageBox>(fixture.GetWindowManager(), u"Save the changes?", &owner,
                                                  &Owner::OnResult, b0, b1, b2);
        CMMessageBox* raw = box.get();
        fixture.GetRoot()->AddChild(raw);
        // On a second call this assignment deletes the previous box, so a test must not use an
        // older pointer after calling Open again.
        owner.box = std::move(box);
        ShowModalBox(raw);
        return raw;
    }
    CMCursor* Cursor() { return fixture.GetDevice()->GetCursor(); }

    // Members are destroyed in reverse order, so the owner and its box go first, while the window
    // manager and the root they were attached to still exist.
    WidgetFixture fixture;
    Owner owner;
};

// Key 27 is Escape and 13 is Enter. Without captions Escape answers -1 and Enter 0; with two
// captions Escape answers 1, the last index; with a single caption both keys answer 0.
TEST_F(ModalBoxTest, EscapeReportsTheLastButtonAndEnterTheFirst)
{
    const struct
    {
        const char16_t* b0;
        const char16_t* b1;
        uint32_t key;
        int32_t answer;
    } cases[] = {{nullptr, nullptr, 27, -1},
                 {nullptr, nullptr, 13, 0},
                 {u"Yes", u"No", 27, 1},
                 {u"Yes", u"No", 13, 0},
                 {u"OK", nullptr, 27, 0}};
    for (const auto& c : cases)
    {
        // Hiding the cursor first means that a visible cursor can only come from the open box, and
        // that closing must bring the hidden state back.
        Cursor()->SetVisible(false);
        CMMessageBox* box = Open(c.b0, c.b1, nullptr);
        EXPECT_EQ(fixture.GetWindowManager()->GetModal(), box);
        EXPECT_TRUE(Cursor()->IsVisible());
        fixture.Key(c.key);
        EXPECT_EQ(owner.answers, std::vector<int32_t>{c.answer});
        // The owner keeps the box here, so it can still be asked for its parent after it has
        // closed.
        EXPECT_EQ(box->GetParent(), nullptr);
        EXPECT_FALSE(Cursor()->IsVisible());
        EXPECT_EQ(fixture.GetWindowManager()->GetModal(), nullptr);
        owner.answers.clear();
    }
    CMMessageBox* box = Open(u"Yes", u"No", u"Cancel");
    // An explicit escape index overrides the rule of the last button: with three buttons Escape
    // now answers 0.
    box->SetEscapeIndex(0);
    fixture.Key(27);
    EXPECT_EQ(owner.answers, std::vector<int32_t>{0});
}

TEST_F(ModalBoxTest, AClickOnAButtonAnswersItsIndexOnce)
{
    CMMessageBox* box = Open(u"Yes", u"No", nullptr);
    CMTextButton* no = box->GetButton(1);
    // A button's position is relative to its parent, so the parent's origin is added to get screen
    // coordinates; 10 more units land inside the button's corner.
    const float x = no->GetParentOriginX() + no->GetX() + 10;
    const float y = no->GetParentOriginY() + no->GetY() + 10;
    fixture.Click(x, y);
    EXPECT_EQ(owner.answers, std::vector<int32_t>{1});
    // Closed: further keys reach nothing of it.
    fixture.Key(13);
    EXPECT_EQ(owner.answers, std::vector<int32_t>{1});
}

TEST_F(ModalBoxTest, TheOwnerMayDeleteTheBoxInItsHandler)
{
    // The flag stays set for both boxes of this test, so deletion is tried once by a mouse click
    // and once by Escape.
    owner.deleteOnAnswer = true;
    CMMessageBox* box = Open(u"Yes", u"No", nullptr);
    CMTextButton* yes = box->GetButton(0);
    // After this click both box and yes point to destroyed objects; from here on only the owner is
    // examined.
    fixture.Click(yes->GetParentOriginX() + yes->GetX() + 10, yes->GetParentOriginY() + yes->GetY() + 10);
    EXPECT_EQ(owner.answers, std::vector<int32_t>{0});
    EXPECT_EQ(owner.box, nullptr);
    // Opening another box shows that the deleted one left nothing behind that blocks the next
    // modal box.
    Open(u"OK", nullptr, nullptr);
    fixture.Key(27);
    EXPECT_EQ(owner.box, nullptr);
}

// No answer is given here: the destructor alone has to restore the hidden cursor, clear the modal
// element and leave the root without children.
TEST_F(ModalBoxTest, DeletingAnOpenBoxClosesIt)
{
    Cursor()->SetVisible(false);
    Open(u"OK", nullptr, nullptr);
    EXPECT_TRUE(Cursor()->IsVisible());
    owner.box.reset();
    EXPECT_FALSE(Cursor()->IsVisible());
    EXPECT_EQ(fixture.GetWindowManager()->GetModal(), nullptr);
    EXPECT_TRUE(fixture.GetRoot()->GetChildren().empty());
}

TEST_F(ModalBoxTest, ButtonsGrowWithTheirCaptionsAndThePanelDoesNot)
{
    CMMessageBox* box = Open(u"OK", u"A much longer caption than fits", u"No");
    EXPECT_EQ(box->GetPanel()->GetWidth(), 700.0f);
    // The panel is centred on a width of 1280: (1280 - 700) / 2 = 290.
    EXPECT_EQ(box->GetPanel()->GetX(), 290.0f);
    EXPECT_EQ(box->GetButton(0)->GetWidth(), 110.0f);
    EXPECT_EQ(box->GetButton(0)->GetX(), 20.0f);
    EXPECT_GT(box->GetButton(1)->GetWidth(), 110.0f);
    // Buttons stand 10 apart: 20 + 110 + 10 = 140. The third follows the grown second one, at 140
    // + its width + 10.
    EXPECT_EQ(box->GetButton(1)->GetX(), 140.0f);
    EXPECT_FLOAT_EQ(box->GetButton(2)->GetX(), 150.0f + box->GetButton(1)->GetWidth());
    EXPECT_EQ(box->GetMessage()->GetTextSize(), 28.0f);
}

TEST_F(ModalBoxTest, ALongMessageWrapsInsideThePanelAboveTheButtons)
{
    CMMessageBox* box = Open(u"OK", nullptr, nullptr);
    // Taken before the text changes, because the panel's later centre is compared with the one it
    // has now.
    const float panelBottom = box->GetPanel()->GetY() + box->GetPanel()->GetHeight();
    // One that fits stays on one line and leaves the panel as it is.
    EXPECT_EQ(box->GetMessage()->GetShownText(), u"Save the changes?");
    EXPECT_EQ(box->GetPanel()->GetHeight(), 175.0f);
    box->SetText(u"This player has no password. Only a player file that already holds one can log in; the game "
                 u"itself gives none, and the file lies in Documents/Hovarin/Players.");
    CMLabel* message = box->GetMessage();
    const std::u16string shown = message->GetShownText();
    const auto lines = static_cast<uint32_t>(std::count(shown.begin(), shown.end(), u'\n')) + 1;
    EXPECT_GE(lines, 3u);
    // Every line ends inside the panel, less its margin on both sides.
    for (uint32_t line = 0; line < lines; ++line)
    {
        // Finds the line's first character by stepping past as many line breaks as there are lines
        // before it.
        size_t start = 0;
        for (uint32_t skipped = 0; skipped < line; ++skipped)
            start = shown.find(u'\n', start) + 1;
        // The last line has no break after it, so find returns npos and min turns that into the
        // end of the text.
        const size_t end = std::min(shown.find(u'\n', start), shown.size());
        // MeasureText gives the offset as a negative number here, hence the minus sign to get a
        // width.
        const float width = -message->GetFont()
                                 ->MeasureText(static_cast<uint32_t>(end - start), line, shown,
                                               message->GetTextSize(), 1.0f, 1.0f, 0, 0)
                                 .first;
        EXPECT_LE(message->GetX() + width, box->GetPanel()->GetWidth() - message->GetX()) << line;
    }
    // The panel grew evenly, and the buttons moved below the last line.
    const float lastLineBottom =
        message->GetY() -
        message->GetFont()->MeasureText(0, lines - 1, shown, message->GetTextSize(), 1.0f, 1.0f, 0, 0).second +
        message->GetTextSize();
    EXPECT_GT(box->GetPanel()->GetHeight(), 175.0f);
    EXPECT_LE(lastLineBottom, box->GetButton(0)->GetY());
    EXPECT_LE(box->GetButton(0)->GetY() + box->GetButton(0)->GetHeight(), box->GetPanel()->GetHeight());
    // The old centre is the old bottom less half of the old height, 87.5; growing by the same
    // amount up and down keeps it there.
    EXPECT_FLOAT_EQ(box->GetPanel()->GetY() + box->GetPanel()->GetHeight() / 2.0f, panelBottom - 175.0f / 2.0f);
    // Short again, and it shrinks back.
    box->SetText(u"Save the changes?");
    EXPECT_EQ(box->GetPanel()->GetHeight(), 175.0f);
    EXPECT_EQ(box->GetButton(0)->GetY(), 120.0f);
}

TEST(InfoBox, ItsButtonSitsBelowTheLinesAndItClosesWhenDeleted)
{
    WidgetFixture fixture;
    Owner owner;
    auto box = std::make_unique<CMInfoBox>(fixture.GetWindowManager(), u"One\nTwo\nThree",
                                           CMResultHandler(&owner, &Owner::OnResult), u"OK");
    EXPECT_EQ(box->GetButton()->GetY(), 92.0f);
    EXPECT_EQ(box->GetButton()->GetWidth(), 100.0f);
    fixture.GetRoot()->AddChild(box.get());
    ShowModalBox(box.get());
    // Enter closes the box without deleting it, so the same object can be added and shown a second
    // time below.
    fixture.Key(13);
    EXPECT_EQ(owner.answers, std::vector<int32_t>{0});
    fixture.GetRoot()->AddChild(box.get());
    ShowModalBox(box.get());
    // This time the box is destroyed while open, and the cursor's modal override has to end with
    // it.
    box.reset();
    EXPECT_FALSE(fixture.GetDevice()->GetCursor()->GetModalOverride());
    EXPECT_TRUE(fixture.GetRoot()->GetChildren().empty());
}

TEST(TwoLineMessageBox, ShowsASecondLine)
{
    WidgetFixture fixture;
    CMTwoLineMessageBox box(fixture.GetWindowManager(), u"First", CMResultHandler(), u"OK", nullptr, nullptr);
    // Until SetSecondText is called, the second label holds the text given to the constructor.
    EXPECT_EQ(box.GetSecondMessage()->GetText(), u"First");
    box.SetSecondText(u"Second");
    EXPECT_EQ(box.GetSecondMessage()->GetText(), u"Second");
    EXPECT_EQ(box.GetSecondMessage()->GetY(), 55.0f);
}

TEST(TextRow, HoldsItsNameTextAndOptionalIcon)
{
    WidgetFixture fixture(1280, 800);
    CMTextRow plain(fixture.GetWindowManager(), u"file", u"File", 0, 0, 300, 30, false);
    EXPECT_EQ(plain.GetIconButton(), nullptr);
    EXPECT_EQ(plain.GetButton()->GetWidth(), 265.0f);
    // The row's panel exists from the start but stays hidden until ShowPanel asks for it.
    EXPECT_FALSE(plain.GetPanel()->IsVisible());
    plain.ShowPanel(true);
    EXPECT_TRUE(plain.GetPanel()->IsVisible());
    EXPECT_EQ(plain.GetPanel()->GetColour(), 0x222255u);
    EXPECT_EQ(plain.GetPanel()->GetAlpha(), 96u);
    CMTextRow withIcon(fixture.GetWindowManager(), u"a~1b", u"a/b", 0, 0, 300, 30, true);
    ASSERT_NE(withIcon.GetIconButton(), nullptr);
    EXPECT_FLOAT_EQ(withIcon.GetIconButton()->GetX(), 296.0f - 20.0f);
    // Name and text are kept apart: the name stays in its escaped form, where ~1 stands for the
    // slash that the text shows.
    EXPECT_EQ(withIcon.GetName(), u"a~1b");
    EXPECT_EQ(withIcon.GetText(), u"a/b");
}

} // namespace
