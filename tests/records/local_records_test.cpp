/*
 * Checks the offline record screens from the outside: record files are written into the test's
 * user data folder, a screen is pushed, frames are run, and the widgets, the current screen and
 * the folder are then read back. The fixture class adds writers for good and damaged files and
 * short ways to the browser and to the table of one hill. Files have to be written before the
 * frame in which their row is first shown, because a row reads its file then and is not read
 * again. The later tests cover deletion, the delay before the list is rebuilt and the number of
 * files read.
 */
#include "records/local_hill_records_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/file_list.h"
#include "core/file_system.h"
#include "core/text_conversion.h"
#include "gui/buttons.h"
#include "gui/edit_box.h"
#include "gui/flag_sprite.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/scroll_bars.h"
#include "hill/hill_catalogue.h"
#include "hill/hill_records.h"
#include "records/hill_records_screen.h"
#include "records/local_hill_record_screen.h"
#include "records/local_hill_row.h"
#include "tests/records/records_fixture.h"
#include "tests/support/narrow_text.h"
#include "tests/support/text_span.h"

namespace
{

// The built-in hills of the test's program folder, in list order.
const char16_t* const kLindvika = u"Lindvika-HS104-NOR";
const char16_t* const kWolkenried = u"Wolkenried-HS137-AUT";

class LocalRecordsTest : public rectest::RecordsFixture
{
protected:
    explicit LocalRecordsTest(uint32_t width = 1280, uint32_t height = 960) : RecordsFixture(width, height) {}

    // The path comes from the browser's own function, so the browser will find the file. Record k
    // is 150 - k metres long, which puts the first name in the lead: 25 records run from 150 m
    // down to 126 m. The day k % 9 + 1 stays a single digit, so the date keeps its ten characters;
    // k = 9 starts again at 2026-01-01.
    static void WriteRecords(const std::u16string& hill, uint32_t count, const std::u16string& firstName = u"Anna")
    {
        CMHillRecords records;
        records.SetHillName(hill);
        for (uint32_t k = 0; k < count; ++k)
            records.Insert(k == 0 ? firstName : u"Jumper " + UnsignedToText(k), u"2026-01-0" + UnsignedToText(k % 9 + 1),
                           150.0f - static_cast<float>(k));
        records.SaveAs(CMLocalHillRecordsScreen::GetBuiltInRecordPath(hill));
    }

    // Puts plain text where the hill's record file belongs. The stream creates no folders: the
    // record folder has to exist already, or nothing is written and the hill simply has no file.
    static void WriteDamaged(const std::u16string& hill)
    {
        std::ofstream(fetest::UserData::Native(u"Hovarin\\Hill Records\\" + hill + u".rec"), std::ios::binary)
            << "not a record file";
    }

    CMLocalHillRecordsScreen& Browser()
    {
        return ScreenOf<CMLocalHillRecordsScreen>(ScreenId::LocalHillRecords);
    }
    CMLocalHillRecordScreen& Table() { return ScreenOf<CMLocalHillRecordScreen>(ScreenId::LocalHillRecord); }

    // Returns null when no row has that file name. The row stays owned by the browser, so the
    // pointer is good only while the browser keeps that row.
    const CMLocalHillRow* RowOf(const std::u16string& fileName)
    {
        for (const auto& row : Browser().GetRows())
        {
            if (row->GetFileName() == fileName)
                return row.Get();
        }
        return nullptr;
    }
};

} // namespace

// The button numbers do not follow the order on the screen: from top to bottom they are 2, 0 and
// 1, at 160, 200 and 240. The cases run in the order seen on the screen.
TEST_F(LocalRecordsTest, MenuOpensTheThreeRecordScreensAndGoesBack)
{
    m_frontEnd->PushScreen(ScreenId::HillRecords);
    auto& menu = ScreenOf<CMHillRecordsScreen>(ScreenId::HillRecords);
    EXPECT_EQ(menu.GetButton(0)->GetCaption()->GetText(), Text(u"HR001"));
    EXPECT_FLOAT_EQ(menu.GetButton(2)->GetY(), 160.0f);
    EXPECT_FLOAT_EQ(menu.GetButton(0)->GetY(), 200.0f);
    EXPECT_FLOAT_EQ(menu.GetButton(1)->GetY(), 240.0f);
    const struct
    {
        uint32_t button;
        ScreenId screen;
    } cases[] = {{2, ScreenId::GlobalHillRecords},
                 {0, ScreenId::LocalHillRecords},
                 {1, ScreenId::PersonalHillRecords}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        menu.GetButton(c.button)->FireEventNow(CMUiEvent::kClick);
        EXPECT_EQ(CurrentId(), c.screen);
        // The next case presses a button of the menu, so the menu has to be in front again.
        m_frontEnd->PopScreen(kPopDone);
        EXPECT_EQ(CurrentId(), ScreenId::HillRecords);
    }
    menu.OnBack(0);
    EXPECT_EQ(CurrentId(), ScreenId::MainMenu);
}

// The browser at the sizes the screens are drawn at: every hill's flag ends
// a clear gap before what is drawn of the first letter of its size ("HS232"
// is wider in our font than the room the column leaves).
class LocalRecordsAtSize : public LocalRecordsTest,
                           public ::testing::WithParamInterface<hvr4test::DisplaySize>
{
protected:
    // GoogleTest sets the parameter before it builds the fixture, so the size can already be
    // handed to the base class here.
    LocalRecordsAtSize() : LocalRecordsTest(GetParam().width, GetParam().height) {}
};

TEST_P(LocalRecordsAtSize, NoFlagCoversItsHillsSize)
{
    m_frontEnd->PushScreen(ScreenId::LocalHillRecords);
    GameFrame();
    // These three come with the program folder; this test adds no custom hill.
    ASSERT_EQ(Browser().GetRows().size(), 3u);
    for (const auto& row : Browser().GetRows())
    {
        const CMFlagSprite& flag = *row->GetFlag();
        const auto size = hvr4test::InkSpan(*row->GetLabel(CMLocalHillRow::kSize));
        // The flag's right edge plus the gap may touch the left edge of the drawn text but not
        // pass it.
        EXPECT_LE(flag.GetX() + flag.GetWidth() + hvr4test::kFlagGap, size.first)
            << hvr4test::Narrow(row->GetFileName());
        // The flag stays clear of the place before it.
        EXPECT_GT(flag.GetX(), hvr4test::TextSpan(*row->GetLabel(CMLocalHillRow::kPlace)).second)
            << hvr4test::Narrow(row->GetFileName());
    }
}

// One run for each entry of the shared list, so a size added there is tested here too.
INSTANTIATE_TEST_SUITE_P(Sizes, LocalRecordsAtSize, ::testing::ValuesIn(hvr4test::kDisplaySizes));

TEST_F(LocalRecordsTest, BrowserReadsTheLeadersOfShownRowsAndFiltersThem)
{
    WriteRecords(kLindvika, 3, u"Mika Lahtinen");
    WriteDamaged(kWolkenried);
    m_frontEnd->PushScreen(ScreenId::LocalHillRecords);
    ASSERT_EQ(Browser().GetRows().size(), 3u);
    // The rows exist right after the push, but their leaders are compared only after a frame, in
    // which the shown rows read their files.
    GameFrame();
    const CMLocalHillRow* lindvika = RowOf(kLindvika);
    ASSERT_NE(lindvika, nullptr);
    EXPECT_TRUE(lindvika->IsLoaded());
    EXPECT_EQ(lindvika->GetLabel(CMLocalHillRow::kHolder)->GetText(), u"Mika Lahtinen");
    EXPECT_EQ(lindvika->GetLabel(CMLocalHillRow::kLength)->GetText(), u"150.00 m");
    EXPECT_EQ(lindvika->GetLabel(CMLocalHillRow::kPlace)->GetText(), u"Lindvika");
    // A damaged file shows "?" and does not stop the list.
    const CMLocalHillRow* wolkenried = RowOf(kWolkenried);
    EXPECT_EQ(wolkenried->GetLabel(CMLocalHillRow::kHolder)->GetText(), u"?");
    EXPECT_EQ(wolkenried->GetLabel(CMLocalHillRow::kLength)->GetText(), u"?");
    // Three rows, three reads: the damaged file counts, and so does the third hill, for which this
    // test writes no file.
    EXPECT_EQ(Browser().GetFileReadCount(), 3u);

    // The holder's name finds the hill once its row was read; shading follows
    // the visible position.
    Browser().GetFilterBox()->SetText(u"lahtinen", false);
    // The lower-case text has to find "Mika Lahtinen", so the search must ignore case.
    GameFrame();
    // The scroll bar counts the rows that pass the filter. The same row object is used as before:
    // filtering only moves it to the top and gives it the unshaded look of position 0.
    EXPECT_EQ(Browser().GetScrollBar()->GetItemCount(), 1u);
    EXPECT_EQ(lindvika->GetParent(), static_cast<CMUiElement*>(Browser().GetListView()));
    EXPECT_FLOAT_EQ(lindvika->GetY(), 0.0f);
    EXPECT_FALSE(lindvika->GetShade()->IsHighlighted());
}

TEST_F(LocalRecordsTest, OpeningAHillShowsItsTableAndADamagedFileIsToldNotOpened)
{
    // Enough records to fill the table, as each of its kRowCount rows is expected to be visible
    // below.
    WriteRecords(kLindvika, 25);
    WriteDamaged(kWolkenried);
    m_frontEnd->PushScreen(ScreenId::LocalHillRecords);
    GameFrame();
    const auto& rows = Browser().GetRows();
    // Gives the place in GetRows(), which is what OnRowClicked takes; -1 means the name is not
    // listed.
    const auto indexOf = [&](const std::u16string& name)
    {
        for (size_t k = 0; k < rows.size(); ++k)
            if (rows[k]->GetFileName() == name)
                return static_cast<int32_t>(k);
        return -1;
    };
    Browser().OnRowClicked(indexOf(kWolkenried));
    GameFrame();
    EXPECT_EQ(CurrentId(), ScreenId::LocalHillRecords);
    EXPECT_FALSE(FrontEndMessage().empty());
    m_frontEnd->CloseMessage();

    Browser().OnRowClicked(indexOf(kLindvika));
    // No frame is run after the click: the click itself has to change the screen.
    ASSERT_EQ(CurrentId(), ScreenId::LocalHillRecord);
    EXPECT_EQ(Table().GetTitle() != nullptr, true);
    for (uint32_t k = 0; k < CMLocalHillRecordScreen::kRowCount; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_TRUE(Table().GetRow(k)->IsVisible());
        EXPECT_EQ(Table().GetRow(k)->IsHighlighted(), k % 2 == 1);
    }
    // Positions are shown from 1, so row 2 reads "3.".
    EXPECT_EQ(Table().GetRow(2)->GetLabel(CMLocalRecordRow::kPosition)->GetText(), u"3.");
    EXPECT_EQ(Table().GetRow(0)->GetLabel(CMLocalRecordRow::kLength)->GetText(), u"150.00 m");

    // YES deletes the file and goes back to the browser.
    Table().OnDeleteAnswer(0);
    EXPECT_EQ(CurrentId(), ScreenId::LocalHillRecords);
    EXPECT_FALSE(std::filesystem::exists(fetest::UserData::Native(u"Hovarin\\Hill Records\\Lindvika-HS104-NOR.rec")));
}

TEST_F(LocalRecordsTest, AHillWithoutRecordsShowsHiddenRowsAndNoGoesNowhere)
{
    // Fills the table directly, without the browser, from a path where no file was written.
    Table().Show(kLindvika, false, CMLocalHillRecordsScreen::GetBuiltInRecordPath(kLindvika));
    for (uint32_t k = 0; k < CMLocalHillRecordScreen::kRowCount; ++k)
        EXPECT_FALSE(Table().GetRow(k)->IsVisible());
    m_frontEnd->PushScreen(ScreenId::LocalHillRecord);
    Table().OnDeleteAnswer(1);
    EXPECT_EQ(CurrentId(), ScreenId::LocalHillRecord);
    // YES on a hill whose file is gone still goes back.
    Table().OnDeleteAnswer(0);
    // The table was pushed without the browser beneath it, so the test asks only that it is left,
    // not where that leads.
    EXPECT_NE(CurrentId(), ScreenId::LocalHillRecord);
}

TEST_F(LocalRecordsTest, DeleteAllRemovesEveryRecordFileAndNoKeepsThem)
{
    WriteRecords(kLindvika, 1);
    WriteRecords(kWolkenried, 1);
    // Custom hills keep their records in a folder of their own, which has to be emptied too. The
    // temporary stream closes at the end of the statement, so the file is complete before the
    // screen opens.
    std::ofstream(fetest::UserData::Native(u"Hovarin\\Hill Records\\Custom\\abcd.rec")) << "x";
    m_frontEnd->PushScreen(ScreenId::LocalHillRecords);
    // NO has to be tried first: after YES no file would be left to show that NO keeps them.
    Browser().OnDeleteAllAnswer(1);
    EXPECT_TRUE(std::filesystem::exists(fetest::UserData::Native(u"Hovarin\\Hill Records\\Lindvika-HS104-NOR.rec")));
    Browser().OnDeleteAllAnswer(0);
    EXPECT_FALSE(std::filesystem::exists(fetest::UserData::Native(u"Hovarin\\Hill Records\\Lindvika-HS104-NOR.rec")));
    EXPECT_FALSE(std::filesystem::exists(fetest::UserData::Native(u"Hovarin\\Hill Records\\Wolkenried-HS137-AUT.rec")));
    EXPECT_FALSE(std::filesystem::exists(fetest::UserData::Native(u"Hovarin\\Hill Records\\Custom\\abcd.rec")));
}

TEST_F(LocalRecordsTest, TwoChangesSixtyMillisecondsApartRebuildOnce)
{
    m_frontEnd->PushScreen(ScreenId::LocalHillRecords);
    // Taken after the push, so that building the list on opening is not counted.
    const uint32_t before = Browser().GetRebuildCount();
    Browser().OnListChanged(*m_frontEnd->GetHillRecordFiles());
    Frame(60);
    Browser().OnListChanged(*m_frontEnd->GetCustomHillRecordFiles());
    Frame(60);
    // It is 120 ms since the first change but only 60 ms since the second. That nothing was
    // rebuilt shows that the second change started the wait again.
    EXPECT_EQ(Browser().GetRebuildCount(), before);
    Frame(41);
    // Now 101 ms have passed since the second change, and both changes share one rebuild.
    EXPECT_EQ(Browser().GetRebuildCount(), before + 1);
    Frame(200);
    EXPECT_EQ(Browser().GetRebuildCount(), before + 1);
    // Another list is not listened to.
    Browser().OnListChanged(*m_frontEnd->GetPlayerFiles());
    Frame(200);
    EXPECT_EQ(Browser().GetRebuildCount(), before + 1);
}

TEST_F(LocalRecordsTest, RecordFilesAreReadOnlyForRowsThatWereShown)
{
    constexpr uint32_t kHills = 40;
    // Counting from 100 gives each number three digits, so sorting by name keeps the order of the
    // numbers.
    for (uint32_t i = 0; i < kHills; ++i)
        std::ofstream(fetest::UserData::Native(u"Hovarin\\Custom Hills\\Hill " + UnsignedToText(100 + i) +
                                               u"-NOR HS120.xml"))
            << "<hill name=\"Hill " << i << "\"/>\n";
    m_frontEnd->RefreshCustomHills();
    // Counts the files whose identity the catalogue knows. It fetches the list anew at each call,
    // so it can be polled while frames run.
    const auto known = [&]
    {
        const CMFileList& files = *m_frontEnd->GetCustomHillFiles();
        uint32_t count = 0;
        for (uint32_t i = 0; i < files.GetCount(); ++i)
            count += m_frontEnd->GetCustomHillCatalogue()->GetIdByFile(files.GetName(i)) != nullptr ? 1 : 0;
        return count;
    };
    // The record path of a custom hill is made from its identity. Stopping here when one is
    // missing keeps the dereference below off a null pointer.
    ASSERT_TRUE(FramesUntil([&] { return known() == kHills; }));
    const CMFileList& files = *m_frontEnd->GetCustomHillFiles();
    for (uint32_t i = 0; i < files.GetCount(); ++i)
    {
        CMHillRecords records;
        records.Insert(u"Jumper", u"2026-01-01", 120.0f);
        records.SaveAs(CMLocalHillRecordsScreen::GetCustomRecordPath(
            *m_frontEnd->GetCustomHillCatalogue()->GetIdByFile(files.GetName(i))));
    }
    m_frontEnd->PushScreen(ScreenId::LocalHillRecords);
    GameFrame();
    GameFrame();
    ASSERT_EQ(Browser().GetRows().size(), kHills + 3);
    // How many rows fit depends on the layout, so a range is accepted. Reading the whole list
    // would give 43.
    const uint32_t firstScreen = Browser().GetFileReadCount();
    EXPECT_GE(firstScreen, 20u);
    EXPECT_LE(firstScreen, 26u);
    Browser().GetScrollBar()->ScrollTo(5);
    GameFrame();
    GameFrame();
    // Scrolling down by five brings five new rows into view. With at most 26 reads so far, row 31
    // of 43 is the furthest reached, so the list is long enough.
    EXPECT_EQ(Browser().GetFileReadCount(), firstScreen + 5);
    // Shown once, read once.
    Browser().GetScrollBar()->ScrollTo(0);
    GameFrame();
    EXPECT_EQ(Browser().GetFileReadCount(), firstScreen + 5);
}
