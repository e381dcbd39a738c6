#pragma once

// The folder, below the user's config folder, of the settings that the
// setup program writes and the game reads at start (platform/settings_store.h).
constexpr const char* kSetupSettingsFolder = "Quillaron/Hovarin";
