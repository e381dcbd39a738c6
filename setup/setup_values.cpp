#include "setup/setup_values.h"

#include "core/settings_key.h"
#include "platform/settings_store.h"

namespace setup
{

bool WriteSetupValues(const CMSetupValues& values)
{
    std::unique_ptr<CMSettingsFile> key = CreateSettingsKey(kSetupSettingsFolder);
    if (key == nullptr)
        return false;
    using platform::MakeStringSetting;
    using platform::MakeWordSetting;
    return key->WriteValues({
        MakeStringSetting("Video Adapter", values.videoAdapter),
        MakeStringSetting("Video Name", values.videoName),
        MakeStringSetting("Video Device", values.videoDevice),
        MakeWordSetting("Video Width", values.videoWidth),
        MakeWordSetting("Video Height", values.videoHeight),
        MakeWordSetting("Video Format", values.videoFormat),
        MakeWordSetting("Video Antialiasing", values.videoAntialiasing),
        MakeWordSetting("Vertical Sync", values.verticalSync),
        MakeWordSetting("Texture Filtering", values.textureFiltering),
        MakeStringSetting("Audio Driver", values.audioDriver),
        MakeStringSetting("Audio Name", values.audioName),
        MakeStringSetting("Game Language", values.gameLanguage),
    });
}

} // namespace setup
