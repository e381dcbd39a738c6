#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// A user of its own for runs of the game below `work`, emptied first: home
// (its documents folder named), settings and runtime folder, no message box
// and no sound device. Returns the settings folder (XDG_CONFIG_HOME).
inline std::filesystem::path PrepareBenchUser(const std::filesystem::path& work)
{
    namespace fs = std::filesystem;
    fs::remove_all(work);
    const fs::path home = work / "home";
    const fs::path config = home / ".config";
    const fs::path runtime = work / "runtime";
    fs::create_directories(config);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("HVR4_NO_MESSAGE_BOX", "1", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    return config;
}
