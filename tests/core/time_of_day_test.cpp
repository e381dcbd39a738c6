/*
 * Checks CMTimeOfDay through its "HH:MM" text. Times are built from float hours or from UTF-16
 * text, then compared by way of ToText, GetHours and ClampToRange, with U16 and U8 converting to
 * and from the narrow literals in the tables. Most tests loop over a table and stream the input,
 * so that a failure names its row. The last test fixes the local time for GetNowText and has to
 * release it again, because that setting lives outside the test's own objects.
 */
#include "core/exception.h"
#include "core/time_of_day.h"
#include "platform/local_time.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using hvr4test::U16;
using hvr4test::U8;

TEST(TimeOfDay, FromHours)
{
    // Minutes are cut, not rounded: 7.999 hours leave 0.999 * 60 = 59.94, which gives 59. Hour and
    // minute are limited separately, so 25.0 becomes 23:00 and not 23:59.
    const std::pair<float, const char*> cases[] = {
        {7.999f, "07:59"},
        {7.5f, "07:30"},
        {25.0f, "23:00"},
        {0.0f, "00:00"},
        {23.99f, "23:59"},
        {12.25f, "12:15"},
        {8.0f + 10.0f / 60.0f, "08:10"},
        {9.0f + 59.0f / 60.0f, "09:59"},
        // The guard of 0.0001 hours rounds times just below a full minute up.
        {6.99995f, "07:00"},
        // Negative and undefined hours count as 0; huge ones are clamped.
        {-1.0f, "00:00"},
        {std::numeric_limits<float>::quiet_NaN(), "00:00"},
        {1e30f, "23:59"},
        {std::numeric_limits<float>::infinity(), "23:59"},
    };
    for (const auto& [hours, expected] : cases)
    {
        EXPECT_EQ(U8(CMTimeOfDay(hours).ToText()), expected) << hours;
    }
}

TEST(TimeOfDay, ParseStrictAndLenient)
{
    struct Case
    {
        const char* text;
        bool lenient;
        const char* expected;
    };
    // Values out of range are clamped, not wrapped: 25:70 becomes 23:59. The lenient rows fit a
    // reading by position, with two characters of hours, one skipped and the rest minutes: "0715"
    // gives 07 and 5, and "123" has no minutes left and gives 12:00.
    const Case cases[] = {
        {"12:34", false, "12:34"}, {"00:00", false, "00:00"}, {"25:70", false, "23:59"},
        {"9", true, "09:00"},      {"12:3", true, "12:03"},   {"123", true, "12:00"},
        {"07", true, "07:00"},     {"0715", true, "07:05"},   {"12:34", true, "12:34"},
        {"99:99", true, "23:59"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(U8(CMTimeOfDay::Parse(U16(c.text), c.lenient).ToText()), c.expected) << c.text;
    }
}

TEST(TimeOfDay, ParseRefusesTextOfTheWrongShape)
{
    struct Case
    {
        const char* text;
        bool lenient;
    };
    // Strict text needs five characters with a colon in the middle. Lenient text may be shorter,
    // but neither empty nor longer than five characters.
    const Case cases[] = {
        {"12:345", true}, {"12:345", false}, {"9", false},     {"12:3", false},  {"", true},
        {"", false},      {"12.34", false},  {"123456", true}, {"12-34", false},
    };
    for (const Case& c : cases)
    {
        try
        {
            CMTimeOfDay::Parse(U16(c.text), c.lenient);
            // Reached when Parse returns instead of throwing. ADD_FAILURE lets the loop go on to
            // the remaining rows.
            ADD_FAILURE() << "accepted " << c.text;
        }
        catch (const CMExceptionInvalidData& error)
        {
            EXPECT_EQ(U8(error.GetMessage()), std::string("Invalid time value: \"") + c.text + "\"");
        }
    }
}

TEST(TimeOfDay, ParseLetsTheNumberErrorPass)
{
    // Both texts have an accepted shape, so the refusal has to come from reading the digits. Just
    // the exception type is checked, not the message.
    EXPECT_THROW(CMTimeOfDay(u"ab:cd"), CMExceptionInvalidData);
    EXPECT_THROW(CMTimeOfDay(u"x", true), CMExceptionInvalidData);
}

TEST(TimeOfDay, GetHours)
{
    EXPECT_EQ(CMTimeOfDay(u"12:30").GetHours(), 12.5f);
    EXPECT_EQ(CMTimeOfDay(u"00:00").GetHours(), 0.0f);
    // The factor is 1/60 as a float. The comparison is exact, so hours plus minutes times this
    // factor must give the very same float.
    EXPECT_EQ(CMTimeOfDay(u"07:59").GetHours(), 7.0f + 59.0f * 0.016666668f);
    // Hours of a time and back give the same time.
    for (int hour = 0; hour < 24; ++hour)
    {
        for (int minute = 0; minute < 60; ++minute)
        {
            // std::to_string writes no leading zeros; they are added here to match the text that
            // ToText returns.
            std::string text = (hour < 10 ? "0" : "") + std::to_string(hour) + ":" +
                               (minute < 10 ? "0" : "") + std::to_string(minute);
            ASSERT_EQ(U8(CMTimeOfDay(CMTimeOfDay(U16(text)).GetHours()).ToText()), text);
        }
    }
}

TEST(TimeOfDay, ClampToRange)
{
    struct Case
    {
        const char* time;
        float from;
        float to;
        bool moved;
        const char* expected;
    };
    // Both limits belong to the range: 09:30 and 18:00 stay and report false. 19:10 is about 19.17
    // hours, above 18.25, and moves to 18:15.
    const Case cases[] = {
        {"08:00", 9.5f, 18.0f, true, "09:30"},  {"19:10", 9.5f, 18.25f, true, "18:15"},
        {"12:00", 9.5f, 18.0f, false, "12:00"}, {"09:30", 9.5f, 18.0f, false, "09:30"},
        {"18:00", 9.5f, 18.0f, false, "18:00"}, {"23:59", 0.0f, 23.99f, false, "23:59"},
    };
    for (const Case& c : cases)
    {
        CMTimeOfDay time(U16(c.time));
        EXPECT_EQ(time.ClampToRange(c.from, c.to), c.moved) << c.time;
        EXPECT_EQ(U8(time.ToText()), c.expected) << c.time;
    }
}

TEST(TimeOfDay, CopiesAreIndependent)
{
    CMTimeOfDay first(u"10:20");
    CMTimeOfDay second = first;
    second.ClampToRange(12.0f, 14.0f);
    EXPECT_EQ(U8(first.ToText()), "10:20");
    EXPECT_EQ(U8(second.ToText()), "12:00");
}

TEST(TimeOfDay, NowText)
{
    CMLocalDateTime now;
    now.year = 2024;
    now.month = 5;
    now.day = 17;
    now.hour = 7;
    now.minute = 5;
    SetLocalDateTimeForTesting(now);
    EXPECT_EQ(U8(GetNowText()), "07:05");
    // Ends the fixed time so that later tests in the same process don't see 07:05. The real time
    // can't be predicted, so the check is that its text parses and comes back unchanged.
    SetLocalDateTimeForTesting(std::nullopt);
    std::u16string real = GetNowText();
    EXPECT_EQ(CMTimeOfDay::Parse(real).ToText(), real);
}
