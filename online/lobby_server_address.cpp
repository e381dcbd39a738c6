#include "online/lobby_server_address.h"

#include <memory>

#include "platform/settings_store.h"

namespace
{

const char* const kServersKey = "Software\\Quillaron\\Hovarin\\Servers\\";
const char* const kLobbyValue = "Lobby Server";

bool IsHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

} // namespace

bool ParseLobbyServerAddress(const std::string& text, CMLobbyServerAddress& address)
{
    const size_t colon = text.find(':');
    const std::string host = text.substr(0, colon);
    // Nothing but a plain host name reaches the resolver.
    if (host.empty() || host.size() > 253)
        return false;
    for (char c : host)
    {
        if (!IsHostCharacter(c))
            return false;
    }
    uint32_t port = kLobbyServerPort;
    if (colon != std::string::npos)
    {
        const std::string digits = text.substr(colon + 1);
        if (digits.empty() || digits.size() > 5)
            return false;
        port = 0;
        for (char c : digits)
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

bool ReadLobbyServerAddress(CMLobbyServerAddress& address)
{
    const std::unique_ptr<CMSettingsFile> key = OpenSettingsKey(kServersKey);
    std::string text;
    if (!key || !key->ReadString(kLobbyValue, &text))
        return false;
    return ParseLobbyServerAddress(text, address);
}
