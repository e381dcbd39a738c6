// Edit boxes and typed fields: scrolling, the hint, hovering, the separators
// and the mapping of clicks to stored positions.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/sprites/sprite_group.h"
#include "gui/edit_box.h"
#include "gui/typed_fields.h"
#include "tests/gui/widget_fixture.h"

namespace
{

using guitest::WidgetFixture;

TEST(EditBox, TypingPastTheRightEdgeJumpsByTheScrollStep)
{
    WidgetFixture fixture;
    auto* box = fixture.Add(std::make_unique<CMEditBox>(fixture.GetWindowManager(), 0, 100, 100, 300, 35));
    EXPECT_EQ(box->GetScrollStep(), 6u);
    box->SetKeyboardFocus(true);
    uint32_t jumps = 0;
    uint32_t first = 0;
    for (int i = 0; i < 40; ++i)
    {
        fixture.Char(u'm');
        if (box->GetFirstShown() != first)
        {
            EXPECT_EQ(box->GetFirstShown(), first + 6);
            first = box->GetFirstShown();
            ++jumps;
        }
        // The caret never comes within 10 units of the right border.
        EXPECT_LE(box->GetCaret()->GetX(), 300.0f - 10.0f);
    }
    EXPECT_GT(jumps, 2u);
    // Home shows the text from its first character again.
    fixture.Key(0x24);
    EXPECT_EQ(box->GetFirstShown(), 0u);
    EXPECT_EQ(box->GetCaret()->GetX(), 5.0f - box->GetTextLabel()->GetSpacingWidth());
}

TEST(EditBox, ABoxNarrowerThanAGlyphStillPlacesItsCaret)
{
    WidgetFixture fixture;
    auto* box = fixture.Add(std::make_unique<CMEditBox>(fixture.GetWindowManager(), 0, 100, 100, 12, 35));
    box->SetKeyboardFocus(true);
    fixture.Type(u"WWW");
    EXPECT_EQ(box->GetRawText(), u"WWW");
    EXPECT_LE(box->GetFirstShown(), 3u);
}

TEST(EditBox, ClicksPlaceTheCursorNearTheirX)
{
    WidgetFixture fixture;
    auto* box = fixture.Add(std::make_unique<CMEditBox>(fixture.GetWindowManager(), 0, 100, 100, 400, 35));
    box->SetText(u"abcd", false);
    CMLabel* label = box->GetTextLabel();
    const float a = -label->MeasureText(1, 0).first;
    // Left of the first character's middle: before it; past the end: the end.
    fixture.Click(105 + a * 0.4f, 110);
    EXPECT_EQ(box->GetCursor(), 0u);
    fixture.Click(105 + a * 0.6f, 110);
    EXPECT_EQ(box->GetCursor(), 1u);
    fixture.Click(450, 110);
    EXPECT_EQ(box->GetCursor(), 4u);
    // A drag selects from the press to the pointer.
    fixture.Press(106, 110);
    fixture.Move(450, 110);
    fixture.Release(450, 110);
    EXPECT_EQ(box->GetSelectionStart(), 0u);
    EXPECT_EQ(box->GetSelectionEnd(), 4u);
    EXPECT_TRUE(box->GetSelectionBox()->IsVisible());
    EXPECT_FALSE(box->GetCaret()->IsVisible());
}

TEST(EditBox, HoverBrightensTheIdleFrameAndTheHintShowsWhileEmpty)
{
    WidgetFixture fixture;
    auto* box = fixture.Add(std::make_unique<CMDateField>(fixture.GetWindowManager(), 100, 100, 200, 35));
    ASSERT_NE(box->GetHint(), nullptr);
    EXPECT_EQ(box->GetHint()->GetText(), u"YYYY-MM-DD");
    EXPECT_EQ(box->GetHint()->GetAlpha(), 80u);
    EXPECT_TRUE(box->GetHint()->IsVisible());
    EXPECT_EQ(box->GetColour(), 0xCCCCCCu);
    fixture.Move(150, 110);
    EXPECT_EQ(box->GetColour(), 0xFFFFFFu);
    fixture.Move(150, 300);
    EXPECT_EQ(box->GetColour(), 0xCCCCCCu);
    fixture.Click(150, 110);
    EXPECT_FALSE(box->GetHint()->IsVisible());
    EXPECT_EQ(box->GetEditingState(), 1u);
}

TEST(TypedFields, DigitsShowWithTheirSeparators)
{
    WidgetFixture fixture;
    auto* date = fixture.Add(std::make_unique<CMDateField>(fixture.GetWindowManager(), 100, 100, 200, 35));
    date->SetKeyboardFocus(true);
    fixture.Type(u"2024");
    // A complete group shows its separator at once, the caret after it.
    EXPECT_EQ(date->GetText(), u"2024-");
    EXPECT_EQ(date->GetTextLabel()->GetText(), u"2024-");
    fixture.Type(u"x0517");
    EXPECT_EQ(date->GetText(), u"2024-05-17");
    EXPECT_EQ(date->GetRawText(), u"20240517");
    // Pasting five digits into six leaves room for two.
    date->SetText(u"202405", false);
    fixture.GetLink().WriteClipboard("12345");
    fixture.Key(0x56, 1, 2);
    EXPECT_EQ(date->GetRawText(), u"20240512");

    auto* number =
        fixture.Add(std::make_unique<CMNumericEditBox>(fixture.GetWindowManager(), 100, 200, 400, 35));
    number->SetText(u"12345678901234567890", false);
    EXPECT_EQ(number->GetText(), u"1234-5678-9012-3456-7890");
    number->SetKeyboardFocus(true);
    fixture.Char(u'1');
    EXPECT_EQ(number->GetRawText().size(), 20u);

    const struct
    {
        uint32_t stored, shown;
    } dates[] = {{0, 0}, {3, 3}, {4, 5}, {5, 6}, {6, 8}, {8, 10}};
    for (const auto& c : dates)
    {
        EXPECT_EQ(date->ToShown(c.stored), c.shown) << c.stored;
        EXPECT_EQ(date->ToStored(c.shown), c.stored) << c.shown;
    }
    EXPECT_EQ(date->ToStored(4), 4u);
    EXPECT_EQ(number->ToStored(5), 4u);
    EXPECT_EQ(number->ToStored(4), 4u);
    EXPECT_EQ(number->ToStored(10), 8u);
}

TEST(TypedFields, TheScreensFieldsShowAWholeDateAndTimeAndTheirHints)
{
    // The sizes the practice, season and competition screens give them.
    for (const auto& screen : {std::pair<uint32_t, uint32_t>{1280, 960}, {1920, 1080}})
    {
        WidgetFixture fixture(screen.first, screen.second);
        CMWindowManager* wm = fixture.GetWindowManager();
        const struct
        {
            CMSeparatedEditBox* field;
            const char16_t* digits;
            const char16_t* shown;
        } cases[] = {
            {fixture.Add(std::make_unique<CMDateField>(wm, 50, 330, 100, 30)), u"20261207", u"2026-12-07"},
            {fixture.Add(std::make_unique<CMDateField>(wm, 50, 190, 100, 30)), u"", u""},
            {fixture.Add(std::make_unique<CMTimeField>(wm, 160, 330, 100, 30)), u"1430", u"14:30"},
        };
        for (const auto& c : cases)
        {
            c.field->SetText(c.digits, false);
            EXPECT_EQ(c.field->GetFirstShown(), 0u) << screen.first;
            EXPECT_EQ(c.field->GetTextLabel()->GetText(), c.shown) << screen.first;
            EXPECT_LE(c.field->GetTextLabel()->GetTextWidth(0), c.field->GetWidth() - 10.0f) << screen.first;
            // Every character is drawn: none is cut off at the label's limit.
            ASSERT_NE(c.field->GetTextLabel()->GetTextDrawable(), nullptr);
            EXPECT_EQ(c.field->GetTextLabel()->GetTextDrawable()->GetSpriteCount(),
                      std::u16string(c.shown).size())
                << screen.first;
            // The hint, shown while the field is empty, fits as well.
            CMLabel* hint = c.field->GetHint();
            EXPECT_LE(hint->GetTextWidth(0), hint->GetMaxWidth()) << screen.first;
            // Typing the value again keeps it whole: the caret at its end scrolls nothing.
            c.field->SetKeyboardFocus(true);
            c.field->SetText(u"", false);
            fixture.Type(c.digits);
            EXPECT_EQ(c.field->GetFirstShown(), 0u) << screen.first;
            c.field->SetKeyboardFocus(false);
        }
    }
}

TEST(TypedFields, ClicksAroundTheColonOfATimeGiveTheSameStoredPosition)
{
    WidgetFixture fixture;
    auto* time = fixture.Add(std::make_unique<CMTimeField>(fixture.GetWindowManager(), 100, 100, 200, 35));
    time->SetText(u"1234", false);
    EXPECT_EQ(time->GetText(), u"12:34");
    CMLabel* label = time->GetTextLabel();
    const float beforeColon = -label->MeasureText(2, 0).first;
    const float afterColon = -label->MeasureText(3, 0).first;
    fixture.Click(105 + beforeColon - 1, 110);
    EXPECT_EQ(time->GetCursor(), 2u);
    // The caret is shown after the colon.
    EXPECT_FLOAT_EQ(time->GetCaret()->GetX(), 5 + afterColon - label->GetSpacingWidth());
    fixture.Click(105 + afterColon + 1, 110);
    EXPECT_EQ(time->GetCursor(), 2u);
}

} // namespace
