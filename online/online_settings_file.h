#pragma once

#include <memory>
#include <string>

#include "jumpers/outfit.h"

class CMXmlElement;

// The online game's settings as "Settings.cfg" of "Hovarin\Online Game"
// holds them: the profile, outfit and bib worn online, the chat switch and
// the record-submission choice. The online menu shows them in its controls;
// this is only the file's form.
struct CMOnlineSettingsValues
{
    static constexpr const char16_t* kVersion = u"HVR4-1.11.0";
    static constexpr const char16_t* kOldVersion = u"HVR4-Beta-1";

    CMOutfit outfit;
    std::u16string player;
    // Whether the elements were read: what a file leaves out stays as the
    // menu has it.
    bool playerRead = false;
    bool chat = true;
    bool chatRead = false;
    bool submitHillRecords = true;
    std::u16string bibName;
    bool customBib = false;
    bool bibRead = false;
};

namespace online_settings_file
{

// Applies the document's elements to the values in file order (a later one
// of a name wins). Another root: CMExceptionInvalidFile "Invalid file: " +
// path; a version other than the two accepted: CMExceptionInvalidVersion
// "Invalid version: " + path; a missing attribute and an unreadable boolean
// their own errors. Other elements are skipped.
void Read(const CMXmlElement& root, const std::u16string& path, CMOnlineSettingsValues& values);
// The document of the values: the outfit, then player, chat, record
// submission and bib.
std::unique_ptr<CMXmlElement> Write(const CMOnlineSettingsValues& values);

} // namespace online_settings_file
