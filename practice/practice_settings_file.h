#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "jumpers/outfit.h"

class CMXmlElement;

// The practice settings as "Settings.cfg" of "Hovarin\Practice" holds them:
// the conditions the practice settings screen shows, in the file's own
// units (wind direction in degrees, wind speed in m/s).
struct CMPracticeSettingsValues
{
    static constexpr const char16_t* kVersion = u"HVR4-1.13.0";

    std::u16string player;
    // Whether a `player` element was read (an empty name selects nothing).
    bool playerRead = false;
    std::u16string date;
    std::u16string time;
    float turbidity = 5.0f;
    float precipitation = 0.0f;
    float snowiness = 1.0f;
    float cloudiness = 0.5f;
    float windDirection = 180.0f;
    float windSpeed = 1.0f;
    float sensitivity = 3.0f;
    uint32_t camera = 1;
    std::u16string bibName = u"Default";
    bool customBib = false;
    bool windCompensation = true;
    bool gateCompensation = true;
    CMOutfit outfit;

    void CopyFrom(const CMPracticeSettingsValues& other);
};

namespace practice_settings_file
{

// Applies the document's elements to the values in file order. Another root:
// CMExceptionInvalidFile "Invalid file: " + path; a version not accepted
// (1.13.0, 1.12.0, 1.11.0, Beta-1): CMExceptionInvalidVersion "Invalid
// version: " + path; missing attributes and unreadable numbers or booleans
// their own errors. Other elements are skipped.
void Read(const CMXmlElement& root, const std::u16string& path, CMPracticeSettingsValues& values);
// The document of the values: fifteen children, the outfit last.
std::unique_ptr<CMXmlElement> Write(const CMPracticeSettingsValues& values);

} // namespace practice_settings_file
