/*
 * Returns the test value when one is set, otherwise the system clock's time converted to local
 * time.
 */
#include "platform/local_time.h"

#include <ctime>

namespace
{

// A function-local static is built on first use, so calls during static initialisation work too.
std::optional<CMLocalDateTime>& FixedLocalDateTime()
{
    static std::optional<CMLocalDateTime> fixed;
    return fixed;
}

} // namespace

CMLocalDateTime GetLocalDateTime()
{
    if (FixedLocalDateTime())
    {
        return *FixedLocalDateTime();
    }
    CMLocalDateTime result;
    time_t now = time(nullptr);
    tm local{};
    if (localtime_r(&now, &local) == nullptr)
    {
        // All fields are still 0 here, which no real date has.
        return result;
    }
    // tm counts years from 1900 and months from 0.
    result.year = static_cast<uint32_t>(local.tm_year + 1900);
    result.month = static_cast<uint32_t>(local.tm_mon + 1);
    result.day = static_cast<uint32_t>(local.tm_mday);
    result.hour = static_cast<uint32_t>(local.tm_hour);
    result.minute = static_cast<uint32_t>(local.tm_min);
    result.second = static_cast<uint32_t>(local.tm_sec);
    return result;
}

void SetLocalDateTimeForTesting(std::optional<CMLocalDateTime> fixed)
{
    FixedLocalDateTime() = fixed;
}
