#pragma once

#include <cstdint>

// Month and day of a day of the year counted from 1 (January 1) in a year of
// 365 days: February always has 28 days, so a yearly period keeps the same
// calendar dates in leap years. Callers that work in leap years add 1 to day
// numbers above 59 themselves.
class CMMonthAndDay
{
public:
    // Day 0 gives January 0 (a date built from it corrects the day to 1);
    // 365 gives December 31, and so does every larger number.
    explicit CMMonthAndDay(uint32_t dayNumber);
    virtual ~CMMonthAndDay() = default;

    uint32_t GetMonth() const { return m_month; }
    uint32_t GetDay() const { return m_day; }

private:
    uint32_t m_month;
    uint32_t m_day;
};

// The lengths of the months of such a year, January first.
inline constexpr uint32_t kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
