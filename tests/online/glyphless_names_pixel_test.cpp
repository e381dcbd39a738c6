// Names made only of characters the game's font cannot draw (emoji, Arabic
// letters, combining marks) show one mark for each character in the lobby's
// and the cup server's lists, in a room's lists and in the chat, at the
// screen sizes: each row is drawn with OpenGL and the build's font, once
// with the name empty and once with the name, and the pixels the name
// changed are read back.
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

    // The room one replacement mark takes in a label's text, in units.
    static float MarkAdvance(const CMLabel& label)
    {
        return label.GetFont()->GetCharAdvance(label.GetTextSize(), 0.0f, CMBitmapFont::kReplacementCharacter);
    }

    std::unique_ptr<guitest::GlScreen> screen;
};

TEST_P(GlyphlessNamesPixelTest, ANameTheFontCannotDrawShowsAMarkForEachCharacterInTheLists)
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
            // One mark a character: the marks, each drawn narrower than its
            // advance, take the room of all but half of one.
            EXPECT_GE(span.second - span.first, (name.characters - 0.5f) * MarkAdvance(label))
                << c.what << ", " << name.what;
            EXPECT_GE(span.first + 1.0f, 20.0f + c.left) << c.what << ", " << name.what;
            EXPECT_LE(span.second, 20.0f + c.right + 1.0f) << c.what << ", " << name.what;
        }
    }
}

// A chat message's sender of such a name shows its marks between "<" and
// ">" (it showed "<>"), and a notice naming him shows them too.
TEST_P(GlyphlessNamesPixelTest, ANameTheFontCannotDrawShowsAMarkForEachCharacterInTheChat)
{
    for (const Name& name : kNames)
    {
        // The message's line drawn with the name and with none: the name
        // widens it by its marks.
        float widths[2] = {};
        float advance = 0.0f;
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
            advance = MarkAdvance(label);
            const float top = chat->GetY();
            const auto span = Changed(empty, shown, top, top + CMChatPanel::kRowHeight);
            screen->root->RemoveChild(chat.Get());
            ASSERT_GE(span.first, 0.0f) << name.what << ": nothing drawn";
            widths[withName] = span.second - span.first;
        }
        EXPECT_GE(widths[1] - widths[0], (name.characters - 0.5f) * advance) << name.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GlyphlessNamesPixelTest, testing::ValuesIn(hvr4test::kDisplaySizes),
                         [](const testing::TestParamInfo<hvr4test::DisplaySize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace glyphless_names
