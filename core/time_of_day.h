#pragma once

#include <cstdint>
#include <string>

// A time of day as the game stores it ("HH:MM"): the time chosen for a
// competition or a practice jump.
class CMTimeOfDay
{
public:
    // hours = floor(h + 0.0001), minutes = floor((h - hours) x 60 + 0.0001),
    // then Clamp. Negative or undefined hours count as 0.
    explicit CMTimeOfDay(float hours);
    // "HH:MM"; when lenient also one to three characters (hours from the first
    // two, minutes 0) and four characters (hours from the first two, minutes
    // from the fourth alone). Anything else throws CMExceptionInvalidData
    // "Invalid time value: " with the text in double quotes; parts that are no
    // numbers fail with the number parser's error. Then Clamp.
    explicit CMTimeOfDay(const std::u16string& text, bool lenient = false);
    static CMTimeOfDay Parse(const std::u16string& text, bool lenient = false);
    CMTimeOfDay(const CMTimeOfDay&) = default;
    CMTimeOfDay& operator=(const CMTimeOfDay&) = default;
    virtual ~CMTimeOfDay() = default;

    // hours + minutes x 0.016666668 as a float.
    float GetHours() const;
    // "HH:MM" with both parts padded to 2 digits.
    std::u16string ToText() const;

    // Hours of 24 or more become 23, minutes of 60 or more 59; returns whether
    // anything changed.
    bool Clamp();
    // A time before `from` hours is set from `from`, one after `to` from `to`
    // (as the float constructor does). Returns true when the time was moved.
    bool ClampToRange(float from, float to);

private:
    uint32_t m_hours = 0;
    uint32_t m_minutes = 0;
};

// The current local time as "HH:MM".
std::u16string GetNowText();
