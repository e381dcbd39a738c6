// hvr4-default-settings: writes the settings the setup program would write
// for the first display and no sound, unless settings exist already. Used by
// ./play on a machine where the setup program never ran.
#include <cstdio>
#include <string>
#include <vector>

#include "programs/app/startup.h"
#include "platform/adapter_identity.h"
#include "platform/main_window.h"
#include "platform/settings_store.h"

int main()
{
    const std::string path = platform::GetSettingsFilePath(kSettingsKeyPath);
    if (OpenRegistryKey(kSettingsKeyPath) != nullptr)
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

    std::unique_ptr<CMRegistryKey> key = CreateRegistryKey(kSettingsKeyPath);
    bool ok = key != nullptr && key->WriteString("Video Adapter", adapter.guidText) &&
              key->WriteString("Video Name", adapter.description) &&
              key->WriteString("Video Device", adapter.deviceName) &&
              key->WriteDword("Video Width", adapter.desktopWidth) &&
              key->WriteDword("Video Height", adapter.desktopHeight) && key->WriteDword("Video Format", 22) &&
              key->WriteDword("Video Antialiasing", 0) &&
              key->WriteString("Audio Driver", "00000000-0000-0000-0000-000000000001") &&
              key->WriteString("Audio Name", "No sounds") && key->WriteString("Game Language", "English") &&
              // Frames wait for the display instead of keeping a core busy.
              key->WriteDword("Vertical Sync", 1);
    if (!ok)
    {
        std::fprintf(stderr, "hvr4-default-settings: could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("Wrote default settings to %s (display \"%s\", %u x %u, no sound, English).\n", path.c_str(),
                adapter.deviceName.c_str(), adapter.desktopWidth, adapter.desktopHeight);
    return 0;
}
