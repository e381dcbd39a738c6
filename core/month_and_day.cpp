#include "core/month_and_day.h"

CMMonthAndDay::CMMonthAndDay(uint32_t dayNumber) : m_month(1), m_day(dayNumber)
{
    // The table ends with December: numbers past the year stay on its last day.
    if (dayNumber > 365)
    {
        m_month = 12;
        m_day = 31;
        return;
    }
    while (m_day > kMonthLengths[m_month - 1])
    {
        m_day -= kMonthLengths[m_month - 1];
        ++m_month;
    }
}
