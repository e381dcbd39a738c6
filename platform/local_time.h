#pragma once

#include <cstdint>
#include <optional>

// The local calendar date and wall-clock time.
struct CMLocalDateTime
{
    uint32_t year = 0;
    uint32_t month = 0;  // 1 to 12
    uint32_t day = 0;    // 1 to 31
    uint32_t hour = 0;   // 0 to 23
    uint32_t minute = 0; // 0 to 59
    uint32_t second = 0; // 0 to 60
};

// The current local date and time, or the value fixed for tests.
CMLocalDateTime GetLocalDateTime();

// Tests fix what GetLocalDateTime returns; std::nullopt returns to the real clock.
void SetLocalDateTimeForTesting(std::optional<CMLocalDateTime> fixed);
