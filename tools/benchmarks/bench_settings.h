#pragma once

#include <filesystem>
#include <vector>

#include "platform/adapter_identity.h"
#include "platform/main_window.h"
#include "platform/settings_store.h"

// Settings for a benchmark's own game start below `config` (its
// XDG_CONFIG_HOME): the first display at 1280 x 960, no vertical sync, no
// sound, English. False when no display can be listed or the file not written.
inline bool WriteBenchSettings(const std::filesystem::path& config)
{
    if (!platform::InitVideo())
        return false;
    std::vector<platform::AdapterIdentity> adapters = platform::ListAdapters();
    platform::QuitVideo();
    if (adapters.empty())
        return false;
    const platform::AdapterIdentity& adapter = adapters[0];
    auto key = OpenSettingsFile((config / "Quillaron" / "Hovarin" / "settings.conf").string(), true);
    return key != nullptr && key->WriteString("Video Adapter", adapter.guidText) &&
           key->WriteString("Video Name", adapter.description) &&
           key->WriteString("Video Device", adapter.deviceName) && key->WriteDword("Video Width", 1280) &&
           key->WriteDword("Video Height", 960) && key->WriteDword("Video Format", 22) &&
           key->WriteDword("Video Antialiasing", 0) && key->WriteDword("Vertical Sync", 0) &&
           key->WriteString("Audio Driver", "00000000-0000-0000-0000-000000000001") &&
           key->WriteString("Game Language", "English");
}
