/*
 * Checks date parsing, correction, day arithmetic and yearly ranges with tables of cases and with
 * a walk over each day from year 1 to 9999. The walk moves a CMDate and a NaiveDay side by side
 * and compares them after each step. Dates out of range are corrected into 0001-01-01 to
 * 9999-12-31, and Validate and AddDays report whether a correction was made. Tests that depend on
 * the current day set it through FixedToday, which removes the setting afterwards.
 */
#include "core/date.h"
#include "core/exception.h"
#include "core/month_and_day.h"
#include "platform/local_time.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

using hvr4test::U16;
using hvr4test::U8;

namespace
{

// Walks the calendar one day at a time with plain month lengths: an
// independent reference for day numbers and day arithmetic.
struct NaiveDay
{
    int year;
    int month;
    int day;

    // 1900 divides by 100 but not by 400 and is a common year; 2000 divides by 400 and is a leap
    // year.
    static bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
    // The month must be 1 to 12, since it indexes the table as m - 1.
    static int Length(int y, int m)
    {
        static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        return m == 2 && Leap(y) ? 29 : lengths[m - 1];
    }
    void Advance()
    {
        // The length is that of the month being left, so it is read before the month changes. From
        // 2023-12-31 the day becomes 32, then 1, the month becomes 13, then 1, and the year 2024.
        if (++day > Length(year, month))
        {
            day = 1;
            if (++month > 12)
            {
                month = 1;
                ++year;
            }
        }
    }
};

std::string Text(const CMDate& date)
{
    return U8(date.ToText());
}

// The date set here is global state, not part of the fixture. TearDown clears it even after a
// failed assertion, so a later test in the same process does not inherit it.
class FixedToday : public ::testing::Test
{
protected:
    void SetToday(uint32_t year, uint32_t month, uint32_t day, uint32_t hour = 12, uint32_t minute = 0)
    {
        CMLocalDateTime now;
        now.year = year;
        now.month = month;
        now.day = day;
        now.hour = hour;
        now.minute = minute;
        SetLocalDateTimeForTesting(now);
    }
    void TearDown() override { SetLocalDateTimeForTesting(std::nullopt); }
};

} // namespace

// The year is brought into 1 to 9999, the month into 1 to 12, and the day into the length of the
// corrected month. For 2024-13-45 the month becomes 12 and the day then 31. The year may have
// fewer or more than four digits.
TEST(Date, ParseCorrectsValuesOutOfRange)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2024-02-30", "2024-02-29"}, {"2023-02-29", "2023-02-28"}, {"0-01-01", "0001-01-01"},
        {"2024-13-45", "2024-12-31"}, {"2024-00-00", "2024-01-01"}, {"12345-06-15", "9999-06-15"},
        {"1900-02-29", "1900-02-28"}, {"2000-02-29", "2000-02-29"}, {"2023-04-31", "2023-04-30"},
        {"0005-03-07", "0005-03-07"}, {"1999-12-31", "1999-12-31"},
    };
    for (const auto& [text, expected] : cases)
    {
        EXPECT_EQ(Text(CMDate::Parse(U16(text))), expected) << text;
    }
}

// Month and day need exactly two characters each and the year at least one, with nothing after the
// day. Unlike values out of range, these texts are refused and not corrected.
TEST(Date, ParseRefusesTextOfTheWrongShape)
{
    for (const char* text : {"2024-1-05", "2024-01-5", "-01-05", "", "2024", "2024-01", "2024-01-",
                             "2024-011-05", "2024-01-05-", "2024/01/05", "20240105"})
    {
        try
        {
            // Parse must throw here. An exception of another type passes the handler below and
            // fails the test as well.
            CMDate::Parse(U16(text));
            ADD_FAILURE() << "accepted " << text;
        }
        catch (const CMExceptionInvalidData& error)
        {
            EXPECT_EQ(U8(error.GetMessage()), std::string("Invalid date value: \"") + text + "\"");
        }
    }
}

TEST(Date, ParseLetsTheNumberErrorPass)
{
    // The shape is right in these texts, so the failure comes from reading a number, and just the
    // type of the exception is checked.
    EXPECT_THROW(CMDate::Parse(u"x024-01-05"), CMExceptionInvalidData);
    EXPECT_THROW(CMDate::Parse(u"2024-a1-05"), CMExceptionInvalidData);
    EXPECT_THROW(CMDate(u"2024-01-x5"), CMExceptionInvalidData);
    // A number followed by other characters reads as the number.
    EXPECT_EQ(Text(CMDate::Parse(u"20x4-01-05")), "0020-01-05");
}

TEST(Date, ToTextPadsWithZeros)
{
    EXPECT_EQ(Text(CMDate(5, 3, 7)), "0005-03-07");
    EXPECT_EQ(Text(CMDate(2024, 11, 30)), "2024-11-30");
    // A default date has year 0, outside the valid range, and stays uncorrected until Validate is
    // called.
    EXPECT_EQ(Text(CMDate()), "0000-01-01");
}

TEST(Date, ValidateReportsChanges)
{
    struct Case
    {
        uint32_t year, month, day;
        const char* expected;
    };
    const Case cases[] = {
        {2024, 2, 30, "2024-02-29"},
        {0, 0, 0, "0001-01-01"},
        {10000, 13, 0, "9999-12-01"},
        {2023, 6, 31, "2023-06-30"},
        {4294967295u, 4294967295u, 4294967295u, "9999-12-31"},
    };
    for (const Case& c : cases)
    {
        CMDate date;
        // The constructor has already corrected the values, which is why Validate then finds
        // nothing to change. The largest uint32_t must count as too high and not as -1, so it ends
        // at 9999-12-31.
        date = CMDate(c.year, c.month, c.day);
        EXPECT_EQ(Text(date), c.expected);
        EXPECT_FALSE(date.Validate()) << "a valid date stays as it is";
    }
    CMDate date;
    EXPECT_TRUE(date.Validate()) << "year 0 becomes 1";
    EXPECT_EQ(Text(date), "0001-01-01");
}

// Day numbers count from 1970-01-01 as 0 and are negative before it. 2000-03-01 is 30 * 365 + 7
// leap days = 10957 for the years, plus 31 + 29 days, which gives 11017.
TEST(Date, DayNumbers)
{
    EXPECT_EQ(CMDate::GetDayNumber(1970, 1, 1), 0);
    EXPECT_EQ(CMDate::GetDayNumber(2000, 3, 1), 11017);
    EXPECT_EQ(CMDate::GetDayNumber(1969, 12, 31), -1);
    EXPECT_EQ(CMDate::GetDayNumber(1, 1, 1), -719162);
    EXPECT_EQ(CMDate::GetDayNumber(9999, 12, 31), 2932896);
    // Unlike CMDate itself, the day number takes year 0 and negative years as they are. Year 0 is
    // a leap year, so its March 1 lies 306 days before 0001-01-01: -719162 - 306 = -719468.
    EXPECT_EQ(CMDate::GetDayNumber(0, 3, 1), -719468);
    EXPECT_EQ(CMDate::GetDayNumber(-1, 12, 31), -719529);
}

// The checks in the loop are mostly ASSERTs so that the first mismatch ends the walk; otherwise
// one early error could be reported for millions of days.
TEST(Date, EveryDayFromYear1To9999MatchesTheReference)
{
    NaiveDay naive{1, 1, 1};
    // The day number of 0001-01-01. Subtracting it, that is adding 719162, turns a day number into
    // the distance from origin.
    int32_t number = -719162;
    int dayOfYear = 0;
    CMDate walker(1, 1, 1);
    const CMDate origin(1, 1, 1);
    while (naive.year <= 9999)
    {
        ASSERT_EQ(CMDate::GetDayNumber(naive.year, naive.month, naive.day), number)
            << naive.year << "-" << naive.month << "-" << naive.day;
        ASSERT_EQ(walker.GetYear(), static_cast<uint32_t>(naive.year)) << number;
        ASSERT_EQ(walker.GetMonth(), static_cast<uint32_t>(naive.month)) << number;
        ASSERT_EQ(walker.GetDay(), static_cast<uint32_t>(naive.day)) << number;
        // GetDayOfYear counts from 0, so January 1 is 0 and December 31 of a leap year is 365.
        ASSERT_EQ(walker.GetDayOfYear(), static_cast<uint32_t>(dayOfYear)) << number;
        ASSERT_EQ(origin.DaysUntil(walker), number + 719162);
        // Checks a sample of the days with long jumps. The remainder is compared with 0 alone, so
        // negative day numbers work too.
        if (number % 97 == 0)
        {
            // Jumps from a fixed origin, in both directions.
            CMDate jumped = origin;
            EXPECT_FALSE(jumped.AddDays(number + 719162));
            ASSERT_EQ(Text(jumped), Text(walker));
            CMDate back = walker;
            back.AddDays(-(number + 719162));
            ASSERT_EQ(Text(back), "0001-01-01");
        }

        // AddDays is the left operand, so it moves the walker on each turn whatever the year is. A
        // correction is tolerated in year 9999 because the step past its last day must report one.
        ASSERT_FALSE(walker.AddDays(1) && naive.year < 9999);
        int previousYear = naive.year;
        naive.Advance();
        dayOfYear = naive.year == previousYear ? dayOfYear + 1 : 0;
        ++number;
    }
}

TEST(Date, AddDaysCrossesMonthsYearsAndTheEnds)
{
    struct Case
    {
        const char* from;
        int32_t count;
        const char* expected;
        bool corrected;
    };
    // A corrected year keeps the month and day that were reached. 1000 days before 0001-01-01 is
    // April 7 of year -2, which becomes 0001-04-07. One day after 9999-12-31 is January 1 of year
    // 10000, which becomes 9999-01-01, earlier than the start. The smallest int32_t is written as
    // -2147483647 - 1 because 2147483648 does not fit an int.
    const Case cases[] = {
        {"2000-03-01", -1, "2000-02-29", false},
        {"1900-03-01", -1, "1900-02-28", false},
        {"2023-12-31", 1, "2024-01-01", false},
        {"2024-01-01", 366, "2025-01-01", false},
        {"1970-01-01", 0, "1970-01-01", false},
        // Before the first year: year 0 is corrected to 1 and keeps month and day.
        {"0001-01-01", -1, "0001-12-31", true},
        // Far before it the year is negative: it must not wrap around to 9999.
        {"0001-01-01", -1000, "0001-04-07", true},
        {"0001-01-01", -2147483647 - 1, "0001-06-23", true},
        // Past the last year the year is corrected to 9999.
        {"9999-12-31", 1, "9999-01-01", true},
        {"9999-12-31", 2147483647, "9999-07-10", true},
    };
    for (const Case& c : cases)
    {
        CMDate date = CMDate::Parse(U16(c.from));
        // AddDays changes the date in place, so the text below must be read after this call.
        EXPECT_EQ(date.AddDays(c.count), c.corrected) << c.from << " + " << c.count;
        EXPECT_EQ(Text(date), c.expected) << c.from << " + " << c.count;
    }
}

TEST(Date, DaysUntil)
{
    EXPECT_EQ(CMDate(2023, 12, 31).DaysUntil(CMDate(2024, 1, 1)), 1);
    EXPECT_EQ(CMDate(2024, 1, 1).DaysUntil(CMDate(2023, 12, 31)), -1);
    EXPECT_EQ(CMDate(2024, 1, 1).DaysUntil(CMDate(2025, 1, 1)), 366);
    // The day numbers of both ends give the same distance: 2932896 + 719162 = 3652058.
    EXPECT_EQ(CMDate(1, 1, 1).DaysUntil(CMDate(9999, 12, 31)), 3652058);
}

TEST(Date, LeapYears)
{
    EXPECT_TRUE(CMDate::IsLeapYear(2024));
    EXPECT_TRUE(CMDate::IsLeapYear(2000));
    EXPECT_TRUE(CMDate::IsLeapYear(0));
    EXPECT_FALSE(CMDate::IsLeapYear(1900));
    EXPECT_FALSE(CMDate::IsLeapYear(2023));
    EXPECT_FALSE(CMDate::IsLeapYear(2100));
}

// Days count from 1 and February has 28, so 60 = 31 + 28 + 1 is March 1. Number 0 gives month 1
// with day 0, which is no real date; the caller has to correct it, as the yearly ranges do.
TEST(MonthAndDay, DayNumbersOfA365DayYear)
{
    struct Case
    {
        uint32_t number, month, day;
    };
    const Case cases[] = {
        {0, 1, 0},
        {1, 1, 1},
        {31, 1, 31},
        {32, 2, 1},
        {59, 2, 28},
        {60, 3, 1},
        {305, 11, 1},
        {334, 11, 30},
        {335, 12, 1},
        {365, 12, 31},
        // Beyond the year the table ends: December 31.
        {366, 12, 31},
        {400, 12, 31},
        {100000, 12, 31},
        {4294967295u, 12, 31},
    };
    for (const Case& c : cases)
    {
        CMMonthAndDay result(c.number);
        EXPECT_EQ(result.GetMonth(), c.month) << c.number;
        EXPECT_EQ(result.GetDay(), c.day) << c.number;
    }
}

TEST(MonthAndDay, AgreesWithACommonYearsCalendar)
{
    // 2023 is a common year, so the walk meets no February 29 and ends on December 31 at 365.
    NaiveDay naive{2023, 1, 1};
    for (uint32_t number = 1; number <= 365; ++number)
    {
        CMMonthAndDay result(number);
        ASSERT_EQ(result.GetMonth(), static_cast<uint32_t>(naive.month)) << number;
        ASSERT_EQ(result.GetDay(), static_cast<uint32_t>(naive.day)) << number;
        naive.Advance();
    }
}

TEST_F(FixedToday, TodayText)
{
    SetToday(2024, 2, 29);
    EXPECT_EQ(U8(GetTodayText()), "2024-02-29");
    SetToday(7, 1, 3);
    EXPECT_EQ(U8(GetTodayText()), "0007-01-03");
}

TEST_F(FixedToday, TodayTextIsARealDate)
{
    SetLocalDateTimeForTesting(std::nullopt);
    std::u16string today = GetTodayText();
    // The text must survive parsing unchanged, which shows that no field needed a correction.
    EXPECT_EQ(CMDate::Parse(today).ToText(), today);
    EXPECT_GE(CMDate::Parse(today).GetYear(), 2024u);
}

// A start day above the end day means a range over the new year: 305 to 90 is November 1 to March
// 31. The range moves on a year once today, counted from 0, exceeds the end day. April 1, 2023 is
// 90 and stays in the old range; April 2 is 91 and gets the next. In 2024 April 1 would be 91, but
// one is taken off after February.
TEST_F(FixedToday, YearlyDateRanges)
{
    struct Case
    {
        uint32_t year, month, day;
        uint32_t startDay, endDay;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        // A season over the new year, the same calendar dates in a leap year.
        {2023, 12, 15, 305, 90, "2023-11-01", "2024-03-31"},
        {2023, 3, 31, 305, 90, "2022-11-01", "2023-03-31"},
        // The day after the end day still counts as not ended.
        {2023, 4, 1, 305, 90, "2022-11-01", "2023-03-31"},
        {2023, 4, 2, 305, 90, "2023-11-01", "2024-03-31"},
        {2024, 1, 10, 305, 90, "2023-11-01", "2024-03-31"},
        // In a leap year the days after February count one less.
        {2024, 4, 1, 305, 90, "2023-11-01", "2024-03-31"},
        {2024, 4, 2, 305, 90, "2024-11-01", "2025-03-31"},
        {2024, 2, 29, 305, 60, "2023-11-01", "2024-03-01"},
        // A period within one year.
        {2023, 5, 1, 60, 120, "2023-03-01", "2023-04-30"},
        {2023, 5, 2, 60, 120, "2024-03-01", "2024-04-30"},
        {2023, 1, 1, 60, 120, "2023-03-01", "2023-04-30"},
        {2023, 12, 31, 1, 365, "2023-01-01", "2023-12-31"},
        // Day 0 becomes the 1st; a day beyond the year stays on December 31.
        {2023, 6, 1, 0, 366, "2023-01-01", "2023-12-31"},
        // The year before the first is corrected to the first, not wrapped.
        {1, 1, 5, 305, 90, "0001-11-01", "0001-03-31"},
    };
    for (const Case& c : cases)
    {
        SetToday(c.year, c.month, c.day);
        CMDate start;
        CMDate end;
        GetYearlyDateRange(c.startDay, c.endDay, start, end);
        EXPECT_EQ(Text(start), c.start) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(Text(end), c.end) << c.year << "-" << c.month << "-" << c.day;
    }
}
