/*
 * Keeps a time of day as whole hours and minutes, built from a float of hours or from text and
 * turned back into either. Both constructors store the raw numbers first and end in Clamp, so a
 * finished object lies between 00:00 and 23:59. ClampToRange compares in float hours and rebuilds
 * the object through the float constructor.
 */
#include "core/time_of_day.h"

#include <cmath>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "platform/local_time.h"

namespace
{

// floor(value) as an unsigned number; negative and undefined values give 0
// and values beyond the type's range its largest value, where a plain
// conversion would be undefined.
uint32_t FloorToUnsigned(double value)
{
    double floored = std::floor(value);
    // Written as a negated test so that NaN, which fails the comparison, also ends up as 0.
    if (!(floored >= 0.0))
    {
        return 0;
    }
    if (floored >= 4294967295.0)
    {
        return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(floored);
}

std::u16string TwoDigits(uint32_t value)
{
    std::u16string digits;
    do
    {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    if (digits.size() < 2)
    {
        digits.insert(digits.begin(), u'0');
    }
    return digits;
}

} // namespace

CMTimeOfDay::CMTimeOfDay(float hours)
{
    m_hours = FloorToUnsigned(static_cast<double>(hours) + 0.0001);
    // The small addend makes up for float rounding: 10.583333 hours gives 34.99998 minutes, which
    // would floor to 34 instead of 35. When the hour was rounded up, as 7.99995 is to 8, the
    // difference is negative and the minutes become 0.
    m_minutes = FloorToUnsigned((static_cast<double>(hours) - m_hours) * 60.0 + 0.0001);
    Clamp();
}

CMTimeOfDay::CMTimeOfDay(const std::u16string& text, bool lenient)
{
    std::u16string hours;
    std::u16string minutes = u"0";
    if (text.size() == 5 && text[2] == u':')
    {
        hours = text.substr(0, 2);
        minutes = text.substr(3, 2);
    }
    else if (lenient && text.size() >= 1 && text.size() <= 3)
    {
        hours = text.substr(0, 2);
    }
    else if (lenient && text.size() == 4)
    {
        hours = text.substr(0, 2);
        minutes = text.substr(3, 1);
    }
    else
    {
        throw CMExceptionInvalidData(u"Invalid time value: \"" + text + u"\"");
    }
    // Read as decimal because the octal rule of TextToUnsigned would turn "08" into 0. A minus
    // sign wraps, so "-1" becomes 4294967295 and Clamp makes it 23.
    m_hours = TextToUnsignedDecimal(hours);
    m_minutes = TextToUnsignedDecimal(minutes);
    Clamp();
}

CMTimeOfDay CMTimeOfDay::Parse(const std::u16string& text, bool lenient)
{
    return CMTimeOfDay(text, lenient);
}

float CMTimeOfDay::GetHours() const
{
    return static_cast<float>(m_hours) + static_cast<float>(m_minutes) * 0.016666668f;
}

std::u16string CMTimeOfDay::ToText() const
{
    return TwoDigits(m_hours) + u":" + TwoDigits(m_minutes);
}

bool CMTimeOfDay::Clamp()
{
    bool changed = false;
    if (m_hours >= 24)
    {
        m_hours = 23;
        changed = true;
    }
    if (m_minutes >= 60)
    {
        m_minutes = 59;
        changed = true;
    }
    return changed;
}

bool CMTimeOfDay::ClampToRange(float from, float to)
{
    float hours = GetHours();
    // The lower limit is tested first, so it wins if from exceeds to.
    if (hours < from)
    {
        *this = CMTimeOfDay(from);
        return true;
    }
    if (hours > to)
    {
        *this = CMTimeOfDay(to);
        return true;
    }
    return false;
}

std::u16string GetNowText()
{
    CMLocalDateTime now = GetLocalDateTime();
    return TwoDigits(now.hour < 24 ? now.hour : 23) + u":" + TwoDigits(now.minute < 60 ? now.minute : 59);
}
