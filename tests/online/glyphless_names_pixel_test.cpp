// Names made only of characters the game's font cannot draw (emoji, Arabic
// and Chinese letters, combining marks) show a box with the code of each
// character in the lobby's and the cup server's lists, in a room's lists and
// in the chat, at the screen sizes, and two such names never look alike:
// each row is drawn with OpenGL and the build's font, once with the name
// empty and once with the name, and the pixels the name changed are read
// back.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/sprites/bitmap_font.h"
#include "gui/label.h"
#include "gui/scroll_bars.h"
#include "online/chat_panel.h"
#include "online/cup_server_rows.h"
#include "online/lobby_rows.h"
#include "online/screens/competition_rows.h"
#include "online/screens/online_player_row.h"
#include "tests/gui/gl_screen.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/narrow_text.h"
#include "tests/support/text_span.h"

// The helpers have a namespace of their own: the unity build joins this
// file with others whose unnamed namespaces use the same short names.
namespace glyphless_names
{

// A name and the number of characters in it.
struct Name
{
    const char* what;
    std::u16string text;
    float characters;
};

const Name kNames[] = {
    {"emoji", u"\U0001F600\U0001F3BF\U0001F600", 3.0f},
    {"Arabic letters", u"\u0645\u062D\u0645\u062F", 4.0f},
    {"combining marks", u"\u0301\u0308\u0327", 3.0f},
    {"Chinese letters", u"\u674E\u5C0F\u9F99\u9F99", 4.0f},
};

// Names that showed the same marks when the font drew one mark for every
// character it lacked, and the fewest pixels in which they must differ:
// names of other characters throughout by many; names whose last codes
// differ only in digits that differ by two of their 3 x 5 pixels (E and F)
// by at least one pixel at every screen size.
struct Pair
{
    const char* what;
    std::u16string first;
    std::u16string second;
    size_t least;
};

const Pair kPairs[] = {
    {"an emoji name and a name of combining marks", u"\U0001F600\U0001F3BF\U0001F600", u"\u0301\u0308\u0327",
     40},
    {"a Chinese and an Arabic name", u"\u674E\u5C0F\u9F99\u9F99", u"\u0645\u062D\u0645\u062F", 40},
    {"two Arabic names", u"\u0645\u062D\u0645\u062F", u"\u0645\u062D\u0645\u062E", 1},
    {"two emoji names", u"\U0001F600", u"\U0001F601", 1},
};

// A row showing a name in its name cell, whose text must keep to the columns
// [left, right] of the row's units.
struct RowCase
{
    const char* what;
    std::function<CMUiElement*(CMWindowManager*)> make;
    std::function<CMLabel*(CMUiElement&)> name;
    float left;
    float right;
};

const RowCase kRows[] = {
    {"lobby person", [](CMWindowManager* w) { return new CMLobbyChatterRow(w, 0.0f, 0.0f, 0xFFFF77u); },
     [](CMUiElement& row) { return static_cast<CMLobbyChatterRow&>(row).GetLabel(CMLobbyChatterRow::kName); },
     0.0f, 270.0f},
    {"lobby friend", [](CMWindowManager* w) { return new CMLobbyListEntry(w, 0.0f, 0.0f); },
     [](CMUiElement& row) { return static_cast<CMLobbyListEntry&>(row).GetLabel(CMLobbyListEntry::kName); },
     0.0f, 300.0f},
    {"cup server player", [](CMWindowManager* w) { return new CMCupServerPlayerRow(w, 0.0f, 0.0f); },
     [](CMUiElement& row)
     { return static_cast<CMCupServerPlayerRow&>(row).GetLabel(CMCupServerPlayerRow::kName); },
     0.0f, 240.0f},
    {"room player", [](CMWindowManager* w) { return new CMOnlineRoomPlayerRow(w, 0.0f, 0.0f, 0xFFFF77u); },
     [](CMUiElement& row)
     { return static_cast<CMOnlineRoomPlayerRow&>(row).GetLabel(CMOnlineRoomPlayerRow::kName); },
     0.0f, 270.0f},
    {"room standings",
     [](CMWindowManager* w) { return new CMOnlineIndividualCompetitionRow(w, 0.0f, 0.0f, 0xFFFF77u, {}); },
     [](CMUiElement& row)
     { return static_cast<CMOnlineIndividualCompetitionRow&>(row).GetLabel(CMOnlineJumperRow::kName); },
     90.0f, 350.0f},
};

class GlyphlessNamesPixelTest : public testing::TestWithParam<hvr4test::DisplaySize>
{
protected:
    void SetUp() override
    {
        screen = guitest::MakeWidgetScreen(GetParam().width, GetParam().height);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override { screen.reset(); }

    // The units across that a label's text changes between the two frames,
    // in the rows [top, bottom).
    std::pair<float, float> Changed(const guitest::Image& before, const guitest::Image& after, float top,
                                    float bottom) const
    {
        return guitest::ChangedUnits(before, after, GetParam().width, GetParam().height, top, bottom);
    }

    // The room the first character of a text takes in a label, in units.
    static float FirstAdvance(const CMLabel& label, const std::u16string& text)
    {
        return label.GetFont()->GetCharAdvance(label.GetTextSize(), 0.0f, text, 0);
    }
    // The room a text's characters take in a label, in units, without the
    // label's spacing.
    static float Advances(const CMLabel& label, const std::u16string& text)
    {
        float width = 0.0f;
        for (size_t i = 0; i < text.size(); ++i)
            width += label.GetFont()->GetCharAdvance(label.GetTextSize(), 0.0f, text, i);
        return width;
    }
    // The pixels of the rows [top, bottom) (units) in which two frames differ.
    size_t DifferentPixels(const guitest::Image& a, const guitest::Image& b, float top, float bottom) const
    {
        const float down = static_cast<float>(GetParam().height) / 960.0f;
        size_t count = 0;
        for (auto y = static_cast<uint32_t>(top * down); y < static_cast<uint32_t>(bottom * down); ++y)
            for (uint32_t x = 0; x < GetParam().width; ++x)
                count += a[y * GetParam().width + x] != b[y * GetParam().width + x] ? 1 : 0;
        return count;
    }

    std::unique_ptr<guitest::GlScreen> screen;
};

TEST_P(GlyphlessNamesPixelTest, ANameTheFontCannotDrawShowsABoxForEachCharacterInTheLists)
{
    for (const RowCase& c : kRows)
    {
        for (const Name& name : kNames)
        {
            CMCountedPtr<CMUiElement> row(c.make(screen->GetWindowManager()));
            row->SetPosition(20.0f, 100.0f);
            screen->root->AddChild(row.Get());
            CMLabel& label = *c.name(*row);
            const guitest::Image empty = screen->Draw(0xFF000000u);
            label.SetText(name.text);
            const guitest::Image shown = screen->Draw(0xFF000000u);
            screen->root->RemoveChild(row.Get());
            const auto span = Changed(empty, shown, 100.0f, 124.0f);
            ASSERT_GE(span.first, 0.0f) << c.what << ", " << name.what << ": nothing drawn";
            // A box a character: the boxes, each drawn narrower than its
            // advance, take the room of all but half of one.
            EXPECT_GE(span.second - span.first,
                      Advances(label, name.text) - 0.5f * FirstAdvance(label, name.text))
                << c.what << ", " << name.what;
            EXPECT_GE(Advances(label, name.text), name.characters * label.GetTextSize() * 0.5f)
                << c.what << ", " << name.what;
            EXPECT_GE(span.first + 1.0f, 20.0f + c.left) << c.what << ", " << name.what;
            EXPECT_LE(span.second, 20.0f + c.right + 1.0f) << c.what << ", " << name.what;
        }
    }
}

// A chat message's sender of such a name shows its boxes between "<" and
// ">" (it showed "<>").
TEST_P(GlyphlessNamesPixelTest, ANameTheFontCannotDrawShowsABoxForEachCharacterInTheChat)
{
    for (const Name& name : kNames)
    {
        // The message's line drawn with the name and with none: the name
        // widens it by its marks.
        float widths[2] = {};
        float advance = 0.0f;
        float firstAdvance = 0.0f;
        for (int withName = 0; withName < 2; ++withName)
        {
            CMCountedPtr<CMChatPanel> chat(new CMChatPanel(screen->GetWindowManager()));
            screen->root->AddChild(chat.Get());
            chat->GetScrollBar()->SetVisible(false);
            const guitest::Image empty = screen->Draw(0xFF000000u);
            chat->AddMessage(u"<" + (withName != 0 ? name.text : std::u16string()) + u">", u"hello", 0xFFFF00u,
                             0xFFFF00u);
            const guitest::Image shown = screen->Draw(0xFF000000u);
            ASSERT_FALSE(chat->GetLines().empty());
            const auto* line = dynamic_cast<const CMChatNameLine*>(chat->GetLines().front().Get());
            ASSERT_NE(line, nullptr) << name.what;
            const CMLabel& label = *line->GetNameLabel();
            advance = Advances(label, name.text);
            firstAdvance = FirstAdvance(label, name.text);
            const float top = chat->GetY();
            const auto span = Changed(empty, shown, top, top + CMChatPanel::kRowHeight);
            screen->root->RemoveChild(chat.Get());
            ASSERT_GE(span.first, 0.0f) << name.what << ": nothing drawn";
            widths[withName] = span.second - span.first;
        }
        EXPECT_GE(widths[1] - widths[0], advance - 0.5f * firstAdvance) << name.what;
    }
}

// Two names the font cannot draw never look alike: drawn in the same cell of
// each list and as a chat message's sender, they change other pixels (they
// showed the same marks).
TEST_P(GlyphlessNamesPixelTest, TwoNamesTheFontCannotDrawLookDifferent)
{
    for (const RowCase& c : kRows)
    {
        for (const Pair& pair : kPairs)
        {
            CMCountedPtr<CMUiElement> row(c.make(screen->GetWindowManager()));
            row->SetPosition(20.0f, 100.0f);
            screen->root->AddChild(row.Get());
            CMLabel& label = *c.name(*row);
            label.SetText(pair.first);
            const guitest::Image first = screen->Draw(0xFF000000u);
            label.SetText(pair.second);
            const guitest::Image second = screen->Draw(0xFF000000u);
            screen->root->RemoveChild(row.Get());
            EXPECT_GE(DifferentPixels(first, second, 100.0f, 124.0f), pair.least) << c.what << ", " << pair.what;
        }
    }
    for (const Pair& pair : kPairs)
    {
        guitest::Image frames[2];
        float top = 0.0f;
        for (int k = 0; k < 2; ++k)
        {
            CMCountedPtr<CMChatPanel> chat(new CMChatPanel(screen->GetWindowManager()));
            screen->root->AddChild(chat.Get());
            chat->GetScrollBar()->SetVisible(false);
            chat->AddMessage(u"<" + (k == 0 ? pair.first : pair.second) + u">", u"hello", 0xFFFF00u, 0xFFFF00u);
            frames[k] = screen->Draw(0xFF000000u);
            top = chat->GetY();
            screen->root->RemoveChild(chat.Get());
        }
        EXPECT_GE(DifferentPixels(frames[0], frames[1], top, top + CMChatPanel::kRowHeight), pair.least)
            << "chat, " << pair.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GlyphlessNamesPixelTest, testing::ValuesIn(hvr4test::kDisplaySizes),
                         [](const testing::TestParamInfo<hvr4test::DisplaySize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace glyphless_names
