/*
 * Checks the list of hill records, which has one page per period and one row each for the
 * personal, national and overall record. Fill writes one row on all pages, and the period buttons
 * choose the visible page. The page number is static and shared by all lists, but a list that is
 * already open changes its visible page only when told to.
 */
#include "online/rooms/online_record_list.h"

#include <gtest/gtest.h>

#include "core/language_table.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "hill/online_hill_records.h"
#include "tests/gui/widget_fixture.h"

namespace
{

TEST(OnlineRecordListTest, PagesRowsAndThePeriodSharedByEveryWindow)
{
    guitest::WidgetFixture fixture;
    CMWindowManager* windowManager = fixture.GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    CMCountedPtr<CMOnlineRecordList> list(new CMOnlineRecordList(windowManager));
    // Relies on the static page number still being at its start value, which another test in the
    // same process could change.
    ASSERT_EQ(CMOnlineRecordList::GetCurrentPage(), 0);
    EXPECT_TRUE(list->GetPage(0)->IsVisible());
    EXPECT_FALSE(list->GetPage(1)->IsVisible());
    list->OnPreviousPeriod(0); // at the all-time page: nothing
    EXPECT_EQ(CMOnlineRecordList::GetCurrentPage(), 0);

    CMOnlineHillRecords world;
    world.Add(1, u"abc*", u"Anna", u"NOR", 123.456f);
    CMOnlineHillRecords none;
    // The second argument is the row. With no record at all, the personal row still shows the
    // player's name and puts the missing text in the distance, while the national row puts it in
    // the name.
    list->Fill(none, 0, u"abc*", u"Me", u"FIN");
    list->Fill(none, 1, u"abc*", u"Me", u"FIN");
    list->Fill(world, 2, u"abc*", u"Me", u"FIN");
    const CMOnlineRecordRow& personal = *list->GetPage(0)->GetRow(0);
    EXPECT_EQ(personal.GetLabel(CMOnlineRecordRow::kKind)->GetText(), texts.GetText(u"OPB"));
    EXPECT_EQ(personal.GetLabel(CMOnlineRecordRow::kPeriod)->GetText(), u"");
    EXPECT_EQ(personal.GetLabel(CMOnlineRecordRow::kName)->GetText(), u"Me");
    EXPECT_EQ(personal.GetLabel(CMOnlineRecordRow::kDistance)->GetText(), texts.GetText(u"SNA"));
    const CMOnlineRecordRow& national = *list->GetPage(2)->GetRow(1);
    EXPECT_EQ(national.GetLabel(CMOnlineRecordRow::kName)->GetText(), texts.GetText(u"SNA"));
    EXPECT_EQ(national.GetLabel(CMOnlineRecordRow::kNation)->GetText(), u"");
    EXPECT_EQ(national.GetLabel(CMOnlineRecordRow::kPeriod)->GetText(), u"30");
    // Period 0 (the last day) is page 4.
    const CMOnlineRecordRow& record = *list->GetPage(4)->GetRow(2);
    EXPECT_EQ(record.GetLabel(CMOnlineRecordRow::kName)->GetText(), u"Anna");
    // Rounded to two decimals, from 123.456.
    EXPECT_EQ(record.GetLabel(CMOnlineRecordRow::kDistance)->GetText(), u"123.46 m");
    EXPECT_EQ(record.GetLabel(CMOnlineRecordRow::kPeriod)->GetText(), u"1");
    EXPECT_EQ(list->GetPage(3)->GetRow(2)->GetLabel(CMOnlineRecordRow::kName)->GetText(),
              texts.GetText(u"SNA"));

    // Four steps reach the last page from page 0, and the other two have no effect.
    for (int i = 0; i < 6; ++i)
        list->OnNextPeriod(0);
    EXPECT_EQ(CMOnlineRecordList::GetCurrentPage(), 4);
    EXPECT_TRUE(list->GetPage(4)->IsVisible());
    EXPECT_FALSE(list->GetPage(0)->IsVisible());
    // Another window shows the chosen period once its owner asks.
    CMCountedPtr<CMOnlineRecordList> other(new CMOnlineRecordList(windowManager));
    EXPECT_TRUE(other->GetPage(4)->IsVisible());
    list->OnPreviousPeriod(0);
    // The shared number is already 3 here, but this list still shows the page it opened with.
    EXPECT_FALSE(other->GetPage(3)->IsVisible());
    other->ShowCurrentPeriod();
    EXPECT_TRUE(other->GetPage(3)->IsVisible());
    // One step more than needed from page 3. It also leaves the shared number at 0 for whatever
    // runs next in this process.
    for (int i = 0; i < 4; ++i)
        list->OnPreviousPeriod(0);
    EXPECT_EQ(CMOnlineRecordList::GetCurrentPage(), 0);
}

} // namespace
