// Labels: lazy layout, text widths, the screen title and the heads-up text
// box.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "engine/app/ui_element.h"
#include "engine/sprites/bitmap_font.h"
#include "engine/sprites/sprite_group.h"
#include "engine/sprites/sprite_quad.h"
#include "gui/hud_text_box.h"
#include "gui/label.h"
#include "gui/label_cells.h"
#include "gui/panels.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/narrow_text.h"

namespace
{

using guitest::WidgetFixture;

std::unique_ptr<CMLabel> Label(WidgetFixture& fixture, const std::u16string& text, uint32_t horizontal = 0)
{
    return std::make_unique<CMLabel>(fixture.GetWindowManager(), 100.0f, 50.0f, text, u"Fonts\\default.xml",
                                     24.0f, 0x123456u, 1.0f, 1.0f, horizontal, 0, -1.0f, -1.0f);
}

TEST(Label, AWrapWidthBreaksTheShownTextAtBlanksAndKeepsTheText)
{
    WidgetFixture fixture;
    auto label = Label(fixture, u"");
    const float letter = label->GetFont()->GetCharAdvance(24.0f, 1.0f, u'a');
    const float blank = label->GetFont()->GetCharAdvance(24.0f, 1.0f, u' ');
    const struct
    {
        const char16_t* text;
        float width; // in letters "a" (and blanks where they count)
        const char16_t* shown;
    } cases[] = {
        {u"aaa aaa", 0.0f, u"aaa aaa"},                  // no wrap width: as given
        {u"aaa aaa", 10.0f, u"aaa aaa"},                 // fits
        {u"aaa aaa aaa", 8.0f, u"aaa aaa\naaa"},         // breaks at the last blank that fits
        {u"aaaaaaaa", 3.0f, u"aaa\naaa\naa"},            // a word too long is broken where it must
        {u"aa\naaaa aa", 5.0f, u"aa\naaaa\naa"},          // given breaks start a new line
        {u"aaa   aaa", 4.0f, u"aaa  \naaa"},              // blanks never start a break of their own
    };
    for (const auto& c : cases)
    {
        label->SetText(c.text);
        label->SetWrapWidth(c.width > 0.0f ? c.width * letter + 2.0f * blank + 0.01f : 0.0f);
        if (c.width > 0.0f && std::u16string(c.text).find(u' ') == std::u16string::npos)
            label->SetWrapWidth(c.width * letter + 0.01f);
        EXPECT_EQ(label->GetShownText(), c.shown) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(label->GetText(), c.text);
    }
}

TEST(Label, AClipWidthCutsTheShownTextToOneLineEndingInDots)
{
    WidgetFixture fixture;
    auto label = Label(fixture, u"");
    const float letter = label->GetFont()->GetCharAdvance(24.0f, 1.0f, u'a');
    const float dots = 3.0f * label->GetFont()->GetCharAdvance(24.0f, 1.0f, u'.');
    const struct
    {
        const char16_t* text;
        float letters; // the clip width in letters "a", besides the dots
        const char16_t* shown;
    } cases[] = {
        {u"aaaa", 4.0f, u"aaaa"},      // fits without dots
        {u"aaaaaa", 4.0f, u"aaaa..."}, // as much as leaves room for the dots
        {u"aa aaaa", 3.0f, u"aa..."},  // no blank before the dots
        {u"aa\naa", 4.0f, u"aa..."},   // a cell keeps to its first line
        {u"aaaaaa", 0.0f, u"..."},     // only the dots have room
    };
    for (const auto& c : cases)
    {
        label->SetText(c.text);
        label->SetClipWidth(c.letters * letter + dots + 0.01f);
        EXPECT_EQ(label->GetShownText(), c.shown) << hvr4test::Narrow(c.text);
        EXPECT_EQ(label->GetText(), c.text);
        EXPECT_LE(label->GetShownLineWidth(), label->GetClipWidth()) << hvr4test::Narrow(c.text);
    }
    // A right-aligned cell shows the start of its text, ending at its anchor.
    auto right = Label(fixture, std::u16string(20, u'a'), 2);
    right->SetClipWidth(5.0f * letter + dots + 0.01f);
    EXPECT_EQ(right->GetShownText(), u"aaaaa...");
    // No clip width: the text as given, wrapped or not.
    label->SetClipWidth(0.0f);
    label->SetText(u"aa\naa");
    EXPECT_EQ(label->GetShownText(), u"aa\naa");
}

TEST(Label, AClippedTextOfAnyLengthLaysOutOnlyWhatFits)
{
    WidgetFixture fixture;
    CMLabel* label = fixture.Add(Label(fixture, u""));
    label->SetClipWidth(200.0f);
    // A peer's text of 600 KB: the drawable holds the glyphs of one column.
    label->SetText(std::u16string(300000, u'W'));
    ASSERT_NE(label->GetTextDrawable(), nullptr);
    EXPECT_LT(label->GetTextDrawable()->GetSpriteCount(), 30u);
    EXPECT_GT(label->GetTextDrawable()->GetSpriteCount(), 3u);
    EXPECT_EQ(label->GetText().size(), 300000u);
}

TEST(Label, LaysOutOnlyWhenShownAndOnlyForANewText)
{
    WidgetFixture fixture;
    CMUiElement panel(fixture.GetWindowManager(), 0, 0, 400, 300);
    CMLabel* label = fixture.Add(Label(fixture, u"Start"), &panel);
    // Not yet in the shown tree: no layout, no drawable.
    EXPECT_EQ(label->GetLayoutCount(), 0u);
    EXPECT_EQ(label->GetTextDrawable(), nullptr);
    label->SetText(u"Hidden 1");
    label->SetText(u"Hidden 2");
    EXPECT_EQ(label->GetLayoutCount(), 0u);
    fixture.GetRoot()->AddChild(&panel);
    EXPECT_EQ(label->GetLayoutCount(), 1u);
    ASSERT_NE(label->GetTextDrawable(), nullptr);
    EXPECT_EQ(label->GetWidth(), -1.0f);
    // The same text again does nothing; a new one lays out at once.
    label->SetText(u"Hidden 2");
    EXPECT_EQ(label->GetLayoutCount(), 1u);
    label->SetText(u"Shown");
    EXPECT_EQ(label->GetLayoutCount(), 2u);
    // Hidden by its own flag: pending again until shown.
    label->SetVisible(false);
    label->SetText(u"Later");
    EXPECT_EQ(label->GetLayoutCount(), 2u);
    EXPECT_FALSE(label->IsLaidOut());
    label->SetVisible(true);
    EXPECT_EQ(label->GetLayoutCount(), 3u);
    // A new maximum width lays out at once, shown or not.
    label->SetVisible(false);
    label->SetMaxWidth(30.0f);
    EXPECT_EQ(label->GetLayoutCount(), 4u);
    label->SetMaxWidth(30.0f);
    EXPECT_EQ(label->GetLayoutCount(), 4u);
    fixture.GetRoot()->RemoveChild(&panel);
}

TEST(Label, TheDrawableTakesTheLabelsColourAndAlpha)
{
    WidgetFixture fixture;
    CMLabel* label = fixture.Add(Label(fixture, u"Colour"));
    label->SetAlpha(100);
    label->SetColour(0xABCDEFu);
    CMSpriteGroup* group = label->GetTextDrawable();
    ASSERT_NE(group, nullptr);
    ASSERT_GT(group->GetSpriteCount(), 0u);
    EXPECT_EQ(group->GetSprite(0)->GetColour(), 0x64ABCDEFu);
    label->SetText(u"Other");
    EXPECT_EQ(label->GetTextDrawable()->GetSprite(0)->GetColour(), 0x64ABCDEFu);
}

TEST(Label, TextWidthsMeasureTheLineAskedFor)
{
    WidgetFixture fixture;
    CMLabel* single = fixture.Add(Label(fixture, u"Wide text"));
    const float width = single->GetTextWidth(0);
    EXPECT_GT(width, 50.0f);
    EXPECT_FLOAT_EQ(width, -single->MeasureText(9, 0).first);
    // A caption with a line break measures each of its lines.
    CMLabel* lines = fixture.Add(Label(fixture, u"ab\nWide text"));
    EXPECT_FLOAT_EQ(lines->GetTextWidth(1), width);
    EXPECT_LT(lines->GetTextWidth(0), width);
    EXPECT_THROW(lines->GetTextWidth(2), CMExceptionInvalidData);
    EXPECT_THROW(lines->MeasureText(3, 0), CMExceptionInvalidData);
    // Centred: half of it.
    CMLabel* centred = fixture.Add(Label(fixture, u"Wide text", 1));
    EXPECT_FLOAT_EQ(centred->GetTextWidth(0), width / 2);
    // One glyph gap: spacing 1 x 24 / 32 at u = 1.
    EXPECT_FLOAT_EQ(single->GetSpacingWidth(), 0.75f);
    EXPECT_TRUE(single->HasGlyph(u'\u00e9'));
    EXPECT_FALSE(single->HasGlyph(u'\u4e00'));
}

TEST(Label, TheScreenTitleHasItsFixedStyle)
{
    WidgetFixture fixture;
    CMScreenTitleLabel* title =
        fixture.Add(std::make_unique<CMScreenTitleLabel>(fixture.GetWindowManager(), u"Title"));
    EXPECT_EQ(title->GetX(), 30.0f);
    EXPECT_EQ(title->GetY(), 92.0f);
    EXPECT_EQ(title->GetColour(), 0xFFFF00u);
    EXPECT_EQ(title->GetTextSize(), 28.0f);
    // Spacing 5 at size 28 of 32.
    EXPECT_FLOAT_EQ(title->GetSpacingWidth(), 5.0f * 28.0f / 32.0f);
}

TEST(HudTextBox, StatesColourThePanelAndMarksColourTheTexts)
{
    WidgetFixture fixture;
    CMHudTextBox* box =
        fixture.Add(std::make_unique<CMHudTextBox>(fixture.GetWindowManager(), 10, 10, u"Speed"));
    EXPECT_EQ(box->GetWidth(), 120.0f);
    EXPECT_EQ(box->GetColour(), 0x5588BBu);
    const struct
    {
        int32_t state;
        bool marked;
        uint32_t panel;
        uint32_t text;
    } cases[] = {{-1, false, 0x993344u, 0xFFFFFFu},
                 {0, true, 0x334499u, 0xFF8888u},
                 {1, false, 0x339944u, 0xFFFFFFu},
                 {5, true, 0x339944u, 0xFF8888u}};
    for (const auto& c : cases)
    {
        box->SetText(u"91.5", c.state, c.marked);
        EXPECT_EQ(box->GetColour(), c.panel) << c.state;
        EXPECT_EQ(box->GetValue()->GetColour(), c.text) << c.state;
        EXPECT_EQ(box->GetCaption()->GetColour(), c.text) << c.state;
        EXPECT_EQ(box->GetValue()->GetText(), u"91.5");
    }
    box->SetOpacity(0.5f);
    EXPECT_EQ(box->GetValue()->GetAlpha(), 127u);
    EXPECT_EQ(box->GetAlpha(), 127u * kFramedPanelStripAlpha / 255u);
}

TEST(LabelCells, ColumnsWithoutALabelReadEmptyAndOnlyMadeOnesJoinTheRow)
{
    WidgetFixture fixture;
    enum Cell : uint32_t
    {
        kRank,
        kName,
        kUnused,
        kPoints,
        kCellCount
    };
    CMLabelCells cells(kCellCount);
    cells.Set(kRank, Label(fixture, u"1").release(), 0.0f);
    cells.Set(kName, Label(fixture, u"").release(), 80.0f);
    cells.Set(kPoints, Label(fixture, u"").release(), 0.0f);
    cells.Set(kCellCount, Label(fixture, u"past the end").release(), 80.0f); // ignored, not leaked
    // A column's width clips its label; a figure's column clips nothing.
    EXPECT_EQ(cells.Get(kName)->GetClipWidth(), 80.0f);
    EXPECT_EQ(cells.Get(kRank)->GetClipWidth(), 0.0f);

    cells.SetText(kName, u"Ann");
    cells.SetText(kUnused, u"lost");
    cells.SetColour(kPoints, 0xff00ff00u);
    EXPECT_EQ(cells.GetText(kRank), u"1");
    EXPECT_EQ(cells.GetText(kName), u"Ann");
    EXPECT_EQ(cells.GetText(kUnused), u"");
    EXPECT_EQ(cells.Get(kUnused), nullptr);
    EXPECT_EQ(cells.Get(kCellCount), nullptr);
    EXPECT_EQ(cells.Get(kPoints)->GetColour(), 0xff00ff00u);

    CMUiElement row(fixture.GetWindowManager(), 0.0f, 0.0f, 100.0f, 25.0f);
    cells.AddTo(row, kName);
    ASSERT_EQ(row.GetChildren().size(), 2u);
    cells.AddTo(row, kRank, kName);
    EXPECT_EQ(row.GetChildren().size(), 3u);
}

} // namespace
