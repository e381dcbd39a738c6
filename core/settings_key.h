#pragma once

// The settings key that the setup program writes and the game reads at
// start; its file lies below the user's config folder (platform/settings_store.h).
constexpr const char* kSettingsKeyPath = "Software\\Quillaron\\Hovarin\\";
