// hvr4-default-settings: writes the settings the setup program would write
// for the first display at its desktop size, no sound and English, unless
// settings exist already. Used by ./play on a machine where the setup program
// never ran.
#include <cstdio>
#include <string>
#include <vector>

#include "core/settings_key.h"
#include "platform/adapter_identity.h"
#include "platform/audio_device.h"
#include "platform/display_adapters.h"
#include "platform/main_window.h"
#include "platform/settings_store.h"
#include "setup/setup_values.h"

int main()
{
    const std::string path = platform::GetSettingsFilePath(kSetupSettingsFolder);
    if (OpenSettingsKey(kSetupSettingsFolder) != nullptr)
    {
        std::printf("Settings exist in %s; left unchanged.\n", path.c_str());
        return 0;
    }
    if (!platform::InitVideo())
    {
        std::fprintf(stderr, "hvr4-default-settings: no display to describe.\n");
        return 1;
    }
    std::vector<platform::AdapterIdentity> adapters = platform::ListAdapters();
    platform::QuitVideo();
    if (adapters.empty() || adapters[0].desktopWidth == 0)
    {
        std::fprintf(stderr, "hvr4-default-settings: no display to describe.\n");
        return 1;
    }
    const platform::AdapterIdentity& adapter = adapters[0];

    setup::CMSetupValues values;
    values.videoAdapter = adapter.guidText;
    values.videoName = adapter.description;
    values.videoDevice = adapter.deviceName;
    values.videoWidth = adapter.desktopWidth;
    values.videoHeight = adapter.desktopHeight;
    values.videoFormat = platform::display_format::kX8R8G8B8;
    values.videoAntialiasing = 0;
    // Frames wait for the display's refresh: no tearing, no busy loop.
    values.verticalSync = 1;
    values.textureFiltering = 0;
    values.audioDriver = platform::kNoSoundDriverGuidText;
    values.audioName = platform::kNoSoundDriverDescription;
    values.gameLanguage = "English";
    if (!setup::WriteSetupValues(values))
    {
        std::fprintf(stderr, "hvr4-default-settings: could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("Wrote default settings to %s (display \"%s\", %u x %u, no sound, English).\n", path.c_str(),
                adapter.deviceName.c_str(), adapter.desktopWidth, adapter.desktopHeight);
    return 0;
}
