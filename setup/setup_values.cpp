/*
 * Gathers the setup values into one list of named settings and hands it to the settings file in a
 * single call, passing `problem` to both steps that can fail.
 */
#include "setup/setup_values.h"

#include "core/settings_key.h"
#include "platform/settings_store.h"

namespace setup
{

bool WriteSetupValues(const CMSetupValues& values, std::string* problem)
{
    std::unique_ptr<CMSettingsFile> key = CreateSettingsKey(kSetupSettingsFolder, problem);
    if (key == nullptr)
        return false;
    using platform::MakeStringSetting;
    using platform::MakeWordSetting;
    // Stored values are found by these names: a renamed one would leave its old entry in the file,
    // as other names are kept.
    const std::vector<platform::SettingValue> settings = {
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
    };
    // One call per value could stop halfway and leave a new width beside an old height.
    return key->WriteValues(settings, problem);
}

} // namespace setup
