#include "engine/net/server_settings.h"

#include <memory>

#include "platform/settings_store.h"

namespace
{

CMServerSettings gSettings;

bool IsHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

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
    if (key.ReadString(name, &text))
        ParseServerAddress(text, address);
    return address;
}

} // namespace

bool ParseServerAddress(const std::string& text, CMServerAddress& address)
{
    address = CMServerAddress();
    const size_t colon = text.find(':');
    const std::string host = text.substr(0, colon);
    if (host.empty() || host.size() > 253)
        return false;
    for (const char c : host)
    {
        if (!IsHostCharacter(c))
            return false;
    }
    uint32_t port = 80;
    if (colon != std::string::npos)
    {
        const std::string digits = text.substr(colon + 1);
        if (digits.empty() || digits.size() > 5)
            return false;
        port = 0;
        for (const char c : digits)
        {
            if (c < '0' || c > '9')
                return false;
            port = port * 10 + static_cast<uint32_t>(c - '0');
        }
        if (port == 0 || port > 65535)
            return false;
    }
    address.host = host;
    address.port = static_cast<uint16_t>(port);
    return true;
}

bool IsServerValueText(const std::string& text)
{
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
    const std::unique_ptr<CMSettingsFile> key = OpenSettingsKey(kServerSettingsKeyPath);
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
