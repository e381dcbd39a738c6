/*
 * Checks the online records of a hill, kept separately for five periods numbered 0 to 4. Add,
 * Clear and GetBeatenPeriods take or return a mask in which bit n stands for period n, so 31 means
 * all five. Find reads one period's record, and FindBeatenPeriod picks a single beaten period by
 * the order set with SetPeriodOrder.
 */
#include "hill/online_hill_records.h"

#include <gtest/gtest.h>

namespace
{

const std::u16string kHill = u"abc*";

TEST(OnlineHillRecordsTest, AHillWithoutRecordsIsBeatenEverywhere)
{
    CMOnlineHillRecords records;
    EXPECT_EQ(records.GetBeatenPeriods(kHill, 1.0f), 31u);
    // Period 4 comes first in each of the orders, also for the numbers 7 and -1 that name no order
    // of their own.
    for (int32_t order : {0, 1, 2, 7, -1})
    {
        records.SetPeriodOrder(order);
        EXPECT_EQ(records.FindBeatenPeriod(kHill, 1.0f), 4) << order;
    }
}

TEST(OnlineHillRecordsTest, OnlyMoreThanFiveMillimetresBeatARecord)
{
    CMOnlineHillRecords records;
    records.Add(31, kHill, u"Anna", u"NOR", 120.0f);
    struct Case
    {
        float distance;
        uint32_t mask;
    };
    // The margin is strict: 5 mm above 120 m beats nothing, 6 mm beats all five periods. With
    // nothing beaten, FindBeatenPeriod gives -1.
    for (const Case& c : {Case{120.0f, 0}, Case{120.005f, 0}, Case{119.0f, 0}, Case{120.006f, 31}})
    {
        EXPECT_EQ(records.GetBeatenPeriods(kHill, c.distance), c.mask) << c.distance;
        EXPECT_EQ(records.FindBeatenPeriod(kHill, c.distance), c.mask == 0 ? -1 : 4) << c.distance;
    }
}

TEST(OnlineHillRecordsTest, PeriodOrdersChooseTheFirstBeatenPeriod)
{
    CMOnlineHillRecords records;
    // Records of 130 m for a year and all time, 100 m in the shorter periods.
    records.Add(24, kHill, u"A", u"AUT", 130.0f);
    // Mask 7 is periods 0 to 2 and mask 24 above is 3 and 4, so a jump of 110 m beats only the
    // lower three.
    records.Add(7, kHill, u"B", u"GER", 100.0f);
    struct Case
    {
        int32_t order;
        int32_t period;
    };
    // Order 0 tries period 2 before 1, orders 1 and 2 the other way round. The unknown order 9
    // acts like 0.
    for (const Case& c : {Case{0, 2}, Case{1, 1}, Case{2, 1}, Case{9, 2}})
    {
        records.SetPeriodOrder(c.order);
        EXPECT_EQ(records.FindBeatenPeriod(kHill, 110.0f), c.period) << c.order;
    }
    EXPECT_EQ(records.GetBeatenPeriods(kHill, 110.0f), 7u);
}

TEST(OnlineHillRecordsTest, AddReplacesWhateverTheDistanceAndFollowsTheMask)
{
    CMOnlineHillRecords records;
    records.Add(31, kHill, u"A", u"AUT", 130.0f);
    // Mask 5 is 1 + 4, so periods 0 and 2 change. Add does not compare distances: 90 m replaces
    // 130 m.
    records.Add(5, kHill, u"B", u"GER", 90.0f);
    for (int32_t period = 0; period < 5; ++period)
    {
        const CMOnlineHillRecord* record = records.Find(period, kHill);
        ASSERT_NE(record, nullptr);
        const bool replaced = period == 0 || period == 2;
        EXPECT_EQ(record->GetName(), replaced ? u"B" : u"A");
        EXPECT_FLOAT_EQ(record->GetDistance(), replaced ? 90.0f : 130.0f);
    }
    // An empty mask stores nothing, however long the distance.
    records.Add(0, kHill, u"C", u"SLO", 200.0f);
    EXPECT_EQ(records.Find(1, kHill)->GetName(), u"A");
    // Period numbers outside 0 to 4 give null.
    EXPECT_EQ(records.Find(5, kHill), nullptr);
    EXPECT_EQ(records.Find(-1, kHill), nullptr);
}

TEST(OnlineHillRecordsTest, ClearEmptiesTheNamedPeriodsOnly)
{
    CMOnlineHillRecords records;
    records.Add(31, kHill, u"A", u"AUT", 130.0f);
    // Mask 3 is periods 0 and 1.
    records.Clear(3);
    EXPECT_EQ(records.Find(0, kHill), nullptr);
    EXPECT_EQ(records.Find(1, kHill), nullptr);
    EXPECT_NE(records.Find(2, kHill), nullptr);
    records.Clear(31);
    for (int32_t period = 0; period < 5; ++period)
        EXPECT_EQ(records.Find(period, kHill), nullptr);
    records.Add(1, kHill, u"D", u"NOR", 50.0f);
    EXPECT_EQ(records.Find(0, kHill)->GetName(), u"D");
}

TEST(OnlineHillRecordsTest, AHostileFloodOfHillsIsBounded)
{
    CMOnlineHillRecords records;
    // Each name is unique: the letter repeats every 26 hills and the run of x grows by one each
    // time, so 0 gives hillAx and 26 gives hillAxx.
    for (size_t i = 0; i < CMOnlineHillRecords::kMaxHillsPerPeriod + 50; ++i)
        records.Add(1, u"hill" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                           std::u16string(i / 26 + 1, u'x'),
                    u"A", u"AUT", 1.0f);
    size_t stored = 0;
    for (size_t i = 0; i < CMOnlineHillRecords::kMaxHillsPerPeriod + 50; ++i)
        stored += records.Find(0, u"hill" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                      std::u16string(i / 26 + 1, u'x')) != nullptr;
    // Only the number kept is checked, not which hills were left out.
    EXPECT_EQ(stored, CMOnlineHillRecords::kMaxHillsPerPeriod);
}

} // namespace
