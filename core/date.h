#pragma once

#include <cstdint>
#include <string>

// A calendar date as the game stores it ("YYYY-MM-DD") in calendars, seasons,
// records and replays. Values out of range are corrected, not refused; only
// text of the wrong shape fails.
class CMDate
{
public:
    // Year 0, January 1, not validated.
    CMDate() = default;
    // The given values, then Validate.
    CMDate(uint32_t year, uint32_t month, uint32_t day);
    // Reads "YYYY-MM-DD": the year piece not empty, month and day pieces of
    // exactly two characters, else CMExceptionInvalidData "Invalid date value: "
    // with the text in double quotes; pieces that are no numbers fail with the
    // number parser's error. The values are then validated.
    explicit CMDate(const std::u16string& text);
    static CMDate Parse(const std::u16string& text);
    CMDate(const CMDate&) = default;
    CMDate& operator=(const CMDate&) = default;
    virtual ~CMDate() = default;

    // The year padded with zeros to at least 4 digits, month and day to 2.
    std::u16string ToText() const;

    // Month 13 or more becomes 12, month 0 becomes 1, year 0 becomes 1, a year
    // above 9999 becomes 9999, a day beyond the month's length (29 for a leap
    // February) becomes that length, day 0 becomes 1. Returns whether anything
    // changed.
    bool Validate();

    uint32_t GetYear() const { return m_year; }
    uint32_t GetMonth() const { return m_month; }
    uint32_t GetDay() const { return m_day; }

    // Days since 1970-01-01 (day 0) in the proleptic Gregorian calendar,
    // negative before it.
    static int32_t GetDayNumber(int32_t year, int32_t month, int32_t day);
    // Days since January 1 of the date's year (January 1 is 0).
    uint32_t GetDayOfYear() const;
    // Moves the date by count days, then Validate; returns Validate's result.
    bool AddDays(int32_t count);
    // The other date's day number minus this one's.
    int32_t DaysUntil(const CMDate& other) const;

    static bool IsLeapYear(uint32_t year);

private:
    uint32_t m_year = 0;
    uint32_t m_month = 1;
    uint32_t m_day = 1;
};

// Today's local date as "YYYY-MM-DD".
std::u16string GetTodayText();

// The dates of a yearly period such as a cup season, given as days of a
// 365-day year counted from 1 (60 is March 1), which may run over the new
// year: the occurrence that has not ended yet today, else the next one. The
// calendar dates are the same in every year, leap years included.
void GetYearlyDateRange(uint32_t startDay, uint32_t endDay, CMDate& start, CMDate& end);
