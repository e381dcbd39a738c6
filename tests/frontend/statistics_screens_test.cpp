// The statistics screens: the player columns, one player's figures per hill
// with their means, the filter with its renumbering and totals, the reset,
// custom hills the catalogue does not know, and damaged players.
#include <chrono>
#include <thread>

#include "core/file_system.h"
#include "frontend/statistics_screens.h"
#include "gui/edit_box.h"
#include "gui/flag_sprite.h"
#include "gui/grid_viewport.h"
#include "gui/modal_box.h"
#include "gui/row_bands.h"
#include "gui/scroll_bars.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_name.h"
#include "jumpers/player.h"
#include "tests/frontend/screens_fixture.h"

namespace
{

using Row = CMStatisticsRow;

// Each test saves its player through CMPlayer or as raw bytes, opens a screen, pumps it and then
// reads rows and labels back. SetUp leaves the keys of the first two listed hills in m_first and
// m_second, and those hills are rows 0 and 1 of the table.
class StatisticsScreensTest : public fetest::MadeFrontEnd
{
protected:
    StatisticsScreensTest()
    {
        // GoogleTest runs the constructor before SetUp, so the choice of screens is settled before
        // m_frontEnd is first used there.
        fetest::KeepOnlyScreens(m_parts, {ScreenId::Statistics, ScreenId::PlayerStatistics});
    }

    void SetUp() override
    {
        fetest::MadeFrontEnd::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // lines below would go on to use a front end that may not have been made.
        if (IsSkipped())
            return;
        // A fatal failure in SetUp keeps the test body from running, so no test meets an empty
        // m_second.
        ASSERT_GE(m_frontEnd->GetHillFiles()->GetCount(), 2u);
        m_first = m_frontEnd->GetHillFiles()->GetName(0);
        m_second = m_frontEnd->GetHillFiles()->GetName(1);
    }

    CMPlayerStatisticsScreen& Table() { return *m_frontEnd->GetPlayerStatisticsScreen(); }
    CMStatisticsScreen& Players()
    {
        // The cast is unchecked: it holds because the constructor keeps ScreenId::Statistics among
        // the screens.
        return *static_cast<CMStatisticsScreen*>(m_frontEnd->GetScreen(ScreenId::Statistics));
    }

    // 4 jumps on the first hill, 2 of them counted with 1 fall, 235 m and
    // marks summing to 90 between them; a record on the second hill only.
    void MakeJumpingPlayer(const std::u16string& name)
    {
        // The two uncounted jumps have other lengths and marks on purpose: averaged over all four,
        // the length would be 455 / 4 = 113.75 instead of 235 / 2 = 117.50, so a mean that takes
        // them in shows up.
        CMPlayer player;
        player.SetName(name);
        player.AddJumpStatistics(m_first, true, 117.5f, 45.0f, true);
        player.AddJumpStatistics(m_first, true, 117.5f, 45.0f, false);
        player.AddJumpStatistics(m_first, false, 130.0f, 55.0f, false);
        player.AddJumpStatistics(m_first, false, 90.0f, 40.0f, true);
        player.SetHillRecord(m_first, u"2026-01-02", 131.25f, u"", u"", u"", true);
        player.SetHillRecord(m_second, u"2026-01-03", 100.5f, u"", u"", u"", true);
        player.SaveAs(fetest::PlayerPath(name));
        m_frontEnd->GetPlayerFiles()->Rescan();
    }

    // The player file has to be saved before this is called. The player is set before the push, so
    // the screen opens with him already chosen.
    void Open(const std::u16string& key)
    {
        Table().SetPlayer(fetest::PlayerPath(key));
        m_frontEnd->PushScreen(ScreenId::PlayerStatistics);
        Pump();
    }

    // The figure columns of a row, jumps to record.
    static std::vector<std::u16string> Figures(const Row& row)
    {
        // The expected lists in the tests rely on this order, and index 0 is the jump count. The
        // size is left out because it belongs to the hill, not to the player.
        return {row.GetColumn(Row::kJumps), row.GetColumn(Row::kFalls), row.GetColumn(Row::kMark),
                row.GetColumn(Row::kLength), row.GetColumn(Row::kRecord)};
    }

    std::u16string m_first;
    std::u16string m_second;
};

TEST_F(StatisticsScreensTest, AHillsFiguresAreItsCountsAndTheMeansOfItsCountedJumps)
{
    MakeJumpingPlayer(u"Jo");
    Open(u"Jo");
    EXPECT_EQ(Table().GetTitle()->GetText(), u"STATISTICS - Jo");
    // Every listed hill has a row, whether or not the player has jumped there.
    ASSERT_EQ(Table().GetRowCount(), m_frontEnd->GetHillFiles()->GetCount());
    const Row& first = *Table().GetRow(0);
    const CMHillName name(m_first, false);
    EXPECT_EQ(first.GetName(), name.GetPlaceWithSuffix());
    EXPECT_EQ(first.GetColumn(Row::kSize), name.GetSize());
    EXPECT_EQ(first.GetKey(), m_first);
    // The marks sum to 90 over 2 counted jumps, a mean of 45, and the column shows a fifth of
    // that, 9.00. The jump count takes in the uncounted ones too, hence 4.
    EXPECT_EQ(Figures(first), (std::vector<std::u16string>{u"4", u"50.0%", u"9.00", u"117.50 m", u"131.25 m"}));
    EXPECT_EQ(Figures(*Table().GetRow(1)), (std::vector<std::u16string>{u"", u"", u"", u"", u"100.50 m"}));
    // Totals over every row; the records add up.
    EXPECT_EQ(Table().GetTotals()->GetName(), u"Total");
    // The second hill has no jumps, so the counts and means equal the first row's; only the record
    // changes, 131.25 + 100.50 = 231.75.
    EXPECT_EQ(Figures(*Table().GetTotals()),
              (std::vector<std::u16string>{u"4", u"50.0%", u"9.00", u"117.50 m", u"231.75 m"}));
    // Highlighted bands on odd rows, the totals row first.
    EXPECT_EQ(Table().GetShownRowCount(), Table().GetRowCount() + 1);
    EXPECT_TRUE(Table().GetRow(0)->IsHighlighted());
    EXPECT_FALSE(Table().GetRow(1)->IsHighlighted());
    // Rows are 25 units apart and the totals row takes position 0, so row 0 stands at 25 and row 1
    // at 50.
    EXPECT_EQ(Table().GetRow(1)->GetY(), 50.0f);
    EXPECT_EQ(Table().GetScrollBar()->GetItemCount(), Table().GetShownRowCount() + 1);
}

TEST_F(StatisticsScreensTest, APlayerWithoutFiguresShowsOnlyNamesFlagsAndSizes)
{
    CMPlayer player;
    player.SetName(u"Nil");
    player.SaveAs(fetest::PlayerPath(u"Nil"));
    Open(u"Nil");
    for (size_t i = 0; i < Table().GetRowCount(); ++i)
    {
        const Row& row = *Table().GetRow(i);
        // Five empty strings: without jumps or a record the columns stay blank instead of showing
        // zeros.
        EXPECT_EQ(Figures(row), std::vector<std::u16string>(5)) << i;
        EXPECT_FALSE(row.GetColumn(Row::kSize).empty());
        // The flag ends before the size's first letter ("HS232" is wider in
        // our font than the room the column leaves).
        const CMLabel& size = *row.GetColumnLabel(Row::kSize);
        // The label's X is taken as the end of its text, so the room runs from the flag's right
        // edge plus the gap up to that X.
        const float room = size.GetX() - (row.GetFlag()->GetX() + row.GetFlag()->GetWidth() + kNationCodeGap);
        ASSERT_GT(room, 0.0f) << i;
        // Getting the label's own text size back means the text fits without shrinking; the extra
        // 0.01 absorbs float rounding.
        EXPECT_EQ(size.GetSizeToFit(size.GetText(), size.GetTextSize(), room + 0.01f), size.GetTextSize())
            << i << " " << room;
    }
    EXPECT_EQ(Figures(*Table().GetTotals()), std::vector<std::u16string>(5));
}

TEST_F(StatisticsScreensTest, TheFilterRenumbersTheRowsAndTheTotalsCoverOnlyThoseShown)
{
    MakeJumpingPlayer(u"Jo");
    Open(u"Jo");
    const CMHillName second(m_second, false);
    Table().GetFilterBox()->SetText(second.GetPlace(), true);
    Pump();
    // GetRow keeps counting over the unfiltered table, so the second hill is still row 1 although
    // it is now shown first under the totals, at 25 and highlighted.
    const Row& row = *Table().GetRow(1);
    EXPECT_EQ(row.GetParent(), Table().GetListView());
    EXPECT_EQ(row.GetY(), 25.0f);
    EXPECT_TRUE(row.IsHighlighted());
    // A row that is filtered out is taken off the list view but still exists, so it can be asked
    // for and has no parent.
    EXPECT_EQ(Table().GetRow(0)->GetParent(), nullptr);
    // No counted jumps among the shown rows: no means and no record sum.
    EXPECT_EQ(Figures(*Table().GetTotals()), std::vector<std::u16string>(5));

    Table().GetFilterBox()->SetText(u"zzzz", true);
    Pump();
    // A text that matches no hill leaves the totals row alone.
    EXPECT_EQ(Table().GetShownRowCount(), 1u);
    Table().GetFilterBox()->SetText(u"", true);
    Pump();
    EXPECT_EQ(Table().GetShownRowCount(), Table().GetRowCount() + 1);
}

TEST_F(StatisticsScreensTest, AResetAskedWithNoChangesNothingAndWithYesClearsTheFiguresAndKeepsRecords)
{
    MakeJumpingPlayer(u"Jo");
    Open(u"Jo");
    Table().OnResetClicked();
    EXPECT_EQ(WindowManager()->GetModal(), Table().GetResetQuestion());
    // Button 1 answers no and button 0, further down, answers yes.
    Table().GetResetQuestion()->OnButton(1);
    Pump();
    EXPECT_EQ(Table().GetRow(0)->GetColumn(Row::kJumps), u"4");

    Table().OnResetClicked();
    Table().GetResetQuestion()->OnButton(0);
    Pump();
    EXPECT_EQ(Figures(*Table().GetRow(0)), (std::vector<std::u16string>{u"", u"", u"", u"", u"131.25 m"}));
    // The records are still there, but without counted jumps the totals row leaves their sum blank
    // as well.
    EXPECT_EQ(Figures(*Table().GetTotals()), std::vector<std::u16string>(5));
    // Loading the file again shows that the reset reached the disk and not just the open table.
    CMPlayer saved;
    saved.Load(fetest::PlayerPath(u"Jo"));
    EXPECT_TRUE(saved.GetStatistics().empty());
    EXPECT_NE(saved.FindHillRecord(m_first), nullptr);
}

TEST_F(StatisticsScreensTest, TwentyThreePlayersFillTwoColumns)
{
    for (int i = 0; i < 22; ++i)
    {
        CMPlayer player;
        // The names run from QA to QV, 22 in all.
        const std::u16string name = u"Q" + std::u16string(1, static_cast<char16_t>(u'A' + i));
        player.SetName(name);
        player.SaveAs(fetest::PlayerPath(name));
    }
    m_frontEnd->GetPlayerFiles()->Rescan();
    m_frontEnd->PushScreen(ScreenId::Statistics);
    Pump();
    // The default player is the 23rd.
    ASSERT_EQ(Players().GetItemCount(), 23u);
    // The scroll bar counts columns, not players. A column holds 22, so the item at index 22
    // starts the second one at the top.
    EXPECT_EQ(Players().GetScrollBar()->GetItemCount(), 2u);
    EXPECT_EQ(Players().GetItem(22)->GetX(), 295.0f);
    EXPECT_EQ(Players().GetItem(22)->GetY(), 0.0f);
    // Checked before the click, so that a change in the list's order fails here and not as a wrong
    // player in the table.
    ASSERT_EQ(Players().GetItem(1)->GetFileName(), u"QA");
    Players().OnPlayerClicked(1);
    Pump();
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Table());
    EXPECT_EQ(Table().GetPlayer().GetName(), u"QA");
}

TEST_F(StatisticsScreensTest, ACustomHillIsKeyedByItsIdentityAndNamedWithAStar)
{
    fetest::WriteBytes(fetest::UserData::Native(u"Hovarin\\Custom Hills\\Nowhere-NOR HS140.xml"), "<hill/>");
    m_frontEnd->GetCustomHillFiles()->Rescan();
    // The catalogue reads the folder on its own thread.
    const std::u16string* id = nullptr;
    // Waits at most about 5 seconds, 500 tries with 10 ms between them; ProcessChanges has to run
    // on each try before the id is looked up.
    for (int i = 0; i < 500 && id == nullptr; ++i)
    {
        m_frontEnd->GetCustomHillCatalogue()->ProcessChanges();
        id = m_frontEnd->GetCustomHillCatalogue()->GetIdByFile(u"Nowhere-NOR HS140");
        if (id == nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(id, nullptr);
    // A copy: the catalogue may see the file again while the screen opens
    // and replace its entry.
    const std::u16string key = *id + u"*";
    CMPlayer player;
    player.SetName(u"Cu");
    player.AddJumpStatistics(key, true, 100.0f, 50.0f, false);
    // Figures under the empty key, which an unknown custom hill would get,
    // never show.
    player.AddJumpStatistics(u"", true, 100.0f, 50.0f, false);
    player.SaveAs(fetest::PlayerPath(u"Cu"));
    Open(u"Cu");
    // The custom hill comes after the catalogue's own, in the last row.
    const Row& custom = *Table().GetRow(Table().GetRowCount() - 1);
    EXPECT_TRUE(custom.IsCustom());
    EXPECT_EQ(custom.GetKey(), key);
    EXPECT_EQ(custom.GetName().back(), u'*');
    EXPECT_EQ(custom.GetColumn(Row::kJumps), u"1");
    // Two jumps were saved but the total is 1, so the one under the empty key is left out of the
    // totals too.
    EXPECT_EQ(Figures(*Table().GetTotals())[0], u"1");
}

TEST_F(StatisticsScreensTest, ADamagedPlayerIsReportedAndTheTableNotShown)
{
    fetest::WriteBytes(fetest::UserData::Native(u"Hovarin\\Players\\Broken.plr"), "junk");
    m_frontEnd->GetPlayerFiles()->Rescan();
    m_frontEnd->PushScreen(ScreenId::Statistics);
    Pump();
    // The damaged file is still listed, and the test counts on it being the first row.
    Players().OnPlayerClicked(0);
    Pump();
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Players());
    EXPECT_FALSE(MessageText().empty());
}

} // namespace
