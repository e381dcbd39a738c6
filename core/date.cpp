/*
 * Keeps calendar dates and does arithmetic on them through a running day number. GetDayNumber
 * turns a date into that number and AddDays turns it back, while DaysUntil and GetDayOfYear
 * subtract two such numbers. The constructors that take values or text, and AddDays, end in
 * Validate, so their results lie between 0001-01-01 and 9999-12-31. A default-constructed date
 * skips this and keeps year 0.
 */
#include "core/date.h"

#include "core/exception.h"
#include "core/month_and_day.h"
#include "core/text_conversion.h"
#include "platform/local_time.h"

namespace
{

// The month must already be 1 to 12, because it indexes the table; Validate corrects it before
// calling.
uint32_t MonthLength(uint32_t year, uint32_t month)
{
    if (month == 2 && CMDate::IsLeapYear(year))
    {
        return 29;
    }
    return kMonthLengths[month - 1];
}

std::u16string PaddedNumber(uint32_t value, size_t width)
{
    std::u16string digits;
    // The body runs at least once, so 0 gives the digit "0" and not an empty text.
    do
    {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    if (digits.size() < width)
    {
        digits.insert(0, width - digits.size(), u'0');
    }
    return digits;
}

// Division rounding down, also for negative numbers.
int64_t FloorDivide(int64_t a, int64_t b)
{
    // C++ division rounds towards zero: -1 / 400 is 0, and the correction makes it -1, so the
    // remainder computed from it is 399 and not negative.
    int64_t quotient = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
    {
        --quotient;
    }
    return quotient;
}

} // namespace

CMDate::CMDate(uint32_t year, uint32_t month, uint32_t day) : m_year(year), m_month(month), m_day(day)
{
    Validate();
}

CMDate::CMDate(const std::u16string& text)
{
    CMTokenizer tokenizer(text);
    std::u16string year = tokenizer.Next(u"-");
    std::u16string month = tokenizer.Next(u"-");
    std::u16string day = tokenizer.Next(u"");
    if (year.empty() || month.size() != 2 || day.size() != 2)
    {
        throw CMExceptionInvalidData(u"Invalid date value: \"" + text + u"\"");
    }
    // Only the shape is checked above; the values are corrected afterwards, so "2023-02-31" is
    // accepted and becomes 2023-02-28.
    m_year = TextToUnsignedDecimal(year);
    m_month = TextToUnsignedDecimal(month);
    m_day = TextToUnsignedDecimal(day);
    Validate();
}

CMDate CMDate::Parse(const std::u16string& text)
{
    return CMDate(text);
}

std::u16string CMDate::ToText() const
{
    return PaddedNumber(m_year, 4) + u"-" + PaddedNumber(m_month, 2) + u"-" + PaddedNumber(m_day, 2);
}

bool CMDate::Validate()
{
    bool changed = false;
    if (m_month >= 13)
    {
        m_month = 12;
        changed = true;
    }
    if (m_month == 0)
    {
        m_month = 1;
        changed = true;
    }
    if (m_year == 0)
    {
        m_year = 1;
        changed = true;
    }
    if (m_year > 9999)
    {
        m_year = 9999;
        changed = true;
    }
    // The day comes last because its limit depends on the corrected year and month. For 2023-14-31
    // the month becomes 12 first, and day 31 then fits.
    uint32_t length = MonthLength(m_year, m_month);
    if (m_day > length)
    {
        m_day = length;
        changed = true;
    }
    if (m_day == 0)
    {
        m_day = 1;
        changed = true;
    }
    return changed;
}

// Counts years from March, so that a leap day falls at the end of its year and January and
// February belong to the year before. The offset is the number of days from March 1 to the start
// of the month: 0 for March, (612 - 457) / 5 = 31 for April, 306 for January. For 1970-01-01 this
// gives era 4, year 369 of the era and a sum of 719469, hence day 0.
int32_t CMDate::GetDayNumber(int32_t year, int32_t month, int32_t day)
{
    int64_t y = year;
    if (month < 3)
    {
        --y;
    }
    int64_t era = FloorDivide(y, 400);
    int64_t yearOfEra = y - 400 * era;
    int64_t offset;
    if (month <= 1)
    {
        offset = 306;
    }
    else if (month == 2)
    {
        offset = 337;
    }
    else
    {
        offset = (153 * static_cast<int64_t>(month) - 457) / 5;
    }
    return static_cast<int32_t>(146097 * era + 365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100 + offset +
                                day - 719469);
}

uint32_t CMDate::GetDayOfYear() const
{
    int32_t year = static_cast<int32_t>(m_year);
    return static_cast<uint32_t>(
        GetDayNumber(year, static_cast<int32_t>(m_month), static_cast<int32_t>(m_day)) -
        GetDayNumber(year, 1, 1));
}

bool CMDate::AddDays(int32_t count)
{
    // Days since 0000-03-01, split into 400-year eras of 146097 days.
    int64_t days =
        static_cast<int64_t>(GetDayNumber(static_cast<int32_t>(m_year), static_cast<int32_t>(m_month),
                                          static_cast<int32_t>(m_day))) +
        count + 719468;
    // The reverse of GetDayNumber. 1970-01-01 with count 0 gives days 719468, era 4 and day 135080
    // of the era; then year 369, day 306 of the March-based year, month index 10, and so January 1
    // of 1600 + 369 + 1 = 1970.
    int64_t era = FloorDivide(days, 146097);
    int64_t dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365; the last term keeps the final day of an era,
    // 146096, in year 399 instead of 400.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    // Years before the calendar's first are year 0, which Validate makes 1;
    // stored as they are they would wrap around to the far end.
    m_year = year < 0 ? 0 : static_cast<uint32_t>(year);
    m_month = static_cast<uint32_t>(month);
    m_day = static_cast<uint32_t>(day);
    // A result beyond year 9999 only has its year replaced: 10000-01-05 becomes 9999-01-05, and
    // true is returned.
    return Validate();
}

int32_t CMDate::DaysUntil(const CMDate& other) const
{
    return GetDayNumber(static_cast<int32_t>(other.m_year), static_cast<int32_t>(other.m_month),
                        static_cast<int32_t>(other.m_day)) -
           GetDayNumber(static_cast<int32_t>(m_year), static_cast<int32_t>(m_month),
                        static_cast<int32_t>(m_day));
}

bool CMDate::IsLeapYear(uint32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::u16string GetTodayText()
{
    CMLocalDateTime now = GetLocalDateTime();
    return CMDate(now.year, now.month, now.day).ToText();
}

void GetYearlyDateRange(uint32_t startDay, uint32_t endDay, CMDate& start, CMDate& end)
{
    CMLocalDateTime now = GetLocalDateTime();
    CMDate today(now.year, now.month, now.day);
    uint32_t year = today.GetYear();
    uint32_t dayOfYear = today.GetDayOfYear();
    // Counted from 0, March 1 is day 60 in a leap year and 59 in others. Taking one off gives the
    // days from March 1 on their common-year numbers; February 29 keeps 59 and shares it with
    // March 1.
    if (CMDate::IsLeapYear(year) && dayOfYear > 59)
    {
        --dayOfYear;
    }
    bool ended = !(endDay >= dayOfYear);

    uint32_t startYear;
    uint32_t endYear;
    // An end before the start means the period runs over the new year. With start 300 and end 60,
    // day 10 of 2024 lies in the period 2023 to 2024, while day 100 gives 2024 to 2025.
    if (endDay < startDay)
    {
        startYear = ended ? year : year - 1;
        endYear = startYear + 1;
    }
    else
    {
        startYear = ended ? year + 1 : year;
        endYear = startYear;
    }

    CMMonthAndDay first(startDay);
    CMMonthAndDay last(endDay);
    start = CMDate(startYear, first.GetMonth(), first.GetDay());
    end = CMDate(endYear, last.GetMonth(), last.GetDay());
}
