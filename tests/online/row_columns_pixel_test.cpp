// A peer's text of 600 KB in any cell of the lobby's and the cup server's
// rows is drawn within that cell's column, at the screen sizes: each row is
// drawn with OpenGL and the build's font, once with the cell empty and once
// with the long text, and the pixels the text changed are read back. So are
// a room's record line, whose flag stands clear of a record of three
// digits, a notice naming a peer, which keeps to one chat line, a chat
// message's sender of that length, whose name ends before the scroll bar, and
// the places and bibs of a room of a thousand, which stand apart.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/language_table.h"
#include "core/text_conversion.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/scroll_bars.h"
#include "online/chat_panel.h"
#include "online/cup_server_rows.h"
#include "online/lobby_rows.h"
#include "online/peer_number_bounds.h"
#include "online/rooms/online_record_list.h"
#include "online/screens/competition_rows.h"
#include "online/screens/cup_standings_rows.h"
#include "online/screens/online_player_row.h"
#include "online/screens/qualification_rows.h"
#include "tests/gui/gl_screen.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/narrow_text.h"
#include "tests/support/text_span.h"

// The helpers have a namespace of their own: the unity build joins this
// file with others whose unnamed namespaces use the same short names.
namespace row_columns
{

// One cell of one kind of row and the column, in the row's units, that its
// text must keep to: the headings' columns, or those of the row's neighbours.
struct ColumnCase
{
    const char* what;
    std::function<CMUiElement*(CMWindowManager*)> make;
    std::function<void(CMUiElement&, const std::u16string&)> fill;
    float left;
    float right;
};

CMUiElement* ServerEntry(CMWindowManager* windowManager)
{
    return new CMLobbyServerEntry(windowManager, nullptr, 0.0f, 0.0f);
}

CMUiElement* ChatterRow(CMWindowManager* windowManager)
{
    return new CMLobbyChatterRow(windowManager, 0.0f, 0.0f, 0xFFFF77u);
}

CMUiElement* FriendEntry(CMWindowManager* windowManager)
{
    return new CMLobbyListEntry(windowManager, 0.0f, 0.0f);
}

CMUiElement* PlayerRow(CMWindowManager* windowManager)
{
    return new CMCupServerPlayerRow(windowManager, 0.0f, 0.0f);
}

CMUiElement* HillRow(CMWindowManager* windowManager)
{
    return new CMCupServerHillRow(windowManager, 0.0f, 0.0f, false);
}

// A case whose text goes in through the row's SetText.
template <typename Row>
ColumnCase Cell(const char* what, CMUiElement* (*make)(CMWindowManager*), typename Row::Cell cell, float left,
                float right)
{
    return {what, make,
            [cell](CMUiElement& row, const std::u16string& text)
            { static_cast<Row&>(row).SetText(cell, text); },
            left, right};
}

using ServerRow = CMLobbyServerEntry;

const ColumnCase kCases[] = {
    // The lobby's server list, under its headings: Server 4, Nations 350,
    // Type 450, Rating 600, Password 740, KO ending at 900, State ending at
    // 1030, Players ending at 1144 (the type and the password are the game's
    // own words).
    Cell<ServerRow>("server name", ServerEntry, ServerRow::kDisplay, 0.0f, 350.0f),
    {"server nation", ServerEntry,
     [](CMUiElement& row, const std::u16string& text) { static_cast<ServerRow&>(row).SetNationLimit(text); },
     300.0f, 450.0f},
    Cell<ServerRow>("server rating", ServerEntry, ServerRow::kRating, 600.0f, 740.0f),
    Cell<ServerRow>("server knock-out", ServerEntry, ServerRow::kKnockout, 740.0f, 900.0f),
    {"server state", ServerEntry,
     [](CMUiElement& row, const std::u16string& text)
     {
         static_cast<ServerRow&>(row).SetState(text);
         static_cast<ServerRow&>(row).ShowState();
     },
     900.0f, 1030.0f},
    {"server state extra", ServerEntry,
     [](CMUiElement& row, const std::u16string& text) { static_cast<ServerRow&>(row).SetStateExtra(text); },
     900.0f, 1030.0f},
    {"server players", ServerEntry,
     [](CMUiElement& row, const std::u16string& text)
     {
         static_cast<ServerRow&>(row).SetPlayers(text);
         static_cast<ServerRow&>(row).ShowPlayers();
     },
     1030.0f, 1164.0f},
    // The people present: name, nation (flag at 340), rating ending at 1144.
    Cell<CMLobbyChatterRow>("person's name", ChatterRow, CMLobbyChatterRow::kName, 0.0f, 270.0f),
    {"person's nation", ChatterRow,
     [](CMUiElement& row, const std::u16string& text)
     { static_cast<CMLobbyChatterRow&>(row).SetNation(text); },
     250.0f, 345.0f},
    Cell<CMLobbyChatterRow>("person's rating", ChatterRow, CMLobbyChatterRow::kRating, 360.0f, 1164.0f),
    // Friends: Name 4, Nation 300, Rating 450, Where 610.
    Cell<CMLobbyListEntry>("friend's name", FriendEntry, CMLobbyListEntry::kName, 0.0f, 300.0f),
    {"friend's nation", FriendEntry,
     [](CMUiElement& row, const std::u16string& text)
     { static_cast<CMLobbyListEntry&>(row).SetNation(text); },
     250.0f, 345.0f},
    Cell<CMLobbyListEntry>("friend's rating", FriendEntry, CMLobbyListEntry::kRating, 450.0f, 610.0f),
    Cell<CMLobbyListEntry>("friend's whereabouts", FriendEntry, CMLobbyListEntry::kPresence, 610.0f, 960.0f),
    // The cup server's players (flag at 300) and hills (size ending at 364).
    Cell<CMCupServerPlayerRow>("cup player's name", PlayerRow, CMCupServerPlayerRow::kName, 0.0f, 240.0f),
    {"cup player's nation", PlayerRow,
     [](CMUiElement& row, const std::u16string& text)
     { static_cast<CMCupServerPlayerRow&>(row).SetNation(text); },
     200.0f, 300.0f},
    Cell<CMCupServerPlayerRow>("cup player's rating", PlayerRow, CMCupServerPlayerRow::kRating, 300.0f,
                               714.0f),
    Cell<CMCupServerHillRow>("cup hill's name", HillRow, CMCupServerHillRow::kName, 0.0f, 270.0f),
    {"cup hill's size", HillRow,
     [](CMUiElement& row, const std::u16string& text)
     { static_cast<CMCupServerHillRow&>(row).SetSize(text); },
     270.0f, 364.0f},
};

} // namespace row_columns

namespace
{

using row_columns::ColumnCase;
using row_columns::kCases;

class RowColumnsPixelTest : public testing::TestWithParam<hvr4test::DisplaySize>
{
protected:
    void SetUp() override
    {
        screen = guitest::MakeWidgetScreen(GetParam().width, GetParam().height);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override { screen.reset(); }

    std::unique_ptr<guitest::GlScreen> screen;
};

TEST_P(RowColumnsPixelTest, APeersLongTextStaysInItsColumn)
{
    const float across = static_cast<float>(GetParam().width) / 1280.0f;
    const float down = static_cast<float>(GetParam().height) / 960.0f;
    // About 600 KB of text, as a hostile peer may send.
    const std::u16string text(300000, u'W');
    for (const ColumnCase& c : kCases)
    {
        CMCountedPtr<CMUiElement> row(c.make(screen->GetWindowManager()));
        row->SetPosition(20.0f, 100.0f);
        screen->root->AddChild(row.Get());
        const guitest::Image empty = screen->Draw(0xFF000000u);
        c.fill(*row, text);
        const guitest::Image filled = screen->Draw(0xFF000000u);
        const auto span =
            guitest::ChangedColumns(empty, filled, GetParam().width, static_cast<uint32_t>(100.0f * down),
                                    static_cast<uint32_t>(124.0f * down));
        screen->root->RemoveChild(row.Get());
        ASSERT_GE(span.first, 0) << c.what << ": nothing drawn";
        // In screen pixels, a pixel of rounding either way.
        EXPECT_GE(static_cast<float>(span.first) + 1.0f, (20.0f + c.left) * across) << c.what;
        EXPECT_LE(static_cast<float>(span.second), (20.0f + c.right) * across + 1.0f) << c.what;
    }
}

// The columns, in units, in which the screen changes when `element` shows,
// between the units top and bottom.
std::pair<float, float> DrawnColumns(guitest::GlScreen& screen, const hvr4test::DisplaySize& size,
                                     CMUiElement& element, float top, float bottom)
{
    element.SetVisible(false);
    const guitest::Image without = screen.Draw(0xFF000000u);
    element.SetVisible(true);
    const guitest::Image with = screen.Draw(0xFF000000u);
    const auto span = guitest::ChangedUnits(without, with, size.width, size.height, top, bottom);
    EXPECT_GE(span.first, 0.0f) << "nothing drawn";
    return span;
}

TEST_P(RowColumnsPixelTest, ARecordsFlagStandsClearOfItsNationAndItsDistance)
{
    CMCountedPtr<CMOnlineRecordRow> row(new CMOnlineRecordRow(screen->GetWindowManager(), 100.0f));
    row->SetPosition(20.0f, 100.0f);
    screen->root->AddChild(row.Get());
    // Records of three digits, and a holder's nation code ending in "L",
    // whose letter reaches past its caret.
    for (const char16_t* distance : {u"131.00 m", u"140.50 m", u"999.99 m"})
    {
        row->SetTexts(u"WR", u"7", u"Ann", u"POL", distance);
        // The flags' pictures are the program folder's: where the flag's
        // element stands.
        const CMFlagSprite& sprite = *row->GetFlag();
        const std::pair<float, float> flag{20.0f + sprite.GetX(), 20.0f + sprite.GetX() + sprite.GetWidth()};
        const auto nation =
            DrawnColumns(*screen, GetParam(), *row->GetLabel(CMOnlineRecordRow::kNation), 100.0f, 120.0f);
        const auto metres =
            DrawnColumns(*screen, GetParam(), *row->GetLabel(CMOnlineRecordRow::kDistance), 100.0f, 120.0f);
        EXPECT_GE(metres.first - flag.second, hvr4test::kFlagGap) << hvr4test::Narrow(distance);
        EXPECT_GE(flag.first - nation.second, hvr4test::kFlagGap) << hvr4test::Narrow(distance);
        // The distance ends at the row's end.
        EXPECT_LE(metres.second, 20.0f + row->GetWidth() + 1.0f) << hvr4test::Narrow(distance);
    }
    screen->root->RemoveChild(row.Get());
}

// The widest figures a room takes from the cup server (online/peer_number_bounds.h)
// keep to their columns in both cup standings: a rating of four digits and
// its change, 999 places of each kind and competitions, and the most cup
// points or jump points, each drawn apart from its neighbours.
TEST_P(RowColumnsPixelTest, TheWidestFiguresARoomTakesKeepToTheirColumns)
{
    using Row = CMOnlineCupStandingsRow;
    CMWindowManager* windowManager = screen->GetWindowManager();
    const std::u16string most = UnsignedToText(PeerNumbers::kMaxCompetitions);
    for (const std::u16string& points : {FloatToText(static_cast<float>(PeerNumbers::kMaxCupJumpPoints), 1),
                                         UnsignedToText(static_cast<uint32_t>(PeerNumbers::kCupPoints.highest))})
    {
        CMCountedPtr<Row> rows[] = {
            CMCountedPtr<Row>(new CMOnlineIndividualCupStandingsRow(windowManager, 0.0f, 0.0f, 0xFFFF77u)),
            CMCountedPtr<Row>(new CMOnlineTeamCupStandingsMemberRow(windowManager, 0.0f, 0.0f, 0xFFFF77u)),
            CMCountedPtr<Row>(new CMOnlineTeamCupStandingsRow(windowManager, 0.0f, 0.0f, 0xFFFF77u))};
        for (const CMCountedPtr<Row>& row : rows)
        {
            row->SetPosition(20.0f, 100.0f);
            screen->root->AddChild(row.Get());
            row->SetText(Row::kRating, UnsignedToText(PeerNumbers::kMaxRating));
            row->SetText(Row::kRatingChange, u"-" + UnsignedToText(PeerNumbers::kMaxRating));
            row->SetPlacings(most, most, most);
            row->SetText(Row::kCompetitions, most);
            row->SetText(Row::kPoints, points);
            float end = 0.0f;
            for (const Row::Cell cell :
                 {Row::kRating, Row::kRatingChange, Row::kFirst, Row::kSecond, Row::kThird, Row::kCompetitions,
                  Row::kPoints})
            {
                CMLabel* label = row->GetLabel(cell);
                if (label == nullptr)
                    continue;
                const auto drawn = DrawnColumns(*screen, GetParam(), *label, 100.0f, 124.0f);
                EXPECT_GT(drawn.first, end + 1.0f) << cell << " " << hvr4test::Narrow(points);
                end = drawn.second;
            }
            // The points end where their column does, before the status.
            EXPECT_LE(end, 20.0f + 1010.0f + 1.0f) << hvr4test::Narrow(points);
            screen->root->RemoveChild(row.Get());
        }
    }
}

// So do the longest jumps and the most points of two rounds in the rows of
// a competition: the rating, each round's distance with both fall marks and
// the points are drawn apart, in this order.
TEST_P(RowColumnsPixelTest, TheLongestJumpsAndMostPointsKeepToTheirColumns)
{
    using Row = CMOnlineCompetitionJumperRow;
    CMWindowManager* windowManager = screen->GetWindowManager();
    const std::u16string distance = FormatDistance(static_cast<float>(PeerNumbers::kMaxDistance));
    ASSERT_EQ(distance, u"999.99 m");
    CMCountedPtr<Row> rows[] = {
        CMCountedPtr<Row>(new CMOnlineIndividualCompetitionRow(windowManager, 0.0f, 0.0f, 0xFFFF77u, nullptr)),
        CMCountedPtr<Row>(new CMOnlineTeamCompetitionDetailRow(windowManager, 0.0f, 0.0f, 0xFFFF77u))};
    for (const CMCountedPtr<Row>& row : rows)
    {
        row->SetPosition(20.0f, 100.0f);
        screen->root->AddChild(row.Get());
        row->SetText(Row::kRating, UnsignedToText(PeerNumbers::kMaxRating));
        row->SetText(Row::kPoints, FloatToText(2.0f * static_cast<float>(PeerNumbers::kMaxJumpPoints), 1));
        float end = DrawnColumns(*screen, GetParam(), *row->GetLabel(Row::kRating), 100.0f, 124.0f).second;
        for (uint32_t round = 0; round < 2; ++round)
        {
            const guitest::Image empty = screen->Draw(0xFF000000u);
            if (round == 0)
            {
                row->SetRound1Distance(distance);
                row->SetRound1Mark(u"**");
            }
            else
            {
                row->SetRound2Distance(distance);
                row->SetRound2Mark(u"**");
            }
            const guitest::Image shown = screen->Draw(0xFF000000u);
            const auto drawn =
                guitest::ChangedUnits(empty, shown, GetParam().width, GetParam().height, 100.0f, 124.0f);
            EXPECT_GT(drawn.first, end + 1.0f) << round;
            end = drawn.second;
        }
        const auto points = DrawnColumns(*screen, GetParam(), *row->GetLabel(Row::kPoints), 100.0f, 124.0f);
        EXPECT_GT(points.first, end + 1.0f);
        screen->root->RemoveChild(row.Get());
    }
}

// In a room of up to a thousand jumpers, a place and the bib after it are
// drawn apart in every standings row that has both (a place of two digits
// and a bib of three read "9.119"), each within the row; so is a lucky
// loser's mark after the bib, and a team member's bib without a place.
TEST_P(RowColumnsPixelTest, PlacesAndBibsOfARoomOfAThousandStandApart)
{
    using Row = CMOnlineJumperRow;
    CMWindowManager* windowManager = screen->GetWindowManager();
    CMCountedPtr<CMOnlineJumperRow> jumperRows[] = {
        CMCountedPtr<Row>(
            new CMOnlineIndividualCompetitionRow(windowManager, 0.0f, 0.0f, 0xFFFF77u, nullptr)),
        CMCountedPtr<Row>(new CMOnlineQualificationRow(windowManager, 0.0f, 0.0f, 0xFFFF77u,
                                                       CMOnlineQualificationRow::kIndividualCup, nullptr)),
        CMCountedPtr<Row>(new CMOnlineQualificationRow(windowManager, 0.0f, 0.0f, 0xFFFF77u,
                                                       CMOnlineQualificationRow::kTeamCup, nullptr))};
    CMCountedPtr<CMOnlineTeamCompetitionRow> teamRow(
        new CMOnlineTeamCompetitionRow(windowManager, 0.0f, 0.0f, 0xFFFF77u));
    struct Cells
    {
        CMUiElement* row;
        CMLabel* place;
        CMLabel* bib;
        std::function<void(const std::u16string&, const std::u16string&)> fill;
    };
    std::vector<Cells> rows;
    for (const CMCountedPtr<Row>& row : jumperRows)
        rows.push_back({row.Get(), row->GetLabel(Row::kPlace), row->GetLabel(Row::kBib),
                        [&row](const std::u16string& place, const std::u16string& bib)
                        {
                            row->SetText(Row::kPlace, place);
                            row->SetText(Row::kBib, bib);
                        }});
    rows.push_back({teamRow.Get(), teamRow->GetLabel(CMOnlineTeamCompetitionRow::kPlace),
                    teamRow->GetLabel(CMOnlineTeamCompetitionRow::kBib),
                    [&teamRow](const std::u16string& place, const std::u16string& bib)
                    {
                        teamRow->SetText(CMOnlineTeamCompetitionRow::kPlace, place);
                        teamRow->SetText(CMOnlineTeamCompetitionRow::kBib, bib);
                    }});
    const std::pair<const char16_t*, const char16_t*> figures[] = {
        {u"9.", u"119"},   {u"10.", u"103"}, {u"15.", u"106"},    {u"100.", u"888"},
        {u"999.", u"999"}, {u"1.", u"1000"}, {u"1000.", u"1000"}, {u"1000.", u"1"}};
    for (const Cells& cells : rows)
    {
        cells.row->SetPosition(20.0f, 100.0f);
        screen->root->AddChild(cells.row);
        for (const auto& [place, bib] : figures)
        {
            SCOPED_TRACE(hvr4test::Narrow(place) + " " + hvr4test::Narrow(bib));
            cells.fill(place, bib);
            const auto placeDrawn = DrawnColumns(*screen, GetParam(), *cells.place, 100.0f, 124.0f);
            const auto bibDrawn = DrawnColumns(*screen, GetParam(), *cells.bib, 100.0f, 124.0f);
            // A column gap apart, give or take the pixels of the letters' edges.
            EXPECT_GE(bibDrawn.first - placeDrawn.second, kColumnGap - 2.0f);
            // The place within the row's list, the bib before the name.
            EXPECT_GE(placeDrawn.first, 20.0f + 4.0f - 1.0f);
            EXPECT_LE(bibDrawn.second, 20.0f + kRoomBibRight + 1.0f);
        }
        screen->root->RemoveChild(cells.row);
    }
    // The lucky loser's mark stands after the widest bib.
    Row& individual = *jumperRows[0];
    individual.SetPosition(20.0f, 100.0f);
    screen->root->AddChild(&individual);
    individual.SetText(Row::kBib, u"1000");
    individual.SetText(Row::kLuckyLoser, u"*");
    const auto bib = DrawnColumns(*screen, GetParam(), *individual.GetLabel(Row::kBib), 100.0f, 124.0f);
    const auto mark =
        DrawnColumns(*screen, GetParam(), *individual.GetLabel(Row::kLuckyLoser), 100.0f, 124.0f);
    EXPECT_GT(mark.first, bib.second);
    screen->root->RemoveChild(&individual);
    // A team member's line has no place: its bib ("250-4") keeps to the row.
    CMOnlineTeamCompetitionDetailRow& member = *teamRow->GetDetailRow(0);
    member.SetPosition(20.0f, 100.0f);
    screen->root->AddChild(&member);
    member.SetText(Row::kBib, u"250-4");
    const auto memberBib = DrawnColumns(*screen, GetParam(), *member.GetLabel(Row::kBib), 100.0f, 124.0f);
    EXPECT_GE(memberBib.first, 20.0f + 4.0f - 1.0f);
    EXPECT_LE(memberBib.second, 20.0f + kRoomBibRight + 1.0f);
    screen->root->RemoveChild(&member);
}

TEST_P(RowColumnsPixelTest, APeersLongNameKeepsItsNoticeToOneChatLine)
{
    CMCountedPtr<CMChatPanel> chat(new CMChatPanel(screen->GetWindowManager()));
    screen->root->AddChild(chat.Get());
    const guitest::Image empty = screen->Draw(0xFF000000u);
    // About 600 KB of name, as a hostile peer may send with its arrival.
    const std::u16string& notice = screen->GetWindowManager()->GetLanguageTable()->GetText(u"CHAT001");
    chat->AddNotice(notice, {std::u16string(300000, u'W')}, 0x00FF00u);
    const guitest::Image shown = screen->Draw(0xFF000000u);
    ASSERT_EQ(chat->GetLines().size(), 1u);
    const float top = chat->GetY();
    const uint32_t width = GetParam().width;
    const uint32_t height = GetParam().height;
    const auto line = guitest::ChangedUnits(empty, shown, width, height, top, top + CMChatPanel::kRowHeight);
    const auto below =
        guitest::ChangedUnits(empty, shown, width, height, top + CMChatPanel::kRowHeight + 1.0f, top + 118.0f);
    ASSERT_GE(line.first, 0.0f);
    EXPECT_LT(below.first, 0.0f) << "the notice ran on to a second line";
    // The name takes a third of the line at most; the game's words follow it.
    const CMChatTextLine& text = static_cast<const CMChatTextLine&>(*chat->GetLines().front());
    const std::u16string said = text.GetLabel()->GetText();
    ASSERT_GE(said.size(), 16u);
    EXPECT_EQ(said.substr(said.size() - 16), u"... has come in.");
    EXPECT_LE(line.second, chat->GetX() + CMChatPanel::kLineWidth / 2.0f);
    screen->root->RemoveChild(chat.Get());
}

// A chat message from a peer whose name is about 600 KB: the name, cut to
// the line, ends before the chat's scroll bar (it ran on to the screen's
// edge).
TEST_P(RowColumnsPixelTest, APeersLongNameInAChatLineEndsBeforeTheScrollBar)
{
    CMCountedPtr<CMChatPanel> chat(new CMChatPanel(screen->GetWindowManager()));
    screen->root->AddChild(chat.Get());
    // Only the text's pixels change between the two pictures.
    chat->GetScrollBar()->SetVisible(false);
    const guitest::Image empty = screen->Draw(0xFF000000u);
    chat->AddMessage(u"<" + std::u16string(300000, u'W') + u">", u"hello", 0xFFFF00u, 0xFFFF00u);
    const guitest::Image shown = screen->Draw(0xFF000000u);
    ASSERT_EQ(chat->GetLines().size(), 2u);
    const float top = chat->GetY();
    const uint32_t width = GetParam().width;
    const uint32_t height = GetParam().height;
    const auto name = guitest::ChangedUnits(empty, shown, width, height, top, top + CMChatPanel::kRowHeight);
    ASSERT_GE(name.first, 0.0f) << "nothing drawn";
    const float scrollBar = chat->GetX() + chat->GetScrollBar()->GetX();
    EXPECT_LT(name.second, scrollBar) << "the name ran over the scroll bar";
    screen->root->RemoveChild(chat.Get());
}

INSTANTIATE_TEST_SUITE_P(Sizes, RowColumnsPixelTest, testing::ValuesIn(hvr4test::kDisplaySizes),
                         [](const testing::TestParamInfo<hvr4test::DisplaySize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
