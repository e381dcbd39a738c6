/*
 * Keeps one process-wide set of server settings and fills it from the settings store. Stored text
 * passes ParseServerAddress or IsServerValueText on its way in, while SetServerSettings takes its
 * argument as it is.
 */
#include "engine/net/server_settings.h"

#include <memory>

#include "engine/net/host_port.h"
#include "platform/settings_store.h"

namespace
{

CMServerSettings gSettings;

std::string ReadValue(const CMSettingsFile& key, const char* name)
{
    std::string text;
    if (!key.ReadString(name, &text) || !IsServerValueText(text))
        return {};
    return text;
}

CMServerAddress ReadAddress(const CMSettingsFile& key, const char* name)
{
    std::string text;
    CMServerAddress address;
    // The result can be ignored: a refused text leaves the address unset, just as a missing one
    // does.
    if (key.ReadString(name, &text))
        ParseServerAddress(text, address);
    return address;
}

} // namespace

bool ParseServerAddress(const std::string& text, CMServerAddress& address)
{
    // Clears what the caller passed in, so that no earlier host or port survives.
    address = CMServerAddress();
    return ParseHostPort(text, CMServerAddress().port, address.host, address.port);
}

bool IsServerValueText(const std::string& text)
{
    // Exactly 1024 bytes still pass, and so does an empty text.
    if (text.size() > 1024)
        return false;
    for (const char c : text)
    {
        if (c == '\n' || c == '\r' || c == '\t' || c == '\0')
            return false;
    }
    return true;
}

CMServerSettings ReadServerSettings()
{
    CMServerSettings settings;
    const std::unique_ptr<CMSettingsFile> key = OpenSettingsKey(kServerSettingsFolder);
    if (!key)
        return settings;
    settings.statistics = ReadAddress(*key, "Statistics Server");
    settings.hills = ReadAddress(*key, "Hills Server");
    settings.clientIdentity1 = ReadValue(*key, "Client Identity 1");
    settings.clientIdentity2 = ReadValue(*key, "Client Identity 2");
    settings.cpuRequest = ReadValue(*key, "CPU Request");
    return settings;
}

const CMServerSettings& GetServerSettings()
{
    // The reference shows later changes too; a caller that needs a fixed state copies it.
    return gSettings;
}

void SetServerSettings(const CMServerSettings& settings)
{
    gSettings = settings;
}

void LoadServerSettings()
{
    gSettings = ReadServerSettings();
}
